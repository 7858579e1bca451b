/*
 * Hands out address ranges cut from cores, which are ranges the caller supplies, and keeps its
 * bookkeeping in separate records obtained through the local allocation function. Each core heads
 * a circular chain of nodes in address order that tile it without gaps. A free node also sits in a
 * size-sorted bin, while an allocated one sits in a hash map keyed by user address and reuses the
 * same link field. Allocation searches the bins or chains, splits a node through TakeNode and
 * enters it in the map; Free takes it out of the map and ReleaseNode merges it with free
 * neighbours. The local functions must be set before the first core is added, since even one core
 * needs a node record. Public calls nest inside each other under one mutex, which therefore has to
 * be recursive.
 */
#include "runtime/allocator/NonLocalAllocator.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/trace/Assert.h"

namespace Qel {
namespace Allocator {

namespace {

// Sizes below this can have 15 added in RoundUp16 without wrapping past zero.
constexpr size_t kSizeLimit = ~size_t(0) - 16;  // requests from here on cannot be rounded up
// Stops ValidateHeap from walking for ever round a damaged chain that never comes back to its
// core.
constexpr size_t kMaxNodeWalk = size_t(1) << 40;

// Gives at least 16, so a request of 0 still gets a block with an address of its own: 0 gives 16,
// 16 stays 16 and 17 gives 32.
inline size_t RoundUp16(size_t size) {
    return size < 16 ? 16 : (size + 15) & ~size_t(15);
}

// The alignment must be a power of two, since the mask is built from alignment - 1: 0x1008 aligned
// to 16 gives 0x1010, and 0x1010 stays as it is.
inline uintptr_t AlignUp(uintptr_t a, size_t alignment) {
    return (a + alignment - 1) & ~uintptr_t(alignment - 1);
}

// Gives 1 for 0, keeps a power of two as it is and raises anything else to the next one, such as
// 24 to 32.
inline size_t RoundUpToPowerOf2(size_t x) {
    size_t p = 1;
    while (p < x) p <<= 1;
    return p;
}

// An empty circular list is a head linked to itself. Linking and unlinking therefore need no null
// checks at either end.
inline void LinkSelf(NonLocalAllocator::Node* node) {
    node->mpPrevFree = node;
    node->mpNextFree = node;
}

}  // namespace

// The list operations run several times per allocation and free; calls to them cost more than their bodies.
#define QV_NL_INLINE __attribute__((always_inline)) inline

// ---- Map ----

bool NonLocalAllocator::HashTable::Init(NonLocalAllocator* owner, size_t bucketCount) {
    // The owner is recorded even for a count of 0, because Grow reaches the local functions
    // through it. A table that already has buckets keeps them and ignores the count.
    mpOwner = owner;
    if (bucketCount && !mpBuckets) return Grow(bucketCount < kMinBucketCount ? kMinBucketCount : bucketCount);
    return true;
}

// Replaces the bucket array and moves each node to its new bucket. On failure the old array and
// its contents stay as they were, so the caller can carry on with them.
bool NonLocalAllocator::HashTable::Grow(size_t bucketCount) {
    if (!mpOwner || !mpOwner->mpLocalAllocationFunction || mbReentered) return false;
    // The local allocation function may itself call into this allocator and insert a node. The
    // flag makes such a nested Grow fail, so that the insert uses the present array instead of
    // growing without end.
    mbReentered = true;
    Node** buckets = static_cast<Node**>(
        mpOwner->mpLocalAllocationFunction(mpOwner, bucketCount * sizeof(Node*), mpOwner->mpLocalContext));
    mbReentered = false;
    if (!buckets) return false;
    for (size_t i = 0; i < bucketCount; ++i) buckets[i] = nullptr;
    // Read only after the local allocation has returned, so nodes entered during that call are
    // moved too.
    Node** old = mpBuckets;
    const size_t oldCount = mnBucketCount;
    mpBuckets = buckets;
    mnBucketCount = bucketCount;
    // Zero marks a count that is not a power of two, for which masking would miss buckets. Growth
    // by 2n + 1 gives such odd counts.
    mnBucketMask = (bucketCount & (bucketCount - 1)) == 0 ? bucketCount - 1 : 0;
    for (size_t i = 0; i < oldCount; ++i) {
        for (Node* node = old[i]; node;) {
            // The chain runs through mpNextFree, which is overwritten two lines below, so the
            // successor has to be saved first. The new count and mask are already in place because
            // the node is placed by the new table.
            Node* next = node->mpNextFree;
            Node*& bucket = mpBuckets[Hash(node->mnUserAddress)];
            node->mpNextFree = bucket;
            bucket = node;
            node = next;
        }
    }
    if (old && mpOwner->mpLocalFreeFunction)
        mpOwner->mpLocalFreeFunction(mpOwner, old, oldCount * sizeof(Node*), mpOwner->mpLocalContext);
    return true;
}

QV_NL_INLINE bool NonLocalAllocator::HashTable::Insert(Node* node) {
    // Keeps more than two buckets per entry as long as growth succeeds. With 100 buckets the 50th
    // entry makes 200 <= 200 true and asks for 201. An empty table also meets the test, so the
    // first insert creates the array.
    if (2 * mnBucketCount <= 4 * (mnEntryCount + 1)) {
        const size_t wanted = 2 * mnBucketCount + 1;
        // A table that cannot grow still takes the node, in longer chains.
        if (!Grow(wanted > kMinBucketCount ? wanted : kMinBucketCount) && !mpBuckets) return false;
    }
    Node*& bucket = mpBuckets[Hash(node->mnUserAddress)];
    node->mpNextFree = bucket;
    // Map chains are singly linked, so the back link has no use while the node is allocated.
    node->mpPrevFree = nullptr;
    bucket = node;
    ++mnEntryCount;
    return true;
}

// Matches the exact user address only; an address inside a block is not found.
NonLocalAllocator::Node* NonLocalAllocator::HashTable::Find(uintptr_t address) const {
    if (!mnBucketCount) return nullptr;
    for (Node* node = mpBuckets[Hash(address)]; node; node = node->mpNextFree)
        if (node->mnUserAddress == address) return node;
    return nullptr;
}

QV_NL_INLINE NonLocalAllocator::Node* NonLocalAllocator::HashTable::Remove(uintptr_t address) {
    if (!mnBucketCount) return nullptr;
    // Walks the links rather than the nodes, so the first node of a chain is removed in the same
    // way as a later one.
    for (Node** link = &mpBuckets[Hash(address)]; *link; link = &(*link)->mpNextFree) {
        Node* node = *link;
        if (node->mnUserAddress != address) continue;
        *link = node->mpNextFree;
        node->mpNextFree = nullptr;
        --mnEntryCount;
        return node;
    }
    return nullptr;
}

bool NonLocalAllocator::HashTable::Remove(Node* node) {
    return Remove(node->mnUserAddress) != nullptr;
}

// Forgets the entries without freeing their node records, which belong to the core chains and go
// in ReleaseCore. Without freeArray the emptied array is kept for later use.
void NonLocalAllocator::HashTable::Clear(bool freeArray) {
    for (size_t i = 0; i < mnBucketCount; ++i) mpBuckets[i] = nullptr;
    mnEntryCount = 0;
    if (freeArray && mpBuckets) {
        if (mpOwner && mpOwner->mpLocalFreeFunction)
            mpOwner->mpLocalFreeFunction(mpOwner, mpBuckets, mnBucketCount * sizeof(Node*), mpOwner->mpLocalContext);
        mpBuckets = nullptr;
        mnBucketCount = 0;
        mnBucketMask = 0;
    }
}

// ---- Life cycle ----

NonLocalAllocator::NonLocalAllocator()
    : mpMemcpyFunction(std::memcpy), mpMemsetFunction(std::memset), mpMemoryFillCheckFunction(MemoryFillCheck) {
    // Size 0 with the in-use bit set: the list head holds no memory and never reads as a free
    // range.
    mCoreListHead.mnSize = 1;
    LinkSelf(&mCoreListHead);
    for (Node& bin : mBins) LinkSelf(&bin);
    // Only sets the owner; the bucket array is allocated on the first insert or by an Init with a
    // map size.
    mMap.Init(this, 0);
    mpMutex = ZEMMutexCreate(mMutexData);
}

NonLocalAllocator::NonLocalAllocator(LocalAllocationFunction localAllocation, LocalFreeFunction localFree,
                                     void* localContext, uintptr_t core, size_t coreSize, CoreFreeFunction coreFree,
                                     void* coreFreeContext, size_t initialMapSize)
    : NonLocalAllocator() {
    Init(localAllocation, localFree, localContext, core, coreSize, coreFree, coreFreeContext, initialMapSize);
}

NonLocalAllocator::~NonLocalAllocator() {
    // Shutdown leaves the bucket array in place, so it is given back separately here, while the
    // local free function is still set.
    Shutdown();
    mMap.Clear(true);
}

// Sets the local functions first, since both the map and AddCore allocate through them; a null
// localAllocation keeps the present ones. A map that cannot be sized in advance is not an error,
// because the first insert tries again. The result is that of AddCore alone.
bool NonLocalAllocator::Init(LocalAllocationFunction localAllocation, LocalFreeFunction localFree, void* localContext,
                             uintptr_t core, size_t coreSize, CoreFreeFunction coreFree, void* coreFreeContext,
                             size_t initialMapSize) {
    ZEMAutoMutex lock(mpMutex);
    mbInitialized = true;
    if (localAllocation) SetLocalAllocationFunction(localAllocation, localFree, localContext);
    if (initialMapSize) mMap.Init(this, initialMapSize);
    return AddCore(core, coreSize, coreFree, coreFreeContext);
}

void NonLocalAllocator::SetLocalAllocationFunction(LocalAllocationFunction allocation, LocalFreeFunction free,
                                                   void* context) {
    ZEMAutoMutex lock(mpMutex);
    mpLocalAllocationFunction = allocation;
    mpLocalFreeFunction = free;
    mpLocalContext = context;
    mMap.Init(this, 0);
}

// Gives back every core, including those with blocks still allocated, so all addresses handed out
// before become invalid.
bool NonLocalAllocator::Shutdown() {
    ZEMMutexLock(mpMutex);
    // Cores added without Init (through SetLocalAllocationFunction and AddCore) go back as well.
    mbInitialized = false;
    // Has to come before the cores go: ReleaseCore frees the records of allocated nodes without
    // taking them out of the map, whose chains would then run through freed memory.
    mMap.Clear(false);
    {
        while (mCoreListHead.mpNextFree != &mCoreListHead)
            ReleaseCore(static_cast<CoreBlock*>(mCoreListHead.mpNextFree));
    }
    ZEMMutex* mutex = mpMutex;
    // The member is cleared while the lock is still held, and the mutex is unlocked before it is
    // destroyed.
    mpMutex = nullptr;
    if (mutex) {
        ZEMMutexUnlock(mutex);
        ZEMMutexDestroy(mutex);
    }
    return true;
}

// ---- Records ----

NonLocalAllocator::Node* NonLocalAllocator::AllocateNode() {
    if (!mpLocalAllocationFunction) return nullptr;
    void* memory = mpLocalAllocationFunction(this, sizeof(Node), mpLocalContext);
    return memory ? new (memory) Node{} : nullptr;
}

// Without a local free function the records are simply dropped, which suits a local allocator that
// releases everything at once.
void NonLocalAllocator::FreeNode(Node* node) {
    if (mpLocalFreeFunction) mpLocalFreeFunction(this, node, sizeof(Node), mpLocalContext);
}

// The first core uses a record inside the allocator itself, which saves a local allocation. It can
// be taken again after its core is released, so it is reset to drop the old links and callback.
NonLocalAllocator::CoreBlock* NonLocalAllocator::TakeCoreRecord() {
    if (!mFirstCore.mbTaken) {
        mFirstCore = CoreBlock{};
        mFirstCore.mbTaken = true;
        return &mFirstCore;
    }
    if (!mpLocalAllocationFunction) return nullptr;
    void* memory = mpLocalAllocationFunction(this, sizeof(CoreBlock), mpLocalContext);
    if (!memory) return nullptr;
    CoreBlock* core = new (memory) CoreBlock{};
    core->mbTaken = true;
    return core;
}

// Removes a core with all its node records. The map must no longer hold any of them: Shutdown
// clears it first, and TrimCore passes only cores without an allocated node.
void NonLocalAllocator::ReleaseCore(CoreBlock* core) {
    for (Node* node = core->mpNextNode; node != core;) {
        // Read before FreeNode, after which the record may no longer be touched.
        Node* next = node->mpNextNode;
        if (!node->IsInUse()) UnlinkFree(node);
        FreeNode(node);
        node = next;
    }
    core->mpPrevFree->mpNextFree = core->mpNextFree;
    core->mpNextFree->mpPrevFree = core->mpPrevFree;
    // The callback takes its arguments from the core record, so it runs before that record is
    // freed. It gets the size as rounded by AddCore plus later extensions.
    if (core->mpCoreFreeFunction)
        core->mpCoreFreeFunction(this, core->mnAddress, core->GetSize(), core->mpCoreFreeFunctionContext);
    // The embedded record did not come from the local allocator and must not be passed to its free
    // function.
    if (core == &mFirstCore)
        mFirstCore.mbTaken = false;
    else if (mpLocalFreeFunction)
        mpLocalFreeFunction(this, core, sizeof(CoreBlock), mpLocalContext);
}

// ---- Bins and chains ----

QV_NL_INLINE NonLocalAllocator::Node* NonLocalAllocator::NextSubBinHead(size_t index) const {
    // Finds the next non-empty range above the index through the bitmap. For index 70 the search
    // starts at 71, which is word 1 from bit 7 on; if bit 9 is the lowest one set there, the
    // answer is the head of range 64 + 9 = 73.
    size_t i = index + 1;
    if (i >= kSubBinCount) return nullptr;
    size_t word = i / 64;
    uint64_t bits = mSubBinBits[word] & (~uint64_t(0) << (i % 64));
    while (!bits) {
        if (++word >= sizeof mSubBinBits / sizeof mSubBinBits[0]) return nullptr;
        bits = mSubBinBits[word];
    }
    return mSubBinHeads[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
}

// The bin's list stays sorted by size, a new node in front of those of its size; the ranges are contiguous parts
// of it, each starting at its head.
QV_NL_INLINE void NonLocalAllocator::LinkFree(Node* node) {
    const size_t size = node->GetSize();
    const size_t bin = GetBinIndex(size);
    const size_t sub = GetSubBinIndex(size);
    // Finds the node to insert in front of. A range with a head is walked to its first node that
    // is not smaller.
    Node* before = mSubBinHeads[sub];
    if (before) {
        while (!IsBinHead(before) && before->GetSize() < size) before = before->mpNextFree;
    } else {
        // For an empty range, the head of the next non-empty range is the right neighbour, but
        // only if it lies in the same bin. Otherwise the node is the largest of its bin and goes
        // in front of the bin head, which is the list's end.
        before = NextSubBinHead(sub);
        if (!before || GetBinIndex(before->GetSize()) != bin) before = &mBins[bin];
    }
    node->mpNextFree = before;
    node->mpPrevFree = before->mpPrevFree;
    before->mpPrevFree->mpNextFree = node;
    before->mpPrevFree = node;
    // The node becomes the range's head if the range was empty or if it landed in front of the old
    // head. If a range holds 1040 and 1072, a new 1056 goes between them and the head stays, while
    // a second 1040 takes over as head.
    if (!mSubBinHeads[sub] || mSubBinHeads[sub] == before) {
        mSubBinHeads[sub] = node;
        mSubBinBits[sub / 64] |= uint64_t(1) << (sub % 64);
    }
}

QV_NL_INLINE void NonLocalAllocator::UnlinkFree(Node* node) {
    // The range is worked out from the node's size, so the size must still be the one it was
    // linked under. Callers change mnSize only after this call; otherwise the wrong head would be
    // checked and the old one left pointing at this node.
    const size_t sub = GetSubBinIndex(node->GetSize());
    if (mSubBinHeads[sub] == node) {
        Node* next = node->mpNextFree;
        // Ranges are contiguous in the sorted list, so looking at the direct successor is enough
        // to tell whether the range has another node to be its head.
        if (!IsBinHead(next) && GetSubBinIndex(next->GetSize()) == sub) {
            mSubBinHeads[sub] = next;
        } else {
            mSubBinHeads[sub] = nullptr;
            mSubBinBits[sub / 64] &= ~(uint64_t(1) << (sub % 64));
        }
    }
    node->mpPrevFree->mpNextFree = node->mpNextFree;
    node->mpNextFree->mpPrevFree = node->mpPrevFree;
    node->mpPrevFree = node->mpNextFree = nullptr;
}

// The chain is in address order, so the caller must pick the neighbour just below the node.
// Passing a node's mpPrevNode puts the new one in front of it, and passing a core's mpPrevNode
// puts it at the top.
QV_NL_INLINE void NonLocalAllocator::InsertAfter(Node* node, Node* after) {
    node->mpPrevNode = after;
    node->mpNextNode = after->mpNextNode;
    after->mpNextNode->mpPrevNode = node;
    after->mpNextNode = node;
}

// Leaves the node's own links as they were; the callers free the record straight afterwards.
QV_NL_INLINE void NonLocalAllocator::UnlinkChain(Node* node) {
    node->mpPrevNode->mpNextNode = node->mpNextNode;
    node->mpNextNode->mpPrevNode = node->mpPrevNode;
}

// ---- Cores ----

bool NonLocalAllocator::AddCore(uintptr_t core, size_t size, CoreFreeFunction coreFree, void* coreFreeContext) {
    ZEMAutoMutex lock(mpMutex);
    // Rounds down to whole units of 16, so a core of 100 bytes counts as 96. A range that is then
    // empty, or whose end would wrap past zero, is refused.
    size &= ~size_t(15);
    if (size < 16 || core + size < core) return false;
    CoreBlock* record = TakeCoreRecord();
    if (!record) return false;
    // Both records are obtained before anything is linked, so a failure has only the core record
    // to undo.
    Node* node = AllocateNode();
    if (!node) {
        if (record == &mFirstCore)
            mFirstCore.mbTaken = false;
        else if (mpLocalFreeFunction)
            mpLocalFreeFunction(this, record, sizeof(CoreBlock), mpLocalContext);
        return false;
    }
    record->mnAddress = core;
    // The in-use bit lets the core close its own chain: ReleaseNode sees an allocated neighbour at
    // either end and stops merging there.
    record->mnSize = size | 1;
    record->mnUserAddress = core;
    record->mpCoreFreeFunction = coreFree;
    record->mpCoreFreeFunctionContext = coreFreeContext;
    // Added at the tail, so searches that walk mpPrevFree from the head meet the newest core
    // first.
    record->mpNextFree = &mCoreListHead;
    record->mpPrevFree = mCoreListHead.mpPrevFree;
    mCoreListHead.mpPrevFree->mpNextFree = record;
    mCoreListHead.mpPrevFree = record;
    node->mnAddress = core;
    node->mnSize = size;
    node->mnUserAddress = core;
    record->mpNextNode = record->mpPrevNode = record;
    InsertAfter(node, record);
    LinkFree(node);
    return true;
}

// The caller says that extraSize bytes directly above the core's end now belong to it. The core is
// named by its exact start address, and the extra size must be a multiple of 16; 0 changes nothing
// and succeeds.
bool NonLocalAllocator::ExtendCore(uintptr_t coreAddress, size_t extraSize) {
    ZEMAutoMutex lock(mpMutex);
    if (extraSize % 16) return false;
    CoreBlock* core = nullptr;
    for (Node* c = mCoreListHead.mpNextFree; c != &mCoreListHead; c = c->mpNextFree)
        if (c->mnAddress == coreAddress) core = static_cast<CoreBlock*>(c);
    if (!core) return false;
    if (extraSize == 0) return true;
    Node* highest = core->mpPrevNode;
    if (highest != core && !highest->IsInUse()) {
        // A free range at the top has to grow rather than get a free neighbour, since two adjacent
        // free nodes would break the merging rule. It leaves its bin while it still has the old
        // size.
        UnlinkFree(highest);
        highest->mnSize += extraSize;
        LinkFree(highest);
    } else {
        Node* node = AllocateNode();
        if (!node) return false;
        // The core's size is raised only at the end, so this is still the old end: a core at
        // 0x1000 of size 0x100 extended by 0x40 gets a free node at 0x1100.
        node->mnAddress = core->GetEnd();
        node->mnSize = extraSize;
        node->mnUserAddress = node->mnAddress;
        InsertAfter(node, core->mpPrevNode);
        LinkFree(node);
    }
    core->mnSize += extraSize;
    return true;
}

// Releases cores that are wholly free: the one containing the address, or every such core when the
// address is 0. The result counts cores, not bytes.
size_t NonLocalAllocator::TrimCore(uintptr_t address) {
    ZEMAutoMutex lock(mpMutex);
    size_t released = 0;
    for (Node* c = mCoreListHead.mpNextFree; c != &mCoreListHead;) {
        CoreBlock* core = static_cast<CoreBlock*>(c);
        // Step on before ReleaseCore can free the record the loop stands on.
        c = c->mpNextFree;
        const bool contains = address >= core->mnAddress && address < core->GetEnd();
        if (address && !contains) continue;
        Node* only = core->mpNextNode;
        // Free neighbours are merged, so an idle core has exactly one node and that node is free.
        // Anything else means a block is still allocated.
        if (only == core || only->mpNextNode != core || only->IsInUse()) continue;
        ReleaseCore(core);
        ++released;
    }
    return released;
}

// The end is exclusive, so the address just past a core does not belong to it.
const NonLocalAllocator::CoreBlock* NonLocalAllocator::FindCoreBlockForAddress(uintptr_t address) const {
    for (const Node* c = mCoreListHead.mpPrevFree; c != &mCoreListHead; c = c->mpPrevFree)
        if (address >= c->mnAddress && address < c->GetEnd()) return static_cast<const CoreBlock*>(c);
    return nullptr;
}

// ---- Allocation ----

// The first node of at least the size in the bins from the size's upward: the best fit, found from the range
// of the size on.
QV_NL_INLINE NonLocalAllocator::Node* NonLocalAllocator::FindLow(size_t size) const {
    const size_t sub = GetSubBinIndex(size);
    // The list is sorted, so the first node that is large enough is also the smallest, and among
    // equal sizes the one linked last. If this range has none, any node of a higher range fits
    // without a size check.
    for (Node* node = mSubBinHeads[sub]; node && !IsBinHead(node); node = node->mpNextFree) {
        if (node->GetSize() >= size) return node;
        if (GetSubBinIndex(node->GetSize()) != sub) break;
    }
    return NextSubBinHead(sub);
}

// Takes the highest fitting node of the newest core that has one. It walks the address chains
// instead of the bins, so the cost grows with the number of nodes and the fit need not be the
// tightest.
NonLocalAllocator::Node* NonLocalAllocator::FindHigh(size_t size) const {
    for (const Node* c = mCoreListHead.mpPrevFree; c != &mCoreListHead; c = c->mpPrevFree)
        for (Node* node = c->mpPrevNode; node != c; node = node->mpPrevNode)
            if (!node->IsInUse() && node->GetSize() >= size) return node;
    return nullptr;
}

// Looks for a free node whose own start already meets the alignment, so no spare room is needed.
// The first bin can hold nodes that are too small, hence the size test. This scans whole bins and
// is the slow way.
NonLocalAllocator::Node* NonLocalAllocator::FindExact(size_t size, size_t alignment, size_t offset) const {
    for (size_t i = GetBinIndex(size); i < kBinCount; ++i) {
        const Node* bin = &mBins[i];
        for (Node* node = bin->mpNextFree; node != bin; node = node->mpNextFree)
            if (node->GetSize() >= size && (node->mnAddress + offset) % alignment == 0) return node;
    }
    return nullptr;
}

// A free node changes size where it stands when the bin's order allows it: the same range of sizes, everything
// before it smaller than the new size and the node after it at least as large. That is the very place LinkFree
// would give it, so the bins read the same as after an unlink and a link, without walking them again.
QV_NL_INLINE void NonLocalAllocator::ResizeFree(Node* node, size_t size) {
    const size_t old = node->GetSize();
    if (GetSubBinIndex(old) == GetSubBinIndex(size)) {
        const Node* prev = node->mpPrevFree;
        const Node* next = node->mpNextFree;
        // With neighbours of 480 and 528 in the list, a node going from 512 to 496 in the same
        // range stays put. Going to 480 fails the strict test on the left, and linking it anew
        // puts it in front of the equal node.
        if ((IsBinHead(prev) || prev->GetSize() < size) && (IsBinHead(next) || next->GetSize() >= size)) {
            node->mnSize = size;
            return;
        }
    }
    UnlinkFree(node);
    node->mnSize = size;
    LinkFree(node);
}

// Turns part of a free node into an allocated one. The block from user to user + size must lie
// inside the node. Leftovers below mnMinSplitSize, or for which no record can be had, stay part of
// the block, so it may be larger than asked for.
QV_NL_INLINE NonLocalAllocator::Node* NonLocalAllocator::TakeNode(Node* node, uintptr_t user, size_t size) {
    const uintptr_t end = node->GetEnd();
    // The usual low allocation, a block cut from the start of a larger free range: the block gets a new record
    // and the free record keeps the rest, mostly without moving in its bin.
    if (user == node->mnAddress && end - (user + size) >= mnMinSplitSize) {
        // For 0x40 bytes from a free node at 0x1000 of size 0x100, the new record covers 0x1000 to
        // 0x1040 and the free one goes on at 0x1040 with size 0xC0. If no record can be had, the
        // code below turns the whole node into the block.
        if (Node* block = AllocateNode()) {
            block->mnAddress = user;
            block->mnSize = size | 1;
            block->mnUserAddress = user;
            InsertAfter(block, node->mpPrevNode);
            node->mnAddress = user + size;
            node->mnUserAddress = node->mnAddress;
            ResizeFree(node, end - (user + size));
            return block;
        }
    }
    // From here the node itself becomes the block, so it leaves its bin before its size changes.
    UnlinkFree(node);
    if (end - (user + size) >= mnMinSplitSize) {
        if (Node* above = AllocateNode()) {
            above->mnAddress = user + size;
            above->mnSize = end - (user + size);
            above->mnUserAddress = above->mnAddress;
            InsertAfter(above, node);
            LinkFree(above);
            // The node now ends where the block ends but still starts at its old address; the part
            // in front of user is dealt with next.
            node->mnSize = (user + size) - node->mnAddress;
        }
    }
    // Cutting 0x40 bytes at 0x1040 from 0x1000 to 0x1100 leaves 0x80 above and 0x40 below, if both
    // reach the split minimum. A smaller gap below stays in the node, and mnUserAddress then lies
    // above mnAddress.
    if (user - node->mnAddress >= mnMinSplitSize) {
        if (Node* below = AllocateNode()) {
            below->mnAddress = node->mnAddress;
            below->mnSize = user - node->mnAddress;
            below->mnUserAddress = below->mnAddress;
            InsertAfter(below, node->mpPrevNode);
            LinkFree(below);
            node->mnSize -= below->mnSize;
            node->mnAddress = user;
        }
    }
    node->mnSize |= 1;
    node->mnUserAddress = user;
    return node;
}

// Marks the node free and merges it with free neighbours; the result goes to its bin. A free neighbour that
// takes the range in keeps its record and, where the order allows, its place in the bin.
QV_NL_INLINE void NonLocalAllocator::ReleaseNode(Node* node) {
    // The node must already be out of the map, because its mpNextFree is about to serve as a bin
    // link. Clearing the bit leaves the size as it was.
    node->mnSize &= ~size_t(1);
    // Drops any alignment gap in front of the block: a free node's user address equals its start,
    // which ValidateHeap checks.
    node->mnUserAddress = node->mnAddress;
    Node* higher = node->mpNextNode;
    Node* lower = node->mpPrevNode;
    if (!lower->IsInUse()) {
        // The lowest record takes in the others, so its address stays valid. With 0x40 at 0x1000,
        // 0x20 at 0x1040 and 0x40 at 0x1060, the result is one node at 0x1000 of size 0xA0.
        size_t size = lower->GetSize() + node->GetSize();
        if (!higher->IsInUse()) {
            // Has to leave its bin before its record is freed, or the bin would keep a link to it.
            UnlinkFree(higher);
            size += higher->GetSize();
            UnlinkChain(higher);
            FreeNode(higher);
        }
        UnlinkChain(node);
        FreeNode(node);
        ResizeFree(lower, size);
        return;
    }
    if (!higher->IsInUse()) {
        const size_t size = higher->GetSize() + node->GetSize();
        // The upper record survives and its start moves down over the freed range. Bins are sorted
        // by size only, so the address can change while the node is linked.
        higher->mnAddress = node->mnAddress;
        higher->mnUserAddress = node->mnAddress;
        UnlinkChain(node);
        FreeNode(node);
        ResizeFree(higher, size);
        return;
    }
    LinkFree(node);
}

// Gives up every level of the recursive lock while the callback runs, so that other threads can
// free memory in the meantime, and then takes the same number again. The bins may have changed by
// then, so callers search anew instead of keeping a node found earlier.
bool NonLocalAllocator::CallMallocFailureFunction(size_t requested, size_t searched) {
    const int depth = ZEMMutexGetLockCount(mpMutex);
    ZEMMutex* mutex = mpMutex;
    for (int i = 0; i < depth; ++i) ZEMMutexUnlock(mutex);
    const bool retry = mpMallocFailureFunction(this, requested, searched, mpMallocFailureContext);
    for (int i = 0; i < depth; ++i) ZEMMutexLock(mutex);
    return retry;
}

// Bit 0 of the flags asks for the high end of memory, otherwise the best fit is used. With
// enterIntoMap false the block is not yet known to Free, and the caller must insert the node
// handed back through taken, or release it.
uintptr_t NonLocalAllocator::MallocInternal(size_t size, int flags, bool enterIntoMap, Node** taken) {
    if (size >= kSizeLimit) return mnNullValue;
    const size_t rounded = RoundUp16(size);
    for (unsigned calls = 0;; ++calls) {
        Node* node;
        uintptr_t user;
        if (flags & 1) {
            node = FindHigh(rounded);
            // Cuts the block from the top of the node: 0x40 bytes from one ending at 0x2000 start
            // at 0x1FC0.
            user = node ? node->GetEnd() - rounded : 0;
        } else {
            node = FindLow(rounded);
            user = node ? node->mnAddress : 0;
        }
        if (node) {
            node = TakeNode(node, user, rounded);
            // A block missing from the map could never be freed, so the range goes back and the
            // request fails.
            if (enterIntoMap && !mMap.Insert(node)) {
                ReleaseNode(node);
                return mnNullValue;
            }
            if (taken) *taken = node;
            return user;
        }
        // The limit counts searches, not callbacks: with a limit of 3 there are three searches and
        // at most two callbacks, and with 0 or 1 the callback is not used. A callback that returns
        // false ends the attempt at once.
        if (!mpMallocFailureFunction || calls + 1 >= mnRetryLimit || !CallMallocFailureFunction(size, rounded))
            return mnNullValue;
    }
}

uintptr_t NonLocalAllocator::Malloc(size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    return MallocInternal(size, flags, true, nullptr);
}

// Makes address + offset a multiple of the alignment. A node with enough slack for any start
// address is preferred; if there is none, a smaller node that happens to start on the alignment
// may still do.
uintptr_t NonLocalAllocator::MallocAlignedInternal(size_t size, size_t alignment, size_t offset, int flags) {
    if (alignment <= 16 && offset == 0) return MallocInternal(size, flags, true, nullptr);
    if (size >= kSizeLimit || alignment >= kSizeLimit || offset >= kSizeLimit) return mnNullValue;
    const size_t rounded = RoundUp16(size);
    alignment = RoundUpToPowerOf2(alignment < 16 ? 16 : alignment);
    size_t slack;
    // Slack is size plus alignment plus offset, with each sum checked for overflow. For 100 bytes
    // aligned to 64 with offset 16 that is 112 + 64 + 16 = 192.
    if (__builtin_add_overflow(rounded, alignment, &slack) || __builtin_add_overflow(slack, offset, &slack) ||
        slack >= kSizeLimit)
        return mnNullValue;
    slack = RoundUp16(slack);
    // Gives the lowest suitable address in the node. With alignment 64 and offset 16, a node at
    // 0x1010 gives 0x1040 - 0x10 = 0x1030, and 112 bytes from there end at 0x10A0, inside the 192
    // bytes searched for.
    auto userIn = [&](const Node* node) { return AlignUp(node->mnAddress + offset, alignment) - offset; };
    for (unsigned calls = 0;; ++calls) {
        Node* node = nullptr;
        uintptr_t user = 0;
        bool exactFirst = false;
        if (flags & 1) {
            node = FindHigh(slack);
            if (node) {
                // Rounding up passes the node's end unless the topmost position is already
                // aligned. With the end at 0x2000, 0x70 bytes and alignment 64, it gives 0x1FC0,
                // which would run to 0x2030. Starting from end - slack = 0x1F50 gives 0x1F80
                // instead, and the block ends at 0x1FF0.
                user = AlignUp(node->GetEnd() - rounded + offset, alignment) - offset;
                if (user + rounded > node->GetEnd())
                    user = AlignUp(node->GetEnd() - slack + offset, alignment) - offset;
            } else {
                // No node has the full slack, which leaves only those between the rounded size and
                // the slack that start on the alignment.
                exactFirst = true;
            }
        }
        if (!node) {
            Node* slackNode = exactFirst ? nullptr : FindLow(slack);
            if (!slackNode && !exactFirst) {
                // Worth an exact pass only when the smallest candidate is already on the alignment.
                const Node* bin = &mBins[GetBinIndex(slack)];
                const Node* first = bin->mpNextFree;
                if (first != bin && first->GetSize() >= rounded && (first->mnAddress + offset) % alignment == 0)
                    exactFirst = true;
            }
            if (exactFirst) {
                node = FindExact(rounded, alignment, offset);
                if (node)
                    user = node->mnAddress;
                else
                    slackNode = FindLow(slack);
            }
            if (!node && slackNode) {
                node = slackNode;
                user = userIn(node);
            }
        }
        if (node) {
            node = TakeNode(node, user, rounded);
            if (!mMap.Insert(node)) {
                ReleaseNode(node);
                return mnNullValue;
            }
            return user;
        }
        if (!mpMallocFailureFunction || calls + 1 >= mnRetryLimit || !CallMallocFailureFunction(rounded, slack))
            return mnNullValue;
    }
}

uintptr_t NonLocalAllocator::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, int flags) {
    ZEMAutoMutex lock(mpMutex);
    return MallocAlignedInternal(size, alignment, alignmentOffset, flags);
}

// All or nothing: if one request fails, the blocks made so far are freed and the result is
// nullptr, not mnNullValue. The results array then still holds addresses that are no longer
// allocated and must not be used.
uintptr_t* NonLocalAllocator::MallocMultiple(size_t count, const size_t sizes[], const size_t alignments[],
                                             const size_t offsets[], uintptr_t results[], int flags) {
    ZEMAutoMutex lock(mpMutex);
    for (size_t i = 0; i < count; ++i) {
        results[i] = MallocAlignedInternal(sizes[i], alignments[i], offsets[i], flags);
        if (results[i] == mnNullValue) {
            for (size_t j = 0; j < i; ++j) Free(results[j]);
            return nullptr;
        }
    }
    return results;
}

// Grows by moving and never shrinks: a size that fits the present block, 0 included, returns the
// same address. The null value acts as Malloc, and an unknown address gives the null value. If no
// larger block can be had, the old one stays allocated with its contents.
uintptr_t NonLocalAllocator::Realloc(uintptr_t address, size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    if (address == mnNullValue) return MallocInternal(size, flags, true, nullptr);
    Node* old = mMap.Find(address);
    if (!old) return mnNullValue;
    // Counted from the user address to the node's end, so rounding and unsplit leftovers can take
    // in a small growth without a copy.
    const size_t usable = old->GetEnd() - old->mnUserAddress;
    if (size <= usable) return address;
    Node* node = nullptr;
    const uintptr_t user = MallocInternal(size, flags, false, &node);
    if (user == mnNullValue) return mnNullValue;
    node->mnCarried = old->mnCarried;
    if (mpMemcpyFunction)
        mpMemcpyFunction(reinterpret_cast<void*>(user), reinterpret_cast<const void*>(address), usable);
    // The new block enters the map only after the copy. If that fails it is released, and the old
    // block is still in the map under its address.
    if (!mMap.Insert(node)) {
        ReleaseNode(node);
        return mnNullValue;
    }
    Free(address);
    return user;
}

// An address that is not in the map is ignored, so freeing the same block twice in a row does
// nothing the second time.
void NonLocalAllocator::Free(uintptr_t address) {
    if (address == mnNullValue) return;
    ZEMAutoMutex lock(mpMutex);
    if (Node* node = mMap.Remove(address)) ReleaseNode(node);
}

// The debug forms drop the name, file and line, which is why GetMallocDebugInfo has nothing to
// report.
uintptr_t NonLocalAllocator::MallocDebug(size_t size, int flags, unsigned, const char*, const char*, int) {
    return Malloc(size, flags);
}

uintptr_t NonLocalAllocator::MallocAlignedDebug(size_t size, size_t alignment, size_t offset, int flags, unsigned,
                                                const char*, const char*, int) {
    return MallocAligned(size, alignment, offset, flags);
}

uintptr_t* NonLocalAllocator::MallocMultipleDebug(size_t count, const size_t sizes[], const size_t alignments[],
                                                  const size_t offsets[], uintptr_t results[], int flags, unsigned,
                                                  const char*, const char*, int) {
    return MallocMultiple(count, sizes, alignments, offsets, results, flags);
}

uintptr_t NonLocalAllocator::ReallocDebug(uintptr_t address, size_t size, int flags, unsigned, const char*, const char*,
                                          int) {
    return Realloc(address, size, flags);
}

// ---- Queries and options ----

size_t NonLocalAllocator::GetUsableSize(uintptr_t address) {
    ZEMAutoMutex lock(mpMutex);
    const Node* node = mMap.Find(address);
    return node ? node->GetEnd() - node->mnUserAddress : kSizeNotFound;
}

size_t NonLocalAllocator::GetLargestFreeBlock() {
    ZEMAutoMutex lock(mpMutex);
    // Bins are in order of size and each is sorted, so the last node of the highest non-empty bin
    // is the largest.
    for (size_t i = kBinCount; i-- > 0;)
        if (mBins[i].mpPrevFree != &mBins[i]) return mBins[i].mpPrevFree->GetSize();
    return 0;
}

// Returns the entry in front of the node, which is the bin head for the first one, or null when
// the node is not in its bin. The walk stops at the first larger node. It takes no lock of its
// own.
const NonLocalAllocator::Node* NonLocalAllocator::FindNodeInFreeList(const Node* node) const {
    const Node* bin = &mBins[GetBinIndex(node->GetSize())];
    const Node* previous = bin;
    for (const Node* n = bin->mpNextFree; n != bin && n->GetSize() <= node->GetSize(); n = n->mpNextFree) {
        if (n == node) return previous;
        previous = n;
    }
    return nullptr;
}

void NonLocalAllocator::SetOption(int option, intptr_t value) {
    switch (option) {
        case kOptionEnableThreadSafety:
            if (value) {
                if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
            } else if (mpMutex) {
                ZEMMutex* mutex = mpMutex;
                // Taking the lock first waits until a thread inside the allocator has left.
                // Without a mutex, calls are no longer guarded against each other.
                ZEMMutexLock(mutex);
                mpMutex = nullptr;
                ZEMMutexUnlock(mutex);
                ZEMMutexDestroy(mutex);
            }
            break;
        case kOptionRetryLimit:
            mnRetryLimit = static_cast<unsigned>(value);
            break;
        case kOptionDataPreview:
            mbDataPreview = value != 0;
            break;
        case kOptionFlag5:
            mbOption5 = value != 0;
            break;
        case kOptionMinSplitSize:
            // The comparison is signed, so negative values are raised to the minimum too.
            mnMinSplitSize = value < static_cast<intptr_t>(kMinSplitSize) ? kMinSplitSize : static_cast<size_t>(value);
            break;
        case kOptionNullValue:
            // Failed calls return this value and Free ignores it, so it must lie outside every
            // core; a block at that address could not be freed.
            mnNullValue = static_cast<uintptr_t>(value);
            break;
        default:
            break;
    }
}

intptr_t NonLocalAllocator::GetOption(int option) const {
    switch (option) {
        case kOptionEnableThreadSafety:
            return mpMutex != nullptr;
        // Can be read but not set: the answer is fixed, and SetOption drops the value in its
        // default case.
        case 2:
            return 1;
        case kOptionRetryLimit:
            return mnRetryLimit;
        case kOptionDataPreview:
            return mbDataPreview;
        case kOptionFlag5:
            return mbOption5;
        case kOptionMinSplitSize:
            return static_cast<intptr_t>(mnMinSplitSize);
        case kOptionNullValue:
            return static_cast<intptr_t>(mnNullValue);
        default:
            return 0;
    }
}

// Function and context are changed together under the lock, so a search never pairs one callback
// with the other's context.
void NonLocalAllocator::SetMallocFailureFunction(MallocFailureFunction function, void* context) {
    ZEMAutoMutex lock(mpMutex);
    mpMallocFailureFunction = function;
    mpMallocFailureContext = context;
}

void NonLocalAllocator::SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
    mpAssertionFailureFunction = function;
    mpAssertionFailureContext = context;
}

void NonLocalAllocator::SetTraceFunction(TraceFunction function, void* context) {
    mpTraceFunction = function;
    mpTraceContext = context;
}

// Clears whichever outputs were given before answering false, so callers do not read stale values.
bool NonLocalAllocator::GetMallocDebugInfo(uintptr_t, const char** name, const char** file, int* line) const {
    if (name) *name = nullptr;
    if (file) *file = nullptr;
    if (line) *line = 0;
    return false;
}

// The start of a live block is valid for every type, and type 1 accepts nothing else. Type -1
// accepts any address in a core as it is, and type 0 any address in an allocated node, for which
// it returns the block's start. With a block from 0x1040 to 0x1080, 0x1050 gives 0x1050 for -1 and
// 0x1040 for 0.
uintptr_t NonLocalAllocator::ValidateAddress(uintptr_t address, int addressType) {
    ZEMAutoMutex lock(mpMutex);
    if (mMap.Find(address)) return address;
    if (addressType == 1) return mnNullValue;
    const CoreBlock* core = FindCoreBlockForAddress(address);
    if (!core) return mnNullValue;
    if (addressType == -1) return address;
    for (const Node* node = core->mpNextNode; node != core; node = node->mpNextNode) {
        if (address < node->mnAddress || address >= node->GetEnd()) continue;
        if (addressType == 0 && !node->IsInUse()) return mnNullValue;
        // For the remaining types a free node counts as well, and its user address is its start.
        return node->mnUserAddress;
    }
    return mnNullValue;
}

void NonLocalAllocator::Lock(bool take) {
    if (take)
        ZEMMutexLock(mpMutex);
    else
        ZEMMutexUnlock(mpMutex);
}

// ---- Validation ----

bool NonLocalAllocator::ValidateHeap(int) {
    ZEMAutoMutex lock(mpMutex);
    size_t allocated = 0, freeInChains = 0, walked = 0;
    const Node* previousCore = &mCoreListHead;
    for (const Node* c = mCoreListHead.mpNextFree; c != &mCoreListHead; previousCore = c, c = c->mpNextFree) {
        if (c->mpPrevFree != previousCore || !c->IsInUse()) return false;
        const CoreBlock* core = static_cast<const CoreBlock*>(c);
        uintptr_t expected = core->mnAddress;
        const Node* previous = core;
        for (const Node* node = core->mpNextNode; node != core; previous = node, node = node->mpNextNode) {
            if (++walked > kMaxNodeWalk || !node) return false;
            // Each node must start where the one before it ended, so together the nodes cover the
            // core without gaps or overlaps.
            if (node->mpPrevNode != previous || node->mnAddress != expected) return false;
            const size_t size = node->GetSize();
            if (size == 0 || node->GetEnd() > core->GetEnd() || node->GetEnd() < node->mnAddress) return false;
            expected = node->GetEnd();
            if (node->IsInUse()) {
                ++allocated;
                if (node->mnUserAddress < node->mnAddress || node->mnUserAddress >= node->GetEnd()) return false;
                // Every allocated node must be found in the map; the entry count compared at the
                // end then rules out extra entries.
                if (mMap.Find(node->mnUserAddress) != node) return false;
            } else {
                ++freeInChains;
                // A free node after another free one means a merge was missed. The core itself
                // reads as in use, so the first node passes.
                if (!previous->IsInUse() || node->mnUserAddress != node->mnAddress) return false;
                if (!node->mpPrevFree || !node->mpNextFree || node->mpPrevFree->mpNextFree != node ||
                    node->mpNextFree->mpPrevFree != node)
                    return false;
            }
        }
        if (core->mpPrevNode != previous || expected != core->GetEnd()) return false;
    }
    size_t freeInBins = 0, rangeHeads = 0;
    for (size_t i = 0; i < kBinCount; ++i) {
        const Node* bin = &mBins[i];
        size_t last = 0;
        for (const Node* node = bin->mpNextFree; node != bin; node = node->mpNextFree) {
            // The bins cannot hold more free nodes than the chains do, so this also ends the walk
            // round a looped bin list.
            if (++freeInBins > freeInChains || !node) return false;
            if (node->IsInUse() || GetBinIndex(node->GetSize()) != i || node->GetSize() < last) return false;
            last = node->GetSize();
            // The first node of each range is that range's head.
            const size_t sub = GetSubBinIndex(node->GetSize());
            const Node* prev = node->mpPrevFree;
            if (IsBinHead(prev) || GetSubBinIndex(prev->GetSize()) != sub) {
                if (mSubBinHeads[sub] != node || !(mSubBinBits[sub / 64] >> (sub % 64) & 1)) return false;
                ++rangeHeads;
            }
        }
    }
    size_t heads = 0;
    // More heads than ranges found in the bins means a head was left behind for a range that is
    // now empty.
    for (const Node* head : mSubBinHeads) heads += head != nullptr;
    return freeInBins == freeInChains && mMap.GetEntryCount() == allocated && heads == rangeHeads;
}

// ---- Reports ----

void NonLocalAllocator::GetBlockInfoForNode(const Node* node, BlockInfo* info, uintptr_t coreAddress) const {
    info->mnCore = coreAddress;
    info->mpNode = node;
    info->mnBlockSize = node->GetSize();
    info->mnUserAddress = node->mnUserAddress;
    // For a block with an alignment gap in front, this is smaller than the block size by that gap.
    info->mnUserSize = node->GetEnd() - node->mnUserAddress;
    info->mnBlockType = node->IsInUse() ? kBlockTypeAllocated : kBlockTypeFree;
}

void NonLocalAllocator::GetBlockInfoForCoreBlock(const CoreBlock* core, BlockInfo* info) {
    info->mnCore = core->mnAddress;
    info->mpNode = core;
    info->mnBlockSize = core->GetSize();
    info->mnUserAddress = core->mnAddress;
    info->mnUserSize = core->GetSize();
    info->mnBlockType = kBlockTypeCore;
}

// Takes the lock and keeps it until ReportEnd, so the same thread has to make both calls, even
// when it stops the walk early.
NonLocalAllocator::ReportContext* NonLocalAllocator::ReportBegin(ReportContext* context, int blockTypes) {
    ZEMMutexLock(mpMutex);
    std::memset(context, 0, sizeof *context);
    context->mnBlockTypes = blockTypes;
    context->mpCore = static_cast<const CoreBlock*>(mCoreListHead.mpNextFree);
    context->mpNode = nullptr;
    return context;
}

// Returns the next node of a type wanted both here and in ReportBegin, or null at the end. The
// information lives in the context and is overwritten by the next call. Cores themselves are not
// reported, only their nodes.
const NonLocalAllocator::BlockInfo* NonLocalAllocator::ReportNext(ReportContext* context, int blockTypes) {
    const int types = blockTypes & context->mnBlockTypes;
    while (context->mpCore && context->mpCore != &mCoreListHead) {
        const CoreBlock* core = context->mpCore;
        // Resumes behind the node reported last; after a change of core mpNode is null and the
        // walk starts at that core's first node.
        const Node* node = context->mpNode ? context->mpNode->mpNextNode : core->mpNextNode;
        for (; core->GetSize() && node != core; node = node->mpNextNode) {
            const int type = node->IsInUse() ? kBlockTypeAllocated : kBlockTypeFree;
            if (!(type & types)) continue;
            context->mpNode = node;
            GetBlockInfoForNode(node, &context->mBlockInfo, core->mnAddress);
            return &context->mBlockInfo;
        }
        context->mpCore = static_cast<const CoreBlock*>(core->mpNextFree);
        context->mpNode = nullptr;
    }
    return nullptr;
}

void NonLocalAllocator::ReportEnd(ReportContext* context) {
    std::memset(context, 0, sizeof *context);
    ZEMMutexUnlock(mpMutex);
}

// Stops as soon as the function returns false and passes that on; a heap with nothing to report
// gives true. The function runs under the lock and must not allocate or free here, since the walk
// continues from the record just reported, which a merge could free.
bool NonLocalAllocator::ReportHeap(ReportFunction function, void* context, int blockTypes) {
    if (!function) return false;
    ReportContext report;
    ReportBegin(&report, blockTypes);
    bool answer = true;
    while (const BlockInfo* info = ReportNext(&report, blockTypes)) {
        answer = function(info, context);
        if (!answer) break;
    }
    ReportEnd(&report);
    return answer;
}

// Returns the length written without the terminating zero. Without a buffer the result is 0 and
// nothing is written.
size_t NonLocalAllocator::DescribeNode(const Node* node, char* buffer, size_t capacity, bool endRecord) const {
    if (!buffer || capacity == 0) return 0;
    const bool allocated = node->IsInUse();
    const uintptr_t address = allocated ? node->mnUserAddress : node->mnAddress;
    const size_t size = allocated ? node->GetEnd() - node->mnUserAddress : node->GetSize();
    size_t written = 0;
    buffer[0] = 0;
    // Each part is written whole or not at all.
    auto append = [&](const char* text) {
        const size_t n = std::strlen(text);
        // The extra byte is for the terminating zero. A part that does not fit is skipped, but a
        // shorter one after it can still be added.
        if (written + n + 1 > capacity) return;
        std::memcpy(buffer + written, text, n + 1);
        written += n;
    };
    char part[300];
    std::snprintf(part, sizeof part, "addr: 0x%08" PRIxPTR "%c", address, mcFieldDelimiter);
    append(part);
    std::snprintf(part, sizeof part, "size: %10zu (%8zx)%c", size, size, mcFieldDelimiter);
    append(part);
    // The preview turns the node's address into a pointer, so it needs memory the program can
    // read; the other parts use only the record.
    if (mbDataPreview) {
        char preview[256];
        GetDataPreview(reinterpret_cast<const void*>(address), size, preview, nullptr, sizeof preview);
        std::snprintf(part, sizeof part, "data: %s%c", preview, mcFieldDelimiter);
        append(part);
    }
    if (!allocated) {
        std::snprintf(part, sizeof part, "<space>%c", mcFieldDelimiter);
        append(part);
    }
    if (endRecord) {
        const char end[2] = {mcRecordDelimiter, 0};
        append(end);
    }
    return written;
}

// Takes only the start of a live block; any other address gives 0 and leaves the buffer untouched.
size_t NonLocalAllocator::DescribeData(uintptr_t address, char* buffer, size_t capacity) {
    ZEMAutoMutex lock(mpMutex);
    const Node* node = mMap.Find(address);
    return node ? DescribeNode(node, buffer, capacity, true) : 0;
}

void NonLocalAllocator::TraceAllocatedMemory(TraceFunction function, void* context, int blockTypes) {
    // Without a function the stored one is used together with its own context, so the context
    // passed in is ignored.
    if (!function) {
        function = mpTraceFunction;
        context = mpTraceContext;
    }
    if (!function) return;
    ReportContext report;
    ReportBegin(&report, blockTypes);
    char buffer[4000];
    while (const BlockInfo* info = ReportNext(&report, blockTypes)) {
        DescribeNode(info->mpNode, buffer, sizeof buffer, true);
        function(buffer, context);
    }
    ReportEnd(&report);
}

// Without a handler the failure is dropped silently.
void NonLocalAllocator::AssertionFailure(const char* expression, int errorId, const char* description, const void* data,
                                         const void* extra) {
    if (!mpAssertionFailureFunction) return;
    const AssertionFailureInfo info{this, expression, errorId, description, data, extra};
    mpAssertionFailureFunction(&info, mpAssertionFailureContext);
}

// Reported through the log (standard error, as Linux programs report) and the assertion handler, which stops the
// program as the debug break would unless a test has installed its own.
void NonLocalAllocator::AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void*) {
    Qel::Assert::Failed(ZEM_AssertionText(info->mpExpression, info->mpDescription), __FILE__, __LINE__);
}

// Builds a description from the text and the node's record and passes it to the assertion handler.
// A null text becomes an empty first line.
void NonLocalAllocator::DoFailureNotification(const Node* node, const char* text) {
    char description[1024];
    int n = std::snprintf(description, sizeof description, "%s\n", text ? text : "");
    if (n < 0) n = 0;
    // snprintf returns the length it would have needed, so a text of 2000 characters has to be cut
    // to 1023. That leaves room for 1 byte, and DescribeNode then adds nothing but the terminating
    // zero.
    const size_t used =
        static_cast<size_t>(n) < sizeof description - 1 ? static_cast<size_t>(n) : sizeof description - 1;
    const size_t room = sizeof description - used;
    DescribeNode(node, description + used, room < 768 ? room : 768, true);
    AssertionFailure(text, 0, description, node, nullptr);
}

}  // namespace Allocator
}  // namespace Qel
