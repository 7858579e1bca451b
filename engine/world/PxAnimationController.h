#pragma once
// Plays the clips of one collection on a set of animators (the animated nodes of one model, or the joints of one
// skeleton) on a fixed number of weighted layers. Each playing clip keeps its frame, rate, loop count, weight and
// fade; pushing a clip can fade the others of its layer out over a blend time. Clips report their end, and on
// request their approach to it, through callbacks, which run inside update after the layer's samples were sent.
// Main thread only.
//
// Playing records come from a class-level pool that grows in blocks and is never shrunk, and the callback queues
// keep their capacity, so after warm-up a frame allocates nothing; no reported callback is ever dropped.

#include <cstdint>
#include <vector>

#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimator.h"

namespace pellix {

class PxAnimationController;
struct PxAnimationSetupData;

// Callback words are as wide as a pointer, so that a caller can pass its own object through them.
using PxAnimCompleteCallback = void (*)(uint32_t clipIndex, uintptr_t first, uintptr_t second);
using PxAnimEndingCallback = void (*)(uint32_t clipIndex, uintptr_t arg, float secondsPastEndingPoint);

// A per-animator offset added to what one playing clip sends.
struct PxAnimNodeOffset {
    PxAnimNodeOffset* m_pNext = nullptr;
    uint32_t m_uiId = 0;
    PxVector3 m_vTranslation{0, 0, 0};
    PxVector4 m_vRotation{0, 0, 0, 1};
};

class PxAnimationLayer {
public:
    enum AnimFlags : uint32_t {
        ANIM_FINISHED = 0x1,
        ANIM_REPLACED = 0x2,
        ANIM_FADING_OUT = 0x4,
        ANIM_DEAD = 0x8,
        ANIM_COMPLETE_REPORTED = 0x1000,
        ANIM_ENDING_REPORTED = 0x2000,
    };

    // One playing clip: a pooled record.
    struct AnimInfo {
        AnimInfo* m_pPrev;
        AnimInfo* m_pNext;
        uint32_t clipIndex;
        int32_t loopCount;
        float frame;
        float framesPerSecond;
        float weight;
        float targetWeight;
        float fadeTimeLeft;
        PxAnimCompleteCallback completeCallback;
        PxAnimEndingCallback endingCallback;
        uintptr_t completeArgs[2];
        uintptr_t endingArg;
        float endingLeadTime;
        PxAnimNodeOffset* offsets;
        uint32_t flags;
    };
    // A list of records, newest first.
    struct AnimList {
        AnimInfo* m_pHead = nullptr;
        void pushFront(AnimInfo* info);
        void unlink(AnimInfo* info);
    };

    PxAnimationLayer() = default;
    ~PxAnimationLayer();
    PxAnimationLayer(const PxAnimationLayer&) = delete;
    PxAnimationLayer& operator=(const PxAnimationLayer&) = delete;

    // With 0 seconds the weight takes the target at once.
    void setWeight(float target, float seconds);
    float getWeight() const { return m_fWeight; }
    float getTargetWeight() const { return m_fTargetWeight; }
    const AnimList& getActiveList() const { return m_active; }
    const AnimList& getBlendOutList() const { return m_blendOut; }

    void pushActiveAnimation(uint32_t clipIndex, const PxAnimationSetupData& setup, uint32_t pushFlags);
    void update(float seconds, PxAnimationController& controller);
    void setAnimationFrameRate(uint32_t clipIndex, float rate);
    void blendOutActive(float seconds);
    void setAnimOffset(uint32_t clipIndex, uint32_t id, const PxVector3* t, const PxVector4* r);
    void setAnimOffsetToAll(uint32_t id, const PxVector3* t, const PxVector4* r);
    void addAnimOffset(uint32_t clipIndex, uint32_t id, const PxVector3* t, const PxVector4* r);
    void addAnimOffsetToAll(uint32_t id, const PxVector3* t, const PxVector4* r);

    // The record pool shared by every layer.
    static AnimInfo* newAnimInfo();
    static void freeAnimInfo(AnimInfo* info);
    static void growAnimInfoPool();
    static void setDefaultAnimInfoPoolGrowSize(uint32_t size);
    // Deletes every block: every record, in use or not, becomes invalid.
    static void freeAnimInfoPool();
    // Records allocated so far (free or in use).
    static uint32_t getAnimInfoPoolSize() { return s_uiPoolRecords; }

private:
    struct PendingEnding {
        PxAnimEndingCallback callback;
        uint32_t clipIndex;
        uintptr_t arg;
        float seconds;
    };
    struct PendingComplete {
        PxAnimCompleteCallback callback;
        uint32_t clipIndex;
        uintptr_t first, second;
    };

    void updateAnimList(AnimList& list, float seconds, PxAnimationController& controller);
    void updateAnim(AnimInfo& info, float seconds, float frames, bool& ending, float& pastEnding, bool& finished);
    void applyOffset(AnimInfo& info, uint32_t id, const PxVector3* t, const PxVector4* r, bool add);
    void freeList(AnimList& list);

    float m_fWeight = 0;
    float m_fTargetWeight = 0;
    float m_fFadeTimeLeft = 0;
    [[maybe_unused]] uint32_t m_uiUnused = 0;
    AnimList m_active;
    AnimList m_blendOut;
    // The callbacks one list reported in one update, called after its walk. They keep their capacity.
    std::vector<PendingEnding> m_endings;
    std::vector<PendingComplete> m_completes;

    static AnimInfo* s_pFreeList;
    static AnimInfo* s_pBlocks;
    static uint32_t s_animInfoPoolGrowSize;
    static uint32_t s_uiPoolRecords;
};

// The description of one push, with the defaults populateAnimationSetupData writes.
struct PxAnimationSetupData {
    // An ending record: the word handed to the callback and how long before the end it fires.
    struct EndingData {
        uintptr_t arg = 0;
        float leadTime = 0;
    };
    float startFrame = 0;
    float framesPerSecond = 30;
    float weight = 1.0f;
    float blendTime = 0.2f;  // below 0 counts as 0
    int32_t loopCount = 0;   // -1 endless, 0 once (holds the last frame), n further passes
    PxAnimCompleteCallback completeCallback = nullptr;
    PxAnimEndingCallback endingCallback = nullptr;
    const uintptr_t* completeData = nullptr;  // two words, or none (both 0)
    const EndingData* endingData = nullptr;
};

class PxAnimationController {
public:
    using AnimationSetupData = PxAnimationSetupData;
    using NodeOffset = PxAnimNodeOffset;
    enum PushFlags : uint32_t {
        PUSH_FADE_OUT_OTHERS = 1,
        PUSH_KEEP_FRAME = 2,
        PUSH_KEEP_WEIGHT = 4,
        PUSH_DROP_CALLBACKS = 8,
    };

    // Layer 0 plays at full weight, every other layer starts silent.
    PxAnimationController(PxAnimationCollection* collection, uint32_t layerCount);
    ~PxAnimationController();
    PxAnimationController(const PxAnimationController&) = delete;
    PxAnimationController& operator=(const PxAnimationController&) = delete;

    // Adds an animator once; the controller owns (and deletes) the scene-node animators added to it, never the
    // joints of a skeleton.
    void addAnimator(PxAnimator* animator);
    void removeAnimator(PxAnimator* animator);

    void populateAnimationSetupData(uint32_t clipIndex, AnimationSetupData& setup) const;
    // Starts the clip on the layer; a layer index out of range, or a clip the collection lacks, is ignored.
    void pushAnimation(uint32_t clipIndex, const AnimationSetupData& setup, long layer, uint32_t pushFlags);
    // One frame: each layer's preBlend, clips and postBlend in turn, then every animator's finalize.
    void update(float seconds);

    // The frame of the first active entry of the clip (layers in order, each active list from the front); 0 when
    // the clip is not active.
    float getAnimationFrame(uint32_t clipIndex) const;
    uint32_t getAnimationFrameCount(uint32_t clipIndex) const;
    uint32_t getLayerCount() const { return m_uiLayerCount; }
    PxAnimationLayer* getLayer(uint32_t index) const { return index < m_uiLayerCount ? &m_pLayers[index] : nullptr; }
    PxAnimationCollection* getAnimationCollection() const { return m_collection; }
    uint32_t getAnimatorCount() const;

    void setAnimationFrameRate(uint32_t clipIndex, long layer, float rate);
    void blendOutLayer(long layer, float seconds);
    void setLayerWeight(long layer, float target, float seconds);
    float getLayerWeight(long layer) const;
    float getAnimatorWeight(const PxAnimator* animator, long layer) const;
    void setAnimOffset(uint32_t clipIndex, uint32_t id, long layer, const PxVector3* t, const PxVector4* r);
    void setAnimOffsetToAll(uint32_t id, long layer, const PxVector3* t, const PxVector4* r);
    void addAnimOffset(uint32_t clipIndex, uint32_t id, long layer, const PxVector3* t, const PxVector4* r);
    void addAnimOffsetToAll(uint32_t id, long layer, const PxVector3* t, const PxVector4* r);

    // Sends the clip's samples at that frame to every animator it has a clip node for, plus the offsets.
    void updateNodesMappedToClip(uint32_t clipIndex, float frame, float weight, const PxAnimNodeOffset* offsets);

private:
    struct NodeMapping {
        NodeMapping* m_pPrev;
        NodeMapping* m_pNext;
        PxAnimator* m_pAnimator;
        int16_t* m_psClipNodes;
        bool m_bOwned;
    };

    bool layerInRange(long layer) const { return layer >= 0 && static_cast<unsigned long>(layer) < m_uiLayerCount; }
    NodeMapping* findMapping(const PxAnimator* animator) const;

    PxSmartPointer<PxAnimationCollection> m_collection;
    uint32_t m_uiLayerCount = 0;
    PxAnimationLayer* m_pLayers = nullptr;
    NodeMapping* m_pAnimators = nullptr;
};

}  // namespace pellix
