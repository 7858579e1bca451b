// The deeds and get-out-of-jail cards beside the board, each on its owner's pile (the four piles are one layout
// turned to each player's side) or put away at the bank, hidden; a card can be brought up before the camera. And
// each player's money as one of three stacks, chosen by the money against the starting money. Table-top mode
// hides them all.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "engine/core/PxMatrix44.h"
#include "engine/render/PxTexture.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"

using namespace pellix;

// Places are x, y, z in the layout of owner 3; getCardLocation turns them for the others. The
// index is the square, with the get-out-of-jail cards in the last two rows. Within a pile y rises
// by 0.1 a card, so overlapping cards do not lie in one plane: cards 1 and 3 share x -12.52 at
// heights 0.1 and 0.2. Rows of zeros hold no place on a pile.
const float BoardManager::m_avCardLocations[kCards][3] = {
    {0, 0, 0},
    {-12.52f, 0.1f, 31.78f},
    {0, 0, 0},
    {-12.52f, 0.2f, 33.69f},
    {0, 0, 0},
    {21.38f, 0.1f, 44.61f},
    {-4.2f, 0.1f, 31.78f},
    {0, 0, 0},
    {-4.2f, 0.2f, 33.69f},
    {-4.2f, 0.3f, 35.56f},
    {0, 0, 0},
    {4.22f, 0.1f, 31.76f},
    {12.59f, 0.1f, 44.63f},
    {4.22f, 0.2f, 33.69f},
    {4.21f, 0.3f, 35.56f},
    {21.38f, 0.2f, 46.85f},
    {12.61f, 0.1f, 31.78f},
    {0, 0, 0},
    {12.61f, 0.2f, 32.69f},
    {12.61f, 0.3f, 33.56f},
    {0, 0, 0},
    {21.3f, 0.1f, 31.78f},
    {0, 0, 0},
    {21.3f, 0.2f, 33.69f},
    {21.3f, 0.3f, 35.56f},
    {21.38f, 0.3f, 49.17f},
    {-12.65f, 0.1f, 44.63f},
    {-12.65f, 0.2f, 46.54f},
    {12.59f, 0.2f, 46.54f},
    {-12.65f, 0.3f, 48.41f},
    {0, 0, 0},
    {-4.08f, 0.1f, 44.63f},
    {-4.08f, 0.2f, 46.54f},
    {0, 0, 0},
    {-4.08f, 0.3f, 48.3f},
    {21.38f, 0.4f, 51.54f},
    {0, 0, 0},
    {4.22f, 0.1f, 44.63f},
    {0, 0, 0},
    {4.22f, 0.2f, 46.54f},
    {-20.96f, 0.1f, 47.871f},
    {-20.96f, 0.2f, 53.183f},
};
// Also serves as a mark: a card that stands exactly here is hidden.
const PxVector3 BoardManager::m_vCardLocationBank(-40, 0, 50);
const PxVector4 BoardManager::m_vFaceS = QUAT_FACE_S;
const PxVector4 BoardManager::m_vFaceE = QUAT_FACE_E;
const PxVector4 BoardManager::m_vFaceN = QUAT_FACE_N;
const PxVector4 BoardManager::m_vFaceW = QUAT_FACE_W;

namespace {

// Indexed by MoneyStack, from the stack for the least money to the one for the most.
constexpr const char* kMoneyStackNames[3] = {"moneysm", "moneymed", "moneylg"};

bool samePosition(const PxVector3& a, const PxVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// Null when the scene, its controller or the controller's camera is absent, so callers check
// before use.
PxCamera* BoardManager::currentSceneCamera() const {
    PxSceneGraph* graph = scene();
    PxCameraController* controller = graph ? graph->getCamera() : nullptr;
    return controller ? controller->getCamera() : nullptr;
}

// Owners 0 to 3 get their pile, -1 the bank and -2 a place before the camera; another owner gets
// the layout of 3. A card out of range leaves both outputs untouched, so callers check the index
// first or set the outputs themselves.
void BoardManager::getCardLocation(short card, short owner, PxVector3& position, PxVector4& rotation,
                                   float spread) const {
    if (card < 0 || card >= kCards) return;
    const float* at = m_avCardLocations[card];
    position.set(at[0], at[1], at[2]);
    rotation = m_vFaceS;
    switch (owner) {
        case 3:
            break;
        case 1:
            // The piles are quarter turns about the vertical axis, with the height kept. Card 1 at
            // (-12.52, 0.1, 31.78) goes to (31.78, 0.1, 12.52) for owner 1, (12.52, 0.1, -31.78)
            // for owner 2 and (-31.78, 0.1, -12.52) for owner 0.
            position.set(at[2], at[1], -at[0]);
            rotation = m_vFaceE;
            break;
        case 2:
            position.set(-at[0], at[1], -at[2]);
            rotation = m_vFaceN;
            break;
        case 0:
            position.set(-at[2], at[1], at[0]);
            rotation = m_vFaceW;
            break;
        case -1:
            position = m_vCardLocationBank;
            break;
        case -2: {
            PxCamera* camera = currentSceneCamera();
            // Without a camera the card keeps its place in the layout of owner 3.
            if (!camera) break;
            PxMatrix44 world;
            camera->getWorldRotation(world);
            PxVector3 c0, c1, c2;
            world.getColumn(0, c0);
            world.getColumn(1, c1);
            world.getColumn(2, c2);
            PxMatrix44 facing = PxMatrix44::IDENTITY;
            // The card's y axis is turned to -c2, back towards the camera, as the card is placed
            // along +c2. Negating three columns and swapping two each flip the handedness, so
            // together they leave a proper rotation, which the quaternion conversion needs.
            const PxVector3 columns[3] = {PxVector3(-c0.x, -c0.y, -c0.z), PxVector3(-c2.x, -c2.y, -c2.z),
                                          PxVector3(-c1.x, -c1.y, -c1.z)};
            for (int c = 0; c < 3; ++c) {
                facing(0, c) = columns[c].x;
                facing(1, c) = columns[c].y;
                facing(2, c) = columns[c].z;
            }
            facing.toQuaternion(rotation);
            position = camera->getLocalPosition();
            position.addScaled(c2, 17.92f);
            position.addScaled(c1, 0.14f);
            // Shifts the card sideways across the view, against the camera's first axis.
            if (spread != 0) position.addScaled(c0, -spread);
            break;
        }
        default:
            break;
    }
}

// One move runs at a time: a request made during an animation is dropped, not queued. dealCards
// alone remembers that it was asked.
bool BoardManager::cardMovesRefused() const {
    return Utils::overriddenCallRefused() || m_cardsMoving;
}

void BoardManager::moveCard(short card, short owner, bool animate, float duration, float spread) {
    if (cardMovesRefused()) return;
    if (owner == -2) {
        // One card is shown at a time. A further show is refused until a move to a pile or the
        // bank, of whatever card, clears the mark.
        if (m_cardBeingShown != -1) return;
        m_cardBeingShown = card;
    } else {
        m_cardBeingShown = -1;
    }
    PxGraphObject* node = (card >= 0 && card < kCards) ? m_cardNodes[card] : nullptr;
    if (!node) return;
    PxVector3 position;
    PxVector4 rotation;
    getCardLocation(card, owner, position, rotation, spread);
    // The card is made visible before it moves, even on its way to the bank, so an animated return
    // can be seen. Table-top mode keeps it hidden.
    node->enable(tabletop() ? 0 : 1);
    if (animate) {
        CardAnimData& slot = m_cardAnims[0];
        slot.m_sCard = card;
        slot.m_fElapsed = 0;
        slot.m_vStartPos = node->getLocalPosition();
        node->getLocalRotation(slot.m_vStartRot);
        slot.m_vEndPos = position;
        slot.m_vEndRot = rotation;
        // A single move uses slot 0 alone; the count keeps updateCard from stepping entries left
        // by an earlier group move.
        m_cardSlotsInUse = 1;
        m_cardsMoving = true;
        // A duration of zero or less becomes 0.5 s, which also keeps updateCard from dividing by
        // zero.
        m_cardMoveDuration = duration > 0 ? duration : 0.5f;
        return;
    }
    node->setLocalRotation(rotation);
    node->setLocalPosition(position);
    // getCardLocation copied the bank's position unchanged, so the exact comparison holds.
    if (samePosition(position, m_vCardLocationBank)) node->enable(0);
}

void BoardManager::dealCards() {
    m_later.dealCards();
    // moveCard would refuse every card during an animation, so the deal is put off and updateCard
    // runs it when the move ends.
    if (m_cardsMoving) {
        m_redealCards = true;
        return;
    }
    if (!m_controller) return;
    for (short card = 0; card < kCards; ++card) {
        // The cards past the squares are asked for by negative numbers: the first gives -1 and the
        // second -2.
        int16_t owner = card < kSquares ? game().getPropertyOwner(card)
                                        : game().getPropertyOwner(static_cast<int16_t>(-(card - kSquares) - 1));
        // Every negative owner is reduced to -1, because moveCard reads -2 as a request to show
        // the card before the camera.
        if (owner < 0) owner = -1;
        // The cards are placed without animation; an animated first card would set m_cardsMoving
        // and have the rest refused. Each of these moves also clears m_cardBeingShown.
        moveCard(card, owner, false, 0.5f, 0);
    }
}

void BoardManager::updateCard(float dt) {
    // Stays true when no slot has a node, so a group whose entries were all skipped ends on the
    // next step.
    bool done = true;
    for (int i = 0; i < m_cardSlotsInUse; ++i) {
        CardAnimData& slot = m_cardAnims[i];
        PxGraphObject* node = (slot.m_sCard >= 0 && slot.m_sCard < kCards) ? m_cardNodes[slot.m_sCard] : nullptr;
        if (!node) continue;
        // Capping the time makes t exactly 1 at the end. With a duration of 0.5 and 0.1 elapsed, t
        // is 0.2, and a card going from x 10 to 20 stands at 12.
        slot.m_fElapsed = std::min(slot.m_fElapsed + dt, m_cardMoveDuration);
        const float t = slot.m_fElapsed / m_cardMoveDuration;
        PxVector3 p(slot.m_vStartPos.x + (slot.m_vEndPos.x - slot.m_vStartPos.x) * t,
                    slot.m_vStartPos.y + (slot.m_vEndPos.y - slot.m_vStartPos.y) * t,
                    slot.m_vStartPos.z + (slot.m_vEndPos.z - slot.m_vStartPos.z) * t);
        node->setLocalPosition(p);
        if (samePosition(p, m_vCardLocationBank)) node->enable(0);
        if (slot.m_fElapsed < m_cardMoveDuration) {
            PxVector4 q;
            q.quaternionSlerp(slot.m_vStartRot, slot.m_vEndRot, t);
            node->setLocalRotation(q);
            done = false;
        } else {
            // The stored end rotation is set as it is, so no rounding from the interpolation
            // remains on a landed card.
            node->setLocalRotation(slot.m_vEndRot);
        }
    }
    if (!done) return;
    // Must be cleared before the postponed deal, or dealCards would just set its flag again and
    // return.
    m_cardsMoving = false;
    if (m_redealCards) {
        m_redealCards = false;
        dealCards();
    }
}

// Overwrites just the position; the rotation from getCardLocation stays with the caller. Without a
// camera the position is left as it came in.
void BoardManager::moveCardsOffsetArrange(short, int count, int slot, PxVector3& position) const {
    PxCamera* camera = currentSceneCamera();
    if (!camera) return;
    PxMatrix44 billboard;
    camera->getBillboardMatrix(billboard);
    PxVector3 c0, c1, c2;
    billboard.getColumn(0, c0);
    billboard.getColumn(1, c1);
    billboard.getColumn(2, c2);
    // More cards stand further off so that the group fits the view: 16 for one, 24 for two, 32 for
    // three or more.
    const float distance = count == 2 ? 24.0f : count >= 3 ? 32.0f : 16.0f;
    // Two cards side by side, three in a triangle, four in a square; a fifth and later on the middle.
    static constexpr float kOffsets[3][4][2] = {
        {{-4.5f, 0}, {4.5f, 0}, {0, 0}, {0, 0}},
        {{-4.5f, -4.5f}, {4.5f, -4.5f}, {0, 4.5f}, {0, 0}},
        {{-4.5f, -4.5f}, {4.5f, -4.5f}, {-4.5f, 4.5f}, {4.5f, 4.5f}},
    };
    float a = 0, b = 0;
    if (count >= 2 && slot >= 0 && slot < 4) {
        // The rows serve two, three and four cards. With three cards, slot 2 takes row 1 and is
        // moved by 0 across and 4.5 along the second axis.
        const int row = count >= 4 ? 2 : count - 2;
        a = kOffsets[row][slot][0];
        b = kOffsets[row][slot][1];
    }
    position = camera->getLocalPosition();
    position.addScaled(c2, -distance);
    position.addScaled(c0, a);
    position.addScaled(c1, b);
}

// Moves a group in step: the slots share one duration and m_cardsMoving, so the group ends as a
// whole. Entries beyond kCardAnimSlots are cut off.
void BoardManager::moveCards(const short* cards, int count, short owner, float duration) {
    if (cardMovesRefused() || !cards || count <= 0) return;
    count = std::min(count, kCardAnimSlots);
    m_cardsMoving = true;
    m_cardSlotsInUse = static_cast<uint8_t>(count);
    m_cardMoveDuration = duration > 0 ? duration : 0.5f;
    for (int i = 0; i < count; ++i) {
        CardAnimData& slot = m_cardAnims[i];
        // A skipped entry leaves its slot with no card, which the step passes over.
        slot.m_sCard = -1;
        const short card = cards[i];
        if (card < 0 || card > kSquares || !m_cardNodes[card]) continue;
        PxVector3 position;
        PxVector4 rotation;
        getCardLocation(card, owner, position, rotation, 0);
        // A single card keeps the place getCardLocation gave it; several would all land on that
        // same spot without the arrangement.
        if (owner == -2 && count > 1) moveCardsOffsetArrange(card, count, i, position);
        PxGraphObject* node = m_cardNodes[card];
        slot.m_sCard = card;
        slot.m_fElapsed = 0;
        slot.m_vStartPos = node->getLocalPosition();
        node->getLocalRotation(slot.m_vStartRot);
        slot.m_vEndPos = position;
        slot.m_vEndRot = rotation;
    }
}

// The pick is limited to nodes under the board root. Hitting a mesh that is no card, or nothing,
// gives false with card set to -1.
bool BoardManager::isCardAt(int32_t x, int32_t y, short& card) const {
    card = -1;
    PxSceneGraph* graph = scene();
    PxGraphObject* hit = graph && m_boardRoot ? graph->getObjectAt(x, y, m_boardRoot) : nullptr;
    if (hit && hit->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH)
        for (short i = kCards - 1; i >= 0 && card < 0; --i)
            if (m_cardNodes[i] == hit) card = i;
    return card != -1;
}

// Changes the mark without moving a card; -1 lets moveCard show one again.
void BoardManager::setCardBeingShown(short card) {
    m_later.setCardBeingShown(card);
    m_cardBeingShown = card;
}

void BoardManager::initPropertyTextures() {
    for (auto& t : m_deedTextures) t = nullptr;
}

// Without content or a loaded rule set the stacks count as allowed.
bool BoardManager::moneyStacksOff() const {
    const ContentManager::Content_Rules* rules = m_content ? m_content->getRuleSet(m_loadedRuleSet) : nullptr;
    return rules && rules->m_noMoneyStacks;
}

bool BoardManager::tabletop() const {
    // The controller is checked first, as game() needs one; without it the mode counts as off.
    return m_controller && game().getTabletopMode();
}

PxGraphObject* BoardManager::moneyNode(const char* name, int player) const {
    if (!m_boardRoot || player < 0 || player >= kMaxPlayers) return nullptr;
    char full[32];
    // The player number is padded to two digits, so "moneysm" for player 2 looks up "moneysm02".
    std::snprintf(full, sizeof full, "%s%02i", name, player);
    return PxGraphObject::findByName(m_boardRoot, full);
}

void BoardManager::setPlayerMoneyStackVisible(MoneyStack stack, int player, bool visible) {
    m_later.setPlayerMoneyStackVisible(stack, player, visible);
    // The range check protects the index into the three names below.
    if (moneyStacksOff() || stack < 0 || stack > 2) return;
    if (PxGraphObject* node = moneyNode(kMoneyStackNames[stack], player)) node->enable(visible && !tabletop() ? 1 : 0);
}

void BoardManager::setPlayerMoneyStackShadowVisible(int player, bool visible) {
    m_later.setPlayerMoneyStackShadowVisible(player, visible);
    // Unlike the stacks, the shadow does not look at the rule set here; setupMoneyStacksForNewGame
    // does that for its own calls.
    if (PxGraphObject* node = moneyNode("moneyshadow", player)) node->enable(visible && !tabletop() ? 1 : 0);
}

void BoardManager::setupMoneyStacksForNewGame() {
    if (moneyStacksOff() || !m_controller) return;
    const float start = static_cast<float>(game().getStartingMoney());
    for (int p = 0; p < kMaxPlayers; ++p) {
        const Player* player = game().getPlayer(static_cast<int16_t>(p));
        if (p >= game().getNumberOfPlayersLeft() || !player) {
            for (int s = 0; s < 3; ++s) setPlayerMoneyStackVisible(static_cast<MoneyStack>(s), p, false);
            setPlayerMoneyStackShadowVisible(p, false);
        } else {
            const float money = static_cast<float>(player->getMoney());
            // With a starting money of 1500, up to 375 shows the first stack, up to 2250 the
            // second and more than that the third. Both limits belong to the lower stack.
            const int shown = money <= 0.25f * start ? 0 : money <= 1.5f * start ? 1 : 2;
            // All three are set each time, so the stack shown before is switched off along with
            // the choice of the new one.
            for (int s = 0; s < 3; ++s) setPlayerMoneyStackVisible(static_cast<MoneyStack>(s), p, s == shown);
            setPlayerMoneyStackShadowVisible(p, true);
        }
        // This start is the node and hides the money amount of the same name; the node is switched
        // off for every seat, taken or not.
        if (PxGraphObject* start = moneyNode("moneystart", p)) start->enable(0);
    }
}

// Gives each seat the middle stack without asking for a game; setupMoneyStacksForNewGame later
// chooses by each player's money and clears the unused seats.
void BoardManager::initMoneyStacks() {
    if (moneyStacksOff()) return;
    for (int p = 0; p < kMaxPlayers; ++p) {
        setPlayerMoneyStackVisible(MoneyStack(0), p, false);
        setPlayerMoneyStackVisible(MoneyStack(2), p, false);
        if (PxGraphObject* start = moneyNode("moneystart", p)) start->enable(0);
        setPlayerMoneyStackVisible(MoneyStack(1), p, !tabletop());
    }
}
