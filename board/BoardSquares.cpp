// Where the 40 squares lie on the board, where each player's token stands on a square, and how board points and
// screen points become squares. Square 0 is the corner at +x, +z; the squares run along z = +21.5 towards -x,
// then along x = -21.5 towards -z, along z = -21.5 towards +x and along x = +21.5 towards +z.

#include <cmath>
#include <cstring>

#include "board/BoardManager.h"
#include "board/Building.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

using namespace pellix;

// Turns the forty squares into rectangles on the board plane, and turns points and touches back
// into squares, buildings and tokens. computeTileRect works a rectangle out from the four corner
// centres; the queries read the stored m_tileRects instead, so that table has to be filled before
// they run. The two property queries first cast the camera's ray onto y = 0 and then ask the tile
// queries. A rectangle's y and height stand for board z and depth, and -1 or false means that
// nothing was found.
const float BoardManager::m_aiCornerTileCenterCoords[4][2] = {
    {21.5f, 21.5f},
    {-21.5f, 21.5f},
    {-21.5f, -21.5f},
    {21.5f, -21.5f},
};

namespace {

constexpr float kCornerSize = 6.667f;
constexpr float kCornerHalf = 3.3335f;
constexpr float kSideWidth = 4.0929f;
// From a corner's centre to the centre of the first side square after it.
constexpr float kFirstSideOffset = kCornerHalf + 2.02775f;
// The lane band across a square: from 1.1111666 inside the outer edge to 5.5558333 inside it.
constexpr float kLaneOuter = 1.1111666f;
constexpr float kLaneInner = 5.5558333f;
constexpr float kPickMargin = 0.2f;

// Corners, card, tax and utility squares: no property to point at. The rules group them: no group, or the
// utilities' (a board without a game has no rules, and points at every square).
bool isNotAProperty(const IControllerListener* controller, int16_t square) {
    if (!controller) return false;
    const int16_t group = controller->game().getPropertyGroupID(square);
    return group < 1 || group == kUtilityGroup;
}

// The board point under a screen point on the plane y = 0; false without a camera or for a parallel ray.
bool boardPointUnder(const PxSceneGraph* scene, int32_t sx, int32_t sy, float& x, float& z) {
    PxCameraController* controller = scene ? scene->getCamera() : nullptr;
    const PxCamera* camera = controller ? controller->getRenderCamera() : nullptr;
    if (!camera) return false;
    PxVector3 origin, direction;
    camera->getRayFromScreenPoint(static_cast<float>(sx), static_cast<float>(sy), origin, direction);
    const float along = direction.y;  // direction . (0, 1, 0)
    if (along == 0) return false;
    // Solves origin.y + t * direction.y = 0: an origin at height 30 with direction.y = -0.5 gives
    // t = 60. The direction need not have unit length, since t scales against it.
    const float t = -origin.y / along;
    x = origin.x + t * direction.x;
    z = origin.z + t * direction.z;
    return true;
}

}  // namespace

// Leaves out untouched for a square outside 0 to 39. The tens digit picks the side and the ones
// digit the place along it, with 0 as the corner itself.
void BoardManager::computeTileRect(short square, PxRectF& out) {
    const auto& c = m_aiCornerTileCenterCoords;
    if (square < 0 || square >= kSquares) return;
    if (square % 10 == 0) {
        const int corner = square / 10;
        out.setCenter(c[corner][0], c[corner][1], kCornerSize, kCornerSize);
        return;
    }
    // Square 23 gives n = 2 and along = 5.36125 + 2 * 4.0929 = 13.547, so its centre is x = -21.5
    // + 13.547 = -7.953, z = -21.5. Width and depth swap on sides 1 and 3, where the squares
    // follow each other along z.
    const float n = static_cast<float>(square % 10 - 1);
    const float along = kFirstSideOffset + n * kSideWidth;
    switch (square / 10) {
        case 0:
            out.setCenter(c[0][0] - along, c[0][1], kSideWidth, kCornerSize);
            break;
        case 1:
            out.setCenter(c[1][0], c[1][1] - along, kCornerSize, kSideWidth);
            break;
        case 2:
            out.setCenter(c[2][0] + along, c[2][1], kSideWidth, kCornerSize);
            break;
        default:
            out.setCenter(c[3][0], c[3][1] + along, kCornerSize, kSideWidth);
            break;
    }
}

void BoardManager::getTileRect(short square, PxRectF& out) const {
    if (square >= 0 && square < kSquares) out = m_tileRects[square];
}

// x and z are the rectangle's low corner, not its centre; getSquareCoords gives the centre.
bool BoardManager::getSquareArea(short square, float& x, float& z, float& width, float& depth) const {
    if (square < 0 || square >= kSquares) return false;
    const PxRectF& r = m_tileRects[square];
    x = r.x, z = r.y, width = r.width, depth = r.height;
    return true;
}

// Pieces below kMaxPlayers are tokens and the next two numbers are the dice; any other number
// finds no node and gives false.
bool BoardManager::getPieceBox(int piece, PxVector3& lo, PxVector3& hi) const {
    const PxGraphObject* node = piece >= 0 && piece < kMaxPlayers                  ? getTokenNode(short(piece))
                                : piece == kMaxPlayers || piece == kMaxPlayers + 1 ? getDieNode(piece - kMaxPlayers)
                                                                                   : nullptr;
    // A disabled ancestor hides the node as well, so the whole chain is checked. A null node skips
    // the loop and is refused after it.
    for (const PxGraphObject* n = node; n; n = n->getParent())
        if (!n->isEnabled()) return false;
    if (!node) return false;
    const PxAABB& box = node->getWorldAABB();
    lo = box.getMin(), hi = box.getMax();
    // An inverted box or one with a NaN bound fails here. lo and hi are written by then, so they
    // count only when the result is true.
    return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

void BoardManager::getSquareCoords(short square, float& x, float& z) const {
    if (square < 0 || square >= kSquares) return;
    const PxRectF& r = m_tileRects[square];
    x = r.x + r.width / 2;
    z = r.y + r.height / 2;
}

// Spreads the players across the square's lane band, while the coordinate along the side stays at
// the centre. A corner goes with the side it starts, so square 10 spreads along x. x and z keep
// their old values when there is no controller, no player or no such square.
void BoardManager::getLaneCoords(short player, short square, float& x, float& z) const {
    if (!m_controller || square < 0 || square >= kSquares) return;
    const int players = game().getNumberOfPlayers();
    if (players <= 0) return;
    float cx = 0, cz = 0;
    getSquareCoords(square, cx, cz);
    // The outer value A and the inner value B of the coordinate that runs across the square.
    float a, b;
    bool acrossZ;
    switch (square / 10) {
        case 0:
            a = cz + kCornerHalf - kLaneOuter, b = cz + kCornerHalf - kLaneInner, acrossZ = true;
            break;
        case 1:
            a = cx - kCornerHalf + kLaneOuter, b = cx - kCornerHalf + kLaneInner, acrossZ = false;
            break;
        case 2:
            a = cz - kCornerHalf + kLaneOuter, b = cz - kCornerHalf + kLaneInner, acrossZ = true;
            break;
        default:
            a = cx + kCornerHalf - kLaneOuter, b = cx + kCornerHalf - kLaneInner, acrossZ = false;
            break;
    }
    // The last player stands on A and the others step back towards B. With four players on side 0,
    // b = 19.278 and a = 23.722, so a step is 1.111: player 0 gets z = 20.389 and player 3 gets
    // 23.722.
    const float lane = b + static_cast<float>(player + 1) * (a - b) / static_cast<float>(players);
    x = acrossZ ? cx : lane;
    z = acrossZ ? lane : cz;
}

// Neighbouring rectangles overlap a little and the lowest number wins: square 9 reaches x =
// -18.651 while corner 10 begins at -18.167, and a point halfway between those belongs to 9.
short BoardManager::getTileAt(float x, float z) const {
    for (short i = 0; i < kSquares; ++i)
        if (m_tileRects[i].containsWithin(x, z, kPickMargin)) return i;
    return -1;
}

// A centre exactly maxDistance away is not found, and of two equally near squares the lower number
// stays. The starting 1000 is far beyond the board's size, so it limits nothing there.
short BoardManager::getNearestTile(float x, float z, bool propertiesOnly, float maxDistance) const {
    float best = 1000.0f;
    short found = -1;
    for (short i = 0; i < kSquares; ++i) {
        if (propertiesOnly && isNotAProperty(m_controller, i)) continue;
        float cx = 0, cz = 0;
        getSquareCoords(i, cx, cz);
        const float d = std::sqrt((x - cx) * (x - cx) + (z - cz) * (z - cz));
        if (d < maxDistance && d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// Corners and card squares can come back too; only getNearestProperty can leave them out.
short BoardManager::getPropertyAt(int32_t sx, int32_t sy) const {
    float x = 0, z = 0;
    return boardPointUnder(scene(), sx, sy, x, z) ? getTileAt(x, z) : -1;
}

short BoardManager::getNearestProperty(int32_t sx, int32_t sy, bool propertiesOnly, float maxDistance) const {
    float x = 0, z = 0;
    return boardPointUnder(scene(), sx, sy, x, z) ? getNearestTile(x, z, propertiesOnly, maxDistance) : -1;
}

// The drawn token decides first, so during a walk this is the square under the token, not the one
// the rules already hold.
short BoardManager::getTileOfPlayer(short player) const {
    if (const Token* t = getDrawnToken(player)) return getTileAt(t->getPosition().x, t->getPosition().z);
    // Without a drawn token the player stands on the lane point of the rules' square.
    if (!m_controller || player < 0 || player >= game().getNumberOfPlayers()) return -1;
    // If getLaneCoords refuses the square, the point stays at the middle of the board, where no
    // square lies, and the result is -1.
    float x = 0, z = 0;
    getLaneCoords(player, game().getPlayer(player)->getPosition(), x, z);
    return getTileAt(x, z);
}

// Gives 0 for a house, 1 for a hotel and -1 for anything else. square is written only when group
// is not 0, and then even if the groups differ, so a caller passing 0 must not read it.
int BoardManager::getBuildingAt(int32_t x, int32_t y, short& square, short group) const {
    PxSceneGraph* graph = scene();
    PxGraphObject* hit = graph && m_boardRoot ? graph->getObjectAt(x, y, m_boardRoot) : nullptr;
    if (!hit || hit->getObjectType() != PxGraphObject::OBJECT_TYPE_MESH) return -1;
    if (group != 0) {
        // The local position is used as a board point, which holds only while the mesh's parents
        // add no offset of their own.
        const PxVector3& at = hit->getLocalPosition();
        square = getTileAt(at.x, at.z);
        if (!m_controller || game().getPropertyGroupID(square) != group) return -1;
    }
    const char* name = hit->getName();
    if (!name) return -1;
    if (std::strncmp(name, "house", 5) == 0) return 0;
    if (std::strncmp(name, "hotel", 5) == 0) return 1;
    return -1;
}

bool BoardManager::checkTokenTouch(int32_t sx, int32_t sy) {
    PxCameraController* controller = scene() ? scene()->getCamera() : nullptr;
    const PxCamera* camera = controller ? controller->getRenderCamera() : nullptr;
    if (!camera || !m_controller) return false;
    PxVector3 origin, direction;
    camera->getRayFromScreenPoint(static_cast<float>(sx), static_cast<float>(sy), origin, direction);
    direction.scale(10);
    Token* nearest = nullptr;
    float best = 9999999;
    for (short p = 0; p < game().getNumberOfPlayers() && p < kMaxPlayers; ++p) {
        Token* t = getDrawnToken(p);
        PxGraphObject* node = t ? t->getCurrentNode() : nullptr;
        if (!node) continue;
        PxVector3 point;
        float distance = 0;
        // The test is against the token's world box, not its mesh, so a touch just beside the
        // figure can count. On equal distances the lower player number stays.
        if (node->getWorldAABB().collidesWithRay(origin, direction, point, distance) && distance < best) {
            best = distance;
            nearest = t;
        }
    }
    if (!nearest) return false;
    nearest->setState(Token::TokenStateFidget);
    return true;
}

// Tests each node's own flag only, without the climb through the parents that getPieceBox makes.
bool BoardManager::showsMarkerOrBuilding(short square) const {
    if (square < 0 || square >= kSquares) return false;
    for (PxGraphObject* node : {m_markerNodes[square], m_highlightNodes[square], m_mortgageNodes[square]})
        if (node && node->isEnabled()) return true;
    for (int j = 0; j < kBuildingSlots; ++j)
        if (const Building* b = getBuilding(square, j); b && b->m_pRootNode && b->m_pRootNode->isEnabled()) return true;
    return false;
}
