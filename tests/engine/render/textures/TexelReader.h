// Reads the texels of one level of a GL texture back exactly: one point per texel, the texel fetched in the
// vertex shader at an explicit level (so no level selection by derivatives), drawn at the texel's own position
// of the pbuffer. Issues GL calls of its own; the caller re-sends the renderer's state afterwards.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <string>
#include <vector>

namespace Testing {

using Texel = std::array<int, 4>;

class TexelReader {
public:
    bool Build() {
        GLint vertexUnits = 0;
        glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertexUnits);
        if (vertexUnits < 1) return false;
        m_flat = Link(
            "attribute vec2 a_texel; uniform vec2 u_size; uniform vec2 u_viewport; uniform float u_level;\n"
            "uniform sampler2D u_tex; varying vec4 v_colour;\n"
            "void main() {\n"
            "  v_colour = texture2DLod(u_tex, (a_texel + 0.5) / u_size, u_level);\n"
            "  gl_Position = vec4((a_texel + 0.5) / u_viewport * 2.0 - 1.0, 0.0, 1.0);\n"
            "  gl_PointSize = 1.0;\n"
            "}\n");
        // Face f of the cube: the direction through the texel's centre (s, t in -1..1), by GL's face table.
        m_cube = Link(
            "attribute vec2 a_texel; uniform vec2 u_size; uniform vec2 u_viewport; uniform float u_level;\n"
            "uniform float u_face; uniform samplerCube u_tex; varying vec4 v_colour;\n"
            "void main() {\n"
            "  vec2 c = (a_texel + 0.5) / u_size * 2.0 - 1.0;\n"
            "  vec3 d;\n"
            "  if (u_face < 0.5) d = vec3(1.0, -c.y, -c.x);\n"
            "  else if (u_face < 1.5) d = vec3(-1.0, -c.y, c.x);\n"
            "  else if (u_face < 2.5) d = vec3(c.x, 1.0, c.y);\n"
            "  else if (u_face < 3.5) d = vec3(c.x, -1.0, -c.y);\n"
            "  else if (u_face < 4.5) d = vec3(c.x, -c.y, 1.0);\n"
            "  else d = vec3(-c.x, -c.y, -1.0);\n"
            "  v_colour = textureCubeLod(u_tex, d, u_level);\n"
            "  gl_Position = vec4((a_texel + 0.5) / u_viewport * 2.0 - 1.0, 0.0, 1.0);\n"
            "  gl_PointSize = 1.0;\n"
            "}\n");
        return m_flat && m_cube;
    }

    // The texels of level `level` (w x h) of a 2D texture, first row first (as uploaded).
    // A texture without mip levels is sampled without them, or GL would find it incomplete.
    std::vector<Texel> Read2D(GLuint texture, bool mipmapped, int level, int w, int h, int viewport) {
        glBindTexture(GL_TEXTURE_2D, texture);
        Nearest(GL_TEXTURE_2D, mipmapped);
        return Draw(m_flat, level, w, h, viewport, -1);
    }
    // glFace: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z (GL's order).
    std::vector<Texel> ReadCube(GLuint texture, bool mipmapped, int glFace, int level, int w, int h, int viewport) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        Nearest(GL_TEXTURE_CUBE_MAP, mipmapped);
        return Draw(m_cube, level, w, h, viewport, glFace);
    }

private:
    static void Nearest(GLenum target, bool mipmapped) {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    std::vector<Texel> Draw(GLuint program, int level, int w, int h, int viewport, int face) {
        std::vector<float> points;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) points.insert(points.end(), {float(x), float(y)});
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(program);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, viewport, viewport);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUniform2f(glGetUniformLocation(program, "u_size"), float(w), float(h));
        glUniform2f(glGetUniformLocation(program, "u_viewport"), float(viewport), float(viewport));
        glUniform1f(glGetUniformLocation(program, "u_level"), float(level));
        glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
        if (face >= 0) glUniform1f(glGetUniformLocation(program, "u_face"), float(face));
        for (GLuint a = 1; a < 8; ++a) glDisableVertexAttribArray(a);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, points.data());
        glDrawArrays(GL_POINTS, 0, GLsizei(w * h));
        std::vector<unsigned char> rgba(size_t(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<Texel> texels(size_t(w) * h);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
        return texels;
    }

    static GLuint Link(const char* vertex) {
        static const char* kFragment =
            "precision mediump float; varying vec4 v_colour; void main() { gl_FragColor = v_colour; }\n";
        GLuint program = glCreateProgram();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                    std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, kFragment}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[1024] = {};
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                ADD_FAILURE() << log;
                return 0;
            }
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, 0, "a_texel");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        return linked ? program : 0;
    }

    GLuint m_flat = 0, m_cube = 0;
};

}  // namespace Testing
