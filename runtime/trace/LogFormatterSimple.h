// The plain record layout: the message on its own line and, from level 100 on, a "file(line): function" line.
#pragma once

#include <string>

#include "runtime/trace/LogInterfaces.h"

namespace Qel::Trace {

class LogFormatterSimple : public ILogFormatter, public ZoneObject {
public:
    static constexpr InterfaceId kIID = 0x6E9F4237;
    static constexpr size_t kInlineCapacity = 2048;

    // Null means the package allocator.
    explicit LogFormatterSimple(const char* pName = nullptr, ICoreAllocator* pAllocator = nullptr);
    ~LogFormatterSimple() override;

    // Plain counting: a new formatter starts at 0; the Release that finds 1 or less deletes it.
    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    const char* FormatRecord(const LogRecord& record) override;
    void SetName(const char* pName) override;
    const char* GetName() const override { return mName.c_str(); }
    // A plain LogFormatterSimple of the same name and allocator, also for derived formatters.
    ILogFormatter* Clone() override;

    ICoreAllocator* GetAllocator() const { return mpAllocator; }

protected:
    // Appends "file(line): function\n" of the record's site.
    static void AppendLocation(std::string& out, const LogRecord& record);

    ICoreAllocator* mpAllocator;
    int mnRefCount = 0;
    std::string mName;
    std::string mOutput;
};

}  // namespace Qel::Trace
