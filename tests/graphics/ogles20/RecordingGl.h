// A GL interface that records every call as its text (the values of GetFunctionCall at level 2, addresses
// shown as "&") and answers queries from tables the test fills: the integer queries, the driver's error queue,
// the names it hands out, link status and uniform locations. Every other function records its call and
// answers zero.
#pragma once

#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/common/GlesPrintf.h"
#include "graphics/common/IOpenGLES20.h"

namespace Testing {

using Qel::Graphics::GlesFn;

// The recording itself: one override per function of the GL tables, each recording its call.
class RecordedGlCalls : public Qel::Graphics::IOpenGLES20 {
public:
    std::vector<std::string> calls;
    bool recording = true;

    void Clear() { calls.clear(); }
    // The calls recorded whose text starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
        return found;
    }

    void Record(GlesFn fn, ...) {
        if (!recording) return;
        char text[512];
        va_list args;
        va_start(args, fn);
        Qel::Graphics::GetFunctionCall(text, sizeof(text), 2, fn, args);
        va_end(args);
        calls.push_back(MaskAddresses(text));
    }

    // Pointers differ from run to run: "0x" and five or more upper-case hex digits become "&".
    static std::string MaskAddresses(const char* text) {
        std::string out;
        for (const char* p = text; *p;) {
            size_t digits = 0;
            if (p[0] == '0' && p[1] == 'x')
                while ((p[2 + digits] >= '0' && p[2 + digits] <= '9') || (p[2 + digits] >= 'A' && p[2 + digits] <= 'F'))
                    ++digits;
            if (digits >= 5) {
                out += '&';
                p += 2 + digits;
            } else {
                out += *p++;
            }
        }
        return out;
    }

#define QV_RECORDING_GL_CALL(result, name, parameters, arguments, managed, descriptor) \
    result name parameters override {                                                  \
        return Recorder<result>{this, GlesFn::name} arguments;                         \
    }
    QV_GLES20_CORE_FUNCTIONS(QV_RECORDING_GL_CALL)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_RECORDING_GL_CALL)
#undef QV_RECORDING_GL_CALL

private:
    // Records a call with the arguments it is applied to and answers zero.
    template <class Result>
    struct Recorder {
        RecordedGlCalls* gl;
        GlesFn fn;
        template <class... Arguments>
        Result operator()(Arguments... arguments) const {
            gl->Record(fn, arguments...);
            if constexpr (!std::is_void_v<Result>) return Result{};
        }
    };
};

class RecordingGl : public RecordedGlCalls {
public:
    // Integer queries: the values written for a pname; unknown pnames write nothing.
    std::map<GLenum, std::vector<GLint>> integers = {
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, {8}}, {GL_UNPACK_ALIGNMENT, {4}}, {GL_ACTIVE_TEXTURE, {GL_TEXTURE0}}};
    std::deque<GLenum> errors;  // handed out by glGetError
    int errorQueries = 0;
    GLuint nextName = 100;
    GLint linkStatus = GL_TRUE;
    GLboolean isAnswer = GL_TRUE;
    std::map<std::string, GLint> uniformLocations;  // unknown names give -1

    void glGetIntegerv(GLenum pname, GLint* data) override {
        Record(GlesFn::glGetIntegerv, pname, static_cast<const void*>(nullptr));
        auto found = integers.find(pname);
        if (found == integers.end() || !data) return;
        for (size_t i = 0; i < found->second.size(); ++i) data[i] = found->second[i];
    }
    GLenum glGetError(void) override {
        ++errorQueries;
        if (errors.empty()) return GL_NO_ERROR;
        const GLenum error = errors.front();
        errors.pop_front();
        return error;
    }
    void glGenTextures(GLsizei n, GLuint* names) override { Names(GlesFn::glGenTextures, n, names); }
    void glGenBuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenBuffers, n, names); }
    void glGenFramebuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenFramebuffers, n, names); }
    void glGenRenderbuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenRenderbuffers, n, names); }
    GLuint glCreateShader(GLenum type) override {
        Record(GlesFn::glCreateShader, type);
        return nextName++;
    }
    GLuint glCreateProgram(void) override {
        Record(GlesFn::glCreateProgram);
        return nextName++;
    }
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override {
        Record(GlesFn::glGetUniformLocation, program, name);
        auto found = uniformLocations.find(name ? name : "");
        return found == uniformLocations.end() ? -1 : found->second;
    }
    GLint glGetAttribLocation(GLuint program, const GLchar* name) override {
        Record(GlesFn::glGetAttribLocation, program, name);
        return 0;
    }
    void glGetProgramiv(GLuint program, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetProgramiv, program, pname, static_cast<const void*>(nullptr));
        if (params) *params = pname == GL_LINK_STATUS ? linkStatus : 0;
    }
    GLboolean glIsProgram(GLuint program) override {
        Record(GlesFn::glIsProgram, program);
        return isAnswer;
    }
    GLboolean glIsTexture(GLuint texture) override {
        Record(GlesFn::glIsTexture, texture);
        return isAnswer;
    }
    GLboolean glIsBuffer(GLuint buffer) override {
        Record(GlesFn::glIsBuffer, buffer);
        return isAnswer;
    }
    GLboolean glIsShader(GLuint shader) override {
        Record(GlesFn::glIsShader, shader);
        return isAnswer;
    }
    GLboolean glIsFramebuffer(GLuint framebuffer) override {
        Record(GlesFn::glIsFramebuffer, framebuffer);
        return isAnswer;
    }
    GLboolean glIsRenderbuffer(GLuint renderbuffer) override {
        Record(GlesFn::glIsRenderbuffer, renderbuffer);
        return isAnswer;
    }
    GLenum glCheckFramebufferStatus(GLenum target) override {
        Record(GlesFn::glCheckFramebufferStatus, target);
        return GL_FRAMEBUFFER_COMPLETE;
    }

private:
    void Names(GlesFn fn, GLsizei n, GLuint* names) {
        Record(fn, n, static_cast<const void*>(nullptr));
        for (GLsizei i = 0; i < n; ++i) names[i] = nextName++;
    }
};

}  // namespace Testing
