/*
 * Keeps the engine's timers in two pooled collections, one per stage, and calls back the enabled
 * ones. A node and its handle point at each other, and the node's mState says whether it is on the
 * free, enabled or disabled list, so list and state must change together. Timers are added, paused
 * and removed by moving nodes between those lists; ExecuteTimers walks one collection's enabled
 * list. A timer that removes itself in its callback is only detached there, and its node is freed
 * after the callback returns. Nothing here takes a lock, so callers must serialise their calls.
 */
#include "audio/core/Timers.h"

#include "audio/core/System.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

Collection::ItemNode* Node(ListDNode* link) {
    return Collection::NodeOf(link);
}

}  // namespace

Collection::Collection() : mItemCount(0), mCapacity(0) {}

// Returns 0 on success and 1 on failure. The new block holds the present capacity plus count, so
// blocks grow: AddItem on a full pool of 8 passes 9, which allocates 17 nodes and brings the
// capacity to 25.
uint8_t Collection::AddCapacity(uint32_t count) {
    const uint32_t nodes = mCapacity + count;
    System* s = System::GetInstance();
    if (!s || nodes == 0) return 1;
    auto* block = static_cast<NodeBlockHeader*>(s->GetAllocator()->Alloc(
        sizeof(NodeBlockHeader) + nodes * sizeof(ItemNode), "Qel::Audio::Core::Collection: NodeBlock", 0, 16, 0));
    if (!block) {
        Qel::Log::Error("audio: no memory for a block of %u timer nodes", nodes);
        return 1;
    }
    block->mNodeCount = nodes;
    mBlocks.PushTail(&block->mLink);
    ItemNode* array = block->GetNodeArray();
    for (uint32_t i = 0; i < nodes; ++i) {
        array[i].mpOwner = nullptr;
        array[i].mState = kFree;
        mFree.Push(&array[i].mLink);
    }
    mCapacity += nodes;
    return 0;
}

// The node stores the handle's address, so the handle must not move while registered. It must not
// already own a node either: mpNode would be overwritten and the earlier node left enabled.
uint8_t Collection::AddItem(ItemHandle* handle) {
    if (mFree.IsEmpty() && AddCapacity(mItemCount + 1) != 0) return 1;
    ItemNode* node = Node(mFree.Pop());
    node->mState = kEnabled;
    node->mpOwner = handle;
    handle->mpNode = node;
    mEnabled.Push(&node->mLink);
    ++mItemCount;
    return 0;
}

// Cuts the tie in both directions but leaves the node on its list and in mItemCount, until the
// caller passes the result to RemoveNode. Null when the handle has no node.
Collection::ItemNode* Collection::RemoveItemDeferred(ItemHandle* handle) {
    ItemNode* node = handle->mpNode;
    handle->mpNode = nullptr;
    if (node) node->mpOwner = nullptr;
    return node;
}

void Collection::RemoveNode(ItemNode* node) {
    // A null or already free node is ignored. mState picks the list to unlink from, so it may
    // change only after the unlinking.
    if (!node || node->mState == kFree) return;
    (node->mState == kEnabled ? mEnabled : mDisabled).Remove(&node->mLink);
    node->mState = kFree;
    node->mpOwner = nullptr;
    mFree.Push(&node->mLink);
    --mItemCount;
}

void Collection::RemoveItem(ItemHandle* handle) {
    RemoveNode(RemoveItemDeferred(handle));
}

void Collection::DisableItem(ItemHandle* handle) {
    ItemNode* node = handle->mpNode;
    if (!node || node->mState != kEnabled) return;
    mEnabled.Remove(&node->mLink);
    mDisabled.Push(&node->mLink);
    node->mState = kDisabled;
}

void Collection::EnableItem(ItemHandle* handle) {
    ItemNode* node = handle->mpNode;
    if (!node || node->mState != kDisabled) return;
    mDisabled.Remove(&node->mLink);
    mEnabled.Push(&node->mLink);
    node->mState = kEnabled;
}

// Frees at most the oldest block per call, after moving its items to other nodes. ExecuteTimers
// holds node pointers across a callback, so this must not run inside one.
bool Collection::Defragment() {
    if (mBlocks.GetCount() < 2) return false;
    auto* oldest = reinterpret_cast<NodeBlockHeader*>(mBlocks.GetHead());
    // With at least this many free nodes in total, the other blocks can take every item of the
    // oldest. For blocks of 8 and 17, 17 items pass (25 - 17 = 8) and 18 do not.
    if (mCapacity - mItemCount < oldest->mNodeCount) return false;
    ItemNode* array = oldest->GetNodeArray();
    // The block's idle nodes leave mFree first, so that AddItem below draws only on the blocks
    // that stay.
    for (uint32_t i = 0; i < oldest->mNodeCount; ++i)
        if (array[i].mState == kFree) mFree.Remove(&array[i].mLink);
    for (uint32_t i = 0; i < oldest->mNodeCount; ++i) {
        ItemHandle* owner = array[i].mpOwner;
        if (!owner) continue;
        // A paused item stays paused in its new node: a plain re-add, as the move is usually written, would enable it.
        const bool wasEnabled = array[i].mState == kEnabled;
        RemoveItem(owner);
        // RemoveItem has just put this node back on mFree; left there, it could be handed out
        // again from the block about to be freed.
        mFree.Remove(&array[i].mLink);
        AddItem(owner);
        if (!wasEnabled) DisableItem(owner);
    }
    mBlocks.Pop();
    mCapacity -= oldest->mNodeCount;
    System::GetInstance()->GetAllocator()->Free(oldest, 0);
    return true;
}

bool Collection::Contains(const ItemHandle* handle) const {
    if (!handle || !handle->mpNode || handle->mpNode->mpOwner != handle) return false;
    return Contains(handle->mpNode);
}

// Tests addresses only, so a free node inside a block counts too; the handle overload adds the
// owner check.
bool Collection::Contains(const ItemNode* node) const {
    for (ListNode* b = mBlocks.GetHead(); b; b = b->GetNext()) {
        auto* block = reinterpret_cast<NodeBlockHeader*>(b);
        const ItemNode* first = block->GetNodeArray();
        if (node >= first && node < first + block->mNodeCount) return true;
    }
    return false;
}

Collection::ItemNode* Collection::GetNodes() const {
    return mEnabled.GetHead() ? Node(mEnabled.GetHead()) : nullptr;
}

void Collection::Clear() {
    ListDStack* stacks[] = {&mDisabled, &mEnabled};
    for (ListDStack* stack : stacks) {
        while (ListDNode* head = stack->GetHead()) {
            ItemNode* node = Node(head);
            // A node detached by RemoveItemDeferred has no owner to go through, so it is freed
            // directly.
            if (node->mpOwner)
                RemoveItem(node->mpOwner);
            else
                RemoveNode(node);
        }
    }
}

void Collection::Release() {
    System* s = System::GetInstance();
    while (ListNode* b = mBlocks.Pop()) s->GetAllocator()->Free(b, 0);
    // The lists are reset, not emptied node by node, because their links lay in the blocks just
    // freed.
    mFree.Reset();
    mEnabled.Reset();
    mDisabled.Reset();
    mItemCount = 0;
    mCapacity = 0;
}

TimerManager::TimerManager() : mTimerPeriod(-1.0f), mpRunning(nullptr), mDeferredStage(0), mpDeferredNode(nullptr) {}

uint8_t TimerManager::AddTimer(TimerHandle* handle, TimerCallback callback, void* userData, const char* name,
                               uint8_t stage, uint8_t visibility) {
    Collection& c = mCollections[stage == kTimerStagePostCommands ? 1 : 0];
    if (c.GetCapacity() == 0 && c.AddCapacity(kFirstBlockNodes) != 0) return 1;
    // The handle's fields are written only after this succeeds, so a failed add leaves the handle
    // unchanged.
    if (c.AddItem(&handle->mItemHandle) != 0) return 1;
    handle->mpCallback = callback;
    handle->mpUserData = userData;
    handle->mpName = name;
    handle->mStage = stage;
    handle->mVisibility = visibility;
    handle->mCpuTicks = 0;
    return 0;
}

void TimerManager::RemoveTimer(TimerHandle* handle) {
    if (handle == mpRunning) {
        // Saved before mStage is cleared below: ExecuteTimers needs it afterwards to find the
        // node's collection.
        mDeferredStage = handle->mStage;
        mpDeferredNode =
            mCollections[handle->mStage == kTimerStagePostCommands ? 1 : 0].RemoveItemDeferred(&handle->mItemHandle);
    } else if (handle->mStage != kTimerStageNone) {
        mCollections[handle->mStage == kTimerStagePostCommands ? 1 : 0].RemoveItem(&handle->mItemHandle);
    }
    handle->mStage = kTimerStageNone;
    handle->mCpuTicks = 0;
}

void TimerManager::PauseTimer(TimerHandle* handle) {
    if (handle->mStage == kTimerStageNone) return;
    mCollections[handle->mStage == kTimerStagePostCommands ? 1 : 0].DisableItem(&handle->mItemHandle);
    handle->mCpuTicks = 0;
}

void TimerManager::UnpauseTimer(TimerHandle* handle) {
    if (handle->mStage == kTimerStageNone) return;
    mCollections[handle->mStage == kTimerStagePostCommands ? 1 : 0].EnableItem(&handle->mItemHandle);
}

// Here stage is the collection index itself, 0 or 1, and is not mapped as in AddTimer.
void TimerManager::ExecuteTimers(uint32_t stage) {
    Collection::ItemNode* node = mCollections[stage].GetNodes();
    while (node) {
        const uint32_t c0 = System::GetCpuCycleMasked(System::kCyclesTimers);
        // Read before the callback, because pausing or removing the running timer puts its node on
        // another list, whose links the walk would then follow.
        Collection::ItemNode* next = node->mLink.GetNext() ? Collection::NodeOf(node->mLink.GetNext()) : nullptr;
        // The cast requires mItemHandle to be the first member of TimerHandle.
        TimerHandle* handle = reinterpret_cast<TimerHandle*>(node->mpOwner);
        mpDeferredNode = nullptr;
        mpRunning = handle;
        handle->mpCallback(handle->mpUserData, mTimerPeriod);
        mpRunning = nullptr;
        // This branch leaves handle alone, since a callback that removed its timer may also have
        // destroyed it.
        if (mpDeferredNode) {
            mCollections[mDeferredStage == kTimerStagePostCommands ? 1 : 0].RemoveNode(mpDeferredNode);
            mpDeferredNode = nullptr;
        } else if (handle->mItemHandle.mpNode && handle->mItemHandle.mpNode->mState == Collection::kEnabled) {
            handle->mCpuTicks = System::GetCpuCycleMasked(System::kCyclesTimers) - c0;
        } else {
            handle->mCpuTicks = 0;
        }
        node = next;
    }
}

void TimerManager::Defragment() {
    mCollections[0].Defragment();
    mCollections[1].Defragment();
}

void TimerManager::Release() {
    for (Collection& c : mCollections) {
        // Clear must come first: it resets each handle's mpNode, which would otherwise point into
        // the freed blocks.
        c.Clear();
        c.Release();
    }
}

void TimerIterator::Reset(System* system) {
    mpSystem = system;
    mpNode = nullptr;
    mStage = -1;
    AdvanceIterator();
}

void TimerIterator::Next() {
    AdvanceIterator();
}

TimerHandle* TimerIterator::GetTimer() const {
    return mpNode ? reinterpret_cast<TimerHandle*>(mpNode->mpOwner) : nullptr;
}

// Steps through the enabled nodes of collection 0, then 1, skipping hidden timers and nodes
// without an owner; paused timers are not visited. At the end mpNode is null and GetTimer answers
// null. The step reads the current node's link, so that timer must not be paused or removed
// between calls.
void TimerIterator::AdvanceIterator() {
    for (;;) {
        if (mpNode) mpNode = mpNode->mLink.GetNext() ? Collection::NodeOf(mpNode->mLink.GetNext()) : nullptr;
        while (!mpNode) {
            ++mStage;
            if (mStage > 1) return;
            mpNode = mpSystem->GetTimerManager().GetCollection(static_cast<uint32_t>(mStage)).GetNodes();
        }
        const TimerHandle* t = GetTimer();
        if (t && !t->IsHidden()) return;
    }
}

}  // namespace Qel::Audio::Core
