#pragma once
// A clip is one animation: the animation chunks of one model file, each turned into the channels of one animated
// object (a clip node). Given a frame and an animator it sends the animator the samples of the channels made for
// its object. A collection is the numbered set of clips one animation controller plays, each with its loop count;
// a clip's number is its position in order of addition.

#include <cstdint>

#include "engine/core/PxRefObject.h"

namespace pellix {

class Px3DFile;
class PxAnimationChannel;
class PxAnimator;

class PxAnimationClip : public PxRefObject {
public:
    using SampleFunction = void (*)(PxAnimator* animator, const PxAnimationChannel* channel, float weight);

    struct ClipNode {
        PxAnimationChannel** m_ppChannels = nullptr;  // null for a channel of another kind, or one refused
        SampleFunction* m_pFunctions = nullptr;
        uint32_t m_uiTargetId = 0;
        uint16_t m_usChannelCount = 0;
        ~ClipNode();
    };

    PxAnimationClip() = default;
    ~PxAnimationClip() override;
    PxAnimationClip(const PxAnimationClip&) = delete;
    PxAnimationClip& operator=(const PxAnimationClip&) = delete;

    // Fills the clip from the file's animation chunks (a clip given no file stays empty). A channel is made only
    // when it has keys and every key its sampling reads lies inside its block; any other is skipped with a
    // warning.
    void init(const Px3DFile* file);

    uint32_t getDuration() const { return m_uiDuration; }
    uint16_t getClipNodeCount() const { return m_usNodeCount; }
    const ClipNode& getClipNode(uint16_t i) const { return m_pNodes[i]; }
    // The first clip node of that target, -1 when none.
    int16_t findClipById(uint32_t id) const;
    void setCurrentFrame(float frame);
    void setCurrentFrame(float frame, int16_t node);
    // Sends the animator the samples of every channel of the clip node.
    void updateAnimator(PxAnimator* animator, int16_t node, float weight) const;

    // The sampling functions: the channel's value goes to the animator's blend operation when the animator
    // supports the property, starting from its rest value (kept where the channel lacks a stream).
    static void animateTranslation(PxAnimator* animator, const PxAnimationChannel* channel, float weight);
    static void animateRotation(PxAnimator* animator, const PxAnimationChannel* channel, float weight);
    static void animateScale(PxAnimator* animator, const PxAnimationChannel* channel, float weight);

private:
    uint32_t m_uiDuration = 0;
    ClipNode* m_pNodes = nullptr;
    uint16_t m_usNodeCount = 0;
};

class PxAnimationCollection : public PxRefObject {
public:
    PxAnimationCollection() = default;
    ~PxAnimationCollection() override;
    PxAnimationCollection(const PxAnimationCollection&) = delete;
    PxAnimationCollection& operator=(const PxAnimationCollection&) = delete;

    // Takes a reference to the clip.
    void addAnimation(PxAnimationClip* clip, int32_t loopCount);
    // Builds the index: after the last addAnimation, before a controller uses the collection.
    void finalize();

    uint32_t getAnimationCount() const { return m_uiCount; }
    // Null at or above the count (or before finalize).
    PxAnimationClip* getClip(uint32_t index) const;
    int32_t getAnimationLoop(uint32_t index) const;
    uint32_t getAnimationFrameCount(uint32_t index) const;

private:
    struct AnimNode {
        PxAnimationClip* m_pClip;
        int32_t m_iLoop;
        AnimNode* m_pNext;
    };

    AnimNode* m_pHead = nullptr;
    AnimNode** m_ppIndex = nullptr;
    uint32_t m_uiCount = 0;
    uint32_t m_uiIndexed = 0;
};

}  // namespace pellix
