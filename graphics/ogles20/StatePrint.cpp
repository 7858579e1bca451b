// The state report: one line per value, "GL_NAME: value".
#include <cstdarg>

#include "graphics/common/GlesPrintf.h"
#include "graphics/common/GlesTrace.h"
#include "graphics/ogles20/State.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

// Default line function; the context is ignored and is there only to match PrintLineFunction.
void TraceLine(const char* line, void*) {
    GlesReportLine(line);
}

// Formats one line per call and hands it to the line function. Once constructed, m_line is not
// null, so Print can also pass it on to the texture units.
class Report {
public:
    Report(PrintLineFunction line, void* context) : m_line(line ? line : &TraceLine), m_context(context) {}

    // The text lives in a stack buffer that ends with the call, so a line function that wants to
    // keep a line must copy it.
    void operator()(const char* format, ...) {
        char text[256];
        va_list args;
        va_start(args, format);
        // The qualified name selects this library's formatter; the "@" conversions used below mean
        // nothing to the C one.
        Qel::Graphics::Vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        m_line(text, m_context);
    }

    PrintLineFunction m_line;
    void* m_context;
};

}  // namespace

// Reports the shadow's values, not the driver's. Before InitDefaults or Download has run, the
// plain fields print as zeros.
void State::Print(PrintLineFunction line, void* context) const {
    Report report(line, context);
    const Fixed& f = m_fixed;
    // An array reaches the formatter as a bare pointer, so the count in the format must match the
    // field: 4 for this colour, 2 for the depth range. Resizing a field means changing its format
    // too.
    report("GL_BLEND_COLOR: @4cf\n", f.m_blendColor);
    report("GL_BLEND_SRC_RGB: @en\n", f.m_blendSrcRgb);
    report("GL_BLEND_DST_RGB: @en\n", f.m_blendDstRgb);
    report("GL_BLEND_SRC_ALPHA: @en\n", f.m_blendSrcAlpha);
    report("GL_BLEND_DST_ALPHA: @en\n", f.m_blendDstAlpha);
    report("GL_BLEND_EQUATION_RGB: @en\n", f.m_blendEquationRgb);
    report("GL_BLEND_EQUATION_ALPHA: @en\n", f.m_blendEquationAlpha);
    report("GL_COLOR_CLEAR_VALUE: @4cf\n", f.m_colorClearValue);
    // A float passed through "..." becomes a double in any case; the cast spells that out.
    report("GL_DEPTH_CLEAR_VALUE: @cf\n", static_cast<double>(f.m_depthClearValue));
    report("GL_STENCIL_CLEAR_VALUE: @in\n", f.m_stencilClearValue);
    report("GL_COLOR_WRITEMASK: @4bo\n", f.m_colorWritemask);
    report("GL_CULL_FACE: @en\n", f.m_cullFaceMode);
    report("GL_FRONT_FACE: @en\n", f.m_frontFace);
    report("GL_DEPTH_FUNC: @en\n", f.m_depthFunc);
    // The bool becomes 0 or 1, the values of GL_FALSE and GL_TRUE, to suit the enum conversion.
    report("GL_DEPTH_WRITEMASK: @en\n", static_cast<unsigned>(f.m_depthWritemask));
    report("GL_DEPTH_RANGE: @2cf\n", f.m_depthRange);
    report("GL_GENERATE_MIPMAP_HINT: @en\n", f.m_generateMipmapHint);
    report("GL_LINE_WIDTH: @fl\n", static_cast<double>(f.m_lineWidth));
    report("GL_PACK_ALIGNMENT: @in\n", f.m_packAlignment);
    report("GL_UNPACK_ALIGNMENT: @in\n", f.m_unpackAlignment);
    report("GL_POLYGON_OFFSET_FACTOR: @fl\n", static_cast<double>(f.m_polygonOffsetFactor));
    report("GL_POLYGON_OFFSET_UNITS: @fl\n", static_cast<double>(f.m_polygonOffsetUnits));
    report("GL_COLOR_WRITEMASK: @4bo\n", f.m_colorWritemask);
    report("GL_SAMPLE_COVERAGE_VALUE: @cf\n", static_cast<double>(f.m_sampleCoverageValue));
    report("GL_SAMPLE_COVERAGE_INVERT: @bo\n", static_cast<int>(f.m_sampleCoverageInvert));
    report("GL_SCISSOR_BOX: @4in\n", f.m_scissorBox);
    // Index 0 is the front face; the GL_STENCIL_BACK lines below read index 1 of the same pairs.
    report("GL_STENCIL_FUNC: @en\n", f.m_stencilFunc[0]);
    report("GL_STENCIL_REF: @in\n", f.m_stencilRef[0]);
    report("GL_STENCIL_VALUE_MASK: @ui\n", f.m_stencilValueMask[0]);
    report("GL_STENCIL_WRITEMASK: @ui\n", f.m_stencilWritemask[0]);
    report("GL_STENCIL_FAIL: @en\n", f.m_stencilFail[0]);
    report("GL_STENCIL_PASS_DEPTH_FAIL: @en\n", f.m_stencilPassDepthFail[0]);
    report("GL_STENCIL_PASS_DEPTH_PASS: @en\n", f.m_stencilPassDepthPass[0]);
    report("GL_STENCIL_BACK_FUNC: @en\n", f.m_stencilFunc[1]);
    report("GL_STENCIL_BACK_REF: @in\n", f.m_stencilRef[1]);
    report("GL_STENCIL_BACK_VALUE_MASK: @ui\n", f.m_stencilValueMask[1]);
    report("GL_STENCIL_BACK_WRITEMASK: @ui\n", f.m_stencilWritemask[1]);
    report("GL_STENCIL_BACK_FAIL: @en\n", f.m_stencilFail[1]);
    report("GL_STENCIL_BACK_PASS_DEPTH_FAIL: @en\n", f.m_stencilPassDepthFail[1]);
    report("GL_STENCIL_BACK_PASS_DEPTH_PASS: @en\n", f.m_stencilPassDepthPass[1]);
    report("GL_VIEWPORT: @4in\n", f.m_viewport);
    // The first pass is GL_TEXTURE_2D, the second GL_TEXTURE_CUBE_MAP. Both print the same labels,
    // so only the order tells the targets apart.
    for (int t = 0; t < 2; ++t) {
        report("GL_TEXTURE_MAG_FILTER: @en\n", m_defaultTexture.m_magFilter[t]);
        report("GL_TEXTURE_MIN_FILTER: @en\n", m_defaultTexture.m_minFilter[t]);
        report("GL_TEXTURE_WRAP_S: @en\n", m_defaultTexture.m_wrapS[t]);
        report("GL_TEXTURE_WRAP_T: @en\n", m_defaultTexture.m_wrapT[t]);
        report("GL_GENERATE_MIPMAP: @en\n", m_defaultTexture.m_generateMipmap[t]);
    }
    // Unit lines go to the same function and context as the rest. A slot can be null after a copy
    // that ran out of memory.
    for (const ServerTextureUnit* unit : m_units)
        if (unit) unit->Print(report.m_line, report.m_context);
    report("GL_ACTIVE_TEXTURE: @en\n", m_activeTexture);
    // Bindings print as held, without translation: if buffers are managed and handle 5 stands for
    // driver name 12, the line shows 5.
    report("GL_ARRAY_BUFFER: @ui\n", m_arrayBufferBinding);
    report("GL_ELEMENT_ARRAY_BUFFER: @ui\n", m_elementArrayBufferBinding);
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
