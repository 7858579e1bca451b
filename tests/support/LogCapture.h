#pragma once
// Captures for tests: the log's text (runtime/trace/Log.h) and failed assertions (runtime/trace/Assert.h). Each
// capture takes over from construction to destruction and then puts back what was there; they nest.

#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/trace/Assert.h"
#include "runtime/trace/Log.h"

namespace qv_test {

// The log's text while the capture lives, instead of standard output. Any thread may log meanwhile.
class LogCapture {
public:
    LogCapture() : m_previous(Qel::Log::SetSink({&LogCapture::take, this})) {}
    ~LogCapture() { Qel::Log::SetSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    // Every line, without its newline.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // The error lines, "ERROR:  " included.
    std::vector<std::string> errors() const {
        std::vector<std::string> result;
        for (const std::string& line : lines())
            if (line.rfind("ERROR:  ", 0) == 0) result.push_back(line);
        return result;
    }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }
    void clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text.clear();
    }

private:
    static void take(void* context, const char* text, size_t length) {
        LogCapture* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_text.append(text, length);
    }

    mutable std::mutex m_lock;
    std::string m_text;
    Qel::Log::SinkEntry m_previous;
};

// A capture started and taken like gtest's capture of a standard stream: StartLogCapture, then TakeLogCapture
// answers the text logged since and ends the capture.
inline std::unique_ptr<LogCapture>& CurrentLogCapture() {
    static std::unique_ptr<LogCapture> s_capture;
    return s_capture;
}
inline void StartLogCapture() {
    CurrentLogCapture() = std::make_unique<LogCapture>();
}
inline std::string TakeLogCapture() {
    std::unique_ptr<LogCapture> capture = std::move(CurrentLogCapture());
    return capture ? capture->text() : std::string();
}

// The log's text on standard error while the guard lives: a death test, which matches what the dying code wrote
// there, sees the line the code logged before it ended.
class LogToStandardError {
public:
    LogToStandardError() : m_previous(Qel::Log::SetSink({&LogToStandardError::take, nullptr})) {}
    ~LogToStandardError() { Qel::Log::SetSink(m_previous); }
    LogToStandardError(const LogToStandardError&) = delete;
    LogToStandardError& operator=(const LogToStandardError&) = delete;

private:
    static void take(void*, const char* text, size_t length) {
        std::fwrite(text, 1, length, stderr);
        std::fflush(stderr);
    }

    Qel::Log::SinkEntry m_previous;
};

// Failed assertions while the capture lives: each is counted and the code goes on past it instead of aborting.
// The assertion's "ERROR:  " line still goes to the log (a LogCapture sees it).
class AssertCapture {
public:
    struct Failure {
        std::string what;
        std::string file;
        int line = 0;
    };

    AssertCapture() : m_previous(Qel::Assert::SetHandler({&AssertCapture::take, this})) {}
    ~AssertCapture() { Qel::Assert::SetHandler(m_previous); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<Failure> failures() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures;
    }
    size_t count() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures.size();
    }

private:
    static void take(void* context, const char* what, const char* file, int line) {
        AssertCapture* self = static_cast<AssertCapture*>(context);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_failures.push_back({what ? what : "", file ? file : "", line});
    }

    mutable std::mutex m_lock;
    std::vector<Failure> m_failures;
    Qel::Assert::HandlerEntry m_previous;
};

}  // namespace qv_test
