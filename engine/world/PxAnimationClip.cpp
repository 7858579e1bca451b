/*
 * Turns a model file's animation chunks into per-object channels and feeds their samples to
 * animators. Each clip node keeps two parallel arrays, a channel and the function that samples it,
 * both null where nothing plays. Playing takes two calls in order: setCurrentFrame stores the key
 * position inside the channels, then updateAnimator samples them and blends the result into the
 * animator. The collection links clips as they are added, and its lookups go through the index
 * that finalize builds.
 */
#include "engine/world/PxAnimationClip.h"

#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationChannel.h"
#include "engine/world/PxAnimator.h"
#include "runtime/stdc/Sprintf.h"

namespace pellix {

namespace {

// A channel whose keys sampling would read outside their block, or one without keys, plays nothing.
bool channelHoldsItsKeys(const PxAnimationFrameChannel& channel, uint32_t member) {
    const uint32_t keys = channel.getKeyCount();
    if (keys == 0) return false;
    // A rotation channel with no descriptor passes because getQ then reads nothing. Otherwise a
    // key is four floats, 16 bytes.
    if (member == PxAnimationSource::ROTATION)
        return channel.getPropertyCount() == 0 || channel.streamHoldsKeys(0, keys, 16);
    // The caller makes this type for translation and scale, the two members left at this point, so
    // the cast holds.
    const auto& xyz = static_cast<const PxAnimationFrameXYZ&>(channel);
    for (int axis = 0; axis < 3; ++axis) {
        const int8_t p = xyz.getAxisProperty(axis);
        if (p >= 0 && !channel.streamHoldsKeys(static_cast<uint16_t>(p), keys, 4)) return false;
    }
    return true;
}

}  // namespace

PxAnimationClip::ClipNode::~ClipNode() {
    for (uint16_t i = 0; i < m_usChannelCount; ++i) delete m_ppChannels[i];
    delete[] m_ppChannels;
    delete[] m_pFunctions;
}

PxAnimationClip::~PxAnimationClip() {
    delete[] m_pNodes;
}

void PxAnimationClip::init(const Px3DFile* file) {
    // The previous nodes go first, so a second call starts over and references obtained from
    // getClipNode end here.
    delete[] m_pNodes;
    m_pNodes = nullptr;
    m_usNodeCount = 0;
    m_uiDuration = 0;
    if (!file) return;
    const PxDynArray<PxAnimationSource>& animations = file->getAnimationData();
    m_usNodeCount = static_cast<uint16_t>(animations.size());
    if (!m_usNodeCount) return;
    m_pNodes = new ClipNode[m_usNodeCount];
    for (uint16_t n = 0; n < m_usNodeCount; ++n) {
        const PxAnimationSource& source = *animations[n];
        ClipNode& node = m_pNodes[n];
        if (source.getDuration() > m_uiDuration) m_uiDuration = source.getDuration();
        node.m_uiTargetId = source.getTargetId();
        node.m_usChannelCount = static_cast<uint16_t>(source.getNumChannels());
        if (!node.m_usChannelCount) continue;
        node.m_ppChannels = new PxAnimationChannel*[node.m_usChannelCount]();
        node.m_pFunctions = new SampleFunction[node.m_usChannelCount]();
        for (uint16_t c = 0; c < node.m_usChannelCount; ++c) {
            const PxAnimChannelSource& channel = *source.getChannel(c);
            const uint32_t member = PxChunkMemberOf(channel.getTag());
            PxAnimationFrameChannel* made = nullptr;
            SampleFunction function = nullptr;
            if (member == PxAnimationSource::TRANSLATION) {
                made = new PxAnimationFrameXYZ(channel);
                function = animateTranslation;
            } else if (member == PxAnimationSource::ROTATION) {
                made = new PxAnimationFrameQ(channel);
                function = animateRotation;
            } else if (member == PxAnimationSource::SCALE) {
                made = new PxAnimationFrameXYZ(channel);
                function = animateScale;
            }
            // The check needs the finished channel, since it works on the descriptors and key
            // block the constructor filled. A refused channel loses its function too, because
            // updateAnimator tests only the function.
            if (made && !channelHoldsItsKeys(*made, member)) {
                Qel::StdC::Printf(
                    "WARNING: animation clip: channel %u of object %u has keys outside its data; it "
                    "is not played\n",
                    c, node.m_uiTargetId);
                delete made;
                made = nullptr;
                function = nullptr;
            }
            node.m_ppChannels[c] = made;
            node.m_pFunctions[c] = function;
        }
    }
}

int16_t PxAnimationClip::findClipById(uint32_t id) const {
    for (uint16_t i = 0; i < m_usNodeCount; ++i)
        if (m_pNodes[i].m_uiTargetId == id) return static_cast<int16_t>(i);
    return -1;
}

void PxAnimationClip::setCurrentFrame(float frame) {
    for (uint16_t n = 0; n < m_usNodeCount; ++n) setCurrentFrame(frame, static_cast<int16_t>(n));
}

// The position lives in the channels, so all users of a clip share it and must set the frame right
// before they sample.
void PxAnimationClip::setCurrentFrame(float frame, int16_t node) {
    if (node < 0 || node >= m_usNodeCount) return;
    const ClipNode& n = m_pNodes[node];
    for (uint16_t c = 0; c < n.m_usChannelCount; ++c)
        if (n.m_ppChannels[c]) n.m_ppChannels[c]->setFrame(frame);
}

void PxAnimationClip::updateAnimator(PxAnimator* animator, int16_t node, float weight) const {
    if (node < 0 || node >= m_usNodeCount) return;
    const ClipNode& n = m_pNodes[node];
    for (uint16_t c = 0; c < n.m_usChannelCount; ++c)
        if (n.m_pFunctions[c]) n.m_pFunctions[c](animator, n.m_ppChannels[c], weight);
}

void PxAnimationClip::animateTranslation(PxAnimator* animator, const PxAnimationChannel* channel, float weight) {
    if (!animator->supportTranslation()) return;
    // getXYZ writes only the axes that have a stream, so the value must start out complete: a
    // channel with just a Y stream sends rest X, sampled Y and rest Z.
    PxVector3 v = animator->getRestTranslationValue();
    channel->getXYZ(v);
    animator->blendTranslation(v, weight);
}

void PxAnimationClip::animateRotation(PxAnimator* animator, const PxAnimationChannel* channel, float weight) {
    if (!animator->supportRotation()) return;
    PxVector4 q = animator->getRestRotationValue();
    channel->getQ(q);
    animator->blendRotation(q, weight);
}

void PxAnimationClip::animateScale(PxAnimator* animator, const PxAnimationChannel* channel, float weight) {
    if (!animator->supportScale()) return;
    PxVector3 v = animator->getRestScaleValue();
    channel->getXYZ(v);
    animator->blendScale(v, weight);
}

PxAnimationCollection::~PxAnimationCollection() {
    delete[] m_ppIndex;
    // Each node gives back the one reference addAnimation took. The index only points at these
    // nodes and owns none of them.
    for (AnimNode* n = m_pHead; n;) {
        AnimNode* next = n->m_pNext;
        n->m_pClip->release();
        delete n;
        n = next;
    }
}

// A clip added twice gets two nodes, two references and two numbers, so it can carry two loop
// counts. The new entry stays out of the index until finalize runs.
void PxAnimationCollection::addAnimation(PxAnimationClip* clip, int32_t loopCount) {
    if (!clip) return;
    clip->addRef();
    m_pHead = new AnimNode{clip, loopCount, m_pHead};
    ++m_uiCount;
}

void PxAnimationCollection::finalize() {
    delete[] m_ppIndex;
    m_ppIndex = nullptr;
    m_uiIndexed = 0;
    if (!m_uiCount) return;
    m_ppIndex = new AnimNode*[m_uiCount];
    // The list holds the last added first; the first added goes to index 0.
    uint32_t i = m_uiCount;
    // With clips added as A, B, C the list runs C, B, A and fills indices 2, 1, 0.
    for (AnimNode* n = m_pHead; n && i > 0; n = n->m_pNext) m_ppIndex[--i] = n;
    m_uiIndexed = m_uiCount;
}

// Bounds against the indexed count, not the added count, since clips added after finalize have no
// index entry yet.
PxAnimationClip* PxAnimationCollection::getClip(uint32_t index) const {
    return index < m_uiIndexed ? m_ppIndex[index]->m_pClip : nullptr;
}

// An unknown index gives 0, which as a loop count also means play once.
int32_t PxAnimationCollection::getAnimationLoop(uint32_t index) const {
    return index < m_uiIndexed ? m_ppIndex[index]->m_iLoop : 0;
}

uint32_t PxAnimationCollection::getAnimationFrameCount(uint32_t index) const {
    return index < m_uiIndexed ? m_ppIndex[index]->m_pClip->getDuration() : 0;
}

}  // namespace pellix
