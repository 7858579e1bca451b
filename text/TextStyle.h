// Text styles: the font-selection fields (FontStyle) and everything else layout reads (TextStyle), and the
// style manager that keeps styles under 32-bit ids, sharing one record between ids with equal styles.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/TextAllocator.h"

namespace Qel::Text {

constexpr uint32_t kStyleIdUnknown = 0xFFFFFFFE;  // asks AddStyle to choose an id
constexpr uint32_t kStyleIdAll = 0xFFFFFFFF;

enum DecorationFlags : uint32_t {
    kDFNone = 0,
    kDFUnderline = 0x1,
    kDFLineThrough = 0x2,
    kDFOverline = 0x4,
};

struct NoInit {};

struct FontStyle {
    char16_t mFamilyNames[kFamilyNameArrayCapacity][kFamilyNameCapacity];
    float mSize;
    int32_t mStyle;  // 0 normal, 1 oblique, 2 italic
    float mWeight;
    int32_t mVariant;
    int32_t mPitch;
    int32_t mSmooth;
    uint32_t mEffect;
    float mEffectX;
    float mEffectY;

    FontStyle();
    explicit FontStyle(NoInit) {}
    FontStyle(const FontStyle& other) { Copy(other); }
    FontStyle& operator=(const FontStyle& other) {
        if (this != &other) Copy(other);
        return *this;
    }
    bool operator==(const FontStyle& other) const;
    bool operator!=(const FontStyle& other) const { return !(*this == other); }

private:
    void Copy(const FontStyle& other);
};

struct TextStyle : FontStyle {
    uint32_t mColor = 0xFFFFFFFF;
    uint32_t mBackgroundColor = 0x00000000;
    uint32_t mEffectBaseColor = 0xFFFFFFFF;
    uint32_t mEffectColor = 0xFFFFFFFF;
    uint32_t mEffectHighlightColor = 0x00000000;
    uint32_t mDecorationFlags = 0;
    int32_t mWritingMode = 0;
    int32_t mWritingOrientation = 0;
    int32_t mHAlignment = 0;  // 0 left, 1 center, 2 right, 3 justify
    int32_t mVAlignment = 0;  // 0 top, 1 middle, 2 bottom
    int32_t mJustify = 0;
    int32_t mTextWrap = 4;  // emergency wrapping
    int32_t mTextOverflow = 0;
    int32_t mEmphasisStyle = 0;
    int32_t mEmphasisPosition = 0;
    int32_t mDigitSubstitution = 0;
    int32_t mPasswordMode = 0;
    float mStretch = 1.0f;
    float mLetterSpacing = 0;
    float mWordSpacing = 0;
    float mLineSpacing = 0;

    TextStyle() = default;
    TextStyle(const TextStyle& other) : FontStyle(NoInit()) { *this = other; }
    TextStyle& operator=(const TextStyle& other);
    bool operator==(const TextStyle& other) const;
    bool operator!=(const TextStyle& other) const { return !(*this == other); }
};

// Hash of the first family name, the rounded sizes, the colours and the layout fields; equal styles hash alike.
struct TextStyleHash {
    uint32_t operator()(const TextStyle& style) const;
};

class StyleManager {
public:
    struct TextStyleEx : TextStyle {
        explicit TextStyleEx(const TextStyle& style) : TextStyle(style) {}
        uint32_t mRefCount = 0;
    };

    explicit StyleManager(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~StyleManager();
    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // With an out record the stored style is copied there and out is returned; without one, the stored
    // record itself (valid until the id is next added or removed). Null for an id that is not stored.
    const TextStyle* GetStyle(uint32_t id, TextStyle* out = nullptr) const;
    uint32_t AddStyle(uint32_t id, const TextStyle& style);
    void RemoveStyle(uint32_t id);
    uint32_t EnumerateStyles(uint32_t* ids, uint32_t capacity) const;
    uint32_t GetUniqueStyleId();

private:
    using Map = std::unordered_map<uint32_t, TextStyleEx*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                   Allocator::StlAllocator<std::pair<const uint32_t, TextStyleEx*>>>;

    void ReleaseRecord(TextStyleEx* record);

    Allocator::ICoreAllocator* mpCoreAllocator;
    Map mStyleMap;
    uint32_t mNextStyleId = 1;
    mutable Thread::Futex mMutex;
};

// 0 for a null or empty name, else the 32-bit FNV-1 hash of its bytes.
uint32_t GetStyleId(const char* name);
inline uint32_t PackARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
inline float fclamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace Qel::Text
