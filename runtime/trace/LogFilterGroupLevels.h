// The group-level filter: a minimum level per trace group (names compared ignoring case) and a default level
// for every group not listed. A site or record below its group's level is filtered out.
#pragma once

#include <map>
#include <string>

#include "runtime/trace/LogInterfaces.h"

namespace Qel::Trace {

class LogFilterGroupLevels : public ILogFilter, public ZoneObject {
public:
    static constexpr InterfaceId kIID = 0x2E9E25FE;

    // Null means the package allocator.
    explicit LogFilterGroupLevels(ICoreAllocator* pAllocator = nullptr);
    LogFilterGroupLevels(const char* pName, ICoreAllocator* pAllocator);
    ~LogFilterGroupLevels() override;

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    void SetName(const char* pName) override { mName.assign(pName ? pName : ""); }
    const char* GetName() const override { return mName.c_str(); }
    ILogFilter* Clone() override;

    // A null or empty group sets the default level.
    void AddGroupLevel(const char* pGroup, int level);
    // A null or empty group removes every group (and answers false); the default level stays.
    bool RemoveGroupLevel(const char* pGroup);
    int GetGroupLevel(const char* pGroup) const;
    int GetDefaultLevel() const { return mnDefaultLevel; }
    // The listed groups in map order; at most capacity names are stored, the count of all is returned.
    size_t GetGroupList(const char** pList, size_t capacity) const;
    void Reset();
    void SetAllocator(ICoreAllocator* pAllocator);

private:
    struct KeyLess {
        bool operator()(const char* a, const char* b) const;
    };
    using Map = std::map<char*, int, KeyLess, Allocator::StlAllocator<std::pair<char* const, int>>>;

    ICoreAllocator* mpAllocator;
    int mnRefCount = 0;
    std::string mName;
    int mnDefaultLevel = 1;
    Map mGroupLevels;
};

}  // namespace Qel::Trace
