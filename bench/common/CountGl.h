// A GL interface in front of the pass-through one that counts, while counting is on, every call by function,
// and for the draws what a software renderer pays for: vertices taken from client memory (copied into a
// buffer of the driver's on every draw), distinct textures and programs, and changes of texture and program
// between draws. Every call goes on to the driver unchanged.
#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/common/GlLayer.h"
#include "graphics/common/GlesNames.h"

namespace QvBench {

// Each GL call passes through Note, which updates a shadow copy of the bindings and attribute
// state, and then goes to the driver. Between Start and Stop, Note also adds to the per-function
// counts and, at draws, judges from the shadow state which texture, program and client arrays are
// involved. Start clears the tallies but keeps the shadow state, which has to be followed from
// before the counted span. Stop packs the tallies into a Counts value, which Print writes out.
class CountGl : public GlLayer {
public:
    using GlLayer::GlLayer;
    using Fn = Qel::Graphics::GlesFn;

    // Holds copies of the tallies, so a later Start does not disturb a result already taken.
    struct Counts {
        std::vector<std::pair<std::string, int>> byFunction;  // most called first
        int calls = 0, draws = 0, vertices = 0, clientArrayDraws = 0, textureChanges = 0, programChanges = 0;
        size_t textures = 0, programs = 0;
        // The drawn textures' sides and bytes, as uploaded.
        std::vector<std::tuple<int, int, int>> sizes;
        size_t textureBytes = 0;
        std::vector<GLuint> drawnTextures;  // unit 0's texture at each draw, in order
        std::vector<GLuint> drawnPrograms;  // the program at each draw, in order
    };

    // Bindings, texture sizes and the attribute bits per program are not reset. Textures are often
    // uploaded long before the counted frame, and their sizes are still needed at Stop.
    void Start() {
        m_counts.assign(size_t(Fn::Count), 0);
        m_textures.clear();
        m_drawnTextures.clear();
        m_drawnPrograms.clear();
        m_programs.clear();
        m_draws = m_vertices = m_clientDraws = m_textureChanges = m_programChanges = 0;
        // ~0u stands for no draw yet, so the first draw does not count as a change.
        m_drawnTexture = m_drawnProgram = ~0u;
        m_counting = true;
    }
    Counts Stop() {
        m_counting = false;
        Counts c;
        for (size_t i = 0; i < m_counts.size(); ++i)
            if (m_counts[i]) {
                // The position in m_counts is the function's Fn value, so casting the index back
                // gives its name.
                c.byFunction.emplace_back(Qel::Graphics::GlesGetFunctionName(Fn(i)), m_counts[i]);
                c.calls += m_counts[i];
            }
        // The stable sort leaves functions with equal counts in Fn order, which keeps the output
        // of repeated runs comparable.
        std::stable_sort(c.byFunction.begin(), c.byFunction.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        c.drawnTextures = m_drawnTextures;
        c.drawnPrograms = m_drawnPrograms;
        c.draws = m_draws, c.vertices = m_vertices, c.clientArrayDraws = m_clientDraws;
        c.textureChanges = m_textureChanges, c.programChanges = m_programChanges;
        c.textures = m_textures.size(), c.programs = m_programs.size();
        for (GLuint t : m_textures) {
            const auto it = m_sizes.find(t);
            // A drawn texture with no level 0 glTexImage2D seen has no entry, so sizes can be
            // shorter than the texture count and textureBytes leaves that texture out.
            if (it == m_sizes.end()) continue;
            c.sizes.push_back(it->second);
            // Width times height times bytes per pixel, for the base level alone: 256 x 128 x 4
            // adds 131072 bytes, printed as 128 KB.
            c.textureBytes +=
                size_t(std::get<0>(it->second)) * size_t(std::get<1>(it->second)) * std::get<2>(it->second);
        }
        return c;
    }

    // The totals are printed as they stand, not divided by a number of frames, so Start and Stop
    // must enclose exactly one frame for the wording to hold.
    static void Print(const char* who, const Counts& c) {
        std::printf(
            "%s: %d GL calls a frame, %d draws (%d vertices, %d from client memory), %zu textures (%d changes "
            "between draws), %zu programs (%d changes):",
            who, c.calls, c.draws, c.vertices, c.clientArrayDraws, c.textures, c.textureChanges, c.programs,
            c.programChanges);
        for (const auto& [name, n] : c.byFunction) std::printf(" %s %d", name.c_str(), n);
        std::printf("\n  textures drawn, %zu KB:", c.textureBytes / 1024);
        for (const auto& [w, h, b] : c.sizes) std::printf(" %dx%dx%d", w, h, b);
        std::printf("\n");
    }

    // Non-zero on a thread while it is inside the driver, for counts that leave the driver's own work out.
    static inline thread_local int t_inDriver = 0;
    // A scope guard: the destructor lowers the depth on the way out, after the driver's return
    // value has been obtained. A depth rather than a flag lets nested scopes on one thread end in
    // any number without clearing the mark early.
    struct InDriver {
        InDriver() { ++t_inDriver; }
        ~InDriver() { --t_inDriver; }
    };

// Note runs before the InDriver scope opens, so the memory its containers allocate is not taken
// for the driver's work.
#define QV_COUNT_GL_CALL(result, name, parameters, arguments, managed, descriptor) \
    result name parameters override {                                              \
        Note<Fn::name> arguments;                                                  \
        InDriver inDriver;                                                         \
        return m_gl->name arguments;                                               \
    }
    QV_GLES20_CORE_FUNCTIONS(QV_COUNT_GL_CALL)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_COUNT_GL_CALL)
#undef QV_COUNT_GL_CALL

private:
    template <Fn F, class... A>
    void Note(A... a) {
        const auto args = std::make_tuple(a...);
        // Bindings are followed always: counting starts with what the frame before left bound.
        if constexpr (F == Fn::glUseProgram) m_program = std::get<0>(args);
        if constexpr (F == Fn::glBindBuffer) {
            if (std::get<0>(args) == GL_ARRAY_BUFFER) m_arrayBuffer = std::get<1>(args);
        }
        // GL_TEXTURE0 + n becomes the plain index n, so it can index m_bound.
        if constexpr (F == Fn::glActiveTexture) m_unit = std::get<0>(args) - GL_TEXTURE0;
        if constexpr (F == Fn::glBindTexture) {
            // Units from kUnits up are ignored to stay inside the array. m_texture follows unit 0
            // alone, and that is the texture a draw is credited with.
            if (m_unit < kUnits) m_bound[m_unit] = std::get<1>(args);
            if (m_unit == 0) m_texture = std::get<1>(args);
        }
        if constexpr (F == Fn::glBindBuffer) {
            if (std::get<0>(args) == GL_ELEMENT_ARRAY_BUFFER) m_elementBuffer = std::get<1>(args);
        }
        if constexpr (F == Fn::glTexImage2D) {
            // Mipmap levels above 0 are skipped, so they do not overwrite the base size. A new
            // level 0 upload replaces the entry.
            if (std::get<1>(args) == 0) {
                const GLenum format = std::get<6>(args);
                // Bytes per pixel come from the format alone, at one byte per component;
                // single-component formats fall through to 1.
                const int bytes = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
                if (m_unit < kUnits) m_sizes[m_bound[m_unit]] = {std::get<3>(args), std::get<4>(args), bytes};
            }
        }
        if constexpr (F == Fn::glVertexAttribPointer) {
            // Decided when the pointer is set, as GL does: binding another array buffer afterwards
            // does not change where this attribute reads from.
            if (std::get<0>(args) < kAttribs) m_clientAttrib[std::get<0>(args)] = !m_arrayBuffer;
        }
        if constexpr (F == Fn::glEnableVertexAttribArray || F == Fn::glDisableVertexAttribArray) {
            if (std::get<0>(args) < kAttribs) m_attribOn[std::get<0>(args)] = F == Fn::glEnableVertexAttribArray;
        }
        // Everything above keeps the shadow state current; everything below is tallying. This
        // check also protects m_counts, which is empty until the first Start.
        if (!m_counting) return;
        ++m_counts[size_t(F)];
        if constexpr (F == Fn::glDrawElements || F == Fn::glDrawArrays) {
            ++m_draws;
            // The count is argument 1 of glDrawElements but argument 2 of glDrawArrays. For
            // indexed draws it counts indices, so a quad drawn as two triangles adds 6, not 4.
            m_vertices += int(std::get < F == Fn::glDrawElements ? 1 : 2 > (args));
            bool client = false;
            // Indices in client memory are enough to mark the draw, whatever its attributes do.
            if constexpr (F == Fn::glDrawElements) client = !m_elementBuffer;
            const uint32_t used = UsedAttributes(m_program);
            for (GLuint i = 0; i < kAttribs; ++i)
                client = client || ((used >> i & 1) && m_attribOn[i] && m_clientAttrib[i]);
            if (client) ++m_clientDraws;
            m_textures.insert(m_texture);
            m_drawnTextures.push_back(m_texture);
            m_drawnPrograms.push_back(m_program);
            m_programs.insert(m_program);
            // Compared with the previous draw, not the previous bind, so binds with no draw
            // between them cost nothing. Draws with textures 5, 5, 7, 5 give 2 changes and 2
            // distinct textures.
            if (m_drawnTexture != ~0u && m_texture != m_drawnTexture) ++m_textureChanges;
            if (m_drawnProgram != ~0u && m_program != m_drawnProgram) ++m_programChanges;
            m_drawnTexture = m_texture, m_drawnProgram = m_program;
        }
    }

    // The attribute locations a program reads, one bit each (a driver copies only those).
    uint32_t UsedAttributes(GLuint program) {
        // The answer is remembered per program, so the driver is queried at a program's first
        // counted draw and not at later ones.
        for (const auto& [p, bits] : m_used)
            if (p == program) return bits;
        GLint count = 0;
        // Asked through m_gl directly, so these queries do not show up in the counts.
        m_gl->glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
        uint32_t bits = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            m_gl->glGetActiveAttrib(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
            // The index in the active list is not the attribute's location, so the location is
            // looked up by name.
            const GLint at = m_gl->glGetAttribLocation(program, name);
            // A location of -1, as GL returns for built-in attributes, is dropped, since it cannot
            // be shifted into a bit. Location 3 sets bit value 8.
            if (at >= 0 && at < GLint(kAttribs)) bits |= 1u << at;
        }
        m_used.emplace_back(program, bits);
        return bits;
    }

    std::vector<std::pair<GLuint, uint32_t>> m_used;
    // kAttribs bounds the attribute arrays and the bits in the 32-bit masks, so it must not go
    // above 32.
    static constexpr GLuint kAttribs = 16, kUnits = 8;
    GLuint m_bound[kUnits] = {};
    bool m_counting = false, m_attribOn[kAttribs] = {}, m_clientAttrib[kAttribs] = {};
    std::vector<int> m_counts;
    std::set<GLuint> m_textures, m_programs;
    std::vector<GLuint> m_drawnTextures;
    std::vector<GLuint> m_drawnPrograms;
    // Keyed by texture name: width, height and bytes per pixel of the last level 0 upload.
    std::map<GLuint, std::tuple<int, int, int>> m_sizes;
    GLuint m_program = 0, m_arrayBuffer = 0, m_elementBuffer = 0, m_texture = 0, m_unit = 0, m_drawnTexture = ~0u,
           m_drawnProgram = ~0u;
    int m_draws = 0, m_vertices = 0, m_clientDraws = 0, m_textureChanges = 0, m_programChanges = 0;
};

}  // namespace QvBench
