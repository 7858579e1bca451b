// The view tests' renderer: the 2D recording renderer that also turns every 2D quad it draws into a rectangle
// in model-view space (the four corners through the model-view matrix of the moment) with the colour and
// alpha it was drawn with, and a fixture with an autorelease pool, the animation clock at 0 and no blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/render/2d/Recording2D.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIView.h"
#include "uikit/views/ViewsReset.h"

namespace Testing {

struct DrawnQuad {
    float x, y, w, h;
    float r, g, b, a;
};

class ViewRenderer : public Recording2DRenderer {
public:
    std::vector<DrawnQuad> quads;

    void setVertexAttribPointer(pellix::PxRendererDefs::VertexAttrib a, long size,
                                pellix::PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                unsigned char normalized, unsigned char flag) override {
        if (a == 0) {
            m_positions = static_cast<const unsigned char*>(pointer);
            m_stride = stride;
        }
        Recording2DRenderer::setVertexAttribPointer(a, size, type, stride, pointer, normalized, flag);
    }
    void setColor(const pellix::PxColor& c, pellix::PxColor::ColorOperation op,
                  pellix::PxColor::ColorMask mask) override {
        m_colour = c;
        Recording2DRenderer::setColor(c, op, mask);
    }
    void drawElements(pellix::PxRendererDefs::DrawMode mode, long count,
                      pellix::PxRendererDefs::VertexAttribDataType type, const void* indices) override {
        if (m_positions && count == 4) {
            const pellix::PxMatrix44& m = getMatrix(pellix::PxRendererDefs::MatrixModel);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int k = 0; k < 4; ++k) {
                const float* p = reinterpret_cast<const float*>(m_positions + k * m_stride);
                const float X = m(0, 0) * p[0] + m(0, 1) * p[1] + m(0, 3);
                const float Y = m(1, 0) * p[0] + m(1, 1) * p[1] + m(1, 3);
                x0 = std::min(x0, X), y0 = std::min(y0, Y), x1 = std::max(x1, X), y1 = std::max(y1, Y);
            }
            quads.push_back({x0, y0, x1 - x0, y1 - y0, m_colour.r, m_colour.g, m_colour.b, m_colour.a});
        }
        Recording2DRenderer::drawElements(mode, count, type, indices);
    }

private:
    const unsigned char* m_positions = nullptr;
    long m_stride = 0;
    pellix::PxColor m_colour;
};

class Views : public Graphics2D {
protected:
    void SetUp() override {
        Graphics2D::SetUp();
        Kestrin::ResetViewsForTests();
        // The base made a plain recording renderer; the views draw through this one instead.
        pellix::PxGraphics::shutdown();
        pellix::PxRenderer::shutdown();
        views = new ViewRenderer();
        renderer = views;
        views->init();
        views->set2DDefaults();
        g = pellix::PxGraphics::getInstance();
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        ticks = 0;
    }
    void TearDown() override {
        UIView::clearAnimationStack();  // the animations hold views the pool may hand back
        pool->release();
        Kestrin::ResetViewsForTests();
        Graphics2D::TearDown();
    }

    static UIView* View(float x, float y, float w, float h) {
        return UIView::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h));
    }

    ViewRenderer* views = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
};

}  // namespace Testing
