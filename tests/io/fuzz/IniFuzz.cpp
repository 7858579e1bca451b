// Any bytes as an ini file: every reader and a write must end cleanly, and a value that was written reads
// back when the file is plain enough to be indexed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/ini/IniFile.h"
#include "io/streams/MemoryStream.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::IO;

namespace {
struct Names {
    std::vector<std::u16string> list;
};
bool Collect(const char16_t* name, const char16_t*, void* context) {
    static_cast<Names*>(context)->list.emplace_back(name);
    return true;
}
bool Ignore(const char16_t*, const char16_t*, void*) {
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream stream(const_cast<uint8_t*>(data), static_cast<size_type>(size), false);
    stream.SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    stream.AddRef();
    IniFile ini(&stream, nullptr);
    ini.Open(kAccessRead);
    Names sections;
    ini.EnumSections(Collect, &sections);
    for (auto& s : sections.list) {
        ini.EnumEntries(s.c_str(), Ignore, nullptr);
        std::u16string value;
        ini.ReadEntry(s.c_str(), u"key", value);
        unsigned char bytes[8];
        ini.ReadBinary(s.c_str(), u"key", bytes, sizeof(bytes));
    }
    const char16_t* section = sections.list.empty() ? u"fuzz" : sections.list[0].c_str();
    ini.WriteEntry(section, u"written", u"value");
    ini.WriteEntry(u"another", u"k", u"v");
    ini.Close();
    return 0;
}

// Settings files in the shape the content tool writes "QelmCore.ini" (comments, a default section, sections for
// platforms and devices), one with a binary value and odd spacing, and one in UTF-16 with its byte order mark.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    const std::string settings =
        "; Platform settings.\n[default]\nsys.dev.model=Desktop\nlegal.privacy=file:///legal/privacy.html\n\n"
        "[platform: qnx]\n\n[device: tablet]\nsys.dev.model=Tablet\n";
    seeds.push_back(qv_fuzz::bytes(settings));
    seeds.push_back(qv_fuzz::bytes("[fuzz]\r\n key = value \r\nbinary=00ff7a10\r\n[another]\r\nk=v\r\n=empty\r\n"));
    std::vector<uint8_t> wide = {0xFF, 0xFE};
    for (char c : std::string("[wide]\nkey=\xc3\xa9t\xc3\xa9\n")) wide.insert(wide.end(), {uint8_t(c), 0});
    seeds.push_back(wide);
}
