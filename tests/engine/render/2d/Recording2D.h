// A GLES 2.0 renderer on the recording GL interface that also writes down, as short texts, the renderer calls
// 2D drawing makes, and a fixture with a 1024 x 600 display seen in portrait (native 600 x 1024).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderReset.h"
#include "engine/render/PxTexture.h"
#include "tests/engine/render/FakeGl.h"
#include "uikit/views/UIScreen.h"

namespace Testing {

// Each override writes its line first and then forwards to the base renderer, so the renderer's
// state and the GL calls on the fake interface still come about as usual, and a nested call that
// reaches another override is logged after its caller. The fixture below builds such a renderer on
// its own fake GL for each test. Tests then draw, and check the log, the wanted state or the GL
// record. Setup installs the hook values before the renderer is made, and teardown undoes things
// in reverse.
class Recording2DRenderer : public pellix::PxGLES20Renderer {
public:
    using Base = pellix::PxGLES20Renderer;
    // Nothing here empties the log, and init() and set2DDefaults() already run on this object, so
    // a test that wants just its own calls has to clear it first.
    std::vector<std::string> log;

    // Matches plain text from the start, in call order: "enableTexture 1" also finds
    // "enableTexture 10", and an empty prefix returns the whole log.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : log)
            if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
        return found;
    }

    void drawElements(pellix::PxRendererDefs::DrawMode mode, long count,
                      pellix::PxRendererDefs::VertexAttribDataType type, const void* indices) override {
        // Enum values are written as numbers, so mode 4 with 6 indices gives "drawElements 4 6";
        // the index type and pointer are left out.
        Note("drawElements " + std::to_string(mode) + " " + std::to_string(count));
        Base::drawElements(mode, count, type, indices);
    }
    void setColor(const pellix::PxColor& c, pellix::PxColor::ColorOperation op,
                  pellix::PxColor::ColorMask mask) override {
        // The operation and mask are not in the text, so two calls that differ only in those look
        // the same.
        Note("setColor " + Text(c.r) + " " + Text(c.g) + " " + Text(c.b) + " " + Text(c.a));
        Base::setColor(c, op, mask);
    }
    void enableCap(pellix::PxRendererDefs::CapType cap) override {
        Note("enableCap " + std::to_string(cap));
        Base::enableCap(cap);
    }
    void disableCap(pellix::PxRendererDefs::CapType cap) override {
        Note("disableCap " + std::to_string(cap));
        Base::disableCap(cap);
    }
    void setBlendFunc(pellix::PxRendererDefs::BlendFunc s, pellix::PxRendererDefs::BlendFunc d) override {
        Note("setBlendFunc " + std::to_string(s) + " " + std::to_string(d));
        Base::setBlendFunc(s, d);
    }
    void setCustomBaseProgram(pellix::PxShaderProgram* program) override {
        // Setting a program and setting null log the same text; ProgramName() tells them apart.
        Note("setCustomBaseProgram");
        Base::setCustomBaseProgram(program);
    }
    void setScissor(const pellix::PxRect& r) override {
        Note("setScissor " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
             std::to_string(r.height));
        Base::setScissor(r);
    }
    void enableTexture(unsigned long unit) override {
        Note("enableTexture " + std::to_string(unit));
        Base::enableTexture(unit);
    }
    void disableTexture(unsigned long unit) override {
        Note("disableTexture " + std::to_string(unit));
        Base::disableTexture(unit);
    }
    void bindTexture(unsigned long unit, pellix::PxTexture* t) override {
        // Only the unit is logged, not which texture was bound or whether it was null.
        Note("bindTexture " + std::to_string(unit));
        Base::bindTexture(unit, t);
    }
    void enableVertexAttribArray(pellix::PxRendererDefs::VertexAttrib a) override {
        Note("enableVertexAttribArray " + std::to_string(a));
        Base::enableVertexAttribArray(a);
    }
    void disableVertexAttribArray(pellix::PxRendererDefs::VertexAttrib a) override {
        Note("disableVertexAttribArray " + std::to_string(a));
        Base::disableVertexAttribArray(a);
    }
    void setVertexAttribPointer(pellix::PxRendererDefs::VertexAttrib a, long size,
                                pellix::PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                unsigned char normalized, unsigned char flag) override {
        Note("setVertexAttribPointer " + std::to_string(a) + " " + std::to_string(size) + " " + std::to_string(type) +
             " " + std::to_string(stride));
        Base::setVertexAttribPointer(a, size, type, stride, pointer, normalized, flag);
    }
    void setMatrixMode(pellix::PxRendererDefs::MatrixMode mode) override {
        Note("setMatrixMode " + std::to_string(mode));
        Base::setMatrixMode(mode);
    }
    void pushMatrix() override {
        Note("pushMatrix");
        Base::pushMatrix();
    }
    void popMatrix() override {
        Note("popMatrix");
        Base::popMatrix();
    }
    void loadIdentity() override {
        Note("loadIdentity");
        Base::loadIdentity();
    }
    void loadMatrix(const pellix::PxMatrix44& m) override {
        Note("loadMatrix");
        Base::loadMatrix(m);
    }

    pellix::PxShaderProgram* Program() { return getWantedState().getCustomBaseProgram(); }
    // The name of the wanted base program's first component, "" for none.
    std::string ProgramName() {
        pellix::PxShaderProgram* p = Program();
        return p && p->getComponent(0) ? std::string(p->getComponent(0)->getName().getData()) : std::string();
    }
    // This is a reference, not a copy, so keep a PxColor of your own to compare before and after a
    // draw.
    const pellix::PxColor& Color() { return getWantedState().getMaterial().base; }

private:
    void Note(const std::string& text) { log.push_back(text); }
    static std::string Text(float v) {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits: 1.0f becomes "1", 0.5f "0.5"
        // and a third "0.333333". Expected texts must be written that way.
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
};

class Graphics2D : public ::testing::Test {
protected:
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        values.width = 1024;
        values.height = 600;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        shutdown_UIScreen();
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
        renderer = new Recording2DRenderer();
        renderer->init();
        renderer->set2DDefaults();
        g = pellix::PxGraphics::getInstance();
    }
    void TearDown() override {
        // Textures go first, while the renderer and the fake GL they were made on still exist.
        for (pellix::PxTexture* t : m_textures) t->release();
        pellix::PxResetRenderForTests();
        // The hook values hold the address of the gl member, which dies with the fixture, so they
        // are cleared before the next test can read them.
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }

    // A texture of the size and format (1 RGBA, 0 RGB), held until the fixture ends.
    pellix::PxTexture* Texture(int width, int height, int32_t format = pellix::PxTexture::FormatRGB) {
        pellix::PxTexture* t = renderer->createTextureInstance();
        // This reference belongs to the fixture and is matched by the release() in TearDown, so a
        // test must not release it itself.
        t->addRef();
        pellix::PxTexture::InitParam param;
        param.format = format;
        param.pixelType = 0;
        // Sizes are cut to 16 bits: 65535 is the largest that survives, and 65536 would become 0.
        param.width = static_cast<uint16_t>(width);
        param.height = static_cast<uint16_t>(height);
        t->init(param);
        m_textures.push_back(t);
        return t;
    }

    FakeGl gl;
    Recording2DRenderer* renderer = nullptr;
    pellix::PxGraphics* g = nullptr;

private:
    std::vector<pellix::PxTexture*> m_textures;
};

}  // namespace Testing
