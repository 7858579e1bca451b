/*
 * Connects the clips of a collection to animators and drives them through weighted layers.
 * addAnimator looks up which node of each clip targets the animator; updateNodesMappedToClip uses
 * those tables to send one clip's samples at a given frame. The mappings form a doubly linked list
 * owned here, while the playing state lives in the layers. Calls that take a layer index check it
 * before touching the layers.
 */
#include "engine/world/PxAnimationController.h"

namespace pellix {

PxAnimationController::PxAnimationController(PxAnimationCollection* collection, uint32_t layerCount)
    : m_collection(collection), m_uiLayerCount(layerCount) {
    if (m_uiLayerCount) m_pLayers = new PxAnimationLayer[m_uiLayerCount];
    if (m_uiLayerCount) m_pLayers[0].setWeight(1, 0);
}

// removeAnimator unlinks the head each time, so the loop ends with an empty list, and owned
// animators are deleted on the way.
PxAnimationController::~PxAnimationController() {
    while (m_pAnimators) removeAnimator(m_pAnimators->m_pAnimator);
    delete[] m_pLayers;
}

PxAnimationController::NodeMapping* PxAnimationController::findMapping(const PxAnimator* animator) const {
    for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext)
        if (m->m_pAnimator == animator) return m;
    return nullptr;
}

uint32_t PxAnimationController::getAnimatorCount() const {
    uint32_t n = 0;
    for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext) ++n;
    return n;
}

// The node table gets one entry per clip counted now, and later calls index it by clip number. The
// collection must therefore be complete and finalized first: before finalize, getClip returns null
// and the entries become -1.
void PxAnimationController::addAnimator(PxAnimator* animator) {
    if (!animator || findMapping(animator)) return;
    const uint32_t clips = m_collection ? m_collection->getAnimationCount() : 0;
    NodeMapping* m = new NodeMapping{nullptr, m_pAnimators, animator, nullptr, false};
    // Ownership follows from the runtime type: removeAnimator deletes a scene-node animator, after
    // which the caller's pointer is dead, and only unlinks any other.
    m->m_bOwned = dynamic_cast<PxAnimatedSceneNode*>(animator) != nullptr;
    if (clips) {
        m->m_psClipNodes = new int16_t[clips];
        for (uint32_t i = 0; i < clips; ++i) {
            const PxAnimationClip* clip = m_collection->getClip(i);
            m->m_psClipNodes[i] = clip ? clip->findClipById(animator->getId()) : -1;
        }
    }
    if (m_pAnimators) m_pAnimators->m_pPrev = m;
    m_pAnimators = m;
}

void PxAnimationController::removeAnimator(PxAnimator* animator) {
    NodeMapping* m = findMapping(animator);
    if (!m) return;
    if (m->m_pPrev)
        m->m_pPrev->m_pNext = m->m_pNext;
    else
        m_pAnimators = m->m_pNext;
    if (m->m_pNext) m->m_pNext->m_pPrev = m->m_pPrev;
    delete[] m->m_psClipNodes;
    if (m->m_bOwned) delete m->m_pAnimator;
    delete m;
}

// Overwrites the whole setup, so a caller's own values must be set after this call.
void PxAnimationController::populateAnimationSetupData(uint32_t clipIndex, AnimationSetupData& setup) const {
    setup = AnimationSetupData();
    setup.loopCount = m_collection ? m_collection->getAnimationLoop(clipIndex) : 0;
}

void PxAnimationController::pushAnimation(uint32_t clipIndex, const AnimationSetupData& setup, long layer,
                                          uint32_t pushFlags) {
    if (!layerInRange(layer) || !m_collection || clipIndex >= m_collection->getAnimationCount()) return;
    m_pLayers[layer].pushActiveAnimation(clipIndex, setup, pushFlags);
}

void PxAnimationController::update(float seconds) {
    for (uint32_t i = 0; i < m_uiLayerCount; ++i) {
        for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext) m->m_pAnimator->preBlend(static_cast<long>(i));
        m_pLayers[i].update(seconds, *this);
        // Read after the layer's update, so a weight changed during that update already counts in
        // this frame.
        const float weight = m_pLayers[i].getWeight();
        for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext)
            m->m_pAnimator->postBlend(static_cast<long>(i), PxAnimator::BLEND_WEIGHTED, weight);
    }
    for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext) m->m_pAnimator->finalize();
}

void PxAnimationController::updateNodesMappedToClip(uint32_t clipIndex, float frame, float weight,
                                                    const PxAnimNodeOffset* offsets) {
    PxAnimationClip* clip = m_collection ? m_collection->getClip(clipIndex) : nullptr;
    if (!clip) return;
    // Moves the clip's one shared key position, so it must come before the sampling below. Another
    // entry of the same clip sets its own frame in its own call.
    clip->setCurrentFrame(frame);
    for (NodeMapping* m = m_pAnimators; m; m = m->m_pNext) {
        PxAnimator* animator = m->m_pAnimator;
        // -1 means the clip has no node for this animator. Offsets are looked up regardless, so a
        // matching one is still sent.
        const int16_t node = m->m_psClipNodes ? m->m_psClipNodes[clipIndex] : -1;
        if (node >= 0) clip->updateAnimator(animator, node, weight);
        for (const PxAnimNodeOffset* o = offsets; o; o = o->m_pNext) {
            if (o->m_uiId != animator->getId()) continue;
            if (animator->supportTranslation()) animator->blendTranslation(o->m_vTranslation, weight);
            if (animator->supportRotation()) animator->blendRotation(o->m_vRotation, weight);
            // The first offset with this id wins; later ones are not sent.
            break;
        }
    }
}

// Searches the active lists only, so a clip found just in a blend-out list gives 0, which can also
// be a real frame.
float PxAnimationController::getAnimationFrame(uint32_t clipIndex) const {
    for (uint32_t i = 0; i < m_uiLayerCount; ++i)
        for (const PxAnimationLayer::AnimInfo* e = m_pLayers[i].getActiveList().m_pHead; e; e = e->m_pNext)
            if (e->clipIndex == clipIndex) return e->frame;
    return 0;
}

uint32_t PxAnimationController::getAnimationFrameCount(uint32_t clipIndex) const {
    return m_collection ? m_collection->getAnimationFrameCount(clipIndex) : 0;
}

void PxAnimationController::setAnimationFrameRate(uint32_t clipIndex, long layer, float rate) {
    if (layerInRange(layer)) m_pLayers[layer].setAnimationFrameRate(clipIndex, rate);
}

void PxAnimationController::blendOutLayer(long layer, float seconds) {
    if (layerInRange(layer)) m_pLayers[layer].blendOutActive(seconds);
}

void PxAnimationController::setLayerWeight(long layer, float target, float seconds) {
    if (layerInRange(layer)) m_pLayers[layer].setWeight(target, seconds);
}

float PxAnimationController::getLayerWeight(long layer) const {
    return layerInRange(layer) ? m_pLayers[layer].getWeight() : 0;
}

// Adds the weights, in both the active and the blend-out list, of entries whose clip has a node
// for this animator. Entries at 0.75 and 0.25 give 1; the layer's own weight is not multiplied in.
float PxAnimationController::getAnimatorWeight(const PxAnimator* animator, long layer) const {
    const NodeMapping* m = findMapping(animator);
    if (!layerInRange(layer) || !m || !m->m_psClipNodes) return 0;
    float sum = 0;
    for (const PxAnimationLayer::AnimList* list :
         {&m_pLayers[layer].getActiveList(), &m_pLayers[layer].getBlendOutList()})
        for (const PxAnimationLayer::AnimInfo* e = list->m_pHead; e; e = e->m_pNext)
            if (m->m_psClipNodes[e->clipIndex] >= 0) sum += e->weight;
    return sum;
}

void PxAnimationController::setAnimOffset(uint32_t clipIndex, uint32_t id, long layer, const PxVector3* t,
                                          const PxVector4* r) {
    if (layerInRange(layer)) m_pLayers[layer].setAnimOffset(clipIndex, id, t, r);
}

void PxAnimationController::setAnimOffsetToAll(uint32_t id, long layer, const PxVector3* t, const PxVector4* r) {
    if (layerInRange(layer)) m_pLayers[layer].setAnimOffsetToAll(id, t, r);
}

void PxAnimationController::addAnimOffset(uint32_t clipIndex, uint32_t id, long layer, const PxVector3* t,
                                          const PxVector4* r) {
    if (layerInRange(layer)) m_pLayers[layer].addAnimOffset(clipIndex, id, t, r);
}

// Only the layer index is settled here; id, t and r reach the layer unchanged.
void PxAnimationController::addAnimOffsetToAll(uint32_t id, long layer, const PxVector3* t, const PxVector4* r) {
    if (layerInRange(layer)) m_pLayers[layer].addAnimOffsetToAll(id, t, r);
}

}  // namespace pellix
