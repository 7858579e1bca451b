// The string formatter and the whole-file reader of the string object.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/trace/Log.h"
#include "uikit/foundation/dError.h"
#include "uikit/foundation/dString.h"

namespace Kestrin {

void dString::_initStringWithFormat(dString* target, const char* format, va_list arguments) {
    std::string text;
    int precision = 0;  // a pending %1s to %8s cut; 0 for none
    char number[64];    // every finite float printed with %f fits (FLT_MAX has 39 digits before the point)
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        char c = *++p;
        if (c >= '1' && c <= '8') {
            precision = c - '0';
            c = *++p;
        }
        if (c == 0) break;
        switch (c) {
            case '@': {
                const dString* string = va_arg(arguments, const dString*);
                if (string && string->chars())
                    text.append(string->chars(), strnlen(string->chars(), size_t(string->length())));
                precision = 0;
                break;
            }
            case 's': {
                const char* bytes = va_arg(arguments, const char*);
                if (bytes) {
                    size_t n = std::strlen(bytes);
                    if (precision > 0 && n > size_t(precision)) n = size_t(precision);
                    text.append(bytes, n);
                }
                precision = 0;
                break;
            }
            case 'd':
            case 'i':
                std::snprintf(number, sizeof number, "%d", va_arg(arguments, int));
                text += number;
                precision = 0;
                break;
            case 'l':
                if (p[1] == 'u') {
                    ++p;
                    // A 32-bit value, as every caller passes it: reading a whole unsigned long would take in the
                    // argument slot's other half too.
                    std::snprintf(number, sizeof number, "%u", va_arg(arguments, unsigned int));
                    text += number;
                    precision = 0;
                } else {
                    // The character after the 'l' is read again as ordinary format text.
                    D_NOT_IMPLEMENTED();
                }
                break;
            case 'f':
                // A float's worth: the value is narrowed to single precision before it is printed.
                std::snprintf(number, sizeof number, "%f", double(float(va_arg(arguments, double))));
                text += number;
                precision = 0;
                break;
            case '%':
                text += '%';
                precision = 0;
                break;
            case ' ':
                break;
            default:
                D_NOT_IMPLEMENTED();
                break;
        }
    }
    target->initWithCString(text.c_str());
}

dString* dString::stringWithFormat(const dString* format, ...) {
    // A copy first: formatting may reach the format string through %@.
    std::string copy(format && format->chars() ? format->chars() : "");
    dString* string = _alloc_impl();
    if (!string || !string->init()) return nullptr;
    va_list arguments;
    va_start(arguments, format);
    _initStringWithFormat(string, copy.c_str(), arguments);
    va_end(arguments);
    return string->autorelease();
}

dString* dString::stringWithFormat(const char* format, ...) {
    dString* string = _alloc_impl();
    if (!string || !string->init()) return nullptr;
    va_list arguments;
    va_start(arguments, format);
    _initStringWithFormat(string, format, arguments);
    va_end(arguments);
    return string->autorelease();
}

namespace {

dString* emptyString() {
    dString* string = dString::_alloc_impl();
    if (!string || !string->init()) return nullptr;
    return string->autorelease();
}

dString* fileFailure(const char* what, const char* path, int error, int32_t code, dError** out) {
    // A file that cannot be read is input, not a programmer error: it is logged and answered, never asserted.
    if (error)
        Qel::Log::Error("string: %s %s: %s", what, path, std::strerror(error));
    else
        Qel::Log::Error("string: %s %s", what, path);
    if (out) *out = dError::errorWithDomain(dString::_intern("FileSystem", sizeof "FileSystem"), code, nullptr);
    return emptyString();
}

}  // namespace

// Read-only resource files open: the file is read as bytes, and every seek and tell is checked.
dString* dString::stringWithContentsOfFile(const dString* path, uint32_t encoding, dError** error) {
    __TheAssertFunction(encoding == 0);
    const char* name = path ? path->cStringUsingEncoding(0) : nullptr;
    if (!name || !*name) return fileFailure("cannot open", name ? name : "(no path)", ENOENT, -1, error);
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return fileFailure("cannot open", name, errno, -1, error);
    // Only a regular file has a size to read (a folder would report one it cannot give).
    struct stat info;
    const int notRegular = fstat(fileno(file), &info) != 0 ? errno
                           : S_ISREG(info.st_mode)         ? 0
                           : S_ISDIR(info.st_mode)         ? EISDIR
                                                           : EINVAL;
    if (notRegular) {
        std::fclose(file);
        return fileFailure("cannot read", name, notRegular, -2, error);
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        const int why = errno;
        std::fclose(file);
        return fileFailure("cannot read", name, why, -2, error);
    }
    char* block = size > 0 ? static_cast<char*>(std::calloc(size_t(size) + 1, 1)) : nullptr;
    const size_t got = block ? std::fread(block, 1, size_t(size), file) : 0;
    const int why = size == 0 ? 0 : !block ? ENOMEM : std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (got == 0) {
        std::free(block);
        return fileFailure(size == 0 ? "nothing to read in the empty file" : "cannot read", name, why, -2, error);
    }
    dString* string = stringWithCString(block);
    std::free(block);
    return string;
}

}  // namespace Kestrin
