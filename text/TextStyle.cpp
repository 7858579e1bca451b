/*
 * Copies, compares and hashes styles, and maps ids to reference-counted style records. AddStyle
 * either shares a stored record that compares equal or allocates a new one; each id in the map
 * accounts for one reference, and ReleaseRecord destroys the record when the last is given up.
 * Lookups, additions, removals and listing take mMutex, while ReleaseRecord and GetUniqueStyleId
 * take no lock of their own. A field added to a style has to go into both the copy and the
 * comparison.
 */
#include "text/TextStyle.h"

#include <cstring>
#include <new>

#include "runtime/stdc/Hash.h"

namespace Qel::Text {

namespace {

// Multiplies before the xor, which is FNV-1; swapping the two steps gives FNV-1a and would change
// the ids GetStyleId returns.
uint32_t Fnv1(const uint8_t* data, size_t n) {
    uint32_t h = StdC::kFNV1InitialValue;
    for (size_t i = 0; i < n; ++i) h = (h * 16777619u) ^ data[i];
    return h;
}

// Fraction cut, negative values 0, then the low byte.
uint8_t LowByteOf(float v) {
    // Written as a negated test so that NaN ends up here too.
    if (!(v > 0)) return 0;
    // Converting a float beyond the range of uint32_t is undefined, so such values stop here.
    // Below that, 12.9 gives 12, and 300.7 gives 300, whose low byte is 44.
    if (v >= 4294967295.0f) return 0xFF;
    return static_cast<uint8_t>(static_cast<uint32_t>(v));
}

}  // namespace

FontStyle::FontStyle()
    : mSize(12.0f),
      mStyle(0),
      mWeight(400.0f),
      mVariant(0),
      mPitch(0),
      mSmooth(0),
      mEffect(0),
      mEffectX(1.0f),
      mEffectY(1.0f) {
    std::memset(mFamilyNames, 0, sizeof(mFamilyNames));
}

// Stops one short of the capacity so that a name always ends in a zero, and fills the rest with
// zeros because a target made with NoInit starts with indeterminate contents.
void FontStyle::Copy(const FontStyle& o) {
    for (int i = 0; i < kFamilyNameArrayCapacity; ++i) {
        int n = 0;
        for (; n < kFamilyNameCapacity - 1 && o.mFamilyNames[i][n]; ++n) mFamilyNames[i][n] = o.mFamilyNames[i][n];
        for (; n < kFamilyNameCapacity; ++n) mFamilyNames[i][n] = 0;
    }
    mSize = o.mSize;
    mStyle = o.mStyle;
    mWeight = o.mWeight;
    mVariant = o.mVariant;
    mPitch = o.mPitch;
    mSmooth = o.mSmooth;
    mEffect = o.mEffect;
    mEffectX = o.mEffectX;
    mEffectY = o.mEffectY;
}

bool FontStyle::operator==(const FontStyle& o) const {
    if (mSize != o.mSize || mStyle != o.mStyle || mWeight != o.mWeight || mVariant != o.mVariant ||
        mPitch != o.mPitch || mSmooth != o.mSmooth || mEffect != o.mEffect || mEffectX != o.mEffectX ||
        mEffectY != o.mEffectY)
        return false;
    for (int i = 0; i < kFamilyNameArrayCapacity; ++i)
        for (int n = 0; n < kFamilyNameCapacity; ++n) {
            if (mFamilyNames[i][n] != o.mFamilyNames[i][n]) return false;
            if (!mFamilyNames[i][n]) break;
        }
    return true;
}

// The copy constructor also goes through here, so a field missing from this list would hold its
// default in a copy.
TextStyle& TextStyle::operator=(const TextStyle& o) {
    if (this == &o) return *this;
    FontStyle::operator=(o);
    mColor = o.mColor;
    mBackgroundColor = o.mBackgroundColor;
    mEffectBaseColor = o.mEffectBaseColor;
    mEffectColor = o.mEffectColor;
    mEffectHighlightColor = o.mEffectHighlightColor;
    mDecorationFlags = o.mDecorationFlags;
    mWritingMode = o.mWritingMode;
    mWritingOrientation = o.mWritingOrientation;
    mHAlignment = o.mHAlignment;
    mVAlignment = o.mVAlignment;
    mJustify = o.mJustify;
    mTextWrap = o.mTextWrap;
    mTextOverflow = o.mTextOverflow;
    mEmphasisStyle = o.mEmphasisStyle;
    mEmphasisPosition = o.mEmphasisPosition;
    mDigitSubstitution = o.mDigitSubstitution;
    mPasswordMode = o.mPasswordMode;
    mStretch = o.mStretch;
    mLetterSpacing = o.mLetterSpacing;
    mWordSpacing = o.mWordSpacing;
    mLineSpacing = o.mLineSpacing;
    return *this;
}

bool TextStyle::operator==(const TextStyle& o) const {
    return FontStyle::operator==(o) && mColor == o.mColor && mBackgroundColor == o.mBackgroundColor &&
           mEffectBaseColor == o.mEffectBaseColor && mEffectColor == o.mEffectColor &&
           mEffectHighlightColor == o.mEffectHighlightColor && mDecorationFlags == o.mDecorationFlags &&
           mWritingMode == o.mWritingMode && mWritingOrientation == o.mWritingOrientation &&
           mHAlignment == o.mHAlignment && mVAlignment == o.mVAlignment && mJustify == o.mJustify &&
           mTextWrap == o.mTextWrap && mTextOverflow == o.mTextOverflow && mEmphasisStyle == o.mEmphasisStyle &&
           mEmphasisPosition == o.mEmphasisPosition && mDigitSubstitution == o.mDigitSubstitution &&
           mPasswordMode == o.mPasswordMode && mStretch == o.mStretch && mLetterSpacing == o.mLetterSpacing &&
           mWordSpacing == o.mWordSpacing && mLineSpacing == o.mLineSpacing;
}

// The colours go in whole, the other hashed fields and name characters as one byte each, and the
// effect fields not at all, so unequal styles can share a hash and a match still needs operator==.
// The name is followed by 30 bytes (6 + 8 + 12 + 4), so the buffer suffices while
// kFamilyNameCapacity is at most 226.
uint32_t TextStyleHash::operator()(const TextStyle& s) const {
    uint8_t buffer[256];
    size_t n = 0;
    for (int i = 0; i < kFamilyNameCapacity && s.mFamilyNames[0][i]; ++i)
        buffer[n++] = static_cast<uint8_t>(s.mFamilyNames[0][i]);
    buffer[n++] = LowByteOf(s.mSize);
    buffer[n++] = static_cast<uint8_t>(s.mStyle);
    buffer[n++] = LowByteOf(s.mWeight);
    buffer[n++] = static_cast<uint8_t>(s.mVariant);
    buffer[n++] = static_cast<uint8_t>(s.mPitch);
    buffer[n++] = static_cast<uint8_t>(s.mSmooth);
    std::memcpy(buffer + n, &s.mColor, 4);
    n += 4;
    std::memcpy(buffer + n, &s.mBackgroundColor, 4);
    n += 4;
    const int32_t fields[] = {static_cast<int32_t>(s.mDecorationFlags),
                              s.mWritingMode,
                              s.mWritingOrientation,
                              s.mHAlignment,
                              s.mVAlignment,
                              s.mJustify,
                              s.mTextWrap,
                              s.mTextOverflow,
                              s.mEmphasisStyle,
                              s.mEmphasisPosition,
                              s.mDigitSubstitution,
                              s.mPasswordMode};
    for (int32_t f : fields) buffer[n++] = static_cast<uint8_t>(f);
    for (float f : {s.mStretch, s.mLetterSpacing, s.mWordSpacing, s.mLineSpacing}) buffer[n++] = LowByteOf(f);
    return Fnv1(buffer, n);
}

StyleManager::StyleManager(Allocator::ICoreAllocator* allocator)
    : mpCoreAllocator(allocator ? allocator : GetAllocator()),
      mStyleMap(9, std::hash<uint32_t>(), std::equal_to<uint32_t>(),
                ContainerAllocator<std::pair<const uint32_t, TextStyleEx*>>("QelText/StyleManager/StyleMap",
                                                                            mpCoreAllocator)) {}

StyleManager::~StyleManager() {
    for (auto& entry : mStyleMap) ReleaseRecord(entry.second);
    mStyleMap.clear();
}

void StyleManager::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
    if (mStyleMap.empty())
        mStyleMap = Map(
            9, std::hash<uint32_t>(), std::equal_to<uint32_t>(),
            ContainerAllocator<std::pair<const uint32_t, TextStyleEx*>>("QelText/StyleManager/StyleMap", allocator));
}

void StyleManager::ReleaseRecord(TextStyleEx* record) {
    if (--record->mRefCount == 0) {
        Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
        record->~TextStyleEx();
        a->Free(record, sizeof(TextStyleEx));
    }
}

const TextStyle* StyleManager::GetStyle(uint32_t id, TextStyle* out) const {
    Thread::AutoFutex lock(mMutex);
    auto it = mStyleMap.find(id);
    if (it == mStyleMap.end()) return nullptr;
    // The bare pointer is used after the lock is gone, whereas the copy below is made under it;
    // the copy takes the style fields and not the count.
    if (!out) return it->second;
    *out = *it->second;
    return out;
}

// Starting with id 5 on style A, adding A under 7 makes both ids share one record with a count of
// 2; then adding a new style B under 5 gives 5 its own record and drops A's count to 1.
uint32_t StyleManager::AddStyle(uint32_t id, const TextStyle& style) {
    Thread::AutoFutex lock(mMutex);
    auto it = id == kStyleIdUnknown ? mStyleMap.end() : mStyleMap.find(id);
    const bool stored = it != mStyleMap.end();
    TextStyleEx* shared = nullptr;
    if (!stored || *it->second != style) {
        for (auto& entry : mStyleMap) {
            if (*entry.second == style) {
                // No reference is added, so everyone given this id shares it, and one RemoveStyle
                // takes it from all of them.
                if (id == kStyleIdUnknown) return entry.first;
                shared = entry.second;
                break;
            }
        }
    }
    TextStyleEx* record = shared;
    if (!record) {
        Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
        void* p = a->Alloc(sizeof(TextStyleEx), "QelText/StyleManager/TextStyleEx", 0);
        // Nothing has changed yet at this point, so a failed allocation leaves the map as it was.
        if (!p) return kStyleIdUnknown;
        record = new (p) TextStyleEx(style);
    }
    if (!stored) {
        if (id == kStyleIdUnknown) id = GetUniqueStyleId();
        ++record->mRefCount;
        mStyleMap.emplace(id, record);
    } else {
        ++record->mRefCount;
        TextStyleEx* old = it->second;
        it->second = record;
        ReleaseRecord(old);
    }
    return id;
}

void StyleManager::RemoveStyle(uint32_t id) {
    Thread::AutoFutex lock(mMutex);
    if (id == kStyleIdAll) {
        for (auto& entry : mStyleMap) ReleaseRecord(entry.second);
        mStyleMap.clear();
        return;
    }
    auto it = mStyleMap.find(id);
    if (it == mStyleMap.end()) return;
    ReleaseRecord(it->second);
    mStyleMap.erase(it);
}

// Returns the number of stored ids even when fewer were written: with 5 stored and capacity 3 it
// writes 3 and returns 5. Null ids only counts them. The order is the map's and means nothing.
uint32_t StyleManager::EnumerateStyles(uint32_t* ids, uint32_t capacity) const {
    Thread::AutoFutex lock(mMutex);
    uint32_t n = 0;
    for (const auto& entry : mStyleMap) {
        if (ids && n < capacity) ids[n] = entry.first;
        ++n;
    }
    return n;
}

// Skips ids that callers chose themselves: with 1 and 2 stored and the counter at 1, it returns 3
// and leaves the counter at 4.
uint32_t StyleManager::GetUniqueStyleId() {
    while (mStyleMap.count(mNextStyleId)) ++mNextStyleId;
    return mNextStyleId++;
}

uint32_t GetStyleId(const char* name) {
    // Without this test an empty name would give the FNV starting value instead of 0.
    if (!name || !*name) return 0;
    return Fnv1(reinterpret_cast<const uint8_t*>(name), std::strlen(name));
}

}  // namespace Qel::Text
