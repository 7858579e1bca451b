// A GL interface that records every call as its text (the values of GetFunctionCall at level 2, addresses
// shown as "&") and answers queries from tables the test fills: the integer queries, the driver's error queue,
// the names it hands out, link status and uniform locations.
#pragma once

#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "graphics/common/GlesPrintf.h"
#include "graphics/common/IOpenGLES20.h"

namespace Testing {

using Qel::Graphics::GlesFn;

// Takes the place of a driver under graphics code in a test: GL calls are turned into text and no
// GL work is done. Calls other than glGetError go through Record, which formats the arguments,
// masks addresses and appends the line to a list the test then reads. Answers flow the other way,
// from public fields the test sets before it runs the code. No GL state is tracked, so binding,
// enabling, linking or deleting something changes no later answer. Queries without a prepared
// answer leave the caller's out parameters as they were.
class RecordingGl : public Qel::Graphics::IOpenGLES20 {
public:
    // In call order, oldest first. A test can therefore check the order of two calls by comparing
    // their positions, not just that both happened.
    std::vector<std::string> calls;
    // Set to false to run setup code without filling the list. This mutes the text alone: names
    // are still handed out, queued errors are still consumed and errorQueries still counts.
    bool recording = true;
    // Integer queries: the values written for a pname; unknown pnames write nothing.
    std::map<GLenum, std::vector<GLint>> integers = {
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, {8}}, {GL_UNPACK_ALIGNMENT, {4}}, {GL_ACTIVE_TEXTURE, {GL_TEXTURE0}}};
    // First in, first out. With GL_INVALID_ENUM and then GL_INVALID_VALUE pushed, three queries
    // return those two in that order and then GL_NO_ERROR. Recorded calls add nothing here, so a
    // wrong argument raises no error by itself.
    std::deque<GLenum> errors;  // handed out by glGetError
    // The sole trace of glGetError calls, since they are left out of the call list. Clear does not
    // reset it, so a test that wants a count for one stretch of code should set it to 0 or compare
    // with an earlier value.
    int errorQueries = 0;
    // The next name to hand out. It goes up by one per name and is not reset by Clear or by
    // deletions, so names stay unique across object kinds as long as the test leaves the counter
    // alone.
    GLuint nextName = 100;
    // One answer for all programs, and glLinkProgram does not touch it. Set it to GL_FALSE before
    // the code under test asks for the status to take it down its link failure path.
    GLint linkStatus = GL_TRUE;
    // Shared by the glIs queries for programs, textures, buffers, shaders, framebuffers and
    // renderbuffers. It cannot say yes for one kind and no for another at the same time; change it
    // between calls for that. The other yes-or-no queries, such as glIsEnabled, return a fixed 0
    // instead.
    GLboolean isAnswer = GL_TRUE;
    // Keyed by name alone, without the program, so two programs with a uniform of the same name
    // report the same location.
    std::map<std::string, GLint> uniformLocations;  // unknown names give -1

    // Forgets the recorded text and nothing else. The answer tables, pending errors, query count
    // and next name carry over, so a test can clear after setup and go on with the same objects.
    void Clear() { calls.clear(); }
    // The calls recorded whose text starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        // The matches are copied, in the order they were recorded, so the result stays valid after
        // Clear or further calls.
        std::vector<std::string> found;
        // The comparison covers the first prefix.size() characters. A call shorter than the prefix
        // has too few characters to compare equal and is skipped, and an empty prefix matches all
        // calls. Matching is purely textual: where the text starts with the function name, the
        // prefix "glUniform1f" also finds glUniform1fv calls, so include the character after the
        // name to tell them apart.
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
        return found;
    }

    // The arguments after fn must have the same order, number and types as the GL function that fn
    // names, because the formatter has nothing but fn to tell it what to read from the list. The
    // compiler does not check this: an override with a changed signature fails to build, but a
    // wrong argument list here builds and reads garbage. Default promotions apply on the way in,
    // so a GLfloat arrives as a double and a GLboolean as an int.
    void Record(GlesFn fn, ...) {
        // Leaves before va_start, so there is no argument list to close on this path, and muted
        // calls cost no formatting.
        if (!recording) return;
        // A fixed buffer on the stack whose size goes to the formatter with it; the text is copied
        // into a std::string before the buffer goes out of scope.
        char text[512];
        va_list args;
        // The second argument has to be the last named parameter, so a new named parameter after
        // fn would have to be named here too.
        va_start(args, fn);
        Qel::Graphics::GetFunctionCall(text, sizeof(text), 2, fn, args);
        // Must be reached for each va_start in the same function. After the formatter has read
        // from args, the list can't be used again without a new va_start.
        va_end(args);
        // Masking happens before storing, so both direct reads of the list and searches by prefix
        // see text that can be compared with a literal.
        calls.push_back(MaskAddresses(text));
    }

    // Pointers differ from run to run: "0x" and five or more upper-case hex digits become "&".
    static std::string MaskAddresses(const char* text) {
        // Works on text alone and does not know which parts came from pointers: any long enough
        // upper-case hex run is replaced. "0x12AB5" has five digits and becomes "&", while
        // "0x8892" has four and stays, which keeps enum values of that length readable.
        std::string out;
        for (const char* p = text; *p;) {
            // Counted afresh at each position and left at 0 when no "0x" starts here, which sends
            // the character to the plain copy below.
            size_t digits = 0;
            // p[1] is read only after p[0] has proved to be '0', so it is at worst the terminator.
            // The digit loop ends there too, since the terminator is neither a digit nor a letter
            // from A to F.
            if (p[0] == '0' && p[1] == 'x')
                while ((p[2 + digits] >= '0' && p[2 + digits] <= '9') || (p[2 + digits] >= 'A' && p[2 + digits] <= 'F'))
                    ++digits;
            // A shorter run is not skipped as a whole. Its '0' is copied, and the scan goes on
            // from the 'x', where no new prefix can start until the next '0'.
            if (digits >= 5) {
                out += '&';
                // Jumps over the two prefix characters and the entire run, so the length of an
                // address leaves no mark: eight digits and twelve digits both give a single "&".
                p += 2 + digits;
            } else {
                out += *p++;
            }
        }
        return out;
    }

    // Answers from the table, which other calls do not update: after glActiveTexture or
    // glPixelStorei, the query still returns what the test put in. A test of code that saves and
    // restores state has to store the value it wants reported.
    void glGetIntegerv(GLenum pname, GLint* data) override {
        // A null of pointer type stands in for data, so the text does not depend on where the
        // caller's buffer lies. The cast gives the argument list a pointer where the formatter
        // expects one.
        Record(GlesFn::glGetIntegerv, pname, static_cast<const void*>(nullptr));
        auto found = integers.find(pname);
        // An unlisted pname leaves data untouched, so the caller goes on with whatever it had
        // there before the call. The query has already been recorded by then.
        if (found == integers.end() || !data) return;
        // Writes as many values as the table holds for the pname, so the caller's buffer must have
        // that much room. An entry of four integers fills data[0] to data[3].
        for (size_t i = 0; i < found->second.size(); ++i) data[i] = found->second[i];
    }
    // The one GL method that skips Record. Error checks placed after GL calls therefore do not
    // break up the recorded sequence, and a test can turn them on or off without changing the
    // expected text.
    GLenum glGetError(void) override {
        ++errorQueries;
        // With nothing queued this is the steady answer, so a caller that loops until GL_NO_ERROR
        // comes to an end.
        if (errors.empty()) return GL_NO_ERROR;
        const GLenum error = errors.front();
        // Copy first, then pop: front() refers to an element that pop_front() destroys.
        errors.pop_front();
        return error;
    }
    // Shared by the four glGen methods below, which differ just in the fn they pass. The call is
    // recorded once, whatever n is, and the names written do not appear in its argument list. From
    // the starting state, n of 2 writes 100 and 101, and the next glCreateShader returns 102.
    void Names(GlesFn fn, GLsizei n, GLuint* names) {
        Record(fn, n, static_cast<const void*>(nullptr));
        // A zero or negative n writes nothing and leaves the counter alone, though the call is in
        // the list. For a positive n, names must point to at least n elements, as there is no null
        // check.
        for (GLsizei i = 0; i < n; ++i) names[i] = nextName++;
    }
    void glGenTextures(GLsizei n, GLuint* names) override { Names(GlesFn::glGenTextures, n, names); }
    void glGenBuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenBuffers, n, names); }
    void glGenFramebuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenFramebuffers, n, names); }
    void glGenRenderbuffers(GLsizei n, GLuint* names) override { Names(GlesFn::glGenRenderbuffers, n, names); }
    // Draws from the same counter as Names, so a shader and a texture cannot be mistaken for one
    // another in the recorded text. It does not return 0, the value by which GL reports failure,
    // unless the test moves the counter there.
    GLuint glCreateShader(GLenum type) override {
        Record(GlesFn::glCreateShader, type);
        return nextName++;
    }
    // A test can predict the name by reading nextName before the call, then look for that number
    // in the later attach, link and use calls.
    GLuint glCreateProgram(void) override {
        Record(GlesFn::glCreateProgram);
        return nextName++;
    }
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override {
        Record(GlesFn::glGetUniformLocation, program, name);
        // A std::string key cannot be built from a null pointer, so a null name is looked up as an
        // empty one. Using find rather than operator[] keeps a miss from adding an entry with
        // location 0, which would count as a real uniform.
        auto found = uniformLocations.find(name ? name : "");
        // In GL, -1 means the program has no such active uniform, and uniform calls on that
        // location are silently ignored. A test has to list the names it wants the code to find.
        return found == uniformLocations.end() ? -1 : found->second;
    }
    // Gives location 0 for any name. Code that looks up several attributes gets the same index for
    // all of them, so tests can tell them apart by the recorded names or bindings, not by index.
    GLint glGetAttribLocation(GLuint program, const GLchar* name) override {
        Record(GlesFn::glGetAttribLocation, program, name);
        return 0;
    }
    // GL_LINK_STATUS gets the test's value and any other pname gets 0. A caller that asks for
    // GL_INFO_LOG_LENGTH is thus told there is no log, even when the link status is set to
    // failure.
    void glGetProgramiv(GLuint program, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetProgramiv, program, pname, static_cast<const void*>(nullptr));
        if (params) *params = pname == GL_LINK_STATUS ? linkStatus : 0;
    }
    // The name is not looked up: with the default answer, 0 or a deleted program also counts as a
    // program. Set isAnswer to GL_FALSE to see what the caller does with a lost object.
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

    // Recorded without moving GL_ACTIVE_TEXTURE in the integer table, so a query after this call
    // still reports the unit the test chose, GL_TEXTURE0 by default.
    void glActiveTexture(GLenum texture) override { Record(GlesFn::glActiveTexture, texture); }
    void glAttachShader(GLuint program, GLuint shader) override { Record(GlesFn::glAttachShader, program, shader); }
    void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) override {
        Record(GlesFn::glBindAttribLocation, program, index, name);
    }
    // Bindings are not remembered. To find the buffer a later glBufferData applies to, look back
    // through the list for the last bind of the same target.
    void glBindBuffer(GLenum target, GLuint buffer) override { Record(GlesFn::glBindBuffer, target, buffer); }
    void glBindFramebuffer(GLenum target, GLuint framebuffer) override {
        Record(GlesFn::glBindFramebuffer, target, framebuffer);
    }
    void glBindRenderbuffer(GLenum target, GLuint renderbuffer) override {
        Record(GlesFn::glBindRenderbuffer, target, renderbuffer);
    }
    void glBindTexture(GLenum target, GLuint texture) override { Record(GlesFn::glBindTexture, target, texture); }
    // The four floats are widened to double by the variable argument call. Widening is exact, so
    // 0.1f keeps its float value, which differs slightly from the double 0.1; expected text has to
    // follow the formatter's output for it.
    void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override {
        Record(GlesFn::glBlendColor, red, green, blue, alpha);
    }
    void glBlendEquation(GLenum mode) override { Record(GlesFn::glBlendEquation, mode); }
    void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override {
        Record(GlesFn::glBlendEquationSeparate, modeRGB, modeAlpha);
    }
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override { Record(GlesFn::glBlendFunc, sfactor, dfactor); }
    void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) override {
        Record(GlesFn::glBlendFuncSeparate, sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
    }
    // size is pointer-sized, so on a 64-bit target it takes eight bytes and must be passed as it
    // is, not narrowed to int. The bytes at data are not copied here, so a test that wants to
    // check the contents must hold on to its own source buffer.
    void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override {
        Record(GlesFn::glBufferData, target, size, data, usage);
    }
    void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override {
        Record(GlesFn::glBufferSubData, target, offset, size, data);
    }
    // Reports completeness whatever is attached, including nothing at all, so code that sets up a
    // framebuffer goes down its success path.
    GLenum glCheckFramebufferStatus(GLenum target) override {
        Record(GlesFn::glCheckFramebufferStatus, target);
        return GL_FRAMEBUFFER_COMPLETE;
    }
    void glClear(GLbitfield mask) override { Record(GlesFn::glClear, mask); }
    void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override {
        Record(GlesFn::glClearColor, red, green, blue, alpha);
    }
    void glClearDepthf(GLfloat d) override { Record(GlesFn::glClearDepthf, d); }
    void glClearStencil(GLint s) override { Record(GlesFn::glClearStencil, s); }
    // Each GLboolean is promoted to int in the argument list. The formatter has to read ints for
    // these, since reading a type narrower than int from a va_list is undefined.
    void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override {
        Record(GlesFn::glColorMask, red, green, blue, alpha);
    }
    void glCompileShader(GLuint shader) override { Record(GlesFn::glCompileShader, shader); }
    // data is passed on as a plain pointer and imageSize is not compared with it or with the
    // dimensions, so a null or mismatched image is recorded like any other.
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                GLint border, GLsizei imageSize, const void* data) override {
        Record(GlesFn::glCompressedTexImage2D, target, level, internalformat, width, height, border, imageSize, data);
    }
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                   GLsizei height, GLenum format, GLsizei imageSize, const void* data) override {
        Record(GlesFn::glCompressedTexSubImage2D, target, level, xoffset, yoffset, width, height, format, imageSize,
               data);
    }
    void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                          GLsizei height, GLint border) override {
        Record(GlesFn::glCopyTexImage2D, target, level, internalformat, x, y, width, height, border);
    }
    void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                             GLsizei height) override {
        Record(GlesFn::glCopyTexSubImage2D, target, level, xoffset, yoffset, x, y, width, height);
    }
    void glCullFace(GLenum mode) override { Record(GlesFn::glCullFace, mode); }
    // Recorded without retiring the names: glIsBuffer goes on giving isAnswer, and the counter
    // does not hand them out again. The array goes to the formatter as the caller's own pointer,
    // so it should be readable for n elements during the call.
    void glDeleteBuffers(GLsizei n, const GLuint* buffers) override { Record(GlesFn::glDeleteBuffers, n, buffers); }
    void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) override {
        Record(GlesFn::glDeleteFramebuffers, n, framebuffers);
    }
    // Deleting twice, or deleting 0, is not noticed here; both show up as further lines, which is
    // how a test can count deletions.
    void glDeleteProgram(GLuint program) override { Record(GlesFn::glDeleteProgram, program); }
    void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) override {
        Record(GlesFn::glDeleteRenderbuffers, n, renderbuffers);
    }
    void glDeleteShader(GLuint shader) override { Record(GlesFn::glDeleteShader, shader); }
    void glDeleteTextures(GLsizei n, const GLuint* textures) override { Record(GlesFn::glDeleteTextures, n, textures); }
    void glDepthFunc(GLenum func) override { Record(GlesFn::glDepthFunc, func); }
    void glDepthMask(GLboolean flag) override { Record(GlesFn::glDepthMask, flag); }
    void glDepthRangef(GLfloat n, GLfloat f) override { Record(GlesFn::glDepthRangef, n, f); }
    void glDetachShader(GLuint program, GLuint shader) override { Record(GlesFn::glDetachShader, program, shader); }
    void glDisable(GLenum cap) override { Record(GlesFn::glDisable, cap); }
    void glDisableVertexAttribArray(GLuint index) override { Record(GlesFn::glDisableVertexAttribArray, index); }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override {
        Record(GlesFn::glDrawArrays, mode, first, count);
    }
    // With an element buffer bound, GL takes indices as a byte offset rather than an address. It
    // is still a pointer to the formatter, and masking goes by the digits printed: an offset shown
    // with fewer than five hex digits stays visible, a longer one becomes "&".
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        Record(GlesFn::glDrawElements, mode, count, type, indices);
    }
    void glEnable(GLenum cap) override { Record(GlesFn::glEnable, cap); }
    void glEnableVertexAttribArray(GLuint index) override { Record(GlesFn::glEnableVertexAttribArray, index); }
    void glFinish(void) override { Record(GlesFn::glFinish); }
    void glFlush(void) override { Record(GlesFn::glFlush); }
    void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                   GLuint renderbuffer) override {
        Record(GlesFn::glFramebufferRenderbuffer, target, attachment, renderbuffertarget, renderbuffer);
    }
    void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                GLint level) override {
        Record(GlesFn::glFramebufferTexture2D, target, attachment, textarget, texture, level);
    }
    void glFrontFace(GLenum mode) override { Record(GlesFn::glFrontFace, mode); }
    void glGenerateMipmap(GLenum target) override { Record(GlesFn::glGenerateMipmap, target); }
    // Nothing is written to length, size, type or name. Callers see the values they put there
    // before the call, so they should be initialised when run against this class.
    void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                           GLchar* name) override {
        Record(GlesFn::glGetActiveAttrib, program, index, bufSize, length, size, type, name);
    }
    void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                            GLchar* name) override {
        Record(GlesFn::glGetActiveUniform, program, index, bufSize, length, size, type, name);
    }
    void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) override {
        Record(GlesFn::glGetAttachedShaders, program, maxCount, count, shaders);
    }
    void glGetBooleanv(GLenum pname, GLboolean* data) override { Record(GlesFn::glGetBooleanv, pname, data); }
    void glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetBufferParameteriv, target, pname, params);
    }
    // The integer table is not consulted here or in glGetBooleanv: a value stored for a pname is
    // returned by glGetIntegerv alone.
    void glGetFloatv(GLenum pname, GLfloat* data) override { Record(GlesFn::glGetFloatv, pname, data); }
    void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetFramebufferAttachmentParameteriv, target, attachment, pname, params);
    }
    // Leaves infoLog without a terminator of its own. A caller that prints the log has to have
    // initialised the buffer, or to have skipped the call because the log length came back as 0.
    void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override {
        Record(GlesFn::glGetProgramInfoLog, program, bufSize, length, infoLog);
    }
    void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetRenderbufferParameteriv, target, pname, params);
    }
    // Unlike glGetProgramiv, this writes nothing. A compile status read through it is whatever the
    // caller's variable held before, so the result depends on how that variable was initialised.
    void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetShaderiv, shader, pname, params);
    }
    void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override {
        Record(GlesFn::glGetShaderInfoLog, shader, bufSize, length, infoLog);
    }
    void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision) override {
        Record(GlesFn::glGetShaderPrecisionFormat, shadertype, precisiontype, range, precision);
    }
    void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) override {
        Record(GlesFn::glGetShaderSource, shader, bufSize, length, source);
    }
    // Returns null, which GL itself gives on an error. Code that parses the version or extension
    // string must handle null to run against this class.
    const GLubyte* glGetString(GLenum name) override {
        Record(GlesFn::glGetString, name);
        return nullptr;
    }
    void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) override {
        Record(GlesFn::glGetTexParameterfv, target, pname, params);
    }
    void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetTexParameteriv, target, pname, params);
    }
    void glGetUniformfv(GLuint program, GLint location, GLfloat* params) override {
        Record(GlesFn::glGetUniformfv, program, location, params);
    }
    void glGetUniformiv(GLuint program, GLint location, GLint* params) override {
        Record(GlesFn::glGetUniformiv, program, location, params);
    }
    void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params) override {
        Record(GlesFn::glGetVertexAttribfv, index, pname, params);
    }
    void glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetVertexAttribiv, index, pname, params);
    }
    void glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) override {
        Record(GlesFn::glGetVertexAttribPointerv, index, pname, pointer);
    }
    void glHint(GLenum target, GLenum mode) override { Record(GlesFn::glHint, target, mode); }
    // Keeps no link to glEnable and glDisable: a capability just enabled still reads as disabled.
    // Code that skips redundant changes by asking GL first will therefore see each capability as
    // off.
    GLboolean glIsEnabled(GLenum cap) override {
        Record(GlesFn::glIsEnabled, cap);
        return 0;
    }
    void glLineWidth(GLfloat width) override { Record(GlesFn::glLineWidth, width); }
    // Linking has no effect on what glGetProgramiv reports; that comes from linkStatus, set before
    // or after this call.
    void glLinkProgram(GLuint program) override { Record(GlesFn::glLinkProgram, program); }
    // The GL_UNPACK_ALIGNMENT that glGetIntegerv reports stays at its table value, 4 by default,
    // even after this sets another one.
    void glPixelStorei(GLenum pname, GLint param) override { Record(GlesFn::glPixelStorei, pname, param); }
    void glPolygonOffset(GLfloat factor, GLfloat units) override { Record(GlesFn::glPolygonOffset, factor, units); }
    // No pixels are produced, so the caller's memory keeps its contents. A test can check the
    // rectangle and format asked for, but not an image.
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      void* pixels) override {
        Record(GlesFn::glReadPixels, x, y, width, height, format, type, pixels);
    }
    void glReleaseShaderCompiler(void) override { Record(GlesFn::glReleaseShaderCompiler); }
    void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) override {
        Record(GlesFn::glRenderbufferStorage, target, internalformat, width, height);
    }
    void glSampleCoverage(GLfloat value, GLboolean invert) override { Record(GlesFn::glSampleCoverage, value, invert); }
    void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) override {
        Record(GlesFn::glScissor, x, y, width, height);
    }
    void glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                        GLsizei length) override {
        Record(GlesFn::glShaderBinary, count, shaders, binaryFormat, binary, length);
    }
    // string is an array of count pointers, passed to Record as one pointer, and length may be
    // null in GL when the strings are null-terminated. Nothing in this method walks the array.
    void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) override {
        Record(GlesFn::glShaderSource, shader, count, string, length);
    }
    void glStencilFunc(GLenum func, GLint ref, GLuint mask) override { Record(GlesFn::glStencilFunc, func, ref, mask); }
    void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override {
        Record(GlesFn::glStencilFuncSeparate, face, func, ref, mask);
    }
    void glStencilMask(GLuint mask) override { Record(GlesFn::glStencilMask, mask); }
    void glStencilMaskSeparate(GLenum face, GLuint mask) override { Record(GlesFn::glStencilMaskSeparate, face, mask); }
    void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) override {
        Record(GlesFn::glStencilOp, fail, zfail, zpass);
    }
    void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) override {
        Record(GlesFn::glStencilOpSeparate, face, sfail, dpfail, dppass);
    }
    // The argument order matters more here than in short calls: several neighbours are 32-bit
    // integers, so swapping width and height in the Record call would build and give plausible but
    // wrong text.
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override {
        Record(GlesFn::glTexImage2D, target, level, internalformat, width, height, border, format, type, pixels);
    }
    // param is a float, so it reaches the formatter as a double, while glTexParameteri passes an
    // int. The two must keep their own fn values, because that is what picks how the last argument
    // is read.
    void glTexParameterf(GLenum target, GLenum pname, GLfloat param) override {
        Record(GlesFn::glTexParameterf, target, pname, param);
    }
    void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) override {
        Record(GlesFn::glTexParameterfv, target, pname, params);
    }
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override {
        Record(GlesFn::glTexParameteri, target, pname, param);
    }
    void glTexParameteriv(GLenum target, GLenum pname, const GLint* params) override {
        Record(GlesFn::glTexParameteriv, target, pname, params);
    }
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels) override {
        Record(GlesFn::glTexSubImage2D, target, level, xoffset, yoffset, width, height, format, type, pixels);
    }
    // A location of -1 is recorded like any other, although GL would ignore the call. A test can
    // use this to see whether the code filters out missing uniforms itself.
    void glUniform1f(GLint location, GLfloat v0) override { Record(GlesFn::glUniform1f, location, v0); }
    // count is the number of array elements, not of floats, here as in the other vector forms:
    // glUniform4fv with a count of 2 refers to eight floats.
    void glUniform1fv(GLint location, GLsizei count, const GLfloat* value) override {
        Record(GlesFn::glUniform1fv, location, count, value);
    }
    void glUniform1i(GLint location, GLint v0) override { Record(GlesFn::glUniform1i, location, v0); }
    void glUniform1iv(GLint location, GLsizei count, const GLint* value) override {
        Record(GlesFn::glUniform1iv, location, count, value);
    }
    void glUniform2f(GLint location, GLfloat v0, GLfloat v1) override { Record(GlesFn::glUniform2f, location, v0, v1); }
    void glUniform2fv(GLint location, GLsizei count, const GLfloat* value) override {
        Record(GlesFn::glUniform2fv, location, count, value);
    }
    void glUniform2i(GLint location, GLint v0, GLint v1) override { Record(GlesFn::glUniform2i, location, v0, v1); }
    void glUniform2iv(GLint location, GLsizei count, const GLint* value) override {
        Record(GlesFn::glUniform2iv, location, count, value);
    }
    void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) override {
        Record(GlesFn::glUniform3f, location, v0, v1, v2);
    }
    void glUniform3fv(GLint location, GLsizei count, const GLfloat* value) override {
        Record(GlesFn::glUniform3fv, location, count, value);
    }
    void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) override {
        Record(GlesFn::glUniform3i, location, v0, v1, v2);
    }
    void glUniform3iv(GLint location, GLsizei count, const GLint* value) override {
        Record(GlesFn::glUniform3iv, location, count, value);
    }
    void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) override {
        Record(GlesFn::glUniform4f, location, v0, v1, v2, v3);
    }
    void glUniform4fv(GLint location, GLsizei count, const GLfloat* value) override {
        Record(GlesFn::glUniform4fv, location, count, value);
    }
    void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) override {
        Record(GlesFn::glUniform4i, location, v0, v1, v2, v3);
    }
    void glUniform4iv(GLint location, GLsizei count, const GLint* value) override {
        Record(GlesFn::glUniform4iv, location, count, value);
    }
    void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override {
        Record(GlesFn::glUniformMatrix2fv, location, count, transpose, value);
    }
    void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override {
        Record(GlesFn::glUniformMatrix3fv, location, count, transpose, value);
    }
    // transpose sits between count and value and travels as an int. OpenGL ES 2.0 requires it to
    // be GL_FALSE, but the value is recorded unchecked, so a test can assert it. A count of 1
    // refers to sixteen floats.
    void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override {
        Record(GlesFn::glUniformMatrix4fv, location, count, transpose, value);
    }
    void glUseProgram(GLuint program) override { Record(GlesFn::glUseProgram, program); }
    void glValidateProgram(GLuint program) override { Record(GlesFn::glValidateProgram, program); }
    void glVertexAttrib1f(GLuint index, GLfloat x) override { Record(GlesFn::glVertexAttrib1f, index, x); }
    void glVertexAttrib1fv(GLuint index, const GLfloat* v) override { Record(GlesFn::glVertexAttrib1fv, index, v); }
    void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) override {
        Record(GlesFn::glVertexAttrib2f, index, x, y);
    }
    void glVertexAttrib2fv(GLuint index, const GLfloat* v) override { Record(GlesFn::glVertexAttrib2fv, index, v); }
    void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) override {
        Record(GlesFn::glVertexAttrib3f, index, x, y, z);
    }
    void glVertexAttrib3fv(GLuint index, const GLfloat* v) override { Record(GlesFn::glVertexAttrib3fv, index, v); }
    void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) override {
        Record(GlesFn::glVertexAttrib4f, index, x, y, z, w);
    }
    void glVertexAttrib4fv(GLuint index, const GLfloat* v) override { Record(GlesFn::glVertexAttrib4fv, index, v); }
    // With an array buffer bound, pointer is an offset into it, so the masking by digit count
    // described for glDrawElements applies here too. Interleaved layouts with small offsets can be
    // told apart only if the formatter prints them short enough to escape masking.
    void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void* pointer) override {
        Record(GlesFn::glVertexAttribPointer, index, size, type, normalized, stride, pointer);
    }
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override {
        Record(GlesFn::glViewport, x, y, width, height);
    }
    // GLeglImageOES is an opaque handle of pointer type, so it goes into the list as an address
    // and the recorded text cannot be relied on to tell two images apart.
    void glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) override {
        Record(GlesFn::glEGLImageTargetTexture2DOES, target, image);
    }
    void glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) override {
        Record(GlesFn::glEGLImageTargetRenderbufferStorageOES, target, image);
    }
    // Writes neither length nor binary. A caller that sizes its storage from length gets its own
    // earlier value back, so it needs a defined starting value.
    void glGetProgramBinaryOES(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat,
                               void* binary) override {
        Record(GlesFn::glGetProgramBinaryOES, program, bufSize, length, binaryFormat, binary);
    }
    void glProgramBinaryOES(GLuint program, GLenum binaryFormat, const void* binary, GLint length) override {
        Record(GlesFn::glProgramBinaryOES, program, binaryFormat, binary, length);
    }
    // No mapping exists: the null result is how GL reports a failed map, so the caller takes its
    // failure path and must not write through the pointer.
    void* glMapBufferOES(GLenum target, GLenum access) override {
        Record(GlesFn::glMapBufferOES, target, access);
        return nullptr;
    }
    // Returns 0, which is GL_FALSE. In GL that says the buffer's contents were lost while it was
    // mapped, so a caller that checks the result may upload the data again.
    GLboolean glUnmapBufferOES(GLenum target) override {
        Record(GlesFn::glUnmapBufferOES, target);
        return 0;
    }
    void glGetBufferPointervOES(GLenum target, GLenum pname, void** params) override {
        Record(GlesFn::glGetBufferPointervOES, target, pname, params);
    }
    // Passes ten arguments after fn, with depth between height and border. Copying the argument
    // list from the 2D version would shift everything after height by one place.
    void glTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                         GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) override {
        Record(GlesFn::glTexImage3DOES, target, level, internalformat, width, height, depth, border, format, type,
               pixels);
    }
    void glTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                            GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels) override {
        Record(GlesFn::glTexSubImage3DOES, target, level, xoffset, yoffset, zoffset, width, height, depth, format, type,
               pixels);
    }
    void glCopyTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x,
                                GLint y, GLsizei width, GLsizei height) override {
        Record(GlesFn::glCopyTexSubImage3DOES, target, level, xoffset, yoffset, zoffset, x, y, width, height);
    }
    void glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                   GLsizei depth, GLint border, GLsizei imageSize, const void* data) override {
        Record(GlesFn::glCompressedTexImage3DOES, target, level, internalformat, width, height, depth, border,
               imageSize, data);
    }
    void glCompressedTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                      GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize,
                                      const void* data) override {
        Record(GlesFn::glCompressedTexSubImage3DOES, target, level, xoffset, yoffset, zoffset, width, height, depth,
               format, imageSize, data);
    }
    void glFramebufferTexture3DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level,
                                   GLint zoffset) override {
        Record(GlesFn::glFramebufferTexture3DOES, target, attachment, textarget, texture, level, zoffset);
    }
    void glBindVertexArrayOES(GLuint array) override { Record(GlesFn::glBindVertexArrayOES, array); }
    void glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays) override {
        Record(GlesFn::glDeleteVertexArraysOES, n, arrays);
    }
    // Records without going through Names, unlike the four core glGen methods: arrays is not
    // written and the counter does not move. The caller's own pointer is formatted, so its text
    // relies on address masking to be the same in each run.
    void glGenVertexArraysOES(GLsizei n, GLuint* arrays) override { Record(GlesFn::glGenVertexArraysOES, n, arrays); }
    // Fixed at 0 and not tied to isAnswer, so setting that field has no effect on vertex arrays.
    GLboolean glIsVertexArrayOES(GLuint array) override {
        Record(GlesFn::glIsVertexArrayOES, array);
        return 0;
    }
    // The count comes before its array in this call and numGroups is not filled in. Code that uses
    // the count to size a second query works from its own initial value.
    void glGetPerfMonitorGroupsAMD(GLint* numGroups, GLsizei groupsSize, GLuint* groups) override {
        Record(GlesFn::glGetPerfMonitorGroupsAMD, numGroups, groupsSize, groups);
    }
    void glGetPerfMonitorCountersAMD(GLuint group, GLint* numCounters, GLint* maxActiveCounters, GLsizei counterSize,
                                     GLuint* counters) override {
        Record(GlesFn::glGetPerfMonitorCountersAMD, group, numCounters, maxActiveCounters, counterSize, counters);
    }
    void glGetPerfMonitorGroupStringAMD(GLuint group, GLsizei bufSize, GLsizei* length, GLchar* groupString) override {
        Record(GlesFn::glGetPerfMonitorGroupStringAMD, group, bufSize, length, groupString);
    }
    void glGetPerfMonitorCounterStringAMD(GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length,
                                          GLchar* counterString) override {
        Record(GlesFn::glGetPerfMonitorCounterStringAMD, group, counter, bufSize, length, counterString);
    }
    void glGetPerfMonitorCounterInfoAMD(GLuint group, GLuint counter, GLenum pname, void* data) override {
        Record(GlesFn::glGetPerfMonitorCounterInfoAMD, group, counter, pname, data);
    }
    // Hands out no names, so a monitor passed to later calls is whatever the caller stored in the
    // array beforehand.
    void glGenPerfMonitorsAMD(GLsizei n, GLuint* monitors) override {
        Record(GlesFn::glGenPerfMonitorsAMD, n, monitors);
    }
    void glDeletePerfMonitorsAMD(GLsizei n, GLuint* monitors) override {
        Record(GlesFn::glDeletePerfMonitorsAMD, n, monitors);
    }
    void glSelectPerfMonitorCountersAMD(GLuint monitor, GLboolean enable, GLuint group, GLint numCounters,
                                        GLuint* counterList) override {
        Record(GlesFn::glSelectPerfMonitorCountersAMD, monitor, enable, group, numCounters, counterList);
    }
    void glBeginPerfMonitorAMD(GLuint monitor) override { Record(GlesFn::glBeginPerfMonitorAMD, monitor); }
    void glEndPerfMonitorAMD(GLuint monitor) override { Record(GlesFn::glEndPerfMonitorAMD, monitor); }
    // bytesWritten is left as it was. A loop that walks the returned data up to that count needs
    // it set to 0 before the call to end at once.
    void glGetPerfMonitorCounterDataAMD(GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data,
                                        GLint* bytesWritten) override {
        Record(GlesFn::glGetPerfMonitorCounterDataAMD, monitor, pname, dataSize, data, bytesWritten);
    }
    void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                               GLsizei height) override {
        Record(GlesFn::glRenderbufferStorageMultisampleAPPLE, target, samples, internalformat, width, height);
    }
    void glResolveMultisampleFramebufferAPPLE(void) override { Record(GlesFn::glResolveMultisampleFramebufferAPPLE); }
    void glDiscardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum* attachments) override {
        Record(GlesFn::glDiscardFramebufferEXT, target, numAttachments, attachments);
    }
    // first and count are parallel arrays of primcount entries, both passed as pointers. The call
    // makes one line in the list however many draws it stands for, so counting lines does not
    // count draws.
    void glMultiDrawArraysEXT(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount) override {
        Record(GlesFn::glMultiDrawArraysEXT, mode, first, count, primcount);
    }
    void glMultiDrawElementsEXT(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                GLsizei primcount) override {
        Record(GlesFn::glMultiDrawElementsEXT, mode, count, type, indices, primcount);
    }
    void glRenderbufferStorageMultisampleIMG(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                             GLsizei height) override {
        Record(GlesFn::glRenderbufferStorageMultisampleIMG, target, samples, internalformat, width, height);
    }
    void glFramebufferTexture2DMultisampleIMG(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                              GLint level, GLsizei samples) override {
        Record(GlesFn::glFramebufferTexture2DMultisampleIMG, target, attachment, textarget, texture, level, samples);
    }
    void glDeleteFencesNV(GLsizei n, const GLuint* fences) override { Record(GlesFn::glDeleteFencesNV, n, fences); }
    void glGenFencesNV(GLsizei n, GLuint* fences) override { Record(GlesFn::glGenFencesNV, n, fences); }
    GLboolean glIsFenceNV(GLuint fence) override {
        Record(GlesFn::glIsFenceNV, fence);
        return 0;
    }
    // Reports the fence as not yet passed, each time. Code that polls in a loop until this turns
    // true would not finish against this class; glFinishFenceNV, which returns nothing, lets a
    // caller go on.
    GLboolean glTestFenceNV(GLuint fence) override {
        Record(GlesFn::glTestFenceNV, fence);
        return 0;
    }
    void glGetFenceivNV(GLuint fence, GLenum pname, GLint* params) override {
        Record(GlesFn::glGetFenceivNV, fence, pname, params);
    }
    void glFinishFenceNV(GLuint fence) override { Record(GlesFn::glFinishFenceNV, fence); }
    void glSetFenceNV(GLuint fence, GLenum condition) override { Record(GlesFn::glSetFenceNV, fence, condition); }
    void glCoverageMaskNV(GLboolean mask) override { Record(GlesFn::glCoverageMaskNV, mask); }
    void glCoverageOperationNV(GLenum operation) override { Record(GlesFn::glCoverageOperationNV, operation); }
    // The pointer to the count comes first, then size, then the array, as in the GL signature. The
    // Record call has to follow this order, since a pointer read as a 32-bit value would spoil the
    // rest of the list.
    void glGetDriverControlsQCOM(GLint* num, GLsizei size, GLuint* driverControls) override {
        Record(GlesFn::glGetDriverControlsQCOM, num, size, driverControls);
    }
    void glGetDriverControlStringQCOM(GLuint driverControl, GLsizei bufSize, GLsizei* length,
                                      GLchar* driverControlString) override {
        Record(GlesFn::glGetDriverControlStringQCOM, driverControl, bufSize, length, driverControlString);
    }
    void glEnableDriverControlQCOM(GLuint driverControl) override {
        Record(GlesFn::glEnableDriverControlQCOM, driverControl);
    }
    void glDisableDriverControlQCOM(GLuint driverControl) override {
        Record(GlesFn::glDisableDriverControlQCOM, driverControl);
    }
    // Nothing is enumerated: textures created through glGenTextures are not listed, and
    // numTextures keeps the caller's value.
    void glExtGetTexturesQCOM(GLuint* textures, GLint maxTextures, GLint* numTextures) override {
        Record(GlesFn::glExtGetTexturesQCOM, textures, maxTextures, numTextures);
    }
    void glExtGetBuffersQCOM(GLuint* buffers, GLint maxBuffers, GLint* numBuffers) override {
        Record(GlesFn::glExtGetBuffersQCOM, buffers, maxBuffers, numBuffers);
    }
    void glExtGetRenderbuffersQCOM(GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers) override {
        Record(GlesFn::glExtGetRenderbuffersQCOM, renderbuffers, maxRenderbuffers, numRenderbuffers);
    }
    void glExtGetFramebuffersQCOM(GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers) override {
        Record(GlesFn::glExtGetFramebuffersQCOM, framebuffers, maxFramebuffers, numFramebuffers);
    }
    void glExtGetTexLevelParameterivQCOM(GLuint texture, GLenum face, GLint level, GLenum pname,
                                         GLint* params) override {
        Record(GlesFn::glExtGetTexLevelParameterivQCOM, texture, face, level, pname, params);
    }
    void glExtTexObjectStateOverrideiQCOM(GLenum target, GLenum pname, GLint param) override {
        Record(GlesFn::glExtTexObjectStateOverrideiQCOM, target, pname, param);
    }
    // Eleven arguments after fn, the longest list in this class. Ten integers come before the
    // texels pointer, so one left out would make the formatter read past the end of what was
    // passed.
    void glExtGetTexSubImageQCOM(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                                 GLsizei height, GLsizei depth, GLenum format, GLenum type, void* texels) override {
        Record(GlesFn::glExtGetTexSubImageQCOM, target, level, xoffset, yoffset, zoffset, width, height, depth, format,
               type, texels);
    }
    // params is not written, so a caller that reads a mapped address back through it sees its own
    // earlier pointer.
    void glExtGetBufferPointervQCOM(GLenum target, void** params) override {
        Record(GlesFn::glExtGetBufferPointervQCOM, target, params);
    }
    void glExtGetShadersQCOM(GLuint* shaders, GLint maxShaders, GLint* numShaders) override {
        Record(GlesFn::glExtGetShadersQCOM, shaders, maxShaders, numShaders);
    }
    void glExtGetProgramsQCOM(GLuint* programs, GLint maxPrograms, GLint* numPrograms) override {
        Record(GlesFn::glExtGetProgramsQCOM, programs, maxPrograms, numPrograms);
    }
    GLboolean glExtIsProgramBinaryQCOM(GLuint program) override {
        Record(GlesFn::glExtIsProgramBinaryQCOM, program);
        return 0;
    }
    void glExtGetProgramBinarySourceQCOM(GLuint program, GLenum shadertype, GLchar* source, GLint* length) override {
        Record(GlesFn::glExtGetProgramBinarySourceQCOM, program, shadertype, source, length);
    }
    // The rectangle is unsigned here, whereas glViewport and glScissor take a signed x and y. The
    // tile area is not checked against any framebuffer size.
    void glStartTilingQCOM(GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask) override {
        Record(GlesFn::glStartTilingQCOM, x, y, width, height, preserveMask);
    }
    // Start and end are not paired up: an end without a start is recorded all the same, so a test
    // of tiling has to compare the order of the two lines itself.
    void glEndTilingQCOM(GLbitfield preserveMask) override { Record(GlesFn::glEndTilingQCOM, preserveMask); }
};

}  // namespace Testing
