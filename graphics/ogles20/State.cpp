/*
 * Builds, copies, resets and frees the shadowed GL state without calling the driver. Copy
 * construction and assignment both run through CopyByInfo, which replaces the lists of managed
 * kinds, duplicates the texture units and takes over plain state and bindings. Handles keep their
 * numbers across a copy, so the handle counter must move past them. The uniform index holds plain
 * pointers into the programs' uniform lists and has to follow changes to those lists. When memory
 * runs out, the failure is logged and the State is left with parts absent.
 */
#include "graphics/ogles20/State.h"

#include "graphics/common/GlesTrace.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

// A switch's position here is its index in Fixed::m_capabilities, so a new order would change what
// each stored bool means.
const GLenum State::kCapabilities[kCapabilityCount] = {
    GL_BLEND,           GL_CULL_FACE,           GL_DEPTH_TEST,
    GL_DITHER,          GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,        GL_STENCIL_TEST,
};

// GL_DITHER gives 3; an enum outside the table gives -1, which must be tested before it is used as
// an index.
int State::CapabilityIndex(GLenum cap) {
    for (int i = 0; i < kCapabilityCount; ++i)
        if (kCapabilities[i] == cap) return i;
    return -1;
}

// A shortfall of units shows only in the log and in GetNrTextureUnits.
State::State(ICoreAllocator* allocator, uint32_t textureUnits, uint32_t info) : m_allocator(allocator), m_info(info) {
    SetNrTextureUnits(textureUnits);
}

// The allocator must be set first, as the copy allocates through it. The Info given here is
// provisional: CopyByInfo replaces it with the other's bits.
State::State(const State& other) : m_allocator(other.m_allocator), m_info(kInfoAll) {
    CopyByInfo(other, kInfoAll);
}

// Keeps this State's own allocator, unlike the copy constructor.
State& State::operator=(const State& other) {
    CopyByInfo(other, kInfoAll);
    return *this;
}

State::~State() {
    DeleteAllocatedData();
}

// Appends, so the caller clears the target first. A record that cannot be made is skipped and the
// rest are still copied; false means that some of the source's handles have no record here.
template <class T>
bool State::CopyList(HandleList<T>& into, const HandleList<T>& from) {
    bool ok = true;
    for (const HandleRecord<T>* record : from) {
        if (!record) continue;
        HandleRecord<T>* copy = NewObject<HandleRecord<T>>(m_allocator);
        if (!copy) {
            ok = false;
            continue;
        }
        // Same handle: the bindings copied with the plain state name the copy's own records.
        copy->m_handle = record->m_handle;
        copy->m_driverName = record->m_driverName;
        copy->m_object = record->m_object;
        into.Append(copy);
    }
    return ok;
}

// The new Info is set before the lists are touched, because Manages tests it. With mask 0x03 and
// an other of 0x7F, Info becomes 0x03: textures and buffers are replaced, the other four lists
// stay.
void State::CopyByInfo(const State& other, uint32_t mask) {
    // Without this, a self-copy would clear the lists it is about to read.
    if (&other == this) return;
    bool ok = true;
    m_info = mask & other.m_info;
    m_fixed = other.m_fixed;
    if (Manages(kInfoTextures)) {
        ClearTextures();
        ok &= CopyList(m_textures, other.m_textures);
    }
    m_defaultTexture = other.m_defaultTexture;
    // The old units are destroyed first, since assign only overwrites the pointers. A unit that
    // cannot be copied stays null at its index, so later units keep their numbers.
    SetNrTextureUnits(0);
    m_units.assign(other.m_units.size(), nullptr);
    for (size_t i = 0; i < other.m_units.size(); ++i) {
        if (!other.m_units[i]) continue;
        m_units[i] = NewObject<ServerTextureUnit>(m_allocator, *other.m_units[i]);
        ok &= m_units[i] != nullptr;
    }
    m_activeTexture = other.m_activeTexture;
    if (Manages(kInfoBuffers)) {
        ClearBuffers();
        ok &= CopyList(m_buffers, other.m_buffers);
    }
    m_arrayBufferBinding = other.m_arrayBufferBinding;
    m_elementArrayBufferBinding = other.m_elementArrayBufferBinding;
    if (Manages(kInfoFramebuffers)) {
        ClearFramebuffers();
        ok &= CopyList(m_framebuffers, other.m_framebuffers);
    }
    if (Manages(kInfoRenderbuffers)) {
        ClearRenderbuffers();
        ok &= CopyList(m_renderbuffers, other.m_renderbuffers);
    }
    if (Manages(kInfoShaders)) {
        ClearShaders();
        ok &= CopyList(m_shaders, other.m_shaders);
    }
    if (Manages(kInfoPrograms)) {
        ClearPrograms();
        ok &= CopyList(m_programs, other.m_programs);
    }
    m_framebufferBinding = other.m_framebufferBinding;
    m_renderbufferBinding = other.m_renderbufferBinding;
    m_currentProgram = other.m_currentProgram;
    m_attribs = other.m_attribs;
    m_attribArrays = other.m_attribArrays;
    // The counter only moves up, past the copied handles and past those of lists that were kept.
    // Once either side has wrapped, NewHandle has to check for handles in use.
    if (other.m_nextHandle > m_nextHandle) m_nextHandle = other.m_nextHandle;
    m_handlesWrapped = m_handlesWrapped || other.m_handlesWrapped;
    // ClearPrograms emptied the index; without a rebuild the copied programs' uniform locations
    // would not be found.
    RebuildUniformIndex();
    if (!ok) GlesLogError("shadow state: no memory for part of a copy");
}

// Plain state, bindings and the handle counter stay, so a binding may still hold a handle whose
// record is gone.
void State::DeleteAllocatedData() {
    SetNrTextureUnits(0);
    ClearTextures();
    ClearBuffers();
    ClearFramebuffers();
    ClearRenderbuffers();
    ClearShaders();
    ClearPrograms();
    m_attribs.clear();
    m_attribArrays.clear();
}

// Units below count are kept with their contents; only empty slots are filled.
bool State::SetNrTextureUnits(uint32_t count) {
    for (size_t i = count; i < m_units.size(); ++i) DeleteObject(m_units[i], m_allocator);
    m_units.resize(count, nullptr);
    bool ok = true;
    for (ServerTextureUnit*& unit : m_units) {
        if (unit) continue;
        unit = NewObject<ServerTextureUnit>(m_allocator, m_allocator);
        if (!unit) ok = false;
    }
    if (!ok) {
        // Units that could not be made are dropped from the end, so every unit the State has exists.
        size_t made = 0;
        while (made < m_units.size() && m_units[made]) ++made;
        // Growing from 2 to 4 units, if index 2 fails and index 3 succeeds, made is 2: unit 3 is
        // destroyed as well and two units remain.
        for (size_t i = made; i < m_units.size(); ++i) DeleteObject(m_units[i], m_allocator);
        m_units.resize(made);
        GlesLogError("shadow state: no memory for %u texture units, %zu made", count, made);
    }
    return ok;
}

// The test precedes an unsigned subtraction that would wrap. With eight units, GL_TEXTURE0 + 8
// gives index 8 and so null.
ServerTextureUnit* State::GetActiveTextureUnit() const {
    if (m_activeTexture < GL_TEXTURE0) return nullptr;
    return GetTextureUnit(m_activeTexture - GL_TEXTURE0);
}

void State::ClearTextures() {
    m_textures.Clear(m_allocator);
}

void State::ClearBuffers() {
    m_buffers.Clear(m_allocator);
}

// The index goes with the list, as its pointers lead to the uniforms of the cleared programs.
void State::ClearPrograms() {
    m_programs.Clear(m_allocator);
    m_uniformIndex.clear();
}

void State::ClearShaders() {
    m_shaders.Clear(m_allocator);
}

void State::ClearFramebuffers() {
    m_framebuffers.Clear(m_allocator);
}

void State::ClearRenderbuffers() {
    m_renderbuffers.Clear(m_allocator);
}

// NewHandle never gives 0, and -1 is GL's location for no uniform. Other negative locations
// convert to 0x80000000 or more, beyond the range of NewHandle.
UniformRecord* State::FindUniform(int32_t location) const {
    if (location == 0 || location == -1) return nullptr;
    auto found = m_uniformIndex.find(static_cast<uint32_t>(location));
    return found == m_uniformIndex.end() ? nullptr : found->second;
}

// Call this while the program still has its uniform list, because the keys to erase come from it.
void State::RemoveProgramUniformsFromIndex(const Program& program) {
    for (const UniformRecord* record : program.m_uniforms)
        if (record) m_uniformIndex.erase(record->m_handle);
}

void State::RebuildUniformIndex() {
    m_uniformIndex.clear();
    for (const HandleRecord<Program>* record : m_programs) {
        if (!record || !record->m_object) continue;
        for (UniformRecord* uniform : record->m_object->m_uniforms)
            if (uniform) m_uniformIndex[uniform->m_handle] = uniform;
    }
}

// Looks through all kinds, uniforms included, so a number is unique across the whole State and not
// just within one list.
bool State::IsHandleInUse(uint32_t handle) const {
    return m_textures.Find(handle) || m_buffers.Find(handle) || m_framebuffers.Find(handle) ||
           m_renderbuffers.Find(handle) || m_programs.Find(handle) || m_shaders.Find(handle) ||
           m_uniformIndex.count(handle) != 0;
}

// Before the first wrap no lookup is needed. When 0x7FFFFFFF is drawn, the counter reaches
// 0x80000000, returns to 1 and raises the flag; from that call on, handles in use are skipped.
uint32_t State::NewHandle() {
    for (;;) {
        const uint32_t handle = m_nextHandle++;
        if (m_nextHandle >= 0x80000000u) {
            m_nextHandle = 1;
            m_handlesWrapped = true;
        }
        if (!m_handlesWrapped || !IsHandleInUse(handle)) return handle;
    }
}

// Object lists, vertex attributes and Info are left as they are.
void State::InitDefaults() {
    Fixed& f = m_fixed;
    for (bool& capability : f.m_capabilities) capability = false;
    // Dithering is the one capability that GL starts enabled.
    f.m_capabilities[CapabilityIndex(GL_DITHER)] = true;
    for (float& c : f.m_blendColor) c = 0.0f;
    f.m_blendEquationRgb = GL_FUNC_ADD;
    f.m_blendEquationAlpha = GL_FUNC_ADD;
    f.m_blendSrcRgb = GL_ONE;
    f.m_blendDstRgb = GL_ZERO;
    f.m_blendSrcAlpha = GL_ONE;
    f.m_blendDstAlpha = GL_ZERO;
    for (float& c : f.m_colorClearValue) c = 0.0f;
    f.m_depthClearValue = 1.0f;
    f.m_stencilClearValue = 0;
    for (bool& m : f.m_colorWritemask) m = true;
    f.m_cullFaceMode = GL_BACK;
    f.m_frontFace = GL_CCW;
    f.m_depthFunc = GL_LESS;
    f.m_depthWritemask = true;
    f.m_depthRange[0] = 0.0f;
    f.m_depthRange[1] = 1.0f;
    f.m_generateMipmapHint = GL_DONT_CARE;
    f.m_lineWidth = 1.0f;
    f.m_packAlignment = 4;
    f.m_unpackAlignment = 4;
    f.m_polygonOffsetFactor = 0.0f;
    f.m_polygonOffsetUnits = 0.0f;
    f.m_sampleCoverageValue = 1.0f;
    f.m_sampleCoverageInvert = false;
    // GL takes the first scissor box and viewport from the window's size, so no constant fits;
    // zeros with the Set flag false stand for both.
    for (int32_t& v : f.m_scissorBox) v = 0;
    f.m_scissorBoxSet = false;
    for (int face = 0; face < 2; ++face) {
        f.m_stencilFunc[face] = GL_ALWAYS;
        f.m_stencilRef[face] = 0;
        f.m_stencilValueMask[face] = 0xFFFFFFFFu;
        f.m_stencilWritemask[face] = 0xFFFFFFFFu;
        f.m_stencilFail[face] = GL_KEEP;
        f.m_stencilPassDepthFail[face] = GL_KEEP;
        f.m_stencilPassDepthPass[face] = GL_KEEP;
    }
    for (int32_t& v : f.m_viewport) v = 0;
    f.m_viewportSet = false;
    for (int target = 0; target < 2; ++target) {
        m_defaultTexture.m_magFilter[target] = GL_LINEAR;
        m_defaultTexture.m_minFilter[target] = GL_NEAREST_MIPMAP_LINEAR;
        m_defaultTexture.m_wrapS[target] = GL_REPEAT;
        m_defaultTexture.m_wrapT[target] = GL_REPEAT;
        m_defaultTexture.m_generateMipmap[target] = 0;
    }
    for (size_t i = 0; i < m_units.size(); ++i)
        if (m_units[i]) m_units[i]->InitDefaults(GL_TEXTURE0 + static_cast<GLenum>(i));
    m_activeTexture = GL_TEXTURE0;
    // 0 means no object both as a handle and as a driver name, so these resets hold whether or not
    // the kind is managed.
    m_arrayBufferBinding = 0;
    m_elementArrayBufferBinding = 0;
    m_framebufferBinding = 0;
    m_renderbufferBinding = 0;
    m_currentProgram = 0;
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
