// Break iterators over text runs: grapheme clusters, words, line-break opportunities, sentences and paragraphs.
// Every "next" operation starts at the current position and returns the next boundary, leaving the iterator
// there (the text length at the end). Every "previous" operation rescans from the start of the text with the
// matching "next" operation, so walking backwards through a long text is quadratic.
//
// Iterators are plain values: a copy walks independently over the same runs. Nothing is allocated.
#pragma once

#include <cstdint>

#include "text/layout/LineLayout.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

class LayoutContext;

// Kinds of line break: a request is a set of them, a result one of them.
enum LineBreakType : int32_t {
    kLineBreakTypeCharacter = 1,  // any unit boundary
    kLineBreakTypeHyphen = 2,     // not produced by the line iterator
    kLineBreakTypeLine = 4,       // a line-break opportunity
    kLineBreakTypeMandatory = 8,  // a mandatory break or the end of the text
    kLineBreakTypeDefault = kLineBreakTypeLine | kLineBreakTypeMandatory,
};

enum WordBreakType : int32_t {
    kWordBreakTypeBegin = 1,  // where a non-space follows a space
    kWordBreakTypeEnd = 2,    // where a space follows a non-space
    kWordBreakTypeAll = 5,    // every boundary the rules allow
    // any other value: only between two spaces
};

class BreakIteratorBase {
public:
    BreakIteratorBase(const TextRun* runs, uint32_t runCount, LayoutContext* context = nullptr);
    explicit BreakIteratorBase(const TextRunIterator& iterator, LayoutContext* context = nullptr);
    BreakIteratorBase(const BreakIteratorBase&) = default;
    BreakIteratorBase& operator=(const BreakIteratorBase&) = default;
    virtual ~BreakIteratorBase() = default;

    virtual uint32_t GetPrevBreak() = 0;
    virtual uint32_t GetNextBreak() = 0;

    // Moves the run iterator and returns where it ended.
    uint32_t SetPosition(uint32_t position);
    uint32_t SetRelativePosition(int32_t delta);
    uint32_t GetPosition() const { return mIterator.GetPosition(); }
    bool AtBegin() const { return mIterator.GetPosition() == 0; }
    bool AtEnd() const { return mIterator.AtEnd(); }
    // The character at the current position, kCharInvalid at the end.
    char16_t operator*() const { return *mIterator; }
    const TextRunIterator& GetTextRunIterator() const { return mIterator; }
    LayoutContext* GetLayoutContext() const { return mpLayoutContext; }

protected:
    void Step() { ++mIterator; }

    TextRunIterator mIterator;
    LayoutContext* mpLayoutContext;
    // The runs when the iterator was made from them (null otherwise), for walks that read them directly.
    const TextRun* mpRunArray = nullptr;
    uint32_t mnRunCount = 0;
};

class CharacterBreakIterator : public BreakIteratorBase {
public:
    using BreakIteratorBase::BreakIteratorBase;

    uint32_t GetPrevBreak() override { return GetPrevCharBreak(); }
    uint32_t GetNextBreak() override { return GetNextCharBreak(); }

    uint32_t GetNextCharBreak();
    uint32_t GetPrevCharBreak();
};

class LineBreakIterator : public CharacterBreakIterator {
public:
    LineBreakIterator(const TextRun* runs, uint32_t runCount, LayoutContext* context = nullptr)
        : CharacterBreakIterator(runs, runCount, context) {}
    explicit LineBreakIterator(const TextRunIterator& iterator, LayoutContext* context = nullptr)
        : CharacterBreakIterator(iterator, context) {}

    // These pass the break kind field as the request, so after a mandatory break only mandatory breaks are
    // reported; a caller that needs a fixed request calls GetNextLineBreak itself.
    uint32_t GetPrevBreak() override { return GetPrevLineBreak(mnBreakType); }
    uint32_t GetNextBreak() override { return GetNextLineBreak(mnBreakType); }

    uint32_t GetNextLineBreak(int32_t request);
    uint32_t GetPrevLineBreak(int32_t request);
    // The kind of the last break found (the initial request before the first).
    int32_t GetLineBreakType() const { return mnBreakType; }
    void SetLineBreakType(int32_t type) { mnBreakType = type; }
    // With it on, Hangul syllables and jamo break like letters (between words only).
    void SetUseWesternBreaksWithKorean(bool use) { mbUseWesternBreaksWithKorean = use; }
    bool GetUseWesternBreaksWithKorean() const { return mbUseWesternBreaksWithKorean; }

private:
    int32_t mnBreakType = kLineBreakTypeDefault;
    bool mbUseWesternBreaksWithKorean = true;
};

class WordBreakIterator : public CharacterBreakIterator {
public:
    using CharacterBreakIterator::CharacterBreakIterator;

    uint32_t GetNextWordBreak(int32_t unused = 0);
    uint32_t GetPrevWordBreak(int32_t unused = 0);
    void SetWordBreakType(int32_t type) { mnWordBreakType = type; }
    int32_t GetWordBreakType() const { return mnWordBreakType; }

private:
    int32_t mnWordBreakType = kWordBreakTypeAll;
};

class SentenceBreakIterator : public CharacterBreakIterator {
public:
    using CharacterBreakIterator::CharacterBreakIterator;

    uint32_t GetNextSentenceBreak();
    uint32_t GetPrevSentenceBreak();
};

class ParagraphBreakIterator : public CharacterBreakIterator {
public:
    using CharacterBreakIterator::CharacterBreakIterator;

    uint32_t GetNextParagraphBreak();
    uint32_t GetPrevParagraphBreak();
};

// Without moving the iterator: the first character of the cluster before the one that ends at its position,
// and the character at the next cluster boundary (kCharInvalid when there is none).
char16_t GetPrevChar(const CharacterBreakIterator& iterator);
char16_t GetNextChar(const CharacterBreakIterator& iterator);

// There is no word dictionary: these do nothing.
void InitWordBreakDictionary();
void ShutdownWordBreakDictionary();
void AddWordBreakDictionaryEntry(const char16_t* word);
// No dictionary breaking of South-East Asian scripts either: always 0 (nothing found).
uint32_t GetNextSoutheastAsianLineBreak(const TextRunIterator& iterator, int32_t request);

// The line-break class of c with PS and NL as BK, and CB, SG, AI and XX as AL.
LineBreakCategory GetLineBreakCategoryFiltered(char16_t c);

// The pair table of the line iterator: row = class before the position (OP to JT), column = class after it
// (OP to SA). 0 direct break, 1 indirect (after spaces), 2 combining indirect, 3 combining prohibited,
// 4 prohibited.
constexpr int kBreakTableRows = 26;
constexpr int kBreakTableColumns = 27;
extern const int8_t kBreakTable[kBreakTableRows][kBreakTableColumns];

}  // namespace Qel::Text
