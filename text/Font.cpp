/*
 * Implements what concrete fonts share: family-name handling, reference-counted lifetime, answer
 * serials and script detection. A font starts with a count of zero, and the Release that brings it
 * back there destroys it in place. Script detection asks the derived font's IsCharSupported, so it
 * must run after the character map is filled.
 */
#include "text/Font.h"

#include "runtime/stdc/String.h"
#include "text/TextAllocator.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

namespace {

char16_t Lower(char16_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(c + 32);
    // 0xD7 is the multiplication sign, which has no lower case; 0xC9 becomes 0xE9.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

bool FamilyNameEqual(const char16_t* a, const char16_t* b) {
    for (int i = 0; i < kFamilyNameCapacity; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
        // Both names end here, since the units already matched; a shorter name fails the test
        // above.
        if (!a[i]) return true;
    }
    return true;
}

void CopyFamilyName(char16_t* dest, const char16_t* source) {
    int i = 0;
    if (source)
        for (; i < kMaxFamilyNameSize && source[i]; ++i) dest[i] = source[i];
    // At most index 31, the last of 32 units; a null source gives an empty name.
    dest[i] = 0;
}

void LowerFamilyName(char16_t* name) {
    StdC::Strlwr(name);
}

// Descriptions differing only in stretch, pitch, variant or effect offsets and colors compare
// equal.
bool FontDescription::operator==(const FontDescription& o) const {
    return mSize == o.mSize && mStyle == o.mStyle && mWeight == o.mWeight && mSmooth == o.mSmooth &&
           mEffect == o.mEffect && FamilyNameEqual(mFamily, o.mFamily);
}

bool operator<(const Point& a, const Point& b) {
    if (a.mX != b.mX) return a.mX < b.mX;
    return a.mY < b.mY;
}

bool operator<(const Rectangle& a, const Rectangle& b) {
    if (a.mLeft != b.mLeft) return a.mLeft < b.mLeft;
    if (a.mTop != b.mTop) return a.mTop < b.mTop;
    if (a.mRight != b.mRight) return a.mRight < b.mRight;
    return a.mBottom < b.mBottom;
}

namespace {
std::atomic<uint64_t> gnAnswerSerial{0};
}  // namespace

Font::Font(Allocator::ICoreAllocator* allocator) : mpCoreAllocator(allocator ? allocator : GetAllocator()) {
    ChangeAnswerSerial();
}

void Font::ChangeAnswerSerial() {
    // Relaxed order is enough: the atomic increment alone makes each serial distinct, starting at
    // 1.
    mnAnswerSerial.store(gnAnswerSerial.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

Font::~Font() = default;

void Font::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
}

int Font::AddRef() {
    return mRefCount.Increment();
}

int Font::Release() {
    const int n = mRefCount.Decrement();
    if (n == 0 && mpCoreAllocator) {
        // Copied out first, because the member must not be read after the destructor has run.
        Allocator::ICoreAllocator* allocator = mpCoreAllocator;
        this->~Font();
        allocator->Free(this, 0);
    }
    return n;
}

void Font::SetOption(int32_t, int32_t) {
    // The base font has no options; outline and bitmap fonts take theirs.
}

void Font::SetupSupportedScriptSet() {
    struct Row {
        Script script;
        char16_t first;
        char16_t second;
    };
    static constexpr Row kRows[] = {
        {kScriptArabic, 0x0621, 0x0641}, {kScriptCyrillic, 0x0401, 0x0414}, {kScriptDevanagari, 0x0909, 0x092A},
        {kScriptGreek, 0x0391, 0x03B8},  {kScriptHan, 0x70A7, 0x7535},      {kScriptHangul, 0xC2B9, 0xC9D1},
        {kScriptHebrew, 0x05D0, 0x05E2}, {kScriptHiragana, 0x3061, 0x3078}, {kScriptKatakana, 0x30A4, 0x30EE},
        {kScriptLatin, 0x0041, 0x007A},  {kScriptThai, 0x0E01, 0x0E2C},
    };
    mSupportedScripts = 1ull << kScriptCommon;
    // One missing character leaves the script out: Latin needs both 'A' and 'z'.
    for (const Row& r : kRows)
        if (IsCharSupported(r.first, -1) && IsCharSupported(r.second, -1)) mSupportedScripts |= 1ull << r.script;
}

}  // namespace Qel::Text
