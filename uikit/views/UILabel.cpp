/*
 * Holds a label's text settings and draws its text texture at the frame's origin. _Render gives
 * crudeWordWrap its chance to run, creates the texture if there is none yet, then draws it with
 * the given alpha. Once created, the texture stays until dealloc, so a later text or font does not
 * change its size.
 */
#include "uikit/views/UILabel.h"

#include <cmath>
#include <vector>

#include "engine/core/PxRect.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"

D_IMPLEMENT_CLASS(UILabel);

namespace {

// The new value is retained before the old one is released, so setting the same object again
// cannot free it.
template <class T>
void assign(T*& member, T* value) {
    if (value) value->retain();
    if (member) member->release();
    member = value;
}

}  // namespace

void UILabel::_set_text(Kestrin::dString* value) {
    assign(m_text, value);
}

void UILabel::_set_font(UIFont* value) {
    assign(m_font, value);
}

void UILabel::_set_textColor(UIColor* value) {
    assign(m_textColor, value);
}

void UILabel::_set_shadowColor(UIColor* value) {
    assign(m_shadowColor, value);
}

CGRect UILabel::textRectForBounds(CGRect, int) {
    D_NOT_IMPLEMENTED();
    return CGRectZero;
}

void UILabel::drawTextInRect(CGRect) {
    D_NOT_IMPLEMENTED();
}

void UILabel::_Render(float alpha) {
    if (m_lineBreakMode == 0) crudeWordWrap();
    // The text is read after the wrap hook, so that a text replaced there is the one measured.
    Kestrin::dString* current = text;
    if (!current) return;
    if (!m_textTexture) {
        const unsigned width = m_font ? m_font->getStringWidth(current) : 0;
        const unsigned height = m_font ? m_font->getStringHeight(current) : 0;
        const uint16_t w = uint16_t(CGLImage::round2(int32_t(width)));
        const uint16_t h = uint16_t(CGLImage::round2(int32_t(height)));
        pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
        // Nothing has been created yet, so leaving here simply lets the next render try again.
        if (!renderer || w == 0 || h == 0) return;
        pellix::PxTexture* texture = renderer->createTextureInstance();
        if (!texture) return;
        texture->addRef();
        pellix::PxTexture::InitParam param;
        param.format = 1;
        param.pixelType = 0;
        param.width = w;
        param.height = h;
        param.mipmapCount = 0;
        param.state.magFilter = pellix::PxTexture::MagLinear;
        param.state.minFilter = pellix::PxTexture::MinLinear;
        param.state.mipmapFilter = pellix::PxTexture::MipmapLinear;
        param.state.maxAnisotropy = 1.0f;
        param.state.wrapS = pellix::PxTexture::WrapClampToEdge;
        param.state.wrapT = pellix::PxTexture::WrapClampToEdge;
        texture->init(param);
        // Zeroed pixels keep the texture transparent until glyphs are drawn. At four bytes each,
        // 128 x 32 takes 16384 bytes.
        std::vector<unsigned char> zero(size_t(w) * h * 4, 0);
        texture->load(pellix::PxTexture::Image2D, zero.data(), 0);
        m_textTexture = texture;
    }
    pellix::PxGraphics* g = pellix::PxGraphics::getInstance();
    if (!g) return;
    // An alpha within 0.001 of 1 counts as opaque and skips the alpha stack. The push and pop
    // depend on this same flag, which keeps them paired.
    const bool translucent = std::fabs(1.0f - alpha) > 0.001f;
    if (translucent) {
        g->pushAlpha();
        g->loadAlpha(alpha);
    }
    const CGRect f = frame;
    g->drawImage(m_textTexture, f.origin.x, f.origin.y,
                 pellix::PxRect(0, 0, int32_t(f.size.width), int32_t(f.size.height)));
    if (translucent) g->popAlpha();
}

// The highlighted text colour is not released because its setter takes no reference.
void UILabel::dealloc() {
    if (m_text) m_text->release();
    m_text = nullptr;
    if (m_font) m_font->release();
    m_font = nullptr;
    if (m_textColor) m_textColor->release();
    m_textColor = nullptr;
    if (m_shadowColor) m_shadowColor->release();
    m_shadowColor = nullptr;
    if (m_textTexture) m_textTexture->release();
    m_textTexture = nullptr;
    UIView::dealloc();
}
