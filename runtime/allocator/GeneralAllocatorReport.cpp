// Validation, reports, chunk descriptions and callbacks of the general heap.
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/trace/Assert.h"

namespace Qel {
namespace Allocator {

namespace {

// Bounds are compared as integers because C++ guarantees no useful order between pointers into
// unrelated objects, and the checks below often compare a stray address with a core it may not
// belong to.
inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Written at the start of a live report context and cleared by FreeSnapshot. ReportBegin,
// ReportNext and ReportEnd use it to tell a usable context from a released one.
constexpr uint32_t kSnapshotTag = 0x534E4150;
// Upper bound on list steps in CheckState, so a list whose links form a loop ends as an error and
// not as an endless walk.
constexpr size_t kMaxFastBinListLength = 2000000;

}  // namespace

// The array size is fixed by kGAErrorCount: a surplus text would not compile, but a missing one
// would leave a null pointer at the end.
const char* const GeneralAllocator::kGAErrorText[kGAErrorCount] = {
    "Unknown error.",
    "Operating system error.",
    "Internal error.",
    "Heap is unintialized.",
    "Heap structures are corrupted.",
    "Chunk is corrupted.",
    "Chunk has fill error.",
    "Chunk doesn't belong to heap.",
    "Report context is invalid.",
    "Snapshot memory exhaustion.",
    "Trace memory exhaustion.",
    "Requested size is too large.",
    "Requested alignment is invalid.",
    "Supplied core is invalid.",
    "Bad user pointer.",
    "Invalid input.",
};

// The report context, laid out at the start of the memory it is given.
struct GeneralAllocator::Snapshot {
    uint32_t mnTag;
    uint32_t mnSize;
    int mnBlockTypes;
    // Set when the context lies in memory the caller passed in; FreeSnapshot then leaves the
    // memory alone.
    bool mbCallerMemory;
    // Tells ReportEnd whether the context is its own to free or belongs to someone who called
    // TakeSnapshot.
    bool mbCreatedByReportBegin;
    // A live context walks the heap as ReportNext is called; otherwise the records were all copied
    // when the snapshot was taken.
    bool mbLive;
    // Keeps ReportNext from handing out the same core block twice while it goes through that
    // core's chunks.
    bool mbCoreReported;
    CoreBlock* mpCore;
    // The last chunk the live walk looked at; null means the walk has yet to enter the current
    // core.
    Chunk* mpChunk;
    Chunk* mpMappedChunk;
    size_t mnCount;
    // Index of the next stored record to look at; unused by the live walk.
    size_t mnCursor;
    // Declared with one element but used as a variable tail: a stored snapshot is allocated with
    // room for all its records, while a live one uses only element 0 as a scratch record.
    BlockInfo mRecords[1];
};

// ---------------------------------------------------------------------------------------------------------------
// Callbacks and hooks

GeneralAllocator::InitCallbackNode* GeneralAllocator::SetInitCallback(InitCallbackNode* node, bool add) {
    // New nodes go to the end, so the list keeps the order of registration. The chain runs through
    // the node's own mpNext, so a node must stay alive while registered and must not already be on
    // the list when added.
    if (add) {
        node->mpNext = nullptr;
        InitCallbackNode** link = &gpInitCallbackNode;
        while (*link) link = &(*link)->mpNext;
        *link = node;
    } else {
        // Walking the address of each link and not the nodes lets the first node be unlinked like
        // any other. A node that is not on the list changes nothing.
        for (InitCallbackNode** link = &gpInitCallbackNode; *link; link = &(*link)->mpNext) {
            if (*link == node) {
                *link = node->mpNext;
                break;
            }
        }
    }
    return node;
}

void GeneralAllocator::SetTraceFunction(TraceFunction function, void* context) {
    mpTraceFunction = function;
    mpTraceFunctionContext = context;
}

TraceFunction GeneralAllocator::GetTraceFunction(void** context) const {
    if (context) *context = mpTraceFunctionContext;
    return mpTraceFunction;
}

void GeneralAllocator::SetTraceFieldDelimiters(unsigned char fieldDelimiter, unsigned char recordDelimiter) {
    mcTraceFieldDelimiter = fieldDelimiter;
    mcTraceRecordDelimiter = recordDelimiter;
}

void GeneralAllocator::SetAssertionFailureFunction(AssertionFailureInfoFunction function, void* context) {
    mpAssertionFailureFunction = function;
    mpAssertionFailureFunctionContext = context;
}

void GeneralAllocator::AssertionFailure(const char* expression, int errorId, const char* description, const void* data,
                                        const void* extra) {
    if (!mpAssertionFailureFunction) return;
    // The info lives on this stack frame, so a handler must copy whatever it wants to keep after
    // it returns.
    AssertionFailureInfo info = {this, expression, errorId, description, data, extra};
    mpAssertionFailureFunction(&info, mpAssertionFailureFunctionContext);
}

// Reported through the log (standard error, as Linux programs report) and the assertion handler, which stops the
// program as the debug break would unless a test has installed its own.
void GeneralAllocator::AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void*) {
    Qel::Assert::Failed(ZEM_AssertionText(info->mpExpression, info->mpDescription), __FILE__, __LINE__);
}

int GeneralAllocator::GetDataPreview(const void* data, size_t length, char* text, char16_t* wideText, size_t capacity) {
    // The full qualification is needed: a bare GetDataPreview would find this member first and
    // call itself without end.
    return Qel::Allocator::GetDataPreview(data, length, text, wideText, capacity);
}

// ---------------------------------------------------------------------------------------------------------------
// Chunk queries

bool GeneralAllocator::GetChunkIsFenceChunk(const Chunk* chunk) const {
    // The cheap size test comes first, so ordinary chunks never pay for the core search. A core
    // ends in two fence chunks, and the >= below accepts either of them.
    if (GetChunkSize(chunk) >= kMinChunkSize) return false;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    return core && Addr(chunk) >= Addr(GetFenceChunk(core));
}

bool GeneralAllocator::GetChunkIsInBin(const Chunk* chunk, const Chunk* bin) const {
    // Bins are circular with the bin itself as sentinel, so an empty bin ends the loop at once.
    // Fast bins are null-terminated and need the separate walk in FindChunkBin.
    for (const Chunk* c = bin->mpNextChunk; c != bin; c = c->mpNextChunk)
        if (c == chunk) return true;
    return false;
}

int GeneralAllocator::FindChunkBin(const Chunk* chunk, bool quick) {
    // Looks first where the chunk's size says it should be, then in the unsorted bin, which takes
    // any size. A quick search stops there; a full one goes through every bin and so also finds a
    // chunk filed under the wrong size.
    if (chunk == mpTopChunk) return kBinTop;
    const size_t size = GetChunkSize(chunk);
    auto inFastBin = [&](size_t index) {
        for (const Chunk* c = mpFastBinArray[index]; c; c = c->mpNextChunk)
            if (c == chunk) return true;
        return false;
    };
    // Bin 1 is the unsorted bin, 2 to 63 are small and 64 upwards are large; CheckState uses the
    // same limit of 64 for its sort-order check.
    auto kindOfBin = [](size_t index) { return index == 1 ? kBinUnsorted : (index < 64 ? kBinSmall : kBinLarge); };
    if (size >= kMinChunkSize && size <= GetChunkSizeFromDataSize(kMaxFastBinDataSize) &&
        inFastBin(GetFastBinIndexFromChunkSize(size)))
        return kBinFast;
    if (size >= kMinChunkSize) {
        const size_t index = GetBinIndexFromChunkSize(size);
        if (index < kBinCount && GetChunkIsInBin(chunk, GetBin(index))) return kindOfBin(index);
    }
    if (GetChunkIsInBin(chunk, GetBin(1))) return kBinUnsorted;
    if (quick) return kBinNone;
    for (size_t i = 0; i < kFastBinCount; ++i)
        if (inFastBin(i)) return kBinFast;
    for (size_t i = 1; i < kBinCount; ++i)
        if (GetChunkIsInBin(chunk, GetBin(i))) return kindOfBin(i);
    return kBinNone;
}

const GeneralAllocator::Chunk* GeneralAllocator::FindPriorChunk(const Chunk* chunk) const {
    // Finds the previous chunk by walking forward from the core's first chunk, so apart from this
    // zero test the result does not depend on the value of mnPriorSize. The cost grows with the
    // number of chunks in front.
    if (chunk->mnPriorSize == 0) return nullptr;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    if (!core || chunk == core->mpFirstChunk) return nullptr;
    const Chunk* fence = GetFenceChunk(core);
    // A zero size would make GetNextChunk return the same chunk for ever, so it ends the walk.
    for (const Chunk* c = core->mpFirstChunk; c < fence && GetChunkSize(c); c = GetNextChunk(c))
        if (GetNextChunk(c) == chunk) return c;
    return nullptr;
}

bool GeneralAllocator::ChunkMatchesBlockType(const Chunk* chunk, int blockTypes) {
    // Chunks in a fast bin carry the internal flag too, as CheckState demands, so the flag alone
    // does not make a chunk internal. kBlockTypeInternal merely lifts this exclusion: given
    // without the allocated or free type it matches nothing.
    if (GetChunkIsInternal(chunk) && !GetChunkIsFastBin(chunk) && !(blockTypes & kBlockTypeInternal)) return false;
    if ((blockTypes & (kBlockTypeAllocated | kBlockTypeFree)) == (kBlockTypeAllocated | kBlockTypeFree)) return true;
    // A fast-bin chunk still counts as in use in its neighbour's header although its owner has
    // freed it, so both tests are needed to call a chunk allocated.
    const bool allocated = GetChunkIsInUse(chunk) && !GetChunkIsFastBin(chunk);
    if (blockTypes & kBlockTypeAllocated) return allocated;
    if (blockTypes & kBlockTypeFree) return !allocated;
    return false;
}

void GeneralAllocator::GetBlockInfoForChunk(const Chunk* chunk, BlockInfo* info, const void* coreFirstChunk) {
    const bool allocated = GetChunkIsInUse(chunk) && !GetChunkIsFastBin(chunk);
    info->mpCore = coreFirstChunk;
    info->mpBlock = chunk;
    info->mnBlockSize = GetChunkSize(chunk);
    if (allocated) {
        info->mpData = GetDataPtrFromChunkPtr(chunk);
        // An allocated chunk's data may run on over the next header's mnPriorSize word, which
        // holds a size only while this chunk is free. A free chunk has to leave that word alone,
        // so its data size below is counted to the chunk's end only.
        info->mnDataSize = GetChunkSize(chunk) - kSizeTypeSize;
        info->mBlockType = GetChunkIsInternal(chunk) ? kBlockTypeInternal : kBlockTypeAllocated;
    } else {
        info->mpData = GetDataPtrFromChunkPtr(chunk);
        info->mnDataSize = GetChunkSize(chunk) - kDataPtrOffset;
        info->mBlockType = kBlockTypeFree;
    }
    info->mbMemoryMapped = GetChunkIsMMapped(chunk);
}

void GeneralAllocator::GetBlockInfoForCoreBlock(const CoreBlock* core, BlockInfo* info) {
    info->mpCore = core->mpFirstChunk;
    info->mpBlock = core->mpFirstChunk;
    info->mnBlockSize = core->mnSize;
    info->mpData = core->mpFirstChunk;
    info->mnDataSize = core->mnSize;
    info->mBlockType = kBlockTypeCore;
    info->mbMemoryMapped = core->mbMMappedMemory;
}

bool GeneralAllocator::IsAddressHigh(const void* address) const {
    // Without a high fence no address is high. The comparison below is strict, so the fence
    // address itself is not high either.
    if (!mpHighFence) return false;
    for (const CoreBlock* core = mHeadCoreBlock.mpPrevCoreBlock; core != &mHeadCoreBlock;
         core = core->mpPrevCoreBlock) {
        const uintptr_t first = Addr(core->mpFirstChunk);
        if (Addr(address) >= first && Addr(address) < first + core->mnSize) return Addr(address) > Addr(mpHighFence);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Chunk checks. They run on heaps that may be corrupted, so no word is read unless it lies inside a core.

bool GeneralAllocator::GetHeaderIsInCore(const CoreBlock* core, const void* chunk) {
    // A core's mnSize counts from the CoreBlock itself, not from its first chunk, so the end is
    // Addr(core) + mnSize. The whole header up to kDataPtrOffset must fit, not just its first
    // byte. A null core gives false, so callers can pass a lookup result straight in.
    return core && Addr(chunk) >= Addr(core->mpFirstChunk) && Addr(chunk) + kDataPtrOffset <= Addr(core) + core->mnSize;
}

// A chunk's in-use state is kept in the header of the chunk after it, so that header must be
// readable first. Returns 1 for in use, 0 for free and -1 when the state cannot be read; a size of
// 0 gives -1 because the next chunk would be the chunk itself.
int GeneralAllocator::GetChunkInUseChecked(const CoreBlock* core, const Chunk* chunk) {
    const size_t size = GetChunkSize(chunk);
    const Chunk* next = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(size));
    if (!size || !GetHeaderIsInCore(core, next)) return -1;
    return (next->mnSize & kChunkFlagPrevInUse) ? 1 : 0;
}

bool GeneralAllocator::GetLinkIsReadable(const Chunk* chunk) const {
    // List heads live in the allocator object and not in a core, so they are accepted before the
    // core search. Elsewhere the whole Chunk must fit, since the link fields lie behind the header
    // that GetHeaderIsInCore covers.
    if (GetChunkIsListHead(chunk) || chunk == reinterpret_cast<const Chunk*>(mMMapListStorage)) return true;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    return core && Addr(chunk) >= Addr(core->mpFirstChunk) && Addr(chunk) + sizeof(Chunk) <= Addr(core) + core->mnSize;
}

int GeneralAllocator::CheckChunkCore(const Chunk* chunk) {
    int errors = 0;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    if (!core) return 1;
    const uintptr_t first = Addr(core->mpFirstChunk);
    const uintptr_t end = Addr(core) + core->mnSize;
    if (Addr(chunk) < first) ++errors;
    if (Addr(chunk) >= end) ++errors;
    if (Addr(chunk) + GetChunkSize(chunk) > end) ++errors;
    // The top chunk is in no bin and links to itself. The chunk before it must be in use, since a
    // free one would have been merged into the top.
    if (chunk == mpTopChunk) {
        if (chunk->mpNextChunk != chunk || chunk->mpPrevChunk != chunk) ++errors;
        if (GetChunkSize(chunk) < kMinChunkSize) ++errors;
        if (!GetPrevChunkIsInUse(chunk)) ++errors;
    } else if (GetCoreIsContiguous()) {
        if (Addr(chunk) < first) ++errors;
        const Chunk* fence = GetFenceChunk(core);
        // An ordinary chunk may end exactly at the fence but not reach into it; the fence chunk
        // itself lies past that limit and is exempt.
        if (Addr(chunk) + GetChunkSize(chunk) > Addr(fence) && chunk != fence) ++errors;
    }
    return errors;
}

int GeneralAllocator::CheckChunk(const Chunk* chunk) {
    // Two nested calls are checked; a third one deep returns 0, which means not checked and not
    // that the chunk is good.
    if (mnCheckChunkReentrancyCount > 1) return 0;
    ++mnCheckChunkReentrancyCount;
    int errors = 0;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    if (!GetHeaderIsInCore(core, chunk)) {
        ++errors;  // outside every core (this heap never maps chunks of its own)
    } else if (GetChunkIsMMapped(chunk)) {
        ++errors;
    } else {
        const size_t size = GetChunkSize(chunk);
        const uintptr_t coreEnd = Addr(core) + core->mnSize;
        if (size == 0 || Addr(chunk) + size > coreEnd) ++errors;
        // mnPriorSize is meaningful only when the previous chunk is free. It is bounded before
        // GetPrevChunk uses it: a chunk 64 bytes past the first one with a prior size of 96 would
        // put its neighbour in front of the core's chunks, which counts as an error.
        if (!errors && !GetPrevChunkIsInUse(chunk)) {
            if (Addr(chunk) < Addr(core->mpFirstChunk) + chunk->mnPriorSize)
                ++errors;
            else if (FindCoreBlockForAddress(GetPrevChunk(chunk)) != core)
                ++errors;
        }
        // A free chunk's size is stored twice, in its own header and in the next one's
        // mnPriorSize, and both must agree. Fence chunks are below kMinChunkSize and are left out.
        if (!errors && size >= kMinChunkSize && GetHeaderIsInCore(core, GetNextChunk(chunk)) &&
            GetChunkInUseChecked(core, chunk) == 0 && GetNextChunk(chunk)->mnPriorSize != size)
            ++errors;
        if (!errors) errors += CheckChunkCore(chunk);
    }
    --mnCheckChunkReentrancyCount;
    return errors;
}

int GeneralAllocator::CheckFreeChunk(const Chunk* chunk) {
    // The later tests rely on the size and the core bounds that CheckChunk has established, so any
    // error there ends the check.
    int errors = CheckChunk(chunk);
    if (errors) return errors;
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    const size_t size = GetChunkSize(chunk);
    if (GetChunkInUseChecked(core, chunk) != 0) ++errors;
    if (GetChunkIsMMapped(chunk)) ++errors;
    // A chunk this small has no room for list links, so only its size is judged and the link tests
    // are skipped.
    if (size < kMinChunkSize) {
        if (size >= kFenceChunkSize + 1) ++errors;
        return errors;
    }
    if (size & kMinAlignmentMask) ++errors;
    if (!GetIsMinAligned(GetDataPtrFromChunkPtr(chunk))) ++errors;
    const Chunk* next = GetNextChunk(chunk);
    if (!GetHeaderIsInCore(core, next)) return errors + 1;
    if (next->mnPriorSize != size) ++errors;
    // Neighbouring free chunks are merged, so the chunks on both sides of a free one must be in
    // use. The test of the following chunk is skipped for the top chunk, which has only the fence
    // behind it.
    if (!GetPrevChunkIsInUse(chunk)) ++errors;
    if (chunk != mpTopChunk && GetChunkInUseChecked(core, next) != 1) ++errors;
    // Both links are proved readable before the next lines follow them; a corrupted pointer is
    // counted and not dereferenced.
    if (!GetLinkIsReadable(chunk->mpNextChunk) || !GetLinkIsReadable(chunk->mpPrevChunk)) return errors + 1;
    if (chunk->mpNextChunk->mpPrevChunk != chunk) ++errors;
    if (chunk->mpPrevChunk->mpNextChunk != chunk) ++errors;
    // Only the top chunk may link to itself. A binned chunk has at least the bin head as its
    // neighbour, even when it is alone.
    if (chunk->mpNextChunk == chunk && chunk != mpTopChunk) ++errors;
    if (chunk->mpPrevChunk == chunk && chunk != mpTopChunk) ++errors;
    return errors;
}

int GeneralAllocator::CheckUsedChunk(const Chunk* chunk) {
    int errors = CheckChunk(chunk);
    if (errors || GetChunkIsMMapped(chunk)) return errors;
    if (GetChunkInUseChecked(FindCoreBlockForAddress(chunk), chunk) != 1) return errors + 1;
    // The previous header may be used here because CheckChunk has already placed it inside the
    // same core. Stepping forward from it must lead back to this chunk, otherwise the two sizes
    // disagree.
    if (!GetPrevChunkIsInUse(chunk)) {
        const Chunk* prev = GetPrevChunk(chunk);
        if (GetNextChunk(prev) != chunk) ++errors;
    }
    const Chunk* next = GetNextChunk(chunk);
    // The following chunk is checked as well, since damage from writing past the end of this block
    // shows up in its header first.
    const int nextErrors = CheckChunk(next);
    errors += nextErrors;
    if (!nextErrors && next == mpTopChunk) {
        if (!GetPrevChunkIsInUse(next)) ++errors;
        if (GetChunkSize(next) < kMinChunkSize) ++errors;
    }
    return errors;
}

int GeneralAllocator::CheckRemallocedChunk(const Chunk* chunk, size_t requestedSize) {
    int errors = CheckUsedChunk(chunk);
    const size_t size = GetChunkSize(chunk);
    if (size & kMinAlignmentMask) ++errors;
    if (size < kMinChunkSize) ++errors;
    if (!GetIsMinAligned(GetDataPtrFromChunkPtr(chunk))) ++errors;
    if (size < kDataPtrOffset) ++errors;
    // A surplus larger than a minimum chunk should have been split off. For a request of 100, a
    // chunk of 100 + kMinChunkSize still passes and a larger one is an error.
    if (requestedSize + kMinChunkSize < size) ++errors;
    return errors;
}

int GeneralAllocator::CheckMallocedChunk(const Chunk* chunk, size_t requestedSize, bool checkPrev, bool exempt) {
    int errors = 0;
    if (!GetChunkIsInUse(chunk)) ++errors;
    errors += CheckRemallocedChunk(chunk, requestedSize);
    // The test of the previous chunk needs checkPrev set and exempt clear; either argument can
    // switch it off.
    if (checkPrev && !exempt && !GetPrevChunkIsInUse(chunk)) ++errors;
    return errors;
}

int GeneralAllocator::CheckMMappedChunk(const Chunk* chunk) {
    int errors = CheckChunk(chunk);
    if (!GetChunkIsMMapped(chunk)) ++errors;
    const Chunk* head = reinterpret_cast<const Chunk*>(mMMapListStorage);
    if (!GetChunkIsInBin(chunk, head)) ++errors;
    return errors;
}

int GeneralAllocator::CheckChunkRegularBin(const Chunk* chunk) {
    const size_t size = GetChunkSize(chunk);
    if (size < kMinLargeChunkSize) return 0;
    const Chunk* bin = GetBin(GetLargeBinIndexFromChunkSize(size));
    size_t steps = 0;
    for (const Chunk* c = bin->mpNextChunk; c != bin && steps < kMaxFastBinListLength; c = c->mpNextChunk) ++steps;
    for (const Chunk* c = bin->mpLargerChunk; c != bin && steps < 2 * kMaxFastBinListLength; c = c->mpLargerChunk)
        ++steps;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Heap validation

int GeneralAllocator::CheckState(int level) {
    int errors = 0;
    // The checks build up by level and return the number of errors found. Basic looks at a few
    // fields, detail walks the bins, and full also walks every core from its first chunk to its
    // fence.
    if (level < kHeapValidationLevelBasic) return 0;
    // A heap still on its initial top chunk has handed out nothing yet, so there is nothing to
    // check.
    if (mpTopChunk == mpInitialTopChunk) return 0;
    if (mnMaxFastBinChunkSize >= kMaxFastBinDataSize + 1) ++errors;

    if (level >= kHeapValidationLevelDetail) {
        size_t fastChunks = 0;
        for (size_t i = 0; i < kFastBinCount; ++i) {
            size_t length = 0;
            for (const Chunk* c = mpFastBinArray[i]; c; c = c->mpNextChunk) {
                // Tested before any field of the chunk is read, because the pointer came from a
                // list that may be damaged.
                if (!FindCoreBlockForAddress(c)) {
                    ++errors;
                    break;
                }
                // The chunk must sit in the bin its size selects, carry both the fast-bin and the
                // internal flag, and be no larger than the current fast-bin limit.
                if (GetChunkSize(c) < kMinChunkSize || GetFastBinIndexFromChunkSize(GetChunkSize(c)) != i) ++errors;
                if (!GetChunkIsFastBin(c)) ++errors;
                if (!GetChunkIsInternal(c)) ++errors;
                if (GetChunkSize(c) > mnMaxFastBinChunkSize) ++errors;
                ++fastChunks;
                if (++length > kMaxFastBinListLength) {
                    ++errors;
                    break;
                }
            }
        }
        for (size_t i = 1; i < kBinCount; ++i) {
            const Chunk* bin = GetBin(i);
            const bool large = i >= GetSmallBinIndexFromChunkSize(kMinLargeChunkSize);
            // A small bin's skip-link words are the next header's unused words, always clear.
            if (large ? (!bin->mpLargerChunk || !bin->mpSmallerChunk) : (bin->mpLargerChunk || bin->mpSmallerChunk))
                ++errors;
            size_t length = 0;
            // This first pass only proves that every forward link stays inside a core and that the
            // list returns to its head. The closer look at the chunks waits until all bins have
            // passed.
            for (const Chunk* c = bin->mpNextChunk; c != bin; c = c->mpNextChunk) {
                if (!FindCoreBlockForAddress(c)) {
                    ++errors;
                    break;
                }
                if (++length > kMaxFastBinListLength) {
                    ++errors;
                    break;
                }
            }
        }
        if (mnTopPad >= 100000) ++errors;
        if (!mpInitialTopChunk) ++errors;
        if (!ZEM_IsPowerOf2(mnPageSize)) ++errors;
        if (mnMaxFastBinChunkSize > GetChunkSizeFromDataSize(kMaxFastBinDataSize)) ++errors;
        for (size_t i = 0; i < kFastBinCount; ++i) {
            // Fast bin i holds chunks of (i + 2) * 16 bytes: bin 0 holds 32, bin 1 holds 48. With
            // a limit of 64, bins 0 to 2 may be filled and bin 3, for 80 bytes, must be empty.
            const size_t binChunkSize = (i + 2) << 4;
            if (binChunkSize > mnMaxFastBinChunkSize && mpFastBinArray[i]) ++errors;
        }
        if (fastChunks && !mbHaveFastChunks) ++errors;
        for (size_t i = 2; i < kBinCount; ++i) {
            const Chunk* bin = GetBin(i);
            // One bit per bin, 32 to a word: bin 70 is bit 6 of word 2. Only a clear bit over a
            // filled bin is an error, since such a bin would look empty; a set bit over an empty
            // bin is allowed.
            const bool bit = (mBinBitmap[i >> 5] >> (i & 31)) & 1;
            const bool empty = bin->mpNextChunk == bin;
            if (!bit && !empty) ++errors;
        }
        // Run only when nothing has failed so far, because it follows links and sizes that the
        // passes above have vetted.
        if (!errors) {
            for (size_t i = 1; i < kBinCount; ++i) {
                const Chunk* bin = GetBin(i);
                size_t previousSize = 0;
                // Walked from the tail, where a large bin keeps its smallest chunk, so sizes must
                // not fall from one step to the next: 1024, 1040, 1040 passes and 1040, 1024 does
                // not.
                for (const Chunk* c = bin->mpPrevChunk; c != bin; c = c->mpPrevChunk) {
                    const int chunkErrors = CheckFreeChunk(c);
                    errors += chunkErrors;
                    if (chunkErrors) break;
                    const size_t size = GetChunkSize(c);
                    // Bin 1, the unsorted bin, takes chunks of any size and is left out.
                    if (i >= 2 && GetBinIndexFromChunkSize(size) != i) ++errors;
                    if (i >= 64) {
                        if (size < previousSize) ++errors;
                        previousSize = size;
                    }
                    // The in-use chunks behind a free chunk up to the next free chunk or fence.
                    const CoreBlock* core = FindCoreBlockForAddress(c);
                    for (const Chunk* u = GetNextChunk(c);
                         GetHeaderIsInCore(core, u) && GetChunkSize(u) >= kMinChunkSize && u != mpTopChunk;
                         u = GetNextChunk(u)) {
                        const int inUse = GetChunkInUseChecked(core, u);
                        if (inUse < 0) {
                            ++errors;
                            break;
                        }
                        if (!inUse) break;
                        // Fast-bin chunks look in use but have been freed; the fast-bin pass above
                        // has already covered them.
                        if (GetChunkIsFastBin(u)) continue;
                        const int usedErrors = CheckUsedChunk(u);
                        errors += usedErrors;
                        if (usedErrors) break;
                    }
                }
            }
        }
        errors += CheckChunk(mpTopChunk);
        // The first of the two counters that stay 0, read as a signed count, against the option-10 value.
        if (static_cast<std::ptrdiff_t>(mnMMapCount) < 0) ++errors;
        if (mnMMapCount > mnMaxMemoryLimit) ++errors;
    }

    if (level >= kHeapValidationLevelFull && !errors) {
        for (CoreBlock* core = mHeadCoreBlock.mpPrevCoreBlock; core != &mHeadCoreBlock && !errors;
             core = core->mpPrevCoreBlock) {
            const Chunk* fence = GetFenceChunk(core);
            const Chunk* c = core->mpFirstChunk;
            // Sizes must lead from chunk to chunk and land exactly on the fence. Ending beyond it
            // means that some size is wrong even if each chunk passed by itself.
            while (c < fence) {
                if (!ValidateChunk(c, level)) {
                    ++errors;
                    break;
                }
                c = GetNextChunk(c);
            }
            if (!errors && c != fence) ++errors;
            if (!errors &&
                (GetChunkSize(fence) != kFenceChunkSize || GetChunkSize(GetNextChunk(fence)) != kFenceChunkSize ||
                 !GetPrevChunkIsInUse(GetNextChunk(fence))))
                ++errors;
        }
    }
    return errors;
}

bool GeneralAllocator::ValidateHeap(int level) {
    ZEMAutoMutex lock(mpMutex);
    // A validation started from inside another one reports success without checking, which
    // prevents endless recursion; the outer call gives the real answer.
    if (mbHeapValidationActive) return true;
    mbHeapValidationActive = true;
    const int errors = CheckState(level);
    mbHeapValidationActive = false;
    return errors == 0;
}

bool GeneralAllocator::ValidateChunk(const void* chunkPtr, int) {
    ZEMAutoMutex lock(mpMutex);
    const Chunk* chunk = static_cast<const Chunk*>(chunkPtr);
    const size_t size = GetChunkSize(chunk);
    const CoreBlock* core = FindCoreBlockForAddress(chunk);
    // The header and the chunk's last byte must lie in the same core before any neighbour is read.
    // Fence chunks are refused here, being smaller than kMinChunkSize.
    if (size < kMinChunkSize || !GetHeaderIsInCore(core, chunk) ||
        FindCoreBlockForAddress(reinterpret_cast<const char*>(chunk) + size - 1) != core)
        return false;
    const int inUse = GetChunkInUseChecked(core, chunk);
    if (inUse < 0) return false;
    if (inUse) return CheckUsedChunk(chunk) == 0;
    if (CheckFreeChunk(chunk)) return false;
    if (chunk->mpNextChunk == chunk && chunk != mpTopChunk) return false;
    return true;
}

void GeneralAllocator::SetAutoHeapValidation(int level, unsigned frequency) {
    mnAutoHeapValidationLevel = level;
    // A frequency of 0 is stored as 1, and the event count starts again so that the new interval
    // is counted from this call.
    mnAutoHeapValidationFrequency = frequency ? frequency : 1;
    mnAutoHeapValidationEvent = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Reports

void* GeneralAllocator::TakeSnapshot(int blockTypes, bool store, void* memory, size_t memorySize) {
    ZEMAutoMutex lock(mpMutex);
    const size_t header = offsetof(Snapshot, mRecords);
    // The live form needs room for one record only, whatever the size of the heap, but sees the
    // heap as it is at each ReportNext. The stored form below copies every record now.
    if (!store) {
        const size_t size = header + sizeof(BlockInfo);
        Snapshot* snapshot;
        bool caller = false;
        // Caller memory that is too small is not an error: the context then comes from this heap,
        // and null is returned only if that allocation fails.
        if (memory && memorySize >= size) {
            snapshot = static_cast<Snapshot*>(memory);
            caller = true;
        } else {
            void* p = MallocInternal(size, kAllocationFlagInternal);
            if (!p) return nullptr;
            // Marked internal so that reports leave out the context's own block unless internal
            // blocks are asked for.
            GetChunkPtrFromDataPtr(p)->mnSize |= kChunkFlagInternal;
            snapshot = static_cast<Snapshot*>(p);
        }
        std::memset(static_cast<void*>(snapshot), 0, size);
        snapshot->mnTag = kSnapshotTag;
        snapshot->mnSize = static_cast<uint32_t>(size);
        snapshot->mnBlockTypes = blockTypes;
        snapshot->mbCallerMemory = caller;
        snapshot->mbLive = true;
        snapshot->mpCore = mHeadCoreBlock.mpPrevCoreBlock;
        snapshot->mpChunk = nullptr;
        snapshot->mpMappedChunk = reinterpret_cast<Chunk*>(mMMapListStorage);
        return snapshot;
    }

    // Done before the counting walk, so any change it makes to the chunks is already in the count.
    if (mbHaveFastChunks) ClearFastBins();
    // Used twice: without records it only counts, with records it fills them. Past the capacity it
    // goes on counting but writes nothing.
    auto walk = [&](BlockInfo* records, size_t capacity) {
        size_t n = 0;
        for (CoreBlock* core = mHeadCoreBlock.mpPrevCoreBlock; core != &mHeadCoreBlock; core = core->mpPrevCoreBlock) {
            if (blockTypes & kBlockTypeCore) {
                if (records && n < capacity) GetBlockInfoForCoreBlock(core, &records[n]);
                ++n;
            }
            const Chunk* fence = GetFenceChunk(core);
            for (Chunk* c = core->mpFirstChunk; c < fence; c = GetNextChunk(c)) {
                // The top chunk ends the walk of its core and is not recorded. A size of 0 would
                // never advance, so it ends the walk too.
                if (c == mpTopChunk || GetChunkSize(c) == 0) break;
                if (!ChunkMatchesBlockType(c, blockTypes)) continue;
                if (records && n < capacity) GetBlockInfoForChunk(c, &records[n], core->mpFirstChunk);
                ++n;
            }
        }
        return n;
    };
    const size_t counted = walk(nullptr, 0);
    // Allocating the snapshot can itself split a chunk or add a core, so there are five spare
    // records: 10 blocks counted give room for 15.
    const size_t size = header + sizeof(BlockInfo) * (counted + 5);
    Snapshot* snapshot;
    bool caller = false;
    if (memory && memorySize >= size) {
        snapshot = static_cast<Snapshot*>(memory);
        caller = true;
    } else {
        void* p = MallocInternal(size, kAllocationFlagInternal);
        if (!p) return nullptr;
        GetChunkPtrFromDataPtr(p)->mnSize |= kChunkFlagInternal;
        snapshot = static_cast<Snapshot*>(p);
    }
    std::memset(static_cast<void*>(snapshot), 0, header);
    snapshot->mnTag = kSnapshotTag;
    snapshot->mnSize = static_cast<uint32_t>(size);
    snapshot->mnBlockTypes = blockTypes;
    snapshot->mbCallerMemory = caller;
    snapshot->mbLive = false;
    // The snapshot's own block may have changed the heap; it is an internal chunk and is skipped unless asked.
    snapshot->mnCount = walk(snapshot->mRecords, counted + 5);
    // The second walk may count more than it could store; the clamp keeps ReportNext inside the
    // records that were written.
    if (snapshot->mnCount > counted + 5) snapshot->mnCount = counted + 5;
    snapshot->mnCursor = 0;
    return snapshot;
}

void GeneralAllocator::FreeSnapshot(void* context) {
    Snapshot* snapshot = static_cast<Snapshot*>(context);
    if (!snapshot || snapshot->mnTag != kSnapshotTag) return;
    // Cleared before the memory is released, so a context in caller memory is also refused by
    // later report calls.
    snapshot->mnTag = 0;
    if (!snapshot->mbCallerMemory) {
        ZEMAutoMutex lock(mpMutex);
        FreeInternal(snapshot);
    }
}

void* GeneralAllocator::ReportBegin(void* context, int blockTypes, bool store, void* memory, size_t memorySize) {
    // The lock stays held after return, so the heap cannot change under the report until ReportEnd
    // releases it. It is held even when null is returned; the caller must still unlock, as
    // ReportHeap and TraceAllocatedMemory do.
    ZEMMutexLock(mpMutex);
    // An existing context keeps the block types and mode it was taken with; the other arguments
    // are ignored.
    if (context) return static_cast<Snapshot*>(context)->mnTag == kSnapshotTag ? context : nullptr;
    Snapshot* snapshot = static_cast<Snapshot*>(TakeSnapshot(blockTypes, store, memory, memorySize));
    if (snapshot) snapshot->mbCreatedByReportBegin = true;
    return snapshot;
}

const GeneralAllocator::BlockInfo* GeneralAllocator::ReportNext(void* context, int blockTypes) {
    Snapshot* snapshot = static_cast<Snapshot*>(context);
    if (!snapshot || snapshot->mnTag != kSnapshotTag) return nullptr;
    // Stored records are returned in place and stay valid until the snapshot is freed. The live
    // walk reuses a single record, so its result is overwritten by the next call.
    if (!snapshot->mbLive) {
        while (snapshot->mnCursor < snapshot->mnCount) {
            const BlockInfo* info = &snapshot->mRecords[snapshot->mnCursor++];
            if (info->mBlockType & blockTypes) return info;
        }
        return nullptr;
    }
    // A live report can only narrow the types its context was created with, never widen them.
    const int types = blockTypes & snapshot->mnBlockTypes;
    while (snapshot->mpCore != &mHeadCoreBlock) {
        CoreBlock* core = snapshot->mpCore;
        if (core->mnSize == 0) {
            snapshot->mpCore = core->mpPrevCoreBlock;
            continue;
        }
        if (!snapshot->mbCoreReported) {
            snapshot->mbCoreReported = true;
            if (types & kBlockTypeCore) {
                GetBlockInfoForCoreBlock(core, &snapshot->mRecords[0]);
                return &snapshot->mRecords[0];
            }
        }
        const Chunk* fence = GetFenceChunk(core);
        // Resumes by reading the size of the last chunk again, so that block must not be freed or
        // resized between two calls.
        Chunk* c = snapshot->mpChunk ? GetNextChunk(snapshot->mpChunk) : core->mpFirstChunk;
        while (c < fence && GetChunkSize(c) != 0) {
            snapshot->mpChunk = c;
            if (ChunkMatchesBlockType(c, types)) {
                GetBlockInfoForChunk(c, &snapshot->mRecords[0], core->mpFirstChunk);
                return &snapshot->mRecords[0];
            }
            c = GetNextChunk(c);
        }
        // Chunk and core flag are reset together with the move to the next core; a leftover chunk
        // would resume the walk in the old core.
        snapshot->mpCore = core->mpPrevCoreBlock;
        snapshot->mpChunk = nullptr;
        snapshot->mbCoreReported = false;
    }
    return nullptr;
}

void GeneralAllocator::ReportEnd(void* context) {
    Snapshot* snapshot = static_cast<Snapshot*>(context);
    if (snapshot && snapshot->mnTag == kSnapshotTag) {
        // A snapshot passed in by the caller survives and has its cursor rewound, so a stored one
        // can be reported again from its first record.
        if (snapshot->mbCreatedByReportBegin)
            FreeSnapshot(snapshot);
        else
            snapshot->mnCursor = 0;
    }
    // Unlocks for any context, null included, to match the lock ReportBegin takes in every case.
    ZEMMutexUnlock(mpMutex);
}

bool GeneralAllocator::ReportHeap(ReportFunction function, void* context, int blockTypes, bool store, void* memory,
                                  size_t memorySize) {
    if (!function) return false;
    ZEMAutoMutex lock(mpMutex);
    void* report = ReportBegin(nullptr, blockTypes, store, memory, memorySize);
    if (!report) {
        // Releases the lock ReportBegin left behind; the one taken by this method is released by
        // its own guard. The mutex must therefore allow the same thread to lock it twice.
        ZEMMutexUnlock(mpMutex);
        return false;
    }
    bool result = true;
    while (const BlockInfo* info = ReportNext(report, blockTypes)) {
        result = function(info, context);
        // A callback that returns false stops the report and makes the result false, but ReportEnd
        // still has to run to free the context and unlock.
        if (!result) break;
    }
    ReportEnd(report);
    return result;
}

size_t GeneralAllocator::DescribeChunk(const Chunk* chunk, char* buffer, size_t capacity, bool endRecord) {
    size_t written = 0;
    const char d = static_cast<char>(mcTraceFieldDelimiter);
    auto append = [&](size_t threshold, const char* format, auto... args) {
        // Each field names the room it needs and is dropped whole when there is less: with 20
        // bytes left the address field is omitted, not cut. A capacity of 0 touches nothing.
        if (capacity - written <= threshold) return;
        const int n = snprintf(buffer + written, capacity - written, format, args...);
        // snprintf returns the length it wanted, not what it wrote. With 30 bytes left and a
        // wanted length of 40, only 29 are added, which leaves written on the terminator.
        if (n > 0)
            written += static_cast<size_t>(n) < capacity - written ? static_cast<size_t>(n) : capacity - written - 1;
    };
    const size_t size = GetChunkSize(chunk);
    const size_t dataSize = size >= kDataPtrOffset ? size - kDataPtrOffset : 0;
    const bool free = !GetChunkIsInUse(chunk) || GetChunkIsFastBin(chunk);
    append(26, "addr: 0x%016" PRIxPTR "%c", Addr(GetDataPtrFromChunkPtr(chunk)), d);
    append(30, "size: %10zu (%8zx)%c", dataSize, dataSize, d);
    // Tested here as well as in append, so that no preview is built for a field that would be
    // dropped anyway.
    if (capacity - written > 265) {
        char preview[256];
        Qel::Allocator::GetDataPreview(GetDataPtrFromChunkPtr(chunk), dataSize, preview, nullptr, sizeof preview);
        append(265, "data: %s%c", preview, d);
    }
    if (GetChunkIsInternal(chunk) || GetChunkIsMMapped(chunk))
        append(24, "attr: %s %s%c", GetChunkIsInternal(chunk) ? "internal" : "",
               GetChunkIsMMapped(chunk) ? "mapped" : "", d);
    if (free) append(10, " %c", d);
    // Needs room for the delimiter and the terminator. With a capacity of 10 every field is
    // dropped and the result is 1, just the delimiter; without endRecord the buffer would stay
    // untouched, so callers must go by the returned length.
    if (endRecord && capacity - written > 1) {
        buffer[written++] = static_cast<char>(mcTraceRecordDelimiter);
        buffer[written] = 0;
    }
    return written;
}

size_t GeneralAllocator::DescribeData(const void* p, char* buffer, size_t capacity) {
    ZEMAutoMutex lock(mpMutex);
    return DescribeChunk(GetChunkPtrFromDataPtr(p), buffer, capacity, true);
}

void GeneralAllocator::TraceAllocatedMemory(TraceFunction function, void* context, void* memory, size_t memorySize,
                                            int blockTypes) {
    ZEMAutoMutex lock(mpMutex);
    if (mbHaveFastChunks) ClearFastBins();
    // If either argument is missing, both are replaced by the stored pair, so a function passed
    // with a null context is not the one used.
    if (!function || !context) {
        function = mpTraceFunction;
        context = mpTraceFunctionContext;
    }
    if (!function) return;
    void* report = ReportBegin(nullptr, blockTypes, false, memory, memorySize);
    if (!report) {
        ZEMMutexUnlock(mpMutex);
        return;
    }
    // One buffer per thread keeps 4000 bytes off the stack. Each chunk overwrites it, so a trace
    // function must copy text it wants to keep.
    static thread_local char text[4000];
    // Asking for all types is harmless here, because ReportNext limits them to the blockTypes the
    // report was begun with.
    while (const BlockInfo* info = ReportNext(report, kBlockTypeAll)) {
        if (info->mBlockType == kBlockTypeCore) continue;
        const Chunk* chunk = static_cast<const Chunk*>(info->mpBlock);
        // Also keeps the report context's own block out of the trace when it was allocated from
        // this heap.
        if (GetChunkIsInternal(chunk) && !mbTraceInternalMemory) continue;
        DescribeChunk(chunk, text, sizeof text, true);
        function(text, context);
    }
    ReportEnd(report);
}

}  // namespace Allocator
}  // namespace Qel
