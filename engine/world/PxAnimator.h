#pragma once
// What keyframe animation is applied to: a scene node or a skeleton joint. Each frame an animator collects, layer
// by layer, the weighted samples the playing clips send it, turns each layer's samples into its pose (a weighted
// average over what the lower layers left, or an addition), and at the end writes the pose to its target.
// Nothing here allocates.

#include <cstdint>

#include "engine/core/PxVector.h"

namespace pellix {

class PxGraphObject;

// A weighted sum of vectors. A new one holds (0, 0, 0) with weight 1.
struct PxBlendedVector3 {
    PxVector3 m_vValue{0, 0, 0};
    float m_fWeight = 1;

    void blend(const PxVector3& v, float w) {
        m_vValue.addScaled(v, w);
        m_fWeight += w;
    }
    void add(const PxVector3& v, float w) { m_vValue.addScaled(v, w); }
    // False without weight; otherwise the value becomes the weighted average (weight 1).
    bool normalize();
    void reset() {
        m_vValue.set(0, 0, 0);
        m_fWeight = 0;
    }
};

// A running weighted average of rotations. A new one holds the identity with weight 1.
struct PxBlendedQuaternion {
    PxVector4 m_vValue{0, 0, 0, 1};
    float m_fWeight = 1;

    // Moves towards q by its share of the weight so far (q itself for the first sample).
    void blend(const PxVector4& q, float w);
    // Turns further by q, all the way for w = 1, else by the slerp towards the product by w.
    void add(const PxVector4& q, float w);
    bool normalize() const { return m_fWeight > 0; }
    void reset() {
        m_vValue = PxVector4::UNIT_W;
        m_fWeight = 0;
    }
};

class PxAnimator {
public:
    enum Flags : uint32_t { SUPPORT_TRANSLATION = 1, SUPPORT_ROTATION = 2, SUPPORT_SCALE = 4 };
    enum BlendType : int32_t { BLEND_WEIGHTED = 0, BLEND_ADDITIVE = 1 };

    // A property's rest value, its pose, and the samples of one layer.
    struct AnimatedVector3 {
        PxBlendedVector3 m_blend;
        PxVector3 m_vRest{0, 0, 0};
        PxVector3 m_vPose{0, 0, 0};
        void updatePose(float weight, int32_t type);
    };
    struct AnimatedQuaternion {
        PxBlendedQuaternion m_blend;
        PxVector4 m_vRest{0, 0, 0, 1};
        PxVector4 m_vPose{0, 0, 0, 1};
        void updatePose(float weight, int32_t type);
    };

    PxAnimator() = default;
    explicit PxAnimator(uint32_t id, uint32_t flags = 0) : m_uiId(id), m_uiFlags(flags) {}
    virtual ~PxAnimator() = default;

    // A plain animator keeps no per-layer state and adds nothing; joints override these.
    virtual void preBlend(long) {}
    virtual void postBlend(long, BlendType, float) {}
    virtual void finalize() {}
    virtual void blendTranslation(const PxVector3& v, float weight) = 0;
    virtual void blendRotation(const PxVector4& q, float weight) = 0;
    virtual void blendScale(const PxVector3& v, float weight) = 0;
    virtual void addTranslation(const PxVector3&, float) {}
    virtual void addRotation(const PxVector4&, float) {}
    virtual void addScale(const PxVector3&, float) {}
    // The values a sample keeps where its channel has no stream (zero, identity and one unless overridden).
    virtual PxVector3 getRestTranslationValue() const { return PxVector3(0, 0, 0); }
    virtual PxVector4 getRestRotationValue() const { return PxVector4::UNIT_W; }
    virtual PxVector3 getRestScaleValue() const { return PxVector3(1, 1, 1); }

    uint32_t getId() const { return m_uiId; }
    void setId(uint32_t id) { m_uiId = id; }
    void setFlag(uint32_t bits) { m_uiFlags |= bits; }
    uint32_t getFlags() const { return m_uiFlags; }
    bool checkFlag(uint32_t bits) const { return (m_uiFlags & bits) != 0; }
    bool supportTranslation() const { return checkFlag(SUPPORT_TRANSLATION); }
    bool supportRotation() const { return checkFlag(SUPPORT_ROTATION); }
    bool supportScale() const { return checkFlag(SUPPORT_SCALE); }

protected:
    uint32_t m_uiId = 0;
    uint32_t m_uiFlags = 0;
};

// Translation, rotation and scale with their rest values and poses. Layer 0's preBlend starts every frame from
// the rest pose.
class PxAnimatedTransform : public PxAnimator {
public:
    PxAnimatedTransform() = default;
    // Supports all three properties.
    explicit PxAnimatedTransform(uint32_t id)
        : PxAnimator(id, SUPPORT_TRANSLATION | SUPPORT_ROTATION | SUPPORT_SCALE) {}

    void preBlend(long layer) override;
    void postBlend(long layer, BlendType type, float weight) override;
    void blendTranslation(const PxVector3& v, float weight) override { m_translation.m_blend.blend(v, weight); }
    void blendRotation(const PxVector4& q, float weight) override { m_rotation.m_blend.blend(q, weight); }
    void blendScale(const PxVector3& v, float weight) override { m_scale.m_blend.blend(v, weight); }
    void addTranslation(const PxVector3& v, float weight) override { m_translation.m_blend.add(v, weight); }
    void addRotation(const PxVector4& q, float weight) override { m_rotation.m_blend.add(q, weight); }
    void addScale(const PxVector3& v, float weight) override { m_scale.m_blend.add(v, weight); }
    PxVector3 getRestTranslationValue() const override { return m_translation.m_vRest; }
    PxVector4 getRestRotationValue() const override { return m_rotation.m_vRest; }
    PxVector3 getRestScaleValue() const override { return m_scale.m_vRest; }

    void setRestTranslation(const PxVector3& v) { m_translation.m_vRest = v; }
    void setRestRotation(const PxVector4& q) { m_rotation.m_vRest = q; }
    void setRestScale(const PxVector3& v) { m_scale.m_vRest = v; }
    // The poses.
    const PxVector3& getTranslation() const { return m_translation.m_vPose; }
    const PxVector4& getRotation() const { return m_rotation.m_vPose; }
    const PxVector3& getScale() const { return m_scale.m_vPose; }

protected:
    AnimatedVector3 m_translation;
    AnimatedQuaternion m_rotation;
    AnimatedVector3 m_scale;
};

// The animator of one scene node (not owned): its rest values are the node's local transform when made, and
// finalize writes the pose back to the node.
class PxAnimatedSceneNode : public PxAnimatedTransform {
public:
    PxAnimatedSceneNode(PxGraphObject* node, uint32_t id);

    void finalize() override;
    PxGraphObject* getNode() const { return m_pNode; }

private:
    PxGraphObject* m_pNode;
};

}  // namespace pellix
