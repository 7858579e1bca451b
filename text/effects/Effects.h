// Glyph effects: a short program of 32-bit instruction words (built with the EffectsState operations or parsed
// from a script) that turns one glyph of an outline font into an outlined, shadowed, blurred or coloured 32-bit
// ARGB image, together with the glyph's new size, bearings and advance.
//
// Programs never exceed kEffectInstructionListCapacity words: a builder operation or script line that would not
// fit is refused whole, and execution stops at an instruction whose operands the program does not hold. The
// work images are shared by every font (EffectsBitmaps) and claimed by one glyph bitmap at a time.
#pragma once

#include <climits>
#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Atomic.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/effects/EffectsBitmap.h"

namespace Qel::Text {

class OutlineFont;
class EffectsProcessor;
struct EffectsState;

constexpr uint32_t kEffectInstructionListCapacity = 40;
constexpr uint32_t kMaxExpansionDefault = 12;
constexpr int32_t kGlyphGutterSizeDefault = 12;
constexpr uint32_t kEffectMaxBrushSize = 13;
// The largest side of the work images: a program asking for more (a huge expansion or glyph) draws nothing.
constexpr uint32_t kEffectMaxImageSize = 2048;

using EffectsInstructionWord = uint32_t;

enum EffectsOpcode : uint32_t {
    kEOSetExpansion = 1,
    kEOSetGlyphMinAlpha = 2,
    kEOSetGlyphColor = 3,
    kEOSetGlyphOffset = 4,
    kEOSetGlyphHSpace = 5,
    kEOSetGlyphVSpace = 6,
    kEOSetGlyphSmooth = 7,
    kEOSetGlyphBrush = 8,
    kEOSetTargetImage = 9,
    kEOSetTargetMask = 10,
    kEODrawGlyphSmearOutline = 11,
    kEODrawGlyphBrushOutline = 12,
    kEODrawGlyph = 13,
    kEOClear = 14,
    kEOApplyCurve = 15,
    kEOApplyBoxBlur = 16,
    kEOMerge = 17,
    kEOCallUser = 18,
};

// The operand words of an opcode, or -1 for a word that is no opcode (execution skips it by itself).
int EffectsOperandCount(uint32_t opcode);

inline uint32_t FloatWord(float f) {
    uint32_t w;
    __builtin_memcpy(&w, &f, 4);
    return w;
}
inline float WordFloat(uint32_t w) {
    float f;
    __builtin_memcpy(&f, &w, 4);
    return f;
}

namespace Effects {
// a x b / 255 for bytes, rounded.
inline uint32_t Multiply(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 1;
    return ((t >> 8) + t) >> 8;
}
// ARGB src over ARGB dst.
uint32_t CombineColors(uint32_t src, uint32_t dst);
// Toward zero; NaN gives 0 and values beyond the range the nearest limit.
int32_t RoundToInt32(float f);
}  // namespace Effects

// Tone curves, 17 samples each: index value / 16, the last for 256.
extern const uint8_t kJSamples[17];
extern const uint8_t kFSamples[17];
extern const uint8_t kSSamples[17];

// The images every effect draws into, one set for the process.
struct EffectsBitmaps {
    Bitmap8 mBitmap8;
    Bitmap32 mBitmap32;
    Bitmap32 mBitmap32Blur;  // the blur's summed-area table
    const void* mpGlyphBitmapInUse = nullptr;
    Thread::AtomicInt<int> mUserCount{0};
    Thread::Futex mMutex;

    // Locks the images for the user; a different allocator makes all three release their pixels and take it.
    void BeginUse(const void* glyphBitmap, Allocator::ICoreAllocator* allocator);
    void EndUse();
    bool IsInUse() const { return mpGlyphBitmapInUse != nullptr; }
    bool IsInUse(const void* glyphBitmap);
    void Reset();  // releases every pixel
};

// The parameter block, back at its defaults before every execution.
struct EffectsParameters {
    uint32_t mGlyphMinAlpha = 2;
    uint32_t mGlyphColor = 0xFF000000;
    int32_t mGlyphOffsetX = 0;
    int32_t mGlyphOffsetY = 0;
    int32_t mGlyphHSpaceBefore = 0;
    int32_t mGlyphVSpaceBefore = 0;
    int32_t mGlyphHSpaceAfter = 0;
    int32_t mGlyphVSpaceAfter = 0;
    uint32_t mMaxExpansion = kMaxExpansionDefault;
    uint32_t mSmooth = 1;
    uint32_t mBrushType = 0;
    uint32_t mBrushSize = 3;
    float mBrushHardness = 0.5f;
    float mBrushOpacity = 1.0f;
    uint32_t mTargetImage = 1;
    uint32_t mTargetMask = 3;
};

struct BrushPoint {
    int8_t mDX = 127;  // 127 closes the list
    int8_t mDY = 0;
    uint8_t mAlpha = 0;
};

struct EffectsState {
    EffectsState();
    ~EffectsState();
    EffectsState(const EffectsState&) = delete;
    EffectsState& operator=(const EffectsState&) = delete;

    // Builders: each appends its opcode and operands, or nothing (false) when they would not fit.
    bool SetExpansion(uint32_t expansion, uint32_t maxExpansion);
    bool SetGlyphMinAlpha(uint32_t minimum);
    bool SetGlyphColor(uint32_t argb);
    bool SetGlyphOffset(int32_t x, int32_t y);
    bool SetGlyphHSpace(int32_t before, int32_t after);
    bool SetGlyphVSpace(int32_t before, int32_t after);
    bool SetGlyphSmooth(bool smooth);
    bool SetGlyphBrush(uint32_t type, uint32_t size, float hardness, float opacity);
    bool SetTargetImage(uint32_t image);
    bool SetTargetMask(uint32_t mask);
    bool DrawGlyphSmearOutline();
    bool DrawGlyphBrushOutline();
    bool DrawGlyph();
    bool Clear();
    bool ApplyCurve(uint32_t curve, float unused);
    bool ApplyBoxBlur(float radius, float scale, uint32_t passes);
    bool Merge();
    bool CallUser(uint32_t id);

    void ClearInstructionList() { mnInstructionCount = 0; }
    // Copies the words after the current end; nothing when they would not fit.
    bool AppendInstructionList(const uint32_t* words, uint32_t count);
    void ResetParameters() { mParameters = EffectsParameters(); }
    void ResetExecution(OutlineFont* font, GlyphId glyph);
    // h = h x 65599 + word, from 0.
    static uint32_t HashInstructionList(const uint32_t* words, uint32_t count);

    const uint32_t* GetInstructionList() const { return mInstructionList; }
    uint32_t GetInstructionCount() const { return mnInstructionCount; }
    bool IsBrushBuilt() const { return mBrush[0].mDX != 127; }
    bool ImagesReady() const { return mnOriginX != INT_MAX; }

    static EffectsBitmaps& GetEffectsBitmaps();

    EffectsParameters mParameters;
    uint32_t mInstructionList[kEffectInstructionListCapacity] = {};
    uint32_t mnInstructionCount = 0;
    uint32_t mnPosition = 0;  // index of the next word during execution
    OutlineFont* mpFont = nullptr;
    GlyphId mGlyphId = kGlyphIdInvalid;
    BrushPoint mBrush[kEffectMaxBrushSize * kEffectMaxBrushSize + 1];
    int32_t mnExpansion = kGlyphGutterSizeDefault;
    bool mbBitmap8Clear = true;
    bool mbBitmap32Clear = true;
    int32_t mnOriginX = INT_MAX;
    int32_t mnOriginY = INT_MAX;
    int32_t mnX0 = 0, mnY0 = 0, mnX1 = 0, mnY1 = 0;  // ink bounds in the work images
    int32_t mnGrowth = 0;                            // added by blurring
    float mfWidth = 0;
    float mfHeight = 0;
    float mfLeftBearing = 0;
    float mfTopBearing = 0;
    float mfAdvance = 0;

private:
    bool Append(const uint32_t* words, uint32_t count);
};

// Parses a script into at most capacity words: one instruction per line, its name (any case) and operands
// separated by spaces; "//" starts a comment line. Returns the words written, or 0 with the 1-based number of
// the first bad line (one that is unknown, short of operands or does not fit) in errorLine; errorLine is -1
// when every line was good.
uint32_t CreateInstructionList(const char* text, uint32_t* words, uint32_t capacity, int32_t* errorLine);
uint32_t CreateInstructionList(const char* text, size_t length, uint32_t* words, uint32_t capacity, int32_t* errorLine);
// Into the state's list (cleared first, parameters reset), up to its capacity.
uint32_t CreateInstructionList(const char* text, EffectsState& state, int32_t* errorLine);

// A caller's hook into execution: called with id 0 before the program, 1 after it, and the id of each CallUser.
class EffectsUserCallback {
public:
    virtual ~EffectsUserCallback() = default;
    virtual void Call(uint32_t id, EffectsProcessor* processor, EffectsState* state, uintptr_t context) = 0;
};

// The glyph as FreeType rendered it into the outline font's glyph slot.
struct EffectsGlyphImage {
    const uint8_t* mpData = nullptr;
    uint32_t mnWidth = 0;
    uint32_t mnRows = 0;
    uint32_t mnPitch = 0;
    bool mbMono = false;  // 1 bit per pixel, most significant bit first; else 8-bit coverage
    int32_t mnLeft = 0;
    int32_t mnTop = 0;
    float mfAdvance = 0;
};

class EffectsProcessor {
public:
    enum GlyphState { kGlyphStateNone = 0, kGlyphStateMono = 1, kGlyphStateSmooth = 2 };

    explicit EffectsProcessor(Allocator::ICoreAllocator* allocator = nullptr);
    ~EffectsProcessor() = default;
    EffectsProcessor(const EffectsProcessor&) = delete;
    EffectsProcessor& operator=(const EffectsProcessor&) = delete;

    EffectsState& GetEffectsState() { return mState; }
    void SetUserCallback(EffectsUserCallback* callback, uintptr_t context) {
        mpUserCallback = callback;
        mUserContext = context;
    }

    // Runs the program for the glyph; the results are in the state and the shared colour image. True, also
    // when the glyph could not be rendered.
    bool Execute(OutlineFont* font, GlyphId glyph);
    // Widens the font's metrics by the program's horizontal and vertical spaces.
    void AdjustFontMetrics(FontMetrics& metrics);

    void DrawGlyphSmearOutline();
    void DrawGlyphBrushOutline() { DrawGlyphSmearOutline(); }
    void DrawGlyph();
    void Clear();
    void ApplyCurve(uint32_t curve, float unused);
    void ApplyBoxBlur(float radius, float scale, uint32_t passes);
    void Merge();
    void BuildBrush();
    bool SetupImages();
    int GetCurrentGlyphState() const { return mGlyphState; }
    bool SetCurrentGlyphState(int state);

    static void BeginEffectBitmapsUse(const void* glyphBitmap, Allocator::ICoreAllocator* allocator);
    static void EndEffectBitmapsUse(const void* glyphBitmap);
    static bool IsEffectBitmapsInUse(const void* glyphBitmap);
    static void ResetEffectBitmaps();

private:
    void RunInstruction(uint32_t opcode, const uint32_t* operands);
    void GrowBounds(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // Marks the zero-size ink of an empty glyph; true when the glyph is empty.
    bool EmptyGlyph(const EffectsGlyphImage& image);
    void FinishResults();

    Allocator::ICoreAllocator* mpAllocator;
    EffectsState mState;
    EffectsUserCallback* mpUserCallback = nullptr;
    uintptr_t mUserContext = 0;
    int mGlyphState = kGlyphStateNone;
    EffectsGlyphImage mGlyph;  // of the last render request
    bool mbRendered = false;   // a render was requested during this execution
};

}  // namespace Qel::Text
