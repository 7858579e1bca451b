// The shadow of one OpenGL ES 2.0 context: its fixed-function state, the default texture object's parameters,
// the texture units, the bindings, the vertex attributes and the handle record lists of its objects.
//
// For a kind the State manages (its Info bit), every binding it holds is a handle; for any other kind, the
// driver's name. The State decides nothing about handles: the shadow-state context records into it. Upload
// replays it into a GL context in an order that carries the dependencies between objects; Download reads the
// driver's current state back.
//
// Used on the thread on which its GL context is current; nothing is locked.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/Handles.h"
#include "graphics/ogles20/Objects.h"
#include "graphics/ogles20/Program.h"
#include "graphics/ogles20/Texture.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

// Receives the lines of a state report, each ending in a newline.
using PrintLineFunction = void (*)(const char* line, void* context);

class State {
public:
    // The object kinds a State manages.
    enum Info : uint32_t {
        kInfoTextures = 0x01,
        kInfoBuffers = 0x02,
        kInfoPrograms = 0x04,
        kInfoShaders = 0x08,
        kInfoUniforms = 0x10,
        kInfoFramebuffers = 0x20,
        kInfoRenderbuffers = 0x40,
        kInfoAll = 0x7F,
    };

    // The nine capability switches, in this order everywhere (report, stream, upload).
    static constexpr int kCapabilityCount = 9;
    static const GLenum kCapabilities[kCapabilityCount];
    // The capability's switch index, or -1.
    static int CapabilityIndex(GLenum cap);

    // The plain state, in the order of the stream's fixed block. Pairs hold the front face, then the back face.
    struct Fixed {
        bool m_capabilities[kCapabilityCount] = {};
        float m_blendColor[4] = {};
        uint32_t m_blendEquationRgb = 0;
        uint32_t m_blendEquationAlpha = 0;
        uint32_t m_blendSrcRgb = 0;
        uint32_t m_blendDstRgb = 0;
        uint32_t m_blendSrcAlpha = 0;
        uint32_t m_blendDstAlpha = 0;
        float m_colorClearValue[4] = {};
        float m_depthClearValue = 0;
        int32_t m_stencilClearValue = 0;
        bool m_colorWritemask[4] = {};
        uint32_t m_cullFaceMode = 0;
        uint32_t m_frontFace = 0;
        uint32_t m_depthFunc = 0;
        bool m_depthWritemask = false;
        float m_depthRange[2] = {};
        uint32_t m_generateMipmapHint = 0;
        float m_lineWidth = 0;
        int32_t m_packAlignment = 0;
        int32_t m_unpackAlignment = 0;
        float m_polygonOffsetFactor = 0;
        float m_polygonOffsetUnits = 0;
        float m_sampleCoverageValue = 0;
        bool m_sampleCoverageInvert = false;
        int32_t m_scissorBox[4] = {};
        bool m_scissorBoxSet = false;
        uint32_t m_stencilFunc[2] = {};
        int32_t m_stencilRef[2] = {};
        uint32_t m_stencilValueMask[2] = {};
        uint32_t m_stencilWritemask[2] = {};
        uint32_t m_stencilFail[2] = {};
        uint32_t m_stencilPassDepthFail[2] = {};
        uint32_t m_stencilPassDepthPass[2] = {};
        int32_t m_viewport[4] = {};
        bool m_viewportSet = false;
    };

    // Parameters of texture object 0, per target: index 0 for GL_TEXTURE_2D, 1 for GL_TEXTURE_CUBE_MAP.
    struct DefaultTexture {
        uint32_t m_magFilter[2] = {};
        uint32_t m_minFilter[2] = {};
        uint32_t m_wrapS[2] = {};
        uint32_t m_wrapT[2] = {};
        uint32_t m_generateMipmap[2] = {};
    };

    // The plain fields get no values here: call InitDefaults or Download before any other use.
    State(ICoreAllocator* allocator, uint32_t textureUnits, uint32_t info);
    // A copy of every kind (Info 0x7F and the other's): its records share the other's shadow objects and keep
    // their handles, so the copied bindings name the copy's records.
    State(const State& other);
    State& operator=(const State& other);
    ~State();

    // Copies the other State; lists of kinds that mask AND the other's Info does not manage are left alone.
    void CopyByInfo(const State& other, uint32_t mask);
    void DeleteAllocatedData();
    // Units are made and destroyed through the allocator; false when one could not be made (the units made
    // stay).
    bool SetNrTextureUnits(uint32_t count);
    uint32_t GetNrTextureUnits() const { return static_cast<uint32_t>(m_units.size()); }
    ServerTextureUnit* GetTextureUnit(uint32_t index) const {
        return index < m_units.size() ? m_units[index] : nullptr;
    }
    // The unit GL_ACTIVE_TEXTURE names, or null when it names none.
    ServerTextureUnit* GetActiveTextureUnit() const;

    void ClearTextures();
    void ClearBuffers();
    void ClearPrograms();
    void ClearShaders();
    void ClearFramebuffers();
    void ClearRenderbuffers();

    bool IsValidTextureBinding(uint32_t handle) const { return m_textures.Find(handle) != nullptr; }
    bool IsValidBufferBinding(uint32_t handle) const { return m_buffers.Find(handle) != nullptr; }
    bool IsValidProgramBinding(uint32_t handle) const { return m_programs.Find(handle) != nullptr; }
    bool IsValidShaderBinding(uint32_t handle) const { return m_shaders.Find(handle) != nullptr; }
    bool IsValidFramebufferBinding(uint32_t handle) const { return m_framebuffers.Find(handle) != nullptr; }
    bool IsValidRenderbufferBinding(uint32_t handle) const { return m_renderbuffers.Find(handle) != nullptr; }
    // True when the location is a uniform handle of a program in the program list.
    bool IsValidUniformBinding(int32_t location) const { return FindUniform(location) != nullptr; }
    UniformRecord* FindUniform(int32_t location) const;

    // Sets every field that has a default; the blend colour starts at zeros and both blend equations at
    // GL_FUNC_ADD, as in a fresh context.
    void InitDefaults();
    // Replays the State into the context; changes nothing in the State.
    void Upload(IOpenGLES20* gl) const;
    // Reads the driver's state; bindings of managed kinds are turned back into the handles of the records that
    // hold those driver names (0 when none does).
    void Download(IOpenGLES20* gl);
    // The state report, one line per value; without a line function the lines go to the trace facility.
    void Print(PrintLineFunction line = nullptr, void* context = nullptr) const;

    bool Manages(uint32_t kind) const { return (m_info & kind) != 0; }
    uint32_t GetInfo() const { return m_info; }
    void SetInfo(uint32_t info) { m_info = info; }
    ICoreAllocator* GetAllocator() const { return m_allocator; }

    // A handle of a managed kind to what the driver must get: 0 for 0, a live handle's driver name, else
    // 0xFFFFFFFF so that the driver reports the error.
    uint32_t TranslateTexture(uint32_t handle) const { return Translate(m_textures, handle); }
    uint32_t TranslateBuffer(uint32_t handle) const { return Translate(m_buffers, handle); }
    uint32_t TranslateProgram(uint32_t handle) const { return Translate(m_programs, handle); }
    uint32_t TranslateShader(uint32_t handle) const { return Translate(m_shaders, handle); }
    uint32_t TranslateFramebuffer(uint32_t handle) const { return Translate(m_framebuffers, handle); }
    uint32_t TranslateRenderbuffer(uint32_t handle) const { return Translate(m_renderbuffers, handle); }

    // A fresh handle: unique in this State, never 0, never 0xFFFFFFFF, below 0x80000000.
    uint32_t NewHandle();
    // Keeps the uniform index of live locations in step with the programs' uniform lists.
    void AddUniformToIndex(UniformRecord* record) { m_uniformIndex[record->m_handle] = record; }
    void RemoveProgramUniformsFromIndex(const Program& program);
    void RebuildUniformIndex();

    Fixed m_fixed;
    DefaultTexture m_defaultTexture;
    uint32_t m_activeTexture = GL_TEXTURE0;
    uint32_t m_arrayBufferBinding = 0;
    uint32_t m_elementArrayBufferBinding = 0;
    uint32_t m_framebufferBinding = 0;
    uint32_t m_renderbufferBinding = 0;
    uint32_t m_currentProgram = 0;

    HandleList<Texture> m_textures;
    HandleList<Buffer> m_buffers;
    HandleList<Framebuffer> m_framebuffers;
    HandleList<Renderbuffer> m_renderbuffers;
    HandleList<Program> m_programs;
    HandleList<Shader> m_shaders;

    std::map<uint32_t, Attrib> m_attribs;
    std::map<uint32_t, bool> m_attribArrays;

private:
    template <class T>
    static uint32_t Translate(const HandleList<T>& list, uint32_t handle) {
        if (handle == 0) return 0;
        const HandleRecord<T>* record = list.Find(handle);
        return record ? record->m_driverName : kInvalidName;
    }
    template <class T>
    bool CopyList(HandleList<T>& into, const HandleList<T>& from);
    bool IsHandleInUse(uint32_t handle) const;
    void DownloadHandlesToRecords();

    ICoreAllocator* m_allocator;
    uint32_t m_info;
    std::vector<ServerTextureUnit*> m_units;
    std::unordered_map<uint32_t, UniformRecord*> m_uniformIndex;
    uint32_t m_nextHandle = 1;
    bool m_handlesWrapped = false;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
