// The abstract font (one face at one size) and the plain records that travel through it: what a face is, font
// and glyph metrics, a rendered glyph, kerning, points and rectangles.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Atomic.h"

namespace Qel::IO {
class IStream;
}

namespace Qel::Text {

class OTF;

constexpr uint16_t kGlyphIdInvalid = 0xFFFF;
constexpr uint16_t kGlyphIdZeroWidth = 0xFFFE;
constexpr int kFamilyNameArrayCapacity = 4;
constexpr int kMaxFamilyNameSize = 31;
constexpr int kFamilyNameCapacity = 32;

using GlyphId = uint16_t;

enum FontType : int32_t {
    kFontTypeUnknown = 0,
    kFontTypeBitmap = 1,
    kFontTypeOutline = 2,
    kFontTypePolygon = 4,
};

enum BitmapFormat : uint32_t {
    kBFNone = 0,
    kBFMonochrome = 1,
    kBFDXT3 = 3,
    kBFGrayscale = 8,
    kBFARGB = 32,  // alpha in the top byte; bytes red, green, blue, alpha in memory
    kBFRGBA = 33,  // alpha in the low byte
};

struct FontDescription {
    char16_t mFamily[kFamilyNameCapacity] = {};
    float mSize = 0;
    int32_t mStyle = 0;  // 0 normal, 1 oblique, 2 italic
    float mWeight = 400;
    float mStretch = 1.0f;
    int32_t mPitch = 0;
    int32_t mVariant = 0;
    int32_t mSmooth = 0;
    uint32_t mEffect = 0;
    float mEffectX = 1.0f;
    float mEffectY = 1.0f;
    uint32_t mEffectBaseColor = 0xFFFFFFFF;
    uint32_t mEffectColor = 0xFF000000;
    uint32_t mEffectHighlightColor = 0xFFFFFFFF;

    // Size, style, weight, smoothing and effect, and the family without regard to case.
    bool operator==(const FontDescription& other) const;
    bool operator!=(const FontDescription& other) const { return !(*this == other); }
};

struct FontMetrics {
    float mSize = 0;
    int32_t mPitch = 0;
    float mHAdvanceXMax = 0;
    float mVAdvanceYMax = 0;
    float mAscent = 0;
    float mDescent = 0;
    float mLeading = 0;
    float mBaseline = 0;
    float mLineHeight = 0;
    float mXHeight = 0;
    float mCapsHeight = 0;
    float mUnderlinePosition = 0;
    float mUnderlineThickness = 0;
    float mLinethroughPosition = 0;
    float mLinethroughThickness = 0;
    float mOverlinePosition = 0;
    float mOverlineThickness = 0;
};

struct GlyphMetrics {
    float mSizeX = 0;
    float mSizeY = 0;
    float mHBearingX = 0;
    float mHBearingY = 0;
    float mHAdvanceX = 0;
};

struct Kerning {
    float mfX = 0;
    float mfY = 0;
};

struct Point {
    float mX = 0;
    float mY = 0;
    Point() = default;
    Point(float x, float y) : mX(x), mY(y) {}
};

struct Rectangle {
    float mLeft = 0;
    float mTop = 0;
    float mRight = 0;
    float mBottom = 0;
    Rectangle() = default;
    Rectangle(float left, float top, float right, float bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}
};

bool operator<(const Point& a, const Point& b);
bool operator<(const Rectangle& a, const Rectangle& b);

class Font {
public:
    struct GlyphBitmap {
        uint32_t mSizeX = 0;
        uint32_t mSizeY = 0;
        GlyphMetrics mGlyphMetrics;
        const uint8_t* mpData = nullptr;
        uint32_t mBitmapFormat = 0;
        uint32_t mnStride = 0;  // bytes from one row to the next; may exceed the width
    };

    explicit Font(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int AddRef();
    virtual int Release();
    virtual void* GetUserData() const { return mpUserData; }
    virtual void SetUserData(void* data) { mpUserData = data; }
    virtual IO::IStream* GetStream() { return mpStream; }
    virtual bool Close() = 0;
    virtual void SetOption(int32_t id, int32_t value);
    virtual uint32_t GetBitmapFormat() const = 0;
    virtual FontType GetFontType() = 0;
    virtual bool GetFontDescription(FontDescription& description) = 0;
    virtual bool GetFontMetrics(FontMetrics& metrics) = 0;
    virtual bool GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) = 0;
    // One id per character: the font's own glyph, else kGlyphIdZeroWidth for a zero-width character, else the
    // replacement glyph when asked, else kGlyphIdInvalid when asked, else none. With no output array the ids are
    // only counted. The output moves on by stride bytes per id.
    virtual uint32_t GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                 uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) = 0;
    virtual uint32_t GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                                 uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) = 0;
    virtual bool IsCharSupported(char16_t c, int32_t script) = 0;
    virtual bool GetKerning(GlyphId first, GlyphId second, Kerning& kerning, int32_t direction, bool flag) = 0;
    virtual float GetSize() const = 0;
    virtual bool SetTransform(float xx, float xy, float yx, float yy) = 0;
    virtual bool SetTransform(float size, float a = 0, float b = 0) = 0;
    // Hands out a bitmap owned by the font, valid until DoneGlyphBitmap, which must follow every success.
    virtual bool RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags = 0, float xFraction = 0,
                                   float yFraction = 0) = 0;
    virtual void DoneGlyphBitmap(const GlyphBitmap* bitmap) = 0;
    virtual OTF* GetOTF() = 0;

    Allocator::ICoreAllocator* GetAllocatorPtr() const { return mpCoreAllocator; }
    GlyphId GetReplacementGlyph() const { return mReplacementGlyphId; }
    bool IsScriptSupported(int32_t script) const {
        return script >= 0 && script < 64 && (mSupportedScripts >> script) & 1;
    }
    int GetRefCount() const { return mRefCount.GetValue(); }
    // Differs between any two fonts ever made, and changes whenever the font's answers for characters and
    // glyphs (ids, metrics) may have changed: another face, size or options. Callers key what they remember
    // of those answers by it.
    uint64_t GetAnswerSerial() const { return mnAnswerSerial.load(std::memory_order_relaxed); }

protected:
    void ChangeAnswerSerial();

    // Marks the scripts whose two test characters the character map has (Common always).
    void SetupSupportedScriptSet();

    Allocator::ICoreAllocator* mpCoreAllocator;
    void* mpUserData = nullptr;
    IO::IStream* mpStream = nullptr;
    GlyphId mReplacementGlyphId = 0;
    uint64_t mSupportedScripts = 0;
    Thread::AtomicInt<int> mRefCount{0};
    std::atomic<uint64_t> mnAnswerSerial{0};
};

// Holds one reference to a font.
template <typename T>
class AutoRefCount {
public:
    AutoRefCount(T* p = nullptr) : mp(p) {  // NOLINT: converts like the plain pointer
        if (mp) mp->AddRef();
    }
    AutoRefCount(const AutoRefCount& other) : mp(other.mp) {
        if (mp) mp->AddRef();
    }
    AutoRefCount& operator=(const AutoRefCount& other) {
        if (other.mp) other.mp->AddRef();
        if (mp) mp->Release();
        mp = other.mp;
        return *this;
    }
    ~AutoRefCount() {
        if (mp) mp->Release();
    }
    operator T*() const { return mp; }  // NOLINT
    T* operator->() const { return mp; }
    T* get() const { return mp; }
    bool operator<(const AutoRefCount& other) const { return mp < other.mp; }

private:
    T* mp;
};

// Equal names without regard to case (ASCII and Latin-1 letters), at most kFamilyNameCapacity units.
bool FamilyNameEqual(const char16_t* a, const char16_t* b);
// Copies at most kMaxFamilyNameSize units and terminates.
void CopyFamilyName(char16_t* dest, const char16_t* source);
void LowerFamilyName(char16_t* name);

}  // namespace Qel::Text
