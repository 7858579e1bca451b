#pragma once
// The renderer's enumerations. Their values are fixed: they index the GL tables of the renderer and its state,
// and content (materials, particle effects) stores some of them.

#include <cstdint>

namespace pellix {
namespace PxRendererDefs {

enum RendererCap : int32_t {
    RendererCapNone = 0,
    SupportsShaderPrograms = 1,
    SupportsVertexTangents = 2,
    RendererCapReserved = 3,
    SupportsPVRTC = 4,
    SupportsBGRA8888 = 5,
    NumRendererCaps = 6,
};

// Values between the named ones are accepted and ignored.
enum CapType : int32_t {
    CapAlphaTest = 0,
    CapBlend = 1,
    CapDepthTest = 5,
    CapFog = 7,
    CapLighting = 8,
    CapScissorTest = 19,
};

enum MatrixMode : int32_t {
    MatrixModel = 0,
    MatrixView = 1,
    MatrixProjection = 2,
    MatrixTexture = 3,
};

enum MatrixApplyMethod : int32_t {
    MatrixMultiply = 0,
    MatrixLoad = 1,
};

enum BlendFunc : int32_t {
    BlendZero = 0,
    BlendOne = 1,
    BlendSrcColor = 2,
    BlendOneMinusSrcColor = 3,
    BlendDstColor = 4,
    BlendOneMinusDstColor = 5,
    BlendSrcAlpha = 6,
    BlendOneMinusSrcAlpha = 7,
    BlendDstAlpha = 8,
    BlendOneMinusDstAlpha = 9,
    BlendSrcAlphaSaturate = 10,
};

enum CompareFunc : int32_t {
    CompareNever = 0,
    CompareLess = 1,
    CompareEqual = 2,
    CompareLessEqual = 3,
    CompareGreater = 4,
    CompareNotEqual = 5,
    CompareGreaterEqual = 6,
    CompareAlways = 7,
};

// Not GL's order: the strip comes before the loop and the lines.
enum DrawMode : int32_t {
    DrawPoints = 0,
    DrawLineStrip = 1,
    DrawLineLoop = 2,
    DrawLines = 3,
    DrawTriangles = 4,
    DrawTriangleStrip = 5,
    DrawTriangleFan = 6,
};

enum BufferTarget : int32_t {
    BufferVertex = 0,
    BufferIndex = 1,
};

enum UsageHint : int32_t {
    UsageStatic = 0,
    UsageDynamic = 1,
};

enum BufferClearType : int32_t {
    ClearColorBuffer = 0,
    ClearDepthBuffer = 1,
    ClearStencilBuffer = 2,
    ClearColorDepth = 3,
    ClearColorStencil = 4,
    ClearDepthStencil = 5,
    ClearAllBuffers = 6,
};

// Also the GL attribute location every program binds the attribute to.
enum VertexAttrib : int32_t {
    AttribPosition = 0,
    AttribNormal = 1,
    AttribTangent = 2,
    AttribColor = 3,
    AttribTexCoord0 = 4,
    AttribTexCoord1 = 5,
    AttribTexCoord2 = 6,
    AttribTexCoord3 = 7,
    NumVertexAttribs = 8,
};

// 0, 1, 6 and 7 have no GL type.
enum VertexAttribDataType : int32_t {
    DataNone0 = 0,
    DataNone1 = 1,
    DataByte = 2,
    DataUnsignedByte = 3,
    DataShort = 4,
    DataUnsignedShort = 5,
    DataNone6 = 6,
    DataNone7 = 7,
    DataFloat = 8,
};

// Passed unchanged to the fog code of the shaders.
enum FogMode : int32_t {
    FogLinear = 0,
    FogExp = 1,
    FogExp2 = 2,
};

enum FrontFace : int32_t {
    FrontFaceCW = 0,
    FrontFaceCCW = 1,
};

enum CullingMode : int32_t {
    CullNone = 0,
    CullBack = 1,
    CullFront = 2,
    CullFrontAndBack = 3,
};

// Recorded and reported, never used in drawing: the programs always interpolate colours and always multiply the
// texture colour into the primary colour.
typedef int32_t ShadeModel;
typedef int32_t TextureEnvMode;

enum TextureUsageType : int32_t {
    TextureUsage2D = 0,
    TextureUsageCubeMap = 1,
};

enum LightParam : int32_t {
    LightAmbient = 0,
    LightDiffuse = 1,
    LightSpecular = 2,
    LightPosition = 3,
};

// 0 and 1 are accepted and ignored: the base colour is the current colour.
enum MaterialParam : int32_t {
    MaterialAmbient = 0,
    MaterialDiffuse = 1,
    MaterialSpecular = 2,
    MaterialEmission = 3,
};

// Which part of the wanted state a flush pushes to GL.
enum ApplyType : int32_t {
    ApplyAll = 0,
    ApplyBuffers = 1,
    ApplyProgramAndTexture = 2,
    ApplyMatrices = 3,
};

// A blend-mode code of model materials; the 3D world gives it its values.
enum Px3DBlendMode : int32_t;

}  // namespace PxRendererDefs
}  // namespace pellix
