// What the board shows on its property squares: the owner's marker (with the complete-group overlay when one
// owner holds the whole group), the mortgage marker the stamp presses on, the highlights of the build and manage
// screens, and the two views that fly to a square whose owner changed and to a group just completed.

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardManager.h"
#include "board/ManageCamera.h"
#include "board/SceneManager.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxParticleSystem.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/events/SoundEffects.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "services/util/Utils.h"

using namespace pellix;

// Game events leave marks here, and per-frame steps play them out on the board. propChangedOwners
// sets a bit per square, checkPropQuorvane a bit per group, and setMortgagedProperty names one
// square. processPropertyView, processQuorvaneView and processStamp each run a small state machine
// on those marks, with timers fed by dt. Until its turn comes, a marked square is skipped by
// setPropertyOwners and updateMortgageMarkers, so the new look does not show before its effect.
// The two views share the camera and pass control to each other through m_propertyViewState 4 and
// m_groupViewGroup.
const float BoardManager::m_aTokenHiliColors[4][4] = {{0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}};

namespace {

constexpr uint32_t kEffectMarker = 0xC1666733;
constexpr uint32_t kEffectCompleteGroup = 0x9A757A90;
constexpr uint32_t kEffectStamp = 0xFF5900D3;
constexpr SFX kSoundCompleteGroup = SFX::SfxMoneyReceived;
constexpr SFX kSoundMarker = SFX::SfxPropertyMarker;
// Heights between which processStamp moves the stamp; setStampState also places it at the high one
// before the descent.
constexpr float kStampHigh = 10.0f, kStampLow = 0.35f;

// Both views return at once in any other game state, before their timers advance, so a view caught
// halfway stands still and resumes where it was.
bool viewsRunIn(int32_t state) {
    return state == 12 || state == 16 || state == 34 || state == 40 || state == 45;
}

// Null entries are skipped, so a caller can pass nullptr for a texture that is not loaded and
// still get a material with one pass.
PxMaterial* markerMaterial(std::initializer_list<PxMaterialProperty*> properties,
                           PxMaterial::MergeMode mode = PxMaterial::MERGE_APPLY_TO_PASSES) {
    auto* material = new PxMaterial(mode);
    auto* pass = new PxMaterial::Pass();
    for (PxMaterialProperty* p : properties)
        if (p) pass->addProperty(p);
    material->addPass(pass);
    return material;
}

PxMaterialProperty* alphaBlend() {
    return new PxAlphaBlendProperty(static_cast<PxRendererDefs::BlendFunc>(6),
                                    static_cast<PxRendererDefs::BlendFunc>(7));
}

}  // namespace

// Textures are read when the materials are built, so they must be set before this runs. Owner and
// highlight nodes pick up the new materials only at the next setPropertyOwners, setPropertyOwner
// or setPropertyHighlight; the mortgage nodes are refreshed at once by makeMortgageMaterial.
void BoardManager::makeMarkerMaterials() {
    for (int p = 0; p < 4; ++p)
        m_ownerMaterials[p] =
            markerMaterial({m_ownerMarkerTextures[p] ? new PxTextureProperty(0, m_ownerMarkerTextures[p]) : nullptr});
    for (int h = 0; h < 3; ++h)
        m_highlightMaterials[h] = markerMaterial(
            {m_highlightTextures[h] ? new PxTextureProperty(0, m_highlightTextures[h]) : nullptr, alphaBlend()});
    m_depthWriteOffMaterial = markerMaterial({new PxDepthWriteProperty(false)});
    // The group's overlay is a pass of its own, drawn over the owner's marker.
    m_completeGroupMaterial = markerMaterial(
        {m_completeGroupTexture ? new PxTextureProperty(0, m_completeGroupTexture) : nullptr, alphaBlend()},
        PxMaterial::MERGE_ADD_PASSES);
    makeMortgageMaterial();
}

void BoardManager::makeMortgageMaterial() {
    // The seal writes depth: without it a marker drawn after its seal (as the markers of some squares are) paints
    // over the seal. It stands clear above its marker, so its depth hides nothing else.
    m_mortgageMaterial =
        markerMaterial({m_mortgageTexture ? new PxTextureProperty(0, m_mortgageTexture) : nullptr, alphaBlend(),
                        new PxDepthBiasProperty(-2), new PxDepthTestProperty(true, PxRendererDefs::CompareFunc(3)),
                        new PxDepthWriteProperty(true)});
    // Seals already on the board are switched to the new material here, because no other method in
    // these marker updates pushes one on them; the rest only enable or disable the node.
    for (PxGraphObject* node : m_mortgageNodes)
        if (node) {
            node->clearModifierMaterials();
            node->pushModifierMaterial(m_mortgageMaterial);
        }
}

// A null path just drops the texture: the method returns before makeMortgageMaterial, so the seals
// keep the material they have.
void BoardManager::loadPropMortTex(const char* path) {
    m_later.loadPropMortTex(path);
    unloadPropMortTex();
    if (!path) return;
    m_mortgageTexture = askTexture(path);
    if (PxRenderer* r = PxRenderer::getInstance(); r && m_mortgageTexture && anisotropyHelps(m_mortgageTexture))
        m_mortgageTexture->setMaxAnisotropy(r->getMaxAnisotropy());
    // The material takes its texture at construction, so it is rebuilt after the texture is in
    // place.
    makeMortgageMaterial();
}

void BoardManager::unloadPropMortTex() {
    m_mortgageTexture = nullptr;
}

// Walks the group from the given square until the search comes back to it or returns a negative
// square. Only equality with the first owner is tested, so a group nobody owns also gives true;
// callers must rule out a missing owner first, as all three here do.
bool BoardManager::groupHasOneOwner(short square) const {
    const int16_t owner = game().getPropertyOwner(square);
    const int16_t group = game().getPropertyGroupID(square);
    for (int16_t s = game().findNextPropertyOfGroup(group, square); s >= 0 && s != square;
         s = game().findNextPropertyOfGroup(group, s))
        if (game().getPropertyOwner(s) != owner) return false;
    return true;
}

// Rebuilds the markers from the rules' state in two passes: first each owned square gets its plain
// owner material, then every group held by one owner is redone with the overlay on top.
void BoardManager::setPropertyOwners() {
    m_later.setPropertyOwners();
    if (!m_controller) return;
    for (short s = 0; s < kSquares; ++s) {
        PxGraphObject* marker = m_markerNodes[s];
        if (!marker) continue;
        const int16_t owner = game().getPropertyOwner(s);
        // The owner indexes m_ownerMaterials, so a value outside the player range must never get
        // past this test.
        if (owner < 0 || owner >= kMaxPlayers) {
            marker->enable(0);
            continue;
        }
        if (!hasChangedOwner(s)) {
            // A square still waiting for its ownership view keeps its old look.
            marker->clearModifierMaterials();
            marker->pushModifierMaterial(m_ownerMaterials[owner]);
            marker->enable(1);
        }
        // The square waiting for the stamp is left out; otherwise its seal would appear or vanish
        // before processStamp gets to it.
        if (s != m_mortgageChangeSquare && m_mortgageNodes[s])
            m_mortgageNodes[s]->enable(game().isPropertyMortgaged(s) ? 1 : 0);
    }
    for (int16_t g = 1; g <= 10; ++g) {
        const int16_t first = game().getFirstPropertyofGroup(g);
        if (first < 0) continue;
        const int16_t owner = game().getPropertyOwner(first);
        // The owner test must come before groupHasOneOwner, which would accept a wholly unowned
        // group.
        if (owner < 0 || owner >= kMaxPlayers || !groupHasOneOwner(first)) continue;
        int16_t s = first;
        do {
            // In a completed group only the squares without a pending view get the overlay now.
            // The others get it from setPropertyOwner when their view reveals them.
            if (!hasChangedOwner(s) && m_markerNodes[s]) {
                PxGraphObject* marker = m_markerNodes[s];
                // The stack is cleared first because the first pass already pushed the owner
                // material. The overlay goes last, as it adds its pass to what lies below it.
                marker->clearModifierMaterials();
                marker->pushModifierMaterial(m_ownerMaterials[owner]);
                marker->pushModifierMaterial(m_depthWriteOffMaterial);
                marker->pushModifierMaterial(m_completeGroupMaterial);
            }
            s = game().findNextPropertyOfGroup(g, s);
        } while (s >= 0 && s != first);
    }
}

// Updates one square without looking at its changed-owner bit. processPropertyView relies on this,
// since the bit is still set at the moment of the reveal and setPropertyOwners would skip the
// square.
void BoardManager::setPropertyOwner(short square) {
    if (!m_controller || square < 0 || square >= kSquares) return;
    const int16_t owner = game().getPropertyOwner(square);
    PxGraphObject* marker = m_markerNodes[square];
    if (owner < 0 || owner >= kMaxPlayers || !marker) return;
    marker->enable(1);
    marker->clearModifierMaterials();
    marker->pushModifierMaterial(m_ownerMaterials[owner]);
    if (groupHasOneOwner(square)) {
        marker->pushModifierMaterial(m_depthWriteOffMaterial);
        marker->pushModifierMaterial(m_completeGroupMaterial);
    }
}

// Queues one square for processStamp. There is a single slot: a later call replaces the square,
// and a square off the board empties it.
void BoardManager::setMortgagedProperty(short square, short player, PropertyState state) {
    m_later.setMortgagedProperty(square, player, state);
    if (square < 0 || square >= kSquares) {
        m_mortgageChangeSquare = -1;
        return;
    }
    const Player* p = m_controller ? game().getPlayer(player) : nullptr;
    // Nothing is queued for a player who is not human; that seal simply follows the rules' state
    // at the next setPropertyOwners or updateMortgageMarkers.
    if (!p || !p->isHuman()) return;
    m_mortgageChangeSquare = square;
    PxGraphObject* mortgage = m_mortgageNodes[square];
    // State 2 with the seal already shown, or state 3 with it already hidden, leaves nothing to
    // play, so the slot is freed again.
    if ((state == 2 && mortgage && mortgage->isEnabled()) || (state == 3 && mortgage && !mortgage->isEnabled()))
        m_mortgageChangeSquare = -1;
}

// Style 0 hides the highlight; 1 and 2 choose the material of that index. The node is enabled
// before its material is replaced, so a hidden highlight comes back with the new style only.
void BoardManager::setPropertyHighlight(int square, unsigned char style) {
    m_later.setPropertyHighlight(square, style);
    if (square < 0 || square >= kSquares || style > 2) return;
    PxGraphObject* node = m_highlightNodes[square];
    if (!node) return;
    if (style == 0) {
        node->enable(0);
        return;
    }
    node->enable(1);
    node->clearModifierMaterials();
    node->pushModifierMaterial(m_highlightMaterials[style]);
}

// Every square with a highlight node gets one of the two visible styles: 2 inside the group, 1
// outside it. None is hidden here; that takes setPropertyHighlight with style 0.
void BoardManager::highlightPropGroup(int group) {
    m_later.highlightPropGroup(group);
    for (short s = 0; s < kSquares; ++s) {
        const bool inGroup = m_controller && game().getPropertyGroupID(s) == group;
        // Groups 3 and 6 also light squares 12 and 28, whatever group the rules give those two.
        // Group 3, for example, lights its own squares plus 12 and 28.
        const bool utility = (group == 3 || group == 6) && (s == 12 || s == 28);
        setPropertyHighlight(s, inGroup || utility ? 2 : 1);
    }
    setBoardSpecVisible(false);
}

// Recomputes the bit of the square's group from the current owners, so it can be called repeatedly
// and also withdraws a group that is no longer complete. Group 9, for example, is bit 0x0200.
void BoardManager::checkPropQuorvane(short square) {
    m_later.checkPropQuorvane(square);
    if (!m_controller || square < 0 || square >= kSquares) return;
    const int16_t group = game().getPropertyGroupID(square);
    // The mask has 16 bits, so a group above 15 has no place in it, and a negative one would be an
    // invalid shift.
    if (group < 0 || group > 15) return;
    const uint16_t bit = static_cast<uint16_t>(1u << group);
    const int16_t owner = game().getPropertyOwner(square);
    // An unowned square must leave here, because groupHasOneOwner would call a fully unowned group
    // complete.
    if (owner < 0) {
        m_completeGroupMask &= static_cast<uint16_t>(~bit);
        return;
    }
    if (groupHasOneOwner(square))
        m_completeGroupMask |= bit;
    else
        m_completeGroupMask &= static_cast<uint16_t>(~bit);
}

void BoardManager::clearPropQuorvane() {
    m_later.clearPropQuorvane();
    m_completeGroupMask = 0;
}

void BoardManager::propChangedOwners(short square) {
    m_later.propChangedOwners(square);
    if (!m_controller || square < 0 || square >= kSquares || game().getPropertyOwner(square) < 0) return;
    // One bit per square, eight to a byte: square 39 is bit 7 of byte 4. Marking a square twice
    // changes nothing, so it still gets one view.
    m_changedOwnerMask[square / 8] = static_cast<uint8_t>(m_changedOwnerMask[square / 8] | (1u << (square % 8)));
}

bool BoardManager::hasChangedOwner(short square) const {
    return square >= 0 && square < kSquares && (m_changedOwnerMask[square / 8] >> (square % 8) & 1u);
}

void BoardManager::clearChangedOwner(short square) {
    if (square >= 0 && square < kSquares)
        m_changedOwnerMask[square / 8] = static_cast<uint8_t>(m_changedOwnerMask[square / 8] & ~(1u << (square % 8)));
}

// Drops pending views without playing them and leaves the marker nodes alone. With the bits
// cleared, the next setPropertyOwners paints those squares in their new look.
void BoardManager::resetPropertyViews() {
    m_groupViewPhase = 0;
    m_propertyViewState = 0;
    m_completeGroupMask = 0;
    std::fill(std::begin(m_changedOwnerMask), std::end(m_changedOwnerMask), 0);
    m_groupViewGroup = m_groupViewSquare = m_propertyViewSquare = -1;
    m_groupViewTimer = m_propertyViewTimer = 0;
}

void BoardManager::recordEffect(uint32_t key, short square) {
    // The list holds at most the 64 latest effects: the oldest entry is removed before a new one
    // is added.
    if (m_startedEffects.size() >= 64) m_startedEffects.erase(m_startedEffects.begin());
    m_startedEffects.push_back({key, square});
}

// The effect is recorded before the particle system is asked for, so it is listed even when none
// starts. The result may be null and callers must test it.
PxRunningParticleEffect* BoardManager::startSquareEffect(uint32_t key, short square) {
    recordEffect(key, square);
    float x = 0, z = 0;
    getSquareCoords(square, x, z);
    PxParticleSystem* particles = Utils::getParticleSystem();
    return particles ? particles->startEffect(PxVector3(x, kSurfaceHeight, z), PxMatrix44::IDENTITY, key, nullptr)
                     : nullptr;
}

void BoardManager::spawnMarkerParticle(short square) {
    m_later.spawnMarkerParticle(square);
    if (!m_controller || square < 0 || square >= kSquares) return;
    // The tint is the owner's: a square without one gets no effect.
    const int16_t owner = game().getPropertyOwner(square);
    if (owner < 0 || owner >= kMaxPlayers) return;
    if (PxRunningParticleEffect* e = startSquareEffect(kEffectMarker, square)) {
        // The colour table holds 0 to 1 and the tint takes bytes, so owner 1 with {1, 1, 0}
        // becomes 255, 255, 0.
        e->m_uiFlags |= PxRunningParticleEffect::EffectFlagTinted;
        e->setTint(static_cast<uint8_t>(m_aTokenHiliColors[owner][0] * 255),
                   static_cast<uint8_t>(m_aTokenHiliColors[owner][1] * 255),
                   static_cast<uint8_t>(m_aTokenHiliColors[owner][2] * 255));
    }
    // The sound does not depend on the particle effect: it plays even when no effect could be
    // started.
    if (m_controller) m_controller->playBoardSound(kSoundMarker);
}

void BoardManager::spawnQuorvaneParticle(short square) {
    if (!m_controller || square < 0 || square >= kSquares) return;
    startSquareEffect(kEffectCompleteGroup, square);
    spawnMarkerParticle(square);
}

bool BoardManager::isPropertyCamAnimating() const {
    // The views wait while the manage camera flies in or a finger moves it. Only while it is shown: a camera
    // the scene no longer updates keeps whatever its last drag left, which would hold the views for ever.
    const ManageCamera* c = m_activeManageCamera;
    if (!c || (c != m_manageCameraVert && c != m_manageCameraHoriz)) return false;
    if (!m_sceneLayer || m_sceneLayer->getPrimaryCameraController() != c) return false;
    return c->isAnimating() || c->isUpdating();
}

// State 4 does not count as animating: the property view is then only parked for the group view,
// whose own phase tells whether something is running.
bool BoardManager::markersAnimating() const {
    return m_stampState != StampIdle || m_groupViewPhase != 0 || (m_propertyViewState != 0 && m_propertyViewState != 4);
}

// The transition time serves one flight. It is cleared after use, so the next flight gets 0 unless
// it has been set again.
void BoardManager::sendViewCamera(short square) {
    lookAtPropertyGroup(square, m_viewTransitionTime);
    m_viewTransitionTime = 0;
}

void BoardManager::updateMortgageMarkers() {
    if (!m_controller) return;
    for (short s = 0; s < kSquares; ++s)
        if (m_mortgageNodes[s] && s != m_mortgageChangeSquare)
            m_mortgageNodes[s]->enable(game().isPropertyMortgaged(s) ? 1 : 0);
}

// Without a stamp node the state never changes, which is why processStamp has its own branches for
// that case.
void BoardManager::setStampState(StampState state) {
    if (!m_stampNode) return;
    if (state == StampIdle) {
        m_stampNode->enable(0);
        m_stampNode->setLocalScale(1.2f, 1.2f, 1.2f);
    } else if (state == StampDown) {
        // Leaving here keeps both state and timer, so a descent cannot begin without a square.
        if (m_mortgageChangeSquare < 0) return;
        PxGraphObject* mortgage = m_mortgageNodes[m_mortgageChangeSquare];
        if (mortgage) {
            // The marker's box is where the stamp comes down; its rotation is the stamp's.
            const PxAABB& box = mortgage->getWorldAABB();
            PxVector3 centre = box.getCenter();
            centre.y = kStampHigh;
            m_stampNode->setLocalPosition(centre);
            m_stampNode->setLocalRotation(mortgage);
        } else {
            float x = 0, z = 0;
            getSquareCoords(m_mortgageChangeSquare, x, z);
            m_stampNode->setLocalPosition(x, kStampHigh, z);
        }
        m_stampNode->enable(1);
    }
    // Times in processStamp count from the entry into a state, so each change restarts the timer.
    m_stampTimer = 0;
    m_stampState = state;
}

// Idle waits for a queued square, StampDown lowers the stamp and shows the seal, StampUp raises it
// and returns to idle. One square is handled per round.
void BoardManager::processStamp(float dt) {
    switch (m_stampState) {
        case StampIdle:
            if (m_mortgageChangeSquare >= 0 && m_controller) {
                IScreenManager* screens = m_controller ? m_controller->getScreens() : nullptr;
                // The square stays queued while a dialog or purchase is visible, and the test is
                // repeated on each call.
                if (!screens || !screens->isDialogVisible(DialogKinds::DialogsAndPurchase)) {
                    if (game().isPropertyMortgaged(m_mortgageChangeSquare) && m_stampNode) {
                        setStampState(StampDown);
                    } else if (game().isPropertyMortgaged(m_mortgageChangeSquare)) {
                        // A board without the stamp shows the mortgage at once.
                        if (PxGraphObject* mortgage = m_mortgageNodes[m_mortgageChangeSquare]) mortgage->enable(1);
                        m_mortgageChangeSquare = -1;
                    } else {
                        // Lifting a mortgage needs no stamp.
                        if (PxGraphObject* mortgage = m_mortgageNodes[m_mortgageChangeSquare]) mortgage->enable(0);
                        m_mortgageChangeSquare = -1;
                    }
                }
            }
            break;
        case StampDown: {
            // An empty slot during the descent means the change was cancelled, so the stamp is
            // hidden without leaving a seal.
            if (m_mortgageChangeSquare < 0) {
                setStampState(StampIdle);
                break;
            }
            // The descent takes 0.33 s and the clamp then holds the stamp at its low height until
            // 0.83 s, so it rests for half a second before the seal appears.
            const float t = std::min(m_stampTimer, 0.33f);
            if (m_stampNode) {
                PxVector3 p = m_stampNode->getLocalPosition();
                p.y = PxUtil::interpolateF(kStampHigh, kStampLow, t, 0.33f, pellix::InterpolationEaseOut);
                m_stampNode->setLocalPosition(p);
            }
            if (m_stampTimer >= 0.83f) {
                const short square = m_mortgageChangeSquare;
                if (PxGraphObject* mortgage = m_mortgageNodes[square]) mortgage->enable(1);
                startSquareEffect(kEffectStamp, square);
                // The slot is freed before the stamp rises, as StampUp does not need it. A square
                // queued during the rise waits until the state is idle again.
                m_mortgageChangeSquare = -1;
                setStampState(StampUp);
            }
            break;
        }
        case StampUp: {
            const float t = std::min(m_stampTimer, 0.66f);
            if (m_stampNode) {
                PxVector3 p = m_stampNode->getLocalPosition();
                p.y = PxUtil::interpolateF(kStampLow, kStampHigh, t, 0.66f, pellix::InterpolationLinear);
                m_stampNode->setLocalPosition(p);
            }
            if (m_stampTimer >= 0.66f) setStampState(StampIdle);
            break;
        }
    }
    m_stampTimer += dt;
}

// Finds the lowest marked square at or after the given one; a start past the last square gives -1.
short BoardManager::nextChangedOwner(short from) const {
    for (short s = std::max<short>(from, 0); s < kSquares; ++s)
        if (hasChangedOwner(s)) return s;
    return -1;
}

// A square passes through state 2, half a second after the camera is sent; state 1, until the
// manage camera is still; and state 3, the effect, the recolouring and a pause up to 1 s. Then it
// goes to 2 for the next square, to 4 to let a group view go first, or to 0 when no later square
// is left.
void BoardManager::processPropertyView(float dt) {
    if (!viewsRunIn(m_gameState)) return;
    bool anyChanged = false;
    for (uint8_t b : m_changedOwnerMask) anyChanged = anyChanged || b != 0;
    if (m_propertyViewSquare < 0 && !anyChanged) return;
    switch (m_propertyViewState) {
        case 0:
            // Returning instead of breaking leaves the timer alone while the view is held back.
            if (isAnimating() || !m_groupViewsAllowed) return;
            if (m_propertyViewSquare < 0) {
                m_propertyViewSquare = nextChangedOwner(0);
                m_propertyViewState = 2;
                // With a manage override running the camera is not sent, but the square still goes
                // through the same states and gets its effect and colour.
                if (!m_controller || !m_controller->manageOverrideRunning())
                    lookAtPropertyGroup(m_propertyViewSquare, m_viewTransitionTime);
                m_viewTransitionTime = 0;
                m_propertyViewTimer = 0;
            }
            break;
        case 1:
            if (isPropertyCamAnimating()) break;
            m_propertyViewState = 3;
            m_propertyViewTimer = 0;
            m_propertyRevealed = false;
            spawnMarkerParticle(m_propertyViewSquare);
            break;
        case 2:
            if (m_propertyViewTimer > 0.5f) {
                m_propertyViewState = 1;
                m_propertyViewTimer = 0;
            }
            break;
        case 3: {
            // Recoloured in the first frame that reaches 0.05 s: a frame longer than that (a slow machine, a
            // fixed step) must not step over the moment and leave the old owner's colour for good.
            if (!m_propertyRevealed && m_propertyViewTimer + dt >= 0.05f) {
                setPropertyOwner(m_propertyViewSquare);
                m_propertyRevealed = true;
            }
            if (m_propertyViewTimer < 1.0f) break;
            const short done = m_propertyViewSquare;
            // The bit is cleared only now, after the reveal, so setPropertyOwners has left this
            // marker alone during the whole view.
            clearChangedOwner(done);
            // The search goes forward only. If square 20 is done while 5 and 30 are marked, 30
            // comes next; 5 is found after the return to state 0, which searches from the start.
            const short next = nextChangedOwner(static_cast<short>(done + 1));
            if (next < 0) {
                m_propertyViewSquare = -1;
                m_propertyViewState = 0;
                break;
            }
            m_propertyViewState = 2;
            m_propertyViewTimer = 0;
            if (m_controller) {
                const int16_t group = game().getPropertyGroupID(done);
                bool groupPending = false;
                // The group's view must wait for its last pending square, or the group would be
                // celebrated while a marker still shows the old look.
                for (short s = 0; s < kSquares; ++s)
                    if (s != done && game().getPropertyGroupID(s) == group && hasChangedOwner(s)) groupPending = true;
                if (group >= 0 && group < 16 && (m_completeGroupMask >> group & 1u) && !groupPending) {
                    // Parks this view with the next square already stored. processQuorvaneView
                    // shows the reserved group, then sends the camera to that square and sets
                    // state 2.
                    m_propertyViewState = 4;
                    m_groupViewGroup = group;
                }
            }
            m_propertyViewSquare = next;
            if (m_propertyViewState == 2) sendViewCamera(next);
            break;
        }
        default:
            break;
    }
    m_propertyViewTimer += dt;
}

// Groups 9 and 10 are toured square by square, starting at their first; for them m_groupViewSquare
// names the current stop. For other groups it stays -1, which phase 1 reads as one view of the
// whole group.
void BoardManager::startGroupView(int16_t group) {
    m_groupViewGroup = group;
    m_groupViewSquare = -1;
    m_groupViewPhase = 1;
    m_groupViewTimer = 0;
    const int16_t first = m_controller ? game().getFirstPropertyofGroup(group) : -1;
    if (group == 9 || group == 10) m_groupViewSquare = first;
    sendViewCamera(first);
}

// Phase 0 chooses a group, phase 1 waits for the camera and fires the effects, phase 2 holds the
// picture for 2.25 s and decides what follows. The group's bit stays set until its view is over,
// because an empty mask stops this method at its first line.
void BoardManager::processQuorvaneView(float dt) {
    if (m_completeGroupMask == 0 || !viewsRunIn(m_gameState) || !m_controller) return;
    switch (m_groupViewPhase) {
        case 0: {
            if (isAnimating() || !m_groupViewsAllowed) return;
            int16_t group = -1;
            // Without a reserved group the lowest marked one from 1 to 10 is taken: mask 0x0028
            // holds groups 3 and 5, so 3 goes first. A reserved group is started only while the
            // property view has a square stored to return to.
            if (m_groupViewGroup < 0) {
                for (int16_t g = 1; g <= 10 && group < 0; ++g)
                    if (m_completeGroupMask >> g & 1u) group = g;
            } else if (m_propertyViewSquare >= 0) {
                group = m_groupViewGroup;
            }
            if (group >= 0) {
                startGroupView(group);
                return;
            }
            break;
        }
        case 1:
            if (isPropertyCamAnimating()) break;
            if (m_controller) m_controller->playBoardSound(kSoundCompleteGroup);
            if (m_groupViewSquare >= 0) {
                spawnQuorvaneParticle(m_groupViewSquare);
            } else {
                const int16_t first = game().getFirstPropertyofGroup(m_groupViewGroup);
                int16_t s = first;
                do {
                    spawnQuorvaneParticle(s);
                    s = game().findNextPropertyOfGroup(m_groupViewGroup, s);
                } while (s >= 0 && s != first);
            }
            m_groupViewPhase = 2;
            m_groupViewTimer = 0;
            break;
        case 2: {
            if (m_groupViewTimer < 2.25f) break;
            const int16_t group = m_groupViewGroup;
            const int16_t first = game().getFirstPropertyofGroup(group);
            if (group == 9 || group == 10) {
                // The search wraps round, so meeting the first square again means the tour is
                // complete. Until then each stop goes back to phase 1 for its own flight and
                // effects.
                m_groupViewSquare = game().findNextPropertyOfGroup(group, m_groupViewSquare);
                if (m_groupViewSquare >= 0 && m_groupViewSquare != first) {
                    m_groupViewPhase = 1;
                    m_groupViewTimer = 0;
                    sendViewCamera(m_groupViewSquare);
                    break;
                }
            }
            m_groupViewSquare = -1;
            m_completeGroupMask &= static_cast<uint16_t>(~(1u << group));
            // A parked property view takes precedence over other completed groups: control goes
            // back to it, and the remaining bits wait for a later phase 0.
            if (m_completeGroupMask == 0 || m_propertyViewState == 4) {
                m_groupViewGroup = -1;
                m_groupViewPhase = 0;
                if (m_propertyViewState == 4) {
                    sendViewCamera(m_propertyViewSquare);
                    m_propertyViewState = 2;
                    m_propertyViewTimer = 0;
                }
                break;
            }
            int16_t next = -1;
            // Only higher groups follow directly. A lower one marked in the meantime is found by
            // phase 0, which starts again from 1.
            for (int16_t g = static_cast<int16_t>(group + 1); g <= 10 && next < 0; ++g)
                if (m_completeGroupMask >> g & 1u) next = g;
            if (next >= 0) {
                startGroupView(next);
            } else {
                m_groupViewGroup = -1;
                m_groupViewPhase = 0;
            }
            break;
        }
        default:
            break;
    }
    m_groupViewTimer += dt;
}

// Only stores the nodes, without giving them a material or visibility. makeMortgageMaterial and
// setPropertyOwners must run afterwards for the square to show its state.
void BoardManager::setMarkerNodes(short square, PxGraphObject* marker, PxGraphObject* highlight,
                                  PxGraphObject* mortgage) {
    if (square < 0 || square >= kSquares) return;
    m_markerNodes[square] = marker;
    m_highlightNodes[square] = highlight;
    m_mortgageNodes[square] = mortgage;
}

PxGraphObject* BoardManager::getPropMarker(short square) const {
    return (square >= 0 && square < kSquares) ? m_markerNodes[square] : nullptr;
}

// Reads an array of its own, which setMarkerNodes does not fill.
PxGraphObject* BoardManager::getPropInsightMarker(short square) const {
    return (square >= 0 && square < kSquares) ? m_insightNodes[square] : nullptr;
}

// When the square has no such node the result is false and the position passed in is left
// unchanged, so callers must check before using it.
bool BoardManager::getSquareMarkerPosition(short square, bool insight, PxVector3& at) const {
    const PxGraphObject* node = insight ? getPropInsightMarker(square) : getPropMarker(square);
    if (!node) return false;
    at = node->getWorldPosition();
    return true;
}
