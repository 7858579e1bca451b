#include "content/models/BoardLettering.h"

#include <algorithm>
#include <cmath>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"
#include "text/OutlineFont.h"
#include "text/Text.h"

namespace Quorvane::Content::Models {

namespace {

using Qel::Text::OutlineFont;

OutlineFont* FontOf(void* p) {
    return static_cast<OutlineFont*>(p);
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == 0x3000;
}

// Characters a line may break before or after without a space: the CJK ideographs, kana and their marks.
bool BreaksFreely(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

LetterFace::LetterFace() = default;

LetterFace::~LetterFace() {
    for (auto& [size, font] : m_sizes) FontOf(font)->Release();
}

void* LetterFace::OpenAt(float size) {
    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    auto* font = new (allocator->Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(allocator);
    font->AddRef();
    // Sizes are pixels: the em at 72 dots per inch.
    font->SetOption(OutlineFont::kOptionDPI, 72);
    if (m_bytes.empty() || !font->Open(m_bytes.data(), uint32_t(m_bytes.size()), 0) || !font->SetTransform(size)) {
        font->Release();
        return nullptr;
    }
    font->SetSmoothing(1);
    return font;
}

bool LetterFace::Open(std::vector<uint8_t> bytes, const std::string& name) {
    Qel::Text::Init();
    m_bytes = std::move(bytes);
    if (!Size(16)) {
        Qel::Log::Error("content: the lettering face %s does not open", name.c_str());
        return false;
    }
    return true;
}

// A font object per size: the outline font keeps each glyph's metrics from the size it first measured it at.
bool LetterFace::Size(float size) {
    auto found = m_sizes.find(size);
    if (found == m_sizes.end()) {
        void* font = OpenAt(size);
        if (!font) return false;
        found = m_sizes.emplace(size, font).first;
    }
    m_font = found->second;
    return true;
}

bool LetterFace::Covers(const std::u16string& text) {
    if (!m_font) return false;
    // Glyph ids are the same at every size.
    for (char16_t c : text) {
        if (IsSpace(c) || c == kSoftHyphen) continue;
        Qel::Text::GlyphId id = 0;
        if (FontOf(m_font)->GetGlyphIds(&c, 1, &id, false, sizeof id, true) != 1 || id == Qel::Text::kGlyphIdInvalid)
            return false;
    }
    return true;
}

float LetterFace::Width(const std::u16string& text, float size) {
    // The inked width where it reaches past the advances.
    return float(Render(text, size).width);
}

float LetterFace::CapHeight(float size) {
    if (!Size(size)) return 0;
    const char16_t h = u'H';
    Qel::Text::GlyphId id = 0;
    Qel::Text::GlyphMetrics m;
    if (FontOf(m_font)->GetGlyphIds(&h, 1, &id, true) != 1 || !FontOf(m_font)->GetGlyphMetrics(id, m))
        return size * 0.7f;
    return m.mHBearingY;
}

LetterFace::Line LetterFace::Render(const std::u16string& text, float size) {
    Line line;
    if (!Size(size) || text.empty()) return line;
    OutlineFont* font = FontOf(m_font);
    std::vector<Qel::Text::GlyphId> glyphs(text.size());
    glyphs.resize(font->GetGlyphIds(text.data(), uint32_t(text.size()), glyphs.data(), true));
    // Each glyph's coverage where the pen puts it, the pen starting at 0 on the baseline.
    struct Piece {
        int left, top;
        uint32_t w, h;
        std::vector<uint8_t> alpha;
    };
    std::vector<Piece> pieces;
    float pen = 0;
    int minLeft = 0, minTop = 0, maxRight = 1, maxBottom = 1;
    for (Qel::Text::GlyphId g : glyphs) {
        const Qel::Text::Font::GlyphBitmap* b = nullptr;
        if (!font->RenderGlyphBitmap(&b, g)) continue;
        Piece p{int(std::lround(pen + b->mGlyphMetrics.mHBearingX)),
                -int(std::lround(b->mGlyphMetrics.mHBearingY)),
                0,
                0,
                {}};
        if (b->mpData && b->mBitmapFormat == Qel::Text::kBFGrayscale) {
            p.w = b->mSizeX, p.h = b->mSizeY;
            p.alpha.resize(size_t(p.w) * p.h);
            for (uint32_t y = 0; y < p.h; ++y)
                std::copy_n(b->mpData + size_t(y) * b->mnStride, p.w, p.alpha.begin() + ptrdiff_t(y * p.w));
        }
        pen += b->mGlyphMetrics.mHAdvanceX;
        font->DoneGlyphBitmap(b);
        minLeft = std::min(minLeft, p.left), minTop = std::min(minTop, p.top);
        maxRight = std::max(maxRight, p.left + int(p.w)), maxBottom = std::max(maxBottom, p.top + int(p.h));
        pieces.push_back(std::move(p));
    }
    maxRight = std::max(maxRight, int(std::ceil(pen))) + (m_embolden ? 1 : 0);
    line.width = uint32_t(maxRight - minLeft), line.height = uint32_t(maxBottom - minTop);
    line.pad = float(-minLeft), line.baseline = float(-minTop), line.advance = pen;
    line.alpha.assign(size_t(line.width) * line.height, 0);
    for (const Piece& p : pieces)
        for (uint32_t y = 0; y < p.h; ++y)
            for (uint32_t x = 0; x < p.w; ++x) {
                uint8_t& to =
                    line.alpha[size_t(p.top - minTop + int(y)) * line.width + size_t(p.left - minLeft + int(x))];
                to = std::max(to, p.alpha[size_t(y) * p.w + x]);
            }
    if (m_embolden)
        for (uint32_t y = 0; y < line.height; ++y)
            for (uint32_t x = line.width - 1; x > 0; --x) {
                uint8_t* row = &line.alpha[size_t(y) * line.width];
                row[x] = std::max(row[x], row[x - 1]);
            }
    return line;
}

void StampLine(LetterPicture picture, const LetterFrame& f, const LetterFace::Line& line, float left, float baseline,
               LetterRgb ink) {
    if (line.alpha.empty()) return;
    // The line's top left corner in the frame, then in the picture; the picture's pixels inside its four corners.
    const float ox = left - line.pad, oy = baseline - line.baseline;
    auto at = [&](float fx, float fy) {
        return std::array<float, 2>{f.x + fx * f.rightX + fy * f.downX, f.y + fx * f.rightY + fy * f.downY};
    };
    const float w = float(line.width), h = float(line.height);
    const std::array<float, 2> corners[4] = {at(ox, oy), at(ox + w, oy), at(ox, oy + h), at(ox + w, oy + h)};
    float x0 = corners[0][0], x1 = x0, y0 = corners[0][1], y1 = y0;
    for (const auto& c : corners)
        x0 = std::min(x0, c[0]), x1 = std::max(x1, c[0]), y0 = std::min(y0, c[1]), y1 = std::max(y1, c[1]);
    const float det = f.rightX * f.downY - f.downX * f.rightY;
    if (std::fabs(det) < 1e-6f) return;
    auto coverage = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= int(line.width) || y >= int(line.height)) return 0;
        return float(line.alpha[size_t(y) * line.width + size_t(x)]);
    };
    for (int py = std::max(0, int(std::floor(y0)) - 1); py <= std::min(int(picture.height) - 1, int(std::ceil(y1)));
         ++py)
        for (int px = std::max(0, int(std::floor(x0)) - 1); px <= std::min(int(picture.width) - 1, int(std::ceil(x1)));
             ++px) {
            // The pixel's centre back in the frame, then in the line's pixels.
            const float dx = float(px) + 0.5f - f.x, dy = float(py) + 0.5f - f.y;
            const float fx = (dx * f.downY - dy * f.downX) / det, fy = (dy * f.rightX - dx * f.rightY) / det;
            const float lx = fx - ox - 0.5f, ly = fy - oy - 0.5f;
            const int ix = int(std::floor(lx)), iy = int(std::floor(ly));
            const float tx = lx - float(ix), ty = ly - float(iy);
            const float a = ((coverage(ix, iy) * (1 - tx) + coverage(ix + 1, iy) * tx) * (1 - ty) +
                             (coverage(ix, iy + 1) * (1 - tx) + coverage(ix + 1, iy + 1) * tx) * ty) /
                            255.0f;
            if (a <= 0) continue;
            uint8_t* to = &picture.rgba[(size_t(py) * picture.width + size_t(px)) * 4];
            for (int i = 0; i < 3; ++i) to[i] = uint8_t(std::lround(float(ink[i]) * a + float(to[i]) * (1 - a)));
        }
}

std::vector<std::u16string> WrapText(LetterFace& face, const std::u16string& text, float size, float width, bool freely,
                                     bool hyphens) {
    // Words: runs between spaces, each CJK character a word of its own that joins its neighbours unspaced, and
    // with hyphens each part of a word after a soft hyphen one that joins the part before it unspaced.
    struct Word {
        std::u16string text;
        bool spaced;      // a space before it
        bool hyphenated;  // a soft hyphen before it: a break there leaves a hyphen at the line's end
    };
    std::vector<Word> words;
    bool space = false, soft = false, hard = false;  // hard: after a hyphen of the text, which may end a line
    for (char16_t c : text) {
        if (IsSpace(c)) {
            space = true;
            soft = hard = false;
            continue;
        }
        if (c == kSoftHyphen) {
            soft = hyphens && !words.empty() && !space;
            continue;
        }
        const bool free = freely && BreaksFreely(c);
        if (words.empty() || space || soft || hard || free || (freely && BreaksFreely(words.back().text.back())))
            words.push_back({std::u16string(1, c), space && !words.empty(), soft && !space});
        else
            words.back().text += c;
        hard = hyphens && c == u'-' && words.back().text.size() > 1;
        space = soft = false;
    }
    std::vector<std::u16string> lines;
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!lines.empty()) {
            const std::u16string joined = lines.back() + (w.spaced ? u" " : u"") + w.text;
            // A line that may break before the next part of its word keeps room for the hyphen it would end in.
            const bool hyphenNext = i + 1 < words.size() && words[i + 1].hyphenated;
            if (face.Width(hyphenNext ? joined + u'-' : joined, size) <= width) {
                lines.back() = joined;
                continue;
            }
            if (w.hyphenated) lines.back() += u'-';
        }
        lines.push_back(w.text);
    }
    return lines;
}

TextPlan PlanText(LetterFace& face, const std::u16string& text, const TextBox& box) {
    struct Pass {
        bool freely, hyphens;
        float floor;
    };
    const Pass passes[] = {
        {false, false, std::max(box.minimum, box.size * 0.8f)}, {false, true, box.minimum}, {true, true, box.minimum}};
    TextPlan plan;
    auto fits = [&](bool pitch) {
        bool ok = int(plan.lines.size()) <= box.maxLines &&
                  (!pitch || float(plan.lines.size()) * plan.size * box.lineGap <= box.height);
        for (const std::u16string& l : plan.lines) ok = ok && face.Width(l, plan.size) <= box.width;
        return ok;
    };
    for (const Pass& pass : passes) {
        for (plan.size = box.size;; plan.size = std::max(pass.floor, plan.size - 0.5f)) {
            plan.lines = WrapText(face, text, plan.size, box.width, pass.freely, pass.hyphens);
            if (fits(true) || plan.size <= pass.floor) break;
        }
        // The first pass stops above the smallest size: it settles only for a text that fits there whole.
        if (&pass == passes ? fits(true) : fits(false)) break;
    }
    if (int(plan.lines.size()) > box.maxLines) plan.lines.resize(size_t(box.maxLines));
    return plan;
}

float SetText(LetterPicture picture, const LetterFrame& frame, LetterFace& face, const std::u16string& text,
              const TextBox& box, LetterRgb ink) {
    if (!face.IsOpen() || text.empty()) return 0;
    const TextPlan plan = PlanText(face, text, box);
    const float size = plan.size;
    const float pitch = size * box.lineGap, cap = face.CapHeight(size);
    const float top = (box.height - pitch * float(plan.lines.size())) / 2;
    for (size_t i = 0; i < plan.lines.size(); ++i) {
        const LetterFace::Line line = face.Render(plan.lines[i], size);
        const float left = (box.centred ? (box.width - float(line.width)) / 2 : 0) + line.pad;
        StampLine(picture, frame, line, std::round(left), std::round(top + pitch * float(i) + (pitch + cap) / 2), ink);
    }
    return size;
}

}  // namespace Quorvane::Content::Models
