/*
 * Turns queued text, objects and breaks into positioned glyphs, one line at a time. The Add calls
 * fill a schedule of items; ProcessLine pulls characters from it into the line layout, resolves
 * bidi levels, shapes them piece by piece and looks for the break, widening its window of text
 * while the line may still go on. FinalizeLine cuts the arrays at the break, aligns the line and
 * moves right-to-left runs into visual order, and NextLine starts the following line where that
 * one ended. Callers reset, set the layout space, add input, then alternate FinalizeLine and
 * NextLine until the line state is empty. Text and added styles are held by pointer, so they must
 * outlive the layout.
 */
#include "text/layout/Typesetter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "text/Text.h"
#include "text/layout/Bidi.h"
#include "text/layout/BreakIterator.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

namespace {

constexpr char16_t kCharObject = 0xFFFC;
constexpr char16_t kCharReplacement = 0xFFFD;
constexpr char16_t kCharZWNBSP = 0xFEFF;
constexpr char16_t kCharLineSeparator = 0x2028;
constexpr char16_t kCharParagraphSeparator = 0x2029;
constexpr char16_t kCharDottedCircle = 0x25CC;
constexpr char16_t kCharEllipsis = 0x2026;
// Tried in this order when the font has no dotted circle, so a stray mark still gets some visible
// base.
constexpr char16_t kDottedCircleFallbacks[] = {0x25CB, 0x0020, u'_', u'o'};
constexpr uint32_t kDottedCircleFallbackCount = 4;

// Style alignment values.
constexpr int32_t kHALeft = 0;
constexpr int32_t kHACenter = 1;
constexpr int32_t kHARight = 2;
constexpr int32_t kHAJustify = 3;
constexpr int32_t kVAMiddle = 1;
constexpr int32_t kVABottom = 2;

bool IsComplexScript(int script) {
    switch (script) {
        case 2:
        case 4:
        case 6:
        case 14:
        case 22:
        case 24:
        case 29:
        case 50:
            return true;
        default:
            return false;
    }
}

bool IsIndicScript(int script) {
    switch (script) {
        case 4:
        case 14:
        case 19:
        case 20:
        case 26:
        case 31:
        case 33:
        case 38:
        case 42:
        case 47:
        case 48:
        case 51:
            return true;
        default:
            return false;
    }
}

// Strong characters are the places where analysis may stop and resume: IsWindowEnd asks for one
// before a cut, and UpdateAnalysis goes on only from one.
bool IsStrong(char16_t c) {
    BidiClass b = GetBidiClass(c);
    return b == kBidiClassL || b == kBidiClassR || b == kBidiClassAL;
}

bool IsRightToLeftLetter(char16_t c) {
    BidiClass b = GetBidiClass(c);
    return b == kBidiClassR || b == kBidiClassAL;
}

bool IsComplexScriptChar(char16_t c) {
    return IsComplexScript(GetScriptFromChar(c));
}

// Both tests are needed: many vowel signs and enclosing marks have combining class 0 and are
// recognised by their category alone.
bool IsMark(char16_t c) {
    return GetCombiningClass(c) != 0 ||
           IsCharCategory(c, CharCategoryMask(kCharCategoryMn) | CharCategoryMask(kCharCategoryMc) |
                                 CharCategoryMask(kCharCategoryMe));
}

uint32_t Min(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

// The order of the tests matters: gaps are sorted out first, then the dagesh U+05BC and the base
// characters, and what remains counts as a point or accent. U+05B0 matches none of the tests and
// becomes hcNS, while U+05D0 is hcSp.
constexpr uint8_t HebrewClassOf(uint32_t c) {
    if (c == 0x0590 || c == 0x05A2 || c == 0x05BA || (c >= 0x05C5 && c <= 0x05CF) || (c >= 0x05EB && c <= 0x05EF) ||
        c >= 0x05F5)
        return hcNo;
    if (c == 0x05BC) return hcDa;
    if (c == 0x05BE || c == 0x05C0 || c == 0x05C3 || (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05F0 && c <= 0x05F4))
        return hcSp;
    return hcNS;  // the points and accents
}

// One class for each of the 112 code points U+0590 to U+05FF, worked out at compile time. Readers
// index it with c - 0x0590, so they must check that the character is Hebrew first.
struct HebrewTable {
    uint8_t v[112];
    constexpr HebrewTable() : v() {
        for (uint32_t i = 0; i < 112; ++i) v[i] = HebrewClassOf(0x0590 + i);
    }
};
constexpr HebrewTable kHebrewTable;

// Maps a one-byte index to the character whose glyph is wanted. Thai and Lao letters sit at their
// offset from U+0E00 (0x01 gives U+0E01, 0x81 gives U+0E81), and the shifted or cut variants go to
// private use characters: 0x60 gives U+F700 and 0x66 gives U+F705. Entries that no line sets stay
// 0.
struct ThaiTable {
    uint16_t v[256];
    constexpr ThaiTable() : v() {
        v[0x00] = 0x00A0;
        for (uint32_t i = 0x01; i <= 0x3A; ++i) v[i] = uint16_t(0x0E00 + i);
        for (uint32_t i = 0x3F; i <= 0x5B; ++i) v[i] = uint16_t(0x0E00 + i);
        for (uint32_t i = 0x5C; i <= 0x5E; ++i) v[i] = uint16_t(0xF718 + i - 0x5C);
        for (uint32_t i = 0x60; i <= 0x64; ++i) v[i] = uint16_t(0xF700 + i - 0x60);
        v[0x65] = 0x2026;
        for (uint32_t i = 0x66; i <= 0x70; ++i) v[i] = uint16_t(0xF705 + i - 0x66);
        v[0x71] = 0x2018;
        v[0x72] = 0x2019;
        v[0x73] = 0x201C;
        v[0x74] = 0x201D;
        v[0x75] = 0x2022;
        v[0x76] = 0x2013;
        v[0x77] = 0x2014;
        for (uint32_t i = 0x78; i <= 0x7F; ++i) v[i] = uint16_t(0xF710 + i - 0x78);
        v[0x80] = 0x0020;
        // The Lao letters keep their own places; the gaps of the block are empty.
        constexpr uint8_t lao[] = {0x81, 0x82, 0x84, 0x87, 0x88, 0x8A, 0x8D, 0x94, 0x95, 0x96, 0x97, 0x99, 0x9A,
                                   0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xA7, 0xAA, 0xAB, 0xAD,
                                   0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBB,
                                   0xBC, 0xBD, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC,
                                   0xCD, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDC, 0xDD};
        for (uint8_t i : lao) v[i] = uint16_t(0x0E00 + i);
    }
};
constexpr ThaiTable kThaiTable;

}  // namespace

// Fourteen rows of eight entries make up the 112 classes; a change to the range has to change the
// table size, the rows and the loop above together.
const uint8_t gHebrewCharClass[112] = {
#define QV_ROW(r)                                                                                                  \
    kHebrewTable.v[r], kHebrewTable.v[r + 1], kHebrewTable.v[r + 2], kHebrewTable.v[r + 3], kHebrewTable.v[r + 4], \
        kHebrewTable.v[r + 5], kHebrewTable.v[r + 6], kHebrewTable.v[r + 7]
    QV_ROW(0),  QV_ROW(8),  QV_ROW(16), QV_ROW(24), QV_ROW(32), QV_ROW(40), QV_ROW(48),
    QV_ROW(56), QV_ROW(64), QV_ROW(72), QV_ROW(80), QV_ROW(88), QV_ROW(96), QV_ROW(104),
#undef QV_ROW
};

// Row is the class of the cluster's first character, column the class of the candidate after it; a
// 1 lets the candidate join. GetHebrewCharCluster keeps the row of the first character for the
// whole cluster, so the table does not describe neighbouring pairs.
const uint32_t gHebrewClusterTable[4][4] = {
    {0, 0, 0, 0},
    {0, 0, 1, 1},
    {0, 0, 0, 0},
    {0, 0, 1, 0},
};

const uint16_t gThaiCharTable[256] = {
#define QV_ROW(r)                                                                                                     \
    kThaiTable.v[r], kThaiTable.v[r + 1], kThaiTable.v[r + 2], kThaiTable.v[r + 3], kThaiTable.v[r + 4],              \
        kThaiTable.v[r + 5], kThaiTable.v[r + 6], kThaiTable.v[r + 7], kThaiTable.v[r + 8], kThaiTable.v[r + 9],      \
        kThaiTable.v[r + 10], kThaiTable.v[r + 11], kThaiTable.v[r + 12], kThaiTable.v[r + 13], kThaiTable.v[r + 14], \
        kThaiTable.v[r + 15]
    QV_ROW(0x00), QV_ROW(0x10), QV_ROW(0x20), QV_ROW(0x30), QV_ROW(0x40), QV_ROW(0x50), QV_ROW(0x60), QV_ROW(0x70),
    QV_ROW(0x80), QV_ROW(0x90), QV_ROW(0xA0), QV_ROW(0xB0), QV_ROW(0xC0), QV_ROW(0xD0), QV_ROW(0xE0), QV_ROW(0xF0),
#undef QV_ROW
};

// Fills the feature list for Arabic and lets the font's GSUB table resolve it. The isolated,
// final, medial and initial forms carry a mask bit each (1, 2, 4, 8), so each form's feature can
// be told from the others.
void SetupArabicGsubLookup(FeatureLookupArray& featureLookups, const OTF& otf) {
    struct Entry {
        uint32_t tag;
        uint32_t mask;
    };
    const Entry entries[10] = {{kOTFTag_ccmp, 0xFF}, {kOTFTag_isol, 1},   {kOTFTag_fina, 2},    {kOTFTag_medi, 4},
                               {kOTFTag_init, 8},    {kOTFTag_rlig, 0},   {kOTFTag_calt, 0xFF}, {kOTFTag_liga, 0},
                               {kOTFTag_cswh, 0xFF}, {kOTFTag_mset, 0xFF}};
    // The array is a member reused from font to font; without the clear a second font would leave
    // 20 entries, the first ten belonging to the old tables.
    featureLookups.clear();
    for (const Entry& e : entries) {
        FeatureLookup fl;
        fl.mTag = e.tag;
        fl.mnFormMask = e.mask;
        featureLookups.push_back(fl);
    }
    otf.GetGsub().BuildFeatureLookup(kOTFTag_arab, kOTFTag_0000, featureLookups);
}

// ---- Construction and settings ----

Typesetter::Typesetter(Allocator::ICoreAllocator* allocator)
    : mpCoreAllocator(allocator ? allocator : GetAllocatorOrDefault()),
      mLayoutSettings(GetDefaultLayoutSettings()),
      mSchedule(ContainerAllocator<Item>("QelText/Typesetter/Schedule", mpCoreAllocator)),
      mLineLayout(mpCoreAllocator) {
    // Entry 0 of the style list is the default style inside the settings and stays there for the
    // life of the object. Its address also serves as a mark: an item whose style pointer differs
    // from it turns on mbMixedStyles.
    mStyleList.push_back(&mLayoutSettings.mTextStyle);
    mpCurrentStyle = &mLayoutSettings.mTextStyle;
}

Typesetter::~Typesetter() {
    FreeGlyphMemo();
}

// Returns the memo to the allocator that supplied it, which is why it has to run before
// mpCoreAllocator changes. Nulling the pointer makes a second call harmless and lets
// EnsureGlyphMemo build a new one.
void Typesetter::FreeGlyphMemo() {
    if (!mpGlyphMemo) return;
    mpCoreAllocator->Free(mpGlyphMemo, sizeof(GlyphMemo) * kGlyphMemoSize);
    mpGlyphMemo = nullptr;
}

void Typesetter::SetAllocator(Allocator::ICoreAllocator* allocator) {
    FreeGlyphMemo();
    mpCoreAllocator = allocator ? allocator : GetAllocatorOrDefault();
    mLineLayout.SetAllocator(mpCoreAllocator);
    // An empty schedule is swapped for one on the new allocator; a schedule that still holds items
    // stays as it is.
    if (mSchedule.empty())
        ItemArray(ContainerAllocator<Item>("QelText/Typesetter/Schedule", mpCoreAllocator)).swap(mSchedule);
}

// Takes the settings over and fills in what is unset, in an order that matters: the locale first,
// then the script from the locale, then the direction from the script. The caller may pass the
// member itself to have it completed in place, hence the address test before the copy.
void Typesetter::SetLayoutSettings(const LayoutSettings& settings) {
    if (&settings != &mLayoutSettings) mLayoutSettings = settings;
    if (!mLayoutSettings.mLocale[0]) {
        const char16_t enUs[] = u"en-us";
        // Six units: the five of the name and the terminating zero.
        for (int i = 0; i < 6; ++i) mLayoutSettings.mLocale[i] = enUs[i];
    }
    if (mLayoutSettings.mScript == kScriptCommon || mLayoutSettings.mScript == kScriptInherited) {
        int script = GetScriptFromLocale(mLayoutSettings.mLocale, 0);
        // A negative answer means that the locale names no script, and Latin is taken instead.
        mLayoutSettings.mScript = script >= 0 ? script : kScriptLatin;
    }
    if (mLayoutSettings.mDirection != kDirectionLTR && mLayoutSettings.mDirection != kDirectionRTL) {
        uint32_t properties = 0;
        GetScriptProperties(mLayoutSettings.mScript, &properties, false);
        mLayoutSettings.mDirection = (properties & kScriptPropertyRightToLeft) ? kDirectionRTL : kDirectionLTR;
    }
    mStyleList[0] = &mLayoutSettings.mTextStyle;
}

void Typesetter::GetLayoutSpace(float& width, float& x, float& y) const {
    width = mfLayoutWidth;
    x = mfLayoutX;
    y = mfLayoutY;
}

void Typesetter::SetLayoutSpace(float width, float x, float y) {
    mfLayoutWidth = width;
    mfLayoutX = x;
    mfLayoutY = y;
}

// Copies the style, so the caller's object need not live on, unlike one given to AddTextStyle.
// Items queued earlier under the default style hold the address of this copy and therefore change
// with it. Null leaves everything as it was.
void Typesetter::SetDefaultTextStyle(const TextStyle* style) {
    if (!style) return;
    if (style != &mLayoutSettings.mTextStyle) mLayoutSettings.mTextStyle = *style;
    mStyleList[0] = &mLayoutSettings.mTextStyle;
    mpCurrentStyle = &mLayoutSettings.mTextStyle;
}

FontServer* Typesetter::GetServer() {
    if (!mpFontServer) mpFontServer = GetFontServer(true);
    return mpFontServer;
}

// Returns to the start of the current line, or to an empty schedule when asked to clear it. The
// lookahead caches hold character positions of the schedule, so they are dropped in both cases.
void Typesetter::Reset(bool clearSchedule) {
    mRightToLeftAhead = Lookahead();
    mComplexAhead = Lookahead();
    if (clearSchedule) {
        mSchedule.clear();
        mbMixedStyles = false;
        mLineStart = ScheduleLocation();
        mAnalysisCursor = ScheduleLocation();
        mScheduleEnd = ScheduleLocation();
    }
    // NextLine below takes its start from mNextLineStart and compares it with mScheduleEnd, so
    // both must be settled by now. After a clear both are at item 0 and the line state comes out
    // empty.
    mNextLineStart = mLineStart;
    mAnalysisCursor = mLineStart;
    while (mStyleList.size() > 1) mStyleList.erase(mStyleList.size() - 1);
    mpCurrentStyle = mStyleList[0];
    mbComplexScript = false;
    mLineState = kLineStateEmpty;
    NextLine(false);
    mnLineStartOffset = 0;
}

// ---- Input ----

namespace {

// An object takes up one character plus one for each side on which a break is forbidden, so 1 to
// 3; PeekChar hands out characters to match.
uint32_t ItemCharCount(const Typesetter::Item& item) {
    switch (item.mType) {
        case Typesetter::kItemTypeText:
            return item.mnCharCount;
        case Typesetter::kItemTypeObject:
            return 1u + (item.mbNoBreakBefore ? 1u : 0u) + (item.mbNoBreakAfter ? 1u : 0u);
        default:
            return 1;
    }
}

}  // namespace

// Queues the run without copying its characters. Start indices run on over all items: runs of 5
// and 3 characters start at 0 and 5, and the end then stands at 8. A null or empty run adds no
// item, so each text item has at least one character.
void Typesetter::AddTextRun(const char16_t* text, uint32_t count) {
    if (!text || !count) return;
    Item item;
    item.mType = kItemTypeText;
    item.mnStartIndex = mScheduleEnd.GetCharIndex();
    item.mnCharCount = count;
    item.mpTextStyle = mpCurrentStyle;
    item.mpText = text;
    if (item.mpTextStyle != &mLayoutSettings.mTextStyle) mbMixedStyles = true;
    mSchedule.push_back(item);
    mScheduleEnd.mnItem += 1;
    mScheduleEnd.mnItemStart += count;
    // An empty state ends the callers' line loops, so new input has to lift it; a line already
    // complete keeps its state.
    if (mLineState == kLineStateEmpty) mLineState = kLineStateIncomplete;
}

void Typesetter::AddObject(void* object, const GlyphMetrics& metrics, bool noBreakBefore, bool noBreakAfter) {
    Item item;
    item.mType = kItemTypeObject;
    item.mnStartIndex = mScheduleEnd.GetCharIndex();
    item.mpTextStyle = mpCurrentStyle;
    item.mpObject = object;
    item.mObjectMetrics = metrics;
    item.mbNoBreakBefore = noBreakBefore;
    item.mbNoBreakAfter = noBreakAfter;
    // Comes after the two flags are set, because the count is derived from them. With both set the
    // object covers three characters.
    item.mnCharCount = ItemCharCount(item);
    if (item.mpTextStyle != &mLayoutSettings.mTextStyle) mbMixedStyles = true;
    mSchedule.push_back(item);
    mScheduleEnd.mnItem += 1;
    mScheduleEnd.mnItemStart += item.mnCharCount;
    if (mLineState == kLineStateEmpty) mLineState = kLineStateIncomplete;
}

void Typesetter::AddLineBreak() {
    Item item;
    item.mType = kItemTypeLineBreak;
    item.mnStartIndex = mScheduleEnd.GetCharIndex();
    item.mnCharCount = 1;
    item.mpTextStyle = mpCurrentStyle;
    if (item.mpTextStyle != &mLayoutSettings.mTextStyle) mbMixedStyles = true;
    mSchedule.push_back(item);
    mScheduleEnd.mnItem += 1;
    mScheduleEnd.mnItemStart += 1;
    if (mLineState == kLineStateEmpty) mLineState = kLineStateIncomplete;
}

// Same item as a line break under another type. PeekChar turns the type into U+2029 instead of
// U+2028, and both take one character.
void Typesetter::AddParagraphBreak() {
    AddLineBreak();
    mSchedule.back().mType = kItemTypeParagraphBreak;
}

const TextStyle* Typesetter::AddStyleChange(const TextStyle* style) {
    mpCurrentStyle = AddTextStyle(style);
    return mpCurrentStyle;
}

// Returns the style to use, which may be an equal one already in the list rather than the
// argument. A style equal to the default yields the address of the default, so the text added with
// it does not count as mixed. A style that is new is kept by pointer and has to outlive the items
// that use it; null gives the current style.
const TextStyle* Typesetter::AddTextStyle(const TextStyle* style) {
    if (!style) return mpCurrentStyle;
    for (const TextStyle* s : mStyleList)
        if (*s == *style) return s;
    mStyleList.push_back(style);
    return style;
}

// ---- Analysis ----

void Typesetter::AddChar(char16_t c, const TextStyle* style, bool fromText) {
    // U+FFFC in the line means an object from the schedule, and later steps look up the item for
    // it. The same character in plain text is replaced so that it cannot be mistaken for one.
    if (fromText && c == kCharObject) c = kCharReplacement;
    LineLayout& l = mLineLayout;
    AnalysisInfo info;
    info.mpTextStyle = style;
    int script = GetScriptFromChar(c);
    info.mnScript = int16_t(script);
    // NextLine does not clear this flag, so one complex character also keeps the lines after it on
    // the piecewise path, until Reset.
    if (IsComplexScript(script)) mbComplexScript = true;
    if (!l.mText.empty()) {
        if (IsCharJoinControl(l.mText.back())) info.mbJoinsPrevious = 1;
        if (IsCharJoinControl(c)) l.mAnalysisInfoArray.back().mbJoinsNext = 1;
    }
    l.mText.push_back(c);
    l.mAnalysisInfoArray.push_back(info);
}

void Typesetter::AddTextChars(const char16_t* text, uint32_t n, const TextStyle* style) {
    // AddChar for each character, with the join-control flags carried along instead of looked up twice.
    LineLayout& l = mLineLayout;
    const uint32_t base = l.GetCharCount();
    l.mText.resize(base + n);
    l.mAnalysisInfoArray.resize(base + n);
    char16_t* out = l.mText.data() + base;
    // The pointers are taken after both arrays have grown, since resizing may move the storage.
    // The records before base are still reached through infos, because a joiner also marks the
    // character before it.
    AnalysisInfo* infos = l.mAnalysisInfoArray.data();
    bool previousJoins = base > 0 && IsCharJoinControl(out[-1]);
    for (uint32_t k = 0; k < n; ++k) {
        char16_t c = text[k];
        if (c == kCharObject) c = kCharReplacement;
        out[k] = c;
        AnalysisInfo& info = infos[base + k];
        info.mpTextStyle = style;
        // Scripts are a pure function of the character: a small direct-mapped memo answers the repeats.
        ScriptMemo& memo = mScriptMemo[c & (kScriptMemoSize - 1)];
        // mbSet tells a slot that was never filled from one that holds U+0000. Characters with
        // equal low bits share a slot and simply replace each other.
        if (memo.mChar != c || !memo.mbSet) {
            memo.mChar = c;
            memo.mnScript = int16_t(GetScriptFromChar(c));
            memo.mbSet = true;
        }
        int script = memo.mnScript;
        info.mnScript = int16_t(script);
        if (IsComplexScript(script)) mbComplexScript = true;
        const bool joins = c >= 0x2000 && IsCharJoinControl(c);  // the joiners are U+200C and U+200D
        if (base + k > 0) {
            if (previousJoins) info.mbJoinsPrevious = 1;
            if (joins) infos[base + k - 1].mbJoinsNext = 1;
        }
        previousJoins = joins;
    }
}

// An analysis window of 0 means that windowing is off and the line is read up to the hard limit.
// Otherwise the current window counts, which ProcessLine widens step by step.
uint32_t Typesetter::WindowLimit() const {
    if (!mnAnalysisWindow) return kMaxLineCharCount;
    return Min(mnWindow, kMaxLineCharCount);
}

namespace {

// The character at a schedule location, as the analysis would add it (kCharInvalid at the end).
char16_t PeekChar(const Typesetter::Item* items, uint32_t itemCount, const Typesetter::ScheduleLocation& at) {
    // With both no-break flags an object has offsets 0, 1 and 2, which read as U+FEFF, U+FFFC,
    // U+FEFF. With the after flag alone there are two, and offset 1 is the U+FEFF. An object
    // without flags is the single U+FFFC.
    if (at.mnItem >= itemCount) return kCharInvalid;
    const Typesetter::Item& item = items[at.mnItem];
    switch (item.mType) {
        case Typesetter::kItemTypeObject:
            if (item.mbNoBreakBefore && at.mnOffset == 0) return kCharZWNBSP;
            if (item.mbNoBreakAfter && at.mnOffset == item.mnCharCount - 1) return kCharZWNBSP;
            return kCharObject;
        case Typesetter::kItemTypeLineBreak:
            return kCharLineSeparator;
        case Typesetter::kItemTypeParagraphBreak:
            return kCharParagraphSeparator;
        default: {
            char16_t c = item.mpText[at.mnOffset];
            return c == kCharObject ? kCharReplacement : c;
        }
    }
}

}  // namespace

// Tells whether the text may be cut here so that what follows cannot change how the part before it
// is analysed or shaped. It looks at the last character taken and the next one in the schedule,
// without consuming it. Between "a" and "b" the answer is yes; between "a" and a combining accent,
// or after a space, it is no.
bool Typesetter::IsWindowEnd(uint32_t end) const {
    const LineLayout::String& t = mLineLayout.mText;
    if (end == 0 || end > t.size()) return false;
    char16_t c0 = t[end - 1];
    char16_t c1 = PeekChar(mSchedule.data(), uint32_t(mSchedule.size()), mAnalysisCursor);
    // With nothing left in the schedule there is no later text that could change the result.
    if (c1 == kCharInvalid) return true;
    // The character before the cut has to be strong because the bidi pass resumes from it.
    // Neutrals and numbers take their direction from what comes after them as well.
    if (!IsStrong(c0) || IsMark(c1) || IsCharJoinControl(c1) || IsCharJoinControl(c0)) return false;
    if ((c0 >= 0xD800 && c0 <= 0xDFFF) || (c1 >= 0xD800 && c1 <= 0xDFFF)) return false;
    // Conjoining Hangul jamo can form a syllable with the character before.
    if (c1 >= 0x1100 && c1 <= 0x11FF) return false;
    if ((IsCharThaiLao(c0) || IsCharThaiLao(c1)) && GetThaiCharPairingResult(c0, c1) == 'C') return false;
    char16_t pair[2] = {c0, c1};
    int j0 = GetArabicJoiningClass(pair, 2, 0, 0);
    int j1 = GetArabicJoiningClass(pair, 2, 1, 0);
    // A join needs both sides: the first letter must connect onwards and the second backwards. Beh
    // followed by alef joins, so no cut is allowed there; alef followed by beh does not join,
    // since alef connects only to the letter before it.
    bool joinsAfter = j0 == kAJC_C || j0 == kAJC_D || j0 == kAJC_L;
    bool joinsBefore = j1 == kAJC_C || j1 == kAJC_D || j1 == kAJC_R || j1 == kAJC_T;
    return !(joinsAfter && joinsBefore);
}

// Brings more text into the line and gives it bidi levels. True means that the records from before
// still stand and the caller may continue its shaping; false means that the whole line has to be
// shaped again. The steps are: fill up to the window, classify, decide whether right-to-left text
// makes resolving necessary, resolve.
bool Typesetter::UpdateAnalysis() {
    LineLayout& l = mLineLayout;
    const uint32_t limit = WindowLimit();
    const uint32_t before = l.GetCharCount();
    // Whether the old text can be kept depends on how the previous fill ended, so the flag is
    // saved before being cleared. It is set again below when the fill stops at a proper window
    // end.
    const bool settledBefore = mbAnalysisSettled;
    mbAnalysisSettled = false;
    while (l.GetCharCount() < kMaxLineCharCount && mAnalysisCursor.mnItem < mScheduleEnd.mnItem) {
        const uint32_t count = l.GetCharCount();
        if (count < limit && mSchedule[mAnalysisCursor.mnItem].mType == kItemTypeText) {
            // Text below the window's limit goes in as a stretch: no window end is looked for there.
            const Item& item = mSchedule[mAnalysisCursor.mnItem];
            // Takes what is left of the item or of the window, whichever is less. With a window of
            // 32, 20 characters in and 50 left in the item, 12 are taken and the cursor stays
            // inside the item.
            const uint32_t take = Min(item.mnCharCount - mAnalysisCursor.mnOffset, limit - count);
            AddTextChars(item.mpText + mAnalysisCursor.mnOffset, take, item.mpTextStyle);
            mAnalysisCursor.mnOffset += take;
            if (mAnalysisCursor.mnOffset >= item.mnCharCount) {
                // Moving to the next item adds the offset to the item start, so the character
                // index of the cursor stays the same: start 10 with offset 5 becomes start 15 with
                // offset 0.
                mAnalysisCursor.mnItemStart += mAnalysisCursor.mnOffset;
                mAnalysisCursor.mnOffset = 0;
                mAnalysisCursor.mnItem += 1;
            }
            continue;
        }
        if (count >= limit) {
            // Past the window: stop at the first place where the text so far is settled (at a cluster boundary
            // on the plain path).
            if (mnAnalysisWindow) {
                if (IsWindowEnd(l.GetCharCount())) {
                    mbAnalysisSettled = true;
                    break;
                }
            } else if (!IsGraphemeExtend(PeekChar(mSchedule.data(), uint32_t(mSchedule.size()), mAnalysisCursor))) {
                break;
            }
        }
        const Item& item = mSchedule[mAnalysisCursor.mnItem];
        char16_t c = PeekChar(mSchedule.data(), uint32_t(mSchedule.size()), mAnalysisCursor);
        // The last argument keeps the U+FFFC of an object item as it is; for a text item the
        // character would be replaced.
        AddChar(c, item.mpTextStyle, item.mType == kItemTypeText);
        if (++mAnalysisCursor.mnOffset >= item.mnCharCount) {
            mAnalysisCursor.mnItemStart += mAnalysisCursor.mnOffset;
            mAnalysisCursor.mnOffset = 0;
            mAnalysisCursor.mnItem += 1;
        }
    }
    const uint32_t n = l.GetCharCount();
    // Nothing was added, so the earlier levels hold if they were settled. The flag itself was
    // cleared above, so a further call without new text answers false.
    if (n == before) return settledBefore;
    // The plain path shapes run by run when anything up to the line limit ahead needs it; so does the window.
    if (mnAnalysisWindow && !mbComplexScript) {
        uint32_t start = uint32_t(l.mnStartCharIndex);
        if (ScheduleHas(mComplexAhead, IsComplexScriptChar, start, start + kMaxLineCharCount)) mbComplexScript = true;
    }
    const int baseLevel = mLayoutSettings.mDirection == kDirectionRTL ? 1 : 0;
    const char16_t* text = l.mText.data();
    AnalysisInfo* infos = l.mAnalysisInfoArray.data();
    // Resuming starts from the strong character before the new text, classified again (the weak rules turn an
    // AL into R, and the number rules look back to it as AL).
    bool resume =
        settledBefore && before > 0 && before == mnShapedChars && !mbLevelsNonLocal && IsStrong(text[before - 1]);
    const uint32_t from = resume ? before - 1 : 0;
    // These flags gather over the whole line. Starting over must drop them, or text that has since
    // been classified afresh would still count.
    if (!resume) mbLineHasRightToLeft = mbLineHasArabicNumber = mbLevelsNonLocal = false;
    if (BidiClassify(text + from, infos + from, n - from)) mbLineHasRightToLeft = true;
    for (uint32_t i = from; i < n; ++i) {
        uint32_t b = infos[i].mnBidiClass;
        // Embedding controls affect levels far from where they stand, so text holding them cannot
        // be resumed from its last strong character. The comparison relies on those classes lying
        // at or above kBidiClassRLO in the enum.
        if (b == kBidiClassBN || b >= kBidiClassRLO) mbLevelsNonLocal = true;
        if (b == kBidiClassAN) mbLineHasArabicNumber = true;
    }
    bool rightToLeft = mbLineHasRightToLeft;
    if (!rightToLeft && mnAnalysisWindow) {
        // Levels are resolved only for text holding a right-to-left letter; the plain path would see one in
        // anything up to the line limit ahead, so the window resolves whenever that holds too. Text of left-
        // to-right letters, European numbers and neutrals on an even base level, without embeddings, resolves
        // to level 0 throughout (numbers and neutrals take the left-to-right letters' or the base's
        // direction), which is what its records hold already.
        uint32_t start = uint32_t(l.mnStartCharIndex);
        rightToLeft = (baseLevel != 0 || mbLineHasArabicNumber || mbLevelsNonLocal) &&
                      ScheduleHas(mRightToLeftAhead, IsRightToLeftLetter, start, start + kMaxLineCharCount);
    }
    // Also happens when the need to resolve has changed since the last call: the old part was left
    // at level 0 without resolving, or was resolved where that no longer applies.
    if (resume && (mbLevelsNonLocal || rightToLeft != mbLevelsResolved)) {
        // The part analysed before must be resolved again: classify all of it.
        resume = false;
        BidiClassify(text, infos, n);
    }
    // Either the last strong character before the new text or the start of the line; the four
    // resolving passes must all cover the same range, each working on what the one before has left
    // in the records.
    const uint32_t first = resume ? from : 0;
    if (rightToLeft) {
        BidiResolveExplicit(baseLevel, infos + first, n - first);
        BidiResolveWeak(baseLevel, infos + first, n - first);
        BidiResolveNeutral(baseLevel, infos + first, n - first);
        BidiResolveImplicit(infos + first, n - first);
    }
    mbLevelsResolved = rightToLeft;
    return resume;
}

// Answers whether a matching character lies in the absolute range from..to. With a match cached at
// 100, the range 40..60 is answered with false and 40..120 with true, both without scanning; a
// range starting at 101 restarts the cache there.
bool Typesetter::ScheduleHas(Lookahead& cache, bool (*matches)(char16_t), uint32_t from, uint32_t to) {
    // One forward scan shared by all lines: the first match at or after mnFrom, or none up to mnTo.
    if (from < cache.mnFrom || (cache.mnFound != kNotFound && from > cache.mnFound)) {
        cache.mnFrom = cache.mnTo = from;
        cache.mnFound = kNotFound;
    }
    if (cache.mnFound != kNotFound) return cache.mnFound < to;
    if (cache.mnTo < from) cache.mnTo = from;
    ScheduleLocation at;
    GetScheduleLocationFromCharIndex(cache.mnTo, at, false);
    while (cache.mnTo < to && at.mnItem < mScheduleEnd.mnItem) {
        const Item& item = mSchedule[at.mnItem];
        if (item.mType == kItemTypeText) {
            for (uint32_t k = at.mnOffset; k < item.mnCharCount && cache.mnTo < to; ++k, ++cache.mnTo) {
                if (matches(item.mpText[k])) {
                    cache.mnFound = cache.mnTo;
                    return true;
                }
            }
        } else {
            // Objects and breaks are passed over without a test, but they still count towards the
            // position, as they do in the character indices.
            cache.mnTo += item.mnCharCount - at.mnOffset;
        }
        at.mnItemStart = item.mnStartIndex + item.mnCharCount;
        at.mnOffset = 0;
        at.mnItem += 1;
    }
    return false;
}

// ---- Font selection and shaping ----

void Typesetter::SelectFonts(uint32_t begin, uint32_t end) {
    // Sets the font of every character in begin..end. A null font is a valid outcome: shaping then
    // gives the character an invalid glyph id and carries on.
    LineLayout& l = mLineLayout;
    const TextStyle* defaultStyle = DefaultStyle();
    if (defaultStyle->mPasswordMode) {
        Font* font = nullptr;
        if (mLayoutSettings.mbUseFontServer && GetServer()) {
            font = GetServer()->GetFont(defaultStyle, nullptr, 0, mPasswordChar, -1);
            if (font) font->Release();  // the server keeps it
        } else if (!mLayoutSettings.mFontSelection.empty()) {
            font = mLayoutSettings.mFontSelection[0];
        }
        // The mask falls back to an asterisk when the font lacks the chosen one. The change is
        // written to the member, so it holds for later lines too.
        if (font && mPasswordChar != u'*' && font->GetGlyphIds(&mPasswordChar, 1, nullptr, false) == 0)
            mPasswordChar = u'*';
        for (uint32_t i = begin; i < end; ++i) l.mAnalysisInfoArray[i].mpFont = font;
        return;
    }
    if (mLayoutSettings.mbUseFontServer) {
        Font* current = nullptr;
        const TextStyle* previousStyle = nullptr;
        for (uint32_t i = begin; i < end; ++i) {
            AnalysisInfo& a = l.mAnalysisInfoArray[i];
            char16_t c = l.mText[i];
            // The font in hand is kept while the style stays the same and it supports the
            // character, which spares a server request per character. If the server finds nothing,
            // the previous font stays in use, even if it does not support the character.
            if (!current || a.mpTextStyle != previousStyle || !current->IsCharSupported(c, a.mnScript)) {
                FontServer* server = GetServer();
                Font* font = server ? server->GetFont(a.mpTextStyle, nullptr, 0, c, a.mnScript) : nullptr;
                if (font) {
                    font->Release();
                    current = font;
                }
            }
            previousStyle = a.mpTextStyle;
            a.mpFont = current;
        }
        return;
    }
    FontSelection& fonts = mLayoutSettings.mFontSelection;
    if (fonts.size() <= 1) {
        Font* font = fonts.empty() ? nullptr : fonts[0].get();
        for (uint32_t i = begin; i < end; ++i) l.mAnalysisInfoArray[i].mpFont = font;
        return;
    }
    for (uint32_t i = begin; i < end; ++i) {
        char16_t c = l.mText[i];
        AnalysisInfo& a = l.mAnalysisInfoArray[i];
        Font* font = fonts.empty() ? nullptr : fonts[0].get();
        // Characters below 0x80 take the first font without a test. Others take the first font in
        // list order that supports them, and the first font again if none does.
        if (c >= 0x80 && fonts.size() > 1) {
            for (const AutoRefCount<Font>& f : fonts)
                if (f->IsCharSupported(c, a.mnScript)) {
                    font = f.get();
                    break;
                }
        }
        a.mpFont = font;
    }
}

// Picks fonts, cuts the text into pieces of one script and level, and hands each to its shaper.
// When resuming it works in one of three ways: it continues the last piece, rolls back to where
// that piece began and shapes it again, or starts the line afresh. mResume holds what the rollback
// needs.
void Typesetter::ShapeLine(bool resume) {
    LineLayout& l = mLineLayout;
    uint32_t n = l.GetCharCount();
    if (n == 0) return;
    // The old glyphs are of no use if there are none (FinalizeLine and NextLine set the count to
    // 0), if the text has become shorter, or if the line has since moved between the single-run
    // path and the piecewise one.
    if (resume && (mnShapedChars == 0 || mnShapedChars > n || mResume.mbComplexScript != mbComplexScript))
        resume = false;
    // Fonts: the characters shaped before keep theirs; a style segment going on across the old end carries
    // its font on as one pass over the segment would.
    uint32_t segment = resume ? mnShapedChars : 0;
    if (!mbMixedStyles) {
        // Every item carries the default style: one segment.
        if (segment < n) SelectFonts(segment, n);
    } else {
        // Reaching i == n closes the last segment. With no new characters the loop does not run at
        // all.
        for (uint32_t i = segment + 1; i <= n; ++i)
            if (i == n || l.mAnalysisInfoArray[i].mpTextStyle != l.mAnalysisInfoArray[segment].mpTextStyle) {
                SelectFonts(segment, i);
                segment = i;
            }
    }
    uint32_t begin = 0;
    // A last piece shaped cluster by cluster, each placed on its own, goes on from where it ended: the window
    // never ends inside a cluster (nor before a mark), so the new text starts one. Arabic runs (joining,
    // ligatures, kerning through the run), Thai and Hangul, and a piece of marks alone are shaped again.
    const bool continuePiece = resume && mbComplexScript && mResume.mnPieceScript != kScriptInherited &&
                               mResume.mnPieceScript != kScriptArabic && mResume.mnPieceScript != kScriptThai &&
                               mResume.mnPieceScript != kScriptHangul;
    uint32_t shapeFrom = 0;
    if (continuePiece) {
        begin = mResume.mnChar;
        shapeFrom = mnShapedChars;
        // The metrics describe the break found in the shorter text; UpdateLineState measures again
        // after shaping.
        l.mLineMetrics = LineMetrics();
        l.mbSimpleLayout = false;
    } else if (resume) {
        // Rolls back to the start of the last piece. The glyph arrays are cut to its first glyph
        // and the pen goes back there; the character-to-glyph array is indexed by character and so
        // is cut at begin instead.
        begin = mResume.mnChar;
        uint32_t g = mResume.mnGlyph;
        l.mGlyphArray.resize(g);
        l.mGlyphInfoArray.resize(g);
        l.mGlyphLayoutInfoArray.resize(g);
        l.mCharIndexArray.resize(g);
        if (l.mGlyphIndexArray.size() > begin) l.mGlyphIndexArray.resize(begin);
        l.mLineMetrics = LineMetrics();
        l.mbSimpleLayout = false;
        mfPenX = mResume.mfPenX;
        mfMaxPenX = mResume.mfMaxPenX;
        while (mRunList.size() > mResume.mnRunCount) mRunList.erase(mRunList.size() - 1);
        // The discarded piece may have extended a run that began before it, changing its end and
        // script. The saved copy puts that run back as it was.
        if (mResume.mnRunCount) mRunList[mResume.mnRunCount - 1] = mResume.mLastRun;
    } else {
        l.NewGlyphs();
        mfPenX = mfMaxPenX = 0;
        mRunList.clear();
    }
    if (!continuePiece) shapeFrom = begin;
    // Counts characters given to the shapers, repeats included: growing from 40 to 48 characters
    // with a last piece starting at 30 adds 18.
    mnAnalysedChars += n - shapeFrom;
    mnShapedChars = n;
    mResume.mbComplexScript = mbComplexScript;
    if (!mbComplexScript) {
        // One run, shaped character by character: it goes on from where it ended.
        mResume.mnChar = n;
        mResume.mnGlyph = l.GetGlyphCount();
        mRunList.clear();
        RunInfo run;
        run.mScript = kScriptLatin;
        run.mnEnd = n;
        mRunList.push_back(run);
        ShapeGeneral(shapeFrom, n);
        mResume.mnGlyph = l.GetGlyphCount();
        mResume.mfPenX = mfPenX;
        mResume.mfMaxPenX = mfMaxPenX;
        mResume.mnRunCount = 0;
        return;
    }
    // Marks at the start of a piece take the script of the letters after them, so that a point before a
    // Hebrew letter is shaped by the Hebrew shaper.
    int pieceScript = l.mAnalysisInfoArray[begin].mnScript;
    for (uint32_t i = begin + 1; i <= n; ++i) {
        bool cut = i == n;
        if (!cut) {
            int script = l.mAnalysisInfoArray[i].mnScript;
            // A change of level cuts in every case, as a run must have one direction. A change of
            // script cuts unless the character is an inherited one, which stays with the letters
            // before it: a Latin letter and its accent form one piece, and a Hebrew letter after
            // them begins the next.
            if (CharLevel(i) != CharLevel(begin)) {
                cut = true;
            } else if (script != kScriptInherited && script != pieceScript) {
                if (pieceScript == kScriptInherited)
                    pieceScript = script;
                else
                    cut = true;
            }
        }
        if (!cut) continue;
        // The script of the piece now ending is saved first, because pieceScript is then set for
        // the piece that begins at i.
        int script = pieceScript;
        if (i < n) pieceScript = l.mAnalysisInfoArray[i].mnScript;
        int level = CharLevel(begin);
        if (begin < shapeFrom) {
            // The piece shaped before, going on: its run and its resume point stay as they are.
            RunInfo& run = mRunList[mRunList.size() - 1];
            run.mScript = script;
            run.mnEnd = i;
            // If the new text begins another piece, i equals shapeFrom and the range handed over
            // is empty.
            ShapeText(shapeFrom, i, script);
            begin = i;
            continue;
        }
        // Recorded before the piece is shaped, so that glyph count, pen and runs describe the
        // moment before it. Taken afterwards, a rollback would keep the old glyphs and add the new
        // ones behind them.
        mResume.mnChar = begin;
        mResume.mnGlyph = l.GetGlyphCount();
        mResume.mfPenX = mfPenX;
        mResume.mfMaxPenX = mfMaxPenX;
        mResume.mnRunCount = mRunList.size();
        mResume.mnPieceScript = script;
        if (mResume.mnRunCount) mResume.mLastRun = mRunList[mResume.mnRunCount - 1];
        // Runs follow the level alone, while pieces also follow the script. Two neighbouring
        // pieces 0..5 and 5..8 at level 0 share the run 0..8, which then carries the script of the
        // later piece; the reordering looks at levels only.
        if (mRunList.empty() || mRunList[mRunList.size() - 1].mLevel != level) {
            RunInfo run;
            run.mLevel = level;
            run.mnBegin = begin;
            mRunList.push_back(run);
        }
        RunInfo& run = mRunList[mRunList.size() - 1];
        run.mScript = script;
        run.mnEnd = i;
        ShapeText(begin, i, script);
        begin = i;
    }
}

// Each shaper appends at the end of the glyph arrays and goes on from the current pen, so pieces
// have to be shaped in text order.
void Typesetter::ShapeText(uint32_t begin, uint32_t end, int32_t script) {
    if (script == kScriptArabic)
        ShapeArabic(begin, end);
    else if (IsIndicScript(script))
        ShapeIndic(begin, end);
    else if (script == kScriptHangul)
        ShapeHangul(begin, end);
    else if (script == kScriptHebrew)
        ShapeHebrew(begin, end);
    else if (script == kScriptThai)
        ShapeThai(begin, end);
    else
        ShapeGeneral(begin, end);
}

// Appends exactly one glyph for the first character, whatever happens: the font's own, that of a
// fallback, the font's replacement glyph, or the invalid id for objects and for characters without
// a font. The caller must leave room at glyphs[glyphCount].
uint32_t Typesetter::GetGlyphsForChar(const char16_t* chars, uint32_t, const AnalysisInfo& analysis, GlyphId* glyphs,
                                      uint32_t& glyphCount, const char16_t* fallbacks, uint32_t fallbackCount) {
    char16_t c = chars[0];
    GlyphId g = kGlyphIdInvalid;
    if (c != kCharObject && analysis.mpFont) {
        Font* font = analysis.mpFont;
        GlyphId id = kGlyphIdInvalid;
        // The flag after the output is true only on the last attempt. For a dotted circle with
        // four fallbacks it is false for U+25CC and the first three, and true for the fourth.
        uint32_t written = font->GetGlyphIds(&c, 1, &id, fallbackCount == 0, sizeof(GlyphId), false);
        for (uint32_t k = 0; !written && k < fallbackCount; ++k)
            written = font->GetGlyphIds(&fallbacks[k], 1, &id, k + 1 == fallbackCount, sizeof(GlyphId), false);
        g = written ? id : font->GetReplacementGlyph();
    }
    glyphs[glyphCount++] = g;
    return 1;
}

// Chooses the character whose glyph stands for the one in the text; the text itself is left alone,
// so line breaking still sees the original. The order of the cases counts: the password mask comes
// before everything else, and line ends are tested before control characters, so a line feed
// becomes U+200B even when control characters are hidden. At an odd level an opening bracket turns
// into a closing one.
uint32_t Typesetter::GetGeneralCharCluster(uint32_t index, uint32_t, char16_t* buffer, uint32_t& length) {
    const LineLayout& l = mLineLayout;
    char16_t c = l.mText[index];
    if (DefaultStyle()->mPasswordMode)
        c = mPasswordChar;
    else if (c == 0x00A0)
        c = 0x0020;
    else if (mLayoutSettings.mbShowInvisibleChars && IsCharZeroWidth(c))
        c = u'_';
    else if (c == 0x000A || c == 0x000D || c == 0x2029 || c == 0x0085 || c == 0x2028)
        c = 0x200B;
    else if (mLayoutSettings.mbHideControlChars && IsCharCategory(c, CharCategoryMask(kCharCategoryCc)))
        c = kCharZWNBSP;
    else if (CharLevel(index) & 1)
        c = GetMirrorChar(c);
    buffer[0] = c;
    length = 1;
    return 1;
}

// Appending comes first because placing finds the glyphs through the index arrays that the append
// has written.
void Typesetter::AppendGeneralCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length) {
    GlyphId glyphs[kMaxGeneralGlyphClusterSize];
    uint32_t glyphCount = 0;
    const AnalysisInfo& a = mLineLayout.mAnalysisInfoArray[start];
    for (uint32_t i = 0; i < length && glyphCount < kMaxGeneralGlyphClusterSize; ++i)
        GetGlyphsForChar(chars + i, 1, a, glyphs, glyphCount, nullptr, 0);
    AppendGeneralGlyphCluster(start, charCount, chars, length, glyphs, glyphCount, CharLevel(start));
    PlaceGeneralGlyphCluster(start, charCount);
}

void Typesetter::AppendGeneralGlyphCluster(uint32_t start, uint32_t charCount, const char16_t*, uint32_t,
                                           const GlyphId* glyphs, uint32_t glyphCount, int level) {
    LineLayout& l = mLineLayout;
    // Every character of the cluster is mapped to this glyph, the cluster's first.
    // KeepClustersWhole relies on that to notice a break inside a cluster.
    uint32_t g0 = l.GetGlyphCount();
    while (l.mGlyphIndexArray.size() < start + charCount) l.mGlyphIndexArray.push_back(g0);
    bool isObject = l.mText[start] == kCharObject;
    Font* font = l.mAnalysisInfoArray[start].mpFont;
    if (isObject) {
        const Item* item = GetScheduleItemFromCharIndex(start, true);
        // For an object the font field carries the object pointer. It is not a real font, so code
        // that reads it has to check mbIsObject before calling anything on it.
        font = item ? static_cast<Font*>(item->mpObject) : nullptr;
    }
    for (uint32_t i = 0; i < glyphCount; ++i) {
        l.mGlyphArray.push_back(glyphs[i]);
        GlyphInfo info;
        // The stored counts are capped at 7 glyphs and 3 characters. A cluster of five characters
        // records 3, while the index arrays still cover all five, which is why placing works from
        // those.
        info.mnClusterPosition = Min(i, 7);
        info.mnClusterGlyphCount = Min(glyphCount, 7);
        info.mnClusterCharCount = Min(charCount, 3);
        info.mbRightToLeft = level & 1;
        info.mbIsObject = isObject;
        l.mGlyphInfoArray.push_back(info);
        GlyphLayoutInfo placement;
        placement.mpFont = font;
        l.mGlyphLayoutInfoArray.push_back(placement);
        l.mCharIndexArray.push_back(start);
    }
}

// Writes just the glyph and its info. Substitution may still merge or split glyphs, so the index
// arrays and placements are left to CompleteLineLayoutArrays.
void Typesetter::AppendArabicGlyphCluster(uint32_t start, uint32_t, const char16_t*, uint32_t, const GlyphId* glyphs,
                                          uint32_t glyphCount, int level, const OTF& otf) {
    LineLayout& l = mLineLayout;
    bool isObject = l.mText[start] == kCharObject;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        l.mGlyphArray.push_back(glyphs[i]);
        GlyphInfo info;
        info.mnClusterPosition = Min(i, 7);
        info.mnClusterGlyphCount = Min(glyphCount, 7);
        info.mnClusterCharCount = 1;
        info.mbRightToLeft = level & 1;
        info.mbIsObject = isObject;
        info.mnGlyphClass = otf.GetGdef().mGlyphClassDef.GetGlyphClass(glyphs[i]) & 0xFF;
        l.mGlyphInfoArray.push_back(info);
    }
}

void Typesetter::SetGlyphLayoutInfo(GlyphLayoutInfo& info, float penX, const GlyphMetrics& metrics) const {
    Font* font = info.mpFont;
    info.SetFromMetrics(font, metrics, penX, 0, mLayoutSettings.mfYScale);
}

// Gives the glyphs of the characters from start on their positions and moves the pen. The end is
// the first glyph of the next cluster if that is known, otherwise the end of the array. It serves
// single clusters and, for Arabic, a whole run.
void Typesetter::PlaceGeneralGlyphCluster(uint32_t start, uint32_t charCount) {
    LineLayout& l = mLineLayout;
    uint32_t gBegin = l.GetGlyphIndexFromCharIndex(start);
    uint32_t gEnd =
        start + charCount < l.mGlyphIndexArray.size() ? l.mGlyphIndexArray[start + charCount] : l.GetGlyphCount();
    const TextStyle* style = l.mAnalysisInfoArray[start].mpTextStyle;
    float letterSpacing = style ? style->mLetterSpacing : 0;
    GlyphId previous = 0;
    for (uint32_t g = gBegin; g < gEnd && g < l.mGlyphLayoutInfoArray.size(); ++g) {
        GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[g];
        const GlyphInfo& gi = l.mGlyphInfoArray[g];
        GlyphId id = l.mGlyphArray[g];
        Font* font = gi.mbIsObject ? nullptr : info.mpFont;
        // Kerning applies between glyphs of the same call, since previous holds nothing useful for
        // the first one. Arabic places a whole run at once and so gets kerning across its
        // clusters.
        if (g != gBegin && font) {
            Kerning k;
            if (font->GetKerning(previous, id, k, gi.mbRightToLeft, true)) mfPenX += k.mfX;
        }
        GlyphMetrics metrics;
        if (gi.mbIsObject)
            GetObjectMetrics(g, metrics);
        else if (font)
            font->GetGlyphMetrics(id, metrics);
        SetGlyphLayoutInfo(info, mfPenX, metrics);
        mfPenX += metrics.mHAdvanceX;
        // Added once per cluster, at its first glyph, so that marks and extra glyphs do not widen
        // the text.
        if (gi.mnClusterPosition == 0) mfPenX += letterSpacing;
        // The pen does not fall behind the furthest point reached: at 50, an advance of -3 gives
        // 47 and is then set back to 50.
        if (mfPenX > mfMaxPenX) mfMaxPenX = mfPenX;
        mfPenX = mfMaxPenX;
        previous = id;
    }
}

// Allocates the memo on first use. If the allocation fails the pointer stays null, and the shapers
// then ask the font for every character.
void Typesetter::EnsureGlyphMemo() {
    if (mpGlyphMemo) return;
    void* p = mpCoreAllocator->Alloc(sizeof(GlyphMemo) * kGlyphMemoSize, "QelText/Typesetter/GlyphMemo", 0);
    if (!p) return;
    mpGlyphMemo = static_cast<GlyphMemo*>(p);
    // The memory comes raw from the allocator; MemoGlyph compares the fields of a slot before
    // filling it, so each slot needs a defined start state.
    for (uint32_t k = 0; k < kGlyphMemoSize; ++k) new (&mpGlyphMemo[k]) GlyphMemo();
}

// Looks up glyph and metrics by font, serial and character. The caller must have checked that both
// the font and the memo exist. A slot holding any other combination is overwritten, so a clash
// costs a font call and does not give a wrong glyph. Letter spacing is left out because it depends
// on the style.
GlyphId Typesetter::MemoGlyph(char16_t c, const AnalysisInfo& a, GlyphMetrics& metrics) {
    Font* font = a.mpFont;
    const uint64_t serial = font->GetAnswerSerial();
    GlyphMemo& memo = mpGlyphMemo[(c ^ (uintptr_t(font) >> 6)) & (kGlyphMemoSize - 1)];
    if (memo.mpFont != font || memo.mnSerial != serial || memo.mChar != c) {
        uint32_t glyphCount = 0;
        GetGlyphsForChar(&c, 1, a, &memo.mGlyph, glyphCount, nullptr, 0);
        memo.mMetrics = GlyphMetrics();
        font->GetGlyphMetrics(memo.mGlyph, memo.mMetrics);
        memo.mpFont = font;
        memo.mnSerial = serial;
        memo.mChar = c;
    }
    metrics = memo.mMetrics;
    return memo.mGlyph;
}

void Typesetter::ShapeGeneral(uint32_t begin, uint32_t end) {
    LineLayout& l = mLineLayout;
    if (begin >= end) return;
    // The bulk path writes records by position, which is right only if the characters before begin
    // all have their index entry. Otherwise the cluster functions take over.
    if (l.mGlyphIndexArray.size() == begin) {
        // A general cluster is one character with one glyph: the records of the whole run are sized once and
        // written in place, each as the cluster functions below would append and place it.
        const uint32_t g0 = l.GetGlyphCount();
        const uint32_t count = end - begin;
        l.mGlyphIndexArray.reserve(end);
        l.mGlyphArray.reserve(g0 + count);
        l.mGlyphInfoArray.reserve(g0 + count);
        // The placements are written in place: the records are too large for an appending call to be cheap.
        l.mGlyphLayoutInfoArray.resize(g0 + count);
        l.mCharIndexArray.reserve(g0 + count);
        const float yScale = mLayoutSettings.mfYScale;
        // The pen is kept in locals during the loop and written back at the end; nothing called in
        // the loop may rely on the members.
        float penX = mfPenX, maxPenX = mfMaxPenX;
        EnsureGlyphMemo();
        // Printable ASCII on an even level is shaped as itself unless a setting maps characters.
        const bool mapsAscii =
            DefaultStyle()->mPasswordMode || mLayoutSettings.mbShowInvisibleChars || mLayoutSettings.mbHideControlChars;
        for (uint32_t i = begin, g = g0; i < end; ++i, ++g) {
            const AnalysisInfo& a = l.mAnalysisInfoArray[i];
            char16_t c = l.mText[i];
            if (mapsAscii || c < 0x20 || c > 0x7E || (a.mnBidiLevel & 1)) {
                uint32_t length = 0;
                GetGeneralCharCluster(i, end, &c, length);
            }
            GlyphId id = kGlyphIdInvalid;
            // Asks the original text, since c may have been replaced by now, by the password mask
            // for instance.
            const bool isObject = l.mText[i] == kCharObject;
            Font* font = a.mpFont;
            GlyphMetrics metrics;
            if (isObject) {
                uint32_t glyphCount = 0;
                GetGlyphsForChar(&c, 1, a, &id, glyphCount, nullptr, 0);
                // The index counts from the start of the line; the flag makes the lookup add the
                // line's offset in the schedule.
                const Item* item = GetScheduleItemFromCharIndex(i, true);
                font = item ? static_cast<Font*>(item->mpObject) : nullptr;
            } else if (font && mpGlyphMemo) {
                id = MemoGlyph(c, a, metrics);
            } else {
                uint32_t glyphCount = 0;
                GetGlyphsForChar(&c, 1, a, &id, glyphCount, nullptr, 0);
                if (font) font->GetGlyphMetrics(id, metrics);
            }
            l.mGlyphIndexArray.push_back(g);
            l.mGlyphArray.push_back(id);
            GlyphInfo info;
            info.mnClusterPosition = 0;
            info.mnClusterGlyphCount = 1;
            info.mnClusterCharCount = 1;
            info.mbRightToLeft = a.mnBidiLevel & 1;
            info.mbIsObject = isObject;
            l.mGlyphInfoArray.push_back(info);
            l.mCharIndexArray.push_back(i);
            // Follows the pushes above because the lookup goes from the glyph back to its
            // character through the index records.
            if (isObject) GetObjectMetrics(g, metrics);
            l.mGlyphLayoutInfoArray[g].SetFromMetrics(font, metrics, penX, 0, yScale);
            penX += metrics.mHAdvanceX;
            if (a.mpTextStyle) penX += a.mpTextStyle->mLetterSpacing;
            if (penX > maxPenX) maxPenX = penX;
            penX = maxPenX;
        }
        mfPenX = penX;
        mfMaxPenX = maxPenX;
        return;
    }
    char16_t buffer[kMaxGeneralCharClusterSize];
    for (uint32_t i = begin; i < end;) {
        uint32_t length = 0;
        uint32_t n = GetGeneralCharCluster(i, end, buffer, length);
        AppendGeneralCharCluster(i, n, buffer, length);
        i += n;
    }
}

// Rebuilds the links between characters and glyphs after substitution, going through both side by
// side with the counts each cluster's first glyph carries. For characters 10 to 12 and two glyphs
// covering 2 and 1 characters, 10 and 11 point to the first glyph and 12 to the second.
void Typesetter::CompleteLineLayoutArrays(uint32_t begin, uint32_t end, uint32_t firstGlyph) {
    LineLayout& l = mLineLayout;
    uint32_t glyphCount = l.GetGlyphCount();
    l.mGlyphIndexArray.resize(end, firstGlyph);
    l.mCharIndexArray.resize(glyphCount, begin);
    l.mGlyphLayoutInfoArray.resize(glyphCount);
    uint32_t a = begin, g = firstGlyph;
    while (a < end && g < glyphCount) {
        GlyphInfo& gi = l.mGlyphInfoArray[g];
        // A count of 0 is read as 1, so that the walk moves on with each round.
        uint32_t cc = gi.mnClusterCharCount ? gi.mnClusterCharCount : 1;
        uint32_t gc = gi.mnClusterGlyphCount ? gi.mnClusterGlyphCount : 1;
        // What is left of the run after the last glyph belongs to the last cluster.
        if (g + gc >= glyphCount) cc = end - a;
        if (a + cc > end) cc = end - a;
        bool isObject = l.mText[a] == kCharObject;
        Font* font = l.mAnalysisInfoArray[a].mpFont;
        if (isObject) {
            const Item* item = GetScheduleItemFromCharIndex(a, true);
            font = item ? static_cast<Font*>(item->mpObject) : nullptr;
        }
        for (uint32_t k = 0; k < cc; ++k) l.mGlyphIndexArray[a + k] = g;
        gi.mbIsObject = isObject;
        for (uint32_t k = 0; k < gc && g + k < glyphCount; ++k) {
            l.mGlyphLayoutInfoArray[g + k].mpFont = font;
            l.mCharIndexArray[g + k] = a;
        }
        a += cc;
        g += gc;
    }
    // Glyphs left over once the characters are used up are tied to the last character, so every
    // glyph has a character index and a font field for the placing step.
    for (; g < glyphCount; ++g) {
        l.mCharIndexArray[g] = end - 1;
        l.mGlyphLayoutInfoArray[g].mpFont = l.mAnalysisInfoArray[end - 1].mpFont;
    }
}

void Typesetter::ShapeArabic(uint32_t begin, uint32_t end) {
    LineLayout& l = mLineLayout;
    Font* font = l.mAnalysisInfoArray[begin].mpFont;
    OTF* otf = font ? font->GetOTF() : nullptr;
    // Without Arabic tables there is nothing to substitute, and the run is shaped character by
    // character.
    if (!otf || !otf->IsScriptSupported(kOTFTag_arab)) {
        ShapeGeneral(begin, end);
        return;
    }
    // Marks where this run begins; substitution, completion and placement start here and leave the
    // glyphs of earlier pieces untouched.
    uint32_t g0 = l.GetGlyphCount();
    EnsureGlyphMemo();
    char16_t buffer[kMaxArabicCharClusterSize];
    for (uint32_t i = begin; i < end;) {
        uint32_t length = 0;
        uint32_t n = GetGeneralCharCluster(i, end, buffer, length);
        GlyphId glyphs[kMaxArabicGlyphClusterSize];
        uint32_t glyphCount = 0;
        const AnalysisInfo& a = l.mAnalysisInfoArray[i];
        // Objects skip the memo: their glyph is the invalid id, which GetGlyphsForChar supplies
        // without asking a font.
        if (buffer[0] != kCharObject && a.mpFont && mpGlyphMemo) {
            GlyphMetrics unused;
            glyphs[glyphCount++] = MemoGlyph(buffer[0], a, unused);
        } else {
            GetGlyphsForChar(buffer, length, a, glyphs, glyphCount, nullptr, 0);
        }
        AppendArabicGlyphCluster(i, n, buffer, length, glyphs, glyphCount, CharLevel(i), *otf);
        i += n;
    }
    // The lookups depend on the font's tables only: built once per font, not per run.
    if (mnArabicFeaturesSerial != otf->GetLoadSerial()) {
        SetupArabicGsubLookup(mArabicFeatures, *otf);
        mnArabicFeaturesSerial = otf->GetLoadSerial();
    }
    const FeatureLookupArray& features = mArabicFeatures;
    // The next four steps depend on their order. The joining properties are assigned while there
    // is still one glyph per character; substitution then changes the glyphs; completion needs
    // their final number; and placement needs the index arrays and fonts that completion fills in.
    AssignArabicCharProperties(l.mText.data() + begin, end - begin, l.mGlyphInfoArray.data() + g0);
    DoGlyphSubstitution(l, g0, features, *otf);
    CompleteLineLayoutArrays(begin, end, g0);
    PlaceGeneralGlyphCluster(begin, end - begin);
}

// Collects a Hebrew base and the points after it. Any other character goes through the general
// mapping as a cluster of one. A cluster that reaches the size limit ends there, and the next
// character starts a new one.
uint32_t Typesetter::GetHebrewCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length) {
    const LineLayout::String& t = mLineLayout.mText;
    char16_t c = t[index];
    if (!IsCharHebrew(c)) return GetGeneralCharCluster(index, end, buffer, length);
    uint8_t first = gHebrewCharClass[c - 0x0590];
    buffer[0] = c;
    length = 1;
    // A point or dagesh with no base before it stands alone. For a point, GetHebrewGlyphsForChars
    // then adds a dotted circle.
    if (first == hcNS || first == hcDa) return 1;
    uint32_t i = index + 1;
    while (i < end && length < kMaxHebrewCharClusterSize && IsCharHebrew(t[i]) &&
           gHebrewClusterTable[first][gHebrewCharClass[t[i] - 0x0590]] == 1)
        buffer[length++] = t[i++];
    return i - index;
}

uint32_t Typesetter::GetHebrewGlyphsForChars(const char16_t* chars, uint32_t count, const AnalysisInfo& analysis,
                                             GlyphId* glyphs, uint32_t& glyphCount) {
    // One place more than a full cluster, for the dotted circle that follows a leading point.
    char16_t sequence[kMaxHebrewCharClusterSize + 1];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && n < kMaxHebrewCharClusterSize; ++i) {
        sequence[n++] = chars[i];
        if (i == 0 && IsCharHebrew(chars[0]) && gHebrewCharClass[chars[0] - 0x0590] == hcNS)
            sequence[n++] = kCharDottedCircle;
    }
    for (uint32_t i = 0; i < n && glyphCount < kMaxHebrewGlyphClusterSize; ++i)
        GetGlyphsForChar(sequence + i, 1, analysis, glyphs, glyphCount, kDottedCircleFallbacks,
                         kDottedCircleFallbackCount);
    return glyphCount;
}

void Typesetter::AppendHebrewCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length) {
    GlyphId glyphs[kMaxHebrewGlyphClusterSize];
    uint32_t glyphCount = 0;
    const AnalysisInfo& a = mLineLayout.mAnalysisInfoArray[start];
    if (IsCharHebrew(chars[0])) {
        GetHebrewGlyphsForChars(chars, length, a, glyphs, glyphCount);
    } else {
        for (uint32_t i = 0; i < length && glyphCount < kMaxHebrewGlyphClusterSize; ++i)
            GetGlyphsForChar(chars + i, 1, a, glyphs, glyphCount, nullptr, 0);
    }
    AppendGeneralGlyphCluster(start, charCount, chars, length, glyphs, glyphCount, CharLevel(start));
    PlaceGeneralGlyphCluster(start, charCount);
}

void Typesetter::ShapeHebrew(uint32_t begin, uint32_t end) {
    char16_t buffer[kMaxHebrewCharClusterSize];
    for (uint32_t i = begin; i < end;) {
        uint32_t length = 0;
        uint32_t n = GetHebrewCharCluster(i, end, buffer, length);
        AppendHebrewCharCluster(i, n, buffer, length);
        i += n;
    }
}

// Gathers characters of one script, testing each against its direct neighbour rather than against
// the first character of the cluster. That lets a chain of consonant, vowel and tone mark grow
// pair by pair up to the size limit.
uint32_t Typesetter::GetThaiCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length) {
    const LineLayout::String& t = mLineLayout.mText;
    int script = GetScriptFromChar(t[index]);
    buffer[0] = t[index];
    length = 1;
    uint32_t i = index + 1;
    // SARA AM is a following vowel to the input check, but its NIKHAHIT part sits over the consonant (and a
    // tone mark before it moves up), so it joins the consonant's cluster.
    auto joins = [&](char16_t previous, char16_t next) {
        if (GetThaiCharPairingResult(previous, next) == 'C') return true;
        return IsThaiCharLayoutFlag(next, tfAM) && IsThaiCharLayoutFlag(previous, tfNC | tfUC | tfBC | tfSC | tfTN);
    };
    while (i < end && length < kMaxThaiCharClusterSize && GetScriptFromChar(t[i]) == script && joins(t[i - 1], t[i]))
        buffer[length++] = t[i++];
    return i - index;
}

// Picks the glyph variants that keep marks from colliding, by the layout flags of the first three
// characters. The adjustment functions turn one table index into another, and gThaiCharTable then
// gives the character to look up. Thai and Lao use separate adjustment sets chosen by the first
// character. Returns the number of glyphs written.
uint32_t Typesetter::GetThaiGlyphs(uint32_t start, const char16_t* chars, uint32_t count, GlyphId* glyphs) {
    const ThaiCharAdjustment& adj = IsCharThai(chars[0]) ? gThaiCharAdjustment : gLaoCharAdjustment;
    const uint8_t amNikhahit = adj.mTailCutCons[4];  // bytes 42 and 43: the two parts of SARA AM
    const uint8_t amSaraAa = adj.mTailCutCons[5];
    const AnalysisInfo& a = mLineLayout.mAnalysisInfoArray[start];
    uint32_t glyphCount = 0;
    auto emitIndex = [&](uint32_t index) {
        char16_t c = gThaiCharTable[index & 0xFF];
        GetGlyphsForChar(&c, 1, a, glyphs, glyphCount, nullptr, 0);
    };
    auto plain = [&](char16_t c) { emitIndex(uint32_t(GetThaiTableIndex(c)) & 0xFF); };
    auto circle = [&]() {
        char16_t c = kCharDottedCircle;
        GetGlyphsForChar(&c, 1, a, glyphs, glyphCount, kDottedCircleFallbacks, kDottedCircleFallbackCount);
    };
    auto is = [](char16_t c, uint32_t flags) { return IsThaiCharLayoutFlag(c, flags); };
    auto idx = [](char16_t c) { return uint8_t(GetThaiTableIndex(c)); };
    const uint32_t cons = tfNC | tfBC | tfSC;
    const uint32_t marks = tfAV | tfBV | tfTN | tfAD | tfBD | tfAM;

    if (count == 1) {
        // A mark without a consonant gets a dotted circle before it to sit on.
        if (is(chars[0], marks)) circle();
        plain(chars[0]);
        return glyphCount;
    }
    char16_t c0 = chars[0], c1 = chars[1];
    if (count == 2) {
        // SARA AM is written as its two parts, so these two characters give three glyphs. The
        // tests run from special to general and the first match wins; note that cons leaves out
        // tfUC, which has its own branches with the marks shifted left.
        if (is(c0, cons) && is(c1, tfAM)) {
            plain(c0), emitIndex(amNikhahit), emitIndex(amSaraAa);
        } else if (is(c0, tfUC) && is(c1, tfAM)) {
            plain(c0), emitIndex(adj.shiftleft_tone_ad(amNikhahit)), emitIndex(amSaraAa);
        } else if (is(c0, cons) && is(c1, tfAV)) {
            plain(c0), plain(c1);
        } else if (is(c0, cons) && is(c1, tfTN | tfAD)) {
            plain(c0), emitIndex(adj.shiftdown_tone_ad(idx(c1)));
        } else if (is(c0, tfUC) && is(c1, tfAV)) {
            plain(c0), emitIndex(adj.shiftleft_av(idx(c1)));
        } else if (is(c0, tfUC) && is(c1, tfTN | tfAD)) {
            plain(c0), emitIndex(adj.shiftdownleft_tone_ad(idx(c1)));
        } else if (is(c0, tfNC | tfUC) && is(c1, tfBV | tfBD)) {
            plain(c0), plain(c1);
        } else if (is(c0, tfBC) && is(c1, tfBV | tfBD)) {
            plain(c0), emitIndex(adj.shiftdown_bv_bd(idx(c1)));
        } else if (is(c0, tfSC) && is(c1, tfBV | tfBD)) {
            // Here the consonant changes instead of the mark: it is drawn in its cut-tail variant
            // and the sign below keeps its normal place.
            emitIndex(adj.tailcutcons(idx(c0))), plain(c1);
        } else {
            // A pair that fits no rule is shown with a dotted circle in front, so two characters
            // again give three glyphs.
            circle(), plain(c0), plain(c1);
        }
        return glyphCount;
    }
    char16_t c2 = chars[2];
    if (is(c0, cons) && is(c1, tfTN) && is(c2, tfAM)) {
        // The NIKHAHIT part goes before the tone mark although it comes from the character after
        // it, because it sits directly over the consonant. Three characters become four glyphs.
        plain(c0), emitIndex(amNikhahit), plain(c1), emitIndex(amSaraAa);
    } else if (is(c0, tfUC) && is(c1, tfTN) && is(c2, tfAM)) {
        plain(c0), emitIndex(adj.shiftleft_tone_ad(amNikhahit)), emitIndex(adj.shiftleft_tone_ad(idx(c1))),
            emitIndex(amSaraAa);
    } else if (is(c0, tfUC) && is(c1, tfAV) && is(c2, tfTN | tfAD)) {
        plain(c0), emitIndex(adj.shiftleft_av(idx(c1))), emitIndex(adj.shiftleft_tone_ad(idx(c2)));
    } else if (is(c0, tfUC) && is(c1, tfBV) && is(c2, tfTN | tfAD)) {
        plain(c0), plain(c1), emitIndex(adj.shiftdownleft_tone_ad(idx(c2)));
    } else if (is(c0, tfNC) && is(c1, tfBV) && is(c2, tfTN | tfAD)) {
        plain(c0), plain(c1), emitIndex(adj.shiftdown_tone_ad(idx(c2)));
    } else if (is(c0, tfSC) && is(c1, tfBV) && is(c2, tfTN | tfAD)) {
        emitIndex(adj.tailcutcons(idx(c0))), plain(c1), emitIndex(adj.shiftdown_tone_ad(idx(c2)));
    } else if (is(c0, tfBC) && is(c1, tfBV) && is(c2, tfTN | tfAD)) {
        plain(c0), emitIndex(adj.shiftdown_bv_bd(idx(c1))), emitIndex(adj.shiftdown_tone_ad(idx(c2)));
    } else {
        plain(c0), plain(c1), plain(c2);
    }
    // Characters after the third are written in their plain form, as long as the cluster has room.
    for (uint32_t i = 3; i < count && glyphCount < kMaxThaiGlyphClusterSize; ++i) plain(chars[i]);
    return glyphCount;
}

void Typesetter::AppendThaiCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length) {
    // The first characters are written before any comparison with the limit, and three of them can
    // give four glyphs, hence the extra places.
    GlyphId glyphs[kMaxThaiGlyphClusterSize + 4];
    uint32_t glyphCount = 0;
    if (IsCharThaiLao(chars[0])) {
        glyphCount = GetThaiGlyphs(start, chars, length, glyphs);
    } else {
        const AnalysisInfo& a = mLineLayout.mAnalysisInfoArray[start];
        for (uint32_t i = 0; i < length && glyphCount < kMaxThaiGlyphClusterSize; ++i)
            GetGlyphsForChar(chars + i, 1, a, glyphs, glyphCount, nullptr, 0);
    }
    AppendGeneralGlyphCluster(start, charCount, chars, length, glyphs, glyphCount, CharLevel(start));
    PlaceGeneralGlyphCluster(start, charCount);
}

void Typesetter::ShapeThai(uint32_t begin, uint32_t end) {
    char16_t buffer[kMaxThaiCharClusterSize];
    for (uint32_t i = begin; i < end;) {
        uint32_t length = 0;
        uint32_t n = GetThaiCharCluster(i, end, buffer, length);
        AppendThaiCharCluster(i, n, buffer, length);
        i += n;
    }
}

uint32_t Typesetter::GetHangulCharCluster(uint32_t index, uint32_t, char16_t* buffer, uint32_t& length, int& kind) {
    buffer[0] = mLineLayout.mText[index];
    length = 1;
    kind = GetHangulSyllableType(buffer[0]);
    return 1;
}

// Each character yields one glyph, and all of them count as one cluster for letter spacing and
// breaking.
void Typesetter::AppendHangulCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length,
                                         int) {
    GlyphId glyphs[kMaxHangulGlyphClusterSize];
    uint32_t glyphCount = 0;
    const AnalysisInfo& a = mLineLayout.mAnalysisInfoArray[start];
    for (uint32_t i = 0; i < length && glyphCount < kMaxHangulGlyphClusterSize; ++i)
        GetGlyphsForChar(chars + i, 1, a, glyphs, glyphCount, nullptr, 0);
    AppendGeneralGlyphCluster(start, charCount, chars, length, glyphs, glyphCount, CharLevel(start));
    PlaceGeneralGlyphCluster(start, charCount);
}

void Typesetter::ShapeHangul(uint32_t begin, uint32_t end) {
    char16_t buffer[kMaxHangulCharClusterSize];
    for (uint32_t i = begin; i < end;) {
        uint32_t length = 0;
        int kind = 0;
        uint32_t n = GetHangulCharCluster(i, end, buffer, length, kind);
        AppendHangulCharCluster(i, n, buffer, length, kind);
        i += n;
    }
}

bool Typesetter::GetUnicodeLigatureGlyph(const char16_t* chars, uint32_t, Font* font, GlyphId& glyph) {
    glyph = kGlyphIdInvalid;
    if (font) font->GetGlyphIds(chars, 1, &glyph, true);
    return true;
}

// ---- Line breaking ----

float Typesetter::GetTextWidth(uint32_t charIndex) const {
    // Gives the right edge of the glyph before the one that charIndex belongs to. With pens 0, 10,
    // 25 and advances 10, 15, 8, one glyph per character, index 2 gives 10 + 15 = 25. An index
    // inside a cluster gives the width before that cluster. It expects glyphs in text order with
    // positive advances, so it is of use before OrderGlyphs, not after.
    const LineLayout& l = mLineLayout;
    if (charIndex == 0 || l.GetGlyphCount() == 0) return 0;
    uint32_t g = l.GetGlyphIndexFromCharIndex(charIndex);
    uint32_t before = g > 0 ? g - 1 : 0;
    if (before >= l.mGlyphLayoutInfoArray.size()) return 0;
    const GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[before];
    return info.mfPenX + info.mfAdvance;
}

// Walks from one break opportunity to the next and keeps the last position that fitted. It ends
// with the line complete at an overflow or a mandatory break, or incomplete when all the text so
// far fits.
void Typesetter::UpdateLineState() {
    LineLayout& l = mLineLayout;
    uint32_t length = l.GetCharCount();
    if (length == 0) return;
    TextRun run{l.mText.data(), length};
    LineBreakIterator breaks(&run, 1);
    if (DefaultStyle()->mHAlignment == kHAJustify) breaks.SetUseWesternBreaksWithKorean(false);
    // A line to be shortened with an ellipsis does not wrap; it runs on to the next mandatory
    // break and is cut in FinalizeLine.
    int32_t wrap = mbEllipsize ? 0 : DefaultStyle()->mTextWrap;
    if (wrap == 1) wrap = 4;
    uint32_t pos = 0;
    float accepted = 0;
    while (pos < length) {
        uint32_t next = breaks.GetNextLineBreak(kLineBreakTypeHyphen | kLineBreakTypeDefault);
        // If the iterator does not move forward, the rest counts as one segment, so the loop ends.
        if (next <= pos || next > length) next = length;
        int32_t kind = breaks.GetLineBreakType();
        float w = GetTextWidth(next);
        // Say the width is 100, with breaks at 6 (width 55) and 12 (width 108). Mode 4 ends the
        // line at 6, mode 3 keeps the overflowing segment and ends at 12, and mode 2 adds
        // characters after 6 as long as they fit. Mode 4 splits a segment in the same way when it
        // is the first on the line. A width of exactly 100 still fits.
        if (w > mfLayoutWidth && wrap != 0) {
            if (wrap == 3) {
                l.mLineMetrics.mnCharCount = next;
                l.mLineMetrics.mfWidth = w;
            } else if (wrap == 2 || (wrap == 4 && pos == 0)) {
                CharacterBreakIterator chars(&run, 1);
                chars.SetPosition(pos);
                uint32_t last = pos;
                for (;;) {
                    uint32_t b = chars.GetNextCharBreak();
                    if (b <= last || b > next || GetTextWidth(b) > mfLayoutWidth) break;
                    last = b;
                }
                // When not even one character fits, the whole segment is taken, so the line is not
                // left empty and the callers' loops move on.
                if (last == pos) last = next;
                l.mLineMetrics.mnCharCount = last;
                l.mLineMetrics.mfWidth = GetTextWidth(last);
            } else {
                l.mLineMetrics.mnCharCount = pos;
                l.mLineMetrics.mfWidth = accepted;
            }
            mLineState = kLineStateComplete;
            KeepClustersWhole();
            return;
        }
        // A mandatory break at the very end of the text does not complete the line here.
        // ProcessLine then widens the window if the schedule has more, and the break is found
        // again with text behind it.
        if (kind == kLineBreakTypeMandatory && next < length) {
            l.mLineMetrics.mnCharCount = next;
            l.mLineMetrics.mfWidth = w;
            mLineState = kLineStateComplete;
            return;
        }
        pos = next;
        accepted = w;
    }
    l.mLineMetrics.mnCharCount = length;
    l.mLineMetrics.mfWidth = accepted;
    mLineState = kLineStateIncomplete;
}

void Typesetter::KeepClustersWhole() {
    // A break inside a shaped cluster (a Thai vowel after its consonant, where the break rules know no
    // dictionary) would leave a character whose glyph went to the next line: the cluster stays on this one.
    LineLayout& l = mLineLayout;
    uint32_t count = l.mLineMetrics.mnCharCount;
    uint32_t length = l.GetCharCount();
    if (count == 0 || count >= length) return;
    // The break moves forwards, not back: if characters 4 and 5 share a glyph and the break fell
    // at 5, it becomes 6. The width is measured again, as it now includes the cluster.
    uint32_t moved = count;
    while (moved < length && l.GetGlyphIndexFromCharIndex(moved) == l.GetGlyphIndexFromCharIndex(moved - 1)) ++moved;
    if (moved == count) return;
    l.mLineMetrics.mnCharCount = moved;
    l.mLineMetrics.mfWidth = GetTextWidth(moved);
}

// Analyses, shapes and measures the current line, and returns its state. A line already complete
// is left alone.
int32_t Typesetter::ProcessLine() {
    if (mLineState == kLineStateComplete) return mLineState;
    if (mnWindow == 0) mnWindow = mnAnalysisWindow;
    bool resume = UpdateAnalysis();
    // Without a valid continuation the pen and runs of the earlier pass must go before shaping
    // starts over.
    if (!resume) {
        mfPenX = mfMaxPenX = 0;
        mRunList.clear();
    }
    ShapeLine(resume);
    UpdateLineState();
    // The line took the whole window: it may end further on, so the window widens until the line ends inside
    // it or everything (up to the line's limit) is in. Widening costs only the new text and the last piece, so
    // the window grows by what the width still left asks for (from the width per character so far), by at
    // least 8 characters and at most doubling, which keeps the rescans of a very long line linear overall.
    while (mnAnalysisWindow && mLineLayout.mLineMetrics.mnCharCount >= mLineLayout.GetCharCount() &&
           mAnalysisCursor.mnItem < mScheduleEnd.mnItem && mLineLayout.GetCharCount() < kMaxLineCharCount) {
        // With 34 characters in, 170 wide, and a layout width of 200, the estimate is 34 * 200 /
        // 170 + 4 = 44, which becomes the new window. For a width of 400 it would be 84, and
        // doubling caps it at 68; for 175 it would be 39, and the minimum step raises it to 42.
        uint32_t n = mLineLayout.GetCharCount();
        uint32_t base = mnWindow > n ? mnWindow : n;
        float width = GetTextWidth(n);
        uint32_t wanted = base * 2;
        if (width > 0 && mfLayoutWidth > 0) {
            float estimate = float(n) * mfLayoutWidth / width + 4;
            if (estimate < float(wanted)) wanted = uint32_t(estimate);
        }
        if (wanted < base + 8) wanted = base + 8;
        mnWindow = wanted < kMaxLineCharCount ? wanted : kMaxLineCharCount;
        uint32_t before = mLineLayout.GetCharCount();
        bool resume = UpdateAnalysis();
        // A pass that adds no text cannot change the result, and without this exit the loop would
        // not end.
        if (mLineLayout.GetCharCount() == before) break;
        // The previous measurement may have marked the line complete at the edge of the window.
        // With more text in, that has to be judged again.
        mLineState = kLineStateIncomplete;
        ShapeLine(resume);
        UpdateLineState();
    }
    return mLineState;
}

// ---- Finishing a line ----

void Typesetter::FinalizeLine() {
    // Turns the measured line into its final form: cuts it at the break, records where the next
    // one starts, and positions the glyphs. Calls ProcessLine itself if the line is still
    // incomplete, so callers can add text and come straight here.
    LineLayout& l = mLineLayout;
    if (mLineState == kLineStateIncomplete && !IsScheduleEmpty()) ProcessLine();
    l.CalculateVisibleSpace();
    uint32_t count = l.mLineMetrics.mnCharCount;
    if (count < l.GetCharCount()) {
        // Looked up before any array shrinks, because the lookup needs the entry of the first
        // character after the break.
        uint32_t g = l.GetGlyphIndexFromCharIndex(count);
        l.mGlyphArray.resize(g);
        l.mGlyphInfoArray.resize(g);
        l.mGlyphLayoutInfoArray.resize(g);
        l.mCharIndexArray.resize(g);
        l.mText.resize(count);
        l.mAnalysisInfoArray.resize(count);
        l.mGlyphIndexArray.resize(count);
        // The run that holds the break is ended there and the runs behind it are dropped, so no
        // run points past the shortened text.
        for (uint32_t r = 0; r < mRunList.size(); ++r)
            if (mRunList[r].mnEnd >= count) {
                mRunList[r].mnEnd = count;
                while (mRunList.size() > r + 1) mRunList.erase(mRunList.size() - 1);
                break;
            }
        l.CalculateVisibleSpace();
    }
    l.mnLineCount = 1;
    // The arrays now end at the break: a later ProcessLine on this line starts over.
    mbAnalysisSettled = false;
    mnShapedChars = 0;
    // The start index is absolute, so the lookup must not add the line offset.
    GetScheduleLocationFromCharIndex(uint32_t(l.mnStartCharIndex) + count, mNextLineStart, false);
    mAnalysisCursor = mNextLineStart;
    // From here on, lookups relative to the line start refer to the next line. Whatever needs the
    // schedule item of one of this line's objects has to happen before.
    mnLineStartOffset += count;
    if (mbEllipsize && l.mLineMetrics.mfWidth > mfLayoutWidth) SubstituteEllipsis();
    // The order counts: trailing whitespace is given its own run before the runs are reordered,
    // and alignment and justification walk the glyphs from left to right, which works only until
    // OrderGlyphs mirrors the right-to-left runs.
    AdjustWhitespaceEmbedding();
    AdjustPositioning();
    OrderGlyphs();
    mLineState = kLineStateComplete;
}

// Replaces the end of an overlong line with an ellipsis, or an underscore if the font has none.
// The text stays complete; only the glyphs are cut.
void Typesetter::SubstituteEllipsis() {
    LineLayout& l = mLineLayout;
    if (l.GetCharCount() == 0) return;
    Font* font = l.mAnalysisInfoArray[0].mpFont;
    if (!font) return;
    GlyphId glyph = kGlyphIdInvalid;
    char16_t ellipsis = kCharEllipsis;
    if (!font->GetGlyphIds(&ellipsis, 1, &glyph, false)) {
        char16_t underscore = u'_';
        font->GetGlyphIds(&underscore, 1, &glyph, true);
    }
    GlyphMetrics metrics;
    font->GetGlyphMetrics(glyph, metrics);
    GlyphLayoutInfo placement;
    placement.SetFromMetrics(font, metrics, 0, 0, mLayoutSettings.mfYScale);
    float limit = mfLayoutWidth - placement.mfAdvance;
    uint32_t cut = 0;
    float cutX = 0;
    // Searches backwards for the last cluster that starts early enough to leave room for the
    // ellipsis. With a width of 100, an ellipsis of 12 and pens at 0, 30, 60, 85 and 95, the limit
    // is 88, so the glyph at 85 is replaced and the ellipsis ends at 97. If none qualifies, the
    // ellipsis takes the place of the first glyph.
    for (uint32_t g = l.GetGlyphCount(); g-- > 0;) {
        if (l.mGlyphInfoArray[g].mnClusterPosition == 0 && l.mGlyphLayoutInfoArray[g].mfPenX <= limit) {
            cut = g;
            cutX = l.mGlyphLayoutInfoArray[g].mfPenX;
            break;
        }
    }
    GlyphInfo info;
    info.mbRightToLeft = l.GetGlyphCount() > cut ? l.mGlyphInfoArray[cut].mbRightToLeft : 0;
    placement.SetFromMetrics(font, metrics, cutX, 0, mLayoutSettings.mfYScale);
    // Read before the arrays are cut, so the ellipsis takes over the character of the glyph it
    // replaces.
    uint32_t charIndex = cut < l.mCharIndexArray.size() ? l.mCharIndexArray[cut] : 0;
    l.mGlyphArray.resize(cut + 1);
    l.mGlyphInfoArray.resize(cut + 1);
    l.mGlyphLayoutInfoArray.resize(cut + 1);
    l.mCharIndexArray.resize(cut + 1);
    l.mGlyphArray[cut] = glyph;
    l.mGlyphInfoArray[cut] = info;
    l.mGlyphLayoutInfoArray[cut] = placement;
    l.mCharIndexArray[cut] = charIndex;
    // Characters whose glyphs were dropped now point to the ellipsis, which keeps every entry
    // inside the glyph array.
    for (uint32_t& g : l.mGlyphIndexArray)
        if (g > cut) g = cut;
}

void Typesetter::AdjustWhitespaceEmbedding() {
    if (mRunList.empty()) return;
    int direction = mLayoutSettings.mDirection == kDirectionRTL ? 1 : 0;
    RunInfo& last = mRunList[mRunList.size() - 1];
    if ((last.mLevel & 1) == direction) return;
    const LineLayout::String& t = mLineLayout.mText;
    uint32_t end = uint32_t(t.size());
    uint32_t visible = end;
    while (visible > 0 &&
           (t[visible - 1] == u' ' || t[visible - 1] == u'\r' || t[visible - 1] == u'\n' || t[visible - 1] == u'\t'))
        --visible;
    if (visible == end) return;
    if (visible <= last.mnBegin)
        mRunList.erase(mRunList.size() - 1);
    else
        last.mnEnd = visible;
    RunInfo run;
    run.mScript = -1;
    run.mLevel = direction;
    run.mnBegin = visible;
    run.mnEnd = end;
    mRunList.push_back(run);
}

void Typesetter::Justify() {
    LineLayout& l = mLineLayout;
    SmallVector<uint32_t, 64> gaps("QelText/Typesetter/Gaps");
    const LineLayout::String& t = l.mText;
    // Only visible characters are searched, so spaces at the end of the line take no share. U+200B
    // counts when it follows a Thai character, as it marks word boundaries there.
    for (uint32_t i = 0; i < l.mLineMetrics.mnVisibleCharCount && i < t.size(); ++i) {
        char16_t c = t[i];
        if (c == 0x0020 || c == 0x00A0 || c == 0x3000 ||
            (c == 0x200B && i > 0 && t[i - 1] >= 0x0E00 && t[i - 1] <= 0x0E7F))
            gaps.push_back(i);
    }
    if (gaps.empty()) return;
    // With a width of 200, a visible width of 170 and three gaps, each gap gets 10, and the glyphs
    // after the last gap move by 30. The return above also keeps this from dividing by zero.
    float share = (mfLayoutWidth - l.mLineMetrics.mfVisibleWidth) / float(gaps.size());
    // Every glyph after a gap moves by the shares of all gaps before it: one pass with the running sum.
    uint32_t next = 0;
    float shift = 0;
    for (uint32_t g = 0; g < l.GetGlyphCount(); ++g) {
        while (next < gaps.size() && l.GetGlyphIndexFromCharIndex(gaps[next] + 1) <= g) {
            shift += share;
            ++next;
        }
        if (shift != 0) l.OffsetSegment(shift, 0, g, g + 1);
    }
}

// Finds the line's baseline and descent, then shifts all glyphs to their aligned place. Heights
// count upwards, so the baseline is the largest top and the descent the smallest bottom.
void Typesetter::AdjustPositioning() {
    LineLayout& l = mLineLayout;
    float baseline = 0, descent = 0;
    Font* lastFont = nullptr;
    FontMetrics fm;
    float yScale = mLayoutSettings.mfYScale;
    for (uint32_t g = 0; g < l.GetGlyphCount(); ++g) {
        const GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[g];
        float top = -info.mfY1 * yScale, bottom = -info.mfY2 * yScale;
        // Text counts with the larger of the glyph's box and the font's own metrics, so a line of
        // low letters is as tall as any other in that font. Objects count with their box alone, as
        // their font field holds no font.
        if (!l.mGlyphInfoArray[g].mbIsObject && info.mpFont) {
            if (info.mpFont != lastFont) {
                fm = FontMetrics();
                info.mpFont->GetFontMetrics(fm);
                lastFont = info.mpFont;
            }
            if (fm.mBaseline > top) top = fm.mBaseline;
            if (fm.mDescent < bottom) bottom = fm.mDescent;
        }
        if (top > baseline) baseline = top;
        if (bottom < descent) descent = bottom;
    }
    l.mLineMetrics.mfBaseline = baseline;
    l.mLineMetrics.mfDescent = descent;
    float x = mfLayoutX, y = mfLayoutY;
    int32_t alignment = DefaultStyle()->mHAlignment;
    // A line ending in a break character is the last of its paragraph and is not stretched.
    // LayoutParagraph appends a break for this reason.
    if (alignment == kHAJustify && l.GetCharCount() > 0) {
        char16_t c = l.mText.back();
        if (c == 0x000A || c == 0x2029 || c == 0x0085 || c == 0x2028) alignment = kHALeft;
    }
    float room = mfLayoutWidth - l.mLineMetrics.mfWidth;
    int direction = mLayoutSettings.mDirection;
    // Left and right follow the layout direction: in right-to-left text kHALeft moves the line to
    // the right edge, and kHARight leaves it at the left.
    if (alignment == kHACenter)
        x += std::floor(room / 2);
    else if (alignment == kHARight && direction == kDirectionLTR)
        x += room;
    else if (alignment == kHAJustify)
        Justify();
    else if (alignment == kHALeft && direction == kDirectionRTL)
        x += room;
    // Moves from the top of the line to its baseline, rounded to whole units: at scale 1, a
    // baseline of 11.2 adds 11 and one of 11.6 adds 12.
    if (mLayoutSettings.mbOriginAtTop) y += std::floor((baseline + 0.5f) * yScale);
    l.Offset(x, y);
}

// Puts copies of the runs into visual order; mRunList keeps text order. From the highest level
// down to the lowest odd one, each stretch of runs at or above that level is reversed. Runs A to E
// at levels 0, 1, 2, 1, 0 become A D C B E. The glyphs inside a run are mirrored separately, by
// ReverseGlyphs.
void Typesetter::ReorderBidiRunInfoArray(SmallVector<RunInfo, 16>& order) const {
    order.clear();
    for (const RunInfo& r : mRunList) order.push_back(r);
    if (order.size() == 1 && !(order[0].mLevel & 1)) return;
    int highest = 0, lowestOdd = 1 << 30;
    for (const RunInfo& r : order) {
        if (r.mLevel > highest) highest = r.mLevel;
        if ((r.mLevel & 1) && r.mLevel < lowestOdd) lowestOdd = r.mLevel;
    }
    // Without an odd level nothing is to be reversed; these values make the loop below run zero
    // times.
    if (lowestOdd == 1 << 30) {
        highest = 0;
        lowestOdd = 1;
    }
    for (int level = highest; level >= lowestOdd; --level) {
        uint32_t i = 0;
        while (i < order.size()) {
            if (order[i].mLevel < level) {
                ++i;
                continue;
            }
            uint32_t j = i;
            while (j < order.size() && order[j].mLevel >= level) ++j;
            for (uint32_t a = i, b = j - 1; a < b; ++a, --b) {
                RunInfo tmp = order[a];
                order[a] = order[b];
                order[b] = tmp;
            }
            i = j;
        }
    }
}

// Mirrors the glyphs within the span a..b. For a span of 0 to 30, a glyph at pen 0 with advance 10
// gets pen 30 and advance -10, and its box moves by 20 to cover 20 to 30. The pen thus sits on the
// right edge, and a negative advance marks a glyph already turned.
void Typesetter::ReverseGlyphs(uint32_t first, uint32_t last, float a, float b) {
    LineLayout& l = mLineLayout;
    for (uint32_t g = first; g < last; ++g) {
        GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[g];
        float newPen = a + b - info.mfPenX;
        float shift = newPen - info.mfPenX - info.mfAdvance;
        info.mfPenX = newPen;
        info.mfX1 += shift;
        info.mfX2 += shift;
        info.mfAdvance = -info.mfAdvance;
    }
}

// Changes positions only: the arrays stay in text order, so the links between characters and
// glyphs remain valid.
void Typesetter::OrderGlyphs() {
    LineLayout& l = mLineLayout;
    if (!mbComplexScript || l.GetGlyphCount() == 0) return;
    bool odd = false;
    for (const RunInfo& r : mRunList) odd |= (r.mLevel & 1) != 0;
    if (!odd) return;
    SmallVector<RunInfo, 16> order("QelText/Typesetter/RunOrder");
    ReorderBidiRunInfoArray(order);
    float x = l.mGlyphLayoutInfoArray[0].mfPenX;
    for (const RunInfo& r : order) {
        if (r.mnBegin >= r.mnEnd) continue;
        uint32_t g0 = l.GetGlyphIndexFromCharIndex(r.mnBegin);
        uint32_t g1 = l.GetGlyphIndexFromCharIndex(r.mnEnd);
        if (g0 >= g1 || g1 > l.GetGlyphCount()) continue;
        const GlyphLayoutInfo& first = l.mGlyphLayoutInfoArray[g0];
        const GlyphLayoutInfo& lastGlyph = l.mGlyphLayoutInfoArray[g1 - 1];
        // The edges are read according to the sign of the advance, since a negative one means that
        // the pen is on the right.
        float left = first.mfAdvance < 0 ? first.mfPenX + first.mfAdvance : first.mfPenX;
        float right = lastGlyph.mfAdvance < 0 ? lastGlyph.mfPenX : lastGlyph.mfPenX + lastGlyph.mfAdvance;
        float width = right - left;
        // The run is first moved to the next free place in visual order and then, if its level is
        // odd, mirrored within that same span. Its width does not change, so the next run can
        // follow directly.
        float dx = x - first.mfPenX;
        for (uint32_t g = g0; g < g1; ++g) {
            GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[g];
            info.mfPenX += dx;
            info.mfX1 += dx;
            info.mfX2 += dx;
        }
        if (r.mLevel & 1) ReverseGlyphs(g0, g1, x, x + width);
        x += width;
    }
}

// Starts a line at the position FinalizeLine recorded. Reaching the end of the schedule sets the
// empty state, which is what ends the paragraph loops.
void Typesetter::NextLine(bool advanceY) {
    LineLayout& l = mLineLayout;
    // Taken out before NewLine below prepares the layout for reuse; the start index is carried
    // across that call for the same reason.
    float baseline = l.mLineMetrics.mfBaseline, descent = l.mLineMetrics.mfDescent;
    l.mnStartCharIndex = int32_t(mNextLineStart.GetCharIndex());
    mLineState = mNextLineStart.mnItem >= mScheduleEnd.mnItem ? kLineStateEmpty : kLineStateIncomplete;
    mLineStart = mNextLineStart;
    mAnalysisCursor = mNextLineStart;
    mbEllipsize = false;
    mRunList.clear();
    mfPenX = mfMaxPenX = 0;
    mbAnalysisSettled = mbLevelsResolved = mbLevelsNonLocal = false;
    mnShapedChars = 0;
    // The next line is likely about as long as this one: its window starts a little longer (it widens cheaply
    // when the guess is short), never above the configured window.
    uint32_t guess = l.mLineMetrics.mnCharCount + 4;
    if (guess < kMinAnalysisWindow) guess = kMinAnalysisWindow;
    mnWindow = guess < mnAnalysisWindow ? guess : mnAnalysisWindow;
    if (advanceY) {
        float spacing = DefaultStyle()->mLineSpacing;
        // A positive line spacing replaces the measured height. Otherwise both parts are rounded
        // outwards: a baseline of 11.2 and a descent of -3.4 give 12 + 4 = 16.
        float height = spacing > 0 ? spacing : std::ceil(baseline) - std::floor(descent);
        mfLayoutY += height * mLayoutSettings.mfYScale;
    }
    int32_t startChar = l.mnStartCharIndex;
    l.NewLine();
    l.mnStartCharIndex = startChar;
}

// ---- Schedule lookups ----

void Typesetter::GetScheduleLocationFromCharIndex(uint32_t c, ScheduleLocation& location, bool fromLineStart) const {
    // Finds the item holding a character by a scan over the schedule, so the cost grows with the
    // number of items. With the flag the index counts from the line start. For items covering 0..5
    // and 5..8, index 6 gives item 1 at offset 1; an index past the last item gives the end of the
    // schedule.
    if (fromLineStart) c += mnLineStartOffset;
    for (uint32_t i = 0; i < mSchedule.size(); ++i) {
        const Item& item = mSchedule[i];
        if (c >= item.mnStartIndex && c < item.mnStartIndex + item.mnCharCount) {
            location.mnItem = i;
            location.mnItemStart = item.mnStartIndex;
            location.mnOffset = c - item.mnStartIndex;
            return;
        }
    }
    location = mScheduleEnd;
}

const Typesetter::Item* Typesetter::GetScheduleItemFromCharIndex(uint32_t charIndex, bool fromLineStart) const {
    ScheduleLocation location;
    GetScheduleLocationFromCharIndex(charIndex, location, fromLineStart);
    return location.mnItem < mSchedule.size() ? &mSchedule[location.mnItem] : nullptr;
}

// Fills in the metrics given to AddObject. If the glyph belongs to no object, it returns false and
// leaves the argument as the caller set it up.
bool Typesetter::GetObjectMetrics(uint32_t glyphIndex, GlyphMetrics& metrics) const {
    uint32_t c = mLineLayout.GetCharIndexFromGlyphIndex(glyphIndex);
    if (c >= mLineLayout.GetCharCount() && glyphIndex < mLineLayout.mCharIndexArray.size())
        c = mLineLayout.mCharIndexArray[glyphIndex];
    const Item* item = GetScheduleItemFromCharIndex(c, true);
    if (!item || item->mType != kItemTypeObject) return false;
    metrics = item->mObjectMetrics;
    return true;
}

// ---- Whole-text operations ----

uint32_t Typesetter::LayoutLine(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style) {
    // Lays out the first line of the text alone: what follows a mandatory break is queued but not
    // processed. The width is set so large that ordinary text does not wrap.
    Reset(true);
    SetLayoutSpace(100000, x, y);
    if (style) SetDefaultTextStyle(style);
    // Comes after the style is copied in, which would undo it. The change is made to the stored
    // settings, so left alignment remains in force after the call.
    mLayoutSettings.mTextStyle.mHAlignment = kHALeft;
    AddTextRun(text, count);
    FinalizeLine();
    return mLineLayout.GetGlyphCount();
}

// Runs the whole layout to add up the line heights and find the widest visible line. A maximum
// width of 0 or less is read as no limit and becomes 10000. Earlier input and the previous line
// are discarded.
Point Typesetter::GetParagraphSize(const char16_t* text, uint32_t count, const TextStyle* style, float maxWidth) {
    Reset(true);
    SetLayoutSpace(maxWidth > 0 ? maxWidth : 10000, 0, 0);
    if (style) SetDefaultTextStyle(style);
    AddTextRun(text, count);
    Point size;
    while (mLineState != kLineStateEmpty) {
        FinalizeLine();
        size.mY += mLineLayout.GetLineHeight();
        if (mLineLayout.mLineMetrics.mfVisibleWidth > size.mX) size.mX = mLineLayout.mLineMetrics.mfVisibleWidth;
        NextLine(false);
    }
    return size;
}

uint32_t Typesetter::LayoutParagraph(const char16_t* text, uint32_t count, float left, float top, float right,
                                     float bottom, const TextStyle* style, LineLayout& output, uint32_t flags) {
    // The lines are collected at y 0 and moved once at the end, since vertical alignment needs the
    // total height, which is known only after the last line.
    float width = right - left, height = bottom - top;
    LineLayout temporary(mpCoreAllocator);
    // The member layout is reused for each line, so it cannot collect them as well. If the caller
    // passes it as the output, a temporary gathers the lines and is copied back at the end.
    LineLayout& collection = &output == &mLineLayout ? temporary : output;
    bool originAtTop = mLayoutSettings.mbOriginAtTop;
    mLayoutSettings.mbOriginAtTop = true;
    collection.Clear();
    Reset(true);
    SetLayoutSpace(width, left, 0);
    if (style) SetDefaultTextStyle(style);
    AddTextRun(text, count);
    if (DefaultStyle()->mHAlignment == kHAJustify && count > 0 && text[count - 1] != 0x000A) AddParagraphBreak();
    float total = 0;
    float yScale = mLayoutSettings.mfYScale;
    while (mLineState != kLineStateEmpty) {
        FinalizeLine();
        LineMetrics& m = mLineLayout.mLineMetrics;
        // Heights and baselines are rounded so that lines stack on whole units: a baseline of 11.2
        // and a descent of -3.4 give a height of 15, a baseline of 11 and a descent of -4.
        float lineHeight = std::ceil(m.mfBaseline - m.mfDescent);
        m.mfBaseline = std::floor(m.mfBaseline + 0.5f);
        m.mfDescent = m.mfBaseline - lineHeight;
        total += lineHeight;
        // Sets the top of the line to come, which is why NextLine is called without advancing y
        // itself.
        SetLayoutSpace(width, left, yScale * total);
        collection.Append(mLineLayout, flags);
        collection.mnLineCount += 1;
        NextLine(false);
    }
    int32_t v = style ? style->mVAlignment : DefaultStyle()->mVAlignment;
    // For a height of 100 and a total of 60 at scale 1, the middle setting adds 20 to the top and
    // the bottom setting 40.
    float dy = top;
    if (v == kVAMiddle)
        dy += std::floor((height - total) * 0.5f * yScale);
    else if (v == kVABottom)
        dy += std::floor((height - total) * yScale);
    collection.Offset(0, dy);
    if (&collection == &temporary) {
        mLineLayout.Clear();
        mLineLayout.Assign(temporary, kLLFlagAll);
    }
    mLayoutSettings.mbOriginAtTop = originAtTop;
    return output.GetGlyphCount();
}

// Checks what the other methods rely on: the end location stands exactly one past the last item
// with no offset, and an empty line state goes with a layout without glyphs unless a finished line
// is still held.
bool Typesetter::Validate() const {
    bool ok = mLineLayout.Validate(true);
    if (mLineState == kLineStateEmpty && mLineLayout.GetGlyphCount() != 0 && mLineLayout.mnLineCount == 0) ok = false;
    if (mScheduleEnd.mnItem != mSchedule.size() || mScheduleEnd.mnOffset != 0) ok = false;
    return ok;
}

}  // namespace Qel::Text
