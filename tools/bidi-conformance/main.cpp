// bidi-conformance: the text engine's bidi levels against the Unicode test files.
//   bidi-conformance [BidiTest.txt] [BidiCharacterTest.txt]   (both from /usr/share/unicode by default)
//
// The engine resolves levels by the state-machine rules of its bidi resolver: the base level is given, levels
// go up to 15, the line-end rule L1 is not applied, and there are no isolates or paired brackets. A case of the
// files is in that rule set when it has no isolate control and no paragraph separator, holds an R or AL, needs
// no level above 15, and (character cases) has no character above U+FFFF, no paired bracket and none whose class
// the engine defines otherwise than the character database. Positions marked x and positions L1 resets are not
// compared.
//
// Prints per file "cases N, in rule set M, match K", then the cases without explicit embedding controls, which
// must all match, and the cases with them, whose mismatches are counted by the difference between the rule sets
// that explains them (the standard algorithm without isolates and brackets, written out here, matches them):
//   BN at a level change      the mismatch goes away when BN characters are removed before the weak rules
//   state carried across levels  otherwise: the weak and neutral states run on over level boundaries
//   other                     the standard algorithm written here does not match either
// Exits 1 when a case without explicit controls does not match, 2 when a file cannot be read.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/layout/Bidi.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Text;

namespace {

// Classes of the files: the engine's, then the isolate controls it does not have.
enum : int { kLRI = 19, kRLI = 20, kFSI = 21, kPDI = 22 };

int ClassFromName(const std::string& name) {
    static const std::map<std::string, int> names = {
        {"ON", kBidiClassON},   {"L", kBidiClassL},     {"R", kBidiClassR},     {"AN", kBidiClassAN},
        {"EN", kBidiClassEN},   {"AL", kBidiClassAL},   {"NSM", kBidiClassNSM}, {"CS", kBidiClassCS},
        {"ES", kBidiClassES},   {"ET", kBidiClassET},   {"BN", kBidiClassBN},   {"S", kBidiClassS},
        {"WS", kBidiClassWS},   {"B", kBidiClassB},     {"RLO", kBidiClassRLO}, {"RLE", kBidiClassRLE},
        {"LRO", kBidiClassLRO}, {"LRE", kBidiClassLRE}, {"PDF", kBidiClassPDF}, {"LRI", kLRI},
        {"RLI", kRLI},          {"FSI", kFSI},          {"PDI", kPDI}};
    auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
}

bool IsExplicit(int c) {
    return c == kBidiClassLRE || c == kBidiClassRLE || c == kBidiClassLRO || c == kBidiClassRLO || c == kBidiClassPDF;
}

bool IsRemovedByX9(int c) {
    return IsExplicit(c) || c == kBidiClassBN;
}

struct Case {
    std::vector<int> classes;
    std::u16string text;  // character cases only
    int base = 0;
    std::vector<int> expected;  // -1 = x
};

// Positions the line-end rule resets: separators, and white space (with removed characters) before them or at
// the end of the line.
std::vector<bool> ResetByL1(const std::vector<int>& classes) {
    std::vector<bool> reset(classes.size(), false);
    bool trailing = true;
    for (size_t i = classes.size(); i-- > 0;) {
        int c = classes[i];
        if (c == kBidiClassS || c == kBidiClassB) {
            reset[i] = true;
            trailing = true;
        } else if (trailing && (c == kBidiClassWS || IsRemovedByX9(c) || c >= kLRI)) {
            reset[i] = true;
        } else {
            trailing = false;
        }
    }
    return reset;
}

bool Matches(const Case& k, const std::vector<int>& levels) {
    const std::vector<bool> reset = ResetByL1(k.classes);
    for (size_t i = 0; i < levels.size(); ++i)
        if (k.expected[i] >= 0 && !reset[i] && levels[i] != k.expected[i]) return false;
    return true;
}

// ---- The engine ----

std::vector<int> EngineLevels(const Case& k, bool removeBN) {
    const uint32_t n = uint32_t(k.classes.size());
    std::vector<AnalysisInfo> infos(n);
    bool strongRight;
    if (!k.text.empty()) {
        strongRight = BidiClassify(k.text.data(), infos.data(), n);
    } else {
        strongRight = false;
        for (uint32_t i = 0; i < n; ++i) {
            int c = k.classes[i];
            if (c == kBidiClassS || c == kBidiClassWS || c == kBidiClassB) c = kBidiClassON;
            infos[i].mnBidiClass = uint16_t(c);
            strongRight |= c == kBidiClassR || c == kBidiClassAL;
        }
    }
    for (AnalysisInfo& a : infos) a.mnBidiLevel = uint16_t(k.base);
    if (strongRight) {
        BidiResolveExplicit(k.base, infos.data(), n);
        if (!removeBN) {
            BidiResolveWeak(k.base, infos.data(), n);
            BidiResolveNeutral(k.base, infos.data(), n);
            BidiResolveImplicit(infos.data(), n);
        } else {
            std::vector<uint32_t> kept;
            std::vector<AnalysisInfo> packed;
            for (uint32_t i = 0; i < n; ++i)
                if (infos[i].mnBidiClass != kBidiClassBN) {
                    kept.push_back(i);
                    packed.push_back(infos[i]);
                }
            const uint32_t m = uint32_t(packed.size());
            BidiResolveWeak(k.base, packed.data(), m);
            BidiResolveNeutral(k.base, packed.data(), m);
            BidiResolveImplicit(packed.data(), m);
            for (uint32_t j = 0; j < m; ++j) infos[kept[j]] = packed[j];
        }
    }
    std::vector<int> levels;
    for (const AnalysisInfo& a : infos) levels.push_back(a.mnBidiLevel);
    return levels;
}

// ---- The standard algorithm without isolates and paired brackets ----

std::vector<int> StandardLevels(const Case& k) {
    const size_t n = k.classes.size();
    std::vector<int> cls(k.classes);
    std::vector<int> level(n, k.base);
    // X1-X8.
    struct Entry {
        int level;
        int override;  // -1 none
    };
    std::vector<Entry> stack = {{k.base, -1}};
    int overflowEmbedding = 0;
    const int kMaxDepth = 125;
    for (size_t i = 0; i < n; ++i) {
        int c = k.classes[i];
        if (c == kBidiClassRLE || c == kBidiClassLRE || c == kBidiClassRLO || c == kBidiClassLRO) {
            bool rtl = c == kBidiClassRLE || c == kBidiClassRLO;
            int top = stack.back().level;
            int next = rtl ? ((top + 1) | 1) : ((top + 2) & ~1);
            if (next <= kMaxDepth && overflowEmbedding == 0) {
                int ov = c == kBidiClassRLO ? kBidiClassR : c == kBidiClassLRO ? kBidiClassL : -1;
                stack.push_back({next, ov});
            } else {
                ++overflowEmbedding;
            }
            level[i] = stack.back().level;
        } else if (c == kBidiClassPDF) {
            if (overflowEmbedding > 0)
                --overflowEmbedding;
            else if (stack.size() >= 2)
                stack.pop_back();
            level[i] = stack.back().level;
        } else if (c == kBidiClassB) {
            level[i] = k.base;
        } else if (c != kBidiClassBN) {
            level[i] = stack.back().level;
            if (stack.back().override >= 0) cls[i] = stack.back().override;
        }
    }
    // X9, X10: level runs of the characters that remain.
    std::vector<size_t> idx;
    for (size_t i = 0; i < n; ++i)
        if (!IsRemovedByX9(k.classes[i])) idx.push_back(i);
    std::vector<int> out(level);
    size_t r = 0;
    while (r < idx.size()) {
        size_t e = r;
        while (e + 1 < idx.size() && level[idx[e + 1]] == level[idx[r]]) ++e;
        const int lv = level[idx[r]];
        const int prev = r == 0 ? k.base : level[idx[r - 1]];
        const int next = e + 1 == idx.size() ? k.base : level[idx[e + 1]];
        const int sor = (std::max(lv, prev) & 1) ? kBidiClassR : kBidiClassL;
        const int eor = (std::max(lv, next) & 1) ? kBidiClassR : kBidiClassL;
        std::vector<int> t;
        for (size_t j = r; j <= e; ++j) t.push_back(cls[idx[j]]);
        const size_t m = t.size();
        // W1.
        for (size_t j = 0; j < m; ++j)
            if (t[j] == kBidiClassNSM) t[j] = j == 0 ? sor : t[j - 1];
        // W2, W3.
        int strong = sor;
        for (size_t j = 0; j < m; ++j) {
            if (t[j] == kBidiClassL || t[j] == kBidiClassR || t[j] == kBidiClassAL) strong = t[j];
            if (t[j] == kBidiClassEN && strong == kBidiClassAL) t[j] = kBidiClassAN;
        }
        for (int& x : t)
            if (x == kBidiClassAL) x = kBidiClassR;
        // W4.
        for (size_t j = 1; j + 1 < m; ++j) {
            if (t[j] == kBidiClassES && t[j - 1] == kBidiClassEN && t[j + 1] == kBidiClassEN) t[j] = kBidiClassEN;
            if (t[j] == kBidiClassCS && t[j - 1] == t[j + 1] && (t[j - 1] == kBidiClassEN || t[j - 1] == kBidiClassAN))
                t[j] = t[j - 1];
        }
        // W5.
        for (size_t j = 0; j < m; ++j) {
            if (t[j] != kBidiClassET) continue;
            size_t a = j;
            while (a < m && t[a] == kBidiClassET) ++a;
            bool en = (j > 0 && t[j - 1] == kBidiClassEN) || (a < m && t[a] == kBidiClassEN);
            if (en)
                for (size_t b = j; b < a; ++b) t[b] = kBidiClassEN;
            j = a - 1;
        }
        // W6.
        for (int& x : t)
            if (x == kBidiClassES || x == kBidiClassET || x == kBidiClassCS) x = kBidiClassON;
        // W7.
        strong = sor;
        for (size_t j = 0; j < m; ++j) {
            if (t[j] == kBidiClassL || t[j] == kBidiClassR) strong = t[j];
            if (t[j] == kBidiClassEN && strong == kBidiClassL) t[j] = kBidiClassL;
        }
        // N1, N2.
        auto isNI = [](int x) {
            return x == kBidiClassON || x == kBidiClassWS || x == kBidiClassS || x == kBidiClassB;
        };
        auto dir = [](int x) { return x == kBidiClassL ? kBidiClassL : kBidiClassR; };  // EN and AN count as R
        for (size_t j = 0; j < m; ++j) {
            if (!isNI(t[j])) continue;
            size_t a = j;
            while (a < m && isNI(t[a])) ++a;
            int before = j == 0 ? sor : dir(t[j - 1]);
            int after = a == m ? eor : dir(t[a]);
            int resolved = before == after ? before : ((lv & 1) ? kBidiClassR : kBidiClassL);
            for (size_t b = j; b < a; ++b) t[b] = resolved;
            j = a - 1;
        }
        // I1, I2.
        for (size_t j = 0; j < m; ++j) {
            int x = t[j];
            int add = (lv & 1) ? (x == kBidiClassL || x == kBidiClassEN || x == kBidiClassAN ? 1 : 0)
                               : (x == kBidiClassR ? 1 : (x == kBidiClassAN || x == kBidiClassEN ? 2 : 0));
            out[idx[r + j]] = lv + add;
        }
        r = e + 1;
    }
    return out;
}

// ---- The files ----

struct Figures {
    unsigned long cases = 0, inRuleSet = 0, match = 0;
    unsigned long plainCases = 0, plainMatch = 0;
    unsigned long explicitCases = 0, explicitMatch = 0;
    unsigned long bnAtLevelChange = 0, stateAcrossLevels = 0, other = 0;
};

bool InRuleSet(const Case& k) {
    bool strongRight = false;
    for (int c : k.classes) {
        if (c < 0 || c >= kLRI || c == kBidiClassB) return false;
        strongRight |= c == kBidiClassR || c == kBidiClassAL;
    }
    if (!strongRight || k.base > 1) return false;
    for (int e : k.expected)
        if (e > kBidiLevelMax) return false;
    return true;
}

void Run(const Case& k, Figures& f) {
    const bool hasExplicit = std::any_of(k.classes.begin(), k.classes.end(), IsExplicit);
    ++f.inRuleSet;
    const bool ok = Matches(k, EngineLevels(k, false));
    if (ok) ++f.match;
    if (!hasExplicit) {
        ++f.plainCases;
        if (ok) ++f.plainMatch;
        return;
    }
    ++f.explicitCases;
    if (ok) {
        ++f.explicitMatch;
        return;
    }
    if (!Matches(k, StandardLevels(k)))
        ++f.other;
    else if (Matches(k, EngineLevels(k, true)))
        ++f.bnAtLevelChange;
    else
        ++f.stateAcrossLevels;
}

std::vector<std::string> Fields(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep)) out.push_back(field);
    return out;
}

std::vector<int> ParseLevels(const std::string& s) {
    std::vector<int> out;
    std::istringstream in(s);
    std::string t;
    while (in >> t) out.push_back(t == "x" ? -1 : std::stoi(t));
    return out;
}

int FirstStrongLevel(const std::vector<int>& classes) {
    for (int c : classes) {
        if (c == kBidiClassL) return 0;
        if (c == kBidiClassR || c == kBidiClassAL) return 1;
    }
    return 0;
}

bool ReadBidiTest(const std::string& path, Figures& f) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    std::vector<int> levels;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@Levels:", 0) == 0) {
            levels = ParseLevels(line.substr(8));
            continue;
        }
        if (line[0] == '@') continue;
        std::vector<std::string> parts = Fields(line, ';');
        if (parts.size() < 2) continue;
        Case k;
        std::istringstream names(parts[0]);
        std::string name;
        while (names >> name) k.classes.push_back(ClassFromName(name));
        k.expected = levels;
        if (k.expected.size() != k.classes.size()) continue;
        const int bits = std::stoi(parts[1]);
        for (int bit : {1, 2, 4}) {
            if (!(bits & bit)) continue;
            ++f.cases;
            k.base = bit == 1 ? FirstStrongLevel(k.classes) : bit == 2 ? 0 : 1;
            if (InRuleSet(k)) Run(k, f);
        }
    }
    return true;
}

// Bidi classes of the character database and the paired brackets, from the folder of the test file.
struct Database {
    std::vector<int> bidi = std::vector<int>(0x10000, -1);
    std::set<uint32_t> brackets;
};

bool ReadDatabase(const std::string& folder, Database& db) {
    std::ifstream data(folder + "UnicodeData.txt");
    if (!data) return false;
    std::string line;
    uint32_t rangeFirst = 0;
    while (std::getline(data, line)) {
        std::vector<std::string> f = Fields(line, ';');
        if (f.size() < 5) continue;
        uint32_t c = uint32_t(std::stoul(f[0], nullptr, 16));
        if (c > 0xFFFF) break;
        if (f[1].find(", First>") != std::string::npos) {
            rangeFirst = c;
            continue;
        }
        uint32_t from = f[1].find(", Last>") != std::string::npos ? rangeFirst : c;
        for (uint32_t x = from; x <= c; ++x) db.bidi[x] = ClassFromName(f[4]);
    }
    std::ifstream brackets(folder + "BidiBrackets.txt");
    while (std::getline(brackets, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Fields(line, ';');
        if (f.size() >= 2) {
            db.brackets.insert(uint32_t(std::stoul(f[0], nullptr, 16)));
            db.brackets.insert(uint32_t(std::stoul(f[1], nullptr, 16)));
        }
    }
    return true;
}

bool ReadBidiCharacterTest(const std::string& path, Figures& f) {
    std::ifstream in(path);
    if (!in) return false;
    Database db;
    const size_t slash = path.find_last_of('/');
    if (!ReadDatabase(slash == std::string::npos ? std::string() : path.substr(0, slash + 1), db)) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts = Fields(line, ';');
        if (parts.size() < 4) continue;
        ++f.cases;
        Case k;
        bool usable = true;
        std::istringstream points(parts[0]);
        std::string hex;
        while (points >> hex) {
            uint32_t c = uint32_t(std::stoul(hex, nullptr, 16));
            if (c > 0xFFFF || db.brackets.count(c) || db.bidi[c] < 0 || GetBidiClass(char16_t(c)) != db.bidi[c]) {
                usable = false;
                // The class still decides whether the case is in the rule set for the other conditions.
            }
            k.classes.push_back(c <= 0xFFFF ? db.bidi[c] : kBidiClassL);
            k.text.push_back(char16_t(c));
        }
        k.base = std::stoi(parts[2]);
        k.expected = ParseLevels(parts[3]);
        if (k.expected.size() != k.classes.size() || !usable || !InRuleSet(k)) continue;
        Run(k, f);
    }
    return true;
}

void Print(const std::string& path, const Figures& f) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::printf("%s: cases %lu, in rule set %lu, match %lu\n", name.c_str(), f.cases, f.inRuleSet, f.match);
    std::printf("  without explicit controls: in rule set %lu, match %lu\n", f.plainCases, f.plainMatch);
    std::printf(
        "  with explicit controls: in rule set %lu, match %lu; differences: state carried across levels "
        "%lu, BN at a level change %lu, other %lu\n",
        f.explicitCases, f.explicitMatch, f.stateAcrossLevels, f.bnAtLevelChange, f.other);
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf(
                "usage: bidi-conformance [BidiTest.txt] [BidiCharacterTest.txt]\n"
                "Compares the bidirectional levels with the Unicode test files (by default those in "
                "/usr/share/unicode)\nand prints the cases, those in the rule set and those that match.\n");
            return 0;
        }
        if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr,
                         "bidi-conformance: unknown option %s\nusage: bidi-conformance [BidiTest.txt] "
                         "[BidiCharacterTest.txt]\n",
                         a.c_str());
            return 2;
        }
        files.push_back(a);
    }
    if (files.empty()) files = {"/usr/share/unicode/BidiTest.txt", "/usr/share/unicode/BidiCharacterTest.txt"};
    int status = 0;
    for (const std::string& path : files) {
        Figures f;
        const bool character = path.find("Character") != std::string::npos;
        if (!(character ? ReadBidiCharacterTest(path, f) : ReadBidiTest(path, f))) {
            std::fprintf(stderr, "bidi-conformance: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
            return 2;
        }
        Print(path, f);
        if (f.plainMatch != f.plainCases) status = 1;
    }
    return status;
}
