// The 2D tests' recording renderer with the calls of 3D drawing written down too (material state, lights,
// matrices, texture units, programs), and a fixture with a 1024 x 600 display: the native portrait 600 x 1024
// screen turned to landscape, as the game sees the window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxWorldReset.h"
#include "tests/engine/render/2d/Recording2D.h"

namespace Testing {

// Overrides write a line to the inherited log and then pass the call on, so renderer state still
// changes as it would without recording. Calls sent to R2 go through the 2D recorder; those sent
// to GL skip it. Since the line is written before the call goes on, anything logged by nested
// calls comes after it.
class Recording3DRenderer : public Recording2DRenderer {
public:
    using GL = pellix::PxGLES20Renderer;
    using R2 = Recording2DRenderer;
    // The texture last bound on each unit (null: none).
    pellix::PxTexture* bound[8] = {};

    // The calls whose text begins with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
        // A prefix also catches longer names: "setFog" finds setFogColor lines too, while "setFog
        // " with the space does not. The break keeps a call that matches two prefixes from being
        // listed twice.
        std::vector<std::string> found;
        for (const std::string& call : log)
            for (const char* p : prefixes)
                if (call.rfind(p, 0) == 0) {
                    found.push_back(call);
                    break;
                }
        return found;
    }

    // While m_quiet is up, a setCap call made by the base on the way still runs but leaves no line
    // of its own, so the log shows setCap only where it was called directly.
    void enableCap(pellix::PxRendererDefs::CapType cap) override {
        m_quiet = true;
        R2::enableCap(cap);
        m_quiet = false;
    }
    void disableCap(pellix::PxRendererDefs::CapType cap) override {
        m_quiet = true;
        R2::disableCap(cap);
        m_quiet = false;
    }
    void setCap(pellix::PxRendererDefs::CapType cap, unsigned char on) override {
        // Enums and flags are logged as numbers, such as "setCap 3 1", so renumbering an enum
        // changes the text that tests expect.
        if (!m_quiet) Note("setCap " + std::to_string(cap) + " " + std::to_string(on));
        GL::setCap(cap, on);
    }
    void bindTexture(unsigned long unit, pellix::PxTexture* t) override {
        // Units from 8 up are passed on but not remembered. The array holds plain pointers and
        // does not keep a texture alive, so a test should compare them rather than read through
        // them after a release.
        if (unit < 8) bound[unit] = t;
        R2::bindTexture(unit, t);
    }
    void activateTexture(unsigned long unit) override {
        Note("activateTexture " + std::to_string(unit));
        GL::activateTexture(unit);
    }
    void setTextureEnvMode(unsigned long unit, pellix::PxRendererDefs::TextureEnvMode mode) override {
        Note("setTextureEnvMode " + std::to_string(unit) + " " + std::to_string(mode));
        GL::setTextureEnvMode(unit, mode);
    }
    void multMatrix(const pellix::PxMatrix44& m) override {
        // The values are not logged; a test can check how often and when a matrix was multiplied,
        // but not which one.
        Note("multMatrix");
        GL::multMatrix(m);
    }
    void setMaterial(pellix::PxRendererDefs::MaterialParam param, const pellix::PxColor& c,
                     pellix::PxColor::ColorOperation op, pellix::PxColor::ColorMask mask) override {
        // The numbers are the parameter, then r, g, b, a, then operation and mask: "setMaterial 2
        // 1 0 0 1 0 15" is parameter 2 in opaque red with operation 0 and mask 15.
        Note("setMaterial " + std::to_string(param) + " " + Text(c.r) + " " + Text(c.g) + " " + Text(c.b) + " " +
             Text(c.a) + " " + std::to_string(op) + " " + std::to_string(mask));
        GL::setMaterial(param, c, op, mask);
    }
    void setMaterialShininess(float s) override {
        Note("setMaterialShininess " + Text(s));
        GL::setMaterialShininess(s);
    }
    void setAlphaFunc(pellix::PxRendererDefs::CompareFunc f, float reference) override {
        Note("setAlphaFunc " + std::to_string(f) + " " + Text(reference));
        GL::setAlphaFunc(f, reference);
    }
    void setCullingMode(pellix::PxRendererDefs::CullingMode mode) override {
        Note("setCullingMode " + std::to_string(mode));
        GL::setCullingMode(mode);
    }
    void setDepthBias(float bias) override {
        Note("setDepthBias " + Text(bias));
        GL::setDepthBias(bias);
    }
    void setDepthFunc(pellix::PxRendererDefs::CompareFunc f) override {
        Note("setDepthFunc " + std::to_string(f));
        GL::setDepthFunc(f);
    }
    void depthMask(unsigned char on) override {
        Note("depthMask " + std::to_string(on));
        GL::depthMask(on);
    }
    void colorMask(pellix::PxColor::ColorMask mask) override {
        Note("colorMask " + std::to_string(mask));
        GL::colorMask(mask);
    }
    void setFog(pellix::PxRendererDefs::FogMode mode, float density, float start, float end) override {
        Note("setFog " + std::to_string(mode) + " " + Text(density) + " " + Text(start) + " " + Text(end));
        GL::setFog(mode, density, start, end);
    }
    void setFogColor(const float* rgba) override {
        // Four floats are read without a null check, so the caller must pass a full rgba array.
        Note("setFogColor " + Text(rgba[0]) + " " + Text(rgba[1]) + " " + Text(rgba[2]) + " " + Text(rgba[3]));
        GL::setFogColor(rgba);
    }
    void setCustomBaseProgram(pellix::PxShaderProgram* program) override {
        if (!m_quiet) Note(program ? "setCustomBaseProgram" : "setCustomBaseProgram none");
        GL::setCustomBaseProgram(program);
    }
    void addModifierProgram(pellix::PxShaderComponent* c) override {
        // The component is not named in the line, here or on removal, so the log gives order and
        // count only.
        Note("addModifierProgram");
        GL::addModifierProgram(c);
    }
    void removeModifierProgram(pellix::PxShaderComponent* c) override {
        Note("removeModifierProgram");
        GL::removeModifierProgram(c);
    }
    void restoreDefault3DBaseProgram() override {
        Note("restoreDefault3DBaseProgram");
        // The base may restore its program through setCustomBaseProgram; the flag hides that inner
        // call, leaving the one line above for the whole restore.
        m_quiet = true;
        GL::restoreDefault3DBaseProgram();
        m_quiet = false;
    }
    void enableLight(unsigned long light) override {
        Note("enableLight " + std::to_string(light));
        GL::enableLight(light);
    }
    void disableLight(unsigned long light) override {
        Note("disableLight " + std::to_string(light));
        GL::disableLight(light);
    }
    void setLightParams(unsigned long light, pellix::PxRendererDefs::LightParam p, const float* v) override {
        // Four floats are read whatever the parameter is, so even a light parameter that needs a
        // single value must come in an array of four.
        Note("setLightParams " + std::to_string(light) + " " + std::to_string(p) + " " + Text(v[0]) + " " + Text(v[1]) +
             " " + Text(v[2]) + " " + Text(v[3]));
        GL::setLightParams(light, p, v);
    }
    void applyLightingState(const pellix::PxLightingState* state) override {
        // Only the priority of index 0 is logged; states that differ at other indices give the
        // same line. A null state is logged as "none".
        Note(state ? "applyLightingState " + std::to_string(state->getLightingEnable()) + " " +
                         std::to_string(state->getPriority(0))
                   : std::string("applyLightingState none"));
        GL::applyLightingState(state);
    }

    void setVertexAttribPointer(pellix::PxRendererDefs::VertexAttrib a, long size,
                                pellix::PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                unsigned char normalized, unsigned char flag) override {
        // With a vertex buffer bound, GL takes this pointer as a byte offset, so keeping it as an
        // integer lets a test compare it with the layout, such as 12 for data after three floats.
        // The attribute number must be below 8, the size of the array.
        attribOffsets[a] = reinterpret_cast<uintptr_t>(pointer);
        R2::setVertexAttribPointer(a, size, type, stride, pointer, normalized, flag);
    }
    // Switches a capability the renderer reports (tangents, for one).
    void SetCapability(pellix::PxRendererDefs::RendererCap cap, bool on) { m_caps[cap] = on ? 1 : 0; }

    // The pointer last given to each attribute.
    uintptr_t attribOffsets[8] = {};

    static std::string Text(float v) {
        char text[32];
        // %g keeps six significant digits and drops trailing zeros: 1.0f gives "1", 0.5f gives
        // "0.5" and 0.70710677f gives "0.707107". Floats that differ only beyond that look equal
        // in the log.
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

private:
    // This does not look at m_quiet; only setCap and setCustomBaseProgram do, so other calls made
    // during a quiet stretch are still logged.
    void Note(const std::string& text) { log.push_back(text); }
    // A plain bool, not a counter: quiet stretches must not nest, as the end of the inner one
    // would turn logging back on for the outer one.
    bool m_quiet = false;
};

class Scene3D : public ::testing::Test {
protected:
    // The hook values go in first so that the device and renderer set-up that follows runs with
    // this test's gl and its 1024 x 600 size.
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        values.width = 1024;
        values.height = 600;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        shutdown_UIScreen();
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
        renderer = new Recording3DRenderer();
        renderer->init();
        renderer->set3DDefaults();
        // Clearing comes last, so a test's log starts with its own calls and not with those of
        // init and set3DDefaults. The bound and attribOffsets arrays are not cleared and may hold
        // values from set-up.
        renderer->log.clear();
    }
    // The world is reset while the hook values still point at gl. They are emptied afterwards
    // because gl is a member and dies with the fixture, which would leave a dangling pointer for
    // the next test.
    void TearDown() override {
        pellix::PxResetWorldForTests();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }

    FakeGl gl;
    Recording3DRenderer* renderer = nullptr;
};

}  // namespace Testing
