// The memory log: an XML document ("MetricsMemoryLog") whose data section holds one comma-separated line per
// allocation, free or label of the debug heaps it is told about, and the address range of every heap it
// followed. The static facade is what the game calls; it writes no log in this system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/streams/FileStream.h"
#include "io/streams/MemoryStream.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"

namespace Qel {
namespace Vimble {

class IAllocatorListener {
public:
    virtual void OnAllocatorEvent(const Qel::Allocator::GeneralAllocator::HookInfo* info) = 0;
    virtual ~IAllocatorListener() {}
};

class ICallstack {
public:
    virtual ~ICallstack() {}
    // Up to capacity return addresses; the count filled.
    virtual size_t GetCallstack(void* addresses[], size_t capacity) = 0;
};

class MemoryLogger : public IAllocatorListener {
public:
    static constexpr size_t kMaxAllocators = 32;
    static constexpr size_t kMaxHeapRangeEntry = 127;
    static constexpr size_t kHeapRangesRoom = 4096;
    static constexpr size_t kLineCapacity = 2048;

    // The facade: without effect in this system.
    static void Init(const char* path, ICallstack* callstack, uint64_t moduleBaseAddress);
    static void Shutdown();
    static void AddAllocator(GeneralAllocator* heap);
    static void RemoveAllocator(GeneralAllocator* heap);
    static void AddLabel(const char* text);

    // The facade's calls as they come, for a test that checks who calls it and in which order: the call's name
    // ("Init", "AddAllocator", ...), the heap it names (or null) and its text (the label; or null). Null, as in
    // the game, watches nothing.
    using FacadeWatcher = void (*)(const char* call, const void* heap, const char* text);
    static void SetFacadeWatcher(FacadeWatcher watcher);

    MemoryLogger(const char* path, ICallstack* callstack, uint64_t moduleBaseAddress);
    ~MemoryLogger() override;

    // The heap sends no events here.
    void OnAllocatorEvent(const Qel::Allocator::GeneralAllocator::HookInfo*) override {}

    // Chooses where the document goes: the memory stream (copied to the file by Flush) or the file itself.
    // False when the file cannot be opened.
    bool OpenOutput(bool buffered);

    // False for null, a heap already registered, or a 33rd heap.
    bool RegisterAllocator(GeneralAllocator* heap);
    void UnregisterAllocator(GeneralAllocator* heap);
    void UnregisterAllocators();
    size_t GetAllocatorCount() const { return mnAllocatorCount; }

    void WriteMemoryLogMetricsBeg();
    void WriteMemoryLogHeader();
    void WriteMemoryLogDataFields();
    void WriteMemoryLogHeapRanges();
    void WriteMemoryLogDataBeg();
    void WriteMemoryLogDataEntry(const Qel::Allocator::GeneralAllocator::HookInfo* info);
    void WriteMemoryLogLabel(const char* text);
    void WriteMemoryLogDataEnd();
    void WriteMemoryLogMetricsEnd();
    void Flush();

    // A name that holds a ":" already carries its category; else the text before the first "/" (or space)
    // becomes the category, followed by "::".
    static void ExtractAllocationCategoryAndName(const char* name, std::string& category, std::string& nameOut);
    // Commas become spaces, so the data lines keep their columns.
    static void ReplaceComa(std::string& text);

private:
    void Write(const std::string& text);
    void Write(const char* text);

    GeneralAllocator* mRegistered[kMaxAllocators] = {};
    size_t mnAllocatorCount = 0;
    char mHeapRangeEntries[kMaxAllocators][kMaxHeapRangeEntry + 1] = {};
    size_t mnHeapRangeEntryCount = 0;
    int32_t mnHeapRangesPosition = -1;
    int32_t mnEntryNumber = 0;
    uint32_t mnMemoryBufferSize = 0x100000;
    bool mbBuffered = false;
    Qel::IO::FileStream mLogFile;
    Qel::IO::MemoryStream mMemoryStream;
    Qel::IO::IStream* mpOutput = nullptr;
    ICallstack* mpCallstack;
    uint64_t mnModuleBaseAddress;
};

}  // namespace Vimble
}  // namespace Qel
