// Two more record layouts: the prefixed one ("[group] message" with a text of the caller's appended) and the
// fancy one (group and level name in front on request, the source location from a chosen level on).
#pragma once

#include <string>

#include "runtime/trace/LogFormatterSimple.h"

namespace Qel::Trace {

class LogFormatterPrefixed : public LogFormatterSimple {
public:
    // The appended text is not copied; it must outlive the formatter.
    LogFormatterPrefixed(const char* pName, const char* pAppendedText);
    const char* FormatRecord(const LogRecord& record) override;

private:
    std::string mPrefixedOutput;
    const char* mpAppendedText;
};

class LogFormatterFancy : public ILogFormatter, public ZoneObject {
public:
    static constexpr InterfaceId kIID = 0x0119ADC5;
    enum Flags : uint16_t { kFlagGroupName = 0x10, kFlagLevelName = 0x20 };

    explicit LogFormatterFancy(const char* pName = nullptr, ICoreAllocator* pAllocator = nullptr);
    ~LogFormatterFancy() override;

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    // With no flags and below the file-info level, the message itself, untouched.
    const char* FormatRecord(const LogRecord& record) override;
    void SetName(const char* pName) override { mName.assign(pName ? pName : ""); }
    const char* GetName() const override { return mName.c_str(); }
    ILogFormatter* Clone() override;

    void SetFlags(uint16_t flags) { mnFlags = flags; }
    uint16_t GetFlags() const { return mnFlags; }
    void SetFileInfoLevel(int level) { mnFileInfoLevel = level; }
    int GetFileInfoLevel() const { return mnFileInfoLevel; }

private:
    ICoreAllocator* mpAllocator;
    int mnRefCount = 0;
    std::string mName;
    uint16_t mnFlags = 0;
    int mnFileInfoLevel = kLevelFileInfo;
    std::string mOutput;
};

}  // namespace Qel::Trace
