// The shared 3D particle system's start: in a library of its own, since it brings the engine's 3D world.

#include "engine/world/PxParticleSystem.h"
#include "services/util/Utils.h"

namespace {

constexpr long kParticleCapacity = 1024;
constexpr long kEffectSlots = 32;

void endParticleSystem(pellix::PxParticleSystem* system) {
    delete system;
}

void endRunningEffects(pellix::PxParticleSystem* system) {
    system->resetSystem();
}

}  // namespace

void Utils::initParticleSystem(pellix::PxGraphics* graphics, pellix::PxSceneGraph* graph) {
    shutdown();
    auto* system = new pellix::PxParticleSystem(graphics, graph, kParticleCapacity);
    system->initEffectTable(kEffectSlots);
    system->setFlag(pellix::PxParticleSystem::PSFlagUseIds, true);
    system->setFlag(pellix::PxParticleSystem::PSFlagDepthWrite, false);
    s_pParticleSystem = system;
    s_pParticleSystemEnd = &endParticleSystem;
    s_pParticleSystemReset = &endRunningEffects;
}
