// A small scene that uses every kind of object the shadow-state context keeps: a mipmapped texture, a cube
// map, vertex and index buffers, two programs with uniforms (one an array), a framebuffer with a texture colour
// attachment and a depth renderbuffer, and blend, depth, stencil and scissor state.
//
// CreateScene sets up everything, including the state the draw relies on (blend colour and functions, stencil
// and depth functions, the scissor box, uniform values, texture bindings, attribute pointers); DrawScene then
// only switches framebuffers, programs and capabilities, clears and draws. So a draw after a context loss shows
// whether the shadow brought all of it back. Both draw into a 64 x 64 target with depth and stencil.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/common/IOpenGLES20.h"

namespace Testing {

struct SceneHandles {
    GLuint mipmapped = 0, cubeMap = 0, colour = 0;
    GLuint vertices = 0, indices = 0;
    GLuint framebuffer = 0, depth = 0;
    GLuint programA = 0, programB = 0;
    bool linked = false;
};

constexpr int kSceneSize = 64;

inline GLuint CompileProgram(Qel::Graphics::IOpenGLES20* gl, const char* vertex, const char* fragment, bool* linked) {
    const GLuint vs = gl->glCreateShader(GL_VERTEX_SHADER);
    const GLuint fs = gl->glCreateShader(GL_FRAGMENT_SHADER);
    gl->glShaderSource(vs, 1, &vertex, nullptr);
    gl->glShaderSource(fs, 1, &fragment, nullptr);
    gl->glCompileShader(vs);
    gl->glCompileShader(fs);
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vs);
    gl->glAttachShader(program, fs);
    gl->glBindAttribLocation(program, 0, "a_position");
    gl->glBindAttribLocation(program, 1, "a_uv");
    gl->glLinkProgram(program);
    GLint status = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &status);
    *linked = *linked && status == GL_TRUE;
    // Deleted while attached: they live on with the program, and must come back with it.
    gl->glDeleteShader(vs);
    gl->glDeleteShader(fs);
    return program;
}

inline SceneHandles CreateScene(Qel::Graphics::IOpenGLES20* gl) {
    SceneHandles s;
    s.linked = true;
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // A 16 x 16 checker with mipmaps made by the driver, drawn small enough to sample its smaller levels.
    gl->glGenTextures(1, &s.mipmapped);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, s.mipmapped);
    std::vector<uint8_t> checker(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                checker[(y * 16 + x) * 3 + c] =
                    static_cast<uint8_t>(((x / 2 + y / 2) % 2) ? 40 * (c + 2) : 250 - 60 * c);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, checker.data());
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));

    // A cube map of six plain faces.
    gl->glGenTextures(1, &s.cubeMap);
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, s.cubeMap);
    for (int face = 0; face < 6; ++face) {
        std::vector<uint8_t> plain(4 * 4 * 4);
        for (int i = 0; i < 16; ++i) {
            plain[i * 4 + 0] = static_cast<uint8_t>(face * 40);
            plain[i * 4 + 1] = static_cast<uint8_t>(255 - face * 40);
            plain[i * 4 + 2] = static_cast<uint8_t>((face % 2) * 200);
            plain[i * 4 + 3] = 255;
        }
        gl->glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         plain.data());
    }
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The framebuffer: a texture to draw into, with depth.
    gl->glGenTextures(1, &s.colour);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, s.colour);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSceneSize, kSceneSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glGenRenderbuffers(1, &s.depth);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSceneSize, kSceneSize);
    gl->glGenFramebuffers(1, &s.framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colour, 0);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    s.linked = s.linked && gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Two quads in one buffer (position, uv), drawn through an index buffer.
    const float vertices[] = {
        -1,    -1,    0, 0, 1,     -1,    1, 0, 1,     1,     1, 1, -1,    1,     0, 1,  // the whole target
        -0.2f, -0.2f, 0, 0, 0.05f, -0.2f, 1, 0, 0.05f, 0.05f, 1, 1, -0.2f, 0.05f, 0, 1,  // small: lower levels
    };
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    gl->glGenBuffers(1, &s.vertices);
    gl->glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), nullptr, GL_STATIC_DRAW);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
    gl->glGenBuffers(1, &s.indices);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);

    s.programA = CompileProgram(gl,
                                "attribute vec2 a_position; attribute vec2 a_uv; varying vec2 v_uv;"
                                "uniform float u_depth;"
                                "void main() { v_uv = a_uv; gl_Position = vec4(a_position, u_depth, 1.0); }",
                                "precision mediump float; varying vec2 v_uv; uniform sampler2D u_texture;"
                                "uniform vec4 u_tint;"
                                "void main() { gl_FragColor = texture2D(u_texture, v_uv) * u_tint; }",
                                &s.linked);
    s.programB = CompileProgram(gl,
                                "attribute vec2 a_position; attribute vec2 a_uv; varying vec2 v_uv;"
                                "uniform vec2 u_offset[2];"
                                "void main() { v_uv = a_uv; gl_Position = vec4(a_position * 0.8 + u_offset[0] +"
                                " u_offset[1], 0.0, 1.0); }",
                                "precision mediump float; varying vec2 v_uv; uniform sampler2D u_framebuffer;"
                                "uniform samplerCube u_cube; uniform mat2 u_turn;"
                                "void main() { vec2 p = u_turn * (v_uv * 2.0 - 1.0);"
                                " gl_FragColor = vec4(texture2D(u_framebuffer, v_uv).rgb * 0.7 +"
                                " textureCube(u_cube, vec3(p, 0.6)).rgb * 0.3, 0.6); }",
                                &s.linked);

    gl->glUseProgram(s.programA);
    gl->glUniform1i(gl->glGetUniformLocation(s.programA, "u_texture"), 0);
    gl->glUniform4f(gl->glGetUniformLocation(s.programA, "u_tint"), 1.0f, 0.8f, 0.6f, 1.0f);
    gl->glUniform1f(gl->glGetUniformLocation(s.programA, "u_depth"), 0.25f);
    gl->glUseProgram(s.programB);
    gl->glUniform1i(gl->glGetUniformLocation(s.programB, "u_framebuffer"), 1);
    gl->glUniform1i(gl->glGetUniformLocation(s.programB, "u_cube"), 2);
    const float offsets[4] = {0.05f, -0.1f, 0.02f, 0.03f};
    gl->glUniform2fv(gl->glGetUniformLocation(s.programB, "u_offset"), 2, offsets);
    const float turn[4] = {0.8f, -0.6f, 0.6f, 0.8f};
    gl->glUniformMatrix2fv(gl->glGetUniformLocation(s.programB, "u_turn"), 1, GL_FALSE, turn);
    gl->glUseProgram(0);

    gl->glBlendColor(0.5f, 0.25f, 1.0f, 1.0f);
    gl->glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl->glScissor(4, 6, 52, 50);
    gl->glClearDepthf(0.75f);
    gl->glClearStencil(0);
    gl->glActiveTexture(GL_TEXTURE0);
    return s;
}

inline void DrawScene(Qel::Graphics::IOpenGLES20* gl, const SceneHandles& s) {
    // Into the framebuffer: the checker over the whole target, then small (its lower levels), with depth.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    gl->glViewport(0, 0, kSceneSize, kSceneSize);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glUseProgram(s.programA);
    gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(12));

    // Onto the target: the framebuffer's picture with the cube map, blended, stenciled and scissored.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glClearColor(0.9f, 0.1f, 0.4f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glClearColor(0.2f, 0.6f, 0.2f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glEnable(GL_BLEND);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glUseProgram(s.programB);
    gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(12));
    gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    gl->glFinish();
}

inline std::vector<uint8_t> ReadScene(Qel::Graphics::IOpenGLES20* gl) {
    std::vector<uint8_t> pixels(kSceneSize * kSceneSize * 4);
    gl->glReadPixels(0, 0, kSceneSize, kSceneSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace Testing
