#pragma once
// The layer of renderers over GL: it knows the extension string and fills the capabilities it reveals.

#include "engine/render/PxRenderer.h"

namespace pellix {

class PxGLRenderer : public PxRenderer {
public:
    PxGLRenderer();
    ~PxGLRenderer() override;

    // Reads the extension string, then fills the capability table.
    void init() override;
    int32_t getVersion() override { return m_iVersion; }
    void initCapabilities() override;
    virtual const char* getGLExtensions() = 0;

    // Whether the name stands as a whole word, between spaces or the ends, in the extension string. False
    // before init, for an empty name and for a name holding a space.
    bool isExtensionSupported(const char* name) const;
    // The same test on a given string.
    static bool isExtensionInString(const char* extensions, const char* name);

protected:
    const char* m_szExtensions = nullptr;
    int32_t m_iVersion = 0;
};

}  // namespace pellix
