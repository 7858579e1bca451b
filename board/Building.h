#pragma once
// One building slot of a square: a house or the hotel. The slot holds the standing model, an animated copy of it
// and a controller with two clips, the rise (clip 0) and the fall (clip 1). The board runs a small state machine
// per slot (board/BoardBuildings.cpp) and tells the slot which state to show.

#include <cstdint>

namespace pellix {
class Px3DFile;
class PxAnimationCollection;
class PxAnimationController;
class PxGraphObject;
class PxMaterial;
}  // namespace pellix

class Building {
public:
    // Values fixed: the board step and the controller rely on them. 4 to 7 count as animating.
    enum BuildingState : int8_t {
        BuildingHidden = 0,
        BuildingToAdd = 1,
        BuildingToRemove = 2,
        BuildingStanding = 3,
        BuildingRising = 4,
        BuildingWaitRise = 5,
        BuildingFalling = 6,
        BuildingWaitFall = 7,
    };
    enum Clip { ClipBuild = 0, ClipDestroy = 1 };
    static constexpr uint32_t kEffectRise = 0x8669227F;
    static constexpr uint32_t kEffectFall = 0xC6B57AE4;
    static constexpr uint32_t kEffectRisen = 0xB6FCDE74;

    Building() = default;
    ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    // Builds the slot's nodes below the parent from the standing model and the destroy file (which holds the
    // animated group), and its controller from the build and destroy clips. False, with nothing built, without a
    // parent or a standing model.
    bool addBuildingToScene(pellix::PxGraphObject* parent, pellix::Px3DFile* model, pellix::Px3DFile* build,
                            pellix::Px3DFile* destroy);
    // Deletes the controller and the nodes; safe twice.
    void free();
    void showStatic();
    void playAnimation(int clip);
    static void animCompleteCallback(uint32_t clipIndex, uintptr_t building, uintptr_t clip);
    void update(float dt);
    bool isAnimating() const { return m_cState >= BuildingRising && m_cState <= BuildingWaitFall; }

    // The board writes these directly.
    pellix::PxGraphObject* m_pRootNode = nullptr;
    pellix::PxGraphObject* m_pStaticNode = nullptr;
    pellix::PxGraphObject* m_pAnimNode = nullptr;
    pellix::PxAnimationController* m_pAnimController = nullptr;
    pellix::PxAnimationCollection* m_pCollection = nullptr;
    int16_t m_sSquare = -1;
    int8_t m_cState = BuildingHidden;
    int8_t m_cIndex = 0;
    bool m_bHotel = false;
    bool m_bAnimating = false;
    // The key of the last effect the slot started (or would have, without a particle system).
    uint32_t m_lastEffect = 0;

private:
    void startEffect(uint32_t key);
};
