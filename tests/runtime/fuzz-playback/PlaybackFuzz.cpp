// Arbitrary text played as an allocation trace: without memory (tokens) and into a general heap whose one
// core is all it may use, so no request, however large, reaches the C library.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/allocator/AllocationRecorder.h"

using Qel::Allocator::AllocationRecorder;
using Qel::Allocator::GeneralAllocator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        // Leak lines are the recorder's output, not the fuzzer's.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    const char* text = reinterpret_cast<const char*>(data);
    {
        AllocationRecorder recorder;
        recorder.InitData(AllocationRecorder::kModePlayback, text, size,
                          AllocationRecorder::kPlaybackAllocatorTypeNone);
        recorder.Playback(UINT32_MAX);
    }
    {
        AllocationRecorder recorder;
        recorder.InitData(AllocationRecorder::kModePlayback, text, size,
                          AllocationRecorder::kPlaybackAllocatorTypeGeneralAllocator);
        GeneralAllocator* heap = recorder.GetPlaybackAllocator();
        heap->SetOption(GeneralAllocator::kOptionCoreIncrementSize, 0x10000);
        heap->Init(nullptr, 0x10000);
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        recorder.Playback(UINT32_MAX);
        if (!heap->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull)) __builtin_trap();
    }
    return 0;
}
