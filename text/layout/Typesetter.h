// The typesetter turns a schedule of text runs, inline objects and breaks into laid-out lines, one LineLayout at
// a time: it analyses the line's characters (script, join controls, bidi levels), picks a font per character,
// cuts the line into runs by script and level and has each run shaped, finds the line break, then finishes the
// line (ellipsis, trailing white space, vertical metrics, alignment or justification, visual order).
//
// A line is analysed and shaped from a window of the input rather than from everything that is left, so the work
// per line does not grow with the paragraph. The window is widened while the line takes all of it, and
// it only ever ends where nothing before it could resolve differently with more text: after a strong
// left-to-right or right-to-left character, outside a cluster, a join and an Arabic joining pair. A window of 0
// turns this off and analyses up to 16,384 characters for every line.
#pragma once

#include <cstdint>

#include "text/Font.h"
#include "text/FontServer.h"
#include "text/TextStyle.h"
#include "text/layout/LineLayout.h"
#include "text/layout/OTF.h"
#include "text/layout/SmallVector.h"

namespace Qel::Text {

constexpr uint32_t kMaxGeneralCharClusterSize = 32;
constexpr uint32_t kMaxGeneralGlyphClusterSize = 32;
constexpr uint32_t kMaxArabicCharClusterSize = 32;
constexpr uint32_t kMaxArabicGlyphClusterSize = 32;
constexpr uint32_t kMaxHebrewCharClusterSize = 32;
constexpr uint32_t kMaxHebrewGlyphClusterSize = 32;
constexpr uint32_t kMaxHangulCharClusterSize = 32;
constexpr uint32_t kMaxHangulGlyphClusterSize = 32;
constexpr uint32_t kMaxThaiCharClusterSize = 32;
constexpr uint32_t kMaxThaiGlyphClusterSize = 32;

constexpr uint32_t kMaxLineCharCount = 16384;
constexpr uint32_t kDefaultAnalysisWindow = 256;
constexpr uint32_t kMinAnalysisWindow = 8;

enum HebrewCharClass : uint8_t { hcNo = 0, hcSp = 1, hcNS = 2, hcDa = 3 };
extern const uint8_t gHebrewCharClass[112];  // U+0590-U+05FF
extern const uint32_t gHebrewClusterTable[4][4];
// The Thai shaper's glyph table: characters by table index, the private-use ones being positional variants.
extern const uint16_t gThaiCharTable[256];

// Ten features of the Arabic shaper, with their form masks, looked up for script "arab".
void SetupArabicGsubLookup(FeatureLookupArray& featureLookups, const OTF& otf);

class Typesetter {
public:
    enum LineState : int32_t {
        kLineStateIncomplete = 0,
        kLineStateComplete = 1,
        kLineStateEmpty = 2,
    };

    enum ItemType : int32_t {
        kItemTypeText = 0,
        kItemTypeObject = 1,
        kItemTypeLineBreak = 2,
        kItemTypeParagraphBreak = 3,
    };

    struct Item {
        int32_t mType = kItemTypeText;
        uint32_t mnStartIndex = 0;  // in the whole input
        uint32_t mnCharCount = 0;
        const TextStyle* mpTextStyle = nullptr;
        const char16_t* mpText = nullptr;  // text runs
        void* mpObject = nullptr;          // objects: the caller's pointer
        GlyphMetrics mObjectMetrics;
        bool mbNoBreakBefore = false;
        bool mbNoBreakAfter = false;
    };

    struct ScheduleLocation {
        uint32_t mnItem = 0;
        uint32_t mnItemStart = 0;
        uint32_t mnOffset = 0;
        uint32_t GetCharIndex() const { return mnItemStart + mnOffset; }
        bool operator==(const ScheduleLocation& o) const {
            return mnItem == o.mnItem && mnItemStart == o.mnItemStart && mnOffset == o.mnOffset;
        }
    };

    struct RunInfo {
        int32_t mScript = 0;
        int32_t mLevel = 0;
        uint32_t mnBegin = 0;
        uint32_t mnEnd = 0;
    };

    explicit Typesetter(Allocator::ICoreAllocator* allocator = nullptr);
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    LayoutSettings& GetLayoutSettings() { return mLayoutSettings; }
    const LayoutSettings& GetLayoutSettings() const { return mLayoutSettings; }
    void SetLayoutSettings(const LayoutSettings& settings);
    void GetLayoutSpace(float& width, float& x, float& y) const;
    void SetLayoutSpace(float width, float x, float y);
    void SetFontServer(FontServer* server) { mpFontServer = server; }
    void SetDefaultTextStyle(const TextStyle* style);
    const TextStyle* GetDefaultTextStyle() const { return &mLayoutSettings.mTextStyle; }
    // Characters a line may be analysed from before the window is widened; 0 analyses all that is left.
    void SetAnalysisWindow(uint32_t characters) { mnAnalysisWindow = characters; }
    uint32_t GetAnalysisWindow() const { return mnAnalysisWindow; }
    // Characters analysed and shaped so far, for measuring the work per line.
    uint64_t GetAnalysedCharCount() const { return mnAnalysedChars; }

    void Reset(bool clearSchedule);
    void EllipsizeLine(bool ellipsize) { mbEllipsize = ellipsize; }

    void AddTextRun(const char16_t* text, uint32_t count);
    void AddObject(void* object, const GlyphMetrics& metrics, bool noBreakBefore, bool noBreakAfter);
    void AddLineBreak();
    void AddParagraphBreak();
    const TextStyle* AddStyleChange(const TextStyle* style);
    const TextStyle* AddTextStyle(const TextStyle* style);
    uint32_t GetEndCharIndex() const { return mScheduleEnd.GetCharIndex(); }
    bool IsScheduleEmpty() const { return mAnalysisCursor.mnItem == mScheduleEnd.mnItem; }

    int32_t GetLineState() const { return mLineState; }
    int32_t ProcessLine();
    void FinalizeLine();
    void NextLine(bool advanceY);
    LineLayout& GetLineLayout() { return mLineLayout; }

    void GetScheduleLocationFromCharIndex(uint32_t charIndex, ScheduleLocation& location, bool fromLineStart) const;
    const Item* GetScheduleItemFromCharIndex(uint32_t charIndex, bool fromLineStart) const;
    bool GetObjectMetrics(uint32_t glyphIndex, GlyphMetrics& metrics) const;
    float GetTextWidth(uint32_t charIndex) const;

    uint32_t LayoutLine(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style);
    uint32_t LayoutParagraph(const char16_t* text, uint32_t count, float left, float top, float right, float bottom,
                             const TextStyle* style, LineLayout& output, uint32_t flags);
    // (width, height) of the text laid out to maxWidth (10000 when not positive).
    Point GetParagraphSize(const char16_t* text, uint32_t count, const TextStyle* style, float maxWidth);
    bool Validate() const;

    // Shapers, run by run over the line's characters [begin, end).
    void ShapeText(uint32_t begin, uint32_t end, int32_t script);
    void ShapeGeneral(uint32_t begin, uint32_t end);
    void ShapeIndic(uint32_t begin, uint32_t end) { ShapeGeneral(begin, end); }
    void ShapeArabic(uint32_t begin, uint32_t end);
    void ShapeHebrew(uint32_t begin, uint32_t end);
    void ShapeThai(uint32_t begin, uint32_t end);
    void ShapeHangul(uint32_t begin, uint32_t end);

    uint32_t GetGeneralCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length);
    uint32_t GetHebrewCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length);
    uint32_t GetThaiCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length);
    uint32_t GetHangulCharCluster(uint32_t index, uint32_t end, char16_t* buffer, uint32_t& length, int& kind);
    void AppendGeneralCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length);
    void AppendHebrewCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length);
    void AppendThaiCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length);
    void AppendHangulCharCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length, int kind);
    void AppendGeneralGlyphCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length,
                                   const GlyphId* glyphs, uint32_t glyphCount, int level);
    void AppendArabicGlyphCluster(uint32_t start, uint32_t charCount, const char16_t* chars, uint32_t length,
                                  const GlyphId* glyphs, uint32_t glyphCount, int level, const OTF& otf);
    void PlaceGeneralGlyphCluster(uint32_t start, uint32_t charCount);
    uint32_t GetGlyphsForChar(const char16_t* chars, uint32_t count, const AnalysisInfo& analysis, GlyphId* glyphs,
                              uint32_t& glyphCount, const char16_t* fallbacks, uint32_t fallbackCount);
    uint32_t GetHebrewGlyphsForChars(const char16_t* chars, uint32_t count, const AnalysisInfo& analysis,
                                     GlyphId* glyphs, uint32_t& glyphCount);
    uint32_t GetThaiGlyphs(uint32_t start, const char16_t* chars, uint32_t count, GlyphId* glyphs);
    void SetGlyphLayoutInfo(GlyphLayoutInfo& info, float penX, const GlyphMetrics& metrics) const;
    bool GetUnicodeLigatureGlyph(const char16_t* chars, uint32_t count, Font* font, GlyphId& glyph);
    void CompleteLineLayoutArrays(uint32_t begin, uint32_t end, uint32_t firstGlyph);

private:
    // Analyses more of the line; true when the characters analysed before kept their analysis (the window
    // had ended at a settled place), so that shaping may resume instead of starting over.
    bool UpdateAnalysis();
    void AddChar(char16_t c, const TextStyle* style, bool fromText);
    void AddTextChars(const char16_t* text, uint32_t count, const TextStyle* style);
    void SelectFonts(uint32_t begin, uint32_t end);
    void ShapeLine(bool resume);
    void UpdateLineState();
    void KeepClustersWhole();
    struct Lookahead {
        uint32_t mnFrom = 0;
        uint32_t mnTo = 0;
        uint32_t mnFound = 0xFFFFFFFF;
    };
    // Whether a text character in [from, to) of the input matches.
    bool ScheduleHas(Lookahead& cache, bool (*matches)(char16_t), uint32_t from, uint32_t to);
    // Whether the line's text may end at position end without anything before it changing with more text.
    bool IsWindowEnd(uint32_t end) const;
    uint32_t WindowLimit() const;
    void SubstituteEllipsis();
    void AdjustWhitespaceEmbedding();
    void AdjustPositioning();
    void Justify();
    void OrderGlyphs();
    void ReorderBidiRunInfoArray(SmallVector<RunInfo, 16>& order) const;
    void ReverseGlyphs(uint32_t first, uint32_t last, float a, float b);
    FontServer* GetServer();
    const TextStyle* DefaultStyle() const { return &mLayoutSettings.mTextStyle; }
    int CharLevel(uint32_t i) const { return mLineLayout.mAnalysisInfoArray[i].mnBidiLevel; }

    Allocator::ICoreAllocator* mpCoreAllocator;
    LayoutSettings mLayoutSettings;
    FontServer* mpFontServer = nullptr;
    SmallVector<const TextStyle*, 8> mStyleList{"QelText/Typesetter/StyleList"};
    const TextStyle* mpCurrentStyle = nullptr;
    float mfLayoutWidth = 0;
    float mfLayoutX = 0;
    float mfLayoutY = 0;
    bool mbEllipsize = false;
    char16_t mPasswordChar = 0x25CF;
    using ItemArray = std::vector<Item, Allocator::StlAllocator<Item>>;
    ItemArray mSchedule;
    bool mbMixedStyles = false;  // an item of the schedule carries a style other than the default one
    ScheduleLocation mLineStart;
    ScheduleLocation mNextLineStart;
    ScheduleLocation mAnalysisCursor;
    ScheduleLocation mScheduleEnd;
    int32_t mLineState = kLineStateEmpty;
    LineLayout mLineLayout;
    uint32_t mnLineStartOffset = 0;
    SmallVector<RunInfo, 4> mRunList{"QelText/Typesetter/RunList"};
    bool mbComplexScript = false;
    float mfPenX = 0;
    float mfMaxPenX = 0;
    uint32_t mnAnalysisWindow = kDefaultAnalysisWindow;
    uint32_t mnWindow = 0;  // the current line's window
    uint64_t mnAnalysedChars = 0;
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;
    uint64_t mnArabicFeaturesSerial = 0;  // of the tables mArabicFeatures was built from
    FeatureLookupArray mArabicFeatures{"QelText/Typesetter/ArabicFeatures"};
    Lookahead mRightToLeftAhead;
    Lookahead mComplexAhead;

    // Widening the window re-analyses and reshapes only what can change: the analysis ended where nothing
    // before it depends on what follows, so the new characters are classified and resolved from the strong
    // character before them, and shaping starts again at the last shaped piece (the only one the new text can
    // extend). Explicit embeddings and boundary-neutral characters make the levels depend on more than that
    // character: a line holding one is resolved whole.
    struct ShapeResume {
        uint32_t mnChar = 0;  // the last piece's first character
        uint32_t mnGlyph = 0;
        float mfPenX = 0;
        float mfMaxPenX = 0;
        uint32_t mnRunCount = 0;  // runs before the piece was shaped, and the last of them as it was then
        RunInfo mLastRun;
        int32_t mnPieceScript = 0;  // the script the piece was shaped as
        bool mbComplexScript = false;
    };
    bool mbAnalysisSettled = false;      // the analysis stopped at a window end, not at the end of the input
    bool mbLevelsResolved = false;       // levels were resolved for the line
    bool mbLevelsNonLocal = false;       // the line holds an explicit embedding or a boundary neutral
    bool mbLineHasRightToLeft = false;   // an R or AL character
    bool mbLineHasArabicNumber = false;  // an AN character
    uint32_t mnShapedChars = 0;          // the characters the glyph arrays were built from
    ShapeResume mResume;

    // What the fonts answered for the characters of general runs (glyph id, then that glyph's metrics),
    // remembered by font, answer serial and character in a small direct-mapped table: a paragraph asks the
    // same few characters again and again.
    struct GlyphMemo {
        const Font* mpFont = nullptr;
        uint64_t mnSerial = 0;
        char16_t mChar = 0;
        GlyphId mGlyph = kGlyphIdInvalid;
        GlyphMetrics mMetrics;
    };
    static constexpr uint32_t kGlyphMemoSize = 512;
    struct ScriptMemo {
        char16_t mChar = 0;
        int16_t mnScript = 0;
        bool mbSet = false;
    };
    static constexpr uint32_t kScriptMemoSize = 256;
    ScriptMemo mScriptMemo[kScriptMemoSize];
    GlyphMemo* mpGlyphMemo = nullptr;
    void FreeGlyphMemo();
    void EnsureGlyphMemo();
    // The glyph and metrics the character's analysis font gives it (not an object, the font set, the memo
    // allocated).
    GlyphId MemoGlyph(char16_t c, const AnalysisInfo& a, GlyphMetrics& metrics);
};

}  // namespace Qel::Text
