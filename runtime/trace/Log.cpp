#include "runtime/trace/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/stdc/Sprintf.h"

namespace Qel::Log {

namespace {

constexpr size_t kCapacity = 4096;
constexpr char kErrorPrefix[] = "ERROR:  ";
constexpr size_t kErrorPrefixLength = sizeof kErrorPrefix - 1;

// The sink and the lock that keeps one call's text whole. Constant-initialised: logging works from static
// initialisers and destructors alike.
std::mutex& sinkLock() {
    static std::mutex s_lock;
    return s_lock;
}
SinkEntry s_sink;
thread_local const char* t_file = nullptr;

void deliver(const char* text, size_t length) {
    std::lock_guard<std::mutex> guard(sinkLock());
    if (s_sink.sink) {
        s_sink.sink(s_sink.context, text, length);
        return;
    }
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

// Ends the n characters formatted into buffer (cut to its capacity) with a newline; the length of the text.
size_t finish(char* buffer, size_t capacity, int n) {
    size_t length = n < 0 ? 0 : size_t(n) < capacity - 2 ? size_t(n) : capacity - 2;
    buffer[length] = 0;
    if (length == 0 || buffer[length - 1] != '\n') {
        buffer[length++] = '\n';
        buffer[length] = 0;
    }
    return length;
}

// Formats into buffer and ends the text with a newline; the length of the text.
size_t format(char* buffer, size_t capacity, const char* pattern, va_list arguments) {
    return finish(buffer, capacity,
                  Qel::StdC::Vsnprintf(buffer, uint32_t(capacity - 1), pattern ? pattern : "", arguments));
}

}  // namespace

void ErrorV(const char* pattern, va_list arguments) {
    char text[kCapacity];
    size_t length = 0;
    if (t_file && *t_file) {
        // The file first, then the reader's own text (which ends in a newline), cut to the same capacity.
        char own[kCapacity];
        format(own, sizeof own, pattern, arguments);
        const int n = Qel::StdC::Snprintf(text, uint32_t(sizeof text), "%s: %s", t_file, own);
        length = n < 0 ? 0 : size_t(n) < sizeof text - 1 ? size_t(n) : sizeof text - 2;
        if (length == 0 || text[length - 1] != '\n') text[length++] = '\n';
        text[length] = 0;
    } else {
        length = format(text, sizeof text, pattern, arguments);
    }
    // Every line gets the prefix; the prefixed text is cut to the same capacity.
    char lines[kCapacity + kErrorPrefixLength];
    size_t out = 0;
    bool lineStart = true;
    for (size_t i = 0; i < length && out + kErrorPrefixLength + 2 < sizeof lines; ++i) {
        if (lineStart) {
            std::memcpy(lines + out, kErrorPrefix, kErrorPrefixLength);
            out += kErrorPrefixLength;
        }
        lines[out++] = text[i];
        lineStart = text[i] == '\n';
    }
    if (lines[out - 1] != '\n') lines[out++] = '\n';
    lines[out] = 0;
    deliver(lines, out);
}

void Error(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    ErrorV(pattern, arguments);
    va_end(arguments);
}

void NoteV(const char* pattern, va_list arguments) {
    char text[kCapacity];
    va_list again;
    va_copy(again, arguments);
    const int n = Qel::StdC::Vsnprintf(text, uint32_t(sizeof text - 1), pattern ? pattern : "", arguments);
    // A note is never cut: a trace record with its location lines may be any length. One longer than the stack's
    // room is formatted again on the heap; only when the heap has no room is the cut text delivered.
    if (n > 0 && size_t(n) > sizeof text - 2) {
        const size_t room = size_t(n) + 2;  // the text, a newline and the terminator
        if (char* whole = static_cast<char*>(std::malloc(room))) {
            const size_t length = finish(whole, room, Qel::StdC::Vsnprintf(whole, uint32_t(room - 1), pattern, again));
            va_end(again);
            deliver(whole, length);
            std::free(whole);
            return;
        }
    }
    va_end(again);
    deliver(text, finish(text, sizeof text, n));
}

void Note(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    NoteV(pattern, arguments);
    va_end(arguments);
}

FileScope::FileScope(const char* name) : m_previous(t_file) {
    t_file = name;
}

FileScope::~FileScope() {
    t_file = m_previous;
}

const char* FileScope::Current() {
    return t_file;
}

SinkEntry SetSink(SinkEntry entry) {
    std::lock_guard<std::mutex> guard(sinkLock());
    const SinkEntry previous = s_sink;
    s_sink = entry;
    return previous;
}

}  // namespace Qel::Log
