// The board's part of a turn: the physics dice and the dice camera while they roll, the hand-off of the faces to
// the rules, and the walk of a token square by square with the payment for passing Go.

#include <cmath>

#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "runtime/trace/Log.h"

using namespace pellix;

namespace {

// Runs the two animated stages of a turn frame by frame. A roll goes from rollDice through
// updateDice, which moves the camera while the dice tumble and passes the faces on when they rest;
// cancelDice ends it without a result. A walk goes from moveToken through updateTokenPosition to
// doTokenStopped, with its state in m_walk, whose moving flag stays set through the closing pause.
// m_rollStarted and m_walk.moving keep a second roll or walk from starting over a running one.
// BoardManager::update drives both, the walk before the dice.
constexpr float kDiceLeadIn = 1.5f;
constexpr float kDiceZoomOut = 0.5f;
constexpr float kDiceCameraHeight = 51.98f;  // 26 - 30 sin(-pi/3)
constexpr float kStopPause = 1.0f;
// The walking speed of the content's tokens, for a token whose own is unusable.
constexpr float kDefaultTokenVelocity = 6.0f;

// Expects 0 to 39. A corner belongs to the side it starts, so the facing changes on squares 10,
// 20, 30 and 0.
const PxVector4& facingOfSquare(int square) {
    if (square < 10) return BoardManager::m_vFaceW;
    if (square < 20) return BoardManager::m_vFaceN;
    if (square < 30) return BoardManager::m_vFaceE;
    return BoardManager::m_vFaceS;
}

PxMatrix44 matrixOf(const PxVector4& q) {
    // Normalizing works in place, so it is done on a copy: the facings are constants shared by all
    // tokens.
    PxVector4 n = q;
    n.quaternionNormalize();  // the facings are written with 0.707
    PxMatrix44 m = PxMatrix44::IDENTITY;
    n.quaternionToMatrix_44(m);
    return m;
}

PxVector3 lerp3(const PxVector3& a, const PxVector3& b, float t, float total) {
    return PxVector3(PxUtil::interpolateF(a.x, b.x, t, total, InterpolationLinear),
                     PxUtil::interpolateF(a.y, b.y, t, total, InterpolationLinear),
                     PxUtil::interpolateF(a.z, b.z, t, total, InterpolationLinear));
}

// Applies only the 3x3 rotation part; a translation in the matrix is ignored.
PxVector3 turned(const PxMatrix44& m, const PxVector3& p) {
    return PxVector3(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z, m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z,
                     m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z);
}

}  // namespace

// --- dice ---

void BoardManager::setDiceCanRoll(uint8_t roll) {
    const bool armed = roll != 0;
    // Acts only on a change, so arming armed dice does not prepare them a second time. A different
    // non-zero value is not passed on either until the dice have been disarmed.
    if (armed == m_diceArmed) return;
    m_diceArmed = armed;
    m_dice.setDiceAcceptsInput(roll);
    if (armed) m_dice.prepareToRoll();
}

// Only the ArmedAtRest kind also waits for animations to end; for other kinds being armed is
// enough.
bool BoardManager::canDiceRoll(DiceRollKind kind) const {
    return m_diceArmed && !(kind == DiceRollKind::ArmedAtRest && isAnimating());
}

bool BoardManager::touchActivatesDice(long x, long y) const {
    PxSceneGraph* graph = scene();
    PxCameraController* c = graph ? graph->getCamera() : nullptr;
    return m_dice.touchActivatesDice(static_cast<int32_t>(x), static_cast<int32_t>(y),
                                     c ? c->getRenderCamera() : nullptr);
}

void BoardManager::rollDice(uint8_t byTouch) {
    // A call during a running roll is dropped. The flag clears when updateDice reports the faces
    // or when cancelDice runs.
    if (m_rollStarted) return;
    m_rollStarted = true;
    m_rollByTouch = byTouch != 0;
    if (m_rollByTouch) Qel::Log::Note("dice: a roll by touch");
    m_diceCameraFollowing = false;
    m_dice.rollDice(byTouch != 0);
    if (byTouch) m_dice.playParticleEffect(true);
    if (m_sceneLayer && !tabletop()) {
        PxCamera* cam = m_lookAtCamera.getCamera();
        if (byTouch) {
            // The dice camera flies in over the dice's spot, turned with the dice area.
            const PxMatrix44& m = m_dice.getDiceOrientationMatrix();
            // Before turning, the camera stands (0, 25.98, 15) from its target, which is 30 units
            // away at 60 degrees above the horizontal.
            const PxVector3 target = turned(m, PxVector3(0, 26, 8));
            const PxVector3 position = turned(m, PxVector3(0, kDiceCameraHeight, 23));
            m_lookAtCamera.setTarget(target);
            m_lookAtCamera.setPosition(position.x, position.y, position.z);
            if (cam) cam->setUp(PxVector3(0, 1, 0));
            m_lookAtCamera.update(0);
            rotateCameraToPlayerOrientation(cam, false);
            m_sceneLayer->setPrimaryCamera(&m_lookAtCamera, true, 0.5f, PxCameraTransition::transitionDecelerateAngle,
                                           nullptr);
        } else {
            // A computer's roll starts the dice camera where the scene's camera stands.
            if (PxCameraController* primary = m_sceneLayer->getPrimaryCameraController()) {
                // A transition of no length puts the dice camera on the primary camera's view at
                // once, so the switch below, also without a duration, starts from the same
                // picture.
                m_lookAtCamera.setTransitionFrom(&m_lookAtCamera);
                m_lookAtCamera.setTransitionTo(primary);
                m_lookAtCamera.transition(0, PxCameraTransition::transitionAngle, nullptr, false);
            }
            rotateCameraToPlayerOrientation(cam, false);
            m_sceneLayer->setPrimaryCamera(&m_lookAtCamera, false, 0, PxCameraTransition::transitionAngle, nullptr);
        }
    }
    // The state goes back to 0 so that updateDice sees the step from 0 to 1 and records the
    // camera's starting target for this roll.
    m_diceCameraTimer = 0;
    m_diceState = 0;
}

void BoardManager::diceReleased() {
    // Away from the table nothing happens here, because rollDice has already chosen the camera; at
    // the table rollDice leaves the camera alone.
    if (!tabletop() || !m_sceneLayer || !m_overviewCamera) return;
    m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, 0.5f, &BoardManager::tableTopDiceTransition, nullptr);
}

// The controller gets no faces from a cancelled roll, and clearing the flag lets the next rollDice
// through.
void BoardManager::cancelDice() {
    if (m_rollStarted && m_rollByTouch) Qel::Log::Note("dice: the roll by touch called off");
    m_rollStarted = false;
    m_dice.resetDice();
    m_dice.playParticleEffect(false);
    if (!m_overviewCamera) return;
    rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
    if (m_sceneLayer)
        m_sceneLayer->setPrimaryCamera(
            m_overviewCamera, true, 0.5f,
            tabletop() ? &BoardManager::tableTopDiceTransition : PxCameraTransition::transitionDecelerateAngle,
            nullptr);
    // A step of 100 is far longer than any camera move started here, so it carries a dice camera
    // still in motion past its end.
    if (m_lookAtCamera.isAnimating()) m_lookAtCamera.update(100);
}

void BoardManager::updateDice(float dt) {
    // The old state is kept because the starting target is recorded only on the frame where the
    // dice begin to tumble.
    const int32_t previous = m_diceState;
    m_diceState = m_dice.updateDice(dt);
    if (previous == 0 && m_diceState == 1) m_diceCameraStartTarget = m_lookAtCamera.getTarget();
    // Orientations 1, 4 and 8 put the camera on the -x, +x and -z side; other values, and play
    // away from the table, use +z.
    const int32_t o = tabletop() ? PxDeviceInfo::getOrientation() : 2;
    if (m_diceState == 1) {
        PxVector3 a(0, 0, 0), b(0, 0, 0);
        m_dice.getDiePos(a, b);
        const PxVector3 mid((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        if (m_diceCameraTimer < kDiceLeadIn && !m_diceCameraFollowing) {
            // The lead grows from 0 to 20, so the goal moves from 15 to 35 units off the centre,
            // the distance at which the following stage holds the camera.
            const float lead = PxUtil::interpolateF(0, 20, m_diceCameraTimer, kDiceLeadIn, InterpolationEaseOut);
            PxVector3 position;
            switch (o) {
                case 1:
                    position.set(-15 - lead, kDiceCameraHeight, 0);
                    break;
                case 4:
                    position.set(15 + lead, kDiceCameraHeight, 0);
                    break;
                case 8:
                    position.set(0, kDiceCameraHeight, -15 - lead);
                    break;
                default:
                    // Starts from the camera's present position on each frame, not from a fixed
                    // one, so the camera closes in on the moving goal faster than a plain linear
                    // move would.
                    position = lerp3(m_lookAtCamera.getPosition(), PxVector3(0, kDiceCameraHeight, 15 + lead),
                                     m_diceCameraTimer, kDiceLeadIn);
                    break;
            }
            m_lookAtCamera.setPosition(position.x, position.y, position.z);
            m_lookAtCamera.setTarget(lerp3(m_diceCameraStartTarget, mid, m_diceCameraTimer, kDiceLeadIn));
            m_diceCameraTimer += dt;
        } else if (m_diceCameraFollowing) {
            PxVector3 position(0, kDiceCameraHeight, 35);
            if (o == 1) position.set(-35, kDiceCameraHeight, 0);
            if (o == 4) position.set(35, kDiceCameraHeight, 0);
            if (o == 8) position.set(0, kDiceCameraHeight, -35);
            m_lookAtCamera.setPosition(position.x, position.y, position.z);
            m_lookAtCamera.setTarget(mid);
            // Backs off when the dice spread apart or roll towards the camera's edge of the board.
            const bool alongZ = o != 1 && o != 4;
            const float spread = alongZ ? std::fabs(b.z - a.z) : std::fabs(b.x - a.x);
            const float reach = (alongZ ? mid.z : mid.x) + 18.418f;
            // With the camera on the +z side, dice 14 apart along z add 4, and a midpoint at z = 5
            // gives reach 23.418 and adds 3.418, so the camera backs off by 7.418. Below both
            // limits it stays where it is.
            const float extra = (spread > 10 ? spread - 10 : 0) + (reach > 20 ? reach - 20 : 0);
            // Read after this frame's position and target are set, since the extra is added on top
            // of it. During the first half second it is eased in.
            const float d = m_lookAtCamera.getDistance();
            m_lookAtCamera.setDistance(
                m_diceCameraTimer < kDiceZoomOut
                    ? PxUtil::interpolateF(d, d + extra, m_diceCameraTimer, kDiceZoomOut, InterpolationEaseOut)
                    : d + extra);
            m_diceCameraTimer += dt;
        } else {
            // The frame that ends the lead-in only switches stage and restarts the timer, which
            // from here on times the easing of the back-off.
            m_diceCameraFollowing = true;
            m_diceCameraTimer = 0;
        }
    } else if (m_diceState == 2) {
        int first = 0, second = 0;
        m_dice.getRollResults(first, second);
        // Cleared before the controller hears of the faces, so a new roll started from within
        // diceSettled is not refused. This branch has no guard of its own and reports on each
        // frame that gives state 2.
        m_rollStarted = false;
        ++m_physicsRolls;
        if (m_rollByTouch) Qel::Log::Note("dice: the roll by touch shows %d and %d", first, second);
        // The only way a roll's faces reach the rules.
        if (m_controller) m_controller->diceSettled(static_cast<int16_t>(first), static_cast<int16_t>(second));
    }
}

// --- tokens ---

void BoardManager::payForGo(short player) {
    // Does not check for an earlier payment; during a walk m_walk.goPaid does that in the callers.
    if (m_controller) m_controller->tokenPassedGo(player);
}

PxCameraController* BoardManager::walkCamera() {
    return tabletop() ? static_cast<PxCameraController*>(&m_followCameraTT) : &m_followCamera;
}

void BoardManager::moveToken(short player) {
    // A move asked for while another token walks or rests after its walk is dropped, not queued.
    if (m_walk.moving || !m_controller || !game().isPlayerValid(player)) return;
    Token* t = getDrawnToken(player);
    if (!t) {
        // Without a drawn token the move is shown at once, as the headless board does.
        m_later.moveToken(player);
        return;
    }
    const Player* p = game().getPlayer(player);
    // A fresh Walk clears the last walk's payment, pace and stop flags; a stop queued before this
    // point is lost.
    m_walk = Walk{};
    m_walk.moving = true;
    m_walk.player = player;
    m_walk.destination = p->getPosition();
    m_walk.from = p->getPrevPosition();
    // The walk only goes forward. From 38 to 3 it steps on 39, 0, 1, 2 and 3, and a destination
    // equal to the previous square takes a whole lap of 40 steps.
    m_walk.next = static_cast<int16_t>((p->getPrevPosition() + 1) % kSquares);
    // The first step starts where the token really stands, which may be off its lane point.
    m_walk.stepStart = t->getPosition();
    // Without a scene layer the walk still runs, only without a camera, and updateTokenPosition
    // then waits for none.
    if (!m_sceneLayer) return;
    PxCameraController* camera = walkCamera();
    if (tabletop()) {
        m_followCameraTT.update(0);
        rotateCameraToOverviewOrientation(m_followCameraTT.getCamera());
    } else {
        m_followCamera.chooseFollowType();
        m_followCamera.update(0);
        rotateCameraToPlayerOrientation(m_followCamera.getCamera(), false);
    }
    m_sceneLayer->setPrimaryCamera(camera, true, 1.0f, PxCameraTransition::transitionAngle, nullptr);
}

// Only leaves a request; updateTokenPosition acts on it once the walk clip is playing.
void BoardManager::queueTokenStop() {
    m_walk.stopQueued = true;
}

void BoardManager::updateTokenPosition(float dt) {
    Token* t = getDrawnToken(m_walk.player);
    if (!t || !m_controller) {
        m_walk.moving = false;
        return;
    }
    // With next 38 and destination 3 Go is still ahead, as 3 < 38, so it is paid; with next 12 and
    // destination 20 it is not. The test for next == 0 covers a token just stepping onto Go with a
    // destination beyond it.
    if (m_walk.stopQueued && t->getCurrentAnim() == Token::TokenAnimWalk) {
        // A skipped walk pays for Go at once when it would have passed it.
        if ((m_walk.destination < m_walk.next || m_walk.destination == 0 || m_walk.next == 0) && !m_walk.goPaid)
            payForGo(m_walk.player), m_walk.goPaid = true;
        m_walk.stopQueued = false;
        doTokenStopped();
    }
    if (m_walk.stopped) {
        // moving clears only when the pause is over, so until then moveToken refuses another walk.
        m_walk.stopTimer -= dt;
        if (m_walk.stopTimer <= 0) m_walk.moving = false;
        return;
    }
    // The walk waits for the camera to arrive.
    if (m_sceneLayer && walkCamera()->isTransitioning()) return;

    t->setState(Token::TokenStateMoving);
    float x = 0, z = 0;
    getLaneCoords(m_walk.player, m_walk.next, x, z);
    PxVector3 target(x, t->getPosition().y, z);
    float velocity = t->getVelocity();
    // Written as a negated comparison so that NaN is caught along with zero and negative speeds.
    // The speed is a divisor below; at 6, a step of 4.0929 between two side squares takes 0.68.
    if (!(velocity > 0) || !std::isfinite(velocity)) velocity = kDefaultTokenVelocity;
    // Reads m_walk.stepStart at the time of the call, so the loop below must move the start on
    // before it measures the next step.
    auto stepTimeTo = [&](const PxVector3& to) {
        const float dx = to.x - m_walk.stepStart.x, dy = to.y - m_walk.stepStart.y, dz = to.z - m_walk.stepStart.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) / velocity;
    };
    float stepTime = stepTimeTo(target);
    float progress = 0;
    // A token without a walk clip slides along by the clock. So does a frame as long as a whole step: the clip
    // then jumps over its stride ends and its pace would never finish the step.
    const bool walks = t->isMoving() || !t->hasAnimation(Token::TokenAnimWalk);
    // isAnimMovementDriven also fills progress with the clip's share of the step, which is read
    // only when paced is true.
    const bool paced = t->isMoving() && t->isAnimMovementDriven(progress) && dt < stepTime;
    if (walks) {
        // A stride that wrapped round without its end falling on a frame still ends the step: the clip's pace
        // must never hold the walk.
        if (paced && progress < m_walk.lastPace) progress = 1;
        if (paced) {
            m_walk.lastPace = progress;
            m_walk.progress = progress * stepTime;
        } else {
            m_walk.progress += dt;
        }
    }
    // Ends at the latest on the destination. With steps of 0.68 and 1.5 on the clock, the first
    // step is used up undrawn, 0.82 is left, the second step is drawn, and 0.14 waits for the next
    // frame.
    for (;;) {
        const bool moving = walks;
        const bool done = moving && m_walk.progress >= stepTime;
        const bool overshoot = moving && m_walk.progress > 2 * stepTime;
        if (moving && !overshoot) {
            // By the clock f may pass 1, so the token is drawn a little beyond the square and the
            // surplus carries over. A paced step stops at 1.
            float f = stepTime > 0 ? m_walk.progress / stepTime : 1;
            if (paced && f > 1) f = 1;
            t->setPosition(PxVector3(m_walk.stepStart.x + (target.x - m_walk.stepStart.x) * f,
                                     m_walk.stepStart.y + (target.y - m_walk.stepStart.y) * f,
                                     m_walk.stepStart.z + (target.z - m_walk.stepStart.z) * f));
        }
        // Stands outside the position block so that a corner passed within a long frame still
        // turns the token; done then gives the full turn.
        if (moving && m_walk.next % 10 == 0) {
            // The turn round a corner happens on the step onto it.
            const float h = done ? 1 : (stepTime > 0 ? m_walk.progress / stepTime : 1);
            // Adding 39 instead of subtracting 1 keeps the result in range: next 0 gives 39, so
            // the turn onto Go runs from the last side's facing to the first's.
            const int before = (m_walk.next + kSquares - 1) % kSquares;
            PxVector4 q;
            q.quaternionSlerp(facingOfSquare(before), facingOfSquare(m_walk.next), h);
            t->setRotation(matrixOf(q));
        }
        if (!done) return;
        // Comes before the destination test so that landing exactly on Go pays too. goPaid is
        // shared with the skipped walk above, so a walk pays at most once.
        if (m_walk.next == 0 && game().getPlayer(m_walk.player)->getPrevPosition() != 0 && !m_walk.goPaid) {
            payForGo(m_walk.player);
            m_walk.goPaid = true;
        }
        if (m_walk.next == m_walk.destination) {
            t->setState(Token::TokenStateIdle);
            doTokenStopped();
            return;
        }
        // The surplus time counts towards the next step, while the pace starts again from 0, or
        // the next clip reading would look like a wrap.
        m_walk.progress -= stepTime;
        m_walk.lastPace = 0;
        m_walk.stepStart = target;
        m_walk.next = static_cast<int16_t>((m_walk.next + 1) % kSquares);
        m_walk.from = static_cast<int16_t>((m_walk.from + 1) % kSquares);
        if (!overshoot) return;
        // A long frame walks on over the squares it passed, each step measured from the square before it.
        getLaneCoords(m_walk.player, m_walk.next, x, z);
        target.set(x, t->getPosition().y, z);
        stepTime = stepTimeTo(target);
    }
}

// Ends finished and skipped walks alike: wherever the token is, it is put on the destination's
// lane point and the pause begins.
void BoardManager::doTokenStopped() {
    m_walk.stopped = true;
    m_walk.stopTimer = kStopPause;
    teleportToken(m_walk.player, m_walk.destination);
    if (Token* t = getDrawnToken(m_walk.player)) {
        t->updateTokenNodeImmediately();
        t->setState(Token::TokenStateIdle);
    }
}

// The payment check for a move shown without a walk. From 5 to 12 nothing is paid; from 35 to 5,
// or back to the same square, Go is. The move is taken to be forward, so 7 to 4 also counts as
// passing Go.
void BoardManager::skipAnimCheckPassGo(short player) {
    if (!m_controller || !game().isPlayerValid(player)) return;
    const Player* p = game().getPlayer(player);
    const int16_t c = p->getPosition(), previous = p->getPrevPosition();
    if (previous < c && c != 0) return;
    payForGo(player);
}

void BoardManager::teleportToken(short player, short square) {
    // Told first, so that m_later follows even when no token is drawn. A walk leaves m_later alone
    // until this call, which keeps placeTokens from moving the token in the middle of it.
    m_later.teleportToken(player, square);
    Token* t = getDrawnToken(player);
    if (!t || square < 0 || square >= kSquares) return;
    float x = 0, z = 0;
    getLaneCoords(player, square, x, z);
    setTokenPosition(player, x, z);
    t->setRotation(matrixOf(facingOfSquare(square)));
    t->update(0);
    // Recording the square tells placeTokens that the token already stands there.
    if (player >= 0 && player < kMaxPlayers) m_tokenSquares[player] = square;
}

// Keeps the token's height and does not record a square, so a caller that changes squares has to
// do that itself, as teleportToken does.
void BoardManager::setTokenPosition(short player, float x, float z) {
    if (Token* t = getDrawnToken(player)) t->setPosition(PxVector3(x, t->getPosition().y, z));
}
