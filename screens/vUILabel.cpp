#include "screens/vUILabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/PxRect.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"
#include "screens/UIManager.h"
#include "screens/vUITextView.h"
#include "services/content/ContentManager.h"
#include "text/unicode/UnicodeChar.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"

D_IMPLEMENT_CLASS(vUILabel);

namespace {

constexpr int kMaxWrappedLines = 256;

// The string's own bytes, valid while the string lives (the label holds its text): no copy, which matters for a
// layout that runs every frame.
const char* bytesOf(Kestrin::dString* text) {
    const char* bytes = text ? text->chars() : nullptr;
    return bytes ? bytes : "";
}

// The length of the UTF-8 sequence a byte starts; a stray continuation byte or an invalid lead counts as one.
int sequenceLength(uint8_t lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

bool isContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// The character of k bytes at p as one UTF-16 unit (outside the basic plane: the replacement character).
char16_t decode(const uint8_t* p, int k) {
    uint32_t c;
    switch (k) {
        case 2:
            c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            break;
        case 3:
            c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            break;
        case 4:
            c = 0xFFFD;
            break;
        default:
            c = p[0];
            break;
    }
    return char16_t(c);
}

bool isDigit(uint8_t b) {
    return b >= '0' && b <= '9';
}
bool isUpper(uint8_t b) {
    return b >= 'A' && b <= 'Z';
}
bool isLower(uint8_t b) {
    return b >= 'a' && b <= 'z';
}
bool isAsciiAlnum(char16_t c) {
    return c < 0x80 && (isDigit(uint8_t(c)) || isUpper(uint8_t(c)) || isLower(uint8_t(c)));
}

bool keepsRunsTogether() {
    const uint32_t language = pellix::PxUtil::getLanguage();
    return language == 0x40 || language == 0x80 || language == 0x200;
}

char16_t currencyCharacter() {
    const ContentManager* content = ContentManager::getInstance();
    return content ? content->getCurrencyCharacter() : 0;
}

// The line as it is drawn: each "$" of a money text becomes the currency character (the label's own, else the
// rule pack's); the text itself keeps the "$", as the screens write and read it.
std::string WithCurrency(const char* line, char16_t own) {
    const char16_t c = own ? own : currencyCharacter();
    std::string out(line);
    if (c == 0 || c == u'$' || out.find('$') == std::string::npos) return out;
    std::string utf8;
    if (c < 0x80) {
        utf8 = char(c);
    } else if (c < 0x800) {
        utf8 = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else {
        utf8 = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    for (size_t at = out.find('$'); at != std::string::npos; at = out.find('$', at + utf8.size()))
        out.replace(at, 1, utf8);
    return out;
}

// round2: the next power of two at or above n (0 stays 0, 1 stays 1).
int32_t round2(int32_t n) {
    return CGLImage::round2(n);
}

std::u16string toUtf16(const char* text) {
    std::u16string out(std::strlen(text) + 1, u'\0');
    Qel::StdC::Strlcpy(out.data(), text, uint32_t(out.size()));
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

// Rectangle arithmetic of the label's own (the toolkit's CGRectUnion and CGRectIntersection are not there).
CGRect Union(const CGRect& a, const CGRect& b) {
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect Intersection(const CGRect& a, const CGRect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return CGRectMake(0, 0, 0, 0);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect Moved(const CGRect& r, float dx, float dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

uint32_t colourWord(const UIColor* colour) {
    if (!colour) return 0xFFFF00FFu;
    auto byte = [](float v) { return uint32_t(v * 255.0f); };
    return byte(colour->alpha()) << 24 | byte(colour->red()) << 16 | byte(colour->green()) << 8 | byte(colour->blue());
}

}  // namespace

std::unordered_map<std::u16string, pellix::PxTexture*>& vUILabel::text_cache() {
    // Never destroyed: shutdown_vUILabel empties it.
    static auto* cache = new std::unordered_map<std::u16string, pellix::PxTexture*>();
    return *cache;
}

void shutdown_vUILabel() {
    auto& cache = vUILabel::text_cache();
    for (auto& entry : cache)
        if (entry.second) entry.second->release();
    cache.clear();
}

// --- life ---

UIView* vUILabel::initWithFrame(const CGRect& frame) {
    UIView* view = UILabel::initWithFrame(frame);
    if (view == this) myInit();
    return view;
}

UIView* vUILabel::initWithCoder(NSCoder* coder) {
    UIView* view = UILabel::initWithCoder(coder);
    if (view == this) myInit();
    return view;
}

void vUILabel::myInit() {
    delete[] m_lineStarts;
    delete[] m_lineEnds;
    m_lineStarts = m_lineEnds = nullptr;
    m_numLines = m_maxLines = 0;
    if (m_textView) m_textView->release();
    m_textView = nullptr;
    m_textHeight = m_maxLineWidth = m_shadowBlur = 0;
    m_shadowIntensity = 1;
    m_autoCalcLineBreaks = true;
    m_lineBreaksValid = false;
    m_currencyChar = 0;
    m_resizeToText = true;
    UIManager* manager = UIManager::getInstance();
    m_fontData = manager ? manager->getFontDataByName(nullptr) : nullptr;
}

void vUILabel::dealloc() {
    delete[] m_lineStarts;
    delete[] m_lineEnds;
    m_lineStarts = m_lineEnds = nullptr;
    if (m_textView) m_textView->release();
    m_textView = nullptr;
    if (m_fullFont) m_fullFont->release();
    m_fullFont = nullptr;
    UILabel::dealloc();
}

void vUILabel::_set_textView(vUITextView* view) {
    if (view) view->retain();
    if (m_textView) m_textView->release();
    m_textView = view;
}

void vUILabel::dropTexture() {
    if (m_textTexture) m_textTexture->release();
    m_textTexture = nullptr;
}

void vUILabel::_set_text(Kestrin::dString* value) {
    if (!value) {
        UILabel::_set_text(nullptr);
        m_numLines = 0;
        return;
    }
    if (m_text && m_text->isEqualToString(value)) return;
    UILabel::_set_text(value);
    dropTexture();
    if (value->length() == 0) {
        m_numLines = 0;
        return;
    }
    m_lineBreaksValid = false;
    if (m_autoCalcLineBreaks) calculateLineBreaks();
    if (m_resizeToText) sizeToFit();
}

void vUILabel::_set_font(UIFont* value) {
    if (value == m_font) return;
    UILabel::_set_font(value);
    dropTexture();
}

void vUILabel::fitOneLine(float smallest) {
    if (!m_font) return;
    if (!m_fullFont) {
        m_fullFont = m_font;
        m_fullFont->retain();
    }
    _set_font(m_fullFont);
    if (!m_text) return;
    const float width = float(CGRect(bounds).size.width);
    // The fonts come in whole sizes below 13 (a smaller request gives the next size up), so the steps go by the
    // drawn size: one point at a time there, half a point above.
    const float weight = m_fullFont->m_textStyle.mWeight;
    for (float size = m_fullFont->m_pointSize; float(m_font->getStringWidth(m_text)) > width;) {
        size -= size > 13.0f ? 0.5f : 1.0f;
        if (size < smallest) break;
        UIFont* smaller = UIFont::createFont(m_fullFont->m_fontName, size < 13.0f ? size - 1.0f : size, weight);
        if (!smaller) break;
        _set_font(smaller);
        smaller->release();
    }
}

// --- layout ---

bool vUILabel::glyphOf(char16_t c, uint16_t& id, float& advance) {
    id = 0;
    advance = 0;
    if (!m_font) return false;
    const bool ascii = c < 128;
    if (ascii) {
        if (!m_advances) m_advances = std::make_unique<AdvanceCache>();
        if (m_advances->font != m_font) *m_advances = AdvanceCache{m_font, {}, {}, {}, {}};
        if (m_advances->known[c]) {
            id = m_advances->id[c];
            advance = m_advances->advance[c];
            return m_advances->found[c];
        }
    }
    Qel::Text::Font* font = m_font->getFont();
    Qel::Text::GlyphId glyph = 0;
    const bool found = font && font->GetGlyphIds(&c, 1, &glyph, true) != 0;
    if (found) {
        Qel::Text::GlyphMetrics metrics;
        font->GetGlyphMetrics(glyph, metrics);
        id = uint16_t(glyph);
        advance = metrics.mHAdvanceX;
    }
    if (ascii) {
        m_advances->id[c] = id;
        m_advances->advance[c] = advance;
        m_advances->found[c] = found;
        m_advances->known[c] = true;
    }
    return found;
}

void vUILabel::crudeWordWrap() {
    if (!m_text || !m_font) {
        m_numLines = 0;
        return;
    }
    const char* source = bytesOf(m_text);
    const int n = int(std::strlen(source));
    const uint8_t* text = reinterpret_cast<const uint8_t*>(source);
    const float h = float(m_font->getStringHeight(m_text)) + m_font->m_leading;
    // Lines advance by two thirds of the line height and its leading, which suits faces with a generous line gap;
    // a face whose line height is only its glyph box (the pack's) would draw each line's descenders into the next
    // line's letters and cut the last line's off at a fitted frame's bottom, so a line never advances by less than
    // the box from the ascender to the descender.
    const float advance = std::max(h * 2.0f / 3.0f, m_font->m_ascender + std::fabs(m_font->m_descender));
    m_numberOfLines = 0;
    m_textHeight = 0;
    const CGRect b = bounds;
    const float W0 = b.size.width;
    float W = W0;
    if (m_lineBreakMode != 0 && m_lineBreakMode != 4) {
        m_numberOfLines = 1;
        W = 999999.0f;
    }
    if (m_lineBreakMode != 4) W -= float(m_font->getStringWidth("..."));

    // The arrays are made again only when their capacity changes (the layout rewrites every entry it uses).
    const int capacity = m_numberOfLines != 0 ? m_numberOfLines : kMaxWrappedLines;
    if (capacity != m_maxLines || !m_lineStarts || !m_lineEnds) {
        delete[] m_lineStarts;
        delete[] m_lineEnds;
        m_maxLines = capacity;
        m_lineStarts = new int[size_t(m_maxLines)];
        m_lineEnds = new int[size_t(m_maxLines)];
    }

    const bool cjk = keepsRunsTogether();
    const char16_t currency = cjk ? currencyCharacter() : 0;
    bool split = false;
    int pos = 0, i = 0;
    while (i < m_maxLines && pos < n) {
        m_lineStarts[i] = pos;
        float L = 0;
        uint16_t previous = 0;
        bool hardBreak = false, overflow = false;
        while (L < W && pos < n) {
            const uint8_t lead = text[pos];
            if (lead == 0x0A || lead == 0x7C) {
                ++pos;
                hardBreak = true;
                break;
            }
            const int k = std::min(sequenceLength(lead), n - pos);
            const char16_t c = decode(&text[pos], k);
            float w = 0;
            uint16_t id = 0;
            if (glyphOf(c, id, w)) {
                if (!Qel::Text::IsCharWhiteSpace(c)) w += UIFont::getOffset(previous, id);
                previous = id;
            }
            if (L + w < W) {
                L += w;
                pos += k;
            } else {
                overflow = true;
                break;
            }
        }
        m_maxLineWidth = std::max(m_maxLineWidth, L);
        m_lineEnds[i] = hardBreak ? pos - 2 : pos - 1;
        const int end = m_lineEnds[i];
        bool keepTogether = false;
        if (cjk && end >= 0 && end + 1 < n) {
            const uint8_t a = text[end], z = text[end + 1];
            keepTogether = (isDigit(a) && isDigit(z)) || (isUpper(a) && isUpper(z)) || (isLower(a) && isLower(z));
        }
        if (overflow) {
            // Backwards over the line's characters for a place to break.
            int at = end;
            bool broke = false;
            while (at >= m_lineStarts[i]) {
                while (at > m_lineStarts[i] && isContinuation(text[at])) --at;
                const int k = std::min(sequenceLength(text[at]), n - at);
                const char16_t c = decode(&text[at], k);
                if (c == 0x20 || c == 0x09) {
                    m_lineEnds[i] = at - 1;
                    pos = at + 1;
                    broke = true;
                    break;
                }
                if (keepTogether && !isAsciiAlnum(c)) {
                    // A money text's "$" is drawn as the currency character, so it goes with its amount too.
                    if ((currency && c == currency) || c == u'$') {
                        // An amount wider than the line that it already starts: moving the sign to the next line
                        // would start that line here again, so the amount splits where it overflowed.
                        if (at == m_lineStarts[i]) break;
                        m_lineEnds[i] = at - 1;
                        pos = at;
                    } else {
                        m_lineEnds[i] = at + k - 1;
                        pos = at + k;
                    }
                    broke = true;
                    break;
                }
                --at;
            }
            // The character that did not fit is a space: the break falls between two words all the same.
            const bool atSpace = pos < n && (text[pos] == 0x20 || text[pos] == 0x09);
            if (!broke && !atSpace && !cjk) split = true;
        }
        ++i;
        m_textHeight += advance;
    }
    m_numLines = i;
    m_lineBreaksValid = true;
    if (m_lineBreakMode == 0) m_splitWord = split;
}

std::string vUILabel::drawnText() const {
    return m_text ? WithCurrency(bytesOf(m_text), m_currencyChar) : std::string();
}

Kestrin::dString* vUILabel::truncateString() {
    Kestrin::dString* current = m_text;
    if (!current || current->length() == 0 || !m_font) return current;
    const unsigned dot = m_font->getStringWidth("."), letter = m_font->getStringWidth("A");
    if (frame->size.width < float(3 * (dot + letter))) return current;
    // The longest run of whole characters that fits together with the "...": the first line less its last byte
    // (which the label's own layout gives) lost a letter that fitted, and with the "..." after it still ran past
    // the bounds.
    const char* bytes = bytesOf(current);
    const int n = int(std::strlen(bytes));
    std::vector<int> ends;  // the byte offset after each character
    for (int at = 0; at < n;) {
        at = std::min(n, at + sequenceLength(uint8_t(bytes[at])));
        ends.push_back(at);
    }
    const float limit = float(int(bounds->size.width));
    auto fits = [&](int count) {
        const std::string candidate = std::string(bytes, size_t(count ? ends[size_t(count - 1)] : 0)) + "...";
        return float(m_font->getStringWidth(WithCurrency(candidate.c_str(), m_currencyChar).c_str())) <= limit;
    };
    int low = 0, high = int(ends.size());  // fits(low) is taken as true: "..." alone when nothing fits
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    int kept = low ? ends[size_t(low - 1)] : 0;
    while (kept > 0 && (bytes[kept - 1] == ' ' || bytes[kept - 1] == '\t')) --kept;
    const std::string out = std::string(bytes, size_t(kept)) + "...";
    return Kestrin::dString::stringWithUTF8String(out.c_str());
}

CGSize vUILabel::sizeThatFits(CGSize) {
    crudeWordWrap();
    return CGSizeMake(bounds->size.width, m_textHeight + 16.0f);
}

void vUILabel::sizeToFit() {
    crudeWordWrap();
    const CGRect f = frame;
    const float height = m_textHeight + 16.0f;
    frame = CGRectMake(f.origin.x, f.origin.y + (f.size.height - height) * 0.5f, f.size.width, height);
}

float vUILabel::getLineHeight() {
    return m_font ? float(m_font->getStringHeight("A")) : 0.0f;
}

// --- drawing ---

void vUILabel::alignTo(float blockWidth) {
    const float width = bounds->size.width;
    switch (m_textAlignment) {
        case 1:
            m_textOffsetX = int((width - blockWidth) * 0.5f);
            break;
        case 2:
            m_textOffsetX = int(width - blockWidth);
            break;
        default:
            m_textOffsetX = 0;
            break;
    }
}

void vUILabel::buildTexture() {
    if (m_lineBreakMode == 0) crudeWordWrap();
    const bool wrapped = m_lineBreakMode == 0;
    const float block = wrapped ? m_maxLineWidth : float(m_font->getStringWidth(m_text));
    m_blockWidth = block;
    const CGRect f = frame;

    // The strings drawn and where each goes in the texture (its pen and its line's top).
    struct Run {
        std::string text;
        float x, y;
    };
    std::vector<Run> runs;
    m_truncated = false;
    alignTo(block);
    if (wrapped) {
        float y = float(int((f.size.height - m_textHeight) * 0.5f));
        const float step = m_numLines ? float(int(m_textHeight / float(m_numLines))) : 0.0f;
        const char* bytes = bytesOf(m_text);
        for (int k = 0; k < m_numLines; ++k) {
            const int start = m_lineStarts[k], end = m_lineEnds[k];
            if (end >= start) {
                std::string line(bytes + start, size_t(end - start + 1));
                const float lineWidth = float(m_font->getStringWidth(line.c_str()));
                float lx = 0;
                if (m_textAlignment == 1)
                    lx = float(int((m_maxLineWidth - lineWidth) * 0.5f));
                else if (m_textAlignment == 2)
                    lx = float(int(m_maxLineWidth - lineWidth));
                runs.push_back({WithCurrency(line.c_str(), m_currencyChar), lx, y});
            }
            y += step;
        }
    } else {
        const float y = m_baselineAdjustment == 1
                            ? float(int((f.size.height - float(m_font->getStringHeight(m_text))) * 0.5f))
                            : 0.0f;
        if (block > float(int(bounds->size.width)) && m_lineBreakMode == 4) {
            Kestrin::dString* cut = truncateString();
            alignTo(float(m_font->getStringWidth(cut)));
            runs.push_back({WithCurrency(bytesOf(cut), m_currencyChar), 0, y});
            m_truncated = cut != m_text;
        } else {
            runs.push_back({WithCurrency(bytesOf(m_text), m_currencyChar), 0, y});
        }
    }
    m_inkInTexture = CGRectMake(0, 0, 0, 0);
    for (const Run& run : runs) {
        const CGRect ink = m_font->inkBounds(run.text.c_str(), run.x, run.y);
        if (ink.size.width <= 0 || ink.size.height <= 0) continue;
        m_inkInTexture = m_inkInTexture.size.width > 0 ? Union(m_inkInTexture, ink) : ink;
    }

    const int32_t height = round2(int32_t(f.size.height));
    const float estimate = wrapped ? m_maxLineWidth + 16.0f : float(m_font->getStringWidth(m_text)) + 16.0f;
    const int32_t width = f.size.width > estimate ? round2(int32_t(estimate)) : round2(int32_t(f.size.width));

    std::u16string key;
    if (m_useTextCache) {
        char16_t identity[20] = {};
        Qel::StdC::FtoaEnglish(double(reinterpret_cast<uintptr_t>(m_font)), identity, 20, 8, false);
        key = toUtf16(bytesOf(m_text)) + identity;
        key += m_currencyChar ? char16_t(m_currencyChar) : currencyCharacter();  // a "$" is drawn as this
        auto& cache = text_cache();
        auto cached = cache.find(key);
        if (cached != cache.end()) {
            m_textTexture = cached->second;
            m_textTexture->addRef();
            m_textureWidth = m_textTexture->getWidth();
            m_textureHeight = m_textTexture->getHeight();
            alignTo(block);
            return;
        }
    }

    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return;
    pellix::PxTexture* texture = renderer->createTextureInstance();
    if (!texture) return;
    texture->addRef();
    pellix::PxTexture::InitParam param;
    param.format = 1;
    param.pixelType = 0;
    param.width = uint16_t(width);
    param.height = uint16_t(height);
    param.mipmapCount = 0;
    param.state.magFilter = pellix::PxTexture::MagLinear;
    param.state.minFilter = pellix::PxTexture::MinLinear;
    param.state.mipmapFilter = pellix::PxTexture::MipmapLinear;
    param.state.wrapS = pellix::PxTexture::WrapClampToEdge;
    param.state.wrapT = pellix::PxTexture::WrapClampToEdge;
    param.state.maxAnisotropy = 1.0f;
    texture->init(param);

    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0u);
    const uint32_t colour = colourWord(m_textColor);
    for (const Run& run : runs)
        m_font->drawStringInMem(run.text.c_str(), run.x, run.y, pixels.data(), unsigned(width), unsigned(height),
                                colour, m_shadow, m_shadowOffset, m_shadowBlurOn, m_shadowPasses, m_gradient,
                                m_gradientTopColor, m_gradientBottomColor, false, 0);
    texture->load(pellix::PxTexture::Image2D, pixels.data(), 0);
    m_textTexture = texture;
    m_textureWidth = width;
    m_textureHeight = height;
    if (m_useTextCache) {
        texture->addRef();
        text_cache()[key] = texture;
    }
}

vUILabel::TextExtent vUILabel::textExtent() const {
    TextExtent extent;
    extent.truncated = m_truncated;
    extent.splitWord = m_lineBreakMode == 0 && m_splitWord;
    if (!m_textTexture || m_inkInTexture.size.width <= 0) return extent;
    const CGRect ink = m_inkInTexture;
    // What the draw shows: the texture's pixels but its last column and row (which the glyphs never reach), within
    // the source rectangle of the block's width + 16 and the frame's height.
    const float block = m_lineBreakMode == 0 ? m_maxLineWidth : m_blockWidth;
    const float shownWidth = std::min(float(m_textureWidth - 1), float(int32_t(block + 16.0f)));
    const float shownHeight = std::min(float(m_textureHeight - 1), float(int32_t(m_frame.size.height)));
    const CGRect shown = CGRectMake(0, 0, std::max(0.0f, shownWidth), std::max(0.0f, shownHeight));
    const CGRect drawn = Intersection(ink, shown);
    const CGPoint offset = CGPointMake(float(m_textOffsetX), float(m_textOffsetY));
    extent.laidOut = Moved(ink, offset.x, offset.y);
    if (drawn.size.width > 0 && drawn.size.height > 0) extent.drawn = Moved(drawn, offset.x, offset.y);
    return extent;
}

void vUILabel::_Render(float alpha) {
    // A word-wrap label lays its text out every frame, so that its line count and text height follow the current
    // bounds and language (the advance cache keeps it cheap).
    if (m_lineBreakMode == 0) crudeWordWrap();
    if (!m_text || !m_font) return;
    if (!m_textTexture) buildTexture();
    if (!m_textTexture) return;
    pellix::PxGraphics* g = pellix::PxGraphics::getInstance();
    if (!g) return;
    const bool translucent = std::fabs(1.0f - alpha) > 0.001f;
    if (translucent) {
        g->pushAlpha();
        g->loadAlpha(alpha);
    }
    // The one-line width was measured when the texture was made, for the same text and font.
    const float block = m_lineBreakMode == 0 ? m_maxLineWidth : m_blockWidth;
    const CGRect f = frame;
    g->drawImage(m_textTexture, f.origin.x + float(m_textOffsetX), f.origin.y + float(m_textOffsetY),
                 pellix::PxRect(0, 0, int32_t(block + 16.0f), int32_t(f.size.height)));
    if (translucent) g->popAlpha();
}
