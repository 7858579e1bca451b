/*
 * Reads an INI file in layers and merges them into one property set. Parse first collects the
 * section names, then sorts the entries of the matching sections into default, platform and device
 * properties, and finally copies those layers to the target in that order, so that the later ones
 * win. System::LoadProperties drives this on the bundled settings file, after a check for a cut
 * file that logs but does not stop the load.
 */
#include "platform/core/IniFileConfigParser.h"

#include "io/AssetStream.h"
#include "io/StorageDirectory.h"
#include "io/ini/IniFile.h"
#include "platform/core/System.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

namespace InternalPropertiesLoader {
// Set by the constructor of each parser, so it holds the allocator of the latest one and keeps it
// after that parser is gone.
ICoreAllocator* gMemoryAllocator = nullptr;
}

namespace {

std::string ToUtf8(const char16_t* text) {
    // Building a string from a null pointer is undefined, so null is read as empty text.
    std::u16string source(text ? text : u"");
    std::string result;
    Qel::StdC::ConvertString(source, result);
    return result;
}

std::u16string ToUtf16(const std::string& text) {
    std::u16string result;
    Qel::StdC::ConvertString(text, result);
    return result;
}

bool CollectSection(const char16_t* name, const char16_t*, void* context) {
    auto* names = static_cast<std::set<std::string>*>(context);
    // Names are lowered here so that the type comparisons in LoadSections can be exact. Names that
    // differ only in case or outer spaces become one entry of the set.
    std::string lowered = Properties::LowerCase(Properties::Trim(ToUtf8(name)).c_str());
    names->insert(lowered);
    return true;
}

bool CollectEntry(const char16_t* key, const char16_t* value, void* context) {
    static_cast<Properties*>(context)->AddProperty(ToUtf8(key).c_str(), ToUtf8(value).c_str());
    return true;
}

}  // namespace

IniFileConfigParser::IniFileConfigParser(ICoreAllocator* allocator)
    : mAllocator(allocator),
      mDefaultProperties(allocator),
      mPlatformProperties(allocator),
      mDeviceProperties(allocator) {
    InternalPropertiesLoader::gMemoryAllocator = allocator;
}

std::string IniFileConfigParser::SectionType(const std::string& sectionName) {
    // "platform: a, b" gives "platform"; a name without a colon is its own type. Case is kept, so
    // callers lower the name beforehand.
    size_t colon = sectionName.find(':');
    return Properties::Trim(colon == std::string::npos ? sectionName : sectionName.substr(0, colon));
}

std::set<std::string> IniFileConfigParser::SectionParameters(const std::string& sectionName) {
    std::set<std::string> parameters;
    size_t colon = sectionName.find(':');
    if (colon == std::string::npos) return parameters;
    std::string rest = sectionName.substr(colon + 1);
    size_t start = 0;
    // For "platform: a, b" the rest is " a, b": the comma at 2 yields "a", the search goes on from
    // 3, and the remainder yields "b". Nothing after the colon, or a trailing comma, puts an empty
    // string in the set.
    for (;;) {
        size_t comma = rest.find(',', start);
        std::string item =
            Properties::Trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        parameters.insert(Properties::LowerCase(item.c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parameters;
}

void IniFileConfigParser::Parse(Qel::IO::IStream* stream, Properties& target, const char* platformName,
                                const char* deviceName, EntryCallback addEntry) {
    Qel::IO::IniFile reader(stream, mAllocator);
    reader.SetOption(1, 1);
    reader.EnumSections(&CollectSection, &mSectionNames);
    LoadSections(reader, platformName, deviceName, addEntry ? addEntry : &CollectEntry);
    BuildProperties(target);
    reader.Close();
    // The names and layers are emptied so that the next Parse on this object does not mix in
    // sections of the previous file.
    mSectionNames.clear();
    mDefaultProperties.Clear();
    mPlatformProperties.Clear();
    mDeviceProperties.Clear();
}

const char* IniFileConfigParser::Damage(Qel::IO::IStream& stream) {
    const Qel::IO::size_type size = stream.GetSize();
    // Returning here also keeps size - 1 below from wrapping around.
    if (size == 0) return "the file is empty";
    const char* damage = nullptr;
    if (size != Qel::IO::kSizeError) {
        char last = '\n';
        // Only the last byte is read. "a=1" ends in "1" and is reported, while a line feed or a
        // carriage return passes. If the size is unknown or the read fails, the result is null.
        if (stream.SetPosition(static_cast<Qel::IO::off_type>(size - 1)) && stream.Read(&last, 1) == 1 &&
            last != '\n' && last != '\r')
            damage = "the last line has no end: the file may be cut";
        // Parse reads the same stream afterwards and needs it at the start.
        stream.SetPosition(0);
    }
    return damage;
}

void IniFileConfigParser::LoadSections(Qel::IO::IniFile& reader, const char* platformName, const char* deviceName,
                                       EntryCallback addEntry) {
    const std::string platform = Properties::LowerCase(platformName);
    const std::string device = Properties::LowerCase(deviceName);
    // The set runs in sorted order, not file order. If two platform sections both match, the one
    // whose name sorts later is added last. Sections of an unknown type are skipped.
    for (const std::string& name : mSectionNames) {
        const std::string type = SectionType(name);
        if (type == QEL_SECTION_TYPE_DEFAULT) {
            LoadSection(reader, name, mDefaultProperties, addEntry);
        } else if (type == QEL_SECTION_TYPE_PLATFORM) {
            if (SectionParameters(name).count(platform)) LoadSection(reader, name, mPlatformProperties, addEntry);
        } else if (type == QEL_SECTION_TYPE_DEVICE) {
            if (SectionParameters(name).count(device)) LoadSection(reader, name, mDeviceProperties, addEntry);
        }
    }
}

void IniFileConfigParser::LoadSection(Qel::IO::IniFile& reader, const std::string& sectionName, Properties& into,
                                      EntryCallback addEntry) {
    // The converted name stays in a local because the reader uses its characters throughout the
    // enumeration.
    std::u16string name16 = ToUtf16(sectionName);
    reader.EnumEntries(name16.c_str(), addEntry, &into);
}

void IniFileConfigParser::BuildProperties(Properties& target) const {
    // The order of this list is the precedence. With a key set to 30 by default and to 60 for the
    // platform, 30 is added first and 60 then replaces it.
    for (const Properties* layer : {&mDefaultProperties, &mPlatformProperties, &mDeviceProperties})
        for (const auto& entry : layer->GetPropertyMap()) target.AddProperty(entry.first.c_str(), entry.second.c_str());
}

// -------------------------------------------------------------------------------------------------------------

bool System::LoadProperties(const char* fileName) {
    Qel::IO::Path::PathString8 path;
    Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(path);
    path += fileName;
    Qel::IO::AssetStream stream(path.c_str(), Qel::IO::AssetStream::kModeMemory, mMemoryAllocator);
    // Only a failed open returns false; a file that is empty or looks cut is still parsed and
    // counts as loaded.
    if (!stream.Open()) return false;
    // A file with nothing in it, or whose last line has no end, was cut, and the settings it lost are the defaults
    // without a word otherwise.
    if (stream.GetSize() == 0)
        Qel::Log::Error("%s: the platform settings file is empty; the settings are the defaults", fileName);
    else if (IniFileConfigParser::Damage(stream))
        Qel::Log::Error("%s: the last line has no end: the platform settings file may be cut", fileName);
    {
        // The names that select sections come from the system's own properties, so they must be
        // set before this load.
        IniFileConfigParser parser(mMemoryAllocator);
        parser.Parse(&stream, mProperties, GetPropertyAsString(kPropertyOsStdName),
                     GetPropertyAsString(kPropertyDeviceName));
    }
    stream.Close();
    return true;
}

}  // namespace Vimble
}  // namespace Qel
