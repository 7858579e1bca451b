/*
 * Plays the clips of one animation layer: it advances frames, fades weights, sends weighted
 * samples to the controller and reports endings and completions. A clip is a record from a pool
 * shared by all layers. It starts in the active list, moves to the blend-out list once flagged as
 * fading out, and returns to the pool after its weight and target weight are both zero. While a
 * layer lives, its records are moved and freed only at the start of update.
 */
#include <algorithm>
#include <cstring>

#include "engine/core/PxUtil.h"
#include "engine/world/PxAnimationController.h"

namespace pellix {

PxAnimationLayer::AnimInfo* PxAnimationLayer::s_pFreeList = nullptr;
PxAnimationLayer::AnimInfo* PxAnimationLayer::s_pBlocks = nullptr;
uint32_t PxAnimationLayer::s_animInfoPoolGrowSize = 10;
uint32_t PxAnimationLayer::s_uiPoolRecords = 0;

void PxAnimationLayer::AnimList::pushFront(AnimInfo* info) {
    info->m_pPrev = nullptr;
    info->m_pNext = m_pHead;
    if (m_pHead) m_pHead->m_pPrev = info;
    m_pHead = info;
}

// info must be in this list: without a predecessor it is taken for the head, and the head is
// replaced. Both links are cleared, so a walk has to fetch the next record before unlinking.
void PxAnimationLayer::AnimList::unlink(AnimInfo* info) {
    if (info->m_pPrev)
        info->m_pPrev->m_pNext = info->m_pNext;
    else
        m_pHead = info->m_pNext;
    if (info->m_pNext) info->m_pNext->m_pPrev = info->m_pPrev;
    info->m_pPrev = info->m_pNext = nullptr;
}

void PxAnimationLayer::growAnimInfoPool() {
    // Record 0 of a block links the blocks (plain pointers, so the pool stays reachable until the process ends).
    AnimInfo* block = new AnimInfo[s_animInfoPoolGrowSize + 1]();
    block[0].m_pNext = s_pBlocks;
    s_pBlocks = block;
    for (uint32_t i = 1; i <= s_animInfoPoolGrowSize; ++i) {
        block[i].m_pNext = s_pFreeList;
        s_pFreeList = &block[i];
    }
    s_uiPoolRecords += s_animInfoPoolGrowSize;
}

PxAnimationLayer::AnimInfo* PxAnimationLayer::newAnimInfo() {
    if (!s_pFreeList) growAnimInfoPool();
    AnimInfo* info = s_pFreeList;
    s_pFreeList = info->m_pNext;
    // Wipes the free-list link and whatever the last clip left behind, so a new record has no
    // flags, callbacks or offsets.
    std::memset(static_cast<void*>(info), 0, sizeof *info);
    return info;
}

// The record must already be out of its list, because m_pNext is reused here as the free-list
// link. Its offsets are deleted with it.
void PxAnimationLayer::freeAnimInfo(AnimInfo* info) {
    for (PxAnimNodeOffset* o = info->offsets; o;) {
        PxAnimNodeOffset* next = o->m_pNext;
        delete o;
        o = next;
    }
    info->offsets = nullptr;
    info->m_pPrev = nullptr;
    info->m_pNext = s_pFreeList;
    s_pFreeList = info;
}

// Zero is ignored, since a block without usable records would leave newAnimInfo with a null free
// list.
void PxAnimationLayer::setDefaultAnimInfoPoolGrowSize(uint32_t size) {
    if (size > 0) s_animInfoPoolGrowSize = size;
}

// The records of all layers lie in these blocks, so the layers must have given theirs back first;
// one destroyed later with clips in its lists would walk deleted memory.
void PxAnimationLayer::freeAnimInfoPool() {
    while (AnimInfo* block = s_pBlocks) {
        s_pBlocks = block[0].m_pNext;
        delete[] block;
    }
    s_pFreeList = nullptr;
    s_uiPoolRecords = 0;
}

PxAnimationLayer::~PxAnimationLayer() {
    freeList(m_active);
    freeList(m_blendOut);
}

void PxAnimationLayer::freeList(AnimList& list) {
    while (AnimInfo* info = list.m_pHead) {
        list.unlink(info);
        freeAnimInfo(info);
    }
}

void PxAnimationLayer::setWeight(float target, float seconds) {
    m_fTargetWeight = target;
    m_fFadeTimeLeft = seconds;
    if (seconds == 0) m_fWeight = target;
}

void PxAnimationLayer::pushActiveAnimation(uint32_t clipIndex, const PxAnimationSetupData& setup, uint32_t flags) {
    AnimInfo* info = newAnimInfo();
    info->clipIndex = clipIndex;
    info->frame = setup.startFrame;
    info->framesPerSecond = setup.framesPerSecond;
    info->weight = 0;
    info->targetWeight = setup.weight;
    info->loopCount = setup.loopCount;
    info->fadeTimeLeft = setup.blendTime < 0 ? 0 : setup.blendTime;
    info->completeCallback = setup.completeCallback;
    info->endingCallback = setup.endingCallback;
    if (setup.completeData) {
        info->completeArgs[0] = setup.completeData[0];
        info->completeArgs[1] = setup.completeData[1];
    }
    if (setup.endingData) {
        info->endingArg = setup.endingData->arg;
        info->endingLeadTime = setup.endingData->leadTime;
    }
    // The new record joins the list only after this walk, or it would match its own clip index and
    // be silenced.
    for (AnimInfo* e = m_active.m_pHead; e; e = e->m_pNext) {
        if (e->clipIndex == clipIndex) {
            if (flags & PxAnimationController::PUSH_KEEP_FRAME) info->frame = e->frame;
            if (flags & PxAnimationController::PUSH_KEEP_WEIGHT) info->weight = e->weight;
            // Silenced: moved to the blend-out list and freed within two updates, without samples or callbacks.
            e->weight = e->targetWeight = 0;
            e->completeCallback = nullptr;
            e->endingCallback = nullptr;
            e->flags |= ANIM_FADING_OUT;
        } else if (flags & PxAnimationController::PUSH_FADE_OUT_OTHERS) {
            e->flags |= ANIM_REPLACED | ANIM_FADING_OUT;
            if (setup.blendTime > 0) {
                e->targetWeight = 0;
                e->fadeTimeLeft = setup.blendTime;
            } else {
                e->weight = e->targetWeight = e->fadeTimeLeft = 0;
                e->endingCallback = nullptr;
            }
            if (flags & PxAnimationController::PUSH_DROP_CALLBACKS) {
                e->completeCallback = nullptr;
                e->endingCallback = nullptr;
            }
        }
    }
    // Without a blend time the clip starts at its target weight, which also overrides a weight
    // taken over by PUSH_KEEP_WEIGHT.
    if (info->fadeTimeLeft == 0) info->weight = info->targetWeight;
    m_active.pushFront(info);
}

// Sorting the lists comes before advancing them, so a record that updateAnimList marks dead stays
// linked until the next update. A clip silenced between two updates is moved and marked dead in
// the first and freed in the second.
void PxAnimationLayer::update(float dt, PxAnimationController& controller) {
    for (AnimInfo* e = m_active.m_pHead; e;) {
        AnimInfo* next = e->m_pNext;
        if (e->flags & ANIM_DEAD) {
            m_active.unlink(e);
            freeAnimInfo(e);
        } else if (e->flags & ANIM_FADING_OUT) {
            m_active.unlink(e);
            m_blendOut.pushFront(e);
        }
        e = next;
    }
    for (AnimInfo* e = m_blendOut.m_pHead; e;) {
        AnimInfo* next = e->m_pNext;
        if (e->flags & ANIM_DEAD) {
            m_blendOut.unlink(e);
            freeAnimInfo(e);
        }
        e = next;
    }
    if (m_fWeight != m_fTargetWeight) {
        if (m_fFadeTimeLeft > 0) {
            // Taking dt as a share of the time left makes the fade linear. From 0 to 1 with 1 s
            // left and steps of 0.25 s, the first step covers a quarter of 1 and the second a
            // third of the remaining 0.75, giving 0.25 and then 0.5.
            const float k = std::clamp(dt / m_fFadeTimeLeft, 0.0f, 1.0f);
            m_fWeight = std::clamp(m_fWeight + (m_fTargetWeight - m_fWeight) * k, 0.0f, 1.0f);
            m_fFadeTimeLeft = std::max(m_fFadeTimeLeft - dt, 0.0f);
        } else {
            m_fWeight = m_fTargetWeight;
        }
    }
    updateAnimList(m_active, dt, controller);
    updateAnimList(m_blendOut, dt, controller);
}

// Advances the frame first and the weight second, so a clip fading in from zero keeps its start
// frame during its first update. Played forwards, a loopCount of 0 runs to the end once, n > 0
// wraps n times before that, and a negative one wraps without end. Callbacks are only requested
// through the out parameters; updateAnimList queues them.
void PxAnimationLayer::updateAnim(AnimInfo& e, float dt, float frames, bool& ending, float& pastEnding,
                                  bool& finished) {
    const float fps = e.framesPerSecond;
    if (e.weight > 0 && (e.loopCount != 0 || e.frame < frames) && !(e.flags & ANIM_FINISHED)) {
        float f = e.frame + dt * fps;
        // A negative rate can pass frame 0: with 30 frames, -0.5 becomes 29.5, which is beyond the
        // last-frame test at 29. Raising the count keeps a clip with loopCount 0 from being
        // finished there.
        if (f < 0) {
            f += frames;
            if (e.loopCount >= 0) ++e.loopCount;
        }
        if (f >= frames) {
            if (e.loopCount > 0) {
                f = PxUtil::modulus(f, frames);
                --e.loopCount;
            } else if (e.loopCount < 0) {
                f = PxUtil::modulus(f, frames);
            }
        }
        if (e.endingCallback && !(e.flags & ANIM_ENDING_REPORTED)) {
            // Measured on the unclamped f, so this must come before the clamp below. For 30 frames
            // at 30 a second and a lead time of 0.2 s, point is 24, and f = 25.5 reports an ending
            // passed 0.05 s ago.
            const float point = frames - e.endingLeadTime * fps;
            if (e.loopCount == 0 && f >= point) {
                ending = true;
                pastEnding = (f - point) / fps;
            }
        }
        // The clip is held on its last frame, not removed: ANIM_FINISHED stops the frame, while
        // the record can go on sending samples until it is faded out.
        if (f >= frames - 1 && e.loopCount == 0) {
            e.flags |= ANIM_FINISHED;
            f = frames - 1;
            if (e.completeCallback && !(e.flags & ANIM_COMPLETE_REPORTED)) finished = true;
        }
        e.frame = f;
    }
    if (e.weight != e.targetWeight) {
        if (e.fadeTimeLeft > 0) {
            const float k = std::min(dt / e.fadeTimeLeft, 1.0f);
            e.weight = std::clamp(e.weight + (e.targetWeight - e.weight) * k, 0.0f, 1.0f);
            e.fadeTimeLeft = std::max(e.fadeTimeLeft - dt, 0.0f);
        } else {
            e.fadeTimeLeft = 0;
            e.weight = e.targetWeight;
        }
    }
}

void PxAnimationLayer::updateAnimList(AnimList& list, float dt, PxAnimationController& controller) {
    // A callback may push clips (which start in the next update) or run another controller; the queue entries of
    // this walk are the ones past `base`, called in order and then dropped.
    const size_t endingBase = m_endings.size();
    const size_t completeBase = m_completes.size();
    for (AnimInfo* e = list.m_pHead; e; e = e->m_pNext) {
        bool ending = false, finished = false;
        float past = 0;
        if (!(e->flags & ANIM_DEAD))
            updateAnim(*e, dt, static_cast<float>(controller.getAnimationFrameCount(e->clipIndex)), ending, past,
                       finished);
        if (ending) {
            e->flags |= ANIM_ENDING_REPORTED;
            m_endings.push_back({e->endingCallback, e->clipIndex, e->endingArg, past});
        }
        if (finished) {
            e->flags |= ANIM_COMPLETE_REPORTED;
            m_completes.push_back({e->completeCallback, e->clipIndex, e->completeArgs[0], e->completeArgs[1]});
        }
        // Dead needs both at zero: a clip at weight 0 that is still to fade in stays, but sends no
        // samples yet. With a layer weight of 0 the clips still advance unseen.
        if (e->weight <= 0 && e->targetWeight <= 0)
            e->flags |= ANIM_DEAD;
        else if (m_fWeight > 0 && e->weight != 0)
            controller.updateNodesMappedToClip(e->clipIndex, e->frame, e->weight, e->offsets);
    }
    // Each entry is copied first, since a callback that adds to the queue may move its storage.
    // The callback was taken during the walk, so clearing it on the record now no longer stops the
    // call.
    for (size_t i = endingBase; i < m_endings.size(); ++i) {
        const PendingEnding p = m_endings[i];
        p.callback(p.clipIndex, p.arg, p.seconds);
    }
    for (size_t i = completeBase; i < m_completes.size(); ++i) {
        const PendingComplete p = m_completes[i];
        p.callback(p.clipIndex, p.first, p.second);
    }
    m_endings.resize(endingBase);
    m_completes.resize(completeBase);
}

// Pushes go to the front, so this finds the newest active record of the clip.
void PxAnimationLayer::setAnimationFrameRate(uint32_t clipIndex, float rate) {
    for (AnimInfo* e = m_active.m_pHead; e; e = e->m_pNext)
        if (e->clipIndex == clipIndex) {
            e->framesPerSecond = rate;
            return;
        }
}

// The records stay in the active list, flagged, until the next update moves them. With zero
// seconds they end silently, without further samples or callbacks.
void PxAnimationLayer::blendOutActive(float seconds) {
    for (AnimInfo* e = m_active.m_pHead; e; e = e->m_pNext) {
        e->targetWeight = 0;
        e->fadeTimeLeft = std::max(seconds, 0.0f);
        e->flags |= ANIM_FADING_OUT;
        if (seconds == 0) {
            e->weight = 0;
            e->completeCallback = nullptr;
            e->endingCallback = nullptr;
        }
    }
}

// A null t or r leaves that part of the offset as it was. The offset belongs to this one record,
// so a later push of the same clip starts without it.
void PxAnimationLayer::applyOffset(AnimInfo& e, uint32_t id, const PxVector3* t, const PxVector4* r, bool add) {
    PxAnimNodeOffset* o = e.offsets;
    while (o && o->m_uiId != id) o = o->m_pNext;
    if (!o) {
        o = new PxAnimNodeOffset;
        o->m_uiId = id;
        o->m_pNext = e.offsets;
        e.offsets = o;
    }
    if (t) {
        if (add)
            o->m_vTranslation.add(*t);
        else
            o->m_vTranslation = *t;
    }
    if (r) {
        if (add)
            o->m_vRotation.multiply(*r);
        else
            o->m_vRotation = *r;
    }
}

void PxAnimationLayer::setAnimOffset(uint32_t clipIndex, uint32_t id, const PxVector3* t, const PxVector4* r) {
    if (!t && !r) return;
    for (AnimList* list : {&m_active, &m_blendOut})
        for (AnimInfo* e = list->m_pHead; e; e = e->m_pNext)
            if (e->clipIndex == clipIndex) applyOffset(*e, id, t, r, false);
}

void PxAnimationLayer::setAnimOffsetToAll(uint32_t id, const PxVector3* t, const PxVector4* r) {
    if (!t && !r) return;
    for (AnimList* list : {&m_active, &m_blendOut})
        for (AnimInfo* e = list->m_pHead; e; e = e->m_pNext) applyOffset(*e, id, t, r, false);
}

void PxAnimationLayer::addAnimOffset(uint32_t clipIndex, uint32_t id, const PxVector3* t, const PxVector4* r) {
    if (!t && !r) return;
    for (AnimList* list : {&m_active, &m_blendOut})
        for (AnimInfo* e = list->m_pHead; e; e = e->m_pNext)
            if (e->clipIndex == clipIndex) applyOffset(*e, id, t, r, true);
}

void PxAnimationLayer::addAnimOffsetToAll(uint32_t id, const PxVector3* t, const PxVector4* r) {
    if (!t && !r) return;
    for (AnimList* list : {&m_active, &m_blendOut})
        for (AnimInfo* e = list->m_pHead; e; e = e->m_pNext) applyOffset(*e, id, t, r, true);
}

}  // namespace pellix
