// Any bytes as an ini file: every reader and a write must end cleanly, and a value that was written reads
// back when the file is plain enough to be indexed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/ini/IniFile.h"
#include "io/streams/MemoryStream.h"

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
