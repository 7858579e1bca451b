// Embedding levels of a line by the Unicode Bidirectional Algorithm in its state-machine form: explicit
// embeddings and overrides, then the weak, neutral and implicit rules, written into the bidi class and level
// fields of the line's analysis records. The base level is given by the caller; levels go from 0 to 15.
// Separators and trailing white space are plain neutrals here (the line-end rule is not applied), and there are
// no isolates and no paired brackets. Reordering and mirroring are the typesetter's.
#pragma once

#include <cstdint>

#include "text/layout/LineLayout.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

constexpr uint32_t kMaxAnalysisSize = 16384;

// Classifies the text and, when it holds an R or AL character, resolves its levels from baseLevel. Text without
// one keeps the levels it came with.
void Bidi(int baseLevel, const char16_t* text, AnalysisInfo* infos, uint32_t count);

// Stores each character's class, S, WS and B as ON. True if any is R or AL.
bool BidiClassify(const char16_t* text, AnalysisInfo* infos, uint32_t count);

// What BidiClassifyText found in the text.
enum BidiTextFlags : uint32_t {
    kBidiTextRightToLeft = 1,  // an R or AL character
    kBidiTextEmbedding = 2,    // an embedding or override control, or PDF
};
// As BidiClassify, returning the flags.
uint32_t BidiClassifyText(const char16_t* text, AnalysisInfo* infos, uint32_t count);
// The explicit, weak, neutral and implicit rules over classified records: the classes and levels those four
// passes give, whatever levels the records came with. Without kBidiTextEmbedding in flags (as BidiClassifyText
// reports it for the text) the explicit pass is left out, since it would only set every level to baseLevel; the
// default keeps it. The base level is clamped to 0-15 as in Bidi.
void BidiResolve(int baseLevel, AnalysisInfo* infos, uint32_t count, uint32_t flags = kBidiTextEmbedding);
// Returns the number of records processed.
uint32_t BidiResolveExplicit(int baseLevel, AnalysisInfo* infos, uint32_t count);
void BidiResolveWeak(int baseLevel, AnalysisInfo* infos, uint32_t count);
void BidiResolveNeutral(int baseLevel, AnalysisInfo* infos, uint32_t count);
// A level pushed past 15 stays at 15: the record has four bits for it.
void BidiResolveImplicit(AnalysisInfo* infos, uint32_t count);

inline int GetGreaterEven(int level) {
    return (level + 2) & ~1;
}
inline int GetGreaterOdd(int level) {
    return (level + 1) | 1;
}
inline BidiClass GetEmbeddingDirection(int level) {
    return (level & 1) ? kBidiClassR : kBidiClassL;
}
void SetBidiClass(AnalysisInfo* infos, uint32_t n, BidiClass bidiClass);

// Fields of the weak actions: the class for the current character and for the deferred run (15 = none).
inline int GetResolvedType(int action) {
    return action & 0xF;
}
inline int GetDeferredType(int action) {
    return (action >> 4) & 0xF;
}
// Fields of the neutral actions (0 = none); a deferred 3 is the embedding direction of level.
inline int GetResolvedNeutrals(int action) {
    return action & 0xF;
}
inline int GetDeferredNeutrals(int action, int level) {
    int d = (action >> 4) & 0xF;
    return d == 3 ? GetEmbeddingDirection(level) : d;
}

}  // namespace Qel::Text
