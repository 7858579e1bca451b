/*
 * Turns game state, such as the current player and the token's position and square, into camera
 * views: a target, distance, pitch and heading for the base controller, or a plain position and
 * target. The token followers need a board with a running game, and without one their update
 * leaves the view alone. For the main follower, chooseFollowType picks the token and update then
 * tracks it. Animated moves pose the controller at the start, record it, pose it at the end,
 * record that, and let the base controller run between. A cinematic path is stored, then started,
 * then advanced leg by leg in update.
 */
#include "board/BoardCameras.h"

#include <cmath>

#include "board/BoardManager.h"
#include "board/Token.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxGraphObject.h"
#include "game/events/EventHandler.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

using namespace pellix;

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kNear = 2.0f, kFar = 3000.0f;

// The world position the transitions read follows the local one only once the node is updated.
void settle(PxCamera* camera) {
    if (camera) camera->update(0, PxGraphObject::UPDATE_ALL);
}

// Hands the camera's own field of view back to it, so just the near and far planes change.
void setProjection(PxCamera* camera) {
    if (camera) camera->setProjectionParams(camera->getFOV(), kNear, kFar);
}

// The board's controller runs a game the cameras can look at.
bool hasGame(const BoardManager* board) {
    return board && board->getController();
}
}  // namespace

// --- TokenFollowCamera

float TokenFollowCamera::sideHeadingOfSquare(int square) {
    // The results are about -4.32, 0.39, -1.18 and -2.75, a quarter turn down from side to side.
    // From square 9 to 10 the number rises by 4.71 instead, which is the same direction once a
    // full turn is taken off. Negative squares count as the first side.
    constexpr float kBase = 0.3926991f;  // pi / 8
    if (square <= 9) return kBase - 4.712389f;
    if (square <= 19) return kBase;
    if (square <= 29) return kBase - 1.5707964f;
    return kBase - kPi;
}

TokenFollowCamera::TokenFollowCamera() {
    // No board is set yet, so this aims at the origin and its closing update(0) returns at once.
    setInitialView();
    if (PxCamera* c = getCamera()) c->setName("TokenFollowCamera");
}

TokenFollowCamera::TokenFollowCamera(PxCamera*) {
    if (PxCamera* c = getCamera()) c->setName("TokenFollowCamera");
}

// Null without a game, and also when the current player has no drawn token.
const Token* TokenFollowCamera::currentToken() const {
    if (!hasGame(m_pBoardManager)) return nullptr;
    return m_pBoardManager->getDrawnToken(m_pBoardManager->game().getCurrentPlayerID());
}

void TokenFollowCamera::setInitialView() {
    m_camData.m_vTarget.set(0, 0, 0);
    if (hasGame(m_pBoardManager)) {
        float x = 0, z = 0;
        m_pBoardManager->getLaneCoords(0, 0, x, z);
        m_camData.m_vTarget.set(x, 0, z);
        // This lasts until chooseFollowType meets a token other than m_pToken, which switches to
        // the view from the middle.
        m_iFollowType = FollowSide;
    }
    set(m_camData);
    setProjection(getCamera());
    update(0);
}

// The eye belongs at (0, 10, 0), and distance and angles are worked back from the target to put it
// there. For a token at (30, 0, 40) the target is (30, 5, 40), the distance sqrt(2525) = 50.2, the
// heading atan(0.75) + pi = 3.79 and the pitch -atan(5 / 50) = -0.1.
void TokenFollowCamera::placeFromCentre(const PxVector3& tokenPosition) {
    PxVector3 p = tokenPosition;
    p.y += 5;
    const float across = std::sqrt(p.x * p.x + p.z * p.z);
    // Right over the middle there is no direction to look from it: the last heading stays (atan(0/0) is NaN).
    if (across < 1e-4f) return;
    m_camData.m_fDistance = std::sqrt(p.x * p.x + (10 - p.y) * (10 - p.y) + p.z * p.z);
    // atan covers half a circle, so pi is added for positive z. With z at 0 the division gives an
    // infinity, and atan turns that into a quarter turn either way.
    m_camData.m_fHeading = std::atan(p.x / p.z) + (p.z > 0 ? kPi : 0);
    m_camData.m_fPitch = -std::atan(5 / across);
    m_camData.m_vTarget = p;
    set(m_camData);
}

// Call this when the turn passes to another player: update goes on following m_pToken, which
// changes nowhere else. A new token forces the view from the middle, while the same token keeps
// the type given to setFollowType. FollowAbove places nothing here and waits for update.
void TokenFollowCamera::chooseFollowType() {
    const Token* current = currentToken();
    if (m_pToken != current) m_iFollowType = FollowFromCentre;
    m_pToken = current;
    switch (m_iFollowType) {
        case FollowSide: {
            m_camData.m_fDistance = kSideDistance;
            m_camData.m_fPitch = kSidePitch;
            m_camData.m_fHeading =
                sideHeadingOfSquare(hasGame(m_pBoardManager)
                                        ? m_pBoardManager->getTileOfPlayer(m_pBoardManager->game().getCurrentPlayerID())
                                        : 10);
            m_camData.m_vTarget = m_pToken ? m_pToken->getPosition() : PxVector3(0, 0, 0);
            m_camData.m_vTarget.y += 3;
            set(m_camData);
            // The base update is called directly, because this class's own would compare with the
            // old m_fSideHeading and could start a quarter turn. The new heading is stored right
            // after, so the next update sees no change of side.
            PxCameraController::update(0);
            m_fSideHeading = m_camData.m_fHeading;
            break;
        }
        case FollowFromCentre:
            // A player without a drawn token (its pack failed to install) has nothing to look at: the last view stays.
            if (!hasGame(m_pBoardManager) || !m_pToken) break;
            placeFromCentre(m_pToken->getPosition());
            if (PxCamera* c = getCamera()) c->update(0, PxGraphObject::UPDATE_ALL);
            break;
        default:
            break;
    }
}

void TokenFollowCamera::update(float seconds) {
    if (!hasGame(m_pBoardManager)) return;
    // While a turn runs, the token's movement is not followed; tracking resumes on the first
    // update after it ends.
    if (isTransitioning()) {
        PxCameraController::update(seconds);
        return;
    }
    if (!m_pToken) return;
    const short player = m_pBoardManager->getPlayerFromToken(m_pToken);
    // A negative player means the token belongs to nobody now, so there is no square to ask for.
    if (player < 0) return;
    const short square = m_pBoardManager->getTileOfPlayer(player);
    const PxVector3& at = m_pToken->getPosition();
    switch (m_iFollowType) {
        case FollowAbove:
            // Just the target moves; distance, pitch and heading stay as last set.
            m_camData.m_vTarget.set(at.x, at.y + 8, at.z);
            set(m_camData);
            PxCameraController::update(seconds);
            break;
        case FollowFromCentre:
            placeFromCentre(at);
            if (PxCamera* c = getCamera()) c->update(seconds, PxGraphObject::UPDATE_ALL);
            break;
        case FollowSide: {
            m_camData.m_vTarget.set(at.x, at.y + 3, at.z);
            const float before = m_fSideHeading;
            m_fSideHeading = sideHeadingOfSquare(square);
            // Exact comparison works because the function returns one of four fixed values. Moving
            // from square 19 to 20 gives 0.39 before and -1.18 now, so a turn starts; moving from
            // 12 to 15 gives 0.39 twice.
            if (m_fSideHeading != before) {
                // The token reached another side: a quarter turn over 0.25 s.
                m_camData = CamData{kSideDistance, kSidePitch, before, m_camData.m_vTarget};
                set(m_camData);
                settle(getCamera());
                // Both ends of the turn come from this same controller, so it has to stand at the
                // old heading here and at the new one before setTransitionTo. Setting the new
                // heading earlier would leave nothing to turn through.
                setTransitionFrom(this);
                m_camData.m_fHeading = m_fSideHeading;
                set(m_camData);
                settle(getCamera());
                setTransitionTo(this);
                transition(0.25f, PxCameraTransition::transitionAngle, nullptr, false);
            }
            PxCameraController::update(seconds);
            break;
        }
        default:
            break;
    }
}

// A turn cut short jumps to the heading it was making for, since m_fSideHeading already holds the
// new side.
void TokenFollowCamera::stop() {
    PxCameraController::stop();
    m_camData.m_fHeading = m_fSideHeading;
    set(m_camData);
    update(0);
}

// The value lasts in the side and above views. In the view from the middle the update(0) below
// works the distance out afresh, and a change of side puts it back to kSideDistance.
bool TokenFollowCamera::setDistance(float distance) {
    m_camData.m_fDistance = distance;
    set(m_camData);
    update(0);
    return true;
}

bool TokenFollowCamera::setAngle(float pitch, float heading) {
    m_camData.m_fPitch = pitch;
    m_camData.m_fHeading = heading;
    set(m_camData);
    update(0);
    return true;
}

// Adds to the stored angles without wrapping or limiting them.
bool TokenFollowCamera::incrAngle(float dPitch, float dHeading) {
    return setAngle(m_camData.m_fPitch + dPitch, m_camData.m_fHeading + dHeading);
}

// --- TokenFollowCameraTT

TokenFollowCameraTT::TokenFollowCameraTT() {
    if (PxCamera* c = getCamera()) c->setName("TokenFollowCameraTT");
}

void TokenFollowCameraTT::update(float seconds) {
    if (!hasGame(m_pBoardManager)) return;
    const Token* t = m_pBoardManager->getDrawnToken(m_pBoardManager->game().getCurrentPlayerID());
    if (!t) return;
    if (PxCamera* c = getCamera()) {
        const PxVector3& at = t->getPosition();
        c->setTarget(at);  // target tracking comes on with it
        // The height is absolute, not measured from the token. The tiny z offset keeps the line of
        // sight from being exactly vertical, where a look-at view has no defined up direction.
        c->setLocalPosition(at.x, kHeight, at.z + 0.0001f);
    }
    PxCameraController::update(seconds);
}

// --- CinematicCamera

CinematicCamera::CinematicCamera() {
    setInitialView();
    if (PxCamera* c = getCamera()) c->setName("CinematicCamera");
}

CinematicCamera::CinematicCamera(PxCamera*) {
    setInitialView();
}

void CinematicCamera::placeOn(const WayPoint& w) {
    set(CamData{w.distance, w.pitch, w.heading, PxVector3(w.x, w.y, w.z)});
}

void CinematicCamera::setInitialView() {
    // The fallback without waypoints looks at the origin from 100 away at a pitch of -60 degrees.
    CamData d{100, -1.0471976f, 0, PxVector3(0, 0, 0)};
    if (m_iWayPointCount > 0) {
        const WayPoint& w = m_aWayPoints[0];
        d = CamData{w.distance, w.pitch, w.heading, PxVector3(w.x, w.y, w.z)};
    }
    setProjection(getCamera());
    set(d);
}

bool CinematicCamera::AddWayPoint(float x, float y, float z, float heading, float pitch, float distance, float time) {
    // The index leaves 0 on the first update after start, so waypoints are still taken between
    // start and that update.
    if (m_iWayPointCount >= kMaxWayPoints || m_iWayPoint != 0) return false;
    m_aWayPoints[m_iWayPointCount] = {x, y, z, heading, pitch, distance, time};
    // The camera stands on the first waypoint before start is called. That waypoint's time is
    // never used, because update places it without a flight.
    if (m_iWayPointCount == 0) placeOn(m_aWayPoints[0]);
    ++m_iWayPointCount;
    return true;
}

void CinematicCamera::ClearWayPoints() {
    m_iWayPointCount = 0;
    m_iWayPoint = 0;
    m_bPlaying = 0;
}

// Rewinds; the next update outside a transition does the first placement. With no waypoints
// stored, that update ends the path straight away.
void CinematicCamera::start() {
    m_iWayPoint = 0;
    m_bPlaying = 1;
}

void CinematicCamera::setPath(signed char path, PxCameraController*, const PxVector3& a, const PxVector3& b, bool) {
    ClearWayPoints();
    m_iPath = path;
    constexpr float kPitch = -0.5235988f, kDistance = 18;
    if (path == 1) {
        // Headings of -90, 180, 90, 0 and -90 degrees make four quarter turns in one direction,
        // 1.5 s each, so the round takes 6 s.
        const float turn[5][2] = {{-kPi / 2, 0}, {kPi, 1.5f}, {kPi / 2, 1.5f}, {0, 1.5f}, {-kPi / 2, 1.5f}};
        for (const auto& w : turn) AddWayPoint(b.x, b.y, b.z, w[0], kPitch, kDistance, w[1]);
    } else if (path == 2) {
        const Player* p = hasGame(m_pBoardManager) ? m_pBoardManager->game().getCurrentPlayer() : nullptr;
        // Without a game or player the square is -1, which falls through to the last heading, the
        // one for squares 10 to 19.
        const int square = p ? p->getPosition() : -1;
        const float heading = square >= 0 && square <= 9     ? -2.3561945f
                              : square >= 20 && square <= 29 ? 0.7853982f
                              : square >= 30                 ? -0.7853982f
                                                             : 2.3561945f;
        // Both waypoints are the same, so the flight between them is a still view held for 1.5 s.
        for (int k = 0; k < 2; ++k) AddWayPoint(a.x, a.y, a.z, heading, kPitch, kDistance, 1.5f);
    }
}

void CinematicCamera::update(float seconds) {
    if (isTransitioning()) {
        // A long frame would throw the flight off its path: such a step is skipped.
        if (seconds < 0.5f) PxCameraController::update(seconds);
        return;
    }
    if (!m_bPlaying) {
        PxCameraController::update(seconds);
        return;
    }
    // This must run before the index changes below. The winner's animation starts with the first
    // placement, at index 0. The loser's starts once the held view is over: placing makes the
    // index 1, the flight makes it 2, and the update after the flight finds 2 here and also ends
    // the path.
    if (hasGame(m_pBoardManager)) {
        if (m_iPath == 2 && m_iWayPoint == 2)
            m_pBoardManager->startLoseAnimForPlayerID(m_pBoardManager->game().getCurrentPlayerID());
        else if (m_iPath == 1 && m_iWayPoint == 0)
            m_pBoardManager->startWinAnimForPlayerID(m_pBoardManager->game().getWinnerID());
    }
    if (m_iWayPoint >= m_iWayPointCount) {
        m_bPlaying = 0;
        m_iWayPoint = 0;
        EventHandler* reports = m_pBoardManager ? m_pBoardManager->getEventListener() : nullptr;
        // Queued once, since m_bPlaying is already cleared; other paths end without a report.
        if (m_iPath == 1 && reports) reports->enqueueEvent(kEventWinnerShotOver, 0);
        PxCameraController::update(seconds);
        return;
    }
    if (m_iWayPoint == 0) {
        placeOn(m_aWayPoints[0]);
        m_iWayPoint = 1;
        PxCameraController::update(0);
        return;
    }
    endTransition();
    // The flight starts from the previous waypoint's pose, so that pose is settled and recorded
    // before placeOn overwrites it.
    settle(getCamera());
    setTransitionFrom(this);
    const WayPoint& w = m_aWayPoints[m_iWayPoint];
    placeOn(w);
    settle(getCamera());
    setTransitionTo(this);
    transition(w.time, PxCameraTransition::transitionAngle, nullptr, true);
    // The index already names the next waypoint while this leg flies. With five waypoints it
    // reaches 5 as the last leg starts, and the update after that leg ends the path.
    ++m_iWayPoint;
    PxCameraController::update(seconds);
}

// --- LookAtCamera

LookAtCamera::LookAtCamera() {
    setInitialView();
    if (PxCamera* c = getCamera()) c->setName("LookAtCamera");
}

LookAtCamera::LookAtCamera(PxCamera*) {
    setInitialView();
}

void LookAtCamera::setInitialView() {
    if (PxCamera* c = getCamera()) {
        // Position and target coincide here, so setPosition or setTarget must separate them before
        // setDistance has any effect.
        c->setLocalPosition(0, 0, 0);
        c->setTarget(0, 0, 0);
        setProjection(c);
    }
}

bool LookAtCamera::setDistance(float distance) {
    PxCamera* c = getCamera();
    if (!c) return true;
    const PxVector3 target = c->getTarget();
    PxVector3 offset;
    offset.subtract(c->getLocalPosition(), target);
    const float length = offset.length();
    // With no offset there is no direction to scale, and dividing by 0 is avoided. For a camera at
    // (0, 3, 4), a target at the origin and a distance of 10, the length is 5, the factor 2 and
    // the new position (0, 6, 8).
    if (length > 0) {
        offset.scale(distance / length);
        offset.add(target);
        c->setLocalPosition(offset);
    }
    return true;
}

bool LookAtCamera::setTarget(float x, float y, float z) {
    if (PxCamera* c = getCamera()) c->setTarget(x, y, z);
    return true;
}

bool LookAtCamera::setPosition(float x, float y, float z) {
    if (PxCamera* c = getCamera()) c->setLocalPosition(x, y, z);
    return true;
}

void LookAtCamera::update(float seconds) {
    PxCameraController::update(seconds);
    // Updating the node after the controller brings the world position in line with what
    // setPosition or setDistance stored.
    if (PxCamera* c = getCamera()) c->update(seconds, PxGraphObject::UPDATE_ALL);
}
