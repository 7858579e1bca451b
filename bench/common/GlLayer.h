// What every GL interface put in front of the pass-through one shares: it answers the GL and context requests
// itself and hands every other interface request to the context it stands in front of. A layer overrides the GL
// calls it watches and passes each on through m_gl.
#pragma once

#include <cstring>

#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"

namespace QvBench {

class GlLayer : public Qel::Graphics::IGraphicsContext, public Qel::Graphics::IOpenGLES20 {
public:
    explicit GlLayer(Qel::Graphics::IGraphicsContext* inner)
        : m_context(inner),
          m_gl(static_cast<Qel::Graphics::IOpenGLES20*>(inner->GetGraphicsInterface(Qel::Graphics::kOpenGLES20Name))) {}

    void* GetGraphicsInterface(const char* name) override {
        if (name && std::strcmp(name, Qel::Graphics::kOpenGLES20Name) == 0)
            return static_cast<Qel::Graphics::IOpenGLES20*>(this);
        if (name && std::strcmp(name, Qel::Graphics::kGraphicsContextName) == 0)
            return static_cast<Qel::Graphics::IGraphicsContext*>(this);
        return m_context->GetGraphicsInterface(name);
    }
    void PrintState() override {}

protected:
    Qel::Graphics::IGraphicsContext* m_context;
    Qel::Graphics::IOpenGLES20* m_gl;
};

}  // namespace QvBench
