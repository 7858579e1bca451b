/*
 * Keeps a copy of the render state (matrices, lights, material, texture units, vertex arrays,
 * switches) and turns changes in it into GL calls and shader uniforms. Setters compare, store and
 * raise dirty flags on three levels: one for anything, one per group and one per item. The apply
 * methods carry values from a wanted state into this one through those same setters, and
 * commitDirty or commit then sends them. Sending starts by choosing a shader program that fits the
 * state, because uniforms and attribute locations belong to a program, and it ends by uploading
 * the uniforms and clearing the flags.
 */
#include "engine/render/PxGLES20State.h"

#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxShaderManager.h"
#include "engine/render/PxShaderUniform.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxRendererDefs;
using R = PxGLES20Renderer;

// Indexed by the engine's compare values through lookup, so the order has to match that enum.
const unsigned int PxGLES20State::s_aGLCompareFuncs[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Serves source and destination factors alike, in the order of the BlendFunc values. ES 2.0 takes
// the last entry, GL_SRC_ALPHA_SATURATE, as a source factor only.
const unsigned int PxGLES20State::s_aGLBlendFuncs[11] = {GL_ZERO,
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
const unsigned int PxGLES20State::s_aGLPolygonWindings[2] = {GL_CW, GL_CCW};
const unsigned int PxGLES20State::s_aGLTextureUsageTypes[2] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP};

// Scratch list from which a program is chosen, shared by all state objects and refilled by each
// getProgramForState call. Only one choice can therefore run at a time, and the pointers mean
// nothing once it has ended.
PxShaderComponent* PxGLES20State::s_apEnabledComponents[kMaxEnabledComponents] = {};
long PxGLES20State::s_numEnabledComponents = 0;

namespace {
// Translates an enum value through a table and falls back to entry 0 when it is out of range. A
// value of 9 in the 8-entry compare table gives GL_NEVER instead of a read past the end.
template <typename T>
unsigned int lookup(const unsigned int* table, int size, T value) {
    const int i = static_cast<int>(value);
    return table[i >= 0 && i < size ? i : 0];
}
}  // namespace

PxGLES20State::PxGLES20State() {
    for (LightInfo& light : m_lights) light.specular = PxColor();
    for (VertexAttribInfo& attrib : m_attribs) attrib.type = DataNone0;
}

PxGLES20State::~PxGLES20State() = default;

// Sets the starting values through the ordinary setters, so nothing reaches GL here; a commit has
// to follow. A value that already equals the member's own default raises no flag, which is why
// only a full commit is sure to send everything.
void PxGLES20State::init(PxRenderer* renderer) {
    m_pRenderer = static_cast<PxGLES20Renderer*>(renderer);
    PxRendererState::init(renderer);
    m_pGL = static_cast<Qel::Graphics::IOpenGLES20*>(
        Qel::QuorvaneZerirad::GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
    // Four channel bits, 1 + 2 + 4 + 8, so that the color operations below touch red, green, blue
    // and alpha.
    const PxColor::ColorMask all = static_cast<PxColor::ColorMask>(15);
    setClearColor(PxColor::COLOR_BLACK, PxColor::ColorReplace, all);
    setFrontFace(FrontFaceCCW);
    setShadeModel(1);
    setCullingMode(CullBack);
    setDepthBias(0);
    setDepthFunc(CompareLess);
    setAlphaFunc(CompareGreaterEqual, 0.5f);
    setBlendFunc(BlendSrcAlpha, BlendOneMinusSrcAlpha);
    setScissorRect(PxRect(0, 0, PxDeviceInfo::getNativeScreenWidth(), PxDeviceInfo::getNativeScreenHeight()));
    setBlendEnable(0);
    setScissorEnable(0);
    setDepthTestEnable(1);
    setStencilTestEnable(0);
    setAlphaTestEnable(0);
    setLightingEnable(0);
    setFogEnable(0);
    setColorMask(all);
    setDepthWriteEnable(1);
    setStencilMask(0xFFFFFFFFul);
    // Counts down to unit 1 and handles unit 0 afterwards, so unit 0 is left as the active one.
    // The signed counter also lets a unit count of 0 skip the loop, as it then starts at -1.
    for (long unit = static_cast<long>(m_uiTextureUnitCount) - 1; unit >= 1; --unit) {
        setActiveTextureUnit(unit);
        setTextureUnitEnable(unit, 0);
        setTextureEnvMode(unit, 0);
        setTextureBinding(unit, nullptr);
        setTextureMatrix(unit, PxMatrix44::IDENTITY);
    }
    setActiveTextureUnit(0);
    setTextureUnitEnable(0, 1);
    setTextureEnvMode(0, 0);
    setTextureBinding(0, nullptr);
    setMaterialBaseColor(PxColor::COLOR_WHITE, PxColor::ColorReplace, all);
    setMaterialSpecularColor(PxColor::COLOR_WHITE, PxColor::ColorReplace, all);
    setMaterialEmissionColor(PxColor::COLOR_BLACK, PxColor::ColorReplace, all);
    setMaterialShininess(0);
    setAmbientLightColor(PxColor(0.2f, 0.2f, 0.2f, 1));
    for (long light = static_cast<long>(m_uiLightCount) - 1; light >= 0; --light) {
        setLightDiffuseColor(light, PxColor(0.8f, 0.8f, 0.8f, 1));
        setLightSpecularColor(light, PxColor::COLOR_BLACK);
        // With w at 0 this is a direction along +z and not a point, so the translation of the
        // model-view matrix does not move it.
        setLightPosition(light, PxVector4(0, 0, 1, 0));
        setLightEnable(light, 0);
    }
    setFogMode(FogExp);
    setFogColor(PxColor::COLOR_BLACK);
    setFogDensity(1);
    setFogStart(0);
    setFogEnd(1);
    setProjectionMatrix(PxMatrix44::IDENTITY);
    setViewMatrix(PxMatrix44::IDENTITY);
    setModelMatrix(PxMatrix44::IDENTITY);
    // The buffers are set before the attribute bindings, because each binding records the vertex
    // buffer that is current when it is made.
    setIndexBuffer(0);
    setVertexBuffer(0);
    for (unsigned long a = 0; a < NumVertexAttribs; ++a) setVertexAttributeEnable(a, 0);
    for (unsigned long a = 0; a < 3; ++a) setVertexAttributeBinding(a, nullptr, 3, DataFloat, 0, 0);
    setVertexAttributeBinding(AttribColor, nullptr, 4, DataFloat, 0, 0);
    for (long unit = static_cast<long>(m_uiTextureUnitCount) - 1; unit >= 0; --unit)
        setVertexAttributeBinding(AttribTexCoord0 + unit, nullptr, 2, DataFloat, 0, 0);
    setModifierPrograms(0, nullptr);
}

// Drops only the flags whose values the given kind of commit has sent. The partial kinds leave
// DirtyAny standing, so changes in other groups still get past the early exit of the next
// commitDirty.
void PxGLES20State::clearDirty(ApplyType type) {
    switch (type) {
        case ApplyAll:
            for (uint32_t u = 0; u < m_uiTextureUnitCount; ++u) clearAllTextureUnitDirtyStates(u);
            for (uint32_t l = 0; l < m_uiLightCount; ++l) clearAllLightDirtyStates(l);
            for (unsigned long a = 0; a < NumVertexAttribs; ++a) clearAllVertexAttribDirtyStates(a);
            clearAllDirtyStates();
            break;
        case ApplyBuffers:
            clearDirtyState(DirtyVertexBuffer);
            clearDirtyState(DirtyIndexBuffer);
            clearDirtyState(DirtyBuffers);
            break;
        case ApplyProgramAndTexture:
            clearDirtyState(DirtyActiveTextureUnit);
            // A commit of this kind sends the active unit and no other, so the flags of the
            // remaining units have to survive. The group flag stays up for the same reason.
            if (m_uiActiveUnit < m_uiTextureUnitCount) clearAllTextureUnitDirtyStates(m_uiActiveUnit);
            break;
        case ApplyMatrices:
            clearDirtyState(DirtyModelMatrix);
            clearDirtyState(DirtyViewMatrix);
            clearDirtyState(DirtyProjectionMatrix);
            clearDirtyState(DirtyModelViewMatrix);
            clearDirtyState(DirtyMVPMatrix);
            clearDirtyState(DirtyMatrices);
            break;
    }
}

// Setters: a value is stored and marked only when it differs.

void PxGLES20State::setLightDiffuseColor(unsigned long light, const PxColor& color) {
    if (!(m_lights[light].diffuse != color)) return;
    m_lights[light].diffuse = color;
    markLight(light, LightDirtyDiffuse);
}

void PxGLES20State::setLightSpecularColor(unsigned long light, const PxColor& color) {
    if (!(m_lights[light].specular != color)) return;
    m_lights[light].specular = color;
    markLight(light, LightDirtySpecular);
}

// Stores the position together with the model-view matrix of this moment. Moving the camera or the
// model later does not move the light; the caller has to set the position again for that.
void PxGLES20State::setLightPosition(unsigned long light, const PxVector4& position) {
    PxMatrix44 modelView;
    modelView.setMultiply(m_view, m_model);
    setLightPositionWithModelView(light, position, modelView);
}

// Also used when one state takes over another's light: the matrix saved with the light is handed
// on, as this state's own matrices may differ from those in force when the light was placed.
void PxGLES20State::setLightPositionWithModelView(unsigned long light, const PxVector4& position,
                                                  const PxMatrix44& modelView) {
    LightInfo& info = m_lights[light];
    // The matrix counts as part of the value, since the same position under another matrix is
    // another place in eye space. The matrix is compared bit by bit, so 0.0 and -0.0 differ, which
    // costs at most a needless upload.
    if (info.position.x == position.x && info.position.y == position.y && info.position.z == position.z &&
        info.position.w == position.w && std::memcmp(info.modelView.m, modelView.m, sizeof modelView.m) == 0)
        return;
    info.position = position;
    info.modelView = modelView;
    markLight(light, LightDirtyPosition);
}

void PxGLES20State::setLightEnable(unsigned long light, unsigned char on) {
    if (m_lights[light].enabled == on) return;
    m_lights[light].enabled = on;
    markLight(light, LightDirtyEnable);
}

void PxGLES20State::setVertexAttributeEnable(unsigned long attrib, unsigned char on) {
    if (m_attribs[attrib].enabled == on) return;
    m_attribs[attrib].enabled = on;
    // A pointer set while the array was off must reach the program once it is on.
    if (on) setVertexAttribDirtyState(attrib, AttribDirtyBinding);
    markAttrib(attrib, AttribDirtyEnable);
}

// Follows GL's rule that an array keeps the buffer that was bound when its pointer was given.
// Offset 12 set under buffer 5 and again under buffer 6 is therefore a change, although the other
// arguments are the same.
void PxGLES20State::setVertexAttributeBinding(unsigned long attrib, void* pointer, long size, VertexAttribDataType type,
                                              long stride, unsigned char normalized) {
    VertexAttribInfo& info = m_attribs[attrib];
    if (info.pointer == pointer && info.size == size && info.type == type && info.stride == stride &&
        info.normalized == normalized && info.buffer == m_uiVertexBuffer)
        return;
    info.pointer = pointer;
    info.buffer = m_uiVertexBuffer;
    info.size = static_cast<int32_t>(size);
    info.type = type;
    info.stride = static_cast<int32_t>(stride);
    info.normalized = normalized;
    markAttrib(attrib, AttribDirtyBinding);
}

void PxGLES20State::setLightingEnable(unsigned char on) {
    if (m_bLighting == on) return;
    m_bLighting = on;
    mark(DirtyLightingEnable, DirtyRenderState);
}

namespace {
// Applies the color operation to a copy first and compares the result, not the argument. An
// operation that leaves the stored color as it was returns false, and the callers then raise no
// flag.
bool combine(PxColor& stored, const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) {
    PxColor combined = stored;
    combined.apply(color, op, mask);
    if (!(combined != stored)) return false;
    stored = combined;
    return true;
}
}  // namespace

void PxGLES20State::setMaterialBaseColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) {
    if (combine(m_material.base, color, op, mask)) mark(DirtyMaterialBase, DirtyMaterial);
}

void PxGLES20State::setMaterialSpecularColor(const PxColor& color, PxColor::ColorOperation op,
                                             PxColor::ColorMask mask) {
    if (combine(m_material.specular, color, op, mask)) mark(DirtyMaterialSpecular, DirtyMaterial);
}

void PxGLES20State::setMaterialShininess(float shininess) {
    if (m_material.shininess == shininess) return;
    m_material.shininess = shininess;
    mark(DirtyMaterialShininess, DirtyMaterial);
}

void PxGLES20State::setMaterialEmissionColor(const PxColor& color, PxColor::ColorOperation op,
                                             PxColor::ColorMask mask) {
    // Emission belongs to the render state group, unlike the other material values. commitDirty
    // and the takeover look for it there, so under DirtyMaterial alone it would never be sent.
    if (combine(m_material.emission, color, op, mask)) mark(DirtyMaterialEmission, DirtyRenderState);
}

// Arrays that are off are not marked here, because setVertexAttributeEnable marks their binding
// when they come on. The buffer recorded for an array is left alone too; commitAttribBinding
// updates it once GL has been given the pointer.
void PxGLES20State::setVertexBuffer(unsigned long id) {
    if (m_uiVertexBuffer == id) return;
    m_uiVertexBuffer = static_cast<uint32_t>(id);
    mark(DirtyVertexBuffer, DirtyBuffers);
    // An enabled array keeps reading the buffer its pointer was given under, so its pointer goes again under
    // this one even when its values stay (the committed state takes the bindings over before the buffers).
    for (unsigned long a = 0; a < NumVertexAttribs; ++a)
        if (m_attribs[a].enabled && m_attribs[a].buffer != m_uiVertexBuffer) markAttrib(a, AttribDirtyBinding);
}

// No array has to be marked again here: GL attaches the array buffer to attribute pointers, but
// not the index buffer.
void PxGLES20State::setIndexBuffer(unsigned long id) {
    if (m_uiIndexBuffer == id) return;
    m_uiIndexBuffer = static_cast<uint32_t>(id);
    mark(DirtyIndexBuffer, DirtyBuffers);
}

namespace {
// A bitwise comparison, so equal numbers with different bits, such as 0.0 and -0.0, count as a
// change.
bool sameMatrix(const PxMatrix44& a, const PxMatrix44& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}
}  // namespace

// Marks the products that contain the model matrix as well. commitDirty recomputes a product only
// when its own flag is up, so a missing mark would leave shaders with an outdated model-view or
// model-view-projection matrix.
void PxGLES20State::setModelMatrix(const PxMatrix44& m) {
    if (sameMatrix(m_model, m)) return;
    m_model = m;
    setDirtyState(DirtyModelMatrix);
    setDirtyState(DirtyModelViewMatrix);
    mark(DirtyMVPMatrix, DirtyMatrices);
}

void PxGLES20State::setViewMatrix(const PxMatrix44& m) {
    if (sameMatrix(m_view, m)) return;
    m_view = m;
    setDirtyState(DirtyViewMatrix);
    setDirtyState(DirtyModelViewMatrix);
    mark(DirtyMVPMatrix, DirtyMatrices);
}

// The projection has no part in the model-view matrix, so only the full product is marked with it.
void PxGLES20State::setProjectionMatrix(const PxMatrix44& m) {
    if (sameMatrix(m_projection, m)) return;
    m_projection = m;
    setDirtyState(DirtyProjectionMatrix);
    mark(DirtyMVPMatrix, DirtyMatrices);
}

// The bias has no GL call of its own. It is mixed into the projection by commitProjection, so the
// projection and the full product have to be marked, or a new bias would not show until the
// projection changed.
void PxGLES20State::setDepthBias(float bias) {
    if (m_fDepthBias == bias) return;
    m_fDepthBias = bias;
    mark(DirtyDepthBias, DirtyRenderState);
    setDirtyState(DirtyProjectionMatrix);
    setDirtyState(DirtyMVPMatrix);
    setDirtyState(DirtyMatrices);
}

// Writes out a setter that stores a plain value and marks it. The group must be the one whose loop
// in commitDirty covers the item: DirtyRenderState runs from DirtyLightingEnable to
// DirtyMaterialEmission, DirtyMiscState from DirtyClearColor to DirtyFogEnd. An item under the
// wrong group may be stored but not sent.
#define PX_SIMPLE_SETTER(Name, Type, field, item, group) \
    void PxGLES20State::Name(Type value) {               \
        if (field == value) return;                      \
        field = value;                                   \
        mark(item, group);                               \
    }

PX_SIMPLE_SETTER(setCullingMode, CullingMode, m_cullingMode, DirtyCullingMode, DirtyRenderState)
PX_SIMPLE_SETTER(setDepthFunc, CompareFunc, m_depthFunc, DirtyDepthFunc, DirtyRenderState)
PX_SIMPLE_SETTER(setBlendEnable, unsigned char, m_bBlend, DirtyBlendEnable, DirtyRenderState)
PX_SIMPLE_SETTER(setDepthTestEnable, unsigned char, m_bDepthTest, DirtyDepthTestEnable, DirtyRenderState)
PX_SIMPLE_SETTER(setAlphaTestEnable, unsigned char, m_bAlphaTest, DirtyAlphaTestEnable, DirtyRenderState)
PX_SIMPLE_SETTER(setDepthWriteEnable, unsigned char, m_bDepthWrite, DirtyDepthWriteEnable, DirtyRenderState)
PX_SIMPLE_SETTER(setFrontFace, FrontFace, m_frontFace, DirtyFrontFace, DirtyMiscState)
PX_SIMPLE_SETTER(setShadeModel, ShadeModel, m_shadeModel, DirtyShadeModel, DirtyMiscState)
PX_SIMPLE_SETTER(setScissorEnable, unsigned char, m_bScissor, DirtyScissorEnable, DirtyMiscState)
PX_SIMPLE_SETTER(setColorMask, PxColor::ColorMask, m_colorMask, DirtyColorMask, DirtyMiscState)
PX_SIMPLE_SETTER(setStencilTestEnable, unsigned char, m_bStencilTest, DirtyStencilTestEnable, DirtyMiscState)
PX_SIMPLE_SETTER(setFogEnable, unsigned char, m_bFog, DirtyFogEnable, DirtyMiscState)
PX_SIMPLE_SETTER(setFogMode, FogMode, m_fogMode, DirtyFogMode, DirtyMiscState)
PX_SIMPLE_SETTER(setFogDensity, float, m_fFogDensity, DirtyFogDensity, DirtyMiscState)
PX_SIMPLE_SETTER(setFogStart, float, m_fFogStart, DirtyFogStart, DirtyMiscState)
PX_SIMPLE_SETTER(setFogEnd, float, m_fFogEnd, DirtyFogEnd, DirtyMiscState)
#undef PX_SIMPLE_SETTER

void PxGLES20State::setAlphaFunc(CompareFunc func, float reference) {
    if (m_alphaFunc == func && m_fAlphaRef == reference) return;
    m_alphaFunc = func;
    m_fAlphaRef = reference;
    mark(DirtyAlphaFunc, DirtyRenderState);
}

// Both factors share one flag, because glBlendFunc takes them in a single call.
void PxGLES20State::setBlendFunc(BlendFunc src, BlendFunc dst) {
    if (m_srcBlend == src && m_dstBlend == dst) return;
    m_srcBlend = src;
    m_dstBlend = dst;
    mark(DirtyBlendFunc, DirtyRenderState);
}

void PxGLES20State::setClearColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) {
    if (combine(m_clearColor, color, op, mask)) mark(DirtyClearColor, DirtyMiscState);
}

void PxGLES20State::setScissorRect(const PxRect& rect) {
    if (!(m_scissor != rect)) return;
    m_scissor = rect;
    mark(DirtyScissorRect, DirtyMiscState);
}

// Only the low eight bits are kept, so 0xFFFFFFFF is stored as 0xFF and 0x100 as 0. The comparison
// is made after the cut, so masks that differ only in higher bits raise no flag.
void PxGLES20State::setStencilMask(unsigned long mask) {
    const uint8_t low = static_cast<uint8_t>(mask & 0xFF);
    if (m_uiStencilMask == low) return;
    m_uiStencilMask = low;
    mark(DirtyStencilMask, DirtyMiscState);
}

void PxGLES20State::setAmbientLightColor(const PxColor& color) {
    if (!(m_ambient != color)) return;
    m_ambient = color;
    mark(DirtyAmbientLight, DirtyMiscState);
}

void PxGLES20State::setFogColor(const PxColor& color) {
    if (!(m_fogColor != color)) return;
    m_fogColor = color;
    mark(DirtyFogColor, DirtyMiscState);
}

// The active unit has no group of its own, so DirtyAny is raised by hand; without it commitDirty
// would return before looking at the selection.
void PxGLES20State::setActiveTextureUnit(unsigned long unit) {
    if (m_uiActiveUnit == unit) return;
    m_uiActiveUnit = static_cast<uint32_t>(unit);
    setDirtyState(DirtyActiveTextureUnit);
    setDirtyState(DirtyAny);
}

void PxGLES20State::setTextureUnitEnable(unsigned long unit, unsigned char on) {
    if (m_units[unit].enabled == on) return;
    m_units[unit].enabled = on;
    markUnit(unit, UnitDirtyEnable);
}

void PxGLES20State::setTextureEnvMode(unsigned long unit, TextureEnvMode mode) {
    if (m_units[unit].envMode == mode) return;
    m_units[unit].envMode = mode;
    markUnit(unit, UnitDirtyEnvMode);
}

// Separates a new texture object from a new GL name. Going from one object to another with the
// same texture id, say 7, raises UnitDirtyTexture alone, and commitUnit then makes no bind call. A
// change from or to null counts as a new name.
void PxGLES20State::setTextureBinding(unsigned long unit, PxTexture* texture) {
    PxTexture* old = m_units[unit].texture;
    if (old == texture) return;
    if (!old || !texture || old->getTextureId() != texture->getTextureId())
        setTextureUnitDirtyState(unit, UnitDirtyTextureName);
    m_units[unit].texture = texture;
    markUnit(unit, UnitDirtyTexture);
}

void PxGLES20State::setTextureMatrix(unsigned long unit, const PxMatrix44& m) {
    if (sameMatrix(m_textureMatrices[unit], m)) return;
    m_textureMatrices[unit] = m;
    markUnit(unit, UnitDirtyMatrix);
}

void PxGLES20State::setCustomBaseProgram(PxShaderProgram* program) {
    if (m_customBase == program) return;
    m_customBase = program;
    mark(DirtyCustomBaseProgram, DirtyMiscState);
}

namespace {
// Orders by sort value and puts empty slots last. For an empty a and a filled b the result is 1 -
// 0 = 1, so a goes behind b; the reverse gives -1, and two empty slots give 0.
long sortModifiersCB(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderComponent>*>(data);
    PxShaderComponent* a = slots[i];
    PxShaderComponent* b = slots[j];
    if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
    return a->getSort() < b->getSort() ? -1 : (a->getSort() > b->getSort() ? 1 : 0);
}
// The smart pointer copy holds the first component while its slot is overwritten.
void sortModifiersSwap(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderComponent>*>(data);
    PxSmartPointer<PxShaderComponent> a = slots[i];
    slots[i] = slots[j];
    slots[j] = a;
}
}  // namespace

// Sorts the full array and not just the used part, so a slot emptied in the middle moves to the
// end. That keeps the components in the first m_iModifierCount slots, which is the range the other
// methods read.
void PxGLES20State::sortModifiers() {
    PxUtil::quicksort(m_modifiers, 0, kMaxModifiers - 1, sortModifiersCB, sortModifiersSwap);
}

// Adding is refused with a log line when the slots are full. Duplicates are not looked for: a
// component added twice takes two slots, and removeModifierProgram gives back one of them per
// call.
void PxGLES20State::addModifierProgram(PxShaderComponent* component) {
    if (m_iModifierCount >= kMaxModifiers) {
        Qel::Log::Error("At most %d modifier components; '%s' is refused", kMaxModifiers,
                        component ? component->getName().getData() : "");
        return;
    }
    m_modifiers[m_iModifierCount++] = component;
    sortModifiers();
    mark(DirtyModifierPrograms, DirtyMiscState);
}

// Empties the slot and lets the sort close the gap: A, B, C without B becomes A, empty, C and then
// A, C, empty. A component that is not in the list changes nothing and raises no flag.
void PxGLES20State::removeModifierProgram(PxShaderComponent* component) {
    for (int32_t i = 0; i < m_iModifierCount; ++i) {
        if (m_modifiers[i] != component) continue;
        m_modifiers[i] = nullptr;
        --m_iModifierCount;
        sortModifiers();
        mark(DirtyModifierPrograms, DirtyMiscState);
        return;
    }
}

// Replaces the whole list. Too many entries are cut to the limit, and a negative count or a null
// list clears it. Unlike the plain setters it compares nothing, so the flag goes up even when the
// list stays the same.
void PxGLES20State::setModifierPrograms(long count, PxShaderComponent** list) {
    if (count > kMaxModifiers) {
        Qel::Log::Error("At most %d modifier components; %ld are cut to that", kMaxModifiers, count);
        count = kMaxModifiers;
    }
    if (count < 0 || !list) count = 0;
    // Held while the slots are rewritten, in case the list is this state's own.
    PxSmartPointer<PxShaderComponent> keep[kMaxModifiers];
    for (long i = 0; i < count; ++i) keep[i] = list[i];
    m_iModifierCount = static_cast<int32_t>(count);
    for (long i = 0; i < kMaxModifiers; ++i)
        m_modifiers[i] = i < count ? static_cast<PxShaderComponent*>(keep[i]) : nullptr;
    sortModifiers();
    mark(DirtyModifierPrograms, DirtyMiscState);
}

// Program choice.

void PxGLES20State::addEnabledComponent(PxShaderComponent* component) {
    // A component that the renderer does not have arrives as null and is simply not part of the
    // program.
    if (!component) return;
    if (s_numEnabledComponents >= kMaxEnabledComponents) {
        Qel::Log::Error("A program is chosen from at most %d components; '%s' is left out", kMaxEnabledComponents,
                        component->getName().getData());
        return;
    }
    s_apEnabledComponents[s_numEnabledComponents++] = component;
}

// Translates the fixed-function switches into a list of shader components. A different set of
// switches can give a different list and so another program, which means that turning on fog may
// lead to a program change at the next commit.
void PxGLES20State::addFFPComponentsToEnabledList() {
    addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPVertMVP));
    if (!m_bLighting) {
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPVertNoLights));
    } else {
        int lights = 0;
        // Counts the lights that are on, not the highest index. None to two take the smaller
        // component and three or more the full one, so lights 0 and 5 together still count as two.
        for (uint32_t l = 0; l < m_uiLightCount && l < kMaxLights; ++l) lights += m_lights[l].enabled ? 1 : 0;
        addEnabledComponent(m_pRenderer->getFFPComponent(lights <= 2 ? R::FFPVertLights2 : R::FFPVertLightsAll));
    }
    int units = 0;
    for (uint32_t u = 0; u < m_uiTextureUnitCount && u < kMaxTextureUnits; ++u) units += m_units[u].enabled ? 1 : 0;
    if (units >= 2) {
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPVertTexAllCoords));
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPFragTexAll));
    } else if (units == 1) {
        // Whichever unit is on, the one-texture code samples unit 0 with the first coordinates and matrix.
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPVertTexOneCoords));
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPFragTexOne));
    } else {
        // Without a texture the fragment colour is the primary colour. Left out, the lit case would take a
        // one-texture superset and sample an unbound texture (black), and fog or alpha test alone would have
        // no fragment colour at all.
        addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPFragTexNone));
    }
    if (m_bFog) addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPFragFog));
    if (m_bAlphaTest) addEnabledComponent(m_pRenderer->getFFPComponent(R::FFPFragAlphaTest));
}

// Finds or builds the program for the present state. The list starts with the custom program's
// components, or the fixed-function ones when there is none, and the modifiers follow in sorted
// order. A custom program without modifiers is returned as it is.
PxShaderProgram* PxGLES20State::getProgramForState() {
    s_numEnabledComponents = 0;
    if (m_customBase && m_iModifierCount == 0) return m_customBase;
    if (!m_customBase) {
        addFFPComponentsToEnabledList();
    } else {
        for (long i = 0; i < m_customBase->getNumComponents(); ++i) addEnabledComponent(m_customBase->getComponent(i));
    }
    for (int32_t i = 0; i < m_iModifierCount; ++i) addEnabledComponent(m_modifiers[i]);
    PxShaderProgram* program = PxShaderManager::findByComponents(s_numEnabledComponents, s_apEnabledComponents);
    if (program) return program;
    program = new PxGLES20ShaderProgram(1);
    for (long i = 0; i < s_numEnabledComponents; ++i) program->addComponent(s_apEnabledComponents[i]);
    // The program enters the cache before it is compiled, so the same components are meant to find
    // this object again whatever compile returns, rather than build another one at each commit.
    PxShaderManager::addToCache(program);
    program->compile();
    return program;
}

PxShaderProgram* PxGLES20State::chooseProgram() {
    if (m_customBase && m_iModifierCount == 0) return m_customBase;
    return getProgramForState();
}

// GL keeps uniform values and attribute locations per program, so after a switch the values this
// state feeds into a program have to go out again. Blending, culling, depth test and scissor are
// not raised here, because they belong to the GL context and survive the switch.
void PxGLES20State::setDirtyStatesForProgramChange() {
    setDirtyState(DirtyAny);
    setDirtyState(DirtyVertexAttribs);
    // Covers the attributes before the texture coordinates; those are marked together with their
    // units below.
    for (unsigned long a = 0; a < 4; ++a) {
        setVertexAttribDirtyState(a, AttribDirtyAny);
        setVertexAttribDirtyState(a, AttribDirtyEnable);
        setVertexAttribDirtyState(a, AttribDirtyBinding);
    }
    setDirtyState(DirtyTextureUnits);
    for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 0; --u) {
        setTextureUnitDirtyState(u, UnitDirtyAny);
        setTextureUnitDirtyState(u, UnitDirtyTexture);
        setTextureUnitDirtyState(u, UnitDirtyTextureName);
        setTextureUnitDirtyState(u, UnitDirtyEnable);
        setTextureUnitDirtyState(u, UnitDirtyMatrix);
        setVertexAttribDirtyState(AttribTexCoord0 + u, AttribDirtyAny);
        setVertexAttribDirtyState(AttribTexCoord0 + u, AttribDirtyEnable);
        setVertexAttribDirtyState(AttribTexCoord0 + u, AttribDirtyBinding);
    }
    setDirtyState(DirtyLights);
    // This loop and the ones below step through ranges of flags, so the enumerators between the
    // two ends have to stay consecutive and in order.
    for (uint32_t l = 0; l < m_uiLightCount; ++l)
        for (int k = LightDirtyAny; k <= LightDirtyEnable; ++k) setLightDirtyState(l, static_cast<DirtyLightState>(k));
    setDirtyState(DirtyMatrices);
    for (int k = DirtyModelMatrix; k <= DirtyMVPMatrix; ++k) setDirtyState(static_cast<DirtyState>(k));
    setDirtyState(DirtyMaterial);
    for (int k = DirtyMaterialBase; k <= DirtyMaterialShininess; ++k) setDirtyState(static_cast<DirtyState>(k));
    setDirtyState(DirtyRenderState);
    setDirtyState(DirtyLightingEnable);
    setDirtyState(DirtyAlphaFunc);
    setDirtyState(DirtyAlphaTestEnable);
    setDirtyState(DirtyMaterialEmission);
    setDirtyState(DirtyMiscState);
    for (int k = DirtyAmbientLight; k <= DirtyFogEnd; ++k) setDirtyState(static_cast<DirtyState>(k));
}

// Taking over the wanted values: only this state's setters run, never GL.

void PxGLES20State::applyDirtyDifferencesFromState(PxRendererState& wantedBase, ApplyType type) {
    // Takes over only what the wanted state has flagged, and the setters compare once more. If
    // blending was turned on and off again there, its flag is up, but the value equals the one
    // here and no GL call follows. The wanted state's flags are only read, so clearing them is
    // left to the caller. Both objects have to be of this class.
    PxGLES20State& w = static_cast<PxGLES20State&>(wantedBase);
    if (!w.isStateDirty(DirtyAny)) return;
    const PxColor::ColorMask all = static_cast<PxColor::ColorMask>(15);
    auto takeUnit = [&](unsigned long u) {
        if (w.isTextureUnitStateDirty(u, UnitDirtyEnable)) setTextureUnitEnable(u, w.m_units[u].enabled);
        if (w.isTextureUnitStateDirty(u, UnitDirtyEnvMode)) setTextureEnvMode(u, w.m_units[u].envMode);
        if (w.isTextureUnitStateDirty(u, UnitDirtyTexture)) setTextureBinding(u, w.m_units[u].texture);
        if (w.isTextureUnitStateDirty(u, UnitDirtyMatrix)) setTextureMatrix(u, w.m_textureMatrices[u]);
    };
    if (type == ApplyAll) {
        // The wanted active unit is left out here and taken at the end, where the partial
        // ApplyProgramAndTexture also passes. Otherwise it would be handled twice under ApplyAll.
        if (w.isStateDirty(DirtyTextureUnits))
            for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 0; --u)
                if (static_cast<unsigned long>(u) != w.m_uiActiveUnit && w.isTextureUnitStateDirty(u, UnitDirtyAny))
                    takeUnit(u);
        if (w.isStateDirty(DirtyLights))
            for (long l = static_cast<long>(m_uiLightCount) - 1; l >= 0; --l) {
                if (!w.isLightStateDirty(l, LightDirtyAny)) continue;
                const LightInfo& light = w.m_lights[l];
                if (w.isLightStateDirty(l, LightDirtyEnable)) setLightEnable(l, light.enabled);
                if (w.isLightStateDirty(l, LightDirtyDiffuse)) setLightDiffuseColor(l, light.diffuse);
                if (w.isLightStateDirty(l, LightDirtySpecular)) setLightSpecularColor(l, light.specular);
                if (w.isLightStateDirty(l, LightDirtyPosition))
                    setLightPositionWithModelView(l, light.position, light.modelView);
            }
        if (w.isStateDirty(DirtyVertexAttribs))
            for (unsigned long a = 0; a < NumVertexAttribs; ++a) {
                if (!w.isVertexAttribStateDirty(a, AttribDirtyAny)) continue;
                const VertexAttribInfo& info = w.m_attribs[a];
                if (w.isVertexAttribStateDirty(a, AttribDirtyEnable)) setVertexAttributeEnable(a, info.enabled);
                if (w.isVertexAttribStateDirty(a, AttribDirtyBinding))
                    setVertexAttributeBinding(a, info.pointer, info.size, info.type, info.stride, info.normalized);
            }
        // Only the three source matrices are carried over; their setters mark the products, which
        // are computed again when they are committed.
        if (w.isStateDirty(DirtyMatrices)) {
            if (w.isStateDirty(DirtyModelMatrix)) setModelMatrix(w.m_model);
            if (w.isStateDirty(DirtyViewMatrix)) setViewMatrix(w.m_view);
            if (w.isStateDirty(DirtyProjectionMatrix)) setProjectionMatrix(w.m_projection);
        }
        if (w.isStateDirty(DirtyMaterial)) {
            // Replacing with all channels copies the wanted color as it is. The operation that
            // made it has already run in the wanted state and must not be applied a second time.
            if (w.isStateDirty(DirtyMaterialBase)) setMaterialBaseColor(w.m_material.base, PxColor::ColorReplace, all);
            if (w.isStateDirty(DirtyMaterialSpecular))
                setMaterialSpecularColor(w.m_material.specular, PxColor::ColorReplace, all);
            if (w.isStateDirty(DirtyMaterialShininess)) setMaterialShininess(w.m_material.shininess);
        }
        if (w.isStateDirty(DirtyRenderState)) {
            if (w.isStateDirty(DirtyLightingEnable)) setLightingEnable(w.m_bLighting);
            if (w.isStateDirty(DirtyCullingMode)) setCullingMode(w.m_cullingMode);
            if (w.isStateDirty(DirtyDepthBias)) setDepthBias(w.m_fDepthBias);
            if (w.isStateDirty(DirtyDepthFunc)) setDepthFunc(w.m_depthFunc);
            if (w.isStateDirty(DirtyAlphaFunc)) setAlphaFunc(w.m_alphaFunc, w.m_fAlphaRef);
            if (w.isStateDirty(DirtyBlendFunc)) setBlendFunc(w.m_srcBlend, w.m_dstBlend);
            if (w.isStateDirty(DirtyBlendEnable)) setBlendEnable(w.m_bBlend);
            if (w.isStateDirty(DirtyDepthTestEnable)) setDepthTestEnable(w.m_bDepthTest);
            if (w.isStateDirty(DirtyAlphaTestEnable)) setAlphaTestEnable(w.m_bAlphaTest);
            if (w.isStateDirty(DirtyDepthWriteEnable)) setDepthWriteEnable(w.m_bDepthWrite);
            if (w.isStateDirty(DirtyMaterialEmission))
                setMaterialEmissionColor(w.m_material.emission, PxColor::ColorReplace, all);
        }
        if (w.isStateDirty(DirtyMiscState)) {
            if (w.isStateDirty(DirtyClearColor)) setClearColor(w.m_clearColor, PxColor::ColorReplace, all);
            if (w.isStateDirty(DirtyFrontFace)) setFrontFace(w.m_frontFace);
            if (w.isStateDirty(DirtyShadeModel)) setShadeModel(w.m_shadeModel);
            if (w.isStateDirty(DirtyScissorRect)) setScissorRect(w.m_scissor);
            if (w.isStateDirty(DirtyScissorEnable)) setScissorEnable(w.m_bScissor);
            if (w.isStateDirty(DirtyColorMask)) setColorMask(w.m_colorMask);
            if (w.isStateDirty(DirtyStencilTestEnable)) setStencilTestEnable(w.m_bStencilTest);
            if (w.isStateDirty(DirtyStencilMask)) setStencilMask(w.m_uiStencilMask);
            if (w.isStateDirty(DirtyAmbientLight)) setAmbientLightColor(w.m_ambient);
            if (w.isStateDirty(DirtyFogEnable)) setFogEnable(w.m_bFog);
            if (w.isStateDirty(DirtyFogMode)) setFogMode(w.m_fogMode);
            if (w.isStateDirty(DirtyFogColor)) setFogColor(w.m_fogColor);
            if (w.isStateDirty(DirtyFogDensity)) setFogDensity(w.m_fFogDensity);
            if (w.isStateDirty(DirtyFogStart)) setFogStart(w.m_fFogStart);
            if (w.isStateDirty(DirtyFogEnd)) setFogEnd(w.m_fFogEnd);
            if (w.isStateDirty(DirtyCustomBaseProgram)) setCustomBaseProgram(w.m_customBase);
            if (w.isStateDirty(DirtyModifierPrograms)) {
                PxShaderComponent* list[kMaxModifiers];
                for (int i = 0; i < kMaxModifiers; ++i) list[i] = w.m_modifiers[i];
                setModifierPrograms(w.m_iModifierCount, list);
            }
        }
    }
    // Buffers follow the bindings on purpose of order: bindings taken over above are recorded
    // under this state's old buffer. Going from buffer 3 to 5, they are stored with 3, and
    // setVertexBuffer(5) then marks the enabled ones, so that their pointers are sent again under
    // 5.
    if ((type == ApplyAll || type == ApplyBuffers) && w.isStateDirty(DirtyBuffers)) {
        if (w.isStateDirty(DirtyIndexBuffer)) setIndexBuffer(w.m_uiIndexBuffer);
        if (w.isStateDirty(DirtyVertexBuffer)) setVertexBuffer(w.m_uiVertexBuffer);
    }
    if (type == ApplyAll || type == ApplyProgramAndTexture) {
        if (w.isStateDirty(DirtyActiveTextureUnit)) setActiveTextureUnit(w.m_uiActiveUnit);
        const unsigned long u = w.m_uiActiveUnit;
        // When the active unit lies beyond the units this state has, only the selection is taken
        // over, as there is no slot to copy.
        if (u < m_uiTextureUnitCount && w.isStateDirty(DirtyTextureUnits) && w.isTextureUnitStateDirty(u, UnitDirtyAny))
            takeUnit(u);
    }
}

// Does the same takeover without asking the other state's flags: each value passes through its
// setter, which finds out whether it differs. It costs more comparisons, but also works for a
// state whose flags were already cleared.
void PxGLES20State::applyDifferencesFromState(const PxRendererState& otherBase, ApplyType type) {
    const PxGLES20State& o = static_cast<const PxGLES20State&>(otherBase);
    const PxColor::ColorMask all = static_cast<PxColor::ColorMask>(15);
    auto takeUnit = [&](unsigned long u) {
        setTextureUnitEnable(u, o.m_units[u].enabled);
        setTextureEnvMode(u, o.m_units[u].envMode);
        setTextureBinding(u, o.m_units[u].texture);
        setTextureMatrix(u, o.m_textureMatrices[u]);
    };
    if (type == ApplyAll) {
        for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 0; --u)
            if (static_cast<unsigned long>(u) != o.m_uiActiveUnit) takeUnit(u);
        for (long l = static_cast<long>(m_uiLightCount) - 1; l >= 0; --l) {
            const LightInfo& light = o.m_lights[l];
            setLightEnable(l, light.enabled);
            setLightDiffuseColor(l, light.diffuse);
            setLightSpecularColor(l, light.specular);
            setLightPositionWithModelView(l, light.position, light.modelView);
        }
        // The enable flag is set before the binding, and both come before the vertex buffer
        // further down, which marks the enabled arrays recorded under another buffer.
        for (unsigned long a = 0; a < NumVertexAttribs; ++a) {
            const VertexAttribInfo& info = o.m_attribs[a];
            setVertexAttributeEnable(a, info.enabled);
            setVertexAttributeBinding(a, info.pointer, info.size, info.type, info.stride, info.normalized);
        }
        setMaterialBaseColor(o.m_material.base, PxColor::ColorReplace, all);
        setMaterialSpecularColor(o.m_material.specular, PxColor::ColorReplace, all);
        setMaterialShininess(o.m_material.shininess);
        setModelMatrix(o.m_model);
        setViewMatrix(o.m_view);
        setProjectionMatrix(o.m_projection);
        setLightingEnable(o.m_bLighting);
        setCullingMode(o.m_cullingMode);
        setDepthBias(o.m_fDepthBias);
        setDepthFunc(o.m_depthFunc);
        setAlphaFunc(o.m_alphaFunc, o.m_fAlphaRef);
        setBlendFunc(o.m_srcBlend, o.m_dstBlend);
        setBlendEnable(o.m_bBlend);
        setDepthTestEnable(o.m_bDepthTest);
        setAlphaTestEnable(o.m_bAlphaTest);
        setDepthWriteEnable(o.m_bDepthWrite);
        setMaterialEmissionColor(o.m_material.emission, PxColor::ColorReplace, all);
        setClearColor(o.m_clearColor, PxColor::ColorReplace, all);
        setFrontFace(o.m_frontFace);
        setShadeModel(o.m_shadeModel);
        setScissorRect(o.m_scissor);
        setScissorEnable(o.m_bScissor);
        setColorMask(o.m_colorMask);
        setStencilTestEnable(o.m_bStencilTest);
        setStencilMask(o.m_uiStencilMask);
        setAmbientLightColor(o.m_ambient);
        setFogEnable(o.m_bFog);
        setFogMode(o.m_fogMode);
        setFogColor(o.m_fogColor);
        setFogDensity(o.m_fFogDensity);
        setFogStart(o.m_fFogStart);
        setFogEnd(o.m_fFogEnd);
        setCustomBaseProgram(o.m_customBase);
        PxShaderComponent* list[kMaxModifiers];
        for (int i = 0; i < kMaxModifiers; ++i) list[i] = o.m_modifiers[i];
        // This raises the modifier flag even for an equal list, so a takeover of this kind leaves
        // something for commitDirty to do in any case.
        setModifierPrograms(o.m_iModifierCount, list);
    }
    if (type == ApplyAll || type == ApplyBuffers) {
        setIndexBuffer(o.m_uiIndexBuffer);
        setVertexBuffer(o.m_uiVertexBuffer);
    }
    if (type == ApplyAll || type == ApplyProgramAndTexture) {
        setActiveTextureUnit(o.m_uiActiveUnit);
        if (o.m_uiActiveUnit < m_uiTextureUnitCount) takeUnit(o.m_uiActiveUnit);
    }
}

// Sending to GL.

PxShaderUniform* PxGLES20State::uniform(int ffpUniform) const {
    // The result may be null when the program has no such uniform, so each caller tests it. The
    // right program has to be active by then, which is why both commit methods choose it first.
    return m_pRenderer->getProgramUniform(static_cast<R::FFPUniform>(ffpUniform));
}

// Feeds one switch to two uniforms, so that a shader can branch on the first or multiply by the
// second. A value other than 0 gives exactly 1.0 in the float form.
void PxGLES20State::setSwitchUniforms(int boolUniform, int floatUniform, unsigned char on) {
    if (PxShaderUniform* u = uniform(boolUniform)) u->setData(on);
    if (PxShaderUniform* u = uniform(floatUniform)) u->setData(on ? 1.0f : 0.0f);
}

// Bind calls act on the unit selected here, so this goes before commitUnitTexture. Unit 2 becomes
// GL_TEXTURE0 + 2.
void PxGLES20State::commitUnitSelection(unsigned long unit) {
    m_pGL->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// The uniform of a unit is found by adding its number to that of unit 0, so these enumerators have
// to be consecutive. The texture matrices and the light uniforms are addressed in the same way.
void PxGLES20State::commitUnitEnable(unsigned long unit) {
    setSwitchUniforms(R::FFPEnableTex0 + static_cast<int>(unit), R::FFPEnableTexFloat0 + static_cast<int>(unit),
                      m_units[unit].enabled);
}

void PxGLES20State::commitUnitTexture(unsigned long unit) {
    PxTexture* texture = m_units[unit].texture;
    if (!texture)
        m_pGL->glBindTexture(GL_TEXTURE_2D, 0);
    else
        texture->bind();
}

void PxGLES20State::commitUnitMatrix(unsigned long unit) {
    if (PxShaderUniform* u = uniform(R::FFPTextureMat0 + static_cast<int>(unit))) u->setData(m_textureMatrices[unit]);
}

// Sends the array switch only when it differs from what was last sent. An array counts as on only
// when it is enabled and the active program has the attribute, so the result can change with the
// program alone.
void PxGLES20State::commitAttribEnable(unsigned long attrib, bool force) {
    if (attrib >= NumVertexAttribs) return;
    const long location = m_pRenderer->getVertAttribLocation(static_cast<VertexAttrib>(attrib));
    const bool on = m_attribs[attrib].enabled && location >= 0;
    // What GL has depends on the program too: an array switched on for a program without the attribute was
    // sent as off, and switching it off later changes nothing in GL.
    const uint32_t bit = 1u << attrib;
    // Two bit masks record what GL was told: whether it was told at all, and whether that was on.
    // Attribute 4 uses bit 16; with that bit known and not on, a request for off returns here. A
    // full commit passes force and does not rely on this record.
    if (!force && (m_uiAttribSentKnown & bit) && ((m_uiAttribSentOn & bit) != 0) == on) return;
    m_uiAttribSentKnown |= bit;
    m_uiAttribSentOn = on ? (m_uiAttribSentOn | bit) : (m_uiAttribSentOn & ~bit);
    if (on)
        m_pGL->glEnableVertexAttribArray(static_cast<GLuint>(attrib));
    else
        m_pGL->glDisableVertexAttribArray(static_cast<GLuint>(attrib));
}

// The vertex buffer has to be bound already, because glVertexAttribPointer ties the array to the
// buffer bound at that moment. For an attribute the program lacks nothing is sent; a later program
// change marks the binding again.
void PxGLES20State::commitAttribBinding(unsigned long attrib) {
    if (attrib >= NumVertexAttribs) return;
    const long location = m_pRenderer->getVertAttribLocation(static_cast<VertexAttrib>(attrib));
    if (location < 0) return;
    VertexAttribInfo& info = m_attribs[attrib];
    info.buffer = m_uiVertexBuffer;  // the buffer GL now reads this array from
    m_pGL->glVertexAttribPointer(static_cast<GLuint>(location), info.size,
                                 lookup(PxGLES20Renderer::s_aDataTypes, 9, info.type), info.normalized, info.stride,
                                 info.pointer);
}

void PxGLES20State::commitLightEnable(unsigned long light) {
    setSwitchUniforms(R::FFPEnableLight0 + static_cast<int>(light), R::FFPEnableLightFloat0 + static_cast<int>(light),
                      m_lights[light].enabled);
}

void PxGLES20State::commitLightDiffuse(unsigned long light) {
    if (PxShaderUniform* u = uniform(R::FFPLightDiffuse0 + static_cast<int>(light)))
        u->setData(m_lights[light].diffuse);
}

void PxGLES20State::commitLightSpecular(unsigned long light) {
    if (PxShaderUniform* u = uniform(R::FFPLightSpecular0 + static_cast<int>(light)))
        u->setData(m_lights[light].specular);
}

// Turns the position into eye space with the matrix saved with the light. Under an identity matrix
// (0, 0, 1, 0) stays the same, and a translation leaves it alone too, since w is 0.
void PxGLES20State::commitLightPosition(unsigned long light) {
    PxShaderUniform* u = uniform(R::FFPLightPosition0 + static_cast<int>(light));
    if (!u) return;
    PxVector4 eye;
    m_lights[light].modelView.multiply(m_lights[light].position, eye);
    u->setData(eye);
}

void PxGLES20State::commitModel() {
    if (PxShaderUniform* u = uniform(R::FFPModel)) u->setData(m_model);
}

// The inverse is computed even when the program has no uniform for it, so the stored matrix always
// belongs to the view last committed.
void PxGLES20State::commitView() {
    m_invView.setInverse(m_view);
    if (PxShaderUniform* u = uniform(R::FFPView)) u->setData(m_view);
    if (PxShaderUniform* u = uniform(R::FFPInvView)) u->setData(m_invView);
}

// The bias is added to a copy, so m_projection stays clean and repeated commits do not pile the
// bias up. A bias of 2 changes element (2, 2) by 2 * -3.051805e-5 = -6.10361e-5.
void PxGLES20State::commitProjection() {
    m_biasedProjection = m_projection;
    if (m_fDepthBias != 0)
        m_biasedProjection(2, 2) += static_cast<float>(static_cast<double>(m_fDepthBias) * -3.051805e-5);
    if (PxShaderUniform* u = uniform(R::FFPProjection)) u->setData(m_biasedProjection);
}

void PxGLES20State::commitModelView() {
    m_modelView.setMultiply(m_view, m_model);
    m_invModelView.setInverse(m_modelView);
    if (PxShaderUniform* u = uniform(R::FFPModelView)) u->setData(m_modelView);
    if (PxShaderUniform* u = uniform(R::FFPInvModelView)) u->setData(m_invModelView);
}

// Multiplies projection * view * model, starting from the biased projection. That matrix is made
// by commitProjection, which therefore has to run first when the projection or the bias changed.
// When only the model moved, the stored one is used again.
void PxGLES20State::commitMVP() {
    PxMatrix44 viewModel;
    viewModel.setMultiply(m_view, m_model);
    m_modelViewProjection.setMultiply(m_biasedProjection, viewModel);
    if (PxShaderUniform* u = uniform(R::FFPModelViewProjection)) u->setData(m_modelViewProjection);
}

void PxGLES20State::commitMaterialBase() {
    // The material goes out by two ways, as a uniform and as the constant value of an attribute.
    // The second depends on the program's attribute location, one more reason why a program change
    // marks the base color dirty.
    if (PxShaderUniform* u = uniform(R::FFPMaterialBase)) u->setData(m_material.base);
    // The colour attribute's constant value: what unlit drawing shows when no colour array is enabled.
    const long location = m_pRenderer->getVertAttribLocation(AttribColor);
    if (location >= 0) m_pGL->glVertexAttrib4fv(static_cast<GLuint>(location), m_material.base);
}

// Sends one item without looking at its flag; the callers decide. Items without a case, such as
// DirtyCustomBaseProgram, fall to the default and do nothing, so the callers can run through whole
// ranges of flags.
void PxGLES20State::commitItem(int item) {
    switch (item) {
        case DirtyMaterialBase:
            commitMaterialBase();
            break;
        case DirtyMaterialSpecular:
            if (PxShaderUniform* u = uniform(R::FFPMaterialSpecular)) u->setData(m_material.specular);
            break;
        case DirtyMaterialShininess:
            if (PxShaderUniform* u = uniform(R::FFPMaterialShininess)) u->setData(m_material.shininess);
            break;
        case DirtyLightingEnable:
            setSwitchUniforms(R::FFPEnableLighting, R::FFPEnableLightingFloat, m_bLighting);
            break;
        case DirtyCullingMode:
            // Culling is one value here but a switch and a face in GL. Both are sent when it is
            // on, since the switch may have been off before. A mode other than none, back or front
            // culls both faces.
            if (m_cullingMode == CullNone) {
                m_pGL->glDisable(GL_CULL_FACE);
            } else {
                m_pGL->glEnable(GL_CULL_FACE);
                m_pGL->glCullFace(m_cullingMode == CullBack    ? GL_BACK
                                  : m_cullingMode == CullFront ? GL_FRONT
                                                               : GL_FRONT_AND_BACK);
            }
            break;
        case DirtyDepthBias:
            break;  // it enters the projection
        case DirtyDepthFunc:
            m_pGL->glDepthFunc(lookup(s_aGLCompareFuncs, 8, m_depthFunc));
            break;
        case DirtyAlphaFunc:
            if (PxShaderUniform* u = uniform(R::FFPAlphaTestRef)) u->setData(m_fAlphaRef);
            break;
        case DirtyBlendFunc:
            m_pGL->glBlendFunc(lookup(s_aGLBlendFuncs, 11, m_srcBlend), lookup(s_aGLBlendFuncs, 11, m_dstBlend));
            break;
        case DirtyBlendEnable:
            m_bBlend ? m_pGL->glEnable(GL_BLEND) : m_pGL->glDisable(GL_BLEND);
            break;
        case DirtyDepthTestEnable:
            m_bDepthTest ? m_pGL->glEnable(GL_DEPTH_TEST) : m_pGL->glDisable(GL_DEPTH_TEST);
            break;
        case DirtyAlphaTestEnable:
            if (PxShaderUniform* u = uniform(R::FFPEnableAlphaTest)) u->setData(m_bAlphaTest);
            break;
        case DirtyDepthWriteEnable:
            m_pGL->glDepthMask(m_bDepthWrite ? GL_TRUE : GL_FALSE);
            break;
        case DirtyMaterialEmission:
            if (PxShaderUniform* u = uniform(R::FFPMaterialEmission)) u->setData(m_material.emission);
            break;
        case DirtyClearColor:
            m_pGL->glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
            break;
        case DirtyFrontFace:
            m_pGL->glFrontFace(lookup(s_aGLPolygonWindings, 2, m_frontFace));
            break;
        // ES 2.0 has no shade model call, so the value is stored and carried between states but
        // not sent.
        case DirtyShadeModel:
            break;
        case DirtyScissorRect:
            // GL counts y from the lower edge of the target, and the rectangle is passed on
            // without being flipped.
            m_pGL->glScissor(m_scissor.x, m_scissor.y, m_scissor.width, m_scissor.height);
            break;
        case DirtyScissorEnable:
            m_bScissor ? m_pGL->glEnable(GL_SCISSOR_TEST) : m_pGL->glDisable(GL_SCISSOR_TEST);
            break;
        case DirtyColorMask:
            // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha. A mask of 7 writes the
            // colors and leaves alpha as it is.
            m_pGL->glColorMask((m_colorMask & 1) != 0, (m_colorMask & 2) != 0, (m_colorMask & 4) != 0,
                               (m_colorMask & 8) != 0);
            break;
        case DirtyStencilTestEnable:
            m_bStencilTest ? m_pGL->glEnable(GL_STENCIL_TEST) : m_pGL->glDisable(GL_STENCIL_TEST);
            break;
        case DirtyStencilMask:
            m_pGL->glStencilMask(m_uiStencilMask);
            break;
        case DirtyAmbientLight:
            if (PxShaderUniform* u = uniform(R::FFPAmbientLightColor)) u->setData(m_ambient);
            break;
        case DirtyFogEnable: {
            const long on = m_bFog ? 1 : 0;
            if (PxShaderUniform* u = uniform(R::FFPFogEnable)) u->setData(on);
            if (PxShaderUniform* u = uniform(R::FFPFogEnableFloat)) u->setData(m_bFog ? 1.0f : 0.0f);
            break;
        }
        case DirtyFogMode: {
            const long mode = m_fogMode;
            if (PxShaderUniform* u = uniform(R::FFPFogMode)) u->setData(mode);
            break;
        }
        case DirtyFogColor:
            if (PxShaderUniform* u = uniform(R::FFPFogColor)) u->setData(m_fogColor);
            break;
        case DirtyFogDensity:
            if (PxShaderUniform* u = uniform(R::FFPFogDensity)) u->setData(m_fFogDensity);
            break;
        case DirtyFogStart:
            if (PxShaderUniform* u = uniform(R::FFPFogStart)) u->setData(m_fFogStart);
            break;
        case DirtyFogEnd:
            if (PxShaderUniform* u = uniform(R::FFPFogEnd)) u->setData(m_fFogEnd);
            break;
        default:
            break;
    }
}

// Commits the units other than the active one, each with its texture coordinate array. With unit 0
// active and only unit 2 dirty, unit 2 is selected and sent, and the raised flag makes
// commitActiveUnit select unit 0 again.
void PxGLES20State::commitOtherUnits(bool all) {
    for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 0; --u) {
        // Units from kMaxTextureUnits upward are passed over, which bounds the index added to the
        // per-unit uniforms and coordinate attributes.
        if (static_cast<unsigned long>(u) == m_uiActiveUnit || u >= kMaxTextureUnits) continue;
        const unsigned long attrib = AttribTexCoord0 + u;
        const bool unitDirty = all || isTextureUnitStateDirty(u, UnitDirtyAny);
        const bool attribDirty = all || isVertexAttribStateDirty(attrib, AttribDirtyAny);
        if (!unitDirty && !attribDirty) continue;
        commitUnitSelection(u);
        // The active unit is selected again at the end.
        setDirtyState(DirtyActiveTextureUnit);
        setDirtyState(DirtyAny);
        if (unitDirty) commitUnit(u, all);
        if (attribDirty) {
            if (all || isVertexAttribStateDirty(attrib, AttribDirtyEnable)) commitAttribEnable(attrib, all);
            if (all || isVertexAttribStateDirty(attrib, AttribDirtyBinding)) commitAttribBinding(attrib);
        }
    }
}

// The unit has to be selected before this is called, because both the bind and the texture's own
// commit act on the selected unit. The bind comes first, so that the texture's settings land on
// the right object.
void PxGLES20State::commitUnit(unsigned long u, bool all) {
    if (all || isTextureUnitStateDirty(u, UnitDirtyEnable)) commitUnitEnable(u);
    if (all || isTextureUnitStateDirty(u, UnitDirtyTextureName)) commitUnitTexture(u);
    if (all || isTextureUnitStateDirty(u, UnitDirtyMatrix)) commitUnitMatrix(u);
    if (PxTexture* texture = m_units[u].texture) {
        if (all)
            texture->commitState();
        else if (texture->isDirty())
            texture->commitDirtyState();
    }
}

// Runs after the other units so that GL ends with the wanted unit selected. An active unit beyond
// the supported range is still selected, but has nothing else to send.
void PxGLES20State::commitActiveUnit(bool all) {
    const unsigned long u = m_uiActiveUnit;
    if (all || isStateDirty(DirtyActiveTextureUnit)) commitUnitSelection(u);
    if (u >= m_uiTextureUnitCount || u >= kMaxTextureUnits) return;
    const unsigned long attrib = AttribTexCoord0 + u;
    if (all || (isStateDirty(DirtyVertexAttribs) && isVertexAttribStateDirty(attrib, AttribDirtyAny))) {
        if (all || isVertexAttribStateDirty(attrib, AttribDirtyEnable)) commitAttribEnable(attrib, all);
        if (all || isVertexAttribStateDirty(attrib, AttribDirtyBinding)) commitAttribBinding(attrib);
    }
    if (all || (isStateDirty(DirtyTextureUnits) && isTextureUnitStateDirty(u, UnitDirtyAny))) commitUnit(u, all);
}

void PxGLES20State::commitDirty(ApplyType type) {
    // A texture can become dirty by itself, without a setter of this state being called. Its flags
    // are raised here by hand, as the exit below would otherwise miss the change.
    for (long u = static_cast<long>(m_uiTextureUnitCount) - 1; u >= 0; --u) {
        PxTexture* texture = m_units[u].texture;
        if (texture && texture->isDirty()) {
            setTextureUnitDirtyState(u, UnitDirtyAny);
            setDirtyState(DirtyTextureUnits);
            setDirtyState(DirtyAny);
        }
    }
    if (!isStateDirty(DirtyAny)) return;

    PxShaderProgram* program = nullptr;
    // Chosen before anything is sent, since uniforms and attribute locations are looked up in the
    // active program. When the program really changed, more flags are raised, so the tests further
    // down have to come after this. A new custom program is activated under any kind of commit.
    if (type == ApplyAll || type == ApplyProgramAndTexture || isStateDirty(DirtyCustomBaseProgram)) {
        program = chooseProgram();
        if (program && m_pRenderer->activateProgram(static_cast<PxGLES20ShaderProgram*>(program), 0))
            setDirtyStatesForProgramChange();
    }
    // Buffers are bound before the attribute pointers are sent; a pointer sent earlier would stay
    // tied to the old vertex buffer.
    if ((type == ApplyAll || type == ApplyBuffers) && isStateDirty(DirtyBuffers)) {
        if (isStateDirty(DirtyIndexBuffer)) m_pGL->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIndexBuffer);
        if (isStateDirty(DirtyVertexBuffer)) m_pGL->glBindBuffer(GL_ARRAY_BUFFER, m_uiVertexBuffer);
    }
    if (type == ApplyAll) {
        if (isStateDirty(DirtyTextureUnits) || isStateDirty(DirtyVertexAttribs)) commitOtherUnits(false);
        if (isStateDirty(DirtyLights))
            for (long l = static_cast<long>(m_uiLightCount) - 1; l >= 0; --l) {
                if (!isLightStateDirty(l, LightDirtyAny)) continue;
                if (isLightStateDirty(l, LightDirtyEnable)) commitLightEnable(l);
                if (isLightStateDirty(l, LightDirtyDiffuse)) commitLightDiffuse(l);
                if (isLightStateDirty(l, LightDirtySpecular)) commitLightSpecular(l);
                if (isLightStateDirty(l, LightDirtyPosition)) commitLightPosition(l);
            }
        // The order matters at the end: the full product reads the biased projection, so the
        // projection goes before it.
        if (isStateDirty(DirtyMatrices)) {
            if (isStateDirty(DirtyModelMatrix)) commitModel();
            if (isStateDirty(DirtyViewMatrix)) commitView();
            if (isStateDirty(DirtyProjectionMatrix)) commitProjection();
            if (isStateDirty(DirtyModelViewMatrix)) commitModelView();
            if (isStateDirty(DirtyMVPMatrix)) commitMVP();
        }
        // Only the first four attributes are sent here. Texture coordinates travel with their
        // units, in commitOtherUnits and commitActiveUnit.
        if (isStateDirty(DirtyVertexAttribs))
            for (unsigned long a = 0; a < 4; ++a) {
                if (!isVertexAttribStateDirty(a, AttribDirtyAny)) continue;
                if (isVertexAttribStateDirty(a, AttribDirtyEnable)) commitAttribEnable(a);
                if (isVertexAttribStateDirty(a, AttribDirtyBinding)) commitAttribBinding(a);
            }
        if (isStateDirty(DirtyMaterial))
            for (int item = DirtyMaterialBase; item <= DirtyMaterialShininess; ++item)
                if (isStateDirty(static_cast<DirtyState>(item))) commitItem(item);
        if (isStateDirty(DirtyRenderState))
            for (int item = DirtyLightingEnable; item <= DirtyMaterialEmission; ++item)
                if (isStateDirty(static_cast<DirtyState>(item))) commitItem(item);
        if (isStateDirty(DirtyMiscState))
            for (int item = DirtyClearColor; item <= DirtyFogEnd; ++item)
                if (isStateDirty(static_cast<DirtyState>(item))) commitItem(item);
    }
    if (type == ApplyAll || type == ApplyProgramAndTexture) commitActiveUnit(false);
    // The steps above only stored values in the uniform objects; the glUniform calls happen here,
    // so this stays after them. The flags are cleared last because the steps before read them.
    if (program) program->applyUniforms(0);
    clearDirty(type);
}

void PxGLES20State::commit(ApplyType type) {
    // Sends the values of the given kind without asking the flags, for use when GL may hold
    // something else than this state believes. The order is that of commitDirty, for the same
    // reasons: program, buffers, other units, then the rest, the active unit and the uniforms.
    PxShaderProgram* program = nullptr;
    if (type == ApplyAll || type == ApplyProgramAndTexture) {
        program = chooseProgram();
        if (program) m_pRenderer->activateProgram(static_cast<PxGLES20ShaderProgram*>(program), 1);
    }
    if (type == ApplyAll || type == ApplyBuffers) {
        m_pGL->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIndexBuffer);
        m_pGL->glBindBuffer(GL_ARRAY_BUFFER, m_uiVertexBuffer);
    }
    if (type == ApplyAll) {
        commitOtherUnits(true);
        for (long l = static_cast<long>(m_uiLightCount) - 1; l >= 0; --l) {
            commitLightEnable(l);
            commitLightDiffuse(l);
            commitLightSpecular(l);
            commitLightPosition(l);
        }
        for (unsigned long a = 0; a < 4; ++a) {
            // Forced, because the record of what was last sent may not match GL at this point; the
            // call also renews that record.
            commitAttribEnable(a, true);
            commitAttribBinding(a);
        }
        commitModel();
        commitView();
        commitProjection();
        commitModelView();
        commitMVP();
        for (int item = DirtyMaterialBase; item <= DirtyMaterialShininess; ++item) commitItem(item);
        for (int item = DirtyLightingEnable; item <= DirtyMaterialEmission; ++item) commitItem(item);
        for (int item = DirtyClearColor; item <= DirtyFogEnd; ++item) commitItem(item);
    }
    if (type == ApplyAll || type == ApplyProgramAndTexture) commitActiveUnit(true);
    // Uploads uniforms that are not dirty too, so the program's copies in GL match the value block
    // completely afterwards.
    if (program) program->applyUniforms(1);
    clearDirty(type);
}

}  // namespace pellix
