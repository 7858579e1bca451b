#include "text/layout/BreakIterator.h"

namespace Qel::Text {

// clang-format off
const int8_t kBreakTable[kBreakTableRows][kBreakTableColumns] = {
    //      OP CL QU GL NS EX SY IS PR PO NU AL ID IN HY BA BB B2 ZW CM WJ H2 H3 JL JV JT SA
    /*OP*/ {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4},
    /*CL*/ {0, 4, 1, 1, 4, 4, 4, 4, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*QU*/ {4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},
    /*GL*/ {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},
    /*NS*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*EX*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*SY*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*IS*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},
    /*PR*/ {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 1, 1},
    /*PO*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*NU*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},
    /*AL*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},
    /*ID*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*IN*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*HY*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*BA*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*BB*/ {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},
    /*B2*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4, 4, 2, 4, 0, 0, 0, 0, 0, 0},
    /*ZW*/ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0},
    /*CM*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},
    /*WJ*/ {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},
    /*H2*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1, 0},
    /*H3*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1, 0},
    /*JL*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 0, 0},
    /*JV*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1, 0},
    /*JT*/ {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1, 0},
};
// clang-format on

// ---- Character tests ----

namespace {

bool IsBreakableControl(char16_t c) {
    constexpr uint32_t kMask = CharCategoryMask(kCharCategoryCc) | CharCategoryMask(kCharCategoryCf) |
                               CharCategoryMask(kCharCategoryZl) | CharCategoryMask(kCharCategoryZp);
    return c != 0x200C && c != 0x200D && IsCharCategory(c, kMask);
}

bool IsFormat(char16_t c) {
    return c != 0x200C && c != 0x200D && GetCharCategory(c) == kCharCategoryCf;
}

bool IsKatakana(char16_t c) {
    return (c >= 0x3031 && c <= 0x3035) || (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

bool IsALetter(char16_t c) {
    if (!(IsCharAlphabetic(c) || c == 0x00A0 || c == 0x05F3)) return false;
    if (IsCharIdeographic(c) || IsGraphemeExtend(c) || IsKatakana(c)) return false;
    // Lao keeps the number 29 reserved for it although no table produces it.
    int s = GetScriptFromChar(c);
    return s != kScriptHiragana && s != 29 && s != kScriptThai;
}

bool IsMidLetter(char16_t c) {
    return c == 0x0027 || c == 0x003A || c == 0x00B7 || c == 0x05F4 || c == 0x2019 || c == 0x2027;
}

bool IsMidNum(char16_t c) {
    switch (c) {
        case 0x002C:
        case 0x002E:
        case 0x003B:
        case 0x037E:
        case 0x0589:
        case 0x060D:
        case 0x2044:
        case 0xFE10:
        case 0xFE13:
        case 0xFE14:
            return true;
        default:
            return false;
    }
}

bool IsLineBreakNumeric(char16_t c) {
    return (c >= 0x0030 && c <= 0x0039) || (c >= 0x0660 && c <= 0x0669) || c == 0x066B || c == 0x066C ||
           (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0966 && c <= 0x096F) || (c >= 0x0E50 && c <= 0x0E59);
}

bool IsBreakUppercase(char16_t c) {
    CharCategory k = GetCharCategory(c);
    return k == kCharCategoryLu || k == kCharCategoryLt;
}

bool IsExtendNumLet(char16_t c) {
    return GetCharCategory(c) == kCharCategoryPc;
}

bool IsAnySpace(char16_t c) {
    return IsSpace(c, 0xFF, false);
}

// The rescan shared by every "previous" operation: the last boundary below the current position.
template <typename Iterator, typename Next>
uint32_t PreviousByRescan(Iterator& it, Next next) {
    const uint32_t p = it.GetPosition();
    it.SetPosition(0);
    uint32_t last = 0;
    for (;;) {
        uint32_t b = next();
        if (b >= p) break;
        last = b;
        if (it.AtEnd()) break;
    }
    it.SetPosition(last);
    return last;
}

}  // namespace

namespace {

// Each class as the line iterator sees it: PS and NL as BK; CB, SG, AI and XX as AL; with korean, the Hangul
// syllable and jamo classes as AL too.
struct LineBreakFilter {
    int8_t mClass[2][64];
};

constexpr LineBreakFilter MakeLineBreakFilter() {
    LineBreakFilter f{};
    for (int korean = 0; korean < 2; ++korean) {
        for (int k = 0; k < 64; ++k) {
            int out = k;
            if (k == kLBPS || k == kLBNL) out = kLBBK;
            if (k == kLBCB || k == kLBSG || k == kLBAI || k == kLBXX) out = kLBAL;
            if (korean && (k == kLBH2 || k == kLBH3 || k == kLBJL || k == kLBJV || k == kLBJT)) out = kLBAL;
            f.mClass[korean][k] = int8_t(out);
        }
    }
    return f;
}

constexpr LineBreakFilter kLineBreakFilter = MakeLineBreakFilter();

}  // namespace

LineBreakCategory GetLineBreakCategoryFiltered(char16_t c) {
    return LineBreakCategory(kLineBreakFilter.mClass[0][GetLineBreakCategory(c) & 63]);
}

// ---- Base ----

BreakIteratorBase::BreakIteratorBase(const TextRun* runs, uint32_t runCount, LayoutContext* context)
    : mIterator(runs, runCount, 0, 0, kTextPositionMax),
      mpLayoutContext(context),
      mpRunArray(runs),
      mnRunCount(runCount) {}

BreakIteratorBase::BreakIteratorBase(const TextRunIterator& iterator, LayoutContext* context)
    : mIterator(iterator), mpLayoutContext(context) {}

uint32_t BreakIteratorBase::SetPosition(uint32_t position) {
    mIterator.SetPosition(position);
    return mIterator.GetPosition();
}

uint32_t BreakIteratorBase::SetRelativePosition(int32_t delta) {
    int64_t p = int64_t(mIterator.GetPosition()) + delta;
    return SetPosition(p < 0 ? 0 : uint32_t(std::min<int64_t>(p, kTextPositionMax)));
}

// ---- Grapheme clusters ----

uint32_t CharacterBreakIterator::GetNextCharBreak() {
    if (AtEnd()) return GetPosition();
    char16_t prev = **this;
    Step();
    while (!AtEnd()) {
        char16_t cur = **this;
        bool join;
        if (prev == 0x000D) {
            join = cur == 0x000A;
        } else if (IsBreakableControl(prev) || prev == 0x000A || IsBreakableControl(cur) || cur == 0x000A ||
                   cur == 0x000D) {
            join = false;
        } else if (IsGraphemeExtend(cur)) {
            join = true;
        } else {
            int a = GetHangulSyllableType(prev);
            int b = GetHangulSyllableType(cur);
            if (a == kHSTNone || b == kHSTNone)
                join = false;
            else if (a == kHSTLeadingConsonant)
                join = b != kHSTTrailingConsonant;
            else if (a == kHSTVowel || a == kHSTLVSyllable)
                join = b == kHSTVowel || b == kHSTTrailingConsonant;
            else
                join = b == kHSTTrailingConsonant;  // T and LVT
        }
        if (!join) break;
        prev = cur;
        Step();
    }
    return GetPosition();
}

uint32_t CharacterBreakIterator::GetPrevCharBreak() {
    return PreviousByRescan(*this, [this] { return GetNextCharBreak(); });
}

char16_t GetPrevChar(const CharacterBreakIterator& iterator) {
    CharacterBreakIterator copy(iterator);
    uint32_t clusterStart = copy.GetPrevCharBreak();
    if (clusterStart == 0) return kCharInvalid;
    copy.GetPrevCharBreak();
    return *copy;
}

char16_t GetNextChar(const CharacterBreakIterator& iterator) {
    CharacterBreakIterator copy(iterator);
    copy.GetNextCharBreak();
    return *copy;
}

// ---- Words ----

namespace {

// The nearest earlier cluster whose first character is not a format character, looking back from the cluster
// that starts at clusterStart; the last character looked at when the text's start comes first.
char16_t SkipFormatBackwards(const CharacterBreakIterator& iterator, uint32_t clusterStart, char16_t prev) {
    CharacterBreakIterator copy(iterator);
    copy.SetPosition(clusterStart);
    while (IsFormat(prev) && copy.GetPosition() > 0) {
        copy.GetPrevCharBreak();
        prev = *copy;
    }
    return prev;
}

}  // namespace

uint32_t WordBreakIterator::GetNextWordBreak(int32_t) {
    if (AtEnd()) return GetPosition();
    uint32_t prevStart = GetPosition();
    char16_t prev = **this;
    GetNextCharBreak();
    while (!AtEnd()) {
        char16_t cur = **this;
        if (IsFormat(prev)) prev = SkipFormatBackwards(*this, prevStart, prev);
        bool join = false;
        if (IsFormat(cur)) {
            join = true;
        } else if (IsALetter(prev) && IsALetter(cur)) {
            join = true;
        } else if (IsALetter(prev) && IsMidLetter(cur) && IsALetter(GetNextChar(*this))) {
            join = true;
        } else if (IsMidLetter(prev) && IsALetter(cur) && IsALetter(GetPrevChar(*this))) {
            join = true;
        } else if ((IsALetter(prev) && IsLineBreakNumeric(cur)) ||
                   (IsLineBreakNumeric(prev) && IsLineBreakNumeric(cur)) ||
                   (IsLineBreakNumeric(prev) && IsALetter(cur))) {
            join = true;
        } else if (IsLineBreakNumeric(prev) && IsMidNum(cur) && IsLineBreakNumeric(GetNextChar(*this))) {
            join = true;
        } else if (IsMidNum(prev) && IsLineBreakNumeric(cur) && IsLineBreakNumeric(GetPrevChar(*this))) {
            join = true;
        } else if (IsKatakana(prev) && IsKatakana(cur)) {
            join = true;
        } else if (IsExtendNumLet(cur) && (IsALetter(prev) || IsLineBreakNumeric(prev) || IsKatakana(prev))) {
            join = true;
        } else if (IsExtendNumLet(prev) &&
                   (IsALetter(cur) || IsLineBreakNumeric(cur) || IsKatakana(cur) || IsExtendNumLet(cur))) {
            join = true;
        } else if (mnWordBreakType == kWordBreakTypeAll) {
            join = false;
        } else {
            bool s1 = IsAnySpace(prev);
            bool s2 = IsAnySpace(cur);
            if (mnWordBreakType == kWordBreakTypeBegin)
                join = !(s1 && !s2);
            else if (mnWordBreakType == kWordBreakTypeEnd)
                join = !(s2 && !s1);
            else
                join = !(s1 && s2);
        }
        if (!join) break;
        prev = cur;
        prevStart = GetPosition();
        GetNextCharBreak();
    }
    return GetPosition();
}

uint32_t WordBreakIterator::GetPrevWordBreak(int32_t) {
    return PreviousByRescan(*this, [this] { return GetNextWordBreak(0); });
}

// ---- Sentences ----

uint32_t SentenceBreakIterator::GetNextSentenceBreak() {
    if (AtEnd()) return GetPosition();
    uint32_t prevStart = GetPosition();
    char16_t prev = **this;
    GetNextCharBreak();
    while (!AtEnd()) {
        char16_t cur = **this;
        if (prev == 0x000A || prev == 0x000D || prev == 0x0085 || prev == 0x2028 || prev == 0x2029) break;
        if (IsFormat(prev)) prev = SkipFormatBackwards(*this, prevStart, prev);
        bool join;
        if (IsFormat(cur)) {
            join = true;
        } else if (prev == u'.' && IsLineBreakNumeric(cur)) {
            join = true;
        } else if (prev == u'.' && IsBreakUppercase(cur) && IsBreakUppercase(GetPrevChar(*this))) {
            join = true;  // an abbreviation such as U.S.
        } else {
            join = !IsCharSTerm(prev);
        }
        if (!join) break;
        prev = cur;
        prevStart = GetPosition();
        GetNextCharBreak();
    }
    return GetPosition();
}

uint32_t SentenceBreakIterator::GetPrevSentenceBreak() {
    return PreviousByRescan(*this, [this] { return GetNextSentenceBreak(); });
}

// ---- Paragraphs ----

uint32_t ParagraphBreakIterator::GetNextParagraphBreak() {
    while (!AtEnd()) {
        char16_t c = **this;
        Step();
        if (c == 0x000A || c == 0x2029) break;
        if (c == 0x000D) {
            if (**this == 0x000A) Step();
            break;
        }
    }
    return GetPosition();
}

uint32_t ParagraphBreakIterator::GetPrevParagraphBreak() {
    return PreviousByRescan(*this, [this] { return GetNextParagraphBreak(); });
}

// ---- Lines ----

// No word dictionary, so no dictionary breaks of South-East Asian scripts: nothing to load, and never a break.
void InitWordBreakDictionary() {}
void ShutdownWordBreakDictionary() {}
void AddWordBreakDictionaryEntry(const char16_t*) {}

uint32_t GetNextSoutheastAsianLineBreak(const TextRunIterator&, int32_t) {
    return 0;
}

namespace {

// The line iterator's walk over characters, either through the run iterator or, for a single run, through the
// run's characters directly; both stop where the run iterator would.
struct RunCursor {
    TextRunIterator& mIterator;
    char16_t Char() const { return *mIterator; }
    void Step() { ++mIterator; }
    bool AtEnd() const { return mIterator.AtEnd(); }
    uint32_t Position() const { return mIterator.GetPosition(); }
    const TextRunIterator& Iterator() const { return mIterator; }
};

struct SpanCursor {
    const char16_t* mpText;
    uint32_t mnPosition;
    uint32_t mnEnd;
    TextRunIterator& mIterator;  // brought to the position when asked for, and at the end
    char16_t Char() const { return mnPosition < mnEnd ? mpText[mnPosition] : kCharInvalid; }
    void Step() {
        if (mnPosition < mnEnd) ++mnPosition;
    }
    bool AtEnd() const { return mnPosition >= mnEnd; }
    uint32_t Position() const { return mnPosition; }
    const TextRunIterator& Iterator() const {
        mIterator.SetPosition(mnPosition);
        return mIterator;
    }
};

template <typename Cursor>
uint32_t NextLineBreak(Cursor& cursor, int32_t request, bool korean, int32_t& breakType) {
    if (cursor.AtEnd()) return cursor.Position();
    const int8_t* filter = kLineBreakFilter.mClass[korean ? 1 : 0];
    const CharPropertyTable<int8_t> classes = GetLineBreakCategoryTable();
    auto cls = [filter, classes](char16_t c) -> int { return filter[classes[c] & 63]; };
    auto stop = [&](int32_t kind) {
        breakType = kind;
        return cursor.Position();
    };
    int b = cls(cursor.Char());
    int s = b;
    cursor.Step();
    int a = cls(cursor.Char());
    auto step = [&] {
        cursor.Step();
        s = a;
        a = cls(cursor.Char());
    };
    if (b == kLBLF) return stop(kLineBreakTypeMandatory);
    if (b == kLBSP) b = kLBAL;
    const bool line = request & kLineBreakTypeLine;
    const bool character = request & kLineBreakTypeCharacter;
    while (!cursor.AtEnd() && b != kLBBK && (b != kLBCR || a == kLBLF)) {
        int v;
        if (a < kLBSA && b < kLBSA) {
            // Neither is a space, a line end or SA (every class from SA up is one of those after the filter):
            // the pair table decides.
            v = kBreakTable[b][a];
        } else {
            if (a == kLBSP) {
                step();
                continue;
            }
            if (a == kLBBK || a == kLBLF) {
                b = kLBBK;
                step();
                continue;
            }
            if (a == kLBCR) {
                b = kLBCR;
                step();
                continue;
            }
            if (b == kLBSA || a == kLBSA) {
                if (line && b == kLBSA) {
                    if (GetNextSoutheastAsianLineBreak(cursor.Iterator(), request) == 0)
                        return stop(cursor.AtEnd() ? kLineBreakTypeMandatory : kLineBreakTypeLine);
                } else if (!line) {
                    if (character) return stop(kLineBreakTypeCharacter);
                    step();
                    continue;
                }
            }
            // Classes outside the table (the filter and the rules above leave none) never break.
            v = b < kBreakTableRows && a < kBreakTableColumns ? kBreakTable[b][a] : 4;
        }
        const bool afterSpace = s == kLBSP;
        if (v == 4) {
            // prohibited
        } else if (v == 1) {
            if (line && afterSpace) return stop(kLineBreakTypeLine);
        } else if (v == 0 || v == 6) {
            if (line) return stop(kLineBreakTypeLine);
        } else if (v == 2 || v == 3) {
            // A combining mark: it stays with what it follows, unless spaces came between.
            if (!afterSpace) {
                step();
                continue;
            }
            if (v == 2 && line) return stop(kLineBreakTypeLine);
        } else if (v == 5) {
            return stop(kLineBreakTypeMandatory);
        }
        if (character) return stop(kLineBreakTypeCharacter);
        b = a;
        step();
    }
    return stop(kLineBreakTypeMandatory);
}

}  // namespace

uint32_t LineBreakIterator::GetNextLineBreak(int32_t request) {
    const bool korean = mbUseWesternBreaksWithKorean;
    if (mpRunArray && mnRunCount == 1 && mIterator.GetBegin() == 0 && mIterator.GetEnd() == mpRunArray->mnCount) {
        SpanCursor cursor{mpRunArray->mpText, mIterator.GetPosition(), mIterator.GetEnd(), mIterator};
        const uint32_t position = NextLineBreak(cursor, request, korean, mnBreakType);
        mIterator.SetPosition(position);
        return position;
    }
    RunCursor cursor{mIterator};
    return NextLineBreak(cursor, request, korean, mnBreakType);
}

uint32_t LineBreakIterator::GetPrevLineBreak(int32_t request) {
    const uint32_t p = GetPosition();
    SetPosition(0);
    uint32_t last = 0;
    int32_t lastType = mnBreakType;
    for (;;) {
        uint32_t b = GetNextLineBreak(request);
        if (b >= p) break;
        last = b;
        lastType = mnBreakType;
        if (AtEnd()) break;
    }
    SetPosition(last);
    mnBreakType = lastType;
    return last;
}

}  // namespace Qel::Text
