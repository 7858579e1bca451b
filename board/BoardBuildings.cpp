// The houses and hotels on the board: five slots per square that takes buildings (houses 0 to N - 1, the hotel
// at N), a preview of a pending build in the pending-add and pending-removal tints, and the commit that lets
// removed buildings fall from the highest slot down and added ones rise from the lowest up.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/BoardManager.h"
#include "board/Building.h"
#include "board/SceneManager.h"
#include "engine/core/PxMatrix44.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/rules/Game.h"

using namespace pellix;

namespace {

// The houses of a square spread over this many units, a slot's width each.
constexpr float kBuildingRow = 4.0929f;
// Distance of the row from the tile edge it lines: the low edge on sides 0 and 3, the high edge on
// sides 1 and 2.
constexpr float kBuildingInset = 0.66f;

}  // namespace

// Callers use the result both as the number of house slots and as the index of the hotel slot,
// which is why their loops run to j <= n. With four houses per hotel, slots 0 to 3 are houses and
// slot 4 is the hotel.
int BoardManager::housesPerHotel() const {
    // The slots are five per square: a rule (or a saved game) asking for more houses than four would index past
    // them, and none would leave no house slot at all.
    const int n = m_controller ? game().getNumberOfHousesForHotel() : 4;
    return std::clamp(n, 1, kBuildingSlots - 1);
}

// Null stands for a bad square, a bad slot and a square that takes no buildings alike. Other
// methods ask for slot 0 just to learn whether a square has slots.
Building* BoardManager::getBuilding(short square, int slot) const {
    if (square < 0 || square >= kSquares || slot < 0 || slot >= kBuildingSlots || !m_buildings[square]) return nullptr;
    return &m_buildings[square][slot];
}

// Squares with no house cost keep a null array, and the loops elsewhere skip a square on that
// null. Without a controller every square ends up null.
void BoardManager::createBuildingSlots() {
    for (short s = 0; s < kSquares; ++s) {
        m_buildings[s].reset();
        if (m_controller && game().getPropertyHouseCost(s) > 0)
            m_buildings[s] = std::make_unique<Building[]>(kBuildingSlots);
    }
}

// Needs createBuildingSlots first, since squares without an array are skipped. Slots 0 to n are
// filled, so with three houses per hotel slot 3 is the hotel and slot 4 gets no node here.
void BoardManager::initBuildingNodes() {
    for (short s = 0; s < kSquares; ++s) {
        if (!m_buildings[s]) continue;
        const int n = housesPerHotel();
        for (int j = 0; j <= n; ++j) {
            Building& b = m_buildings[s][j];
            // The model table holds three models per kind: 0 to 2 for a house, 3 to 5 for the
            // hotel.
            const int base = j == n ? 3 : 0;
            b.addBuildingToScene(m_boardLightGroup, m_buildingModels[base], m_buildingModels[base + 1],
                                 m_buildingModels[base + 2]);
            b.m_bHotel = j == n;
            b.m_sSquare = s;
            b.m_cIndex = static_cast<int8_t>(j);
            // The fields are written directly because there is no earlier look to undo. The
            // placing comes last, as it needs the root node that addBuildingToScene provides.
            b.m_cState = Building::BuildingHidden;
            if (b.m_pRootNode) b.m_pRootNode->enable(0);
            setBuildingPosition(b, s, j);
        }
    }
}

void BoardManager::destroyBuildingNodes() {
    for (auto& slots : m_buildings) {
        if (!slots) continue;
        // All five slots are freed, whatever the present rule says, before the array that holds
        // them goes.
        for (int j = 0; j < kBuildingSlots; ++j) slots[j].free();
        slots.reset();
    }
    // Cleared so that the next updateBuildings does not take the vanished buildings for an
    // animation that has just ended and queue the settled event.
    m_buildingsAnimating = false;
}

// Places a slot by the side of the board its square is on. With n = 4 a step is 1.023, so slot 0
// sits 0.512 along the row and slot 3 sits 3.581; "back" counts from the other end and swaps the
// two. The hotel ignores both and takes the middle of the tile.
void BoardManager::setBuildingPosition(Building& b, short square, int slot) {
    if (!b.m_pRootNode || square < 0 || square >= kSquares) return;
    const PxRectF& r = m_tileRects[square];
    const int n = housesPerHotel();
    const bool hotel = slot >= n;
    const float step = kBuildingRow / static_cast<float>(n);
    const float along = step * (static_cast<float>(slot) + 0.5f);
    const float back = step * (static_cast<float>(n - 1 - slot) + 0.5f);
    float x = 0, z = 0, turn = 0;
    // Ten squares make a side, so square 15 is on side 1. Sides 0 and 1 count slots up from the
    // low coordinate, sides 2 and 3 down from the far end of the row, and each side adds its own
    // turn in radians.
    switch (square / 10) {
        case 0:
            x = hotel ? r.x + r.width / 2 : r.x + along;
            z = r.y + kBuildingInset;
            break;
        case 1:
            x = r.x + r.width - kBuildingInset;
            z = hotel ? r.y + r.height / 2 : r.y + along;
            turn = 4.712389f;
            break;
        case 2:
            x = hotel ? r.x + r.width / 2 : r.x + back;
            z = r.y + r.height - kBuildingInset;
            turn = 3.14159265f;
            break;
        default:
            x = r.x + kBuildingInset;
            z = hotel ? r.y + r.height / 2 : r.y + back;
            turn = 1.5707964f;
            break;
    }
    b.m_pRootNode->setLocalPosition(x, kSurfaceHeight, z);
    // The turn starts from the rotation the node already has, which is why it is read first. Side
    // 0 needs none.
    if (turn != 0) {
        PxMatrix44 rotation;
        b.m_pRootNode->getLocalRotation(rotation);
        rotation.rotateY(turn);
        b.m_pRootNode->setLocalRotation(rotation);
    }
}

// Hides slots in the middle of an animation too, which buildDemoBuildings would leave alone.
void BoardManager::clearBuildingsFromScene() {
    for (auto& slots : m_buildings)
        if (slots)
            for (int j = 0; j < kBuildingSlots; ++j) setBuildingState(slots[j], Building::BuildingHidden);
}

void BoardManager::syncBuildings() {
    // Hiding first takes every slot out of its animating or waiting state, so the pass below can
    // redraw all of them from the game.
    clearBuildingsFromScene();
    for (short s = 0; s < kSquares; ++s) buildDemoBuildings(s);
}

// Unlike syncBuildings this hides nothing beforehand, so animations that are running go on
// undisturbed.
void BoardManager::buildHouses() {
    for (short s = 0; s < kSquares; ++s) buildDemoBuildings(s);
}

void BoardManager::buildHouses(short square) {
    buildDemoBuildings(square);
}

// Sets each slot's look from the level the square has (h) and the level it is being built to.
// Levels count houses, and n + 1 means the hotel: with n = 4, level 5 is a hotel. Nothing moves
// yet; processBuildingChanges later turns the pending states into animations.
void BoardManager::buildDemoBuildings(short square) {
    if (!m_controller || !getBuilding(square, 0)) return;
    const int h = game().getPropertyHouses(square);
    const int to = game().getHousesBeingBuiltTo(square);
    const int n = housesPerHotel();
    for (int i = 0; i <= n; ++i) {
        Building& b = m_buildings[square][i];
        // This relies on the order of the state values, so a new state has to be placed in the
        // enumeration with this test in mind.
        if (b.m_cState > Building::BuildingStanding) continue;  // animating slots are left alone
        int state;
        // Selling. From 4 to 2, slots 0 and 1 stand and slots 2 and 3 are to be removed. From a
        // hotel (5) to 3, slots 0 to 2 are to be added, because no houses stand under a hotel,
        // while slot 3 and the hotel are to be removed.
        if (to < h) {
            if (i < to)
                state = h > n ? Building::BuildingToAdd : Building::BuildingStanding;
            else if (i < h)
                state = Building::BuildingToRemove;
            else
                state = Building::BuildingHidden;
        } else if (to > h) {
            // Building up to a hotel hides all houses in the preview: from 3 to 5 just slot 4
            // shows, as an addition. From 2 to 4, slots 0 and 1 stand and slots 2 and 3 are
            // additions.
            if (to > n && i < n)
                state = Building::BuildingHidden;
            else if (i < h)
                state = Building::BuildingStanding;
            else if (i < to)
                state = Building::BuildingToAdd;
            else
                state = Building::BuildingHidden;
        } else {
            // Nothing pending: at level 5 the hotel stands alone, at level 3 slots 0 to 2 stand.
            state = (h > n && i < n) || i >= h ? Building::BuildingHidden : Building::BuildingStanding;
        }
        setBuildingState(b, state);
    }
}

// Commits the preview: the first building of each chain starts to move, and the rest wait for
// processBuilding to start them in turn.
void BoardManager::processBuildingChanges(long square) {
    if (square < 0 || square >= kSquares || !getBuilding(static_cast<short>(square), 0)) return;
    Building* slots = m_buildings[square].get();
    const int n = housesPerHotel();
    // When the hotel goes, the houses replacing it wait until it has fallen. Houses marked for
    // removal were never really standing, so they vanish without a fall. Going from 5 to 3, slots
    // 0 to 2 wait, slot 3 is hidden and the loop below drops the hotel.
    if (slots[n].m_cState == Building::BuildingToRemove)
        for (int i = 0; i < n; ++i) {
            if (slots[i].m_cState == Building::BuildingToAdd)
                setBuildingState(slots[i], Building::BuildingWaitRise);
            else if (slots[i].m_cState == Building::BuildingToRemove)
                setBuildingState(slots[i], Building::BuildingHidden);
        }
    for (int i = 0; i <= n; ++i) {
        Building& b = slots[i];
        if (b.m_cState == Building::BuildingToAdd) {
            // Slot 0 and the hotel depend on no lower house and rise at once. From 2 to 4, slot 2
            // finds slot 1 standing and rises, then slot 3 finds slot 2 still rising and waits.
            const bool chained = i > 0 && i < n;
            setBuildingState(b, !chained || slots[i - 1].m_cState == Building::BuildingStanding
                                    ? Building::BuildingRising
                                    : Building::BuildingWaitRise);
        } else if (b.m_cState == Building::BuildingToRemove) {
            // The top house and the hotel fall at once. From 4 to 2, slot 2 is reached while slot
            // 3 is still marked for removal, so it waits, and slot 3 falls first. The upward order
            // of the loop does no harm, since a slot just set falling is not hidden either.
            const bool chained = i < n - 1;
            setBuildingState(b, !chained || slots[i + 1].m_cState == Building::BuildingHidden
                                    ? Building::BuildingFalling
                                    : Building::BuildingWaitFall);
        }
    }
}

// Advances one slot per frame: it brings still slots in line with the game's count, runs clips and
// hands the motion on to the neighbour.
void BoardManager::processBuilding(Building& b, float dt) {
    if (b.m_sSquare < 0 || !m_controller) return;
    Building* slots = m_buildings[b.m_sSquare].get();
    if (!slots) return;
    const int h = game().getPropertyHouses(b.m_sSquare);
    const int n = housesPerHotel();
    const int index = b.m_cIndex;
    switch (b.m_cState) {
        case Building::BuildingHidden:
            // Houses stay hidden where the pending total passes n: 3 houses with 2 being built
            // make 5, so the hotel preview is not spoiled by houses reappearing. A standing hotel
            // at level 5 keeps them hidden in the same way.
            if (h > index && (b.m_bHotel || h + game().getPropertyHousesBeingBuilt(b.m_sSquare) <= n))
                setBuildingState(b, Building::BuildingStanding);
            break;
        case Building::BuildingStanding:
            if (h <= index) setBuildingState(b, Building::BuildingHidden);
            break;
        case Building::BuildingRising:
        case Building::BuildingFalling: {
            // While the clip runs the slot is only updated. The hand-over below happens on the
            // first call that finds it finished.
            if (b.m_bAnimating) {
                b.update(dt);
                break;
            }
            const bool fell = b.m_cState == Building::BuildingFalling;
            if (fell) {
                // A fallen hotel starts the lowest house, a fallen house the one below it, and a
                // risen house the one above it. Just a neighbour that is waiting is started, so
                // the chain ends by itself.
                if (b.m_bHotel && slots[0].m_cState == Building::BuildingWaitRise)
                    setBuildingState(slots[0], Building::BuildingRising);
                else if (!b.m_bHotel && index > 0 && slots[index - 1].m_cState == Building::BuildingWaitFall)
                    setBuildingState(slots[index - 1], Building::BuildingFalling);
            } else if (!b.m_bHotel && index < n - 1 && slots[index + 1].m_cState == Building::BuildingWaitRise) {
                setBuildingState(slots[index + 1], Building::BuildingRising);
            }
            // From the next call the hidden or standing checks above apply again, so the game's
            // count must agree by then or the building flips back.
            setBuildingState(b, fell ? Building::BuildingHidden : Building::BuildingStanding);
            break;
        }
        case Building::BuildingWaitRise:
            if (b.m_bHotel) break;
            // Picks up a waiting house that no neighbour has started: slot 0 goes once the hotel
            // is hidden, the others once the house below stands.
            if (index > 0 ? slots[index - 1].m_cState == Building::BuildingStanding
                          : slots[n].m_cState == Building::BuildingHidden)
                setBuildingState(b, Building::BuildingRising);
            break;
        case Building::BuildingWaitFall:
            // A house has an index of at most n - 1, so index + 1 reaches the hotel slot at the
            // furthest and stays within the array.
            if (!b.m_bHotel && slots[index + 1].m_cState == Building::BuildingHidden)
                setBuildingState(b, Building::BuildingFalling);
            break;
        default:
            break;
    }
}

// Changes visibility, materials and state together, so the other methods go through it. Each call
// first enables the node and drops the old tints, and the case then applies its own look. Without
// a root node the state is left as it was.
void BoardManager::setBuildingState(Building& b, int state) {
    if (!b.m_pRootNode) return;
    b.m_pRootNode->enable(1);
    if (b.m_pStaticNode) b.m_pStaticNode->clearModifierMaterials();
    auto push = [&](PxMaterial* material) {
        if (material && b.m_pStaticNode) b.m_pStaticNode->pushModifierMaterial(material);
    };
    switch (state) {
        // A house waiting to rise looks the same as a hidden one; just its state tells that it is
        // due.
        case Building::BuildingHidden:
        case Building::BuildingWaitRise:
            b.m_pRootNode->enable(0);
            break;
        case Building::BuildingToAdd:
            b.showStatic();
            push(m_pendingAddMaterial);
            push(m_programResetMaterial);
            break;
        case Building::BuildingToRemove:
            if (b.m_bHotel) b.m_pRootNode->enable(0);
            b.showStatic();
            push(m_pendingRemovalMaterial);
            push(m_programResetMaterial);
            break;
        // A house waiting to fall still looks as if it stood, with no removal tint.
        case Building::BuildingStanding:
        case Building::BuildingWaitFall:
            b.showStatic();
            push(m_programResetMaterial);
            break;
        case Building::BuildingRising:
            b.playAnimation(Building::ClipBuild);
            break;
        case Building::BuildingFalling:
            b.playAnimation(Building::ClipDestroy);
            break;
        default:
            break;
    }
    b.m_cState = static_cast<int8_t>(state);
}

// Walks the group until the search comes back to its first square or finds none. A count other
// than zero answers true, so a pending removal with a negative count would do so too.
bool BoardManager::housesBeingBuilt(short group) const {
    if (!m_controller) return false;
    const int16_t first = game().getFirstPropertyofGroup(group);
    if (first < 0) return false;
    int16_t s = first;
    do {
        if (game().getPropertyHousesBeingBuilt(s) != 0) return true;
        s = game().findNextPropertyOfGroup(group, s);
    } while (s >= 0 && s != first);
    return false;
}

void BoardManager::backUpBuildings(short group, bool) {
    if (!m_controller) return;
    const int16_t start = game().findNextPropertyOfGroup(group, 0);
    if (start < 0) return;
    int16_t s = start;
    do {
        m_buildingLevels[s] = static_cast<int8_t>(game().getPropertyHouses(s));
        s = game().findNextPropertyOfGroup(group, s);
    } while (s >= 0 && s != start);
}

// Redraws the group from the counts the game holds at the time of the call. Slots that are
// animating keep their motion.
void BoardManager::restoreBuildingsFromBackUp(short group) {
    if (!m_controller) return;
    const int16_t first = game().getFirstPropertyofGroup(group);
    if (first < 0) return;
    int16_t s = first;
    do {
        buildDemoBuildings(s);
        s = game().findNextPropertyOfGroup(group, s);
    } while (s >= 0 && s != first);
}

// Counts below zero are stored as 0, and so is everything when there is no controller.
void BoardManager::updateActiveBuildingCounts() {
    for (short s = 0; s < kSquares; ++s)
        m_buildingLevels[s] = static_cast<int8_t>(m_controller ? std::max<int16_t>(game().getPropertyHouses(s), 0) : 0);
}

void BoardManager::updateBuildings(float dt) {
    const bool wasAnimating = m_buildingsAnimating;
    // The flag is worked out afresh each frame; the old value is kept to notice the moment when
    // the last movement ends.
    m_buildingsAnimating = false;
    const int n = housesPerHotel();
    for (auto& slots : m_buildings) {
        if (!slots) continue;
        for (int j = 0; j <= n; ++j) {
            if (slots[j].isAnimating()) m_buildingsAnimating = true;
            processBuilding(slots[j], dt);
        }
    }
    updateMortgageMarkers();
    // Queued once, on the change from moving to still, and not on every quiet frame.
    if (wasAnimating && !m_buildingsAnimating && m_controller)
        if (IScreenManager* screens = m_controller->getScreens())
            if (EventHandler* queue = screens->getEventQueue()) queue->enqueueEvent(ScreenEvents::kBuildingsSettled, 0);
}

// Tells houses from hotels by the first five letters of the name of the mesh under the point, so
// the models must keep those prefixes. Both flags are cleared first and stay false on a miss, on
// an object without a name or without a scene.
bool BoardManager::isBuildingAt(int32_t x, int32_t y, bool& isHouse, bool& isHotel) const {
    isHouse = isHotel = false;
    PxSceneGraph* graph = m_sceneLayer ? m_sceneLayer->getSceneGraph() : nullptr;
    PxGraphObject* hit = graph && m_boardRoot ? graph->getObjectAt(x, y, m_boardRoot) : nullptr;
    if (hit && hit->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH && hit->getName()) {
        isHouse = std::strncmp(hit->getName(), "house", 5) == 0;
        isHotel = std::strncmp(hit->getName(), "hotel", 5) == 0;
    }
    return isHouse || isHotel;
}
