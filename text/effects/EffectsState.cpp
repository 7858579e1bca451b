// The effect program's state and builders, the shared work images and the colour helpers.
#include <cmath>
#include <cstring>
#include <new>

#include "text/TextAllocator.h"
#include "text/effects/Effects.h"

namespace Qel::Text {

// Each of the three tables climbs from 0 to 255 over 17 entries, that is 16 intervals. At the
// middle entry, index 8, they hold 94, 162 and 128.
const uint8_t kJSamples[17] = {0, 3, 6, 12, 24, 38, 56, 76, 94, 112, 136, 154, 176, 194, 216, 235, 255};
const uint8_t kFSamples[17] = {0, 20, 40, 62, 80, 102, 120, 144, 162, 180, 200, 218, 230, 242, 248, 252, 255};
const uint8_t kSSamples[17] = {0, 3, 6, 12, 24, 44, 72, 100, 128, 158, 184, 214, 230, 242, 248, 252, 255};

// Gives the number of words after an opcode, or -1 for opcode 0 and for 19 and up. Test for -1
// before stepping through a program by 1 + count: the step would be 0 and the walk would never
// advance.
int EffectsOperandCount(uint32_t opcode) {
    static constexpr int8_t kCounts[19] = {-1, 2, 1, 1, 2, 2, 2, 1, 4, 1, 1, 0, 0, 0, 0, 2, 3, 0, 1};
    return opcode < 19 ? kCounts[opcode] : -1;
}

namespace Effects {

// Blends src over dst. The colour channels of src are weighted by its alpha, those of dst by 255
// minus that alpha; the alpha of dst affects the resulting alpha alone.
uint32_t CombineColors(uint32_t src, uint32_t dst) {
    const uint32_t sa = src >> 24, da = dst >> 24, inv = 255 - sa;
    const uint32_t a = sa + Multiply(da, inv);
    uint32_t out = (a > 255 ? 255 : a) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = Multiply((dst >> shift) & 0xFF, inv) + Multiply((src >> shift) & 0xFF, sa);
        // Without the clamp, a sum above 255 would carry into the bits of the next channel.
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// Drops the fraction: 2.9 gives 2 and -2.9 gives -2. NaN becomes 0 and values out of range stop at
// the integer limits, because casting them directly is undefined in C++.
int32_t RoundToInt32(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace Effects

// Shared images

namespace {
// Never destroyed: states and fonts living in other static objects may still use the images while the
// program exits. Their pixels go back through Reset when the last state goes.
alignas(EffectsBitmaps) unsigned char sBitmapsStorage[sizeof(EffectsBitmaps)];
}  // namespace

// The function-local static makes the first call construct the images exactly once, even when
// several threads arrive together.
EffectsBitmaps& EffectsState::GetEffectsBitmaps() {
    static EffectsBitmaps* bitmaps = new (sBitmapsStorage) EffectsBitmaps();
    return *bitmaps;
}

// Returns with mMutex held, so each call needs an EndUse on the same thread. Until then other
// threads block in BeginUse, IsInUse and Reset.
void EffectsBitmaps::BeginUse(const void* glyphBitmap, Allocator::ICoreAllocator* allocator) {
    mMutex.Lock();
    mpGlyphBitmapInUse = glyphBitmap;
    if (!allocator) allocator = GetAllocatorOrDefault();
    // SetAllocator gives up an image's pixels, which is what Reset uses it for, so it is called
    // only when an allocator really changes. Null was replaced by the default above, so it
    // compares like any other allocator.
    if (allocator != mBitmap8.mpAllocator || allocator != mBitmap32.mpAllocator ||
        allocator != mBitmap32Blur.mpAllocator) {
        mBitmap8.SetAllocator(allocator);
        mBitmap32.SetAllocator(allocator);
        mBitmap32Blur.SetAllocator(allocator);
    }
}

void EffectsBitmaps::EndUse() {
    mpGlyphBitmapInUse = nullptr;
    mMutex.Unlock();
}

bool EffectsBitmaps::IsInUse(const void* glyphBitmap) {
    Thread::AutoFutex lock(mMutex);
    return glyphBitmap && mpGlyphBitmapInUse == glyphBitmap;
}

void EffectsBitmaps::Reset() {
    Thread::AutoFutex lock(mMutex);
    // The allocators stay, so a later use of the same allocator keeps its pixels apart from these.
    mBitmap8.SetAllocator(mBitmap8.mpAllocator);
    mBitmap32.SetAllocator(mBitmap32.mpAllocator);
    mBitmap32Blur.SetAllocator(mBitmap32Blur.mpAllocator);
}

// State

EffectsState::EffectsState() {
    // The matching decrement is in the destructor. The images outlive a count of 0, so a state
    // made later can use them again.
    GetEffectsBitmaps().mUserCount.Increment();
}

EffectsState::~EffectsState() {
    EffectsBitmaps& bitmaps = GetEffectsBitmaps();
    // Tests the value Decrement itself returns, so that of two states dying together just one sees
    // 0 and resets.
    if (bitmaps.mUserCount.Decrement() == 0) bitmaps.Reset();
}

// Adds all the words or none. Comparing with the room left, instead of adding count to the current
// size, keeps a huge count from wrapping past the test.
bool EffectsState::Append(const uint32_t* words, uint32_t count) {
    if (count > kEffectInstructionListCapacity - mnInstructionCount) return false;
    // AppendInstructionList lets null through with a count of 0, and memcpy must not be given a
    // null pointer even for zero bytes.
    if (count) std::memcpy(mInstructionList + mnInstructionCount, words, count * sizeof(uint32_t));
    mnInstructionCount += count;
    return true;
}

bool EffectsState::AppendInstructionList(const uint32_t* words, uint32_t count) {
    return (words || !count) && Append(words, count);
}

// Like the other builders, stores the opcode and then its operands in the order of the script
// table. One Append takes the whole instruction, so a full list never ends in half of one.
bool EffectsState::SetExpansion(uint32_t expansion, uint32_t maxExpansion) {
    const uint32_t w[] = {kEOSetExpansion, expansion, maxExpansion};
    return Append(w, 3);
}
bool EffectsState::SetGlyphMinAlpha(uint32_t minimum) {
    const uint32_t w[] = {kEOSetGlyphMinAlpha, minimum};
    return Append(w, 2);
}
bool EffectsState::SetGlyphColor(uint32_t argb) {
    const uint32_t w[] = {kEOSetGlyphColor, argb};
    return Append(w, 2);
}
bool EffectsState::SetGlyphOffset(int32_t x, int32_t y) {
    const uint32_t w[] = {kEOSetGlyphOffset, uint32_t(x), uint32_t(y)};
    return Append(w, 3);
}
bool EffectsState::SetGlyphHSpace(int32_t before, int32_t after) {
    const uint32_t w[] = {kEOSetGlyphHSpace, uint32_t(before), uint32_t(after)};
    return Append(w, 3);
}
bool EffectsState::SetGlyphVSpace(int32_t before, int32_t after) {
    const uint32_t w[] = {kEOSetGlyphVSpace, uint32_t(before), uint32_t(after)};
    return Append(w, 3);
}
bool EffectsState::SetGlyphSmooth(bool smooth) {
    const uint32_t w[] = {kEOSetGlyphSmooth, smooth ? 1u : 0u};
    return Append(w, 2);
}
bool EffectsState::SetGlyphBrush(uint32_t type, uint32_t size, float hardness, float opacity) {
    const uint32_t w[] = {kEOSetGlyphBrush, type, size, FloatWord(hardness), FloatWord(opacity)};
    return Append(w, 5);
}
bool EffectsState::SetTargetImage(uint32_t image) {
    const uint32_t w[] = {kEOSetTargetImage, image};
    return Append(w, 2);
}
bool EffectsState::SetTargetMask(uint32_t mask) {
    const uint32_t w[] = {kEOSetTargetMask, mask};
    return Append(w, 2);
}
bool EffectsState::DrawGlyphSmearOutline() {
    const uint32_t w[] = {kEODrawGlyphSmearOutline};
    return Append(w, 1);
}
bool EffectsState::DrawGlyphBrushOutline() {
    const uint32_t w[] = {kEODrawGlyphBrushOutline};
    return Append(w, 1);
}
bool EffectsState::DrawGlyph() {
    const uint32_t w[] = {kEODrawGlyph};
    return Append(w, 1);
}
bool EffectsState::Clear() {
    const uint32_t w[] = {kEOClear};
    return Append(w, 1);
}
// The unused value still takes its word: the opcode is declared with two operands, and without it
// the next opcode would be read as an operand.
bool EffectsState::ApplyCurve(uint32_t curve, float unused) {
    const uint32_t w[] = {kEOApplyCurve, curve, FloatWord(unused)};
    return Append(w, 3);
}
bool EffectsState::ApplyBoxBlur(float radius, float scale, uint32_t passes) {
    const uint32_t w[] = {kEOApplyBoxBlur, FloatWord(radius), FloatWord(scale), passes};
    return Append(w, 4);
}
bool EffectsState::Merge() {
    const uint32_t w[] = {kEOMerge};
    return Append(w, 1);
}
bool EffectsState::CallUser(uint32_t id) {
    const uint32_t w[] = {kEOCallUser, id};
    return Append(w, 2);
}

// Rewinds to the first word and sets up the values for one glyph. The instruction list is left
// alone, so the same program can run again for the next glyph.
void EffectsState::ResetExecution(OutlineFont* font, GlyphId glyph) {
    mnPosition = 0;
    mpFont = font;
    mGlyphId = glyph;
    mBrush[0].mDX = 127;
    mnExpansion = kGlyphGutterSizeDefault;
    mnOriginX = mnOriginY = INT_MAX;
    mnX0 = mnY0 = mnX1 = mnY1 = 0;
    mnGrowth = 0;
}

// Order matters: {1, 2} gives 65601 and {2, 1} gives 131199. Null or empty input gives 0, and
// leading zero words change nothing, so equal hashes do not prove equal programs.
uint32_t EffectsState::HashInstructionList(const uint32_t* words, uint32_t count) {
    uint32_t h = 0;
    for (uint32_t i = 0; words && i < count; ++i) h = h * 65599u + words[i];
    return h;
}

}  // namespace Qel::Text
