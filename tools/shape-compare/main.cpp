// shape-compare: shapes a fixed set of rows (Arabic in every joining form and lam-alef, pointed Hebrew, Latin,
// Thai, Hangul) with our shapers and with hb-shape, and compares the glyph ids cluster by cluster. Our shapers
// differ from HarfBuzz on purpose in a few ways; a row whose difference is one of those, checked for what it is,
// counts as listed, anything else as a mismatch. A row whose font lacks one of its characters is reported as not
// covered and fails the run, since both sides would give the missing glyph and "match".
//   shape-compare [--dejavu FILE] [--thai FILE] [--hangul FILE] [--jamo FILE] [--hb-shape PROGRAM] [--verbose]
// Hangul is shaped with Nanum Gothic (fonts-nanum), whose syllables and conjoining jamo are all there and whose
// jamo HarfBuzz composes into syllables (Droid Sans Fallback has neither the syllables nor the vowel jamo).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "text/Text.h"
#include "text/layout/Typesetter.h"
#include "tools/common/ProgramName.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/shape-compare/FontFile.h"

extern char** environ;

using namespace Qel::Text;

namespace {

// How a row may differ from HarfBuzz.
enum Listed {
    kSame,                   // no difference allowed
    kNoSubstitutionOutside,  // substitution only runs in Arabic runs: our glyphs are the character map's
    kThaiPrivateUse,         // Thai and Lao variants come from the private-use table
    kJamoUncomposed,         // conjoining jamo are left as they are
    kJoiningClasses41,       // joining classes of Unicode 4.1: later letters do not join
    kArabicFeatureSubset,    // only isol, fina, medi, init, rlig and liga, feature by feature; no GPOS
};

const char* ListedName(Listed l) {
    switch (l) {
        case kNoSubstitutionOutside:
            return "no substitution outside Arabic runs";
        case kThaiPrivateUse:
            return "Thai and Lao variants from the private-use table";
        case kJamoUncomposed:
            return "conjoining jamo left uncomposed";
        case kJoiningClasses41:
            return "Unicode 4.1 joining classes";
        case kArabicFeatureSubset:
            return "lookups run feature by feature, no context, chaining, extension or required feature";
        default:
            return "none";
    }
}

enum FontKind { kDejaVu, kThai, kHangul, kJamo, kFontKindCount };

struct Row {
    const char* name;
    FontKind font;
    std::u16string text;
    const char* features;  // for hb-shape, or null
    Listed listed;
};

std::vector<Row> Rows() {
    return {
        {"arabic beh isolated", kDejaVu, u"\u0628", nullptr, kSame},
        {"arabic beh initial, medial, final", kDejaVu, u"\u0628\u0628\u0628\u0628", nullptr, kSame},
        {"arabic seen meem", kDejaVu, u"\u0633\u0645", nullptr, kSame},
        {"arabic right-joining after dual", kDejaVu, u"\u0628\u0627\u0628\u0631", nullptr, kSame},
        {"arabic lam-alef", kDejaVu, u"\u0644\u0627", nullptr, kSame},
        {"arabic lam-alef after beh", kDejaVu, u"\u0628\u0644\u0627", nullptr, kSame},
        {"arabic lam-alef with hamza", kDejaVu, u"\u0644\u0623\u0644\u0625\u0644\u0622", nullptr, kSame},
        {"arabic salaam", kDejaVu, u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", nullptr,
         kSame},
        {"arabic marks between letters", kDejaVu, u"\u0628\u064E\u0628\u0650\u0628", nullptr, kSame},
        {"arabic heh, teh marbuta, alef maksura", kDejaVu, u"\u0647\u0647\u0629 \u0649\u0649", nullptr, kSame},
        {"arabic persian letters", kDejaVu, u"\u067E\u0686\u06AF\u06CC\u06CC", nullptr, kSame},
        {"hebrew pointed", kDejaVu, u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", nullptr, kNoSubstitutionOutside},
        {"hebrew dagesh", kDejaVu, u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA", nullptr,
         kNoSubstitutionOutside},
        {"hebrew letters", kDejaVu, u"\u05E2\u05D1\u05E8\u05D9\u05EA", nullptr, kSame},
        {"latin without liga", kDejaVu, u"The quick brown fox jumps over the lazy dog", "-liga", kSame},
        {"latin office without liga", kDejaVu, u"office affine", "-liga", kSame},
        {"latin fi", kDejaVu, u"fi", nullptr, kNoSubstitutionOutside},
        {"thai greeting", kThai, u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", nullptr, kThaiPrivateUse},
        {"thai ko kai sara am", kThai, u"\u0E01\u0E33", nullptr, kThaiPrivateUse},
        {"thai po pla mai ek", kThai, u"\u0E1B\u0E48", nullptr, kThaiPrivateUse},
        {"thai tone over vowel", kThai, u"\u0E1B\u0E35\u0E48", nullptr, kThaiPrivateUse},
        {"thai water", kThai, u"\u0E19\u0E49\u0E33", nullptr, kThaiPrivateUse},
        {"thai below vowel", kThai, u"\u0E0D\u0E38 \u0E24\u0E38", nullptr, kThaiPrivateUse},
        {"hangul syllables", kHangul, u"\uD55C\uAD6D\uC5B4", nullptr, kSame},
        {"hangul syllables and latin", kHangul, u"\uD55C\uAE00 Hangul", nullptr, kSame},
        {"hangul conjoining jamo", kJamo, u"\u1112\u1161\u11AB\u1100\u1173\u11AF", nullptr, kJamoUncomposed},
    };
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Shaped {
    std::vector<uint32_t> glyphs;
    std::vector<uint32_t> clusters;  // first character of each glyph's cluster
};

// Runs the program with the arguments (no shell) and returns what it printed.
bool Capture(const std::vector<std::string>& args, std::string& output) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) output.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "[12=0|15=1|...]" in visual order; turned to logical order when the clusters run backwards.
bool ParseHb(const std::string& text, Shaped& out) {
    size_t i = text.find('[');
    if (i == std::string::npos) return false;
    ++i;
    while (i < text.size() && text[i] != ']') {
        char* end;
        unsigned long g = std::strtoul(text.c_str() + i, &end, 10);
        if (*end != '=') return false;
        unsigned long c = std::strtoul(end + 1, &end, 10);
        out.glyphs.push_back(uint32_t(g));
        out.clusters.push_back(uint32_t(c));
        i = size_t(end - text.c_str());
        if (i < text.size() && text[i] == '|') ++i;
    }
    if (out.clusters.size() > 1 && out.clusters.front() > out.clusters.back()) {
        std::reverse(out.glyphs.begin(), out.glyphs.end());
        std::reverse(out.clusters.begin(), out.clusters.end());
    }
    return true;
}

Shaped ShapeOurs(Font* font, const std::u16string& text, bool rtl) {
    Typesetter ts;
    LayoutSettings settings = GetDefaultLayoutSettings();
    settings.mbUseFontServer = false;
    settings.mFontSelection.Insert(AutoRefCount<Font>(font));
    settings.mDirection = rtl ? kDirectionRTL : kDirectionLTR;
    ts.SetLayoutSettings(settings);
    ts.LayoutLine(text.data(), uint32_t(text.size()), 0, 0, nullptr);
    const LineLayout& l = ts.GetLineLayout();
    Shaped s;
    for (uint32_t g = 0; g < l.GetGlyphCount(); ++g) {
        s.glyphs.push_back(l.mGlyphArray[g]);
        s.clusters.push_back(l.mCharIndexArray[g]);
    }
    return s;
}

// Glyph runs between the cluster boundaries both sides share.
std::vector<std::vector<uint32_t>> Segments(const Shaped& s, const std::set<uint32_t>& boundaries) {
    std::vector<std::vector<uint32_t>> out;
    std::vector<uint32_t> current;
    uint32_t segment = 0;
    for (size_t i = 0; i < s.glyphs.size(); ++i) {
        uint32_t k = uint32_t(std::distance(boundaries.begin(), boundaries.upper_bound(s.clusters[i])));
        if (k != segment && !current.empty()) {
            out.push_back(current);
            current.clear();
        }
        segment = k;
        current.push_back(s.glyphs[i]);
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

uint32_t CmapGlyph(Font* font, char16_t c) {
    GlyphId g = 0;
    if (!font->GetGlyphIds(&c, 1, &g, false)) return 0;
    return g;
}

std::vector<uint32_t> CmapGlyphs(Font* font, const std::u16string& text) {
    std::vector<uint32_t> out;
    for (char16_t c : text) out.push_back(CmapGlyph(font, c));
    return out;
}

// Whether the difference is the listed one, judged on what it is rather than on the row's name.
bool Explained(Listed listed, Font* font, const Row& row, const Shaped& ours, const Shaped& hb) {
    switch (listed) {
        case kNoSubstitutionOutside:
        case kJoiningClasses41:
            return ours.glyphs == CmapGlyphs(font, row.text);
        case kJamoUncomposed:
            return ours.glyphs == CmapGlyphs(font, row.text) && hb.glyphs.size() < ours.glyphs.size();
        case kThaiPrivateUse: {
            std::set<uint32_t> allowed;
            for (char16_t c : row.text) allowed.insert(CmapGlyph(font, c));
            for (char16_t c = 0xF700; c <= 0xF71A; ++c) allowed.insert(CmapGlyph(font, c));
            for (char16_t c : {u'\u0E4D', u'\u0E32', u'\u0ECD', u'\u0EB2', u'\u25CC'})
                allowed.insert(CmapGlyph(font, c));
            allowed.erase(0);
            for (uint32_t g : ours.glyphs)
                if (!allowed.count(g)) return false;
            return true;
        }
        default:
            return false;
    }
}

void Usage(FILE* f, const char* program) {
    std::fprintf(f,
                 "usage: %s [--dejavu FILE] [--thai FILE] [--hangul FILE] [--jamo FILE] [--hb-shape PROGRAM] "
                 "[--verbose]\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    tools::SendLogToStandardError();
    std::string paths[kFontKindCount] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"};
    std::string hbShape = "hb-shape";
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            Usage(stdout, program);
            return 0;
        }
        if (a == "--dejavu" && i + 1 < argc)
            paths[kDejaVu] = argv[++i];
        else if (a == "--thai" && i + 1 < argc)
            paths[kThai] = argv[++i];
        else if (a == "--hangul" && i + 1 < argc)
            paths[kHangul] = argv[++i];
        else if (a == "--jamo" && i + 1 < argc)
            paths[kJamo] = argv[++i];
        else if (a == "--hb-shape" && i + 1 < argc)
            hbShape = argv[++i];
        else if (a == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "shape-compare: unknown option or missing value: %s\n", a.c_str());
            Usage(stderr, program);
            return 2;
        }
    }
    Init();
    int rc = 0;
    {
        LayoutTools::FontFile fonts[kFontKindCount];
        for (int f = 0; f < kFontKindCount; ++f) {
            std::string error;
            if (!fonts[f].Open(paths[f], 14, true, error)) {
                std::fprintf(stderr, "shape-compare: %s\n", error.c_str());
                rc = 1;
            }
        }
        if (rc == 0) {
            uint32_t matches = 0, listed = 0, mismatches = 0, uncovered = 0;
            for (const Row& row : Rows()) {
                Font* font = fonts[row.font].Get();
                // Both shapers give the missing glyph for characters the font lacks, so such a row would "match"
                // while comparing nothing.
                const char16_t* missing = nullptr;
                for (const char16_t& c : row.text)
                    if (c != u' ' && CmapGlyph(font, c) == 0) {
                        missing = &c;
                        break;
                    }
                if (missing) {
                    ++uncovered;
                    std::printf("%-40s NOT COVERED (%s has no glyph for U+%04X)\n", row.name, paths[row.font].c_str(),
                                unsigned(*missing));
                    continue;
                }
                bool rtl = false;
                for (char16_t c : row.text) {
                    BidiClass b = GetBidiClass(c);
                    rtl |= b == kBidiClassR || b == kBidiClassAL;
                }
                Shaped ours = ShapeOurs(font, row.text, rtl);
                std::vector<std::string> args = {hbShape, "--no-positions", "--no-glyph-names"};
                if (row.features) args.push_back(std::string("--features=") + row.features);
                args.push_back(paths[row.font]);
                args.push_back(Utf8(row.text));
                std::string output;
                Shaped hb;
                if (!Capture(args, output) || !ParseHb(output, hb)) {
                    std::fprintf(stderr, "shape-compare: %s did not run or printed no glyphs\n", hbShape.c_str());
                    rc = 1;
                    break;
                }
                std::set<uint32_t> a(ours.clusters.begin(), ours.clusters.end()),
                    b(hb.clusters.begin(), hb.clusters.end()), both;
                for (uint32_t c : a)
                    if (b.count(c)) both.insert(c);
                bool same = Segments(ours, both) == Segments(hb, both);
                const char* verdict = "match";
                if (same) {
                    ++matches;
                } else if (row.listed != kSame && Explained(row.listed, font, row, ours, hb)) {
                    ++listed;
                    verdict = "listed";
                } else {
                    ++mismatches;
                    verdict = "MISMATCH";
                }
                std::printf("%-40s %s", row.name, verdict);
                if (!same && row.listed != kSame) std::printf(" (%s)", ListedName(row.listed));
                std::printf("\n");
                if (verbose || (!same && std::strcmp(verdict, "listed") != 0)) {
                    std::printf("  ours:");
                    for (size_t i = 0; i < ours.glyphs.size(); ++i)
                        std::printf(" %u@%u", ours.glyphs[i], ours.clusters[i]);
                    std::printf("\n  hb:  ");
                    for (size_t i = 0; i < hb.glyphs.size(); ++i) std::printf(" %u@%u", hb.glyphs[i], hb.clusters[i]);
                    std::printf("\n");
                }
            }
            if (rc == 0) {
                std::printf("rows %u, matches %u, listed %u, not covered %u\nmismatches %u\n",
                            matches + listed + mismatches + uncovered, matches, listed, uncovered, mismatches);
                if (mismatches || uncovered) rc = 1;
            }
        }
    }
    Shutdown();
    return rc;
}
