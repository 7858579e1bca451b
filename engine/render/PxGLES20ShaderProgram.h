#pragma once
// A shader program on OpenGL ES 2.0. Compiling joins the texts of the vertex components into one vertex shader
// and those of the fragment components into one fragment shader, binds the fixed attribute locations, links,
// and builds the table of active uniforms keyed by the CRC-32 (seed 1) of their names. Values are uploaded only
// when they changed.

#include <cstdint>

#include "engine/render/PxRendererDefs.h"
#include "engine/render/PxShaderProgram.h"
#include "engine/render/PxShaderUniform.h"

namespace Qel {
namespace Graphics {
class IOpenGLES20;
}
}  // namespace Qel

namespace pellix {

class PxGLES20ShaderProgram : public PxShaderProgram {
public:
    static constexpr int32_t kMaxActiveUniforms = 128;
    static constexpr int32_t kValueBlockSize = 2048;

    struct ActiveUniform {
        PxShaderUniform* uniform = nullptr;
        uint32_t key = 0;
        int32_t location = -1;
    };

    explicit PxGLES20ShaderProgram(unsigned char builtin);
    ~PxGLES20ShaderProgram() override;

    unsigned long getProgram() const override { return m_uiProgram; }
    PxShaderUniform* getUniform(unsigned long key) override {
        for (int32_t i = 0; i < m_iActiveCount; ++i)
            if (m_active[i].key == key) return m_active[i].uniform;
        return nullptr;
    }
    PxShaderUniform* getUniformByName(const PxString& name) override;
    // False without a vertex or a fragment component, when GL makes no object, or when a shader does not compile
    // or the program does not link; the compiler's or linker's log is printed.
    bool compile() override;
    void activate() override;
    void applyUniforms(unsigned char force) override;
    bool validate() override { return true; }  // Checked when it links; not against the draw state.
    long getVertAttribLocation(PxRendererDefs::VertexAttrib attrib) const {
        return attrib >= 0 && attrib < PxRendererDefs::NumVertexAttribs ? m_aiAttribLocations[attrib] : -1;
    }
    long getNumActiveUniforms() const { return m_iActiveCount; }
    const ActiveUniform& getActiveUniform(long i) const { return m_active[i]; }
    // The value block offset of a uniform's slot (for inspection).
    long getValueOffset(const PxShaderUniform* uniform) const {
        return static_cast<const uint8_t*>(uniform->getData()) - m_valueBlock;
    }

    static const unsigned int s_aGLShaderTypes[2];
    static const uint32_t s_aUniformDataTypeSizes[PxShaderDefs::NumUniformTypes];

protected:
    void deleteProgram();
    bool buildSource(PxShaderDefs::ShaderTp type, long n, PxShaderComponent** list);
    bool compileShader(PxShaderDefs::ShaderTp type, const char* text);
    void bindVertexAttributes();
    void fetchVertexAttributeLocations();
    void bindUniforms();
    void initDefaultTextureSamplers();
    void clearUniformTable();

    Qel::Graphics::IOpenGLES20* m_pGL = nullptr;
    uint32_t m_uiProgram = 0;
    uint32_t m_uiVertexShader = 0;
    uint32_t m_uiFragmentShader = 0;
    int32_t m_aiAttribLocations[PxRendererDefs::NumVertexAttribs];
    int32_t m_iActiveCount = 0;
    ActiveUniform m_active[kMaxActiveUniforms];
    alignas(16) uint8_t m_valueBlock[kValueBlockSize];
    PxString m_vertexSrc;
    PxString m_fragmentSrc;
};

// The fixed texts programs are assembled with.
struct PxGLES20ShaderCode {
    static const char* const s_ffpProgramHead;
    static const char* const s_ffpMainHead;
    static const char* const s_ffpMainTail;
    static const char* const s_vertexAttribNames[PxRendererDefs::NumVertexAttribs];
};

}  // namespace pellix
