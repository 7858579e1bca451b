// The diagnostic side of the small-block allocator: records per pool, block and chunk, statistics, text dumps
// through the trace callback, structural validation and address checks.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/allocator/SmallBlockAllocator.h"
#include "runtime/trace/Assert.h"

namespace Qel {
namespace Allocator {

namespace {

// Blocks come from separate allocations, so range checks and distances are worked out on integers
// rather than by comparing unrelated pointers.
inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

// ---- Trace callback ----

void SmallBlockAllocator::TraceCallback::Trace(const char* text) const {
    // With no function set the text is dropped, so a null trace function switches the output off.
    if (mpFunction) mpFunction(text, mpContext);
}

int SmallBlockAllocator::TraceCallback::Tracef(const char* format, ...) const {
    char small[512];
    va_list arguments;
    va_start(arguments, format);
    // The result is the full length without the terminator, even when the text was cut. So 511
    // characters still fit the buffer, while 512 take the second pass below. A negative result is
    // a formatting error: nothing is traced and the caller gets the negative value.
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length < 0) return length;
    if (static_cast<size_t>(length) < sizeof small) {
        Trace(small);
        return length;
    }
    // Longer than the buffer on the stack (the dump's summary is): the whole text, formatted once more.
    std::vector<char> large(static_cast<size_t>(length) + 1);
    // The first pass used up the argument list, so it has to be started again before it can be
    // read a second time.
    va_start(arguments, format);
    std::vsnprintf(large.data(), large.size(), format, arguments);
    va_end(arguments);
    Trace(large.data());
    return length;
}

// ---- Pool statistics and records ----

bool SmallBlockAllocator::Pool::GetStats(PoolInfo& info) const {
    // Starts from a fresh record, so one PoolInfo can be reused across pools without adding up old
    // counts. The high-water fields stay at -1.
    info = PoolInfo();
    info.mnChunkSize = mnChunkSize;
    for (const CoreBlock* block = mpFirstBlock; block; block = block->mpNext) {
        ++info.mnCoreBlockCount;
        // Empty means that every chunk is free. Such a block still counts in the block, chunk and
        // free totals below.
        if (block->IsEmpty()) ++info.mnCoreBlockEmptyCount;
        info.mnChunkCount += block->mnChunkCount;
        info.mnFreeChunkCount += block->mnFreeCount;
        // Waste is what neither header nor chunks cover: a 2048-byte block with three 664-byte
        // chunks leaves 2048 - 48 - 1992 = 8 bytes.
        info.mnCoreBlockWasteTotal += static_cast<int>(block->GetWastedSpace());
        info.mnCoreBlockSizeTotal += static_cast<int>(block->mnSize);
    }
    return true;
}

// Clearing the context matters as much as storing the flags: a null pool in it tells ReportNext
// that the walk has not started yet.
SmallBlockAllocator::ReportContext* SmallBlockAllocator::Pool::ReportBegin(ReportContext* context, int flags) const {
    *context = ReportContext();
    context->mnTypes = flags;
    return context;
}

void SmallBlockAllocator::Pool::ReportEnd(ReportContext* context) const {
    *context = ReportContext();
}

// A resumable walk that gives one record per call: the pool, then each block followed by its
// chunks. The context is the cursor: a null mpChunk means the block has not been entered,
// otherwise it is the next chunk to look at. Records lie in the context's union, so the next
// record overwrites the last one. The cursor keeps raw block pointers, so the pool's list must not
// change between calls.
const void* SmallBlockAllocator::Pool::ReportNext(ReportContext* context, int flags) const {
    // A kind is reported only when it was asked for both at ReportBegin and in this call.
    const int f = flags & context->mnTypes;
    if (!context->mpPool) {
        context->mpPool = const_cast<Pool*>(this);
        context->mpCoreBlock = mpFirstBlock;
        context->mpChunk = nullptr;
        if (f & kRecordPool) {
            GetStats(context->mPoolInfo);
            context->mnRecordType = kRecordPool;
            return &context->mPoolInfo;
        }
    }
    while (CoreBlock* block = context->mpCoreBlock) {
        if (!context->mpChunk) {
            // Set before the block record is returned, so the next call skips this branch and goes
            // on with the chunks instead of reporting the block again.
            context->mpChunk = block->GetFirstChunk();
            if (f & kRecordCoreBlock) {
                context->mCoreBlockInfo = {block->Begin(), block->mnSize, mnChunkSize, block->mnChunkCount,
                                           block->mnFreeCount};
                context->mnRecordType = kRecordCoreBlock;
                return &context->mCoreBlockInfo;
            }
        }
        if (f & (kRecordAllocatedChunk | kRecordFreeChunk)) {
            // Chunks lie back to back up to the block's end, so stepping by the chunk size from
            // the first one lands exactly on End().
            while (context->mpChunk < block->End()) {
                char* chunk = context->mpChunk;
                // The cursor moves on before the filter and the return, so both a skipped and a
                // reported chunk are left behind.
                context->mpChunk += mnChunkSize;
                const bool isFree = block->IsFree(chunk);
                const bool both = (f & kRecordAllocatedChunk) && (f & kRecordFreeChunk);
                if (!(both || ((f & kRecordAllocatedChunk) && !isFree) || ((f & kRecordFreeChunk) && isFree))) continue;
                // No requested size is kept per chunk, so the chunk size fills both size fields.
                context->mChunkInfo = {block,
                                       chunk,
                                       block->mnSize,
                                       mnChunkSize,
                                       mnChunkSize,
                                       0,
                                       "",
                                       "",
                                       0,
                                       isFree ? kRecordFreeChunk : kRecordAllocatedChunk};
                context->mnRecordType = context->mChunkInfo.mnType;
                return &context->mChunkInfo;
            }
        }
        // The null chunk makes the next round enter the following block. After the last block the
        // pool stays set and the block is null, so further calls keep answering null.
        context->mpCoreBlock = block->mpNext;
        context->mpChunk = nullptr;
    }
    return nullptr;
}

SmallBlockAllocator::ReportContext* SmallBlockAllocator::ReportBegin(ReportContext* context, int flags) {
    *context = ReportContext();
    context->mnTypes = flags;
    return context;
}

// Chains the walks of the size pools; the CoreBlock pool is not visited. A null mpPool in the
// context means that the pool at mnPoolIndex still has to be started.
const void* SmallBlockAllocator::ReportNext(ReportContext* context, int flags) {
    while (context->mnPoolIndex < mnSizePoolCount) {
        Pool& pool = mpSizePools[context->mnPoolIndex];
        if (!context->mpPool) {
            // The pool's ReportBegin clears the whole context, the pool index included, so the
            // index is carried across the call.
            const unsigned index = context->mnPoolIndex;
            pool.ReportBegin(context, flags);
            context->mnPoolIndex = index;
        }
        if (const void* record = pool.ReportNext(context, flags)) return record;
        // Worked out before ReportEnd, which resets the index to 0. The pool pointer it clears
        // makes the next round start the following pool.
        const unsigned next = context->mnPoolIndex + 1;
        pool.ReportEnd(context);
        context->mnPoolIndex = next;
    }
    return nullptr;
}

void SmallBlockAllocator::ReportEnd(ReportContext*) {
    // The allocator-level walk holds nothing between steps; the pools' walks clear their own contexts.
}

// ---- Dumps ----

void SmallBlockAllocator::Pool::TraceStats(const TraceCallback* callback) const {
    const TraceCallback& trace = callback ? *callback : mCallbacks.mTrace;
    PoolInfo info;
    GetStats(info);
    // The average also takes in the 24-byte pool overhead. One 2048-byte block of three 664-byte
    // chunks gives 8 waste + 48 header + 24 = 80 bytes, or 26.67 per chunk. A pool without chunks
    // prints 0.
    trace.Tracef(
        "Pool stats (%d byte Chunks)\n  Num CoreBlocks = %d (%d bytes)\n  Total Chunks = %d (%d bytes)\n  Free Chunks "
        "= %d (%d bytes)\n  Total Waste = %d bytes\n  Avg Overhead per Chunk = %.2f bytes ((Total Waste + CoreBlock "
        "overhead)/Total Chunks)\n",
        info.ChunkSize(), info.CoreBlockCount(), info.CoreBlockSizeTotal(), info.ChunkCount(), info.ChunkSizeTotal(),
        info.FreeChunkCount(), info.FreeChunkSizeTotal(), info.CoreBlockWasteTotal(),
        static_cast<double>(info.PerChunkOverhead()));
}

void SmallBlockAllocator::Pool::TraceMemory(const TraceCallback* callback, int flags) const {
    const TraceCallback& trace = callback ? *callback : mCallbacks.mTrace;
    // A pool without blocks prints nothing at all, not even the closing blank line.
    if (!mpFirstBlock) return;
    if (flags & kRecordCoreBlock) {
        trace.Trace("  CoreBlock Summary:\n");
        int number = 0;
        for (const CoreBlock* block = mpFirstBlock; block; block = block->mpNext, ++number) {
            // The star marks the current block, the one the next allocation is served from. When
            // the pool is full no line has it.
            trace.Tracef("   CoreBlock %d [0x%08" PRIxPTR " to 0x%08" PRIxPTR
                         "]-> %d free Chunks (%d bytes) out of %d Chunks (%d bytes)%s\n",
                         number, Addr(block->Begin()), Addr(block->End()), block->mnFreeCount,
                         block->mnFreeCount * mnChunkSize, block->mnChunkCount, block->mnChunkCount * mnChunkSize,
                         block == mpCurrentBlock ? "*" : " ");
        }
    }
    if (flags & (kRecordAllocatedChunk | kRecordFreeChunk)) {
        trace.Trace("Chunk dump:\nAddress\t\tSize\tRealSize\tName\tGroup\tCaller\n");
        ReportContext context;
        // The wanted chunk kinds are fixed here. ReportNext can then be passed both kinds, because
        // it reports only what the two calls have in common.
        ReportBegin(&context, flags & (kRecordAllocatedChunk | kRecordFreeChunk));
        while (const void* record = ReportNext(&context, kRecordAllocatedChunk | kRecordFreeChunk)) {
            const ChunkInfo& chunk = *static_cast<const ChunkInfo*>(record);
            const bool isFree = chunk.mnType == kRecordFreeChunk;
            trace.Tracef("0x%08" PRIxPTR "\t\t%d\t%d\t%s\tCoreBlock 0x%08" PRIxPTR "\t%s (%d)\n", Addr(chunk.mpChunk),
                         static_cast<int>(chunk.mnRequestedSize), static_cast<int>(chunk.mnChunkSize),
                         isFree ? "FREE" : chunk.mpName, Addr(chunk.mpCoreBlock), isFree ? "" : chunk.mpFile,
                         isFree ? 0 : chunk.mnLine);
        }
        ReportEnd(&context);
    }
    trace.Trace("\n");
}

void SmallBlockAllocator::DumpPools(const TraceCallback* callback, int flags) {
    const TraceCallback& trace = callback ? *callback : mCallbacks.mTrace;
    // Without a CoreBlock pool the allocator is not set up, and the dump stays silent.
    if (!mpCorePool) return;
    trace.Trace(
        "SmallBlockAllocator dump (for CoreBlock pool). This is the main pool whose 'Chunks' are used as 'CoreBlocks' "
        "by all of the individual pools.\n");
    mpCorePool->TraceStats(&trace);
    mpCorePool->TraceMemory(&trace, flags);
    // Kept for the summary: a free chunk of the CoreBlock pool is a core block that no size pool
    // holds.
    PoolInfo core;
    mpCorePool->GetStats(core);
    trace.Tracef(
        "\nSmallBlockAllocator dump (for %d pools attached to the CoreBlock pool). 'CoreBlocks' in each of these pools "
        "are 'Chunks' from the main CoreBlock pool.\n",
        static_cast<int>(mnSizePoolCount));
    // The totals cover the size pools only. Their blocks are themselves chunks of the CoreBlock
    // pool, so adding that pool would count the same memory twice.
    int chunks = 0, freeChunks = 0, waste = 0, overhead = 0, freeBytes = 0, chunkBytes = 0, empty = 0;
    for (unsigned i = 0; i < mnSizePoolCount; ++i) {
        mpSizePools[i].TraceStats(&trace);
        mpSizePools[i].TraceMemory(&trace, flags);
        PoolInfo info;
        mpSizePools[i].GetStats(info);
        chunks += info.ChunkCount();
        freeChunks += info.FreeChunkCount();
        waste += info.CoreBlockWasteTotal();
        overhead += info.TotalOverhead();
        freeBytes += info.FreeChunkSizeTotal();
        chunkBytes += info.ChunkSizeTotal();
        empty += info.CoreBlockEmptyCount();
    }
    const float wastePerChunk = chunks ? static_cast<float>(waste) / static_cast<float>(chunks) : 0.0f;
    const float overheadPerChunk = chunks ? static_cast<float>(overhead) / static_cast<float>(chunks) : 0.0f;
    const int used = chunks - freeChunks;
    // Spreads everything not handed out over the chunks in use. With three 664-byte chunks, one of
    // them free, and 80 bytes of overhead, this is (80 + 664) / 2 = 372 bytes. The guard covers
    // pools with nothing allocated.
    const float unusedPerUsed = used ? static_cast<float>(overhead + freeBytes) / static_cast<float>(used) : 0.0f;
    trace.Tracef(
        "\nSummary (based on current snapshot of all pools):\n Total Chunks = %d (%d bytes)\n Unused Chunks = %d (%d "
        "bytes)\n Waste total (because Chunks don't always divide evenly into CoreBlocks) = %d bytes (%.02f bytes per "
        "Chunk)\n Overhead total (includes waste and CoreBlock headers) = %d bytes (%.02f bytes per Chunk)\n "
        "Unused+overhead per allocated Chunk = %.02f bytes per Chunk\n Empty core blocks in core block pool = %d (%d "
        "bytes)\n Empty core blocks in the other pools = %d (%d bytes) [these are incuded in the Unused chunks "
        "count]\n",
        chunks, chunkBytes, freeChunks, freeBytes, waste, static_cast<double>(wastePerChunk), overhead,
        static_cast<double>(overheadPerChunk), static_cast<double>(unusedPerUsed), core.FreeChunkCount(),
        core.FreeChunkCount() * core.ChunkSize(), empty, empty * core.ChunkSize());
}

// ---- Validation ----

int SmallBlockAllocator::Pool::Verify(bool condition, int, const char*, const void*, const void*) const {
    // Answers the number of failures, 0 or 1, so that callers can add the results up. The level,
    // text and pointers are not used.
    return condition ? 0 : 1;
}

int SmallBlockAllocator::Verify(bool condition, int, const char*, const void*, const void*) const {
    return condition ? 0 : 1;
}

// Checks each block's header, its place in the list and then its free list, stopping at the first
// block that fails. Failures are added to errorCount, not stored over it, so one counter can serve
// several pools; null is allowed.
bool SmallBlockAllocator::Pool::ValidatePool(int* errorCount) const {
    int failures = 0;
    const CoreBlock* previous = nullptr;
    bool passedCurrent = false;
    size_t blocks = 0;
    for (const CoreBlock* block = mpFirstBlock; block; previous = block, block = block->mpNext) {
        if (++blocks > (size_t(1) << 32)) return false;  // a loop
        failures += Verify(block->mpPool == this, 1, "owning pool", block, nullptr);
        // The list must be null exactly when the count is 0, because the inline allocation takes
        // the list's head without testing it for null.
        failures += Verify((block->mpFreeList == nullptr) == (block->mnFreeCount == 0), 1, "free list", block, nullptr);
        failures += Verify(block->mnChunkCount >= block->mnFreeCount, 1, "free count", block, nullptr);
        failures += Verify(block->mnSize >= size_t(block->mnChunkCount) * mnChunkSize + kCoreBlockOverhead, 1,
                           "block size", block, nullptr);
        // What must be aligned is the first byte behind the 48-byte header, not the block itself:
        // with an alignment of 64 the block starts at 16 modulo 64. The test for 0 also keeps the
        // remainder defined.
        if (IsCorePool() && mnCoreAlignment)
            failures +=
                Verify((Addr(block) + kCoreBlockOverhead) % mnCoreAlignment == 0, 1, "core alignment", block, nullptr);
        failures += Verify(block->mpPrev == previous, 1, "previous link", block, previous);
        // Free counts may not rise along the list: 5, 5, 2, 0 passes and 2, 5 fails. A next block
        // with more chunks in total is exempt, which matters in the CoreBlock pool, where the
        // first block may be larger or smaller than later ones.
        if (const CoreBlock* next = block->mpNext)
            failures += Verify(!(next->mnFreeCount && next->mnChunkCount <= block->mnChunkCount &&
                                 next->mnFreeCount > block->mnFreeCount),
                               1, "order", block, next);
        // Allocation moves from the current block towards the front when it fills up, so a free
        // chunk behind it would not be found that way.
        if (passedCurrent) {
            failures += Verify(block->IsFull(), 1, "block after the current one", block, mpCurrentBlock);
        } else if (block != mpCurrentBlock && block->mnFreeCount) {
            // No current block means a full pool, so any free chunk is then a failure. Otherwise a
            // block in front must not have fewer free chunks than the current one, unless it holds
            // fewer chunks in total.
            const bool bad = !mpCurrentBlock || (block->mnChunkCount >= mpCurrentBlock->mnChunkCount &&
                                                 block->mnFreeCount < mpCurrentBlock->mnFreeCount);
            failures += Verify(!bad, 1, "block before the current one", block, mpCurrentBlock);
        }
        // Set after the checks above, so the current block itself need not be full.
        if (block == mpCurrentBlock) passedCurrent = true;
        if (failures) break;  // the free list of a broken header is not worth walking
        size_t count = 0;
        const uintptr_t first = Addr(block->GetFirstChunk());
        const uintptr_t end = Addr(block->End());
        for (const void* p = block->mpFreeList; p; p = *static_cast<void* const*>(p)) {
            // Bounds a free list that runs in a circle. The count is then one above the chunk
            // count, so the length check below fails as well.
            if (++count > block->mnChunkCount) break;
            // Chunks are counted from the block's end, so a valid start lies a whole number of
            // chunks before it: 1992, 1328 or 664 bytes for three chunks of 664.
            failures += Verify(Addr(p) >= first && Addr(p) < end && (end - Addr(p)) % mnChunkSize == 0, 1, "free chunk",
                               block, p);
            // Leaves before the loop step, which would read the next link through a pointer just
            // found to be wrong.
            if (failures) break;
        }
        failures += Verify(count == block->mnFreeCount, 1, "free list length", block, nullptr);
        if (failures) break;
    }
    if (errorCount) *errorCount += failures;
    return failures == 0;
}

bool SmallBlockAllocator::Validate(int* errorCount) const {
    int failures = 0;
    if (IsInitialized()) {
        failures += Verify(mnSizePoolCount != 0, 1, "pool count", this, nullptr);
        failures += Verify(mpSizePools != nullptr, 1, "pool array", this, nullptr);
        // The running total is passed down, so each pool adds its own failures. The first bad size
        // pool ends this loop, but the CoreBlock pool is still checked.
        for (unsigned i = 0; i < mnSizePoolCount && mpSizePools; ++i)
            if (!mpSizePools[i].ValidatePool(&failures)) break;
        failures += Verify(mpCorePool != nullptr, 1, "CoreBlock pool", this, nullptr);
        if (mpCorePool) mpCorePool->ValidatePool(&failures);
    } else {
        failures += Verify(mnSizePoolCount == 0 && !mpCorePool && !mpSizePools, 1, "not initialised", this, nullptr);
    }
    if (errorCount) *errorCount += failures;
    return failures == 0;
}

// Answers null for an address that does not pass. Kind -1 asks only whether a block of the
// CoreBlock pool holds it, kind 0 accepts an address inside an allocated chunk and answers the
// chunk's start, and other kinds accept the exact start only.
const void* SmallBlockAllocator::ValidateAddress(const void* p, int kind) const {
    if (kind == -1) return mpCorePool && mpCorePool->FindBlock(p) ? p : nullptr;
    const CoreBlock* block = GetNestedCoreBlockFromMem(p);
    if (!block) return nullptr;
    const size_t chunkSize = block->GetChunkSize();
    // The same rounding as Pool::ChunkStart, with a plain remainder. In a 2048-byte block of
    // 664-byte chunks, offset 1000 gives 1001 + 1047 % 664 - 664 = 720, its chunk's start. Without
    // the added 1, an address already at a start would round to the chunk before.
    const uintptr_t q = Addr(p) + 1;
    const char* chunk = reinterpret_cast<const char*>(q + (Addr(block->End()) - q) % chunkSize - chunkSize);
    if (block->IsFree(chunk)) return nullptr;
    if (kind == 0) return chunk;
    return chunk == p ? p : nullptr;
}

int SmallBlockAllocator::Audit(int kind, void* function, void* context) const {
    int total = 0;
    for (unsigned i = 0; i < mnSizePoolCount; ++i) total += mpSizePools[i].Audit(kind, function, context);
    return total;
}

void SmallBlockAllocator::SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
    mCallbacks.mpAssertionFailureFunction = function;
    mCallbacks.mpAssertionFailureContext = context;
}

void SmallBlockAllocator::AssertionFailure(const char* expression, int errorId, const char* description, const void* a,
                                           const void* b) {
    if (!mCallbacks.mpAssertionFailureFunction) return;
    // The initialisers follow the order of the struct's fields, so the error id comes last. The
    // pool is null for a failure of the allocator as a whole. The record lives on the stack, so a
    // handler must not keep its address.
    const AssertionFailureInfo info{this, nullptr, expression, description, a, b, errorId};
    mCallbacks.mpAssertionFailureFunction(&info, mCallbacks.mpAssertionFailureContext);
}

void SmallBlockAllocator::Pool::AssertionFailure(const char* expression, int errorId, const char* description,
                                                 const void* a, const void* b) {
    if (!mCallbacks.mpAssertionFailureFunction) return;
    // Unlike the allocator's version, this names the pool and takes the allocator from the
    // callbacks' owner.
    const AssertionFailureInfo info{mCallbacks.mpOwner, this, expression, description, a, b, errorId};
    mCallbacks.mpAssertionFailureFunction(&info, mCallbacks.mpAssertionFailureContext);
}

// Reported through the log (standard error, as Linux programs report) and the assertion handler, which stops the
// program as the debug break would unless a test has installed its own.
void SmallBlockAllocator::AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void*) {
    // The file and line passed on are those of this handler, not of the failed check, so the
    // expression and description have to identify it. The error id and the data pointers are not
    // forwarded.
    Qel::Assert::Failed(ZEM_AssertionText(info->mpExpression, info->mpDescription), __FILE__, __LINE__);
}

}  // namespace Allocator
}  // namespace Qel
