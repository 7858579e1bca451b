#pragma once
// Bounding volumes of scene nodes: spheres and axis-aligned boxes, which every node keeps in local and world
// coordinates, and oriented boxes and cylinders, which exist as kinds but are built by nothing yet. A volume maps
// itself through a matrix in place, merges with another of its kind, and answers ray and overlap queries.
// Main thread only.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

namespace pellix {

class PxBounds {
public:
    enum BoundsType : uint32_t {
        BOUNDS_SPHERE = 0,
        BOUNDS_AABB = 1,
        BOUNDS_OBB = 2,
        BOUNDS_CYLINDER = 3,
    };

    PxBounds() = default;
    PxBounds(const PxBounds&) = default;
    virtual ~PxBounds() = default;

    virtual uint32_t getType() const = 0;
    // Takes the other volume's fields, reading it as a volume of this kind; null changes nothing.
    virtual void copy(const PxBounds* other) = 0;
    // A new heap copy of the same kind, owned by the caller.
    virtual PxBounds* clone() const = 0;
    // Maps the volume through the matrix, in place.
    virtual void transform(const PxMatrix44& m) = 0;
    virtual PxVector3 getCenter() const = 0;
    virtual void translate(const PxVector3& v) = 0;

    // A volume of no kind is never hit; the kinds with a ray test hide this one.
    bool collidesWithRay(const PxVector3&, const PxVector3&, PxVector3&, float&) const { return false; }
    // Copies of both volumes, moved by their offsets, tested pairwise: sphere with sphere, sphere with box (either
    // way round), box with box; every other pair answers false. Touching counts as overlapping.
    bool collidesWith(const PxBounds* other, const PxVector3& otherOffset, const PxVector3& ownOffset) const;

protected:
    // Copies nothing: the kinds copy their own fields.
    PxBounds& operator=(const PxBounds&) { return *this; }
};

class PxBoundingSphere : public PxBounds {
public:
    PxBoundingSphere() = default;
    PxBoundingSphere(const PxVector3& center, float radius) : m_vCenter(center), m_fRadius(radius) {}
    PxBoundingSphere(const PxBoundingSphere&) = default;
    PxBoundingSphere& operator=(const PxBoundingSphere& other) {
        m_vCenter = other.m_vCenter;
        m_fRadius = other.m_fRadius;
        return *this;
    }

    uint32_t getType() const override { return BOUNDS_SPHERE; }
    void copy(const PxBounds* other) override;
    PxBounds* clone() const override { return new PxBoundingSphere(*this); }
    // The centre maps as a point; the radius becomes the distance between the mapped centre and the mapped
    // point one radius along x, so it follows the scale of the matrix's x axis only.
    void transform(const PxMatrix44& m) override;
    PxVector3 getCenter() const override { return m_vCenter; }
    void translate(const PxVector3& v) override { m_vCenter.add(v); }
    virtual bool operator==(const PxBoundingSphere& other) const {
        return m_vCenter == other.m_vCenter && m_fRadius == other.m_fRadius;
    }

    void set(const PxVector3& center, float radius) {
        m_vCenter = center;
        m_fRadius = radius;
    }
    float getRadius() const { return m_fRadius; }

    // out = the smallest sphere holding both when neither holds the other, else the larger one (b on a tie);
    // out may be a or b.
    static void computeBoundingVolume(const PxBoundingSphere& a, const PxBoundingSphere& b, PxBoundingSphere& out);
    // For a unit direction: the entry point and distance from an outside origin, the exit from an inside one.
    // The distance starts as the largest float and the point as the origin of space; a radius of 0 or less is
    // never hit.
    bool collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3& point, float& distance) const;

private:
    PxVector3 m_vCenter{0, 0, 0};
    float m_fRadius = 0;
};

class PxAABB : public PxBounds {
public:
    PxAABB() = default;
    PxAABB(const PxVector3& minimum, const PxVector3& maximum) { setCorners(minimum, maximum); }
    PxAABB(const PxAABB&) = default;
    PxAABB& operator=(const PxAABB& other) {
        set(other);
        return *this;
    }

    uint32_t getType() const override { return BOUNDS_AABB; }
    // Takes the two corners only: the centre and half-size stay as they were until the box moves.
    void copy(const PxBounds* other) override;
    PxBounds* clone() const override { return new PxAABB(*this); }
    // The box around the eight mapped corners.
    void transform(const PxMatrix44& m) override;
    PxVector3 getCenter() const override { return m_vCenter; }
    void translate(const PxVector3& v) override;
    virtual bool operator==(const PxAABB& other) const { return m_vMin == other.m_vMin && m_vMax == other.m_vMax; }

    // All four vectors, like assignment.
    void set(const PxAABB& other) {
        m_vMin = other.m_vMin;
        m_vMax = other.m_vMax;
        m_vCenter = other.m_vCenter;
        m_vHalfSize = other.m_vHalfSize;
    }
    // Stores the corners and derives the centre and half-size from them.
    void setCorners(const PxVector3& minimum, const PxVector3& maximum) {
        m_vMin = minimum;
        m_vMax = maximum;
        updateDerived();
    }
    const PxVector3& getMin() const { return m_vMin; }
    const PxVector3& getMax() const { return m_vMax; }
    const PxVector3& getHalfSize() const { return m_vHalfSize; }

    // Component-wise minimum of the minima and maximum of the maxima; out may be a or b.
    static void computeBoundingVolume(const PxAABB& a, const PxAABB& b, PxAABB& out);
    // The slab test on the centre and half-size for a unit direction: the entry distance from an outside
    // origin, the exit from an inside one. The point is left unwritten.
    bool collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3& point, float& distance) const;

private:
    void updateDerived() {
        m_vCenter.set((m_vMin.x + m_vMax.x) * 0.5f, (m_vMin.y + m_vMax.y) * 0.5f, (m_vMin.z + m_vMax.z) * 0.5f);
        m_vHalfSize.set((m_vMax.x - m_vMin.x) * 0.5f, (m_vMax.y - m_vMin.y) * 0.5f, (m_vMax.z - m_vMin.z) * 0.5f);
    }

    PxVector3 m_vMin{0, 0, 0};
    PxVector3 m_vMax{0, 0, 0};
    PxVector3 m_vCenter{0, 0, 0};
    PxVector3 m_vHalfSize{0, 0, 0};
};

// An oriented box: a centre, three unit axes and the half-sizes along them.
class PxOBB : public PxBounds {
public:
    explicit PxOBB(const PxAABB& box);
    PxOBB(const PxOBB&) = default;
    PxOBB& operator=(const PxOBB& other);

    uint32_t getType() const override { return BOUNDS_OBB; }
    void copy(const PxBounds* other) override;
    PxBounds* clone() const override { return new PxOBB(*this); }
    // The axes map as directions and are normalised; all three half-sizes follow the first axis's scale.
    void transform(const PxMatrix44& m) override;
    PxVector3 getCenter() const override { return m_vCenter; }
    void translate(const PxVector3& v) override { m_vCenter.add(v); }

    const PxVector3& getAxis(int i) const { return m_avAxes[i]; }
    const PxVector3& getHalfSize() const { return m_vHalfSize; }
    bool collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3& point, float& distance) const;

private:
    PxVector3 m_vCenter{0, 0, 0};
    PxVector3 m_avAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    PxVector3 m_vHalfSize{0, 0, 0};
};

// A cylinder: a centre, a unit axis and two lengths, of which only the second follows a transform's scale.
class PxBoundingCylinder : public PxBounds {
public:
    PxBoundingCylinder(const PxBoundingCylinder&) = default;
    PxBoundingCylinder& operator=(const PxBoundingCylinder& other);

    uint32_t getType() const override { return BOUNDS_CYLINDER; }
    void copy(const PxBounds* other) override;
    PxBounds* clone() const override { return new PxBoundingCylinder(*this); }
    void transform(const PxMatrix44& m) override;
    PxVector3 getCenter() const override { return m_vCenter; }
    void translate(const PxVector3& v) override { m_vCenter.add(v); }

private:
    PxVector3 m_vCenter{0, 0, 0};
    PxVector3 m_vAxis{0, 1, 0};
    float m_fLength0 = 0;
    float m_fLength1 = 0;
};

// Inclusive overlap tests: touching counts.
bool checkSphereWithSphere(const PxBoundingSphere& a, const PxBoundingSphere& b);
bool checkSphereWithAABB(const PxBoundingSphere& sphere, const PxAABB& box);
bool checkAABBWithAABB(const PxAABB& a, const PxAABB& b);

}  // namespace pellix
