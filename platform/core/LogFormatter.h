// The platform's record layout for the trace server: "[group] message", with the source location from level
// 100 on. A message that carries a bracketed tag of its own follows the group tag without a blank.
#pragma once

#include <string>

#include "runtime/trace/LogFormatterSimple.h"

namespace Qel::Vimble {

class LogFormatter : public Qel::Trace::LogFormatterSimple {
public:
    explicit LogFormatter(const char* pName);
    ~LogFormatter() override;

    // The text stays valid until the next FormatRecord.
    const char* FormatRecord(const Qel::Trace::LogRecord& record) override;

private:
    std::string mBuffer;
};

}  // namespace Qel::Vimble
