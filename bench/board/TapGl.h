// A GL interface in front of the pass-through one: every call goes on to the driver, and while recording the
// calls that draw a frame are kept as a list a hand-written loop can replay (programs, bindings, state,
// attribute pointers, uniforms with their values, uploads with their bytes, draws). Queries and object set-up
// are not kept: the loop reuses the objects the engine made.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "bench/common/GlLayer.h"
#include "graphics/common/GlesNames.h"

namespace QvBench {

// The wrapper intercepts GL calls, follows the program and buffer bindings, and, while recording
// is on, turns the handled calls into a flat list of GlOp records. Variable-length contents go
// into a shared byte store that the records address by offset, so the list and the store belong
// together. StartRecording empties both, and StopRecording leaves them readable. Bindings are
// followed outside recording too, because each record is stamped with the program and buffer
// current at that moment. The driver gets the call after it has been noted.
struct GlOp {
    enum Kind : uint8_t {
        UseProgram,
        ActiveTexture,
        BindTexture,
        BindBuffer,
        BufferData,
        BufferSubData,
        Enable,
        Disable,
        BlendFunc,
        BlendFuncSeparate,
        DepthMask,
        DepthFunc,
        CullFace,
        FrontFace,
        ColorMask,
        Viewport,
        Scissor,
        Clear,
        ClearColor,
        EnableAttrib,
        DisableAttrib,
        AttribPointer,
        Attrib4fv,
        Uniform1i,
        Uniform1f,
        UniformFloats,  // n floats per element: 2, 3, 4, 9 or 16 (the matrices untransposed)
        UniformInts,
        DrawElements,
        DrawArrays,
    };
    Kind kind;
    // What e0 to e3 and i0 to i2 hold depends on kind. They are general slots, so a replay has to
    // read them in the layout Note used for that kind.
    GLenum e0 = 0, e1 = 0, e2 = 0, e3 = 0;
    GLint i0 = 0, i1 = 0, i2 = 0;
    GLuint program = 0;     // the program in use, for uniforms
    // For BufferData and BufferSubData aimed at the element array target, this is replaced with
    // the element buffer's name.
    GLuint buffer = 0;      // the array buffer bound, for pointers and uploads
    GLint width = 0;        // uniform components per element
    // An offset rather than a pointer, since the store may reallocate while it grows.
    size_t data = 0;        // offset into the byte store
    size_t bytes = 0;       // bytes there (uniform values, upload contents)
    // For BufferSubData this is the destination offset inside the buffer. For an attribute or
    // index source with no buffer bound it is a client memory address.
    uintptr_t pointer = 0;  // an attribute offset or an index offset
    float f[4] = {0, 0, 0, 0};
};

class TapGl : public GlLayer {
public:
    using GlLayer::GlLayer;

    // Ops and store are cleared together because the offsets in ops count from the start of store.
    // The followed bindings are left alone: the first uniform of a frame may belong to a program
    // bound earlier.
    void StartRecording() {
        ops.clear();
        store.clear();
        clientArrays = 0;
        calls = 0;
        m_recording = true;
    }
    void StopRecording() { m_recording = false; }

    std::vector<GlOp> ops;
    std::vector<uint8_t> store;
    // Draws that read vertices or indices from client memory, which a replay could not find again.
    int clientArrays = 0;

// Generates one override per listed function. The arguments come already in parentheses, so the
// same text serves both the Note call and the driver call. Note is picked at compile time by the
// function's GlesFn value.
#define QV_TAP_GL_CALL(result, name, parameters, arguments, managed, descriptor) \
    result name parameters override {                                            \
        Note<Qel::Graphics::GlesFn::name> arguments;                             \
        return m_gl->name arguments;                                             \
    }
    QV_GLES20_CORE_FUNCTIONS(QV_TAP_GL_CALL)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_TAP_GL_CALL)
#undef QV_TAP_GL_CALL

private:
    using Fn = Qel::Graphics::GlesFn;

    // Copies the caller's bytes to the end of the store, since client memory may be reused once
    // the GL call returns. Null data or zero size appends nothing and gives the current end as the
    // offset.
    size_t Keep(const void* data, size_t bytes) {
        const size_t at = store.size();
        if (data && bytes)
            store.insert(store.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        return at;
    }
    // The returned reference points into ops and is valid until the next Add, which may move the
    // elements. Fill the record before adding another. Note updates the bindings first, so a
    // UseProgram record already carries the new program.
    GlOp& Add(GlOp::Kind kind) {
        ops.push_back(GlOp{kind});
        ops.back().program = m_program;
        ops.back().buffer = m_arrayBuffer;
        return ops.back();
    }
    void Uniform(GLint location, GLsizei count, const void* values, GLint width, bool ints) {
        GlOp& op = Add(ints ? GlOp::UniformInts : GlOp::UniformFloats);
        op.i0 = location;
        op.i1 = count;
        op.width = width;
        // Floats and ints both take 4 bytes here. A glUniform4fv with count 2 gives 2 * 4 * 4 = 32
        // bytes, and one 4x4 matrix gives 1 * 16 * 4 = 64.
        op.bytes = size_t(count) * size_t(width) * 4;
        op.data = Keep(values, op.bytes);
    }

    template <Fn F, class... A>
    void Note(A... a) {
        // The tuple lets one template reach the arguments of any function by position. The
        // branches must stay if constexpr: std::get<3> on the tuple of a one-argument function
        // would not compile, so unmatched branches have to be discarded.
        const auto args = std::make_tuple(a...);
        // Bindings are followed always: a recording starts with what the frame before left bound.
        if constexpr (F == Fn::glUseProgram) m_program = std::get<0>(args);
        if constexpr (F == Fn::glBindBuffer) {
            // The two targets are separate binding points in GL: attribute pointers take the array
            // buffer, indexed draws the element buffer.
            if (std::get<0>(args) == GL_ARRAY_BUFFER) m_arrayBuffer = std::get<1>(args);
            if (std::get<0>(args) == GL_ELEMENT_ARRAY_BUFFER) m_elementBuffer = std::get<1>(args);
        }
        // This must come after the binding updates above, or a recording would start with stale
        // names.
        if (!m_recording) return;
        ++calls;
        if constexpr (F == Fn::glUseProgram) {
            Add(GlOp::UseProgram).i0 = GLint(std::get<0>(args));
        } else if constexpr (F == Fn::glActiveTexture) {
            Add(GlOp::ActiveTexture).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glBindTexture) {
            GlOp& op = Add(GlOp::BindTexture);
            // The texture unit is not stored. It follows from the ActiveTexture records, so the
            // order of the list matters.
            op.e0 = std::get<0>(args), op.i0 = GLint(std::get<1>(args));
        } else if constexpr (F == Fn::glBindBuffer) {
            GlOp& op = Add(GlOp::BindBuffer);
            op.e0 = std::get<0>(args), op.i0 = GLint(std::get<1>(args));
        } else if constexpr (F == Fn::glBufferData) {
            GlOp& op = Add(GlOp::BufferData);
            // The usage hint goes in e1; the size is kept in bytes and the contents in the store.
            op.e0 = std::get<0>(args), op.bytes = size_t(std::get<1>(args)), op.e1 = std::get<3>(args);
            // Add stamped the array buffer, which is the wrong owner for an index upload, so the
            // buffer is chosen again by target.
            op.buffer = std::get<0>(args) == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
            op.data = Keep(std::get<2>(args), op.bytes);
        } else if constexpr (F == Fn::glBufferSubData) {
            GlOp& op = Add(GlOp::BufferSubData);
            op.e0 = std::get<0>(args), op.pointer = uintptr_t(std::get<1>(args)), op.bytes = size_t(std::get<2>(args));
            op.buffer = std::get<0>(args) == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
            op.data = Keep(std::get<3>(args), op.bytes);
        } else if constexpr (F == Fn::glEnable || F == Fn::glDisable) {
            Add(F == Fn::glEnable ? GlOp::Enable : GlOp::Disable).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glBlendFunc) {
            GlOp& op = Add(GlOp::BlendFunc);
            op.e0 = std::get<0>(args), op.e1 = std::get<1>(args);
        } else if constexpr (F == Fn::glBlendFuncSeparate) {
            GlOp& op = Add(GlOp::BlendFuncSeparate);
            op.e0 = std::get<0>(args), op.e1 = std::get<1>(args), op.e2 = std::get<2>(args), op.e3 = std::get<3>(args);
        } else if constexpr (F == Fn::glDepthMask) {
            Add(GlOp::DepthMask).i0 = std::get<0>(args);
        } else if constexpr (F == Fn::glDepthFunc) {
            Add(GlOp::DepthFunc).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glCullFace) {
            Add(GlOp::CullFace).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glFrontFace) {
            Add(GlOp::FrontFace).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glColorMask) {
            GlOp& op = Add(GlOp::ColorMask);
            op.e0 = std::get<0>(args), op.e1 = std::get<1>(args), op.e2 = std::get<2>(args), op.e3 = std::get<3>(args);
        } else if constexpr (F == Fn::glViewport || F == Fn::glScissor) {
            GlOp& op = Add(F == Fn::glViewport ? GlOp::Viewport : GlOp::Scissor);
            // There are three integer slots for four values, so the height goes into e0. A
            // viewport of 0, 0, 800, 480 becomes i0 = 0, i1 = 0, i2 = 800, e0 = 480.
            op.i0 = std::get<0>(args), op.i1 = std::get<1>(args), op.i2 = std::get<2>(args);
            op.e0 = GLenum(std::get<3>(args));
        } else if constexpr (F == Fn::glClear) {
            Add(GlOp::Clear).e0 = std::get<0>(args);
        } else if constexpr (F == Fn::glClearColor) {
            GlOp& op = Add(GlOp::ClearColor);
            op.f[0] = std::get<0>(args), op.f[1] = std::get<1>(args), op.f[2] = std::get<2>(args),
            op.f[3] = std::get<3>(args);
        } else if constexpr (F == Fn::glEnableVertexAttribArray || F == Fn::glDisableVertexAttribArray) {
            Add(F == Fn::glEnableVertexAttribArray ? GlOp::EnableAttrib : GlOp::DisableAttrib).i0 =
                GLint(std::get<0>(args));
        } else if constexpr (F == Fn::glVertexAttribPointer) {
            GlOp& op = Add(GlOp::AttribPointer);
            // Layout: attribute index in i0, component count in i1, type in e0, normalized flag in
            // e1, stride in i2. The buffer stamped by Add is part of the meaning, because GL ties
            // the pointer to the array buffer bound at this call.
            op.i0 = GLint(std::get<0>(args)), op.i1 = std::get<1>(args), op.e0 = std::get<2>(args);
            op.e1 = std::get<3>(args), op.i2 = std::get<4>(args);
            op.pointer = reinterpret_cast<uintptr_t>(std::get<5>(args));
            // With no array buffer bound the pointer is an address in client memory, whose
            // contents are not kept. This adds one per pointer call, so setting up three such
            // attributes adds 3.
            if (!m_arrayBuffer) ++clientArrays;
        } else if constexpr (F == Fn::glVertexAttrib4fv) {
            GlOp& op = Add(GlOp::Attrib4fv);
            op.i0 = GLint(std::get<0>(args));
            // Reads four floats through the caller's pointer and stores the values in the record
            // itself, without using the store.
            std::memcpy(op.f, std::get<1>(args), sizeof op.f);
        } else if constexpr (F == Fn::glUniform1i) {
            GlOp& op = Add(GlOp::Uniform1i);
            op.i0 = std::get<0>(args), op.i1 = std::get<1>(args);
        } else if constexpr (F == Fn::glUniform1f) {
            GlOp& op = Add(GlOp::Uniform1f);
            op.i0 = std::get<0>(args), op.f[0] = std::get<1>(args);
        } else if constexpr (F == Fn::glUniform1fv || F == Fn::glUniform2fv || F == Fn::glUniform3fv ||
                             F == Fn::glUniform4fv) {
            // A single-component array also becomes UniformFloats, with width 1.
            constexpr GLint width = F == Fn::glUniform1fv   ? 1
                                    : F == Fn::glUniform2fv ? 2
                                    : F == Fn::glUniform3fv ? 3
                                                            : 4;
            Uniform(std::get<0>(args), std::get<1>(args), std::get<2>(args), width, false);
        } else if constexpr (F == Fn::glUniform1iv) {
            Uniform(std::get<0>(args), std::get<1>(args), std::get<2>(args), 1, true);
        } else if constexpr (F == Fn::glUniformMatrix3fv || F == Fn::glUniformMatrix4fv) {
            // The transpose flag, argument 2, is passed over: OpenGL ES 2.0 accepts nothing but
            // GL_FALSE there. The values are therefore argument 3, unlike the vector forms.
            Uniform(std::get<0>(args), std::get<1>(args), std::get<3>(args), F == Fn::glUniformMatrix3fv ? 9 : 16,
                    false);
        } else if constexpr (F == Fn::glDrawElements) {
            GlOp& op = Add(GlOp::DrawElements);
            // The index count sits in i0 here, whereas DrawArrays has its first vertex in i0 and
            // its count in i1.
            op.e0 = std::get<0>(args), op.i0 = std::get<1>(args), op.e1 = std::get<2>(args);
            op.pointer = reinterpret_cast<uintptr_t>(std::get<3>(args));
            // Without an element buffer the last argument is the address of the indices
            // themselves, and those bytes are not copied.
            if (!m_elementBuffer) ++clientArrays;
        } else if constexpr (F == Fn::glDrawArrays) {
            GlOp& op = Add(GlOp::DrawArrays);
            op.e0 = std::get<0>(args), op.i0 = std::get<1>(args), op.i1 = std::get<2>(args);
        } else if constexpr (F == Fn::glUniform2f || F == Fn::glUniform3f || F == Fn::glUniform4f ||
                             F == Fn::glUniform2i || F == Fn::glUniform3i || F == Fn::glUniform4i ||
                             F == Fn::glUniform2iv || F == Fn::glUniform3iv || F == Fn::glUniform4iv ||
                             F == Fn::glUniformMatrix2fv) {
            // These calls reach the driver and add to calls, but leave no record in ops.
            ++unhandledUniforms;
        }
    }

public:
    // Uniform forms the engine is not known to use; a replay would miss them.
    int unhandledUniforms = 0;
    // Every call of the recorded frame, kept or not.
    int calls = 0;

private:
    bool m_recording = false;
    // Zero means nothing bound, as in a new GL context. Binds that do not pass through this object
    // are not seen, so the names would then be out of step with the driver.
    GLuint m_program = 0, m_arrayBuffer = 0, m_elementBuffer = 0;
};

}  // namespace QvBench
