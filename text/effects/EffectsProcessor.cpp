// Execution of effect programs over one glyph of an outline font.
#include <algorithm>
#include <cstring>

#include "text/OutlineFont.h"
#include "text/TextAllocator.h"
#include "text/effects/Effects.h"

namespace Qel::Text {

namespace {

using Effects::Multiply;

// Bounds are kept well inside the int range, so growing them can never overflow; they are clamped to the
// work image in the end anyway.
int32_t Bound(int64_t v) {
    // The result can never be INT_MAX, which leaves that value free to mark bounds in which
    // nothing has been drawn.
    return int32_t(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

uint8_t ToByte(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// dst screened with v.
uint8_t Screen(uint8_t dst, uint32_t v) {
    // Multiplying what both leave uncovered makes overlapping coverage build up instead of the
    // later value replacing the earlier one.
    return uint8_t(255 - Multiply(255u - dst, 255u - v));
}

}  // namespace

EffectsProcessor::EffectsProcessor(Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator ? allocator : GetAllocatorOrDefault()) {}

void EffectsProcessor::BeginEffectBitmapsUse(const void* glyphBitmap, Allocator::ICoreAllocator* allocator) {
    EffectsState::GetEffectsBitmaps().BeginUse(glyphBitmap, allocator);
}

void EffectsProcessor::EndEffectBitmapsUse(const void*) {
    // The pointer plays no part: the use ends for the shared bitmaps as a whole.
    EffectsState::GetEffectsBitmaps().EndUse();
}

bool EffectsProcessor::IsEffectBitmapsInUse(const void* glyphBitmap) {
    return EffectsState::GetEffectsBitmaps().IsInUse(glyphBitmap);
}

void EffectsProcessor::ResetEffectBitmaps() {
    EffectsState::GetEffectsBitmaps().Reset();
}

// Runs the program in mInstructionList for one glyph and leaves the measurements in mState and the
// pixels in the shared work images. The result is true whatever the program drew.
bool EffectsProcessor::Execute(OutlineFont* font, GlyphId glyph) {
    mState.ResetParameters();
    mState.ResetExecution(font, glyph);
    // mGlyph may still hold the image of an earlier run; until this run renders, FinishResults
    // must not take its advance.
    mbRendered = false;
    // Called before the first instruction is read, so the callback can still set up the program.
    if (mpUserCallback) mpUserCallback->Call(0, this, &mState, mUserContext);
    // The count is read again after every instruction, since a user call may change the program.
    auto count = [this] { return std::min(mState.mnInstructionCount, kEffectInstructionListCapacity); };
    while (mState.mnPosition < count()) {
        const uint32_t opcode = mState.mInstructionList[mState.mnPosition++];
        const int n = EffectsOperandCount(opcode);
        // An unknown opcode is skipped as a single word, and the next word is taken as an opcode.
        if (n < 0) continue;
        // The position is at most the count here, so the unsigned difference cannot wrap. With 5
        // words and the opcode at index 3, one word is left, and an opcode with two operands ends
        // the program.
        if (uint32_t(n) > count() - mState.mnPosition) break;  // operands the program does not hold
        uint32_t operands[4] = {};
        std::memcpy(operands, mState.mInstructionList + mState.mnPosition, size_t(n) * sizeof(uint32_t));
        // Moved past the operands before the instruction runs, so a user call finds the position
        // at the next instruction.
        mState.mnPosition += uint32_t(n);
        RunInstruction(opcode, operands);
    }
    // Comes before the closing callback, which therefore sees the final bounds and metrics and may
    // still change them.
    FinishResults();
    if (mpUserCallback) mpUserCallback->Call(1, this, &mState, mUserContext);
    // Forgets the rendered state. Otherwise the next run would find its state already current and
    // draw this glyph's image again.
    SetCurrentGlyphState(kGlyphStateNone);
    return true;
}

void EffectsProcessor::RunInstruction(uint32_t opcode, const uint32_t* w) {
    EffectsParameters& p = mState.mParameters;
    switch (opcode) {
        case kEOSetExpansion:
            // mnExpansion is the margin SetupImages adds on each side, so it must be set before
            // the draw that sizes the images. The second operand limits in FinishResults how far
            // blurs may widen the bounds.
            mState.mnExpansion = int32_t(w[0]);
            p.mMaxExpansion = w[1];
            break;
        case kEOSetGlyphMinAlpha:
            p.mGlyphMinAlpha = w[0];
            break;
        case kEOSetGlyphColor:
            // A colour with zero alpha is taken as opaque: 0x00336699 becomes 0xFF336699, while
            // 0x80336699 stays as it is.
            p.mGlyphColor = w[0] < 0x01000000u ? (w[0] | 0xFF000000u) : w[0];
            break;
        case kEOSetGlyphOffset:
            p.mGlyphOffsetX = int32_t(w[0]);
            p.mGlyphOffsetY = int32_t(w[1]);
            break;
        case kEOSetGlyphHSpace:
            p.mGlyphHSpaceBefore = int32_t(w[0]);
            p.mGlyphHSpaceAfter = int32_t(w[1]);
            break;
        case kEOSetGlyphVSpace:
            p.mGlyphVSpaceBefore = int32_t(w[0]);
            p.mGlyphVSpaceAfter = int32_t(w[1]);
            break;
        case kEOSetGlyphSmooth:
            p.mSmooth = w[0];
            break;
        case kEOSetGlyphBrush:
            p.mBrushType = w[0];
            p.mBrushSize = w[1];
            p.mBrushHardness = WordFloat(w[2]);
            p.mBrushOpacity = WordFloat(w[3]);
            // 127 is the end mark of the point list, so this drops the points made from the
            // previous settings.
            mState.mBrush[0].mDX = 127;
            break;
        case kEOSetTargetImage:
            p.mTargetImage = w[0];
            break;
        case kEOSetTargetMask:
            p.mTargetMask = w[0];
            break;
        case kEODrawGlyphSmearOutline:
        case kEODrawGlyphBrushOutline:
            DrawGlyphSmearOutline();
            break;
        case kEODrawGlyph:
            DrawGlyph();
            break;
        case kEOClear:
            Clear();
            break;
        case kEOApplyCurve:
            ApplyCurve(w[0], WordFloat(w[1]));
            break;
        case kEOApplyBoxBlur:
            ApplyBoxBlur(WordFloat(w[0]), WordFloat(w[1]), w[2]);
            break;
        case kEOMerge:
            Merge();
            break;
        case kEOCallUser:
            // Execute passes 0 and 1 for its own calls, so a program operand of 0 or 1 reaches the
            // callback with the same first argument.
            if (mpUserCallback) mpUserCallback->Call(w[0], this, &mState, mUserContext);
            break;
        default:
            break;
    }
}

// Renders the glyph smooth or mono into mGlyph, but only when the state changes, so successive
// draws of one kind share a single rendering. The new state is stored first, so a failed rendering
// is not repeated by the next draw of that kind.
bool EffectsProcessor::SetCurrentGlyphState(int state) {
    if (state == mGlyphState) return true;
    mGlyphState = state;
    if (state == kGlyphStateNone) return true;
    bool ok = false;
    mGlyph = EffectsGlyphImage();
    if (mState.mpFont) ok = mState.mpFont->RenderEffectGlyph(mState.mGlyphId, state == kGlyphStateSmooth, mGlyph);
    mbRendered = true;
    // The first successful rendering fixes the image size and origin; changing between smooth and
    // mono later keeps both, so the layers stay aligned.
    if (ok && !mState.ImagesReady()) SetupImages();
    return ok;
}

// Sizes both images to the glyph plus its margin and places the origin so that the glyph is
// centred. For a 10 x 12 glyph with left 1, top 9 and expansion 3, the images are 16 x 18 and the
// origin is (2, 12); the glyph then starts at (2 + 1, 12 - 9) = (3, 3), just inside the margin.
bool EffectsProcessor::SetupImages() {
    EffectsBitmaps& b = EffectsState::GetEffectsBitmaps();
    const int64_t e = mState.mnExpansion, w = mGlyph.mnWidth, h = mGlyph.mnRows;
    const int64_t width = w + 2 * e, height = h + 2 * e;
    // A negative expansion can make a size negative, which must be caught before the conversion to
    // unsigned.
    if (width < 0 || height < 0 || width > kEffectMaxImageSize || height > kEffectMaxImageSize) return false;
    // SetSize may report false for a zero area because there is no storage. That is no failure
    // here: a blank glyph still needs its origin.
    const bool empty = width == 0 || height == 0;
    if (!b.mBitmap8.SetSize(uint32_t(width), uint32_t(height)) && !empty) return false;
    if (!b.mBitmap32.SetSize(uint32_t(width), uint32_t(height)) && !empty) return false;
    // The images are reused from glyph to glyph and SetSize leaves old pixels in place.
    b.mBitmap8.Clear();
    b.mBitmap32.Clear();
    mState.mbBitmap8Clear = mState.mbBitmap32Clear = true;
    mState.mnX0 = mState.mnY0 = INT_MAX;
    mState.mnOriginX = Bound(width / 2 - w / 2 - mGlyph.mnLeft);
    mState.mnOriginY = Bound(height / 2 + mGlyph.mnTop - h / 2);
    return true;
}

// Widens the drawn rectangle to include another one; x1 and y1 are exclusive. The values may lie
// outside the image, since FinishResults trims them.
void EffectsProcessor::GrowBounds(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    mState.mnX0 = std::min(mState.mnX0, Bound(x0));
    mState.mnY0 = std::min(mState.mnY0, Bound(y0));
    mState.mnX1 = std::max(mState.mnX1, Bound(x1));
    mState.mnY1 = std::max(mState.mnY1, Bound(y1));
}

// A glyph without width, such as a space, draws nothing. If it comes first, it puts an empty
// rectangle at the origin, so FinishResults measures it from there instead of treating the run as
// one that drew nothing.
bool EffectsProcessor::EmptyGlyph(const EffectsGlyphImage& g) {
    if (g.mnWidth != 0) return false;
    if (mState.mnX0 == INT_MAX) {
        mState.mnX0 = mState.mnX1 = mState.mnOriginX;
        mState.mnY0 = mState.mnY1 = mState.mnOriginY;
    }
    return true;
}

void EffectsProcessor::DrawGlyph() {
    EffectsParameters& p = mState.mParameters;
    SetCurrentGlyphState(p.mSmooth ? kGlyphStateSmooth : kGlyphStateMono);
    // Without work images (nothing rendered yet, or a size they cannot take) there is nowhere to draw.
    if (!mState.ImagesReady() || EmptyGlyph(mGlyph)) return;
    const EffectsGlyphImage& g = mGlyph;
    Bitmap8& dst = EffectsState::GetEffectsBitmaps().mBitmap8;
    // The top left corner of the glyph in the image. Image rows run downwards while mnTop counts
    // upwards from the origin, hence the minus sign.
    const int64_t x = int64_t(mState.mnOriginX) + g.mnLeft + p.mGlyphOffsetX;
    const int64_t y = int64_t(mState.mnOriginY) + p.mGlyphOffsetY - g.mnTop;
    // Only the right and bottom sides are cut; a glyph that starts left of or above the image is
    // not drawn.
    if (g.mpData && dst.mpData && x >= 0 && y >= 0 && x < dst.mnWidth && y < dst.mnHeight) {
        const uint32_t rows = uint32_t(std::min<int64_t>(g.mnRows, dst.mnHeight - y));
        const uint32_t cols = uint32_t(std::min<int64_t>(g.mnWidth, dst.mnWidth - x));
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* s = g.mpData + size_t(r) * g.mnPitch;
            uint8_t* d = dst.mpData + size_t(y + r) * dst.mnStride + size_t(x);
            if (g.mbMono) {
                for (uint32_t c = 0; c < cols; ++c)
                    if (s[c >> 3] & (0x80u >> (c & 7))) d[c] = 255;
            } else if (mState.mbBitmap8Clear) {
                // On a blank image, screening would give the source itself, so the row is copied.
                // The flag is tested for every row and may therefore change only after the last
                // one.
                std::memcpy(d, s, cols);
            } else {
                for (uint32_t c = 0; c < cols; ++c)
                    if (s[c]) d[c] = s[c] == 255 ? 255 : Screen(d[c], s[c]);
            }
        }
    }
    GrowBounds(x, y, x + g.mnWidth, y + g.mnRows);
    mState.mbBitmap8Clear = false;
}

// Builds the list of offsets and strengths at which the outline stamps the glyph, ended by a
// default point. The list is kept until the brush settings change.
void EffectsProcessor::BuildBrush() {
    if (mState.IsBrushBuilt()) return;
    const EffectsParameters& p = mState.mParameters;
    BrushPoint* brush = mState.mBrush;
    const int n = int(std::min(p.mBrushSize, kEffectMaxBrushSize));
    // Size 3 covers -1 to 1 and size 4 covers -2 to 1, so an even brush reaches one pixel further
    // left and up. Size 0 gives no points at all.
    const int first = -(n / 2), last = first + n - 1;
    int count = 0;
    float scale;
    // Small brushes and type 1 are squares of equal strength. For type 0 only the corners are
    // changed: size 3 takes them from the hardness, where 0.2 gives 51, size 4 drops them to 0,
    // and sizes 1 and 2 stay full.
    if (p.mBrushSize <= 4 || p.mBrushType == 1) {
        for (int dy = first; dy <= last; ++dy)
            for (int dx = first; dx <= last; ++dx) brush[count++] = {int8_t(dx), int8_t(dy), 255};
        if (p.mBrushType != 0) {
            scale = p.mBrushOpacity * p.mBrushHardness;
        } else {
            if (p.mBrushSize == 3 || p.mBrushSize == 4) {
                const uint8_t corner =
                    p.mBrushSize == 3 ? ToByte(Effects::RoundToInt32(p.mBrushHardness * 255.0f)) : uint8_t(0);
                for (int i = 0; i < count; ++i)
                    if ((brush[i].mDX == first || brush[i].mDX == last) &&
                        (brush[i].mDY == first || brush[i].mDY == last))
                        brush[i].mAlpha = corner;
            }
            scale = p.mBrushOpacity;
        }
    } else {
        // Larger brushes fade with the squared distance. At size 5 and hardness 1, half is 2: the
        // centre gets 255, offset (1, 0) gets 0.75 x 255 = 191, and (2, 0) gets 0. Corners come
        // out negative and ToByte makes them 0; a hardness above 1 widens the full-strength
        // middle.
        const float half = float(n / 2);
        const float d = 1.0f / (half * half);
        for (int dy = first; dy <= last; ++dy)
            for (int dx = first; dx <= last; ++dx) {
                const float f = p.mBrushHardness * (1.0f - float(dx * dx + dy * dy) * d) * 255.0f;
                brush[count++] = {int8_t(dx), int8_t(dy), ToByte(Effects::RoundToInt32(f))};
            }
        scale = p.mBrushOpacity;
    }
    if (scale != 1.0f)
        for (int i = 0; i < count; ++i) brush[i].mAlpha = ToByte(Effects::RoundToInt32(float(brush[i].mAlpha) * scale));
    // The drawing loop has no count and stops only at this closing point, so the array needs room
    // for one more entry than the brush has.
    brush[count] = BrushPoint();
}

// Stamps the whole glyph once for each brush point, shifted by its offset and weakened by its
// alpha, and screens the copies together into a thickened outline.
void EffectsProcessor::DrawGlyphSmearOutline() {
    EffectsParameters& p = mState.mParameters;
    SetCurrentGlyphState(p.mSmooth ? kGlyphStateSmooth : kGlyphStateMono);
    BuildBrush();
    if (!mState.ImagesReady() || EmptyGlyph(mGlyph)) return;
    const EffectsGlyphImage& g = mGlyph;
    Bitmap8& dst = EffectsState::GetEffectsBitmaps().mBitmap8;
    const int64_t bx = int64_t(mState.mnOriginX) + g.mnLeft + p.mGlyphOffsetX;
    const int64_t by = int64_t(mState.mnOriginY) + p.mGlyphOffsetY - g.mnTop;
    for (const BrushPoint* point = mState.mBrush; point->mDX != 127; ++point) {
        // A minimum of 1 already leaves out the zero corners of a size 4 brush.
        if (point->mAlpha < p.mGlyphMinAlpha) continue;
        const int64_t x = bx + point->mDX, y = by + point->mDY;
        // A copy that starts left of or above the image is left out whole, so the expansion should
        // cover the brush's reach: with a margin of 3 and no offset, a point at -3 lands on column
        // 0 and one at -4 is skipped.
        if (!g.mpData || !dst.mpData || x < 0 || y < 0 || x >= dst.mnWidth || y >= dst.mnHeight) continue;
        const uint32_t alpha = point->mAlpha;
        const uint32_t rows = uint32_t(std::min<int64_t>(g.mnRows, dst.mnHeight - y));
        const uint32_t cols = uint32_t(std::min<int64_t>(g.mnWidth, dst.mnWidth - x));
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* s = g.mpData + size_t(r) * g.mnPitch;
            uint8_t* d = dst.mpData + size_t(y + r) * dst.mnStride + size_t(x);
            for (uint32_t c = 0; c < cols; ++c) {
                uint32_t v;
                if (g.mbMono) {
                    if (!(s[c >> 3] & (0x80u >> (c & 7)))) continue;
                    v = alpha;
                } else {
                    const uint32_t sv = s[c];
                    if (!sv) continue;
                    // Where one factor is full, the product is the other one, so the
                    // multiplication is saved.
                    v = sv == 255 ? alpha : alpha == 255 ? sv : Multiply(sv, alpha);
                }
                d[c] = v == 255 ? 255 : Screen(d[c], v);
            }
        }
    }
    const int64_t size = p.mBrushSize;
    // The rectangle follows from the brush size, whichever points were drawn. Size 4 gives bx - 2
    // to bx + width + 2, one column more than the last point at +1 reaches.
    const int64_t x0 = bx - size / 2, y0 = by - size / 2;
    GrowBounds(x0, y0, x0 + g.mnWidth + size, y0 + g.mnRows + size);
    mState.mbBitmap8Clear = false;
}

// Blanks the target image but keeps the bounds, so the measured glyph still includes what was
// drawn earlier.
void EffectsProcessor::Clear() {
    EffectsBitmaps& b = EffectsState::GetEffectsBitmaps();
    if (mState.mParameters.mTargetImage == 1) {
        b.mBitmap8.Clear();
        mState.mbBitmap8Clear = true;
    } else {
        b.mBitmap32.Clear();
        mState.mbBitmap32Clear = true;
    }
}

void EffectsProcessor::ApplyCurve(uint32_t curve, float) {
    if (mState.mParameters.mTargetImage != 1) return;
    // The value picks a pair of neighbouring samples with its upper four bits and interpolates
    // with its lower four, so a table needs 17 entries. For 72 the index is 4 and the fraction
    // 8/16, halfway between samples 4 and 5.
    const uint8_t* q = curve == 1 ? kSSamples : curve == 2 ? kFSamples : kJSamples;
    Bitmap8& img = EffectsState::GetEffectsBitmaps().mBitmap8;
    if (!img.mpData) return;
    for (uint32_t y = 0; y < img.mnHeight; ++y) {
        uint8_t* row = img.mpData + size_t(y) * img.mnStride;
        for (uint32_t x = 0; x < img.mnWidth; ++x) {
            const uint32_t v = row[x];
            // Uncovered pixels stay 0 whatever the table starts with.
            if (!v) continue;
            const float q0 = q[v >> 4], q1 = q[(v >> 4) + 1];
            row[x] = ToByte(Effects::RoundToInt32(q0 + float(v & 15) / 16.0f * (q1 - q0)));
        }
    }
}

// Blurs the coverage with a summed-area table, so the cost for a pixel does not depend on the
// radius. A blank image is left alone and adds no growth.
void EffectsProcessor::ApplyBoxBlur(float radius, float scale, uint32_t passes) {
    if (mState.mParameters.mTargetImage != 1 || mState.mbBitmap8Clear) return;
    EffectsBitmaps& b = EffectsState::GetEffectsBitmaps();
    Bitmap8& img = b.mBitmap8;
    Bitmap32& table = b.mBitmap32Blur;
    const int64_t r = Effects::RoundToInt32(radius);
    const int64_t w = img.mnWidth, h = img.mnHeight;
    if (img.mpData && w && h && table.SetSize(uint32_t(w), uint32_t(h))) {
        table.Clear();
        const size_t words = table.mnStride / 4;
        uint32_t* S = table.mpData;
        auto at = [&](int64_t x, int64_t y) -> int64_t {
            // Positions past an edge use the nearest entry, which keeps any radius inside the
            // table. The signed 64-bit result lets the differences below be formed without
            // wrapping.
            return S[size_t(std::clamp<int64_t>(y, 0, h - 1)) * words + size_t(std::clamp<int64_t>(x, 0, w - 1))];
        };
        // The box's area in floating point: a radius from a program may be as large as an int.
        const double side = 2.0 * double(r) + 1.0;
        // Averages the box and applies the scale in one factor. With radius 1 and scale 1, nine
        // pixels of 255 sum to 2295, and a ninth of that is 255 again.
        const float k = scale / float(side * side);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            // Sums of at most 255 x 2048 x 2048 fit the table's 32-bit words.
            for (int64_t y = 0; y < h; ++y) {
                const uint8_t* row = img.mpData + size_t(y) * img.mnStride;
                uint32_t* s = S + size_t(y) * words;
                for (int64_t x = 0; x < w; ++x) {
                    // Each entry is the sum of all pixels above and to the left, itself included.
                    // The entry diagonally before it is contained in both neighbours and is taken
                    // off once.
                    uint32_t v = row[x];
                    if (x > 0) v += s[x - 1];
                    if (y > 0) v += s[x - int64_t(words)];
                    if (x > 0 && y > 0) v -= s[x - int64_t(words) - 1];
                    s[x] = v;
                }
            }
            // Starts only when the table is complete, so the pixels can be overwritten in place;
            // the next pass sums the blurred result anew.
            for (int64_t y = 0; y < h; ++y) {
                uint8_t* row = img.mpData + size_t(y) * img.mnStride;
                for (int64_t x = 0; x < w; ++x) {
                    const int64_t sum =
                        at(x + r, y + r) + at(x - r - 1, y - r - 1) - at(x - r - 1, y + r) - at(x + r, y - r - 1);
                    row[x] = ToByte(Effects::RoundToInt32(k * float(sum)));
                }
            }
        }
    }
    // Successive blurs add up. Radius 4 with scale 1 and two passes adds 4 x 1 / 2 x 2 = 4 pixels
    // on each side.
    const int64_t growth = int64_t(mState.mnGrowth) + Effects::RoundToInt32(radius * scale / 2.0f * float(passes));
    mState.mnGrowth = Bound(growth);
}

// Lays the coverage image in the glyph colour over the colour image. The coverage is not cleared,
// so a program that wants the next layer in another shape has to clear the 8-bit image first.
void EffectsProcessor::Merge() {
    EffectsBitmaps& b = EffectsState::GetEffectsBitmaps();
    Bitmap8& src = b.mBitmap8;
    Bitmap32& dst = b.mBitmap32;
    const uint32_t colour = mState.mParameters.mGlyphColor, a = colour >> 24;
    if (src.mpData && dst.mpData) {
        const uint32_t w = std::min(src.mnWidth, dst.mnWidth), h = std::min(src.mnHeight, dst.mnHeight);
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* s = src.mpData + size_t(y) * src.mnStride;
            uint32_t* d = dst.mpData + size_t(y) * (dst.mnStride / 4);
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t e = a == 255 ? s[x] : Multiply(a, s[x]);
                if (e == 255) {
                    d[x] = colour | 0xFF000000u;
                } else if (e > 0) {
                    // The colour channels keep their full values and only alpha carries the
                    // coverage: 0xFF336699 at coverage 64 gives 0x40336699. An untouched pixel
                    // takes this value directly, without blending.
                    const uint32_t f = (e << 24) | (colour & 0xFFFFFFu);
                    d[x] = d[x] == 0 ? f : Effects::CombineColors(f, d[x]);
                }
            }
        }
    }
    mState.mbBitmap32Clear = mState.mbBitmap8Clear;
}

// Turns the drawn bounds into the final rectangle, bearings and advance, relative to the origin
// set by SetupImages.
void EffectsProcessor::FinishResults() {
    EffectsState& s = mState;
    const EffectsParameters& p = s.mParameters;
    const Bitmap32& image = EffectsState::GetEffectsBitmaps().mBitmap32;
    const int64_t growth = std::min<int64_t>(s.mnGrowth, p.mMaxExpansion);
    s.mnGrowth = int32_t(growth);
    if (!s.ImagesReady() || s.mnX0 == INT_MAX) {
        // Nothing was drawn: an empty glyph at the pen position.
        s.mnX0 = s.mnY0 = s.mnX1 = s.mnY1 = 0;
        s.mfWidth = s.mfHeight = s.mfLeftBearing = s.mfTopBearing = 0;
    } else {
        const int64_t w = image.mnWidth, h = image.mnHeight;
        // The growth widens every side, but not beyond the image. Bounds of 3 to 13 in an image 16
        // wide become 1 to 15 with growth 2; with origin 2 the width is 14 and the left bearing
        // -1.
        s.mnX0 = int32_t(std::clamp<int64_t>(int64_t(s.mnX0) - growth, 0, w));
        s.mnY0 = int32_t(std::clamp<int64_t>(int64_t(s.mnY0) - growth, 0, h));
        s.mnX1 = int32_t(std::clamp<int64_t>(int64_t(s.mnX1) + growth, 0, w));
        s.mnY1 = int32_t(std::clamp<int64_t>(int64_t(s.mnY1) + growth, 0, h));
        // Negative growth can turn the sides around; the rectangle then collapses to zero size.
        if (s.mnX1 < s.mnX0) s.mnX1 = s.mnX0;
        if (s.mnY1 < s.mnY0) s.mnY1 = s.mnY0;
        s.mfWidth = float(s.mnX1 - s.mnX0);
        s.mfHeight = float(s.mnY1 - s.mnY0);
        s.mfLeftBearing = float(int64_t(s.mnX0) - s.mnOriginX);
        s.mfTopBearing = float(int64_t(s.mnOriginY) - s.mnY0);
    }
    s.mfAdvance = mbRendered ? mGlyph.mfAdvance : 0.0f;
    const int32_t pitch = s.mpFont ? s.mpFont->GetMetricsPitch() : 0;
    // A glyph without width gets the spacing only when the pitch is 1, and one without advance
    // never does. With 2 before and 3 after, an advance of 10 becomes 15 and the left bearing
    // moves by 2.
    if ((s.mfWidth != 0 || pitch == 1) && s.mfAdvance != 0) {
        s.mfLeftBearing += float(p.mGlyphHSpaceBefore);
        s.mfAdvance += float(p.mGlyphHSpaceBefore) + float(p.mGlyphHSpaceAfter);
    }
}

// Reads the spacing from the program without running it: nothing is drawn and no callback is made.
// The last spacing instruction wins, and without one the values already in the parameters apply.
// The metrics are changed in place, so a second call on the same object adds the spacing again.
void EffectsProcessor::AdjustFontMetrics(FontMetrics& m) {
    EffectsParameters& p = mState.mParameters;
    const uint32_t count = std::min(mState.mnInstructionCount, kEffectInstructionListCapacity);
    const uint32_t* list = mState.mInstructionList;
    for (uint32_t pos = 0; pos < count;) {
        const uint32_t opcode = list[pos++];
        const int n = EffectsOperandCount(opcode);
        if (n < 0) continue;
        // Stops at the same point as Execute, so spacing from a cut-off instruction is used by
        // neither.
        if (uint32_t(n) > count - pos) break;
        if (opcode == kEOSetGlyphHSpace) {
            p.mGlyphHSpaceBefore = int32_t(list[pos]);
            p.mGlyphHSpaceAfter = int32_t(list[pos + 1]);
        } else if (opcode == kEOSetGlyphVSpace) {
            p.mGlyphVSpaceBefore = int32_t(list[pos]);
            p.mGlyphVSpaceAfter = int32_t(list[pos + 1]);
        }
        pos += uint32_t(n);
    }
    const float hb = float(p.mGlyphHSpaceBefore), ha = float(p.mGlyphHSpaceAfter);
    const float vb = float(p.mGlyphVSpaceBefore), va = float(p.mGlyphVSpaceAfter);
    m.mHAdvanceXMax += hb + ha;
    m.mAscent += vb;
    m.mDescent -= va;
    m.mBaseline += vb;
    // Derived after both terms have moved: baseline 12 and descent -4 with 2 before and 3 after
    // become 14 and -7, so the line height grows from 16 to 21.
    m.mLineHeight = m.mBaseline - m.mDescent;
    m.mXHeight += vb;
    m.mCapsHeight += vb;
    m.mUnderlinePosition -= va;
    m.mOverlinePosition += vb;
}

}  // namespace Qel::Text
