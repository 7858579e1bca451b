// The GLES 2.0 renderer over a GL interface that records every call and keeps the bytes of the buffer objects
// it is given, as a GPU would. No context is needed: the renderer is constructed but not initialised.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxRenderReset.h"
#include "graphics/common/IGraphicsContext.h"
#include "tests/graphics/ogles20/RecordingGl.h"

namespace Testing {

class GpuModelGl : public RecordingGl, public Qel::Graphics::IGraphicsContext {
public:
    float maxAnisotropy = 4.0f;
    std::map<GLuint, std::vector<unsigned char>> buffers;  // content by buffer name
    GLuint boundArray = 0, boundElements = 0;

    void* GetGraphicsInterface(const char* name) override {
        return std::strcmp(name, Qel::Graphics::kOpenGLES20Name) == 0 ? static_cast<Qel::Graphics::IOpenGLES20*>(this)
                                                                      : nullptr;
    }
    void PrintState() override {}

    void glGetFloatv(GLenum pname, GLfloat* data) override {
        RecordingGl::glGetFloatv(pname, data);
        if (pname == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT && data) *data = maxAnisotropy;
    }
    // The value of the last float texture parameter (the call text shows it as an enum).
    float lastTexParameterf = 0;
    void glTexParameterf(GLenum target, GLenum pname, GLfloat param) override {
        RecordingGl::glTexParameterf(target, pname, param);
        lastTexParameterf = param;
    }
    void glBindBuffer(GLenum target, GLuint buffer) override {
        RecordingGl::glBindBuffer(target, buffer);
        (target == GL_ARRAY_BUFFER ? boundArray : boundElements) = buffer;
    }
    void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override {
        RecordingGl::glBufferData(target, size, data, usage);
        std::vector<unsigned char>& store = buffers[Bound(target)];
        // New storage has undefined content: a pattern, so a test sees bytes that were never uploaded.
        store.assign(size_t(size), 0xCD);
        if (data) std::memcpy(store.data(), data, size_t(size));
    }
    void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override {
        RecordingGl::glBufferSubData(target, offset, size, data);
        std::vector<unsigned char>& store = buffers[Bound(target)];
        ASSERT_LE(size_t(offset + size), store.size());
        std::memcpy(store.data() + offset, data, size_t(size));
    }

private:
    GLuint Bound(GLenum target) const { return target == GL_ARRAY_BUFFER ? boundArray : boundElements; }
};

class RecordingRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &m_gl;
        values.width = values.height = 32;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        m_renderer = new pellix::PxGLES20Renderer();
        m_gl.Clear();
    }
    void TearDown() override {
        pellix::PxResetRenderForTests();
        Qel::QuorvaneZerirad::SetApplicationHookValues(Qel::QuorvaneZerirad::ApplicationHookValues());
    }

    GpuModelGl m_gl;
    pellix::PxGLES20Renderer* m_renderer = nullptr;
};

}  // namespace Testing
