// Collects what the trace facility is given while it lives, so a test can see the wrapper's log lines.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/trace/Trace.h"

namespace Testing {

// Installs itself as the tracer on construction and puts the previous one back on destruction, so
// nested captures must end in reverse order.
class TraceCapture : public Qel::Trace::ITracer {
public:
    TraceCapture() : m_previous(Qel::Trace::GetTracer()) { Qel::Trace::SetTracer(this); }
    ~TraceCapture() override { Qel::Trace::SetTracer(m_previous); }

    // The count is kept but never deletes the object, whose lifetime belongs to the test that
    // declared it.
    int AddRef() override { return ++m_refs; }
    int Release() override { return --m_refs; }
    void* AsInterface(Qel::Trace::InterfaceId iid) override { return iid == ITracer::kIID ? this : nullptr; }
    int Trace(const Qel::Trace::TraceHelper& helper, const char* text) override {
        lines.push_back(std::string(helper.GetGroupName()) + ": " + text);
        return 0;
    }
    int TraceV(const Qel::Trace::TraceHelper& helper, const char* format, va_list args) override {
        // Longer messages are cut to 1023 characters plus the terminator, then take the same path
        // as plain text.
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, args);
        return Trace(helper, text);
    }
    bool IsFiltered(const Qel::Trace::TraceHelper&) override { return false; }

    bool Has(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    int m_refs = 1;
    // Holds a reference, so the previous tracer stays alive until it is reinstalled.
    Qel::Trace::AutoRefCount<ITracer> m_previous;
};

}  // namespace Testing
