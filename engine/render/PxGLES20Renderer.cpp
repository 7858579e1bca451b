/*
 * Drives OpenGL ES 2.0 through two state caches. Switches, lights, material, fog, buffer bindings
 * and matrices are written to m_wanted without a GL call; flushState then carries the differences
 * into m_committed, which sends them. Draws, clear, buffer uploads and buffer deletion flush by
 * themselves because GL acts on whatever is bound or set at that moment. Framebuffer and viewport
 * calls go to GL at once and bypass both caches. The constructor builds the fixed-function
 * components before the programs that use them, and the programs before the first commit.
 */
#include "engine/render/PxGLES20Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20FFPCode.h"
#include "engine/render/PxGLES20Texture.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxShaderManager.h"
#include "engine/world/PxLightingState.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxRendererDefs;

// These tables are indexed by the engine's enum values through lookup, so the order of their
// entries must follow the enums.
const unsigned int PxGLES20Renderer::s_aDrawModeTypes[7] = {GL_POINTS,    GL_LINE_STRIP,     GL_LINE_LOOP,   GL_LINES,
                                                            GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
// The zeros hold the places of data types that have no GL constant in this table. A draw with such
// a type passes 0 to GL, which rejects it as an invalid enum and draws nothing.
const unsigned int PxGLES20Renderer::s_aDataTypes[9] = {0, 0, GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                                                        0, 0, GL_FLOAT};
// The three single buffers come first, then the pairs, then all three together: index 3 clears
// colour and depth, index 6 clears everything.
const unsigned int PxGLES20Renderer::s_aClearMasks[7] = {
    GL_COLOR_BUFFER_BIT,
    GL_DEPTH_BUFFER_BIT,
    GL_STENCIL_BUFFER_BIT,
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
    GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
    GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT};
const unsigned int PxGLES20Renderer::s_aBufferTargets[2] = {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER};
const unsigned int PxGLES20Renderer::s_aUsageHints[2] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW};
const unsigned int PxGLES20Renderer::s_aCompareFuncs[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const unsigned int PxGLES20Renderer::s_aBlendFuncs[11] = {GL_ZERO,
                                                          GL_ONE,
                                                          GL_SRC_COLOR,
                                                          GL_ONE_MINUS_SRC_COLOR,
                                                          GL_DST_COLOR,
                                                          GL_ONE_MINUS_DST_COLOR,
                                                          GL_SRC_ALPHA,
                                                          GL_ONE_MINUS_SRC_ALPHA,
                                                          GL_DST_ALPHA,
                                                          GL_ONE_MINUS_DST_ALPHA,
                                                          GL_SRC_ALPHA_SATURATE};
const unsigned int PxGLES20Renderer::s_aFrontFaces[2] = {GL_CW, GL_CCW};
// Filters and wrap modes share one table; the last two entries are the plain numbers 0 and 1, not
// GL enums.
const unsigned int PxGLES20Renderer::s_aTextureParamValues[10] = {GL_NEAREST,
                                                                  GL_LINEAR,
                                                                  GL_NEAREST_MIPMAP_NEAREST,
                                                                  GL_LINEAR_MIPMAP_NEAREST,
                                                                  GL_NEAREST_MIPMAP_LINEAR,
                                                                  GL_LINEAR_MIPMAP_LINEAR,
                                                                  GL_CLAMP_TO_EDGE,
                                                                  GL_REPEAT,
                                                                  0,
                                                                  1};
const unsigned int PxGLES20Renderer::s_aTextureUnits[4] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3};

namespace {
// Maps an enum value to its GL constant. A value outside the table gives entry 0 instead of
// reading past the end: with the seven draw modes, 9 or -1 gives GL_POINTS.
template <typename T>
unsigned int lookup(const unsigned int* table, int size, T value) {
    const int i = static_cast<int>(value);
    return table[i >= 0 && i < size ? i : 0];
}
}  // namespace

PxGLES20Renderer::PxGLES20Renderer() {
    m_iVersion = 1;
    // The interface is looked up by name and may be absent. The constructor then still sets up the
    // stacks and uniform keys, but builds no components or programs and leaves both states
    // uninitialised.
    m_pGL = static_cast<Qel::Graphics::IOpenGLES20*>(
        Qel::QuorvaneZerirad::GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
    if (!m_pGL) Qel::Log::Error("The renderer has no OpenGL ES 2.0 interface");
    // Has to come before createFFPPrograms, which puts its programs into this cache.
    PxShaderManager::startup(64);
    GLint units = 0;
    // GL leaves the variable alone when it does not know the enum, so a device without the
    // anisotropy extension keeps 0 here.
    GLfloat anisotropy = 0;
    if (m_pGL) {
        m_pGL->glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        m_pGL->glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    }
    // Clamped to 0 .. 4, since there are four texture matrix stacks and four slots per texture
    // uniform: a device that reports 32 units gets 4, and a failed query gives 0.
    m_uiTextureUnitCount = units > 4 ? 4u : (units > 0 ? static_cast<uint32_t>(units) : 0u);
    m_uiLightCount = 4;
    m_fMaxAnisotropy = anisotropy;
    // Hashes each uniform name once, without its terminating zero, so that getProgramUniform can
    // look uniforms up by key and needs no string work while drawing.
    for (int u = 0; u < NumFFPUniforms; ++u)
        m_auiUniformKeys[u] =
            PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(PxGLES20Renderer::s_aFFPUniformNames[u]),
                          std::strlen(PxGLES20Renderer::s_aFFPUniformNames[u]));
    // Done before the early return below, so top() refers to a valid matrix even when there is no
    // GL interface.
    for (int s = 0; s < kNumStacks; ++s) m_stacks[s][0] = PxMatrix44::IDENTITY;
    if (!m_pGL) return;
    createFFPComponents();
    createFFPPrograms();
    m_wanted.init(this);
    m_committed.init(this);
    // Sends the complete state once, so that GL and m_committed start out equal. Later flushes
    // rely on this, because they send differences only.
    m_committed.commit(ApplyAll);
    for (int s = 0; s < kNumStacks; ++s) {
        m_stacks[s][0] = PxMatrix44::IDENTITY;
        m_aiStackDepths[s] = 0;
    }
    m_iCurrentStack = 0;
}

PxGLES20Renderer::~PxGLES20Renderer() {
    // The 2D programs were compiled through this renderer: they go while the GL interface they use is still
    // there, and a later renderer builds them again.
    PxGraphics::releaseShaders();
    // The cache goes first, while the GL interface the programs use is still there.
    PxShaderManager::shutdown();
    // The renderer's own references are dropped after the cache is shut down, the programs before
    // the components they were built from.
    m_default3DProgram = nullptr;
    m_lastActiveProgram = nullptr;
    m_activeProgram = nullptr;
    for (auto& program : m_ffpPrograms) program = nullptr;
    for (auto& component : m_ffpComponents) component = nullptr;
}

void PxGLES20Renderer::createFFPComponents() {
    // The same index picks the source entry and the destination slot, so g_ffpComponentCode must
    // keep the order of FFPComponent.
    for (int c = 0; c < NumFFPComponents; ++c) {
        const PxGLES20FFPComponentCode& code = g_ffpComponentCode[c];
        PxGLES20ShaderComponent* component =
            new PxGLES20ShaderComponent(code.uniformCount, PxString(code.name), code.stage, code.sort);
        component->setBodySrc(PxString(code.body));
        component->setEntrySrc(PxString(code.entry));
        // The cast only fits the name array to the parameter type. The table stays constant data,
        // so addUniforms must not write through it.
        component->addUniforms(code.uniformCount, const_cast<const char**>(code.uniformNames), code.uniformTypes);
        m_ffpComponents[c] = component;
    }
}

void PxGLES20Renderer::createFFPPrograms() {
    // Each row lists the components of one program and must end with NumFFPComponents. Unfilled
    // places of a row are zero, which is FFPVertMVP: row 7 has three components, the terminator at
    // place 3 and zeros at 4 to 6, so without the terminator the loop would add the MVP component
    // again. Seven places leave room for six components, which row 0 uses up.
    static const FFPComponent kPrograms[kNumFFPPrograms][7] = {
        {FFPVertMVP, FFPVertLightsAll, FFPVertTexAllCoords, FFPFragTexAll, FFPFragAlphaTest, FFPFragFog,
         NumFFPComponents},
        {FFPVertMVP, FFPVertLights2, FFPVertTexOneCoords, FFPFragTexOne, NumFFPComponents},
        {FFPVertMVP, FFPVertLightsAll, FFPVertTexOneCoords, FFPFragTexOne, NumFFPComponents},
        {FFPVertMVP, FFPVertNoLights, FFPVertTexAllCoords, FFPFragTexAll, FFPFragAlphaTest, NumFFPComponents},
        {FFPVertMVP, FFPVertNoLights, FFPVertTexOneCoords, FFPFragTexOne, FFPFragAlphaTest, NumFFPComponents},
        {FFPVertMVP, FFPVertNoLights, FFPVertTexOneCoords, FFPFragTexOne, NumFFPComponents},
        {FFPVertMVP, FFPVertNoLights, FFPVertTexAllCoords, FFPFragTexAll, NumFFPComponents},
        {FFPVertMVP, FFPVertNoLights, FFPFragTexNone, NumFFPComponents},
    };
    // Gives the order of compiling and caching, in which program 4 comes before 3. It does not
    // renumber anything: each program is stored under its row index, so getFFPProgram(3) is still
    // row 3.
    static const int kOrder[kNumFFPPrograms] = {0, 1, 2, 4, 3, 5, 6, 7};
    for (int i : kOrder) {
        PxGLES20ShaderProgram* program = new PxGLES20ShaderProgram(1);
        m_ffpPrograms[i] = program;
        // Components are shared: FFPVertMVP, for example, is one object that is added to all eight
        // programs.
        for (int c = 0; c < 7 && kPrograms[i][c] != NumFFPComponents; ++c)
            program->addComponent(m_ffpComponents[kPrograms[i][c]]);
        // Compiling must wait until the whole row has been added, and the program enters the cache
        // only after that.
        program->compile();
        PxShaderManager::addToCache(program);
    }
}

// The string belongs to GL and must not be freed. It is null when GL reports an error.
const char* PxGLES20Renderer::getGLExtensions() {
    return reinterpret_cast<const char*>(::glGetString(GL_EXTENSIONS));
}

void PxGLES20Renderer::initCapabilities() {
    // The base class fills the table first; in the other order it could overwrite the three
    // entries set below.
    PxGLRenderer::initCapabilities();
    m_caps[SupportsVertexTangents] = 1;
    m_caps[RendererCapReserved] = 1;
    m_caps[SupportsShaderPrograms] = 1;
}

// Prepares m_wanted for flat drawing: no depth test or depth writes, no culling, no custom base
// program, and texturing on unit 0 alone. GL sees none of it until the next flush.
void PxGLES20Renderer::set2DDefaults() {
    PxGLES20State& w = m_wanted;
    w.setColorMask(static_cast<PxColor::ColorMask>(15));
    w.setDepthBias(0);
    w.setDepthWriteEnable(0);
    w.setDepthTestEnable(0);
    w.setStencilTestEnable(0);
    w.setAlphaTestEnable(0);
    w.setLightingEnable(0);
    w.setFogEnable(0);
    w.setBlendEnable(0);
    w.setFrontFace(FrontFaceCCW);
    w.setShadeModel(1);
    w.setCullingMode(CullNone);
    // The count is cast to a signed type before the subtraction. With 0 units the loop then starts
    // at -1 and is skipped, where an unsigned count would wrap to a huge number.
    for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 1; --u) {
        w.setTextureUnitEnable(u, 0);
        w.setTextureEnvMode(u, 0);
        w.setTextureMatrix(u, PxMatrix44::IDENTITY);
    }
    if (m_uiTextureUnitCount > 0) {
        w.setTextureUnitEnable(0, 1);
        w.setTextureEnvMode(0, 0);
        w.setTextureMatrix(0, PxMatrix44::IDENTITY);
    }
    // Resets the base colour to white. set3DDefaults has no such step, so a colour set earlier
    // survives a switch to 3D.
    w.setMaterialBaseColor(PxColor::COLOR_WHITE, PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    w.setIndexBuffer(0);
    w.setVertexBuffer(0);
    w.setVertexAttributeEnable(AttribPosition, 1);
    w.setVertexAttributeEnable(AttribNormal, 0);
    w.setVertexAttributeEnable(AttribTangent, 0);
    w.setVertexAttributeEnable(AttribColor, 0);
    // Relies on the texture coordinate attributes being numbered consecutively from
    // AttribTexCoord0. The first set is enabled and the others are switched off.
    for (uint32_t u = 0; u < m_uiTextureUnitCount; ++u) w.setVertexAttributeEnable(AttribTexCoord0 + u, u == 0);
    w.setCustomBaseProgram(nullptr);
}

// Differs from the 2D defaults in switching depth test and depth writes on, culling back faces and
// selecting the default 3D program. That program is null until setDefault3DProgram has been given
// one, and the call at the end then has the same effect as in set2DDefaults.
void PxGLES20Renderer::set3DDefaults() {
    PxGLES20State& w = m_wanted;
    w.setColorMask(static_cast<PxColor::ColorMask>(15));
    w.setDepthBias(0);
    w.setDepthWriteEnable(1);
    w.setDepthTestEnable(1);
    w.setDepthFunc(CompareLess);
    w.setStencilTestEnable(0);
    w.setAlphaTestEnable(0);
    w.setLightingEnable(0);
    w.setFogEnable(0);
    w.setBlendEnable(0);
    w.setFrontFace(FrontFaceCCW);
    w.setShadeModel(1);
    w.setCullingMode(CullBack);
    for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 1; --u) {
        w.setTextureUnitEnable(u, 0);
        w.setTextureEnvMode(u, 0);
        w.setTextureMatrix(u, PxMatrix44::IDENTITY);
    }
    if (m_uiTextureUnitCount > 0) {
        w.setTextureUnitEnable(0, 1);
        w.setTextureEnvMode(0, 0);
        w.setTextureMatrix(0, PxMatrix44::IDENTITY);
    }
    w.setVertexAttributeEnable(AttribPosition, 1);
    w.setVertexAttributeEnable(AttribNormal, 0);
    w.setVertexAttributeEnable(AttribTangent, 0);
    w.setVertexAttributeEnable(AttribColor, 0);
    for (uint32_t u = 0; u < m_uiTextureUnitCount; ++u) w.setVertexAttributeEnable(AttribTexCoord0 + u, u == 0);
    w.setIndexBuffer(0);
    w.setVertexBuffer(0);
    w.setCustomBaseProgram(m_default3DProgram);
}

void PxGLES20Renderer::clear(BufferClearType type) {
    // glClear obeys the current clear colour, write masks and scissor, so a pending change to any
    // of these has to reach GL first.
    flushState(ApplyAll);
    m_pGL->glClear(lookup(s_aClearMasks, 7, type));
}

// Uses the clear colour, masks and scissor as last flushed: a setClearColor made since then does
// not show in this clear.
void PxGLES20Renderer::clearFrameBuffer(BufferClearType type) {
    m_pGL->glClear(lookup(s_aClearMasks, 7, type));
}

// Carries the wanted differences of the given kind into m_committed, clears the wanted marks and
// has m_committed send what is now dirty in it. The marks may be cleared only after the copy, or
// the changes would be lost. With ApplyBuffers the other kinds of change stay pending for a later
// flush.
void PxGLES20Renderer::flushState(ApplyType type) {
    m_committed.applyDirtyDifferencesFromState(m_wanted, type);
    m_wanted.clearDirty(type);
    m_committed.commitDirty(type);
}

void PxGLES20Renderer::commitState() {
    m_committed.applyDirtyDifferencesFromState(m_wanted, ApplyAll);
    m_wanted.clearDirty(ApplyAll);
    // Ends in commit, as the constructor does for the first state, where flushState ends in
    // commitDirty.
    m_committed.commit(ApplyAll);
}

void PxGLES20Renderer::flush() {
    flushState(ApplyAll);
    ::glFlush();
}

void PxGLES20Renderer::applyLightingState(const PxLightingState* state) {
    // Takes over the lighting switch only when the state gives that property a non-zero priority.
    // Otherwise, or with a null state, the present setting stays.
    if (state && state->getPriority(PxLightingState::PropertyLightingEnable) != 0)
        setCap(CapLighting, state->getLightingEnable());
}

PxTexture* PxGLES20Renderer::createTextureInstance() {
    // The renderer keeps no reference to the new object, so it is the caller's to look after.
    return new PxGLES20Texture();
}

PxShaderProgram* PxGLES20Renderer::createShaderProgram() {
    return new PxGLES20ShaderProgram(1);
}

PxShaderComponent* PxGLES20Renderer::createShaderComponent(long uniformCapacity) {
    return new PxGLES20ShaderComponent(uniformCapacity);
}

void PxGLES20Renderer::getViewport(PxRect* out) {
    // Starts at zero, so the caller gets an empty rectangle if GL writes nothing.
    GLint viewport[4] = {0, 0, 0, 0};
    ::glGetIntegerv(GL_VIEWPORT, viewport);
    if (out) out->set(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void PxGLES20Renderer::setViewport(const PxRect& rect) {
    ::glViewport(rect.x, rect.y, rect.width, rect.height);
}

// Records the binding only; GL learns of it at the next flush that covers buffers. Other targets
// are ignored.
void PxGLES20Renderer::bindBuffer(BufferTarget target, unsigned long id) {
    if (target == BufferVertex)
        m_wanted.setVertexBuffer(id);
    else if (target == BufferIndex)
        m_wanted.setIndexBuffer(id);
}

void PxGLES20Renderer::bufferData(BufferTarget target, long size, const void* data, UsageHint usage) {
    // glBufferData fills whichever buffer GL has bound. After bindBuffer(BufferVertex, 5) that may
    // still be an older buffer, and without this flush the upload would overwrite the older one.
    flushState(ApplyBuffers);
    m_pGL->glBufferData(lookup(s_aBufferTargets, 2, target), size, data, lookup(s_aUsageHints, 2, usage));
}

void PxGLES20Renderer::bufferSubData(BufferTarget target, long offset, long size, const void* data) {
    // Makes the pending binding real, as in bufferData. The range must lie inside the storage
    // bufferData created, since GL refuses an update that runs past its end.
    flushState(ApplyBuffers);
    m_pGL->glBufferSubData(lookup(s_aBufferTargets, 2, target), offset, size, data);
}

void PxGLES20Renderer::genBuffers(long n, unsigned long* ids) {
    if (n <= 0 || !ids) return;
    // One name per call: the ids are 64-bit here and GL writes 32-bit names, so one call cannot fill the array.
    for (long i = 0; i < n; ++i) {
        // Stays 0 if GL creates nothing, so the caller sees 0, which is no buffer, and not a
        // random number.
        GLuint name = 0;
        m_pGL->glGenBuffers(1, &name);
        ids[i] = name;
    }
}

void PxGLES20Renderer::deleteBuffers(long n, unsigned long* ids) {
    if (n <= 0 || !ids) return;
    for (long i = 0; i < n; ++i) {
        // A buffer that is about to go is first unbound in the wanted state. GL may hand out a
        // deleted name again, and a cache still holding it would take a later bind of the new
        // buffer for no change.
        if (ids[i] == m_wanted.getVertexBuffer())
            m_wanted.setVertexBuffer(0);
        else if (ids[i] == m_wanted.getIndexBuffer())
            m_wanted.setIndexBuffer(0);
    }
    // The unbinding has to reach GL and m_committed before the names are deleted.
    flushState(ApplyBuffers);
    // One name per call: GL takes an array of 32-bit names and the ids are 64-bit here.
    for (long i = 0; i < n; ++i) {
        // The cast loses nothing for ids from genBuffers, which were widened from 32-bit names.
        const GLuint name = static_cast<GLuint>(ids[i]);
        m_pGL->glDeleteBuffers(1, &name);
    }
}

void PxGLES20Renderer::drawElements(DrawMode mode, long count, VertexAttribDataType type, const void* indices) {
    // Sends the pending state, including the choice of program, before the draw. With an index
    // buffer bound, GL reads the indices argument as a byte offset into it; otherwise it is a
    // pointer to the indices themselves.
    flushState(ApplyAll);
    m_pGL->glDrawElements(lookup(s_aDrawModeTypes, 7, mode), static_cast<GLsizei>(count), lookup(s_aDataTypes, 9, type),
                          indices);
    // The totals count indices and not distinct vertices: a quad of 4 vertices drawn with 6
    // indices adds 6. A negative count reaches GL, which rejects it, and adds 0 here.
    incrementSubmittedElementCount(getElementCountByVertexCount(mode, count > 0 ? count : 0));
    incrementSubmittedVertexCount(count > 0 ? count : 0);
}

void PxGLES20Renderer::drawArrays(DrawMode mode, long first, long count) {
    flushState(ApplyAll);
    m_pGL->glDrawArrays(lookup(s_aDrawModeTypes, 7, mode), static_cast<GLint>(first), static_cast<GLsizei>(count));
    incrementSubmittedElementCount(getElementCountByVertexCount(mode, count > 0 ? count : 0));
    incrementSubmittedVertexCount(count > 0 ? count : 0);
}

void PxGLES20Renderer::genFrameBuffers(long n, unsigned long* ids) {
    if (n <= 0 || !ids) return;
    for (long i = 0; i < n; ++i) {
        GLuint name = 0;
        m_pGL->glGenFramebuffers(1, &name);
        ids[i] = name;
    }
}

// Takes effect at once. Earlier draws are not affected, because each was issued to GL in its own
// call. Id 0 selects the default framebuffer.
void PxGLES20Renderer::bindFrameBuffer(unsigned long id) {
    m_pGL->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(id));
}

// Attaches level 0 of the texture as the colour buffer of the framebuffer bound now, so
// bindFrameBuffer must come first with a non-zero id. Texture 0 detaches.
void PxGLES20Renderer::attachTextureToFrameBuffer(unsigned long texture) {
    m_pGL->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
}

// Matrix stacks.

void PxGLES20Renderer::setMatrixMode(MatrixMode mode) {
    // Texture stacks start at 3, so unit 1 uses stack 4; the mask folds larger numbers back, and
    // unit 5 also gives 4. The stack is chosen here and now: after a later activateTexture, the
    // mode must be set again to reach the other unit's stack.
    if (mode == MatrixTexture)
        m_iCurrentStack = 3 + static_cast<int32_t>(m_wanted.getActiveTextureUnit() & 3);
    else if (mode >= MatrixModel && mode <= MatrixProjection)
        m_iCurrentStack = mode;
}

void PxGLES20Renderer::pushMatrix() {
    int32_t& depth = m_aiStackDepths[m_iCurrentStack];
    // Depth counts from 0 and the last index is 31, so a push at depth 31 is refused (31 + 1 >=
    // 32). The bottom entry and 31 pushes fit.
    if (depth + 1 >= kStackDepth) {
        Qel::Log::Error("Matrix stack %d is full (%d entries); the push is refused", m_iCurrentStack, kStackDepth);
        return;
    }
    // The new top is a copy of the old one, so the wanted matrix is already right and updateTop is
    // not needed.
    m_stacks[m_iCurrentStack][depth + 1] = m_stacks[m_iCurrentStack][depth];
    ++depth;
}

void PxGLES20Renderer::popMatrix() {
    int32_t& depth = m_aiStackDepths[m_iCurrentStack];
    if (depth == 0) {
        Qel::Log::Error("Matrix stack %d holds only its bottom; the pop is refused", m_iCurrentStack);
        return;
    }
    --depth;
    // The uncovered matrix differs in general from the one just dropped, so it must be handed to
    // the wanted state again.
    updateTop();
}

void PxGLES20Renderer::loadIdentity() {
    top() = PxMatrix44::IDENTITY;
    updateTop();
}

void PxGLES20Renderer::loadMatrix(const PxMatrix44& m) {
    top() = m;
    updateTop();
}

void PxGLES20Renderer::multMatrix(const PxMatrix44& m) {
    // An exact comparison of bytes: an identity multiplication is skipped and leaves the wanted
    // state untouched, while a nearly identical matrix is multiplied in.
    if (std::memcmp(m.m, PxMatrix44::IDENTITY.m, sizeof m.m) == 0) return;
    top().multiply(m);
    updateTop();
}

void PxGLES20Renderer::rotate(float degrees, const PxVector3& axis) {
    if (degrees == 0) return;
    // Callers give degrees and the matrix takes radians: 90 becomes about 1.571. Only an angle of
    // exactly 0 is skipped above; 360 is still multiplied in.
    top().rotate(degrees * kRadiansPerDegree, axis);
    updateTop();
}

void PxGLES20Renderer::translate(float x, float y, float z) {
    if (x == 0 && y == 0 && z == 0) return;
    top().translate(x, y, z);
    updateTop();
}

void PxGLES20Renderer::scale(float x, float y, float z) {
    if (x == 1 && y == 1 && z == 1) return;
    top().scale(x, y, z);
    updateTop();
}

// Reads the wanted state, which follows the stack tops through updateTop. For textures it answers
// for the unit active at this call, which need not be the stack last chosen by setMatrixMode.
const PxMatrix44& PxGLES20Renderer::getMatrix(MatrixMode mode) {
    switch (mode) {
        case MatrixModel:
            return m_wanted.getModelMatrix();
        case MatrixView:
            return m_wanted.getViewMatrix();
        case MatrixProjection:
            return m_wanted.getProjectionMatrix();
        default:
            return m_wanted.getTextureMatrix(m_wanted.getActiveTextureUnit() & 3);
    }
}

void PxGLES20Renderer::setMatrixToState(int32_t stack, const PxMatrix44& m) {
    switch (stack) {
        case 0:
            m_wanted.setModelMatrix(m);
            break;
        case 1:
            m_wanted.setViewMatrix(m);
            break;
        case 2:
            m_wanted.setProjectionMatrix(m);
            break;
        default:
            // Stack 4 feeds unit 1. With only 2 units, stacks 5 and 6 can still be used, but their
            // matrices go no further than the stack.
            if (stack >= 3 && stack < 3 + static_cast<int32_t>(m_uiTextureUnitCount))
                m_wanted.setTextureMatrix(stack - 3, m);
            break;
    }
}

// Switches, lights, material, fog.

void PxGLES20Renderer::setCap(CapType cap, unsigned char on) {
    switch (cap) {
        case CapAlphaTest:
            m_wanted.setAlphaTestEnable(on);
            break;
        case CapBlend:
            m_wanted.setBlendEnable(on);
            break;
        case CapDepthTest:
            m_wanted.setDepthTestEnable(on);
            break;
        case CapFog:
            m_wanted.setFogEnable(on);
            break;
        case CapLighting:
            m_wanted.setLightingEnable(on);
            break;
        case CapScissorTest:
            m_wanted.setScissorEnable(on);
            break;
        default:
            break;
    }
}

// Answers with what was last asked for, even if it has not been flushed yet, and needs no GL
// query.
unsigned char PxGLES20Renderer::isCapEnabled(CapType cap) {
    switch (cap) {
        case CapAlphaTest:
            return m_wanted.isAlphaTestEnabled();
        case CapBlend:
            return m_wanted.isBlendEnabled();
        case CapDepthTest:
            return m_wanted.isDepthTestEnabled();
        case CapFog:
            return m_wanted.isFogEnabled();
        case CapLighting:
            return m_wanted.isLightingEnabled();
        case CapScissorTest:
            return m_wanted.isScissorEnabled();
        default:
            return 0;
    }
}

void PxGLES20Renderer::setLightParams(unsigned long light, LightParam param, const float* v) {
    // A null pointer or a light beyond the last one changes nothing. Otherwise v must point to
    // four floats, for the position as well as the colours.
    if (!v || light >= m_uiLightCount) return;
    switch (param) {
        case LightDiffuse:
            m_wanted.setLightDiffuseColor(light, PxColor(v[0], v[1], v[2], v[3]));
            break;
        case LightSpecular:
            m_wanted.setLightSpecularColor(light, PxColor(v[0], v[1], v[2], v[3]));
            break;
        case LightPosition:
            m_wanted.setLightPosition(light, PxVector4(v[0], v[1], v[2], v[3]));
            break;
        default:
            break;
    }
}

void PxGLES20Renderer::setLightModelAmbient(const float* v) {
    if (v) m_wanted.setAmbientLightColor(PxColor(v[0], v[1], v[2], v[3]));
}

// Handles specular and emission only; the base colour goes through setColor, and other parameters
// are ignored.
void PxGLES20Renderer::setMaterial(MaterialParam param, const PxColor& color, PxColor::ColorOperation op,
                                   PxColor::ColorMask mask) {
    if (param == MaterialSpecular)
        m_wanted.setMaterialSpecularColor(color, op, mask);
    else if (param == MaterialEmission)
        m_wanted.setMaterialEmissionColor(color, op, mask);
}

void PxGLES20Renderer::setMaterialShininess(float shininess) {
    m_wanted.setMaterialShininess(shininess <= 0 ? 0.0f : (shininess > 128 ? 128.0f : shininess));
}

// Stores the values for all modes together. Fog itself is switched separately, with CapFog.
void PxGLES20Renderer::setFog(FogMode mode, float density, float start, float end) {
    m_wanted.setFogMode(mode);
    m_wanted.setFogDensity(density);
    m_wanted.setFogStart(start);
    m_wanted.setFogEnd(end);
}

void PxGLES20Renderer::setFogColor(const float* v) {
    if (v) m_wanted.setFogColor(PxColor(v[0], v[1], v[2], v[3]));
}

void PxGLES20Renderer::unbindAllTextures() {
    for (unsigned long u = 0; u < getMaxTextureUnits(); ++u) bindTexture(u, nullptr);
    // Flushing here makes the unbinding reach GL before the return instead of at the next draw;
    // other pending changes go along with it.
    flushState(ApplyAll);
}

// Programs.

bool PxGLES20Renderer::activateProgram(PxGLES20ShaderProgram* program, unsigned char force) {
    // Saves a redundant switch. Force is for the case where GL may no longer have this program
    // current although the renderer still records it.
    if (program == m_activeProgram && !force) return false;
    // A null program is only recorded, with no GL call. The previous one is saved below before it
    // is overwritten; forcing the active program again therefore makes last and active the same.
    if (program) program->activate();
    m_lastActiveProgram = m_activeProgram;
    m_activeProgram = program;
    return true;
}

// Forgets both programs without a GL call. The next activateProgram with a real program then
// differs from null and activates it again.
void PxGLES20Renderer::purgeProgram() {
    m_activeProgram = nullptr;
    m_lastActiveProgram = nullptr;
}

void PxGLES20Renderer::purgeCustomPrograms() {
    // Drops the renderer's own references first, so they do not keep a custom program alive
    // through the purge.
    purgeProgram();
    PxShaderManager::purgeCustomPrograms();
}

}  // namespace pellix
