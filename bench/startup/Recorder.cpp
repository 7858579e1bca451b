// Preloaded into one untimed start of the game by bench-startup: it records the work the start-up hands to
// libpng and the GL driver, in call order, so that the floor program can do the same work and nothing else.
// Into $QV_RECORD_DIR:
//   png-N.png          the bytes each libpng read struct read through its read callback (an IEND added when the
//                      reader stopped before it)
//   shader-N.glsl      each source handed to the compiler
//   calls.txt          one line per call: "png N", "tex W H FORMAT TYPE", "ctex W H FORMAT SIZE",
//                      "sub W H FORMAT TYPE", "compile N TYPE", "link N1 N2 ..."
// The real functions are found behind this library (RTLD_NEXT); nothing here changes what they do.

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Guards the table of png readers. It is not recursive, so code that runs with it held must not
// take it again.
std::mutex gLock;
FILE* gCalls = nullptr;
int gPngs = 0, gShaders = 0;

// The caller's own read callback and what it has delivered so far.
struct Reader {
    png_rw_ptr read = nullptr;
    std::vector<unsigned char> bytes;
};
// Allocated once and not deleted, so a hook called while the program exits still finds its table;
// the two tables below do the same.
std::map<png_structp, Reader>& readers() {
    static auto* r = new std::map<png_structp, Reader>();
    return *r;
}
struct Shader {
    GLenum type = 0;
    std::string source;
    int compiled = -1;  // the file of its last compile
};
std::map<GLuint, Shader>& shaders() {
    static auto* s = new std::map<GLuint, Shader>();
    return *s;
}
std::map<GLuint, std::vector<GLuint>>& attached() {
    static auto* a = new std::map<GLuint, std::vector<GLuint>>();
    return *a;
}

// Null when the variable is unset or empty, which turns recording off: the hooks then just pass
// their calls on.
const char* folder() {
    const char* dir = std::getenv("QV_RECORD_DIR");
    return dir && *dir ? dir : nullptr;
}

// Opens calls.txt at the first line, emptying an old one, and keeps it open. Each line is flushed,
// so the record survives if the game is killed. It takes no lock: png_destroy_read_struct calls it
// with gLock held.
void line(const std::string& text) {
    if (!folder()) return;
    if (!gCalls) gCalls = std::fopen((std::string(folder()) + "/calls.txt").c_str(), "w");
    if (!gCalls) return;
    std::fputs(text.c_str(), gCalls);
    std::fputc('\n', gCalls);
    std::fflush(gCalls);
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose writes out what is still buffered, so its failure counts as a failed write; it comes
    // first so the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// Each hook keeps the result in a static local, so the lookup happens once, on its first call.
template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Stands in for the caller's callback. The lock is released before read runs, because a libpng
// error may jump out of it without returning and would leave the mutex locked. The bytes are
// copied afterwards, once data is filled.
void readThrough(png_structp png, png_bytep data, size_t length) {
    png_rw_ptr read = nullptr;
    {
        std::lock_guard<std::mutex> hold(gLock);
        read = readers()[png].read;
    }
    read(png, data, length);
    std::lock_guard<std::mutex> hold(gLock);
    auto& bytes = readers()[png].bytes;
    bytes.insert(bytes.end(), data, data + length);
}

}  // namespace

extern "C" {

void png_set_read_fn(png_structp png, png_voidp io, png_rw_ptr read) {
    static auto next = real<void (*)(png_structp, png_voidp, png_rw_ptr)>("png_set_read_fn");
    // With a null callback libpng uses its own reader, so there is nothing to wrap.
    if (!folder() || !read || !png) return next(png, io, read);
    {
        std::lock_guard<std::mutex> hold(gLock);
        // Replaces any old entry, so a struct at a reused address starts with no bytes.
        readers()[png] = Reader{read, {}};
    }
    // The caller's io pointer goes through unchanged, as its callback will ask libpng for it.
    next(png, io, &readThrough);
}

void png_destroy_read_struct(png_structpp png, png_infopp info, png_infopp endInfo) {
    static auto next = real<void (*)(png_structpp, png_infopp, png_infopp)>("png_destroy_read_struct");
    // Done before the real call, which frees the struct and clears the caller's pointer. A struct
    // with no entry writes no file.
    if (png && *png) {
        std::lock_guard<std::mutex> hold(gLock);
        auto it = readers().find(*png);
        if (it != readers().end()) {
            std::vector<unsigned char>& bytes = it->second.bytes;
            static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
            // The size is tested first, as the subtraction would wrap below 12 bytes.
            if (bytes.size() < 12 || std::memcmp(&bytes[bytes.size() - 12], kEnd, 12) != 0)
                bytes.insert(bytes.end(), kEnd, kEnd + 12);
            const int n = gPngs++;
            // The call is listed only if its file was written, so a failed write leaves a gap in
            // the numbers but no line without a file.
            if (writeFile(std::string(folder()) + "/png-" + std::to_string(n) + ".png", bytes.data(), bytes.size()))
                line("png " + std::to_string(n));
            readers().erase(it);
        }
    }
    next(png, info, endInfo);
}

GLuint glCreateShader(GLenum type) {
    static auto next = real<GLuint (*)(GLenum)>("glCreateShader");
    const GLuint id = next(type);
    // Recorded after the real call, which supplies the id; a reused id starts afresh.
    if (folder()) shaders()[id] = Shader{type, {}, -1};
    return id;
}

void glShaderSource(GLuint id, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    static auto next = real<void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*)>("glShaderSource");
    if (folder() && strings) {
        std::string source;
        // Joins the pieces into one source. A null length table or a negative length means the
        // piece ends at its zero: "a" and "bc" with lengths -1 and 1 give "ab".
        for (GLsizei i = 0; i < count; ++i)
            if (strings[i])
                source.append(strings[i], lengths && lengths[i] >= 0 ? size_t(lengths[i]) : std::strlen(strings[i]));
        shaders()[id].source = source;
    }
    next(id, count, strings, lengths);
}

void glCompileShader(GLuint id) {
    static auto next = real<void (*)(GLuint)>("glCompileShader");
    if (folder()) {
        Shader& s = shaders()[id];
        // Each compile gets a new number, even for the same shader, so a source changed between
        // compiles is kept twice. The type is written in decimal: "compile 0 35633" is a vertex
        // shader.
        const int n = gShaders++;
        if (writeFile(std::string(folder()) + "/shader-" + std::to_string(n) + ".glsl", s.source.data(),
                      s.source.size())) {
            s.compiled = n;
            line("compile " + std::to_string(n) + " " + std::to_string(s.type));
        }
    }
    next(id);
}

void glAttachShader(GLuint program, GLuint shader) {
    static auto next = real<void (*)(GLuint, GLuint)>("glAttachShader");
    if (folder()) attached()[program].push_back(shader);
    next(program, shader);
}

void glLinkProgram(GLuint program) {
    static auto next = real<void (*)(GLuint)>("glLinkProgram");
    if (folder()) {
        std::string text = "link";
        // Names the shaders by source file, in the order attached, as in "link 0 1". A shader with
        // no written compile gives -1.
        for (GLuint s : attached()[program]) text += " " + std::to_string(shaders()[s].compiled);
        line(text);
    }
    next(program);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    static auto next =
        real<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>("glTexImage2D");
    // Sizes and formats alone are kept, not pixels or level: "tex 256 256 6408 5121" is 256 x 256
    // RGBA in unsigned bytes.
    if (folder())
        line("tex " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(format) + " " +
             std::to_string(type));
    next(target, level, internalFormat, width, height, border, format, type, pixels);
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const void* pixels) {
    static auto next =
        real<void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>("glTexSubImage2D");
    // The offset x, y is not recorded.
    if (folder())
        line("sub " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(format) + " " +
             std::to_string(type));
    next(target, level, x, y, width, height, format, type, pixels);
}

void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei size, const void* data) {
    static auto next =
        real<void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*)>("glCompressedTexImage2D");
    // The last number is the data's size in bytes, in the place where "tex" has the type.
    if (folder())
        line("ctex " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(internalFormat) +
             " " + std::to_string(size));
    next(target, level, internalFormat, width, height, border, size, data);
}

}  // extern "C"
