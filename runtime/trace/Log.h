#pragma once
// The log: where the diagnostic lines of every library go. An error is text whose every line begins "ERROR:  ";
// a note is text as it is. The text is formatted by the runtime's printf engine and handed whole to the sink:
// standard output, unless another sink is installed (a test captures the lines so, see tests/support). Any
// thread may log; each call reaches the sink as one piece, never interleaved with another. An error longer than
// 4095 bytes is cut there, and nothing is allocated for one, so out-of-memory reports can be logged. A note is
// never cut: one longer than 4094 bytes is formatted on the heap (cut only when the heap has no room for it).

#include <cstdarg>
#include <cstddef>

namespace Qel::Log {

// Error lines: "ERROR:  " before every line of the formatted text, a newline after the last.
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ErrorV(const char* format, va_list arguments);
// The formatted text as it is, with a newline after it when it has none.
void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NoteV(const char* format, va_list arguments);

// A sink gets the whole text of one call, newline-terminated and zero-terminated (length without the zero).
using Sink = void (*)(void* context, const char* text, size_t length);
struct SinkEntry {
    Sink sink = nullptr;
    void* context = nullptr;
};
// Installs a sink; a null sink stands for standard output. Answers the sink it replaced, so that the caller can
// put it back.
SinkEntry SetSink(SinkEntry entry);

// The file a reader is reading, for the errors it logs meanwhile: while a scope lives, every error the thread
// logs begins "NAME: ", so that a parser's refusal names the file without the parser knowing it. Scopes nest
// (the innermost names the file) and belong to the thread that made them; the name must outlive the scope.
class FileScope {
public:
    explicit FileScope(const char* name);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    // The innermost scope's name on this thread, or null.
    static const char* Current();

private:
    const char* m_previous;
};

}  // namespace Qel::Log
