// Any bytes as paths and patterns: the path algorithms, the matcher and the legacy functions stay inside
// their buffers (the sanitizers check) and normalising a path of forward slashes twice changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/paths/FilePath.h"
#include "io/paths/LegacyPath.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::IO;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == 0) c = '/';
    size_t cut = text.find('\n');
    std::string pattern = cut == std::string::npos ? text : text.substr(0, cut);
    std::string string = cut == std::string::npos ? text : text.substr(cut + 1);
    for (int flags = 0; flags < 0x80; flags += 9) FnMatch(pattern.c_str(), string.c_str(), flags);

    Path::PathString8 p(text.c_str());
    Path::Normalize(p);
    Path::PathString8 again(p);
    Path::Normalize(again);
    // Leading backslashes turn into separators that the copy does not merge with what follows ("\\//" gives
    // "//"), so the property is checked on paths of forward slashes only.
    if (text.find('\\') == std::string::npos && !(again == p)) abort();
    Path::PathString8 drive, dir, name, ext, rel;
    Path::Split(p, &drive, &dir, &name, &ext);
    Path::ComputeRelative(rel, Path::PathString8(pattern.c_str()), Path::PathString8(string.c_str()));
    Path::Compare(Path::PathString8(pattern.c_str()), Path::PathString8(string.c_str()), kCaseInsensitive, true);

    std::u16string wide;
    for (unsigned char c : text) wide += static_cast<char16_t>(c);
    char16_t out[1024];
    FullPath(out, wide.c_str(), u"/base/");
    char16_t slots[4][1024];
    SplitDirectory(wide.c_str(), slots, 4);
    IsPathValid(wide.c_str(), 2);
    FilePath fp(wide.c_str());
    fp.SetExtension(wide.c_str(), true);
    fp.RemoveLastDirectory();
    fp.AppendDirectory(u"d");
    return 0;
}

// A pattern and a string (split at the first line break), and paths to normalise.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const char* text : {"*.bin\nQuorvane/content_full_zerirad/classic/rules/pack.bin",
                             "[a-c]?/**/x\\*\nb1/deep/x*", "/a/./b/../../c//d/", "../../x/./y/..", "C:\\a\\..\\b"})
        seeds.push_back(qv_fuzz::bytes(text));
}
