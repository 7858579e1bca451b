/*
 * Answers how wide UTF-16 text is and where to cut or place it, from tables built out of a glyph
 * file. initData puts codes below 256 into an array indexed by code and the rest into one sorted
 * by code; getTinyCharInfo finds a character in either. getCharWidth turns that entry into a pen
 * step, substringWidth adds the steps up, and cropping, splitting and alignment rest on these two.
 * Without a successful initData both arrays are empty and every character except the space counts
 * as absent.
 */
#include "engine/render/PxBitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/PxUString.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

constexpr unsigned long kHeaderSize = 11;
constexpr unsigned long kRecordSize = 12;

// A wide glyph's code and the position of its record in the file, sorted by code while the table is built.
struct unicodeMapping {
    uint16_t code;
    unsigned position;
    // The codes are 16-bit, so their difference fits an int. Equal codes get no fixed order, which
    // leaves open which of two records for one wide code is found.
    static int compareFunc(const void* a, const void* b) {
        return int(static_cast<const unicodeMapping*>(a)->code) - int(static_cast<const unicodeMapping*>(b)->code);
    }
};

uint16_t load16(const unsigned char* p, bool little) {
    return little ? Qel::IO::LoadU16(p) : static_cast<uint16_t>((p[0] << 8) | p[1]);
}

PxBitmapFont::GlyphInfo readRecord(const unsigned char* p, bool little) {
    PxBitmapFont::GlyphInfo g;
    g.sourceX = load16(p, little);
    g.sourceY = load16(p + 2, little);
    g.width = Qel::IO::LoadU16(p + 4);
    g.height = Qel::IO::LoadU16(p + 6);
    g.topOffset = Qel::IO::LoadU16(p + 8);
    g.leading = static_cast<int8_t>(p[10]);
    g.trailing = static_cast<int8_t>(p[11]);
    return g;
}

size_t textLength(const char16_t* text) {
    return text ? PxUString::strlen(text) : 0;
}

}  // namespace

// Zeroed counts make later lookups answer null, and null pointers let this run again from initData
// or the destructor. The atlas, the fallback character and the line metrics stay.
void PxBitmapFont::cleanup() {
    delete[] m_pCodes;
    m_pCodes = nullptr;
    delete[] m_pSmall;
    m_pSmall = nullptr;
    delete[] m_pWide;
    m_pWide = nullptr;
    delete[] m_pWideCodes;
    m_pWideCodes = nullptr;
    m_uiSmallCount = m_uiWideCount = 0;
    m_uiGlyphCount = 0;
}

bool PxBitmapFont::initData(const unsigned char* data, unsigned long size) {
    // Old tables go first, so a refused file leaves the font empty and not with its former glyphs.
    cleanup();
    if (!data || size < kHeaderSize) {
        Qel::Log::Error("Bitmap font refused: the glyph table's header needs %lu bytes, it has %lu", kHeaderSize,
                        data ? size : 0ul);
        return false;
    }
    const uint16_t count = Qel::IO::LoadU16(data + 1);
    // Each glyph takes 2 bytes of code and 12 of record: 95 glyphs need 11 + 14 * 95 = 1341 bytes.
    // The reads below all stay within this bound.
    const unsigned long need = kHeaderSize + (2 + kRecordSize) * count;
    if (need > size) {
        Qel::Log::Error("Bitmap font refused: %u glyphs need %lu bytes, the table has %lu", count, need, size);
        return false;
    }
    const bool little = (data[10] & 1) != 0;
    m_uiFirstCode = Qel::IO::LoadU16(data + 3);
    m_uiLastCode = Qel::IO::LoadU16(data + 5);
    m_uiLineHeight = data[7];
    m_iSpacing = static_cast<int8_t>(data[8]);
    m_uiSpaceWidth = data[9];
    m_uiGlyphCount = count;

    const unsigned char* codes = data + kHeaderSize;
    const unsigned char* records = codes + 2ul * count;
    m_pCodes = new uint16_t[count ? count : 1];
    for (unsigned i = 0; i < count; ++i) m_pCodes[i] = load16(codes + 2 * i, little);

    // A first code above 255 or above the last code leaves the font without small glyphs.
    const uint32_t smallLast = std::min<uint32_t>(m_uiLastCode, 255);
    // First code 32 and last code 300 give smallLast 255 and 224 slots.
    if (m_uiFirstCode <= smallLast) {
        m_uiSmallCount = smallLast - m_uiFirstCode + 1;
        m_pSmall = new GlyphInfo[m_uiSmallCount];
        // Filling with 0xFF sets sourceX to 0xFFFF, the mark isCharInFont takes for an empty slot,
        // so codes missing from the file stay absent.
        std::memset(static_cast<void*>(m_pSmall), 0xFF, sizeof(GlyphInfo) * m_uiSmallCount);
    }
    std::vector<unicodeMapping> wide;
    for (unsigned k = 0; k < count; ++k) {
        const uint16_t code = m_pCodes[k];
        if (code >= 256) {
            wide.push_back(unicodeMapping{code, k});
            continue;
        }
        // This also guards the null table: when the first code is above smallLast, every code
        // below 256 fails one of the two tests. A small code listed twice keeps its last record.
        if (code < m_uiFirstCode || code > smallLast) continue;
        m_pSmall[code - m_uiFirstCode] = readRecord(records + kRecordSize * k, little);
    }
    if (!wide.empty()) {
        // getTinyCharInfo searches by halving and needs ascending codes; position still leads to
        // each code's record after the sort.
        std::qsort(wide.data(), wide.size(), sizeof(unicodeMapping), unicodeMapping::compareFunc);
        m_uiWideCount = static_cast<uint32_t>(wide.size());
        m_pWide = new GlyphInfo[m_uiWideCount];
        m_pWideCodes = new uint16_t[m_uiWideCount];
        for (uint32_t i = 0; i < m_uiWideCount; ++i) {
            m_pWideCodes[i] = wide[i].code;
            m_pWide[i] = readRecord(records + kRecordSize * wide[i].position, little);
        }
    }
    return true;
}

// The answer may be an empty slot, since the small table has one for each code in its range;
// isCharInFont tells them apart. Wide codes outside the font's first and last code are not found
// even when the file lists them.
const PxBitmapFont::GlyphInfo* PxBitmapFont::getTinyCharInfo(uint16_t c) const {
    if (c < m_uiFirstCode || c > m_uiLastCode) return nullptr;
    if (c < 256) return c - m_uiFirstCode < m_uiSmallCount ? &m_pSmall[c - m_uiFirstCode] : nullptr;
    // Signed bounds: an empty table ends the search before its first probe.
    long low = 0, high = static_cast<long>(m_uiWideCount) - 1;
    while (low <= high) {
        const long middle = (low + high) / 2;
        if (m_pWideCodes[middle] == c) return &m_pWide[middle];
        if (m_pWideCodes[middle] < c)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

bool PxBitmapFont::isCharInFont(uint16_t c) const {
    // A space needs no glyph record, so getTinyCharInfo can still answer null for a character
    // reported as present here.
    if (c == 32) return true;
    const GlyphInfo* g = getTinyCharInfo(c);
    return g && g->sourceX != 0xFFFF;
}

// Width 7, spacing 1, leading -1 and trailing 2 give a step of 9; NoLeading makes it 10,
// NoTrailing 7.
int PxBitmapFont::getCharWidth(uint16_t c, unsigned long flags) const {
    if (c == 32) return m_uiSpaceWidth + m_iSpacing;
    if (!isCharInFont(c)) {
        // The fallback is known to be in the font here, so the call goes one level deep. Without a
        // usable fallback the character is as wide as a space.
        if (c != m_uiFallback && isCharInFont(m_uiFallback) && m_uiFallback != 32)
            return getCharWidth(m_uiFallback, flags);
        return m_uiSpaceWidth + m_iSpacing;
    }
    const GlyphInfo* g = getTinyCharInfo(c);
    int w = g->width + m_iSpacing;
    if (!(flags & NoLeading)) w += g->leading;
    if (!(flags & NoTrailing)) w += g->trailing;
    return w;
}

long PxBitmapFont::substringWidth(const char16_t* text, long start, long count, unsigned long mask) const {
    const long length = static_cast<long>(textLength(text));
    if (start < 0) start = 0;
    const long end = std::min(start + count, length);
    long sum = 0;
    for (long i = start; i < end; ++i) {
        // The first character drops its leading offset and the last its trailing one, a lone
        // character both. A caller clears a bit in mask to keep that offset where other text
        // adjoins.
        unsigned long f = (i == start ? 1ul : 0ul) | (i == end - 1 ? 2ul : 0ul);
        sum += getCharWidth(text[i], f & mask);
    }
    // Each step includes the spacing, but 3 characters have only 2 gaps. An empty range gives
    // minus the spacing.
    return sum - m_iSpacing;
}

long PxBitmapFont::stringWidth(const char16_t* text) const {
    return substringWidth(text, 0, static_cast<long>(textLength(text)));
}

long PxBitmapFont::stringWidth(const char16_t* text, unsigned long mask) const {
    return substringWidth(text, 0, static_cast<long>(textLength(text)), mask);
}

int PxBitmapFont::cropStringToWidthInPlace(char16_t* text, long capacity, long maxWidth,
                                           const char16_t* ellipsis) const {
    if (!text) return 0;
    static const char16_t kDots[] = u"...";
    if (!ellipsis) ellipsis = kDots;
    const long n = static_cast<long>(PxUString::strlen(text));
    if (stringWidth(text) <= maxWidth) return 0;
    // The masks keep the offsets at the joint: the ellipsis its leading one, the text before it
    // its trailing one. With maxWidth 55, an ellipsis of 15 and eight characters of 10 without
    // spacing or offsets, available is 40 and k ends at 4.
    const long available = maxWidth - stringWidth(ellipsis, 0xFFFFFFFEul);
    long k = n - 1;
    while (k >= 0 && substringWidth(text, 0, k, 0xFFFFFFFDul) > available) --k;
    const long e = static_cast<long>(PxUString::strlen(ellipsis));
    // With capacity 6, k 5 and three dots, k drops to 3 so that the whole ellipsis fits the
    // buffer.
    if (k + e > capacity) k = capacity - e;
    if (k < 0) k = 0;
    // The buffer holds capacity characters and a terminator: an ellipsis longer than that is cut.
    long copy = std::min(e, capacity - k);
    if (copy < 0) copy = 0;
    std::memmove(text + k, ellipsis, sizeof(char16_t) * static_cast<size_t>(copy));
    text[k + copy] = 0;
    return 1;
}

// begin is -1 until the line meets a visible character, and lastBreak is the blank right after the
// latest whole word. With steps of 10 and maxWidth 35, "ab cd" overflows at c, stores (0, 2) and
// ends with (3, 5). Null text gives no lines, empty text one pair with begin -1.
void PxBitmapFont::splitText(const char16_t* text, int maxWidth, int* lineCount, int lines[][2]) const {
    int count = 0;
    if (!text) {
        if (lineCount) *lineCount = 0;
        return;
    }
    const int length = static_cast<int>(PxUString::strlen(text));
    int width = 0, begin = -1, lastBreak = -1;
    bool inWord = false;
    int i = 0;
    // Every line ends at least one character further on, so the count stays within the caller's length + 1
    // pairs; the check only guards that promise.
    for (i = 0; i < length && count < length; ++i) {
        const int before = width;
        width += getCharWidth(text[i], 0);
        const char16_t c = text[i];
        if (c <= 32 || c == u'|') {
            if (inWord) lastBreak = i;
            inWord = false;
            if (begin == -1) width -= m_uiSpaceWidth;
        } else {
            inWord = true;
            if (begin == -1) begin = i;
        }
        if (width > maxWidth || c == u'|') {
            lines[count][0] = begin;
            if (lastBreak != -1) {
                lines[count][1] = lastBreak;
                begin = -1;
            } else if (c == u'|') {
                lines[count][1] = lines[count][0];
            } else if (before == 0) {
                // A character wider than the whole width on a fresh line: backing up would meet it again for
                // ever, so it stays on this line.
                lines[count][1] = i + 1;
                begin = -1;
                inWord = false;
            } else {
                i = i - 1;
                lines[count][1] = i;
                begin = i;
            }
            ++count;
            // The word that did not fit is measured again from its start on the new line; the
            // loop's increment steps over the blank.
            if (inWord && lastBreak != -1) i = lastBreak;
            width = 0;
            lastBreak = -1;
        }
    }
    // The rest after the last break is stored even when nothing visible remains, which is why the
    // array needs one pair more than the text has characters.
    lines[count][0] = begin;
    lines[count][1] = i;
    ++count;
    if (lineCount) *lineCount = count;
}

// The offsets are zero or move back from the anchor, and centring wins over right, bottom over
// vertical centring. A width of 101 gives x -50 centred and -101 right-aligned. Either output
// pointer may be null.
void PxBitmapFont::alignedStart(const char16_t* text, long start, long count, long align, long* px, long* py) const {
    long x = 0, y = 0;
    if (align & AlignHCenter)
        x = -(substringWidth(text, start, count) >> 1);
    else if (align & AlignRight)
        x = -substringWidth(text, start, count);
    if (align & AlignBottom)
        y = -static_cast<long>(m_uiLineHeight);
    else if (align & AlignVCenter)
        y = -(static_cast<long>(m_uiLineHeight) >> 1);
    if (px) *px = x;
    if (py) *py = y;
}

}  // namespace pellix
