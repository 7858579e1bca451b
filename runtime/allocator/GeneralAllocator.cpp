/*
 * Serves memory blocks cut from large regions, the cores, which the caller or malloc supplies. A
 * chunk's in-use state sits in the header of the chunk behind it, so a freed chunk finds its
 * neighbours without a search. A request tries the fast bins, the unsorted list (bin 1), the
 * sorted bins and the top chunk, then a new core; a free goes to a fast bin, or merges and returns
 * to a bin or the top. Public operations lock the mutex and call the Internal methods under it;
 * nested calls lock it again, so it must be recursive.
 */
#include "runtime/allocator/GeneralAllocator.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Qel {
namespace Allocator {

namespace {

// Addresses are compared and subtracted as integers, because the pointers often belong to
// unrelated memory regions.
inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Smallest power of two not below x: 48 gives 64, 64 stays 64 and 0 gives 1. x must not exceed the
// highest power of two a size_t can hold, or p would shift to 0 and the loop would not end.
inline size_t NextPowerOf2(size_t x) {
    size_t p = 1;
    while (p < x) p <<= 1;
    return p;
}

}  // namespace

// Shared by all heaps: Init calls each node with true, Shutdown with false. A node has to stay
// valid as long as a heap may still start or shut down.
GeneralAllocator::InitCallbackNode* GeneralAllocator::gpInitCallbackNode = nullptr;

// With a null core and a size of 0 the heap starts without memory, and the first allocation brings
// in a core if system allocation is enabled.
GeneralAllocator::GeneralAllocator(void* core, size_t coreSize, bool shouldFreeCore, bool shouldTrimCore,
                                   CoreFreeFunction coreFreeFunction, void* coreFreeFunctionContext) {
    mpAssertionFailureFunctionContext = this;
    mpTraceFunctionContext = this;
    Init(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction, coreFreeFunctionContext);
}

// Blocks still held by callers become invalid when Shutdown frees the cores they lie in.
GeneralAllocator::~GeneralAllocator() {
    Shutdown();
}

// The bins widen in steps: 64 bytes up to size 3135, then 512, 4096, 32768 and 262144, and bin 126
// takes the rest. So 2048 gives 48 + 32 = 80 and 3136 gives 91 + 6 = 97. The index must never fall
// as the size grows, because MallocChunk looks only in higher bins once the request's own bin has
// failed.
size_t GeneralAllocator::GetLargeBinIndexFromChunkSize(size_t s) {
    if ((s >> 6) <= 48) return 48 + (s >> 6);
    if ((s >> 9) <= 20) return 91 + (s >> 9);
    if ((s >> 12) <= 10) return 110 + (s >> 12);
    if ((s >> 15) <= 4) return 119 + (s >> 15);
    if ((s >> 18) <= 2) return 124 + (s >> 18);
    return 126;
}

void GeneralAllocator::InitState() {
    mnMaxFastBinChunkSize = 0;
    mbHaveFastChunks = false;
    for (auto& bin : mpFastBinArray) bin = nullptr;
    // Each bin is a ring whose header is also its end marker, so an empty bin points to itself and
    // linking needs no null checks.
    for (size_t i = 1; i < kBinCount; ++i) {
        Chunk* bin = GetBin(i);
        bin->mpPrevChunk = bin;
        bin->mpNextChunk = bin;
    }
    // Skip links of the large bins, which overlay the words of the following header that a header never uses.
    for (size_t i = GetSmallBinIndexFromChunkSize(kMinLargeChunkSize); i < kBinCount; ++i) {
        Chunk* bin = GetBin(i);
        bin->mpLargerChunk = bin;
        bin->mpSmallerChunk = bin;
    }
    // The header of the unsorted list doubles as a top chunk of size 0. It fails the size test in
    // MallocChunk, so the first request moves on to a real core without a special case.
    GetBin(1)->mnSize = 0;
    GetBin(1)->mnPriorSize = 0;
    for (auto& word : mBinBitmap) word = 0;
    mpInitialTopChunk = GetBin(1);
    mpTopChunk = mpInitialTopChunk;
    mpLastRemainderChunk = nullptr;
    mHeadCoreBlock = CoreBlock{};
    mpLastFoundCore = nullptr;
    // No core exists at this point and no block of this heap is in use, so the table starts afresh.
    for (auto& range : mCoreTable) range.mBegin.store(0, std::memory_order_relaxed);
    mnCoreTableCount.store(0, std::memory_order_release);
    mbCoreTableOverflow.store(false, std::memory_order_release);
    // Has to follow the assignment of a fresh CoreBlock above, which would wipe the ring links.
    mHeadCoreBlock.mpNextCoreBlock = &mHeadCoreBlock;
    mHeadCoreBlock.mpPrevCoreBlock = &mHeadCoreBlock;
    mpHighFence = nullptr;
    mbHighFenceOff = false;
    // The fast bin limit, both trim settings, the mmap threshold, the memory limit, high
    // allocation and trim-to-zero fall back to defaults here, on the first Init as well as on
    // Shutdown. Other options, such as the core increment and the failure count, keep their
    // values.
    SetMaxFastBinDataSize(kDefaultMaxFastBinDataSize);
    mbHighAllocationEnabled = false;
    mbTrimToZero = false;
    mnMMapCount = 0;
    mnMMapMallocTotal = 0;
    mnMaxMemoryLimit = 0x10000;
    mnMMapThreshold = 0x20000;
    Chunk* mapped = reinterpret_cast<Chunk*>(mMMapListStorage);
    mapped->mnPriorSize = 0;
    mapped->mnSize = 0;
    mapped->mpPrevChunk = mapped;
    mapped->mpNextChunk = mapped;
    mnTrimThreshold = 0x40000;
    mnTopPad = 0x10000;
    mnPageSize = GetPageSize();
}

bool GeneralAllocator::Init(void* core, size_t coreSize, bool shouldFreeCore, bool shouldTrimCore,
                            CoreFreeFunction coreFreeFunction, void* coreFreeFunctionContext) {
    // The flag is set before the other steps because AddCore below calls Init on a heap that is
    // not initialized. Later calls skip this block and can still add a core.
    if (!mbInitialized) {
        mbInitialized = true;
        // The mutex must exist before the lock object is built, so that InitState already runs
        // under it.
        SetOption(kOptionEnableThreadSafety, 1);
        ZEMAutoMutex lock(mpMutex);
        InitState();
    }
    // Init answers true even if AddCore declines the core; the heap then starts without it.
    if (core || coreSize)
        AddCore(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction, coreFreeFunctionContext);
    // A separate flag, since Init may run several times while the callbacks must see one start per
    // Shutdown.
    if (!mbInitCallbacksCalled) {
        mbInitCallbacksCalled = true;
        for (InitCallbackNode* node = gpInitCallbackNode; node; node = node->mpNext)
            node->mpInitCallbackFunction(this, true, node->mpContext);
    }
    return true;
}

bool GeneralAllocator::Shutdown() {
    // The callbacks run before the lock below is taken and while the cores still exist, so they
    // can still use the heap.
    if (mbInitCallbacksCalled) {
        for (InitCallbackNode* node = gpInitCallbackNode; node; node = node->mpNext)
            node->mpInitCallbackFunction(this, false, node->mpContext);
        mbInitCallbacksCalled = false;
    }
    ZEMMutexLock(mpMutex);
    if (mbInitialized) {
        // Must come before mbInitialized is cleared: on an uninitialized heap ClearFastBins would
        // start it up again through Init.
        if (mbHaveFastChunks) ClearFastBins();
        mbInitialized = false;
        // Each core is unlinked before it is freed, as its links lie in its own memory. A core
        // that FreeCore leaves alone is dropped from the ring too, so the loop ends either way.
        while (mHeadCoreBlock.mpPrevCoreBlock != &mHeadCoreBlock) {
            CoreBlock* core = mHeadCoreBlock.mpPrevCoreBlock;
            UnlinkCoreBlock(core);
            FreeCore(core, true);
        }
        // Forget every chunk: they lay in the cores just given back.
        const size_t fastLimit = mnMaxFastBinChunkSize;
        // InitState restores the default fast bin limit, so the current limit is carried across
        // it.
        InitState();
        mnMaxFastBinChunkSize = fastLimit;
    }
    ZEMMutex* mutex = mpMutex;
    // The member is cleared while the lock is held; the local copy is then needed to unlock the
    // mutex before it is destroyed.
    mpMutex = nullptr;
    if (mutex) {
        ZEMMutexUnlock(mutex);
        ZEMMutexDestroy(mutex);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Options and small settings

void GeneralAllocator::SetMaxFastBinDataSize(size_t size) {
    if (size == 0) {
        // Smaller than any chunk: nothing enters a fast bin.
        mnMaxFastBinChunkSize = kMinChunkSize / 2;
        return;
    }
    if (size > kMaxFastBinDataSize) size = kMaxFastBinDataSize;
    // Kept as a chunk size, because MallocChunk and FreeInternal compare chunk sizes with it.
    mnMaxFastBinChunkSize = GetChunkSizeFromDataSize(size);
}

void GeneralAllocator::SetOption(int option, int64_t value) {
    // Handled ahead of the lock below, since this option creates or destroys the very mutex that
    // lock would hold. Enabling it twice keeps the existing mutex.
    if (option == kOptionEnableThreadSafety) {
        if (value) {
            if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
        } else if (mpMutex) {
            ZEMMutex* mutex = mpMutex;
            // Taking the lock first waits until a thread inside the heap has left it. The caller
            // must make sure that no other thread enters or waits meanwhile.
            ZEMMutexLock(mutex);
            mpMutex = nullptr;
            ZEMMutexUnlock(mutex);
            ZEMMutexDestroy(mutex);
        }
        return;
    }
    ZEMAutoMutex lock(mpMutex);
    // The fallback covers a page size that is not known yet, so the rounding below never gets an
    // alignment of 0.
    const size_t page = mnPageSize ? mnPageSize : kDefaultPageSize;
    // Size options read a negative value as 0, while the on/off options test the raw value, so -1
    // turns them on.
    const size_t v = value < 0 ? 0 : static_cast<size_t>(value);
    switch (option) {
        case kOptionEnableSystemAlloc:
            mbSystemAllocEnabled = value != 0;
            break;
        case kOptionCoreIncrementSize:
            // With 4096-byte pages, 100 becomes 4096 and 5000 becomes 8192; 0 restores the
            // default.
            mnCoreIncrementSize = v == 0 ? kDefaultCoreIncrementSize : ZEM_AlignUp(v < page ? page : v, page);
            break;
        case kOptionMaxMallocMapSize:
            if (v == 0)
                mnMaxMallocMapSize = 0x100000;
            else {
                // Rounded like the core increment and then capped by it, so to raise both, set the
                // increment first.
                size_t s = ZEM_AlignUp(v < page ? page : v, page);
                mnMaxMallocMapSize = s > mnCoreIncrementSize ? mnCoreIncrementSize : s;
            }
            break;
        case kOptionMaxFastBinRequestSize:
            // Emptied while the old limit still holds: under a lower limit MallocChunk would no
            // longer look into the upper fast bins, and their chunks would lie idle until the next
            // clearing.
            if (mbHaveFastChunks) ClearFastBins();
            SetMaxFastBinDataSize(v);
            break;
        case kOptionTrimThreshold:
            mnTrimThreshold = v;
            break;
        case kOptionTrimPadSize:
            mnTopPad = v;
            break;
        case kOptionMMapThreshold:
            mnMMapThreshold = v;
            break;
        case kOptionMaxMemoryLimit:
            mnMaxMemoryLimit = v;
            break;
        case kOptionEnableHighAllocation:
            mbHighAllocationEnabled = value != 0;
            break;
        case kOptionMMapTopDown:
            mnMMapPageSize = v;
            break;
        case kOptionTraceInternalMemory:
            mbTraceInternalMemory = value != 0;
            break;
        case kOptionMaxMallocFailureCount:
            mnMaxMallocFailureCount = static_cast<unsigned>(v);
            break;
        case kOptionEnableUnsortedBin:
            mbUnsortedBinEnabled = value != 0;
            break;
        case kOptionEnableTrimToZero:
            mbTrimToZero = value != 0;
            break;
        case kOptionLockDuringMalloc:
            mbLockDuringMalloc = value != 0;
            break;
        default:
            break;
    }
}

void GeneralAllocator::SetMallocFailureFunction(MallocFailureFunction function, void* context) {
    ZEMAutoMutex lock(mpMutex);
    mpMallocFailureFunction = function;
    mpMallocFailureFunctionContext = context;
}

void GeneralAllocator::Lock(bool lock) {
    // The lock nests, so a thread can hold it across several heap calls. Each Lock(true) needs its
    // own Lock(false).
    if (lock)
        ZEMMutexLock(mpMutex);
    else
        ZEMMutexUnlock(mpMutex);
}

void GeneralAllocator::ResetLockAfterFork() {
    // After a fork only the calling thread lives on in the child, so a mutex held by another
    // thread would stay locked for good. It is rebuilt in the same storage without unlocking; a
    // heap without a mutex stays without one.
    if (mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
}

void* GeneralAllocator::AsInterface(uint32_t id) {
    return id == kGeneralAllocatorInterfaceId ? this : nullptr;
}

// Releases the mutex completely while the user's function runs, so other threads can free memory
// meanwhile. A caller that holds Lock(true) around Malloc has a depth of 2, which takes two
// unlocks and two locks afterwards. The saved pointer is locked again, so the function must leave
// the heap's mutex in place.
bool GeneralAllocator::CallMallocFailureFunction(size_t size, size_t minSize) {
    const int depth = ZEMMutexGetLockCount(mpMutex);
    ZEMMutex* mutex = mpMutex;
    for (int i = 0; i < depth; ++i) ZEMMutexUnlock(mutex);
    const bool result = mpMallocFailureFunction(this, size, minSize, mpMallocFailureFunctionContext);
    for (int i = 0; i < depth; ++i) ZEMMutexLock(mutex);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Bins

bool GeneralAllocator::GetChunkIsListHead(const Chunk* chunk) const {
    // Bin headers lie inside the heap object, so an address range tells them from real chunks.
    // UnlinkChunkFromBin needs this because a header has no chunk size to compare.
    return Addr(chunk) >= Addr(mBinStorage) && Addr(chunk) < Addr(mBinStorage) + sizeof(mBinStorage);
}

// prev and next must be neighbours, or both the header of an empty bin. Flags, skip links and the
// bitmap are left to the caller.
void GeneralAllocator::LinkChunk(Chunk* chunk, Chunk* prev, Chunk* next) {
    chunk->mpPrevChunk = prev;
    chunk->mpNextChunk = next;
    prev->mpNextChunk = chunk;
    next->mpPrevChunk = chunk;
}

// Knows nothing of skip links, so a chunk in a large bin has to go through UnlinkChunkFromBin
// instead.
void GeneralAllocator::UnlinkChunk(Chunk* chunk) {
    chunk->mpPrevChunk->mpNextChunk = chunk->mpNextChunk;
    chunk->mpNextChunk->mpPrevChunk = chunk->mpPrevChunk;
}

// Chunks enter at the front and MallocChunk takes them from the back, so the oldest is looked at
// first. The chunk must not carry the large-bin flag, because MallocChunk unlinks it with the
// plain UnlinkChunk.
void GeneralAllocator::LinkUnsortedFront(Chunk* chunk) {
    Chunk* bin = GetBin(1);
    LinkChunk(chunk, bin, bin->mpNextChunk);
}

// A large bin is sorted from the largest chunk at the front to the smallest at the back. The first
// chunk of each size represents it, and skip links join the representatives in a ring through the
// bin header. Chunks in small bins or the unsorted list lack the flag and are simply unlinked.
void GeneralAllocator::UnlinkChunkFromBin(Chunk* chunk) {
    if (chunk->mnSize & kChunkFlagLargeBin) {
        const size_t size = GetChunkSize(chunk);
        Chunk* prev = chunk->mpPrevChunk;
        const bool representative = GetChunkIsListHead(prev) || GetChunkSize(prev) != size;
        if (representative) {
            Chunk* larger = chunk->mpLargerChunk;
            Chunk* smaller = chunk->mpSmallerChunk;
            // No other chunk has this size, so the skip ring closes over the gap.
            if (chunk->mpNextChunk == smaller) {
                larger->mpSmallerChunk = smaller;
                smaller->mpLargerChunk = larger;
            } else {
                // The next chunk of equal size takes over as representative. In a bin with 2096,
                // 2080, 2080 and 2048, removing the first 2080 links the second one to 2096 and
                // 2048.
                Chunk* follower = chunk->mpNextChunk;
                follower->mpLargerChunk = larger;
                follower->mpSmallerChunk = smaller;
                larger->mpSmallerChunk = follower;
                smaller->mpLargerChunk = follower;
            }
        }
        chunk->mnSize &= ~kChunkFlagLargeBin;
    }
    UnlinkChunk(chunk);
}

// The chunk must be in no list, and size must be its current size without flags.
void GeneralAllocator::PlaceUnsortedChunkInBin(Chunk* chunk, size_t size) {
    if (size < kMinLargeChunkSize) {
        const size_t index = GetSmallBinIndexFromChunkSize(size);
        Chunk* bin = GetBin(index);
        // Entering at the front while MallocChunk takes from the back means that the chunk freed
        // longest ago is reused first.
        LinkChunk(chunk, bin, bin->mpNextChunk);
        MarkBinBitmapBit(index);
        return;
    }
    const size_t index = GetLargeBinIndexFromChunkSize(size);
    Chunk* bin = GetBin(index);
    // Tells UnlinkChunkFromBin that this chunk sits in a sorted bin and may carry skip links.
    chunk->mnSize |= kChunkFlagLargeBin;
    if (bin->mpNextChunk == bin) {
        LinkChunk(chunk, bin, bin);
        chunk->mpLargerChunk = bin;
        chunk->mpSmallerChunk = bin;
        bin->mpLargerChunk = chunk;
        bin->mpSmallerChunk = chunk;
    } else if (size < GetChunkSize(bin->mpPrevChunk)) {
        // The header closes the skip ring: its mpLargerChunk is the smallest representative and
        // its mpSmallerChunk the largest. A new smallest size can therefore be appended without a
        // walk.
        Chunk* smallestRep = bin->mpLargerChunk;
        LinkChunk(chunk, bin->mpPrevChunk, bin);
        chunk->mpLargerChunk = smallestRep;
        chunk->mpSmallerChunk = bin;
        smallestRep->mpSmallerChunk = chunk;
        bin->mpLargerChunk = chunk;
    } else {
        Chunk* rep = bin->mpSmallerChunk;  // the largest size
        while (GetChunkSize(rep) > size) rep = rep->mpSmallerChunk;
        // The walk cannot reach the header, because the last chunk is not larger than size;
        // otherwise the branch above would have run.
        Chunk* larger = rep->mpLargerChunk;
        if (GetChunkSize(rep) == size) {
            // The new chunk goes in front of its equals and takes over as representative. The old
            // one keeps stale skip links, which UnlinkChunkFromBin sets anew if it ever represents
            // the size again.
            chunk->mpLargerChunk = larger;
            chunk->mpSmallerChunk = rep->mpSmallerChunk;
            larger->mpSmallerChunk = chunk;
            rep->mpSmallerChunk->mpLargerChunk = chunk;
        } else {
            // The size is new to the bin: for 2064 in a bin of 2096, 2080 and 2048 the walk stops
            // at 2048, and the chunk goes between 2080 and 2048.
            chunk->mpLargerChunk = larger;
            chunk->mpSmallerChunk = rep;
            larger->mpSmallerChunk = chunk;
            rep->mpLargerChunk = chunk;
        }
        // rep's predecessor is the last chunk of the next larger size or the header, so the order
        // by size holds in both cases.
        LinkChunk(chunk, rep->mpPrevChunk, rep);
    }
    // A set bit only says that the bin may hold chunks. Unlinking leaves it set, and the scan in
    // MallocChunk clears it on finding the bin empty.
    MarkBinBitmapBit(index);
}

void GeneralAllocator::PlaceChunkInBin(Chunk* chunk, size_t size) {
    PlaceUnsortedChunkInBin(chunk, size);
}

// ---------------------------------------------------------------------------------------------------------------
// Top chunk and high fence

void GeneralAllocator::AdjustHighFence() {
    // The fence is the middle of the top chunk: a top at 0x10000 with size 0x8000 puts it at
    // 0x14000. Once AddCoreInternal has turned it off, it stays off until InitState.
    if (!mbHighFenceOff) mpHighFence = reinterpret_cast<char*>(mpTopChunk) + GetChunkSize(mpTopChunk) / 2;
}

// The chunk in front must be in use, as its flag is set without a check, and top must already be
// out of any bin. The prior size written behind the top lets the chunk there find the top's start
// when it is freed.
void GeneralAllocator::AdjustTopChunk(Chunk* top, size_t size) {
    top->mnSize = size | kChunkFlagPrevInUse;
    GetChunkAtOffset(top, static_cast<ptrdiff_t>(size))->mnPriorSize = size;
    top->mpPrevChunk = top;
    top->mpNextChunk = top;
    mpTopChunk = top;
    AdjustHighFence();
}

void GeneralAllocator::SetNewTopChunk(Chunk* chunk, bool keepOld) {
    // The initial top is the header of the unsorted list itself and must not be linked into it. A
    // real old top lives on as an ordinary free chunk.
    if (keepOld && mpTopChunk != mpInitialTopChunk) LinkUnsortedFront(mpTopChunk);
    chunk->mpPrevChunk = chunk;
    chunk->mpNextChunk = chunk;
    mpTopChunk = chunk;
    AdjustHighFence();
}

void GeneralAllocator::FindAndSetNewTopChunk() {
    // Picks the first free chunk that is over 8192 bytes or ends at its core's fence, else the
    // largest free chunk of the first core that has one. The old top must be given up beforehand,
    // since the choice is unlinked from a bin and the top is in none.
    Chunk* best = nullptr;
    size_t bestSize = 0;
    for (CoreBlock* core = mHeadCoreBlock.mpNextCoreBlock; core != &mHeadCoreBlock && !best;
         core = core->mpNextCoreBlock) {
        Chunk* fence = GetFenceChunk(core);
        Chunk* largest = nullptr;
        size_t largestSize = 0;
        for (Chunk* c = core->mpFirstChunk; c < fence; c = GetNextChunk(c)) {
            const size_t size = GetChunkSize(c);
            // A size of 0 would never move the walk on.
            if (size == 0) break;
            // Chunks in fast bins count as in use here too, because the header behind them still
            // says so.
            if (GetChunkIsInUse(c)) continue;
            if (size > 8192 || GetNextChunk(c) == fence) {
                best = c;
                break;
            }
            if (size > largestSize) {
                largest = c;
                largestSize = size;
            }
        }
        if (!best && largestSize > bestSize) {
            best = largest;
            bestSize = largestSize;
        }
    }
    if (!best) {
        mpTopChunk = mpInitialTopChunk;
        return;
    }
    UnlinkChunkFromBin(best);
    best->mpPrevChunk = best;
    best->mpNextChunk = best;
    mpTopChunk = best;
}

// ---------------------------------------------------------------------------------------------------------------
// Fast bins

// Takes the free neighbours on both sides out of their bins and into the chunk; answers whether the merged chunk
// borders the top chunk (the caller then grows the top instead of binning it).
bool GeneralAllocator::MergeWithFreeNeighbours(Chunk*& chunk, size_t& size) {
    bool touchesTop = false;
    // This flag describes the chunk in front. Only while it is clear does mnPriorSize hold that
    // chunk's size.
    if (!(chunk->mnSize & kChunkFlagPrevInUse)) {
        Chunk* prev = GetPrevChunk(chunk);
        // The top lies in no bin, so it is absorbed without unlinking.
        if (prev == mpTopChunk)
            touchesTop = true;
        else
            UnlinkChunkFromBin(prev);
        size += GetChunkSize(prev);
        chunk = prev;
    }
    // Start and size have moved together, so this is still the chunk behind the original one. A
    // chunk of 48 between free ones of 64 and 80 ends up as 192 at the start of the first.
    Chunk* next = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(size));
    if (next == mpTopChunk) {
        touchesTop = true;
        size += GetChunkSize(next);
    } else if (GetChunkIsInUse(next)) {
        // The chunk behind must learn that the memory in front of it is now free, or it would not
        // merge backwards later. A core's first fence counts as in use, so merging stops at the
        // end of the core.
        next->mnSize &= ~kChunkFlagPrevInUse;
    } else {
        // The header beyond this free chunk already has its previous-in-use flag clear, so just
        // its prior size needs an update, which the callers write.
        UnlinkChunkFromBin(next);
        size += GetChunkSize(next);
    }
    return touchesTop;
}

// Does the merge that FreeInternal put off. The caller must have taken the chunk off its fast list
// already.
void GeneralAllocator::CoalesceFastChunk(Chunk* chunk) {
    chunk->mnSize &= ~(kChunkFlagFastBin | kChunkFlagInternal);
    size_t size = GetChunkSize(chunk);
    const bool touchesTop = MergeWithFreeNeighbours(chunk, size);
    if (touchesTop) {
        AdjustTopChunk(chunk, size);
        return;
    }
    // The merge took in a free chunk in front if there was one, so whatever precedes the result is
    // in use.
    chunk->mnSize = size | kChunkFlagPrevInUse;
    GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(size))->mnPriorSize = size;
    LinkUnsortedFront(chunk);
}

void GeneralAllocator::ClearFastBins() {
    if (!mbInitialized) {
        Init(nullptr, 0, true, false, nullptr, nullptr);
        return;
    }
    for (size_t i = 0; i < kFastBinCount; ++i) {
        Chunk* chunk = mpFastBinArray[i];
        mpFastBinArray[i] = nullptr;
        while (chunk) {
            // Read first, because coalescing links the chunk elsewhere and overwrites mpNextChunk.
            // The next chunk cannot be swallowed meanwhile, as it still counts as in use.
            Chunk* next = chunk->mpNextChunk;
            CoalesceFastChunk(chunk);
            chunk = next;
        }
    }
    mbHaveFastChunks = false;
}

void GeneralAllocator::ClearCache() {
    ZEMAutoMutex lock(mpMutex);
    if (mbHaveFastChunks) ClearFastBins();
}

// ---------------------------------------------------------------------------------------------------------------
// Allocation

GeneralAllocator::Chunk* GeneralAllocator::SplitChunkTail(Chunk* chunk, bool unlink, size_t size, size_t wanted) {
    // Hands out the front of a free chunk; size must be its full size and not below wanted.
    // Unlinking comes first because it reads the size and the large-bin flag, which are
    // overwritten further down.
    if (unlink) UnlinkChunkFromBin(chunk);
    // A rest too small to be a chunk stays with the block, so the caller may get more than it
    // wanted.
    if (size - wanted < kMinChunkSize) {
        SetChunkIsInUse(chunk);
        return chunk;
    }
    Chunk* remainder = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(wanted));
    const size_t remainderSize = size - wanted;
    // With size 256 and wanted 96 the remainder is 160 bytes at offset 96. Its previous-in-use
    // flag is what marks the front as taken; the chunk behind already counts the memory before it
    // as free.
    remainder->mnSize = remainderSize | kChunkFlagPrevInUse;
    GetChunkAtOffset(remainder, static_cast<ptrdiff_t>(remainderSize))->mnPriorSize = remainderSize;
    chunk->mnSize = wanted | (chunk->mnSize & (kChunkFlagPrevInUse | kChunkFlagMMapped | kChunkFlagInternal));
    LinkUnsortedFront(remainder);
    // Remembered so that the next small request can be cut from the same place.
    if (wanted < kMinLargeChunkSize) mpLastRemainderChunk = remainder;
    return chunk;
}

GeneralAllocator::Chunk* GeneralAllocator::MallocChunk(size_t cs, int flags, size_t requestedSize) {
    // cs is a full chunk size with the header included, while requestedSize only goes to the
    // failure callback. The result is already marked in use.
    if (!mbInitialized) Init();
    unsigned failureCount = 0;
    for (;;) {
        const bool high = (flags & kAllocationFlagHigh) != 0;
        const bool small = cs < kMinLargeChunkSize;
        size_t index = GetBinIndexFromChunkSize(cs);
        // With this flag the first round skips the bins and tries the top alone. If that fails,
        // the flag is dropped and a full search follows.
        const bool topFirst = (flags & kAllocationFlagTopFirst) != 0;

        if (!topFirst) {
            // Pops the chunk freed last. The header behind it never stopped counting it as in use,
            // so no flag has to be set there.
            if (cs <= mnMaxFastBinChunkSize && !high) {
                Chunk** bin = &mpFastBinArray[GetFastBinIndexFromChunkSize(cs)];
                if (Chunk* chunk = *bin) {
                    *bin = chunk->mpNextChunk;
                    chunk->mnSize &= ~(kChunkFlagFastBin | kChunkFlagInternal);
                    return chunk;
                }
            }
            if (small) {
                Chunk* bin = GetBin(index);
                Chunk* back = bin->mpPrevChunk;
                if (back != bin && ChunkMatchesLowHigh(high, back, cs)) {
                    SetChunkIsInUse(back);
                    UnlinkChunk(back);
                    return back;
                }
            } else if (mbHaveFastChunks) {
                // Merges small freed pieces that lie side by side, so that together they can serve
                // a large request.
                ClearFastBins();
            }
        }

        for (;;) {
            if (!topFirst) {
                Chunk* unsorted = GetBin(1);
                Chunk* victim;
                Chunk* found = nullptr;
                // Each chunk gets one chance as an exact match and is then sorted into its bin, so
                // the list is emptied unless a match ends the walk early.
                while ((victim = unsorted->mpPrevChunk) != unsorted) {
                    const size_t size = GetChunkSize(victim);
                    // When the last remainder is the only chunk in the list, a small request is
                    // cut from it. A run of small requests thus gets neighbouring memory.
                    if (small && victim == mpLastRemainderChunk && victim->mpPrevChunk == unsorted &&
                        size > cs + kMinChunkSize && ChunkMatchesLowHigh(high, victim, cs)) {
                        found = SplitChunkTail(victim, true, size, cs);
                        break;
                    }
                    UnlinkChunk(victim);
                    if (size == cs && ChunkMatchesLowHigh(high, victim, cs)) {
                        SetChunkIsInUse(victim);
                        found = victim;
                        break;
                    }
                    PlaceUnsortedChunkInBin(victim, size);
                }
                if (found) return found;

                if (!small) {
                    Chunk* bin = GetBin(index);
                    // Walks the representatives from the smallest size upward, so the first fit is
                    // the tightest in the bin and chunks of equal size cost one step.
                    for (Chunk* rep = bin->mpLargerChunk; rep != bin; rep = rep->mpLargerChunk) {
                        const size_t size = GetChunkSize(rep);
                        if (size >= cs && ChunkMatchesLowHigh(high, rep, cs))
                            return SplitChunkTail(rep, true, size, cs);
                    }
                }

                // Bitmap scan of the bins above.
                size_t i = index + 1;
                while (i < kBinCount) {
                    size_t word = i >> 5;
                    // Masks off the bins below i: for bin 70 the word is 2 and the bit 6, so bins
                    // 64 to 69 are ignored.
                    uint32_t bits = mBinBitmap[word] & (~0u << (i & 31));
                    while (!bits) {
                        if (++word >= kBinBitmapWordCount) break;
                        bits = mBinBitmap[word];
                    }
                    if (!bits) break;
                    i = (word << 5) + static_cast<size_t>(__builtin_ctz(bits));
                    Chunk* bin = GetBin(i);
                    if (bin->mpPrevChunk == bin) {
                        ClearBinBitmapBit(i);
                    } else {
                        // Large bins have their smallest chunk at the back, so starting there
                        // finds the tightest fit.
                        for (Chunk* c = bin->mpPrevChunk; c != bin; c = c->mpPrevChunk) {
                            const size_t size = GetChunkSize(c);
                            if (size >= cs && ChunkMatchesLowHigh(high, c, cs))
                                return SplitChunkTail(c, true, size, cs);
                        }
                    }
                    ++i;
                }
            }

            // The top chunk.
            Chunk* top = mpTopChunk;
            const size_t topSize = GetChunkSize(top);
            // The top has to keep at least a minimum chunk after the cut, so it is never used up
            // completely.
            if (topSize >= kMinChunkSize && cs + kMinChunkSize <= topSize) {
                // Low requests take the start of the top and high ones its end. From a top of 4096
                // bytes, a chunk of 256 comes from offset 0 or from offset 3840.
                if (!high) {
                    Chunk* chunk = top;
                    chunk->mnSize = cs | kChunkFlagPrevInUse;
                    AdjustTopChunk(GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs)), topSize - cs);
                    return chunk;
                }
                Chunk* chunk = GetChunkAtOffset(top, static_cast<ptrdiff_t>(topSize - cs));
                // The previous-in-use flag stays clear, because the free top now lies in front of
                // this chunk.
                chunk->mnSize = cs;
                Chunk* next = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs));
                next->mnPriorSize = cs;
                next->mnSize |= kChunkFlagPrevInUse;
                AdjustTopChunk(top, topSize - cs);
                return chunk;
            }
            if (!topFirst && mbHaveFastChunks) {
                // ClearFastBins resets mbHaveFastChunks, so the search is repeated at most once
                // per round.
                ClearFastBins();
                continue;
            }
            break;
        }

        if (topFirst) {
            flags &= ~kAllocationFlagTopFirst;
            continue;
        }
        if (!(flags & kAllocationFlagRetry) && !mbHighFenceOff) {
            // The other end of the heap gets one try before a new core is added. The retry flag
            // keeps the nested call from flipping back again.
            int other = flags | kAllocationFlagRetry;
            if (high)
                other &= ~(kAllocationFlagHigh | kAllocationFlagEndFit);
            else
                other |= kAllocationFlagHigh;
            return MallocChunk(cs, other, requestedSize);
        }
        if (mbSystemAllocEnabled) {
            if (Chunk* chunk = ExtendCoreInternal(cs)) {
                // The chunk may fill its whole core, and the fence behind it then still counts it
                // as free.
                SetChunkIsInUse(chunk);
                return chunk;
            }
        }
        // With a limit of 3 the callback runs at most twice. If it answers true, the whole search
        // starts over, since the bins may have changed while the lock was released.
        if (mpMallocFailureFunction && ++failureCount < mnMaxMallocFailureCount &&
            CallMallocFailureFunction(requestedSize, requestedSize + 64))
            continue;
        return nullptr;
    }
}

void* GeneralAllocator::MallocInternal(size_t size, int flags) {
    // A chunk size of 0 stands for a size that cannot be served.
    const size_t cs = GetChunkSizeFromDataSize(size);
    if (!cs) return nullptr;
    Chunk* chunk = MallocChunk(cs, flags, size);
    return chunk ? GetDataPtrFromChunkPtr(chunk) : nullptr;
}

void GeneralAllocator::FreeInternal(void* p) {
    if (!p) return;
    Chunk* chunk = GetChunkPtrFromDataPtr(p);
    size_t size = GetChunkSize(chunk);
    // Pushes the chunk without merging it; the header behind keeps its in-use flag, so neighbours
    // leave it alone until ClearFastBins. The chunk has to suit low requests, because MallocChunk
    // pops from these lists without checking the position.
    if (size <= mnMaxFastBinChunkSize && ChunkMatchesLowHigh(false, chunk, size)) {
        Chunk** bin = &mpFastBinArray[GetFastBinIndexFromChunkSize(size)];
        chunk->mpNextChunk = *bin;
        *bin = chunk;
        chunk->mnSize |= kChunkFlagFastBin | kChunkFlagInternal;
        mbHaveFastChunks = true;
        return;
    }
    if (GetChunkIsMMapped(chunk)) return;

    const bool touchesTop = MergeWithFreeNeighbours(chunk, size);
    if (touchesTop) {
        AdjustTopChunk(chunk, size);
    } else {
        chunk->mnSize = size | kChunkFlagPrevInUse;
        GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(size))->mnPriorSize = size;
        if (mbUnsortedBinEnabled)
            LinkUnsortedFront(chunk);
        else
            PlaceChunkInBin(chunk, size);
    }
    // Trimming is tried only if the merged chunk has at least 64 KB, reaches the threshold and
    // borders a fence, which is smaller than any real chunk. Only then can it fill a whole core.
    if (size > 0xFFFF && size >= mnTrimThreshold &&
        GetChunkSize(GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(size))) < kMinChunkSize)
        TrimCore(mnTopPad);
}

void GeneralAllocator::LocalChunkCopy(void* dest, const void* src, size_t n) {
    // Short copies go word by word and drop a rest below one word, so n must be a multiple of the
    // word size. The caller passes a chunk size less one size field, on 64-bit for example 32 - 8
    // = 24, which is three words.
    if (n <= 32) {
        size_t* d = static_cast<size_t*>(dest);
        const size_t* s = static_cast<const size_t*>(src);
        for (size_t i = 0; i < n / sizeof(size_t); ++i) d[i] = s[i];
    } else {
        std::memcpy(dest, src, n);
    }
}

// Needs a multiple of the word size, just like LocalChunkCopy.
void GeneralAllocator::LocalChunkClear(void* dest, size_t n) {
    if (n <= 32) {
        size_t* d = static_cast<size_t*>(dest);
        for (size_t i = 0; i < n / sizeof(size_t); ++i) d[i] = 0;
    } else {
        std::memset(dest, 0, n);
    }
}

// Tries to grow into the top, then into a free chunk behind, and only then moves the data. When it
// returns null for lack of memory, the old block is still valid and unchanged.
void* GeneralAllocator::ReallocInternal(void* p, size_t size, int flags) {
    if (!p) return MallocInternal(size, flags);
    Chunk* chunk = GetChunkPtrFromDataPtr(p);
    if (GetChunkIsMMapped(chunk)) return nullptr;
    const size_t cs = GetChunkSizeFromDataSize(size);
    if (!cs) return nullptr;
    size_t old = GetChunkSize(chunk);
    if (cs > old) {
        Chunk* next = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(old));
        if (next == mpTopChunk) {
            const size_t topSize = GetChunkSize(next);
            // As in MallocChunk, the top must keep a minimum chunk.
            if (old + topSize >= cs + kMinChunkSize) {
                SetChunkSizePreserveFlags(chunk, cs);
                AdjustTopChunk(GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs)), old + topSize - cs);
                return p;
            }
        }
        if (next != mpTopChunk && !GetChunkIsInUse(next) && old + GetChunkSize(next) >= cs) {
            UnlinkChunkFromBin(next);
            // From here old includes the absorbed chunk, and the shared code at the end cuts off
            // what is not needed.
            old += GetChunkSize(next);
        } else {
            Chunk* other = MallocChunk(cs, flags, size);
            if (!other) return nullptr;
            // The search may return the very chunk behind this one, for instance after merging
            // fast chunks. The two are then joined and no data moves.
            if (other == next) {
                old += GetChunkSize(next);
            } else {
                void* q = GetDataPtrFromChunkPtr(other);
                // Copies the full usable size of the old block. This has to happen before the
                // free, which writes list links into the old data.
                LocalChunkCopy(q, p, old - kSizeTypeSize);
                FreeInternal(p);
                return q;
            }
        }
    }
    if (old - cs >= kMinChunkSize) {
        SetChunkSizePreserveFlags(chunk, cs);
        Chunk* tail = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs));
        // Shrinking a chunk of 256 to 96 leaves a tail of 160, which is made to look like a block
        // in use and then freed.
        tail->mnSize = (old - cs) | kChunkFlagPrevInUse;
        // Needed when a free neighbour was absorbed: the chunk behind still counts this memory as
        // free, and a fast bin would rely on the opposite.
        SetChunkIsInUse(tail);
        FreeInternal(GetDataPtrFromChunkPtr(tail));
    } else {
        // A rest below the minimum chunk size stays in the block.
        SetChunkSizePreserveFlags(chunk, old);
        SetChunkIsInUse(chunk);
    }
    return p;
}

void* GeneralAllocator::CallocInternal(size_t count, size_t size, int flags) {
    size_t total;
    // A product that does not fit in size_t gives null instead of a block that is too small.
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    void* p = MallocInternal(total, flags);
    // Clears the whole usable area, so the spare bytes beyond the request are zero too.
    if (p) LocalChunkClear(p, GetChunkSize(GetChunkPtrFromDataPtr(p)) - kSizeTypeSize);
    return p;
}

// Finds the lowest position in a free chunk at which cs fits and the data address plus offset is
// aligned; alignment must be a power of two. highest, if given, is written even when the result is
// null, and can itself be null.
GeneralAllocator::Chunk* GeneralAllocator::GetAlignedChunkPositionChecked(const Chunk* chunk, size_t cs,
                                                                          size_t alignment, size_t offset,
                                                                          Chunk** highest) const {
    const uintptr_t c = Addr(chunk);
    const uintptr_t end = c + GetChunkSize(chunk);
    if (highest) *highest = GetHighestAlignedChunkPosition(chunk, end, cs, alignment, offset);
    // With a data offset of 16, alignment 64 and the chunk at 0x1000, the sum 0x104F rounds down
    // to 0x1040, and taking off 16 gives 0x1030. The data then starts at 0x1040.
    uintptr_t p = ((c + kDataPtrOffset + offset + alignment - 1) & ~(alignment - 1)) - kDataPtrOffset - offset;
    // The space in front becomes a free chunk of its own, so it is either empty or at least a
    // minimum chunk; otherwise the next aligned position is used.
    if (p != c && p - c < kMinChunkSize) p += alignment;
    if (p + cs > end) return nullptr;
    if (p != c) {
        const intptr_t tail = static_cast<intptr_t>(end - (p + cs));
        if (tail != 0 && tail < static_cast<intptr_t>(kMinChunkSize)) return nullptr;
    }
    return reinterpret_cast<Chunk*>(p);
}

GeneralAllocator::Chunk* GeneralAllocator::GetHighestAlignedChunkPosition(const Chunk* chunk, size_t chunkEnd,
                                                                          size_t cs, size_t alignment,
                                                                          size_t offset) const {
    if (chunkEnd < Addr(chunk) + cs) return nullptr;
    const uintptr_t limit = chunkEnd - cs;
    // Rounds down from the last start that fits. With the end at 0x1400, cs 0x100, a data offset
    // of 16 and alignment 64 this gives 0x12F0, leaving 16 bytes behind the block. Such slivers
    // are not ruled out here; the caller has to deal with them.
    const uintptr_t p = ((limit + kDataPtrOffset + offset) & ~(alignment - 1)) - kDataPtrOffset - offset;
    if (p < Addr(chunk)) return nullptr;
    return reinterpret_cast<Chunk*>(p);
}

GeneralAllocator::Chunk* GeneralAllocator::SplitChunkAligned(Chunk* chunk, size_t size, Chunk* position,
                                                             size_t wanted) {
    // The tail behind the block is cut first, then the lead in front of it.
    const size_t lead = Addr(position) - Addr(chunk);
    // With 1024 bytes, a lead of 48 and 96 wanted, the first cut leaves 144 in front and a
    // remainder of 880. SplitChunkLead then divides the 144 into 48 and 96.
    SplitChunkTail(chunk, true, size, lead + wanted);
    return lead ? SplitChunkLead(chunk, position) : chunk;
}

GeneralAllocator::Chunk* GeneralAllocator::SplitChunkLead(Chunk* chunk, Chunk* position) {
    // The lead (at least a minimum chunk) stays a free chunk in front of the block, which keeps the rest; the
    // block's successor already counts it in use.
    const size_t lead = Addr(position) - Addr(chunk);
    const size_t rest = GetChunkSize(chunk) - lead;
    chunk->mnSize = lead | (chunk->mnSize & kChunkFlagPrevInUse);
    position->mnPriorSize = lead;
    position->mnSize = rest;  // previous chunk (the lead) is free
    LinkUnsortedFront(chunk);
    // Replaces the tail that SplitChunkTail may just have recorded.
    if (lead < kMinLargeChunkSize) mpLastRemainderChunk = chunk;
    return position;
}

void* GeneralAllocator::MallocAlignedInternal(size_t size, size_t alignment, size_t alignmentOffset, int flags) {
    if (alignment <= kMinAlignment && alignmentOffset == 0 && !(flags & kAllocationFlagAlwaysAlign))
        return MallocInternal(size, flags);
    if (alignment > kMaxAlignment || alignmentOffset > kMaxRequestSize) return nullptr;
    // The masks below need a power of two. With a minimum alignment of 16, a request for 48
    // becomes 64.
    alignment = NextPowerOf2(alignment < 2 * kMinAlignment ? 2 * kMinAlignment : alignment);
    alignmentOffset = ZEM_AlignUp(alignmentOffset, kMinAlignment);
    const size_t cs = GetChunkSizeFromDataSize(size);
    if (!cs || cs + alignment + alignmentOffset + kMinChunkSize > kMaxChunkSize) return nullptr;
    if (!mbInitialized) Init();
    const bool high = (flags & kAllocationFlagHigh) != 0;

    if ((flags & (kAllocationFlagEndFit | kAllocationFlagBestFit)) ==
        (kAllocationFlagEndFit | kAllocationFlagBestFit)) {
        // Address-ordered search through the unsorted bin and the bins from the request's own upward.
        if (mbHaveFastChunks) ClearFastBins();
        // The two flags together ask for a choice by address: the lowest fitting chunk well below
        // the top and the highest one above it are collected. This visits every chunk in the lists
        // concerned, so its cost grows with their length.
        Chunk* lowChunk = nullptr;
        Chunk* lowPosition = nullptr;
        Chunk* highChunk = nullptr;
        Chunk* highPosition = nullptr;
        const uintptr_t top = Addr(mpTopChunk);
        auto consider = [&](Chunk* c) {
            if (GetChunkSize(c) < cs) return;
            Chunk* highest = nullptr;
            Chunk* lowest = GetAlignedChunkPositionChecked(c, cs, alignment, alignmentOffset, &highest);
            if (!lowest) return;
            // Chunks that start less than kHighFenceTopLimit below the top, or exactly that far,
            // count as neither low nor high.
            if (Addr(c) + kHighFenceTopLimit < top) {
                if (!lowChunk || Addr(c) < Addr(lowChunk)) {
                    lowChunk = c;
                    lowPosition = lowest;
                }
            } else if (Addr(c) >= top && highest) {
                if (!highChunk || Addr(c) > Addr(highChunk)) {
                    highChunk = c;
                    highPosition = highest;
                }
            }
        };
        Chunk* unsorted = GetBin(1);
        for (Chunk* c = unsorted->mpNextChunk; c != unsorted; c = c->mpNextChunk) consider(c);
        for (size_t i = GetBinIndexFromChunkSize(cs); i < kBinCount; ++i) {
            Chunk* bin = GetBin(i);
            for (Chunk* c = bin->mpNextChunk; c != bin; c = c->mpNextChunk) consider(c);
        }
        if (high && highChunk) {
            // A chunk's highest position must leave no sliver behind it.
            const size_t tail = Addr(highChunk) + GetChunkSize(highChunk) - (Addr(highPosition) + cs);
            const size_t lead = Addr(highPosition) - Addr(highChunk);
            if ((tail == 0 || tail >= kMinChunkSize) && (lead == 0 || lead >= kMinChunkSize))
                return GetDataPtrFromChunkPtr(SplitChunkAligned(highChunk, GetChunkSize(highChunk), highPosition, cs));
        }
        // With a large top the wish for the lowest address is dropped, so a high request goes to
        // the end of the top rather than into a low chunk.
        if (GetChunkSize(mpTopChunk) > kHighFenceTopLimit) flags &= ~kAllocationFlagLowestAddress;
        if (lowChunk && (!high || (flags & kAllocationFlagLowestAddress)))
            return GetDataPtrFromChunkPtr(SplitChunkAligned(lowChunk, GetChunkSize(lowChunk), lowPosition, cs));
        const size_t topSize = GetChunkSize(mpTopChunk);
        if (!(flags & kAllocationFlagLowestAddress) && high &&
            topSize >= cs + alignment + alignmentOffset + kMinChunkSize) {
            Chunk* topChunk = mpTopChunk;
            const uintptr_t end = Addr(topChunk) + topSize;
            Chunk* position = GetHighestAlignedChunkPosition(topChunk, end, cs, alignment, alignmentOffset);
            // What is left in front stays the top and must be at least a minimum chunk.
            if (position && Addr(position) - Addr(topChunk) >= kMinChunkSize) {
                // The block takes everything up to the end of the top, so no sliver is left behind
                // it.
                const size_t chunkSize = end - Addr(position);
                position->mnSize = chunkSize;
                Chunk* next = GetChunkAtOffset(position, static_cast<ptrdiff_t>(chunkSize));
                next->mnPriorSize = chunkSize;
                next->mnSize |= kChunkFlagPrevInUse;
                AdjustTopChunk(topChunk, Addr(position) - Addr(topChunk));
                return GetDataPtrFromChunkPtr(position);
            }
        }
    }

    // The general way asks for enough surplus to shift the start, then gives back what is left
    // over at both ends.
    Chunk* q = MallocChunk(cs + alignment + alignmentOffset + kMinChunkSize, flags, size);
    if (!q) return nullptr;
    size_t qSize = GetChunkSize(q);
    Chunk* chunk = q;
    const uintptr_t userOffset = Addr(q) + kDataPtrOffset + alignmentOffset;
    if (userOffset & (alignment - 1)) {
        // With q at 0x1000, a data offset of 16, alignment 256 and no extra offset, the block
        // moves to 0x10F0 and its data to 0x1100, for a lead of 240.
        uintptr_t p = ((userOffset + alignment - 1) & ~(alignment - 1)) - kDataPtrOffset - alignmentOffset;
        // A lead too small to be a chunk is widened by one alignment step. The surplus of
        // alignment plus a minimum chunk covers this.
        if (p - Addr(q) < kMinChunkSize) p += alignment;
        const size_t lead = p - Addr(q);
        chunk = reinterpret_cast<Chunk*>(p);
        const size_t rest = qSize - lead;
        // The lead still counts as in use at this point. FreeInternal clears this flag if it
        // merges the lead, and leaves it set if the lead enters a fast bin.
        chunk->mnSize = rest | kChunkFlagPrevInUse;
        GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(rest))->mnSize |= kChunkFlagPrevInUse;
        q->mnSize = lead | (q->mnSize & kChunkFlagAll);
        FreeInternal(GetDataPtrFromChunkPtr(q));
        qSize = rest;
    }
    if (qSize > cs + kMinChunkSize) {
        SetChunkSizePreserveFlags(chunk, cs);
        Chunk* tail = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs));
        const size_t tailSize = qSize - cs;
        tail->mnSize = tailSize | kChunkFlagPrevInUse;
        Chunk* after = GetChunkAtOffset(tail, static_cast<ptrdiff_t>(tailSize));
        if (after != mpTopChunk && GetChunkIsInUse(after)) {
            FreeInternal(GetDataPtrFromChunkPtr(tail));
        } else {
            // The chunk behind is free: merge it into the tail without going through the fast bins.
            size_t merged = tailSize;
            const bool top = after == mpTopChunk;
            if (!top) UnlinkChunkFromBin(after);
            merged += GetChunkSize(after);
            if (top) {
                AdjustTopChunk(tail, merged);
            } else {
                tail->mnSize = merged | kChunkFlagPrevInUse;
                GetChunkAtOffset(tail, static_cast<ptrdiff_t>(merged))->mnPriorSize = merged;
                LinkUnsortedFront(tail);
            }
        }
    }
    return GetDataPtrFromChunkPtr(chunk);
}

void** GeneralAllocator::MallocMultipleInternal(size_t count, size_t sizeCount, const size_t sizes[], void* results[],
                                                int flags) {
    // Takes one chunk for the whole batch and cuts it into pieces with headers of their own, so
    // that each can be freed separately. Without results, the pointer array is one more chunk
    // behind the pieces, which the caller has to free as well.
    size_t arraySize = 0;
    if (results) {
        if (count == 0) return results;
    } else {
        if (count == 0) return static_cast<void**>(MallocInternal(0, flags));
        size_t bytes;
        if (__builtin_mul_overflow(count, sizeof(void*), &bytes) || !(arraySize = GetChunkSizeFromDataSize(bytes)))
            return nullptr;
    }
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        // Sizes are checked and summed before anything is allocated, so a bad size in the middle
        // leaves nothing to undo. A sizeCount of 1 uses the first size for all pieces.
        const size_t cs = GetChunkSizeFromDataSize(sizes[sizeCount == 1 ? 0 : i]);
        if (!cs || __builtin_add_overflow(total, cs, &total) || total > kMaxRequestSize) return nullptr;
    }
    if (total + arraySize > kMaxRequestSize) return nullptr;
    if (mbHaveFastChunks) ClearFastBins();
    const size_t savedLimit = mnMaxMemoryLimit;
    mnMaxMemoryLimit = 0;
    const size_t need = total + arraySize;
    Chunk* chunk = MallocChunk(need, flags, need - kSizeTypeSize);
    mnMaxMemoryLimit = savedLimit;
    if (!chunk) return nullptr;
    size_t remaining = GetChunkSize(chunk);
    // Only the first piece borders memory outside the chunk, so it inherits the flag; the others
    // follow a piece that is in use.
    const size_t baseFlags = chunk->mnSize & kChunkFlagPrevInUse;
    void** array = results;
    if (!array) {
        // Three pieces of 48 and an array chunk of 32 make a request of 176, with pieces at 0, 48
        // and 96 and the array at 144. Any surplus goes to the array chunk.
        Chunk* arrayChunk = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(total));
        arrayChunk->mnSize = (remaining - total) | kChunkFlagPrevInUse;
        array = static_cast<void**>(GetDataPtrFromChunkPtr(arrayChunk));
        remaining = total;
    }
    Chunk* piece = chunk;
    for (size_t i = 0; i < count; ++i) {
        array[i] = GetDataPtrFromChunkPtr(piece);
        if (i + 1 == count) {
            // The last piece takes all that remains, so the pieces cover their part of the chunk
            // without a gap.
            piece->mnSize = remaining | (i == 0 ? baseFlags : kChunkFlagPrevInUse);
            break;
        }
        const size_t cs = GetChunkSizeFromDataSize(sizes[sizeCount == 1 ? 0 : i]);
        piece->mnSize = cs | (i == 0 ? baseFlags : kChunkFlagPrevInUse);
        remaining -= cs;
        piece = GetChunkAtOffset(piece, static_cast<ptrdiff_t>(cs));
    }
    return array;
}

// ---------------------------------------------------------------------------------------------------------------
// Cores

void GeneralAllocator::AddDoubleFencepost(Chunk* chunk) {
    // The fences are taken from the chunk's own size, so the chunk must be larger than both
    // together.
    const size_t size = (GetChunkSize(chunk) - kDoubleFenceChunkSize) & ~kMinAlignmentMask;
    SetChunkSizePreserveFlags(chunk, size);
    SetFencepostAfterChunk(chunk, size);
}

// Closes a core behind its last chunk. The second fence marks the first as in use, which stops
// merging there. The first one starts with a clear flag because the chunk in front is still free,
// and TrimCore later reads that flag.
void GeneralAllocator::SetFencepostAfterChunk(Chunk* c, size_t n) {
    Chunk* fence = GetChunkAtOffset(c, static_cast<ptrdiff_t>(n));
    fence->mnPriorSize = n;
    fence->mnSize = kFenceChunkSize;
    Chunk* fence2 = GetChunkAtOffset(fence, kFenceChunkSize);
    fence2->mnPriorSize = kFenceChunkSize;
    fence2->mnSize = kFenceChunkSize | kChunkFlagPrevInUse;
}

GeneralAllocator::Chunk* GeneralAllocator::MakeChunkFromCore(void* first, size_t length, size_t flags) {
    Chunk* chunk = static_cast<Chunk*>(first);
    // Nothing lies in front of the first chunk. Both callers pass the previous-in-use flag, so a
    // merge never reaches back into the core header.
    chunk->mnPriorSize = 0;
    chunk->mnSize = length | flags;
    AddDoubleFencepost(chunk);
    return chunk;
}

// mnSize must be filled in before this call, as the table entry copies it.
void GeneralAllocator::LinkCoreBlock(CoreBlock* core) {
    AddCoreTableEntry(core);
    core->mpPrevCoreBlock = &mHeadCoreBlock;
    core->mpNextCoreBlock = mHeadCoreBlock.mpNextCoreBlock;
    mHeadCoreBlock.mpNextCoreBlock->mpPrevCoreBlock = core;
    mHeadCoreBlock.mpNextCoreBlock = core;
}

// The table lets address checks run without the mutex. The size is stored before the start
// address, so a reader that loads the start with acquire order also sees the matching size.
void GeneralAllocator::AddCoreTableEntry(CoreBlock* core) {
    const size_t slot = mnCoreTableCount.load(std::memory_order_relaxed);
    if (slot < kCoreTableSize) {
        mCoreTable[slot].mSize.store(core->mnSize, std::memory_order_relaxed);
        mCoreTable[slot].mBegin.store(Addr(core), std::memory_order_release);
        mnCoreTableCount.store(slot + 1, std::memory_order_release);
    } else {
        // From now on the table no longer lists every core; the flag stays set until InitState.
        mbCoreTableOverflow.store(true, std::memory_order_release);
    }
}

// Must run while the core's memory still exists, since the links are read from it. The table slot
// is zeroed but not used again before InitState restarts the table.
void GeneralAllocator::UnlinkCoreBlock(CoreBlock* core) {
    if (mpLastFoundCore == core) mpLastFoundCore = nullptr;
    const size_t count = mnCoreTableCount.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        if (mCoreTable[i].mBegin.load(std::memory_order_relaxed) == Addr(core))
            mCoreTable[i].mBegin.store(0, std::memory_order_release);
    core->mpPrevCoreBlock->mpNextCoreBlock = core->mpNextCoreBlock;
    core->mpNextCoreBlock->mpPrevCoreBlock = core->mpPrevCoreBlock;
}

bool GeneralAllocator::AddCore(void* core, size_t size, bool shouldFreeCore, bool shouldTrimCore,
                               CoreFreeFunction coreFreeFunction, void* coreFreeFunctionContext) {
    ZEMAutoMutex lock(mpMutex);
    if (!mbInitialized) Init();
    if (core) {
        // A handed-in core may start anywhere; its header and chunks need the chunk alignment.
        const uintptr_t start = ZEM_AlignUp(Addr(core), kMinAlignment);
        if (size < kMinCoreSize + (start - Addr(core))) return false;
        size -= start - Addr(core);
        // A core at 0x1008 with 0x5000 bytes and 16-byte alignment starts at 0x1010 and keeps
        // 0x4FF8 bytes. With 4096-byte pages these are cut to 0x4000.
        if (size > mnPageSize && size % mnPageSize) size -= size % mnPageSize;
        size &= ~kMinAlignmentMask;
        CoreBlock* block = reinterpret_cast<CoreBlock*>(start);
        // FreeCore needs the lead to get back to the address that was handed in.
        block->mnAlignmentLead = static_cast<uint32_t>(start - Addr(core));
        block->mpFirstChunk = reinterpret_cast<Chunk*>(start + kCoreBlockSize);
        block->mnSize = size;
        block->mnSizeInUse = size;
        block->mbMMappedMemory = false;
        block->mbShouldFree = shouldFreeCore;
        block->mbShouldFreeOnShutdown = shouldFreeCore;
        block->mbShouldTrim = shouldTrimCore;
        block->mpCoreFreeFunction = coreFreeFunction;
        block->mpCoreFreeFunctionContext = coreFreeFunctionContext;
        LinkCoreBlock(block);
        Chunk* chunk = MakeChunkFromCore(block->mpFirstChunk, size - kCoreBlockSize, kChunkFlagPrevInUse);
        // The new core serves as the top at once, and the former top moves to the unsorted list.
        SetNewTopChunk(chunk, true);
        return true;
    }
    if (size > 0) {
        Chunk* chunk = AddCoreInternal(size);
        if (!chunk) return false;
        SetNewTopChunk(chunk, true);
        return true;
    }
    return false;
}

GeneralAllocator::Chunk* GeneralAllocator::AddCoreInternal(size_t size) {
    if (size > kMaxRequestSize) return nullptr;
    const size_t page = mnPageSize;
    const size_t minimum = ZEM_AlignUp(size + kCoreOverhead, page);
    const size_t increment = ZEM_AlignUp(mnCoreIncrementSize, page);
    // Small requests still fetch a full increment, so that later ones find room. If malloc
    // refuses, the amount shrinks by a quarter each time, for example 4 MB, 3 MB, 2.25 MB, but
    // never below the minimum.
    size_t amount = minimum > increment ? minimum : increment;
    void* memory = std::malloc(amount);
    while (!memory) {
        amount = ((amount * 3) / 4) & ~kMinAlignmentMask;
        if (amount < minimum) return nullptr;
        memory = std::malloc(amount);
    }
    // The C library gives 16-byte aligned blocks here; align anyway so the layout never depends on it.
    const uintptr_t start = ZEM_AlignUp(Addr(memory), kMinAlignment);
    const size_t usable = (amount - (start - Addr(memory))) & ~kMinAlignmentMask;
    const bool firstCore = mHeadCoreBlock.mpNextCoreBlock == &mHeadCoreBlock;
    CoreBlock* block = reinterpret_cast<CoreBlock*>(start);
    block->mnAlignmentLead = static_cast<uint32_t>(start - Addr(memory));
    block->mpFirstChunk = reinterpret_cast<Chunk*>(start + kCoreBlockSize);
    block->mnSize = usable;
    block->mnSizeInUse = usable;
    block->mbMMappedMemory = false;
    // The heap's first core stays until Shutdown, while later ones can be given back by TrimCore.
    block->mbShouldFree = !firstCore;
    block->mbShouldFreeOnShutdown = true;
    block->mbShouldTrim = !firstCore;
    block->mpCoreFreeFunction = nullptr;
    block->mpCoreFreeFunctionContext = nullptr;
    LinkCoreBlock(block);
    // The new core is at the front of the ring, so a successor other than the head means that
    // there are now at least two cores.
    if (!mbHighFenceOff && mHeadCoreBlock.mpNextCoreBlock->mpNextCoreBlock != &mHeadCoreBlock) {
        mbHighFenceOff = true;
        mpHighFence = nullptr;
    }
    // The chunk is neither the top nor in a list yet; the caller has to file it.
    return MakeChunkFromCore(block->mpFirstChunk, usable - kCoreBlockSize, kChunkFlagPrevInUse);
}

GeneralAllocator::Chunk* GeneralAllocator::ExtendCoreInternal(size_t cs) {
    Chunk* chunk = AddCoreInternal(cs);
    if (!chunk) return nullptr;
    const size_t size = GetChunkSize(chunk);
    if (size > cs + kMinChunkSize) {
        // This call files the old top in the unsorted list. The front of the new core then becomes
        // the block, and AdjustTopChunk makes the rest the top.
        SetNewTopChunk(chunk, true);
        chunk->mnSize = cs | kChunkFlagPrevInUse;
        AdjustTopChunk(GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs)), size - cs);
    } else if (size == cs + kMinChunkSize) {
        // The rest is exactly one minimum chunk, too little for a useful top, so it goes to the
        // unsorted list and the current top stays. With even less to spare, the chunk is returned
        // whole.
        chunk->mnSize = cs | kChunkFlagPrevInUse;
        Chunk* rest = GetChunkAtOffset(chunk, static_cast<ptrdiff_t>(cs));
        rest->mnSize = kMinChunkSize | kChunkFlagPrevInUse;
        GetChunkAtOffset(rest, kMinChunkSize)->mnPriorSize = kMinChunkSize;
        LinkUnsortedFront(rest);
    }
    return chunk;
}

bool GeneralAllocator::FreeCore(CoreBlock* core, bool shutdown) {
    // A core handed in with shouldFreeCore false is left to its owner. The second flag covers
    // cores that are freed at Shutdown but not by trimming.
    if (!core->mbShouldFree && !(shutdown && core->mbShouldFreeOnShutdown)) return false;
    void* memory = reinterpret_cast<char*>(core) - core->mnAlignmentLead;
    if (core->mpCoreFreeFunction)
        core->mpCoreFreeFunction(this, memory, core->mnSize + core->mnAlignmentLead, core->mpCoreFreeFunctionContext);
    else
        std::free(memory);
    return true;
}

size_t GeneralAllocator::TrimCore(size_t) {
    ZEMAutoMutex lock(mpMutex);
    size_t total = 0;
    CoreBlock* core = mHeadCoreBlock.mpNextCoreBlock;
    while (core != &mHeadCoreBlock) {
        // Saved now, because freeing the core destroys its links.
        CoreBlock* nextCore = core->mpNextCoreBlock;
        Chunk* fence = GetFenceChunk(core);
        // A core goes back only if one free chunk fills it: the clear flag in the fence says that
        // the last chunk is free, and stepping back by its size must land on the first chunk. A
        // chunk parked in a fast bin counts as in use and keeps its core alive.
        if (core->mbShouldFree && !(fence->mnSize & kChunkFlagPrevInUse) && GetPrevChunk(fence) == core->mpFirstChunk) {
            Chunk* chunk = core->mpFirstChunk;
            const bool wasTop = chunk == mpTopChunk;
            CoreBlock* prevCore = core->mpPrevCoreBlock;
            if (!wasTop) UnlinkChunkFromBin(chunk);
            UnlinkCoreBlock(core);
            const size_t coreSize = core->mnSize;
            // The remainder would otherwise point into freed memory.
            if (chunk == mpLastRemainderChunk) mpLastRemainderChunk = nullptr;
            if (FreeCore(core, false)) {
                total += coreSize;
                if (wasTop) {
                    // The old top went with its core, so the heap falls back to the empty initial
                    // top before a new one is sought in the cores that are left.
                    mpTopChunk = mpInitialTopChunk;
                    FindAndSetNewTopChunk();
                }
            } else {
                core->mpPrevCoreBlock = prevCore;
                core->mpNextCoreBlock = prevCore->mpNextCoreBlock;
                prevCore->mpNextCoreBlock->mpPrevCoreBlock = core;
                prevCore->mpNextCoreBlock = core;
                AddCoreTableEntry(core);
                if (!wasTop) PlaceChunkInBin(chunk, GetChunkSize(chunk));
            }
        }
        core = nextCore;
    }
    return total;
}

GeneralAllocator::CoreBlock* GeneralAllocator::FindCoreBlockForAddress(const void* p) const {
    // Lookups come in runs from the same core (the global operator delete asks for every block), so the core
    // found last is tried first.
    CoreBlock* last = mpLastFoundCore;
    // One unsigned comparison covers both bounds, since an address below the core wraps to a huge
    // value. The mutex must be held, because a successful walk updates mpLastFoundCore.
    if (last && Addr(p) - Addr(last) < last->mnSize) return last;
    for (CoreBlock* core = mHeadCoreBlock.mpNextCoreBlock; core != &mHeadCoreBlock; core = core->mpNextCoreBlock) {
        if (Addr(p) - Addr(core) < core->mnSize) {
            mpLastFoundCore = core;
            return core;
        }
    }
    return nullptr;
}

bool GeneralAllocator::FreeIfOwned(void* p) {
    // This check turns away foreign pointers without touching the mutex. The lookup under the lock
    // then decides.
    if (GetAddressIsInCore(p) == 0) return false;
    ZEMAutoMutex lock(mpMutex);
    if (!FindCoreBlockForAddress(p)) return false;
    ++mnOperationCount;
    FreeInternal(p);
    return true;
}

bool GeneralAllocator::GetCoreIsContiguous() const {
    // True for a heap with one core or none; two cores count as separate even if they happen to be
    // adjacent.
    return mHeadCoreBlock.mpNextCoreBlock->mpNextCoreBlock == &mHeadCoreBlock ||
           mHeadCoreBlock.mpNextCoreBlock == &mHeadCoreBlock;
}

// ---------------------------------------------------------------------------------------------------------------
// Public operations

void* GeneralAllocator::Malloc(size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    return MallocInternal(size, flags);
}

void* GeneralAllocator::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    return MallocAlignedInternal(size, alignment, alignmentOffset, flags);
}

void* GeneralAllocator::Realloc(void* p, size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    return ReallocInternal(p, size, flags);
}

void* GeneralAllocator::Calloc(size_t count, size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    return CallocInternal(count, size, flags);
}

void GeneralAllocator::Free(void* p) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    FreeInternal(p);
}

void** GeneralAllocator::MallocMultiple(size_t count, size_t size, void* results[], int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    // A sizeCount of 1 applies the single size to all pieces.
    return MallocMultipleInternal(count, 1, &size, results, flags);
}

void** GeneralAllocator::MallocMultiple(size_t count, const size_t sizes[], void* results[], int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    return MallocMultipleInternal(count, count, sizes, results, flags);
}

size_t GeneralAllocator::GetUsableSize(const void* p) {
    // A result with all bits set means that there is no size to report, as for null or a chunk
    // that is free.
    if (!p) return ~size_t(0);
    ZEMAutoMutex lock(mpMutex);
    const Chunk* chunk = GetChunkPtrFromDataPtr(p);
    if (GetChunkIsMMapped(chunk)) return GetChunkSize(chunk) - kDataPtrOffset;
    if (!GetChunkIsInUse(chunk)) return ~size_t(0);
    // A block may also use the mnPriorSize field of the chunk behind it, which has a meaning only
    // while this chunk is free. So just one size field is taken off.
    return GetChunkSize(chunk) - kSizeTypeSize;
}

size_t GeneralAllocator::GetBlockSize(const void* p, bool) {
    ZEMAutoMutex lock(mpMutex);
    // The chunk size including overhead, thus more than GetUsableSize reports; p must point to a
    // block of this heap.
    return GetChunkSize(GetChunkPtrFromDataPtr(p));
}

size_t GeneralAllocator::GetLargestFreeBlock(bool clearCache) {
    ZEMAutoMutex lock(mpMutex);
    if (clearCache && mbHaveFastChunks) ClearFastBins();
    // Works with chunk sizes throughout, so the usable part of the result is smaller.
    size_t largest = GetChunkSize(mpTopChunk);
    for (size_t i = kBinCount - 1; i >= 1; --i) {
        Chunk* bin = GetBin(i);
        if (bin->mpNextChunk != bin) {
            // Sizes rise with the bin index and large bins have their largest chunk in front, so
            // the first chunk of the highest filled bin is enough.
            if (GetChunkSize(bin->mpNextChunk) > largest) largest = GetChunkSize(bin->mpNextChunk);
            break;
        }
    }
    Chunk* unsorted = GetBin(1);
    for (Chunk* c = unsorted->mpNextChunk; c != unsorted; c = c->mpNextChunk)
        if (GetChunkSize(c) > largest) largest = GetChunkSize(c);
    // Chunks in fast bins can win only if everything found so far is below the fast limit.
    if (!clearCache && largest < mnMaxFastBinChunkSize) {
        for (size_t i = kFastBinCount; i-- > 0;) {
            if (mpFastBinArray[i]) {
                if (GetChunkSize(mpFastBinArray[i]) > largest) largest = GetChunkSize(mpFastBinArray[i]);
                break;
            }
        }
    }
    return largest;
}

// Type -1 accepts any address inside a core and returns it. Type 1 accepts only the exact start of
// a block in use, and other types accept an address anywhere in its data and return the start. The
// chunks of the core are walked from the front, so the cost grows with their number.
const void* GeneralAllocator::ValidateAddress(const void* p, int addressType) {
    ZEMAutoMutex lock(mpMutex);
    const CoreBlock* core = FindCoreBlockForAddress(p);
    if (!core) return nullptr;
    if (addressType == -1) return p;
    const Chunk* fence = GetFenceChunk(core);
    for (const Chunk* c = core->mpFirstChunk; c < fence; c = GetNextChunk(c)) {
        const size_t size = GetChunkSize(c);
        if (size == 0) return nullptr;
        const Chunk* next = GetNextChunk(c);
        if (Addr(next) > Addr(p) || next >= fence) {
            // A chunk in a fast bin still looks in use to the header behind it, so its own flag
            // has to be checked as well.
            if (!GetChunkIsInUse(c) || GetChunkIsFastBin(c)) return nullptr;
            const void* user = GetDataPtrFromChunkPtr(c);
            if (addressType == 1) return user == p ? user : nullptr;
            // An address inside a chunk's header belongs to no data and gives null.
            return (Addr(p) >= Addr(user) && Addr(p) < Addr(next)) ? user : nullptr;
        }
    }
    return nullptr;
}

}  // namespace Allocator
}  // namespace Qel
