#include "screens/SpecialView.h"

#include "engine/core/PxMatrix44.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxTexture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"

D_IMPLEMENT_CLASS(SpecialView);

uint32_t SpecialView::sv_FboId = 0;
bool SpecialView::s_resetAllSpecialViews = false;

SpecialView::SpecialView() {
    m_viewType = kViewTypeSpecial;
    // The next capture makes a new framebuffer name.
    sv_FboId = 0;
}

void SpecialView::setSpecialViewState(int state, UIView* view) {
    for (UIView* v = view; v; v = v->superview())
        if (v->_get_viewType() == kViewTypeSpecial) {
            if (auto* container = Kestrin::dobj_cast<SpecialView>(v)) container->setSpecialViewState(state);
            return;
        }
}

void SpecialView::setSpecialViewState(int state) {
    if (state == -1) {
        if (m_holdCount > 0) --m_holdCount;
    } else if (state == 0) {
        ++m_holdCount;
        m_specialViewState = 0;
    }
    if (m_holdCount == 0) m_specialViewState = state;
}

bool SpecialView::beginCapture() {
    pellix::PxRenderer* base = pellix::PxRenderer::getInstance();
    auto* renderer = dynamic_cast<pellix::PxGLES20Renderer*>(base);
    const CGRect f = frame;
    if (!m_image) {
        UIImage* picture = UIImage::initWithTransparentImage(int32_t(f.size.width), int32_t(f.size.height));
        if (picture) image = picture;
    }
    CGLImage* gl = m_image ? m_image->getGLImage() : nullptr;
    pellix::PxTexture* texture = gl ? gl->getTexture() : nullptr;
    if (!renderer || !texture) return false;
    if (sv_FboId == 0) {
        unsigned long id = 0;
        renderer->genFrameBuffers(1, &id);
        sv_FboId = uint32_t(id);
    }
    renderer->bindFrameBuffer(sv_FboId);
    renderer->attachTextureToFrameBuffer(texture->getTextureId());
    renderer->setClearColor(pellix::PxColor(0.0001f, 0.0001f, 0.0001f, 0), pellix::PxColor::ColorOperation(0),
                            pellix::PxColor::ColorMask(15));
    renderer->clear(pellix::PxRendererDefs::BufferClearType(3));
    const float w = f.size.width, h = f.size.height;
    pellix::PxMatrix44 projection;
    pellix::PxMatrix44::createOrthographicProjection(projection, 0, w, h, 0, 0, 1000);
    renderer->setMatrixMode(pellix::PxRendererDefs::MatrixProjection);
    renderer->pushMatrix();
    renderer->loadMatrix(projection);
    renderer->setMatrixMode(pellix::PxRendererDefs::MatrixModel);
    renderer->pushMatrix();
    renderer->loadIdentity();
    renderer->translate(-f.origin.x, -f.origin.y, 0);
    renderer->getViewport(&m_savedViewport);
    renderer->setViewport(pellix::PxRect(0, 0, int32_t(w), int32_t(h)));
    return true;
}

void SpecialView::_Render(float alpha) {
    m_captureBegun = false;
    if (subviewCount() != 1) return;
    if (m_resetSeen) {
        s_resetAllSpecialViews = false;
        m_resetSeen = false;
    }
    if (s_resetAllSpecialViews) {
        m_specialViewState = 0;
        m_resetSeen = true;
        return;
    }
    UIView* content = subviewAt(0);
    if (m_specialViewState == -1 && m_holdCount == 0) {
        for (int32_t i = 0; i < subviewCount(); ++i) subviewAt(i)->hidden = 0;
        if (beginCapture()) {
            m_captureBegun = true;
        } else {
            // No framebuffer to draw into: the container goes cached on the picture it has.
            m_specialViewState = 1;
        }
        return;
    }
    if (m_specialViewState == 1) {
        CGLImage* gl = m_image ? m_image->getGLImage() : nullptr;
        pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
        if (!gl || !renderer || !content || int(content->hidden) != 0) return;
        renderer->setMatrixMode(pellix::PxRendererDefs::MatrixModel);
        renderer->pushMatrix();
        renderer->loadIdentity();
        drawPicture(alpha);
        renderer->popMatrix();
    }
}

void SpecialView::drawPicture(float alpha) {
    // The capture drew the sub-tree into the texture's first rows (the framebuffer's bottom ones), where a loaded
    // picture has its last: the picture is read from there, from its first column, so that it covers the pixels
    // the sub-tree drew live (a texel further right and lower, the cached bar stood a pixel left of and above
    // the live one, and the tokens' pictures in it with it).
    CGLImage* gl = m_image->getGLImage();
    gl->setTextureUVOffset(CDimension(0, gl->getTextureSize().getHeight() - gl->getSize().getHeight()));
    UIImageView::_Render(alpha);
}

void SpecialView::_PostChildsRender(float) {
    if (!m_captureBegun) return;
    m_captureBegun = false;
    auto* renderer = dynamic_cast<pellix::PxGLES20Renderer*>(pellix::PxRenderer::getInstance());
    m_specialViewState = 1;
    if (!renderer) return;
    renderer->bindFrameBuffer(0);
    renderer->setMatrixMode(pellix::PxRendererDefs::MatrixProjection);
    renderer->popMatrix();
    renderer->setMatrixMode(pellix::PxRendererDefs::MatrixModel);
    renderer->popMatrix();
    renderer->setViewport(m_savedViewport);
    // The frame of the capture shows what a cached one does: the picture, and the animating views over it where
    // they stand (drawn from here, without the container's own place, they stood off by its origin, under the
    // picture).
    Render();
}

// --- SheenView ---

D_IMPLEMENT_CLASS(SheenView);
D_INSTALL_SELECTOR(SheenView, easeInDidStop);
D_INSTALL_SELECTOR(SheenView, easeOutDidStop);
D_INSTALL_SELECTOR(SheenView, swooshDidStop);

UIView* SheenView::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) myInit();
    return self;
}

UIView* SheenView::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) myInit();
    return self;
}

void SheenView::myInit() {
    m_viewType = kViewTypeSheen;
    m_easeInDuration = 0.7333f;
    m_easeOutDuration = 0.4667f;
    m_startDelay = 2.5f;
    m_active = true;
    m_oneDone = false;
}

void SheenView::dealloc() {
    m_active = false;
    UIImageView::dealloc();
}

// An override, so that a removal through any view pointer (a parent's teardown) also ends the cycle.
Kestrin::dObject* SheenView::removeFromSuperview(Kestrin::dArray* unused) {
    m_active = false;
    return UIImageView::removeFromSuperview(unused);
}

void SheenView::didMoveToSuperview() {
    if (superview()) generateInitialAnimations();
}

void SheenView::generateInitialAnimations() {
    m_oneDone = false;
    generateEaseInAnimation();
    generateSwooshAnimation();
}

void SheenView::generateEaseInAnimation() {
    alpha = 0.0f;
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelay(m_startDelay);
    UIView::setAnimationDuration(m_easeInDuration);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("easeInDidStop");
    UIView::setAnimationCurve(UIViewAnimationCurve(1));
    alpha = 0.998f;
    UIView::commitAnimations();
}

void SheenView::generateEaseOutAnimation() {
    alpha = 0.998f;
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDuration(m_easeOutDuration);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("easeOutDidStop");
    UIView::setAnimationCurve(UIViewAnimationCurve(2));
    alpha = 0.3f;
    UIView::commitAnimations();
}

// The sheen just left of its superview.
void SheenView::generateInitialState() {
    CGPoint c = center;
    c.x = -bounds->size.width / 2;
    center = c;
}

// The sheen centred on its superview's right edge.
void SheenView::generateTerminalState() {
    UIView* parent = superview();
    if (!parent) return;
    CGPoint c = center;
    c.x = parent->bounds->size.width + bounds->size.width * 0.0f / 2;
    center = c;
}

void SheenView::generateSwooshAnimation() {
    if (!superview()) return;  // taken out by the removal that keeps the cycle: no place to sweep across
    generateInitialState();
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelay(m_startDelay);
    UIView::setAnimationDuration(m_easeInDuration + m_easeOutDuration);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("swooshDidStop");
    generateTerminalState();
    UIView::commitAnimations();
}

Kestrin::dObject* SheenView::easeInDidStop(Kestrin::dArray*) {
    if (m_active) generateEaseOutAnimation();
    return nullptr;
}

void SheenView::endOfSweep() {
    if (!m_active) return;
    if (m_oneDone)
        generateInitialAnimations();
    else
        m_oneDone = true;
}

Kestrin::dObject* SheenView::easeOutDidStop(Kestrin::dArray*) {
    endOfSweep();
    return nullptr;
}

Kestrin::dObject* SheenView::swooshDidStop(Kestrin::dArray*) {
    endOfSweep();
    return nullptr;
}
