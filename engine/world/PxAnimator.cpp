/*
 * Mixes the samples of each layer into a pose and hands the result to a scene node. In a frame,
 * preBlend, the samples and postBlend run layer by layer, rising from layer 0, because each
 * postBlend builds on the pose the one before it left. finalize comes after the last layer.
 */
#include "engine/world/PxAnimator.h"

#include "engine/core/PxMatrix44.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

bool PxBlendedVector3::normalize() {
    if (!(m_fWeight > 0)) return false;
    if (m_fWeight != 1) {
        m_vValue.scale(1.0f / m_fWeight);
        m_fWeight = 1;
    }
    return true;
}

void PxBlendedQuaternion::blend(const PxVector4& q, float w) {
    // The step is w over the new total: three samples of weight 1 set q, then move 1/2 and then
    // 1/3 of the way, so none outweighs the others.
    if (m_fWeight > 0)
        m_vValue.quaternionSlerp(m_vValue, q, w / (m_fWeight + w));
    else
        m_vValue = q;
    m_fWeight += w;
}

void PxBlendedQuaternion::add(const PxVector4& q, float w) {
    PxVector4 product;
    product.quaternionMultiply(m_vValue, q);
    if (w == 1) {
        product.quaternionNormalize();
        m_vValue = product;
        return;
    }
    m_vValue.quaternionNormalize();
    m_vValue.quaternionSlerp(m_vValue, product, w);
}

void PxAnimator::AnimatedVector3::updatePose(float weight, int32_t type) {
    // After a reset, add leaves m_fWeight at 0, so an additive layer has to skip normalize, which
    // would reject it.
    if (type == BLEND_ADDITIVE) {
        m_vPose.addScaled(m_blend.m_vValue, weight);
        return;
    }
    // A layer without samples leaves the lower layers' pose alone. Otherwise a pose of 10, an
    // average of 20 and a weight of 0.25 give 7.5 + 5 = 12.5.
    if (!m_blend.normalize()) return;
    if (weight == 1) {
        m_vPose = m_blend.m_vValue;
        return;
    }
    m_vPose.scale(1 - weight);
    m_vPose.addScaled(m_blend.m_vValue, weight);
}

void PxAnimator::AnimatedQuaternion::updatePose(float weight, int32_t type) {
    const PxVector4& q = m_blend.m_vValue;
    if (type == BLEND_ADDITIVE) {
        if (!(q != PxVector4::UNIT_W)) return;
        PxVector4 p;
        p.quaternionMultiply(m_vPose, q);
        if (weight < 1) p.quaternionSlerp(m_vPose, p, weight);
        m_vPose = p;
        return;
    }
    if (type != BLEND_WEIGHTED || !m_blend.normalize()) return;
    if (weight < 1)
        m_vPose.quaternionSlerp(m_vPose, q, weight);
    else
        m_vPose = q;
}

void PxAnimatedTransform::preBlend(long layer) {
    m_translation.m_blend.reset();
    m_rotation.m_blend.reset();
    m_scale.m_blend.reset();
    if (layer == 0) {
        m_translation.m_vPose = m_translation.m_vRest;
        m_rotation.m_vPose = m_rotation.m_vRest;
        m_scale.m_vPose = m_scale.m_vRest;
    }
}

void PxAnimatedTransform::postBlend(long, BlendType type, float weight) {
    m_translation.updatePose(weight, type);
    m_rotation.updatePose(weight, type);
    m_scale.updatePose(weight, type);
}

// The rest values are read only here, so the node should be in its rest pose now; local changes
// made to it later are overwritten by finalize.
PxAnimatedSceneNode::PxAnimatedSceneNode(PxGraphObject* node, uint32_t id) : PxAnimatedTransform(id), m_pNode(node) {
    setRestTranslation(node->getLocalPosition());
    PxMatrix44 rotation;
    node->getLocalRotation(rotation);
    PxVector4 q;
    rotation.toQuaternion(q);
    setRestRotation(q);
    setRestScale(node->getLocalScale());
}

void PxAnimatedSceneNode::finalize() {
    m_pNode->setLocalPosition(m_translation.m_vPose);
    m_pNode->setLocalRotation(m_rotation.m_vPose);
    m_pNode->setLocalScale(m_scale.m_vPose);
}

}  // namespace pellix
