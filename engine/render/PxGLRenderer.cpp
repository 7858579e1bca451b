/*
 * Turns the GL extension string into capability flags and whole-word queries. init has to run
 * first: it fetches the string from the derived class, and the capability step reads that stored
 * string.
 */
#include "engine/render/PxGLRenderer.h"

#include <cstring>

namespace pellix {

PxGLRenderer::PxGLRenderer() = default;
PxGLRenderer::~PxGLRenderer() = default;

void PxGLRenderer::init() {
    m_szExtensions = getGLExtensions();
    initCapabilities();
}

void PxGLRenderer::initCapabilities() {
    m_caps[PxRendererDefs::SupportsPVRTC] = isExtensionSupported("GL_IMG_texture_compression_pvrtc") ? 1 : 0;
    m_caps[PxRendererDefs::SupportsBGRA8888] = isExtensionSupported("GL_IMG_texture_format_BGRA8888") ? 1 : 0;
}

bool PxGLRenderer::isExtensionSupported(const char* name) const {
    return isExtensionInString(m_szExtensions, name);
}

bool PxGLRenderer::isExtensionInString(const char* extensions, const char* name) {
    if (!extensions || !name || !*name || std::strchr(name, ' ')) return false;
    const size_t length = std::strlen(name);
    const char* start = extensions;
    for (;;) {
        // A hit inside a longer word does not count: GL_A in "GL_AB GL_A" is first followed by B,
        // so the scan goes on to the second word.
        const char* found = std::strstr(start, name);
        if (!found) return false;
        const char* end = found + length;
        // An occurrence that begins where a rejected one ended counts as beginning a word.
        if ((found == start || found[-1] == ' ') && (*end == ' ' || *end == '\0')) return true;
        start = end;
    }
}

}  // namespace pellix
