// Timers: plug-ins and engine services that act once per mixed frame, outside the mixer's sample processing.
// The System's timer manager runs the stage-0 timers just before the command records of a drain and the stage-1
// timers just after them, on the audio thread, under the System lock. Timers live in two slot containers
// (Collection) that hand out item nodes from blocks and never move a live item except when the defragmentation
// after each drain gives the oldest block back.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"

namespace Qel::Audio::Core {

class System;

class Collection {
public:
    struct ItemNode;

    // Owned by the client: the link to its node.
    struct ItemHandle {
        ItemNode* mpNode = nullptr;
    };

    struct ItemNode {
        ListDNode mLink;
        ItemHandle* mpOwner;  // null while free, or after a deferred removal
        uint8_t mState;       // kDisabled, kEnabled or kFree
    };
    static constexpr uint8_t kDisabled = 0;
    static constexpr uint8_t kEnabled = 1;
    static constexpr uint8_t kFree = 2;

    struct NodeBlockHeader {
        ListNode mLink;
        uint32_t mNodeCount;
        ItemNode* GetNodeArray() { return reinterpret_cast<ItemNode*>(this + 1); }
    };

    Collection();

    // 0 on success, 1 when no block could be allocated.
    uint8_t AddItem(ItemHandle* handle);
    void RemoveItem(ItemHandle* handle);
    // Detaches the handle; the node stays in its stack until RemoveNode.
    ItemNode* RemoveItemDeferred(ItemHandle* handle);
    void RemoveNode(ItemNode* node);
    void DisableItem(ItemHandle* handle);
    void EnableItem(ItemHandle* handle);
    // A new block of capacity + count nodes, so each block is at least as large as all before it.
    uint8_t AddCapacity(uint32_t count);
    // Gives back the oldest block when the other blocks can take its live items; true when it did.
    bool Defragment();
    bool Contains(const ItemHandle* handle) const;
    bool Contains(const ItemNode* node) const;
    // The first enabled node, or null.
    ItemNode* GetNodes() const;
    void Clear();
    void Release();
    uint32_t GetCapacity() const { return mCapacity; }
    uint32_t GetItemCount() const { return mItemCount; }
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(mBlocks.GetCount()); }

    static ItemNode* NodeOf(ListDNode* link) { return reinterpret_cast<ItemNode*>(link); }

private:
    ListQueue mBlocks;
    ListDStack mFree;
    ListDStack mEnabled;
    ListDStack mDisabled;
    uint32_t mItemCount;
    uint32_t mCapacity;
};

enum TimerStage : uint8_t { kTimerStagePreCommands = 0, kTimerStagePostCommands = 1, kTimerStageNone = 3 };
enum TimerVisibility : uint8_t { kTimerVisible = 0, kTimerHidden = 1 };

using TimerCallback = void (*)(void* userData, float timerPeriod);

class TimerHandle {
public:
    TimerHandle() = default;
    ~TimerHandle() {
        mpUserData = nullptr;
        mpName = nullptr;
    }

    uint32_t GetCpuTicks() const { return mCpuTicks - mHiddenCpuTicks; }
    void SetHiddenCpuTicks(uint32_t ticks) { mHiddenCpuTicks = ticks; }
    bool IsHidden() const { return mVisibility == kTimerHidden; }
    uint8_t GetStage() const { return mStage; }
    const char* GetName() const { return mpName; }

    Collection::ItemHandle mItemHandle;
    TimerCallback mpCallback = nullptr;
    void* mpUserData = nullptr;
    const char* mpName = "Unknown";
    uint32_t mCpuTicks = 0;
    uint32_t mHiddenCpuTicks = 0;
    uint8_t mStage = kTimerStageNone;
    uint8_t mVisibility = kTimerVisible;
};

class TimerManager {
public:
    static constexpr uint32_t kFirstBlockNodes = 74;

    TimerManager();

    // 0 on success, 1 when the stage's collection cannot grow (the handle is then left untouched).
    uint8_t AddTimer(TimerHandle* handle, TimerCallback callback, void* userData, const char* name, uint8_t stage,
                     uint8_t visibility);
    // A timer may remove itself from its own callback; its node is returned after the callback.
    void RemoveTimer(TimerHandle* handle);
    void PauseTimer(TimerHandle* handle);
    void UnpauseTimer(TimerHandle* handle);
    // The most recently added or re-enabled timer runs first.
    void ExecuteTimers(uint32_t stage);
    void Defragment();
    void Release();
    void SetTimerPeriod(float seconds) { mTimerPeriod = seconds; }
    float GetTimerPeriod() const { return mTimerPeriod; }
    Collection& GetCollection(uint32_t stage) { return mCollections[stage]; }

private:
    friend class TimerIterator;

    Collection mCollections[2];
    float mTimerPeriod;
    TimerHandle* mpRunning;
    uint32_t mDeferredStage;
    Collection::ItemNode* mpDeferredNode;
};

// Visits the enabled, visible timers, stage 0 before stage 1.
class TimerIterator {
public:
    void Reset(System* system);
    void Next();
    TimerHandle* GetTimer() const;

private:
    void AdvanceIterator();

    System* mpSystem = nullptr;
    Collection::ItemNode* mpNode = nullptr;
    int32_t mStage = -1;
};

}  // namespace Qel::Audio::Core
