/*
 * Holds the process-wide renderer pointer, set by construction and cleared by shutdown, and turns
 * vertex counts into primitive counts.
 */
#include "engine/render/PxRenderer.h"

namespace pellix {

PxRenderer* PxRenderer::s_pInstance = nullptr;

PxRenderer::PxRenderer() {
    // With all words zero, isCapSupported answers false until a capability is filled in.
    for (uint32_t& cap : m_caps) cap = 0;
    setInstance(this);
}

// The singleton is cleared by shutdown alone.
PxRenderer::~PxRenderer() = default;

void PxRenderer::shutdown() {
    if (!s_pInstance) return;
    PxRenderer* renderer = s_pInstance;
    // Cleared before the delete, so getInstance already returns null while the destructors run.
    s_pInstance = nullptr;
    delete renderer;
}

unsigned long PxRenderer::getElementCountByVertexCount(PxRendererDefs::DrawMode mode, unsigned long n) {
    using namespace PxRendererDefs;
    switch (mode) {
        case DrawPoints:
        case DrawLineLoop:
            return n;
        case DrawLineStrip:
            return n > 0 ? n - 1 : 0;
        case DrawLines:
            return n / 2;
        case DrawTriangles:
            return n / 3;
        case DrawTriangleStrip:
        case DrawTriangleFan:
            // Five vertices make three triangles; the test keeps the unsigned subtraction from
            // wrapping for 0 or 1.
            return n > 1 ? n - 2 : 0;
    }
    return 0;
}

}  // namespace pellix
