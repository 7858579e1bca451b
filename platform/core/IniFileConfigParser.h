// Reads the platform settings file into the property set. Sections apply to every platform ("default"), to
// named platforms ("platform: a, b") or to named devices ("device: x"); device values override platform
// values, which override default values, which override what the properties already held.
#pragma once

#include <set>
#include <string>

#include "platform/core/Properties.h"

namespace Qel {
namespace IO {
class IStream;
class IniFile;
}  // namespace IO
namespace Vimble {

namespace InternalPropertiesLoader {
extern ICoreAllocator* gMemoryAllocator;
}

constexpr const char* QEL_SECTION_TYPE_DEFAULT = "default";
constexpr const char* QEL_SECTION_TYPE_PLATFORM = "platform";
constexpr const char* QEL_SECTION_TYPE_DEVICE = "device";

class IniFileConfigParser {
public:
    explicit IniFileConfigParser(ICoreAllocator* allocator);
    virtual ~IniFileConfigParser() {}

    // What a section's entries are handed to: (key, value, the Properties of the section's kind); true goes on.
    using EntryCallback = bool (*)(const char16_t* key, const char16_t* value, void* properties);

    // The entries go through addEntry when one is given, else straight into the section's properties.
    void Parse(Qel::IO::IStream* stream, Properties& target, const char* platformName, const char* deviceName,
               EntryCallback addEntry = nullptr);

    // Null when the stream looks whole, else what is wrong ("the file is empty", "the last line has no end: the
    // file may be cut"); the writers end every line, and text has no check of its own. The position goes back to
    // the start.
    static const char* Damage(Qel::IO::IStream& stream);

    // The type of a section name (the text before the first ":", trimmed) and its parameters (the
    // comma-separated items after it, trimmed and lower-cased).
    static std::string SectionType(const std::string& sectionName);
    static std::set<std::string> SectionParameters(const std::string& sectionName);

private:
    void LoadSections(Qel::IO::IniFile& reader, const char* platformName, const char* deviceName,
                      EntryCallback addEntry);
    void LoadSection(Qel::IO::IniFile& reader, const std::string& sectionName, Properties& into,
                     EntryCallback addEntry);
    void BuildProperties(Properties& target) const;

    ICoreAllocator* mAllocator;
    std::set<std::string> mSectionNames;
    Properties mDefaultProperties;
    Properties mPlatformProperties;
    Properties mDeviceProperties;
};

}  // namespace Vimble
}  // namespace Qel
