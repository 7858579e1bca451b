// A GL interface over the pass-through one that shadows the GL state and the uniform values the renderer sets
// and counts the calls that set something to the value it already has. Calls made after a program change,
// up to the next draw, are the renderer's re-sends to the new program and are not counted.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/OpenGLES20.h"

namespace Testing {

// Sits between a renderer and the pass-through GL and decides, for the state setters it overrides,
// whether the call changed anything. An override compares its arguments with the stored copy,
// stores the new value, logs the call through Note and then forwards it, so the real GL still sees
// the redundant calls too. Storing goes on whether or not counting is set, which lets a test warm
// up first and count afterwards against known values. A draw restarts callsSinceDraw and ends the
// exemption that a program change opened; the redundant list keeps growing across draws until a
// test clears it.
class ShadowingGl : public Qel::Graphics::OpenGLES20 {
public:
    using Base = Qel::Graphics::OpenGLES20;

    // Names of the calls since the last draw (the draw included), and every redundant call seen so far.
    std::vector<std::string> callsSinceDraw;
    std::vector<std::string> redundant;
    // Gates only the redundant list. Names still go into callsSinceDraw and the shadow copies
    // still update while this is false.
    bool counting = false;
    int draws = 0;

    void glEnable(GLenum cap) override { Switch(cap, true, "glEnable"), Base::glEnable(cap); }
    void glDisable(GLenum cap) override { Switch(cap, false, "glDisable"), Base::glDisable(cap); }
    void glBlendFunc(GLenum s, GLenum d) override {
        Note("glBlendFunc", Same(m_blend, std::make_tuple(s, d)));
        Base::glBlendFunc(s, d);
    }
    void glDepthFunc(GLenum f) override {
        Note("glDepthFunc", Same(m_depthFunc, f));
        Base::glDepthFunc(f);
    }
    void glDepthMask(GLboolean f) override {
        Note("glDepthMask", Same(m_depthMask, f));
        Base::glDepthMask(f);
    }
    void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override {
        Note("glColorMask", Same(m_colorMask, std::make_tuple(r, g, b, a)));
        Base::glColorMask(r, g, b, a);
    }
    void glCullFace(GLenum m) override {
        Note("glCullFace", Same(m_cullFace, m));
        Base::glCullFace(m);
    }
    void glFrontFace(GLenum m) override {
        Note("glFrontFace", Same(m_frontFace, m));
        Base::glFrontFace(m);
    }
    void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
        Note("glScissor", Same(m_scissor, std::make_tuple(x, y, w, h)));
        Base::glScissor(x, y, w, h);
    }
    void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
        Note("glClearColor", Same(m_clearColor, std::make_tuple(r, g, b, a)));
        Base::glClearColor(r, g, b, a);
    }
    void glStencilMask(GLuint m) override {
        Note("glStencilMask", Same(m_stencilMask, m));
        Base::glStencilMask(m);
    }
    void glUseProgram(GLuint p) override {
        // Same overwrites the stored program, so it may run only once per call; its answer is kept
        // for both the log and the flag. Binding the current program again is itself redundant and
        // does not open the exemption.
        const bool same = Same(m_program, p);
        Note("glUseProgram", same);
        if (!same) m_programChanged = true;
        Base::glUseProgram(p);
    }
    void glActiveTexture(GLenum t) override {
        Note("glActiveTexture", Same(m_activeTexture, t));
        Base::glActiveTexture(t);
    }
    void glBindTexture(GLenum target, GLuint t) override {
        // Texture bindings belong to a unit and a target, so the active unit is part of the key.
        // Binding texture 5 on unit 0 and then on unit 1 is two real changes. The first bind of a
        // slot is never redundant, even when it binds 0.
        Note("glBindTexture", Same(m_textures[{m_activeTexture.second, target}], t));
        Base::glBindTexture(target, t);
    }
    void glBindBuffer(GLenum target, GLuint b) override {
        Note("glBindBuffer", Same(m_buffers[target], b));
        Base::glBindBuffer(target, b);
    }
    void glEnableVertexAttribArray(GLuint i) override {
        Note("glEnableVertexAttribArray", Same(m_attribEnabled[i], 1));
        Base::glEnableVertexAttribArray(i);
    }
    void glDisableVertexAttribArray(GLuint i) override {
        // The index goes into the name so that a test reading the list can tell which attribute
        // was switched off; the enabling call logs its plain name.
        Note(("glDisableVertexAttribArray(" + std::to_string(i) + ")").c_str(), Same(m_attribEnabled[i], 0));
        Base::glDisableVertexAttribArray(i);
    }
    void glVertexAttribPointer(GLuint i, GLint size, GLenum type, GLboolean n, GLsizei stride, const void* p) override {
        // GL ties an attribute pointer to the array buffer bound at the time of the call. The same
        // offset and stride after binding another buffer is therefore a real change, and the
        // buffer name is compared as well.
        Note("glVertexAttribPointer",
             Same(m_attribPointers[i], std::make_tuple(size, type, n, stride, p, m_buffers[GL_ARRAY_BUFFER].second)));
        Base::glVertexAttribPointer(i, size, type, n, stride, p);
    }
    void glVertexAttrib4fv(GLuint i, const GLfloat* v) override {
        // The four floats are compared as 16 raw bytes. The explicit length matters, since a float
        // such as 1.0 contains zero bytes that would end a C string early.
        Note("glVertexAttrib4fv", Same(m_attribValues[i], std::string(reinterpret_cast<const char*>(v), 16)));
        Base::glVertexAttrib4fv(i, v);
    }
    void glTexParameteri(GLenum target, GLenum pname, GLint v) override {
        // Parameters belong to the texture object and not to the unit, hence the key by bound
        // texture. The integer is stored as a float so that this setter and the float one share a
        // single value: setting GL_LINEAR through either makes the other redundant.
        Note("glTexParameteri", Same(m_texParams[{Bound(target), pname}], static_cast<float>(v)));
        Base::glTexParameteri(target, pname, v);
    }
    void glTexParameterf(GLenum target, GLenum pname, GLfloat v) override {
        Note("glTexParameterf", Same(m_texParams[{Bound(target), pname}], v));
        Base::glTexParameterf(target, pname, v);
    }
// The bytes argument is the size of one element, and the count scales it: glUniform4fv with a
// count of 2 compares 32 bytes. The stringised name is what appears in the lists.
#define QV_UNIFORM(name, type, bytes)                       \
    void name(GLint l, GLsizei c, const type* v) override { \
        Uniform(#name, l, v, (bytes)*c);                    \
        Base::name(l, c, v);                                \
    }
    QV_UNIFORM(glUniform1fv, GLfloat, 4)
    QV_UNIFORM(glUniform2fv, GLfloat, 8)
    QV_UNIFORM(glUniform3fv, GLfloat, 12)
    QV_UNIFORM(glUniform4fv, GLfloat, 16)
    QV_UNIFORM(glUniform1iv, GLint, 4)
    QV_UNIFORM(glUniform2iv, GLint, 8)
    QV_UNIFORM(glUniform3iv, GLint, 12)
    QV_UNIFORM(glUniform4iv, GLint, 16)
#undef QV_UNIFORM
    void glUniformMatrix4fv(GLint l, GLsizei c, GLboolean t, const GLfloat* v) override {
        // A 4 by 4 float matrix is 64 bytes. The transpose flag is left out of the comparison;
        // OpenGL ES 2.0 accepts only GL_FALSE for it.
        Uniform("glUniformMatrix4fv", l, v, 64 * c);
        Base::glUniformMatrix4fv(l, c, t, v);
    }
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        // Clearing before the push makes the draw the first entry, followed by the calls that lead
        // up to the next draw.
        callsSinceDraw.clear();
        callsSinceDraw.push_back("glDrawElements");
        m_programChanged = false;
        ++draws;
        Base::glDrawElements(mode, count, type, indices);
    }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override {
        callsSinceDraw.clear();
        callsSinceDraw.push_back("glDrawArrays");
        m_programChanged = false;
        ++draws;
        Base::glDrawArrays(mode, first, count);
    }
    // The calls made before the next draw, for a test that looks at one flush.
    void StartWindow() {
        // Unlike a draw, this leaves the list empty and keeps both the shadow copies and the
        // program-change exemption as they are.
        callsSinceDraw.clear();
    }

private:
    template <class T>
    static bool Same(T& stored, const T& value) {
        const bool same = stored == value;
        stored = value;
        return same;
    }
    template <class T>
    static bool Same(std::pair<bool, T>& stored, const T& value) {
        // The bool says whether a value was ever set. Without it a first call passing 0 would
        // match the default-constructed value and count as redundant.
        const bool same = stored.first && stored.second == value;
        stored = {true, value};
        return same;
    }
    void Note(const std::string& name, bool same) {
        callsSinceDraw.push_back(name);
        // The name is logged first, so exempt and uncounted calls still show in callsSinceDraw.
        if (same && counting && !m_programChanged) redundant.push_back(name);
    }
    void Switch(GLenum cap, bool on, const char* name) {
        auto found = m_switches.find(cap);
        // A capability not seen before is absent from the map and counts as changed, whatever GL's
        // own default for it is.
        const bool same = found != m_switches.end() && found->second == on;
        m_switches[cap] = on;
        Note(name, same);
    }
    void Uniform(const char* name, GLint location, const void* v, int bytes) {
        // Uniform values live in the program object, so the same location in two programs is two
        // entries. An entry not set yet is an empty string, which differs from any value of at
        // least one element, even all zeros.
        std::string& stored = m_uniforms[{m_program.second, location}];
        const std::string value(static_cast<const char*>(v), bytes);
        const bool same = stored == value;
        stored = value;
        Note(name, same);
    }
    GLuint Bound(GLenum target) {
        return m_textures[{m_activeTexture.second, target}].second;
    }

    std::map<GLenum, bool> m_switches;
    std::pair<bool, std::tuple<GLenum, GLenum>> m_blend;
    std::pair<bool, GLenum> m_depthFunc;
    std::pair<bool, GLboolean> m_depthMask;
    std::pair<bool, std::tuple<GLboolean, GLboolean, GLboolean, GLboolean>> m_colorMask;
    std::pair<bool, GLenum> m_cullFace, m_frontFace;
    std::pair<bool, std::tuple<GLint, GLint, GLsizei, GLsizei>> m_scissor;
    std::pair<bool, std::tuple<GLfloat, GLfloat, GLfloat, GLfloat>> m_clearColor;
    std::pair<bool, GLuint> m_stencilMask;
    std::pair<bool, GLuint> m_program;
    // Starts as known because GL begins with unit 0 active; texture binds made before the first
    // glActiveTexture need a valid unit in their key.
    std::pair<bool, GLenum> m_activeTexture{true, GL_TEXTURE0};
    std::map<std::pair<GLenum, GLenum>, std::pair<bool, GLuint>> m_textures;
    std::map<GLenum, std::pair<bool, GLuint>> m_buffers;
    std::map<GLuint, std::pair<bool, int>> m_attribEnabled;
    std::map<GLuint, std::pair<bool, std::tuple<GLint, GLenum, GLboolean, GLsizei, const void*, GLuint>>>
        m_attribPointers;
    std::map<GLuint, std::pair<bool, std::string>> m_attribValues;
    std::map<std::pair<GLuint, GLenum>, std::pair<bool, float>> m_texParams;
    std::map<std::pair<GLuint, GLint>, std::string> m_uniforms;
    bool m_programChanged = false;
};

}  // namespace Testing
