/*
 * Decides by group name and level whether a trace is dropped: both IsFiltered overloads end in
 * GetGroupLevel, which falls back to the default level. The map's keys are copies of the names,
 * made in AddGroupLevel from mpAllocator and freed by hand, since the map frees only its own
 * nodes. Code that drops an entry must therefore also free its key, with the allocator that made
 * it.
 */
#include "runtime/trace/LogFilterGroupLevels.h"

#include <cstring>

#include "runtime/stdc/String.h"

namespace Qel::Trace {

bool LogFilterGroupLevels::KeyLess::operator()(const char* a, const char* b) const {
    return Qel::StdC::Stricmp(a, b) < 0;
}

LogFilterGroupLevels::LogFilterGroupLevels(ICoreAllocator* pAllocator) : LogFilterGroupLevels(nullptr, pAllocator) {}

LogFilterGroupLevels::LogFilterGroupLevels(const char* pName, ICoreAllocator* pAllocator)
    : mpAllocator(pAllocator ? pAllocator : Trace::GetAllocator()),
      mGroupLevels(KeyLess(), ContainerAllocator<std::pair<char* const, int>>(
                                  mpAllocator, "QelTrace/LogFilterGroupLevels/GroupLevelMap")) {
    SetName(pName);
}

LogFilterGroupLevels::~LogFilterGroupLevels() {
    Reset();
}

int LogFilterGroupLevels::AddRef() {
    return ++mnRefCount;
}

int LogFilterGroupLevels::Release() {
    // The count starts at 0, so a Release with no AddRef before it deletes the filter just as the
    // last one does.
    if (mnRefCount > 1) return --mnRefCount;
    mnRefCount = 0;
    delete this;
    return 0;
}

void* LogFilterGroupLevels::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(static_cast<ILogFilter*>(this));
        case ILogFilter::kIID:
            return static_cast<ILogFilter*>(this);
        case kIID:
            return this;
        default:
            return nullptr;
    }
}

bool LogFilterGroupLevels::IsFiltered(const TraceHelper& helper) {
    // The group's own level still passes: with a group level of 50, a site at 49 is filtered and
    // one at 50 is not.
    return helper.GetLevel() < GetGroupLevel(helper.GetGroupName());
}

bool LogFilterGroupLevels::IsFiltered(const LogRecord& record) {
    // A record without a helper has no level or group to judge by and is filtered out.
    return !record.GetTraceHelper() || IsFiltered(*record.GetTraceHelper());
}

void LogFilterGroupLevels::AddGroupLevel(const char* pGroup, int level) {
    if (!pGroup || !*pGroup) {
        mnDefaultLevel = level;
        return;
    }
    auto it = mGroupLevels.find(const_cast<char*>(pGroup));
    if (it != mGroupLevels.end()) {
        it->second = level;
        return;
    }
    const uint32_t length = static_cast<uint32_t>(std::strlen(pGroup)) + 1;
    char* copy = create_array(mpAllocator, length, "QelTrace/LogFilterGroupLevels/GroupName");
    // When this or the map's node cannot be allocated, the group stays unlisted and the default
    // level goes on applying to it.
    if (!copy) return;
    std::memcpy(copy, pGroup, length);
    try {
        mGroupLevels.emplace(copy, level);
    } catch (const std::bad_alloc&) {
        delete_array(copy, mpAllocator);
    }
}

bool LogFilterGroupLevels::RemoveGroupLevel(const char* pGroup) {
    if (!pGroup || !*pGroup) {
        // The keys may be freed first because clear() destroys the nodes without comparing them.
        for (auto& entry : mGroupLevels) delete_array(entry.first, mpAllocator);
        mGroupLevels.clear();
        return false;
    }
    auto it = mGroupLevels.find(const_cast<char*>(pGroup));
    if (it == mGroupLevels.end()) return false;
    // The pointer is saved because erase destroys the node that holds it.
    char* key = it->first;
    mGroupLevels.erase(it);
    delete_array(key, mpAllocator);
    return true;
}

int LogFilterGroupLevels::GetGroupLevel(const char* pGroup) const {
    if (!pGroup || !*pGroup) return mnDefaultLevel;
    auto it = mGroupLevels.find(const_cast<char*>(pGroup));
    return it == mGroupLevels.end() ? mnDefaultLevel : it->second;
}

size_t LogFilterGroupLevels::GetGroupList(const char** pList, size_t capacity) const {
    size_t n = 0;
    for (const auto& entry : mGroupLevels) {
        // The stored names still belong to the filter. With three groups and a capacity of 2, two
        // names are stored and 3 is returned.
        if (pList && n < capacity) pList[n] = entry.first;
        ++n;
    }
    return n;
}

void LogFilterGroupLevels::Reset() {
    mnDefaultLevel = 1;
    RemoveGroupLevel(nullptr);
}

void LogFilterGroupLevels::SetAllocator(ICoreAllocator* pAllocator) {
    // The name copies go back to the allocator that made them before the map changes hands.
    Map old(std::move(mGroupLevels));
    ICoreAllocator* pOld = mpAllocator;
    mpAllocator = pAllocator ? pAllocator : Trace::GetAllocator();
    mGroupLevels = Map(KeyLess(), ContainerAllocator<std::pair<char* const, int>>(
                                      mpAllocator, "QelTrace/LogFilterGroupLevels/GroupLevelMap"));
    for (auto& entry : old) {
        // AddGroupLevel reads the old name to make the new copy, so the old one is freed only
        // afterwards.
        AddGroupLevel(entry.first, entry.second);
        delete_array(entry.first, pOld);
    }
}

ILogFilter* LogFilterGroupLevels::Clone() {
    LogFilterGroupLevels* pCopy = new (mpAllocator, "QelTrace/LogFilterGroupLevels/LogFilterGroupLevels")
        LogFilterGroupLevels(GetName(), nullptr);
    if (!pCopy) return nullptr;
    pCopy->mnDefaultLevel = mnDefaultLevel;
    // Goes through AddGroupLevel so that the clone owns its own name copies and shares none with
    // this filter.
    for (const auto& entry : mGroupLevels) pCopy->AddGroupLevel(entry.first, entry.second);
    return pCopy;
}

}  // namespace Qel::Trace
