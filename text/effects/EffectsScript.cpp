// The effect script reader: one instruction per line, "Name operand operand ...".
#include <cstring>

#include "runtime/stdc/NumberText.h"
#include "runtime/stdc/String.h"
#include "runtime/stdc/TextUtil.h"
#include "text/effects/Effects.h"

namespace Qel::Text {

namespace {

// An instruction name plus at most five operands. The longest table entry, SetGlyphBrush, needs
// five tokens; anything after the sixth token of a line is never split off.
constexpr int kMaxTokens = 6;
constexpr size_t kMaxTokenLength = 31;

// The length of operands is also the number of words stored after the opcode, so it has to agree
// with EffectsOperandCount for the same opcode.
struct Instruction {
    const char* name;
    uint32_t opcode;
    // One letter per operand: u unsigned decimal, i signed decimal, x hexadecimal, o any base (0x, 0 octal,
    // decimal), f float, b flag (any non-zero number is 1).
    const char* operands;
};

constexpr Instruction kInstructions[] = {
    {"SetExpansion", kEOSetExpansion, "uu"},
    {"SetGlyphMinAlpha", kEOSetGlyphMinAlpha, "u"},
    {"SetGlyphColor", kEOSetGlyphColor, "x"},
    {"SetGlyphOffset", kEOSetGlyphOffset, "ii"},
    {"SetGlyphHSpace", kEOSetGlyphHSpace, "ii"},
    {"SetGlyphVSpace", kEOSetGlyphVSpace, "ii"},
    {"SetGlyphSmooth", kEOSetGlyphSmooth, "b"},
    {"SetGlyphBrush", kEOSetGlyphBrush, "uuff"},
    {"SetTargetImage", kEOSetTargetImage, "u"},
    {"SetTargetMask", kEOSetTargetMask, "u"},
    {"DrawGlyphSmearOutline", kEODrawGlyphSmearOutline, ""},
    {"DrawGlyphBrushOutline", kEODrawGlyphBrushOutline, ""},
    {"DrawGlyph", kEODrawGlyph, ""},
    {"Clear", kEOClear, ""},
    {"ApplyCurve", kEOApplyCurve, "uf"},
    {"ApplyBoxBlur", kEOApplyBoxBlur, "ffu"},
    {"Merge", kEOMerge, ""},
    {"CallUser", kEOCallUser, "o"},
};

// Signed values keep their bit pattern, so -1 is stored as 0xFFFFFFFF. With kind o, 0x10 gives 16
// and 010 gives 8. The default case serves u.
uint32_t Operand(char kind, const char* token) {
    switch (kind) {
        case 'i':
            return uint32_t(StdC::AtoI32(token));
        case 'x':
            return StdC::StrtoU32(token, nullptr, 16);
        case 'o':
            return StdC::StrtoU32(token, nullptr, 0);
        case 'f':
            return FloatWord(float(StdC::Atof(token)));
        case 'b':
            return StdC::AtoI32(token) != 0 ? 1u : 0u;
        default:
            return StdC::AtoU32(token);
    }
}

}  // namespace

// Returns the number of words written. Text without instructions and a bad line both return 0;
// errorLine tells them apart, as it stays -1 or holds the bad line counted from 1. Words from
// lines before the bad one remain in the buffer.
uint32_t CreateInstructionList(const char* text, size_t length, uint32_t* words, uint32_t capacity,
                               int32_t* errorLine) {
    if (errorLine) *errorLine = -1;
    if (!text) return 0;
    // Without a buffer, the first instruction found is reported as not fitting, and nothing is
    // written through the null pointer.
    if (!words) capacity = 0;
    const char* p = text;
    const char* const end = text + length;
    uint32_t count = 0;
    int32_t line = 0;
    while (p < end) {
        const char* next = nullptr;
        const char* lineEnd = StdC::GetTextLine(p, end, &next);
        ++line;
        char tokens[kMaxTokens][kMaxTokenLength + 1];
        int n = 0;
        // The break skips ++n, so n counts just the tokens that were filled.
        for (const char* q = p; q < lineEnd && n < kMaxTokens; ++n)
            if (!StdC::SplitTokenSeparated(q, uint32_t(lineEnd - q), ' ', tokens[n], kMaxTokenLength + 1, &q)) break;
        p = next ? next : end;
        if (n == 0 || std::strncmp(tokens[0], "//", 2) == 0) continue;

        const Instruction* found = nullptr;
        for (const Instruction& instruction : kInstructions)
            if (StdC::Stricmp(tokens[0], instruction.name) == 0) {
                found = &instruction;
                break;
            }
        // Room is checked for the whole instruction before its first word is written. With
        // capacity 4 and count 2, SetGlyphOffset needs 3 words and fails. As count never passes
        // capacity, the subtraction cannot wrap.
        const uint32_t operands = found ? uint32_t(std::strlen(found->operands)) : 0;
        // Unknown, short of operands, or more than the program may hold: the line is bad.
        if (!found || uint32_t(n) < operands + 1 || operands + 1 > capacity - count) {
            if (errorLine) *errorLine = line;
            return 0;
        }
        words[count++] = found->opcode;
        for (uint32_t i = 0; i < operands; ++i) words[count++] = Operand(found->operands[i], tokens[i + 1]);
    }
    return count;
}

uint32_t CreateInstructionList(const char* text, uint32_t* words, uint32_t capacity, int32_t* errorLine) {
    return CreateInstructionList(text, text ? std::strlen(text) : 0, words, capacity, errorLine);
}

// Parses into a local buffer first, so the good lines of a failing script never reach the state.
// The state's previous program is dropped either way.
uint32_t CreateInstructionList(const char* text, EffectsState& state, int32_t* errorLine) {
    state.ClearInstructionList();
    state.ResetParameters();
    uint32_t words[kEffectInstructionListCapacity];
    const uint32_t n = CreateInstructionList(text, words, kEffectInstructionListCapacity, errorLine);
    state.AppendInstructionList(words, n);
    return n;
}

}  // namespace Qel::Text
