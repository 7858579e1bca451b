/*
 * Swaps a slot between a still model and its animated twin by enabling one node and disabling the
 * other. addBuildingToScene hides both, so nothing shows until showStatic or playAnimation is
 * called. playAnimation pushes a clip and starts an effect, update carries the clip forward, and
 * animCompleteCallback clears m_bAnimating at its end. The board's m_cState is neither read nor
 * written by these methods; m_bAnimating is their own flag.
 */
#include "board/Building.h"

#include "engine/core/PxMatrix44.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxParticleSystem.h"
#include "services/util/Utils.h"

using namespace pellix;

Building::~Building() {
    free();
}

bool Building::addBuildingToScene(PxGraphObject* parent, Px3DFile* model, Px3DFile* build, Px3DFile* destroy) {
    free();
    if (!parent || !model) return false;
    m_pRootNode = new PxGraphObject();
    PxG3DUtil::buildFromScene(m_pRootNode, model);
    if (destroy) PxG3DUtil::buildFromScene(m_pRootNode, destroy);
    parent->addChild(m_pRootNode);
    // A house file and a hotel file name their nodes differently; whichever is present is taken,
    // and a node found under neither name stays null, which the later methods accept.
    m_pStaticNode = PxGraphObject::findByName(m_pRootNode, "housebuild");
    if (!m_pStaticNode) m_pStaticNode = PxGraphObject::findByName(m_pRootNode, "hotelbuild");
    m_pAnimNode = PxGraphObject::findByName(m_pRootNode, "housebuild_group");
    if (!m_pAnimNode) m_pAnimNode = PxGraphObject::findByName(m_pRootNode, "hotelbuild_group");
    if (m_pStaticNode) m_pStaticNode->enable(0);
    if (m_pAnimNode) m_pAnimNode->enable(0);

    m_pCollection = new PxAnimationCollection();
    m_pCollection->addRef();
    // The order gives the clips their indices: build first for ClipBuild (0), destroy second for
    // ClipDestroy (1).
    for (Px3DFile* clipFile : {build, destroy}) {
        auto* clip = new PxAnimationClip();
        clip->init(clipFile);
        m_pCollection->addAnimation(clip, 0);
    }
    m_pCollection->finalize();
    m_pAnimController = new PxAnimationController(m_pCollection, 1);
    PxG3DUtil::populateAnimationControllerFromScene(m_pAnimController, m_pAnimNode);
    m_pAnimController->update(0);
    return true;
}

void Building::free() {
    // The controller was made from the collection and the animated node, so it goes before both.
    delete m_pAnimController;
    m_pAnimController = nullptr;
    if (m_pCollection) m_pCollection->release();
    m_pCollection = nullptr;
    delete m_pRootNode;  // detaches itself from its parent
    m_pRootNode = m_pStaticNode = m_pAnimNode = nullptr;
    m_bAnimating = false;
}

void Building::showStatic() {
    if (m_pStaticNode) m_pStaticNode->enable(1);
    if (m_pAnimNode) m_pAnimNode->enable(0);
    m_bAnimating = false;
}

void Building::startEffect(uint32_t key) {
    m_lastEffect = key;
    PxParticleSystem* particles = Utils::getParticleSystem();
    // The still node supplies the position even while it is disabled during a clip.
    if (!particles || !m_pStaticNode) return;
    particles->startEffect(m_pStaticNode->getWorldPosition(), PxMatrix44::IDENTITY, key, nullptr);
}

void Building::playAnimation(int clip) {
    if (!m_pAnimController) return;
    if (m_pStaticNode) m_pStaticNode->enable(0);
    if (m_pAnimNode) m_pAnimNode->enable(1);
    PxAnimationSetupData setup;
    m_pAnimController->populateAnimationSetupData(static_cast<uint32_t>(clip), setup);
    setup.blendTime = 0;
    setup.completeCallback = &Building::animCompleteCallback;
    // These two words come back to animCompleteCallback as the slot and its clip, so the slot must
    // outlive the clip.
    const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(this), static_cast<uintptr_t>(clip)};
    setup.completeData = words;
    m_pAnimController->pushAnimation(static_cast<uint32_t>(clip), setup, 0,
                                     PxAnimationController::PUSH_FADE_OUT_OTHERS);
    m_pAnimController->update(0);
    startEffect(clip == ClipBuild ? kEffectRise : kEffectFall);
    m_bAnimating = true;
}

void Building::animCompleteCallback(uint32_t, uintptr_t word, uintptr_t clip) {
    auto* building = reinterpret_cast<Building*>(word);
    if (!building) return;
    building->m_bAnimating = false;
    if (clip == ClipBuild) building->startEffect(kEffectRisen);
}

void Building::update(float dt) {
    // While the still model shows, the animated node is disabled and no time passes for the
    // controller.
    if (!m_pAnimNode || !m_pAnimNode->isEnabled() || !m_pAnimController) return;
    m_pAnimController->update(dt);
}
