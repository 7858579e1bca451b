/*
 * Runs the two dice as a state machine over an ODE world: touches and roll requests choose the
 * state, updateDice advances timers, physics and drawing frame by frame, and the states' begin and
 * end functions set the bodies up for what follows. Screen positions of the finger pass through
 * touchToWorld to a point the held dice follow, and its last samples give the direction of the
 * throw. One m_timer serves both the glides and the time limit of a throw. init has to come first:
 * it makes the world and the dice, and without them updateDice does nothing.
 */
#include "board/DiceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxGraphObject.h"
#include "game/controller/IControllerListener.h"
#include "runtime/trace/Log.h"

using namespace pellix;

const PxVector3 DiceManager::kDiceRestingPosition(0, 0, 8);
const PxVector3 DiceManager::kDiceDefaultThrowingImpulse(0, 25, 10);
const float DiceManager::kBoardPlane[4] = {0, 1, 0, 0.317f};
const float DiceManager::kRollPlane[4] = {0, 1, 0, -25};

namespace {

constexpr float kDiceHorizontalOffset = 2.0f;
constexpr float kDiceThrowingImpulseMultiplier = 10;
constexpr float kDiceYThrowingImpulse = 10;
// The square of the limit below, so the speed test in processForwardKinematics needs a square root
// only when a die is too fast.
constexpr float kMaxThrowingVelocitySq = 2500;
constexpr float kMaxThrowingVelocity = 50;
// Radians per second: ten full turns as the base, with a random part scaled by five more turns.
constexpr float kRollingAngularVelocityMinimum = 62.831852f;
constexpr float kRollingAngularVelocityRange = 31.415926f;
constexpr float kGravity = -100;
constexpr float kDiceRollingDamping = 0.1f;
constexpr dReal kDefaultSoftCFM = 0.001;
constexpr dReal kMinimumIncomingBounceVelocity = 1.1;
constexpr dReal kDefaultFrictionCoefficient = 10, kDefaultBounceCoefficient = 1.0;
// Without friction a die finds no hold on a slab or a card stack and slides on, while the board
// grips it with 300.
constexpr dReal kSlipperyAreaFrictionCoefficient = 0, kSlipperyAreaBounceCoefficient = 0.6;
constexpr dReal kCardStackFrictionCoefficient = 0, kCardStackBounceCoefficient = 0.6;
constexpr dReal kFloorFrictionCoefficient = 300, kFloorBounceCoefficient = 0.8;

// ODE's init and close are process-wide; managers may overlap (tests), so they are counted.
int g_odeUsers = 0;

// Each axis is tested by itself, so a flick slower than 0.001 on all three counts as no flick.
bool nonZero(const PxVector3& v) {
    return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
}

// Uses only the upper 3 x 3 part, so a translation in the matrix would be ignored.
PxVector3 turn(const PxMatrix44& m, const PxVector3& p) {
    return PxVector3(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z, m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z,
                     m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z);
}

PxVector3 plus(const PxVector3& a, const PxVector3& b) {
    return PxVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

}  // namespace

// A ring of three. After A, B, C the head is 0, the tail 2 and the count 3; D moves the tail to 0,
// which meets the head, so the head goes to 1, the count stays 3 and index 0 now reads B. The slot
// is written last, once the tail is final.
void DiceManager::CircularBuffer::insert(const TrackedTouch& t) {
    if (m_count == 0) {
        m_head = m_tail = 0;
        m_count = 1;
    } else {
        m_tail = (m_tail + 1) % 3;
        if (m_tail == m_head)
            m_head = (m_head + 1) % 3;
        else
            ++m_count;
    }
    m_items[m_tail] = t;
}

DiceManager::DiceManager()
    : m_readyState(&DiceManager::beginReadyState, &DiceManager::updateReadyState, &DiceManager::endReadyState),
      m_rollingState(&DiceManager::beginRollingState, &DiceManager::updateRollingState, &DiceManager::endRollingState),
      m_physicsState(&DiceManager::beginPhysicsState, &DiceManager::updatePhysicsState, &DiceManager::endPhysicsState),
      m_moveToReadyState(&DiceManager::beginMoveToReadyState, &DiceManager::updateMoveToReadyState,
                         &DiceManager::endMoveToReadyState),
      m_moveToRollingState(&DiceManager::beginMoveToRollingState, &DiceManager::updateMoveToRollingState,
                           &DiceManager::endMoveToRollingState) {
    // The idle state is built without callbacks, and updateDice returns at once in it, so nothing
    // moves until a roll is asked for.
    m_stateMachine.changeState(&m_idleState);
    // The base offsets are never changed after this. setDiceOrientation turns them afresh for each
    // seat, so repeated turns do not add up.
    m_baseOffsets[0] = m_heldOffsets[0] = PxVector3(kDiceHorizontalOffset, static_cast<float>(Die::kEdge), 0);
    m_baseOffsets[1] = m_heldOffsets[1] = PxVector3(-kDiceHorizontalOffset, static_cast<float>(Die::kEdge), 0);
    for (int i = 0; i < 2; ++i) m_resting[i] = plus(m_baseOffsets[i], kDiceRestingPosition);
    m_restingCentre = kDiceRestingPosition;
}

DiceManager::~DiceManager() {
    for (auto& d : m_dice)
        if (d) d->playParticleEffect(false);
    // Contacts go before the world they belong to. Destroying the space also destroys the geoms
    // still in it, so the planes, stacks and slabs need no calls of their own.
    if (m_contacts) dJointGroupDestroy(m_contacts);
    if (m_space) dSpaceDestroy(m_space);
    if (m_world) dWorldDestroy(m_world);
    // m_world is only compared with null here, to tell whether this manager was counted in init.
    // ODE is closed by the last such manager, after its world is gone.
    if (m_world && --g_odeUsers == 0) dCloseODE();
}

void DiceManager::init(IControllerListener* controller) {
    m_controller = controller;
    m_results[0] = m_results[1] = 0;
    // A second init therefore only swaps the controller and clears the results; the bodies and the
    // current state stay as they are.
    if (m_world) return;  // the world lives as long as the manager
    if (g_odeUsers++ == 0) dInitODE();
    m_world = dWorldCreate();
    m_space = dHashSpaceCreate(nullptr);
    // Gravity starts at zero and is switched by the states: on for ready and thrown dice, off
    // while they are held.
    dWorldSetGravity(m_world, 0, 0, 0);
    dWorldSetCFM(m_world, 0.00001);
    createRollableArea();
    createFirstCardStack();
    createSecondCardStack();
    m_contacts = dJointGroupCreate(0);
    createDice();
    // Until the first prepareToRoll the dice lie on their spot.
    for (int i = 0; i < 2; ++i) dBodySetPosition(m_dice[i]->getBody(), m_resting[i].x, m_resting[i].y, m_resting[i].z);
}

void DiceManager::createRollableArea() {
    // This handle is kept because nearDiceCollision compares against it for the floor's friction,
    // bounce and sound. The walls are not told apart there and get the default surface.
    m_boardPlane = dCreatePlane(m_space, kBoardPlane[0], kBoardPlane[1], kBoardPlane[2], kBoardPlane[3]);
    // Each wall's normal points inwards, since ODE treats everything behind a plane as solid.
    // Normal (0, 0, 1) with -18.418 is the wall at z = -18.418, and (0, 0, -1) with the same
    // number is the one at z = 18.418.
    dCreatePlane(m_space, 0, 0, 1, -kWall);
    dCreatePlane(m_space, 0, 0, -1, -kWall);
    dCreatePlane(m_space, 1, 0, 0, -kWall);
    dCreatePlane(m_space, -1, 0, 0, -kWall);
}

void DiceManager::createFirstCardStack() {
    static constexpr dReal box[3] = {11.5189, -4.30289, 11.4732}, slab[3] = {11.5189, 0, 11.4732};
    createCardStack(0, box, slab);
}

void DiceManager::createSecondCardStack() {
    static constexpr dReal box[3] = {-11.8999, -4.30289, -11.9634}, slab[3] = {-11.8999, 0, -11.9634};
    createCardStack(1, box, slab);
}

void DiceManager::createDice() {
    for (auto& d : m_dice) {
        d = std::make_unique<Die>();
        d->init(m_world, m_space);
    }
}

void DiceManager::createCardStack(int index, const dReal box[3], const dReal slab[3]) {
    // A quarter of a right angle about the vertical: the rows (1, 0, -1), (0, 1, 0), (1, 0, 1) scaled to unit
    // length, as ODE takes only rotations.
    const dReal h = std::sqrt(0.5);
    // dMatrix3 holds three rows of four numbers; the fourth in each row is padding.
    dMatrix3 r = {h, 0, -h, 0, 0, 1, 0, 0, h, 0, h, 0};
    // The geoms get no body, which makes them immovable for ODE. With its centre at y = -4.30289
    // and a height of 12.76022 the box ends at about y = 2.077. The wider slab is centred on y = 0
    // and ends at 0.367, which is 0.05 above the floor at 0.317.
    m_cardStacks[index] = dCreateBox(m_space, 6.8453, 12.76022, 11.7348);
    dGeomSetPosition(m_cardStacks[index], box[0], box[1], box[2]);
    dGeomSetRotation(m_cardStacks[index], r);
    m_slabs[index] = dCreateBox(m_space, 11.3353, 0.734, 14.9108);
    dGeomSetPosition(m_slabs[index], slab[0], slab[1], slab[2]);
    dGeomSetRotation(m_slabs[index], r);
}

// The models are handed to the dice at once and not remembered here, so a call before init, when
// there are no dice, has no effect.
void DiceManager::setDiceModels(PxGraphObject* first, PxGraphObject* second) {
    if (m_dice[0]) m_dice[0]->setModel(first);
    if (m_dice[1]) m_dice[1]->setModel(second);
    for (auto& d : m_dice)
        if (d) d->syncGraphicsToPhysics();
}

void DiceManager::setDiceShadows(PxGraphObject* first, PxGraphObject* second) {
    for (PxGraphObject* s : {first, second})
        if (s) s->setRenderOrder(-1, 0);
    if (m_dice[0]) m_dice[0]->setShadow(first);
    if (m_dice[1]) m_dice[1]->setShadow(second);
    updateShadows();
}

// Geoms without a body, such as planes and stacks, arrive here as null and are no dice.
bool DiceManager::isDice(dBodyID body) const {
    return body && ((m_dice[0] && body == m_dice[0]->getBody()) || (m_dice[1] && body == m_dice[1]->getBody()));
}

// --- states ---

DiceManager::State DiceManager::getState() const {
    if (in(m_readyState)) return State::Ready;
    if (in(m_rollingState)) return State::Rolling;
    if (in(m_physicsState)) return State::Physics;
    if (in(m_moveToReadyState)) return State::MoveToReady;
    if (in(m_moveToRollingState)) return State::MoveToRolling;
    return State::Idle;
}

// The begin functions do nothing without a world, as there are no dice either. The update
// functions need no such test: the state machine is updated only from updateDice, which has
// already checked.
void DiceManager::beginReadyState(Machine&) {
    if (!m_world) return;
    m_thrown = false;
    for (auto& d : m_dice) {
        dBodyEnable(d->getBody());
        // Lets ODE put the resting dice to sleep once they lie still.
        dBodySetAutoDisableFlag(d->getBody(), 1);
    }
    dWorldSetGravity(m_world, 0, kGravity, 0);
}

void DiceManager::updateReadyState(Machine&) {
    processForwardKinematics();
}

void DiceManager::beginRollingState(Machine&) {
    if (!m_world) return;
    m_touchPoint[0] = 0;
    m_touchPoint[1] = 10;
    m_touchPoint[2] = 0;
    for (auto& d : m_dice) {
        // Dice held still must not fall asleep, or they would stop answering the finger;
        // endRollingState allows sleep again.
        dBodySetAutoDisableFlag(d->getBody(), 0);
        dBodyEnable(d->getBody());
        dBodySetLinearDamping(d->getBody(), kDiceRollingDamping);
        dBodySetAngularDamping(d->getBody(), kDiceRollingDamping);
        d->setHeld(800, 0, 3);
    }
    dWorldSetGravity(m_world, 0, 0, 0);
    m_thrown = false;
    emptyContacts();
}

// The finger's last screen position is projected anew each frame, so the dice also follow when the
// camera moves under a still finger. The pull towards the point comes before the physics steps and
// the constraint after them, because the steps may carry a die away from it.
void DiceManager::updateRollingState(Machine&) {
    touchToWorld(m_lastX, m_lastY, m_camera, kRollPlane, m_touchPoint, nullptr);
    const PxVector3 point(m_touchPoint[0], m_touchPoint[1], m_touchPoint[2]);
    for (int i = 0; i < 2; ++i) m_dice[i]->followTouch(plus(point, m_heldOffsets[i]));
    processForwardKinematics();
    for (auto& d : m_dice) d->constrainToTouch(point);
    // A computer's dice are thrown on their first held frame.
    if (in(m_rollingState) && !m_acceptsInput) m_stateMachine.changeState(&m_physicsState);
}

void DiceManager::endRollingState(Machine&) {
    if (!m_world) return;
    for (auto& d : m_dice) {
        // updateDice sees the end of a throw by both bodies being disabled, so sleep has to be
        // possible from here on. The damping is taken off so that the flight is not slowed.
        dBodySetAutoDisableFlag(d->getBody(), 1);
        dBodySetLinearDamping(d->getBody(), 0);
        dBodySetAngularDamping(d->getBody(), 0);
    }
    m_settleTime = 0;
    m_thrown = false;
}

void DiceManager::beginPhysicsState(Machine&) {
    if (!m_world) return;
    m_thrown = true;
    dWorldSetGravity(m_world, 0, kGravity, 0);
    if (!m_acceptsInput) generateRandomThrowingImpulse();
    for (auto& d : m_dice) {
        // Yaw and pitch give a direction of length 1, (cos yaw cos pitch, sin pitch, sin yaw cos
        // pitch), so speed is the full rate of the spin whatever its axis.
        const float yaw = PxUtil::getRandomf(6.2831855f);
        const float pitch = PxUtil::getRandomf(3.1415927f) - 1.5707964f;
        const float speed = PxUtil::getRandomf(kRollingAngularVelocityRange) + kRollingAngularVelocityMinimum;
        dBodySetAngularVel(d->getBody(), std::cos(yaw) * std::cos(pitch) * speed, std::sin(pitch) * speed,
                           std::sin(yaw) * std::cos(pitch) * speed);
    }
    // The longest time the physics may run before updateDice ends the throw, even if a die is
    // still moving.
    m_timer = kDiceMaxPhysicsTime;
}

void DiceManager::updatePhysicsState(Machine&) {
    processForwardKinematics();
}

void DiceManager::beginMoveToReadyState(Machine&) {
    if (!m_world) return;
    setDiceTransitionPositionBegin();
    m_timer = kDiceTransitionTime;
}

// Positions are set directly and the world is not stepped during a glide, so neither gravity nor
// collisions act on the dice.
void DiceManager::updateMoveToReadyState(Machine&) {
    glide(m_resting);
}

void DiceManager::endMoveToReadyState(Machine&) {
    if (!m_world) return;
    for (auto& d : m_dice) {
        // The glide leaves the bodies' old velocities in place; uncleared, they would send the
        // dice off at the first step of the next state.
        dBodySetLinearVel(d->getBody(), 0, 0, 0);
        dBodySetAngularVel(d->getBody(), 0, 0, 0);
    }
    emptyContacts();
}

void DiceManager::beginMoveToRollingState(Machine&) {
    if (!m_world) return;
    m_timer = kDiceTransitionTime;
    dWorldSetGravity(m_world, 0, 0, 0);
    setDiceTransitionPositionBegin();
}

void DiceManager::updateMoveToRollingState(Machine&) {
    // The target is worked out again in each frame, so the dice glide towards the finger where it
    // is now, not where it first touched.
    touchToWorld(m_lastX, m_lastY, m_camera, kRollPlane, m_touchPoint, nullptr);
    const PxVector3 point(m_touchPoint[0], m_touchPoint[1], m_touchPoint[2]);
    const PxVector3 targets[2] = {plus(point, m_heldOffsets[0]), plus(point, m_heldOffsets[1])};
    glide(targets);
}

void DiceManager::setDiceTransitionPositionBegin() {
    for (int i = 0; i < 2; ++i) {
        const dReal* p = dBodyGetPosition(m_dice[i]->getBody());
        m_glideStart[i].set(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    }
}

void DiceManager::glide(const PxVector3 targets[2]) {
    // The weight of the start position. With 0.1 s of the 0.25 s left it is 0.4, so a die gliding
    // from z = 0 to z = 8 stands at 0 * 0.4 + 8 * 0.6 = 4.8.
    const float w = m_timer / kDiceTransitionTime;  // 1 at the start, 0 at the end
    for (int i = 0; i < 2; ++i) {
        const PxVector3& s = m_glideStart[i];
        const PxVector3& t = targets[i];
        dBodySetPosition(m_dice[i]->getBody(), s.x * w + t.x * (1 - w), s.y * w + t.y * (1 - w),
                         s.z * w + t.z * (1 - w));
        m_dice[i]->syncGraphicsToPhysics();
    }
}

// --- rolling ---

void DiceManager::prepareToRoll() {
    // Dice already waiting are left alone, so asking again does not restart the glide.
    if (in(m_readyState)) return;
    m_stateMachine.changeState(&m_moveToReadyState);
    resetDice();
}

void DiceManager::rollDice(bool byTouch) {
    resetDice();
    // Set before the next state is entered, because the rolling states read it: without input
    // touchToWorld answers the fixed point (0, 25, 0) and updateRollingState throws by itself.
    m_acceptsInput = byTouch;
    m_stateMachine.changeState(byTouch ? &m_readyState : &m_moveToRollingState);
}

int32_t DiceManager::updateDice(float seconds) {
    if (in(m_idleState) || !m_world) return 0;
    // Time is owed only in the states whose update steps the world. Counted during a glide, it
    // would be made up in one burst of steps afterwards.
    if (stateSupportsKinematics()) m_physicsOwed += seconds;
    if (m_timer > 0) {
        m_timer -= seconds;
        if (m_timer <= 0) {
            // An expired glide goes on to its goal state. For thrown dice the timer just stays at
            // 0, which the end test below takes as the time limit.
            m_timer = 0;
            if (in(m_moveToReadyState))
                m_stateMachine.changeState(&m_readyState);
            else if (in(m_moveToRollingState))
                m_stateMachine.changeState(&m_rollingState);
        }
    }
    m_stateMachine.update();
    updateDiceAlpha(seconds);
    updateShadows();
    // Taken before the end test, so the frames of the settle second still report 1.
    const int32_t result = m_thrown ? 1 : 0;
    // Has to run before the end test: a sleeping die that shows no face is woken here, and the
    // throw is then not taken as finished unless the time is up.
    forceDiceOrientationIfStopped();
    if (in(m_physicsState) &&
        ((!dBodyIsEnabled(m_dice[0]->getBody()) && !dBodyIsEnabled(m_dice[1]->getBody())) || m_timer <= 0)) {
        // The settle second counts every frame the end held, also when a die wakes again.
        if (m_settleTime < kDiceIdleTime) {
            // With frames of 0.25 s the first four only add up to 1.0, and the fifth goes on to
            // lay the dice flat and return 2.
            m_settleTime += seconds;
            return result;
        }
        m_dice[0]->lockOrientation(m_results[0], m_loaded[0]);
        m_dice[1]->lockOrientation(m_results[1], m_loaded[1]);
        // Loaded faces serve one throw only.
        m_loaded[0] = m_loaded[1] = 0;
        for (auto& d : m_dice) d->syncGraphicsToPhysics();
        updateShadows();
        m_stateMachine.changeState(&m_idleState);
        return 2;
    }
    return result;
}

void DiceManager::processForwardKinematics() {
    // Whole steps only; the rest waits for the next frame. With 0.005 s left over and a frame of
    // 0.016 s, 0.021 s are owed: two steps run and about 0.001 s remains.
    while (m_physicsOwed >= kStep) {
        dSpaceCollide(m_space, this, &DiceManager::nearDiceCollision);
        dWorldQuickStep(m_world, kStep);
        // Contact joints hold for the single step they were made for. Kept longer, they would go
        // on acting at places the dice have left, and pile up.
        emptyContacts();
        m_physicsOwed -= kStep;
    }
    for (auto& d : m_dice) {
        const dReal* v = dBodyGetLinearVel(d->getBody());
        const dReal speedSq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (speedSq > kMaxThrowingVelocitySq) {
            // Scales the whole vector, so the direction is kept: (60, 0, 80) has speed 100, the
            // factor is 0.5 and the result is (30, 0, 40).
            const dReal k = kMaxThrowingVelocity / std::sqrt(speedSq);
            dBodySetLinearVel(d->getBody(), v[0] * k, v[1] * k, v[2] * k);
        }
        d->syncGraphicsToPhysics();
    }
}

void DiceManager::emptyContacts() {
    if (m_contacts) dJointGroupEmpty(m_contacts);
}

// ODE calls this during dSpaceCollide for pairs of geoms that may touch. The surface follows from
// what the die meets; another die or a wall matches no case and keeps the defaults.
void DiceManager::nearDiceCollision(void* data, dGeomID first, dGeomID second) {
    auto* self = static_cast<DiceManager*>(data);
    dBodyID b1 = dGeomGetBody(first), b2 = dGeomGetBody(second);
    dGeomID other = nullptr;
    if (self->isDice(b1))
        other = second;
    else if (self->isDice(b2))
        other = first;
    else
        return;  // only the dice make contacts
    dContact contact{};
    contact.surface.mode = dContactBounce | dContactSoftCFM;
    contact.surface.mu = kDefaultFrictionCoefficient;
    contact.surface.bounce = kDefaultBounceCoefficient;
    contact.surface.bounce_vel = kMinimumIncomingBounceVelocity;
    contact.surface.soft_cfm = kDefaultSoftCFM;
    if (self->isSlipperyArea(other)) {
        contact.surface.mu = kSlipperyAreaFrictionCoefficient;
        contact.surface.bounce = kSlipperyAreaBounceCoefficient;
    } else if (self->isCardStack(other)) {
        contact.surface.mu = kCardStackFrictionCoefficient;
        contact.surface.bounce = kCardStackBounceCoefficient;
    } else if (other == self->m_boardPlane) {
        contact.surface.mu = kFloorFrictionCoefficient;
        contact.surface.bounce = kFloorBounceCoefficient;
    }
    // A pair reported by the space may still be apart, so only a real hit goes on to sounds and a
    // joint. One contact point per pair is asked for.
    if (dCollide(first, second, 1, &contact.geom, sizeof(dContact)) == 0) return;

    // The sounds go by the speed along x alone, summed over both bodies; a geom without a body
    // adds 0. A die with 5 along x meeting the board gives only the board sound. Each sound has
    // its own pause of 0.1 s, since a rolling die makes contacts in step after step.
    const dReal s = (b1 ? std::fabs(dBodyGetLinearVel(b1)[0]) : 0) + (b2 ? std::fabs(dBodyGetLinearVel(b2)[0]) : 0);
    const float now = PxUtil::getTotalTime();
    if (s > 6 && now - self->m_lastDieHit > 0.1f) {
        if (self->m_controller) self->m_controller->playBoardSound(kSoundDieHit);
        self->m_lastDieHit = now;
    }
    if (s > 4 && other == self->m_boardPlane && now - self->m_lastBoardHit > 0.1f) {
        if (self->m_controller) self->m_controller->playBoardSound(kSoundBoardHit);
        self->m_lastBoardHit = now;
    }
    dJointID joint = dJointCreateContact(self->m_world, self->m_contacts, &contact);
    // A null body ties the joint to the fixed world, which is how the board, walls and stacks hold
    // a die.
    dJointAttach(joint, b1, b2);
}

// Tells whether no existing contact joint links the same two bodies at the same point, within
// 0.001 on each axis. It has something to compare with only until emptyContacts clears the step's
// joints.
bool DiceManager::collisionIsUnique(const dContact& contact, dGeomID first, dGeomID second) const {
    const dBodyID b1 = dGeomGetBody(first), b2 = dGeomGetBody(second);
    auto sameAs = [&](dBodyID body, dBodyID otherBody) {
        if (!body) return false;
        for (int i = 0, n = dBodyGetNumJoints(body); i < n; ++i) {
            dJointID j = dBodyGetJoint(body, i);
            if (dJointGetType(j) != dJointTypeContact) continue;
            if (!((dJointGetBody(j, 0) == body && dJointGetBody(j, 1) == otherBody) ||
                  (dJointGetBody(j, 1) == body && dJointGetBody(j, 0) == otherBody)))
                continue;
            const dContact* c = dJointGetContact(j);
            if (!c) continue;
            if (std::fabs(c->geom.pos[0] - contact.geom.pos[0]) < 0.001 &&
                std::fabs(c->geom.pos[1] - contact.geom.pos[1]) < 0.001 &&
                std::fabs(c->geom.pos[2] - contact.geom.pos[2]) < 0.001)
                return true;
        }
        return false;
    };
    // Asked from both sides because either body may be null, and a null body has no list of joints
    // to search.
    return !sameAs(b1, b2) && !sameAs(b2, b1);
}

void DiceManager::applyImpulse(const PxVector3& impulse) {
    dVector3 force;
    // Turns the impulse into the force that gives it within one step, that is, divided by 0.01.
    // ODE clears added forces after a step, so it acts once, and both dice get the same push.
    dWorldImpulseToForce(m_world, kStep, impulse.x, impulse.y, impulse.z, force);
    for (auto& d : m_dice) dBodyAddForce(d->getBody(), force[0], force[1], force[2]);
}

// A flick of (30, 0, -40) becomes (0.6, 0, -0.8), then (6, 0, -8), and with the downward part the
// impulse is (6, -10, -8). The caller has ruled out a zero vector, which has no direction to
// normalize.
void DiceManager::throwFromTouchVelocity(const PxVector3& v) {
    // Only the flick's direction counts: its strength would let a hard flick throw the dice off the board.
    PxVector3 d = v;
    d.normalize();
    d.scale(kDiceThrowingImpulseMultiplier);
    applyImpulse(PxVector3(d.x, d.y - kDiceYThrowingImpulse, d.z));
}

// The impulse itself is a constant; what differs from throw to throw is the spin drawn in
// beginPhysicsState.
void DiceManager::generateRandomThrowingImpulse() {
    applyImpulse(kDiceDefaultThrowingImpulse);
}

void DiceManager::forceDiceOrientationIfStopped() {
    for (auto& d : m_dice) {
        // A result of 0 means that no face can be read. Dice still awake are left to the physics.
        if (dBodyIsEnabled(d->getBody()) || d->getResult() != 0) continue;
        // Leaning on the other die or a wall: kicked until a face shows.
        dBodyEnable(d->getBody());
        const int x = PxUtil::getRandom(12) - 6, y = PxUtil::getRandom(12) - 6, z = PxUtil::getRandom(12) - 6;
        dBodySetAngularVel(d->getBody(), x, y, z);
    }
}

// Held dice fade from 1 to 0.75 at 0.25 per second, so in one second, and return at the same rate
// in the other states. The early returns spare the dice a call once the end value is reached.
void DiceManager::updateDiceAlpha(float seconds) {
    if (in(m_rollingState)) {
        if (m_alpha <= kDiceRollingTransparency) return;
        m_alpha = std::max(kDiceRollingTransparency, m_alpha - kDiceRollingTransparencyDelta * seconds);
    } else {
        if (m_alpha >= 1) return;
        m_alpha = std::min(1.0f, m_alpha + kDiceRollingTransparencyDelta * seconds);
    }
    for (auto& d : m_dice) d->setAlpha(m_alpha);
}

void DiceManager::updateShadows() {
    for (auto& d : m_dice) {
        if (!d || !d->getModel() || !d->getShadow()) continue;
        const PxVector3& p = d->getModel()->getLocalPosition();
        const float h = p.y - 0.5f;
        // The shadow follows the die on x and z but rises no higher than 0.35, so it stays near
        // the board under a lifted die.
        d->getShadow()->setLocalPosition(p.x, std::min(h, 0.35f), p.z);
        // The shadow shrinks with height: at y = 25, h is 24.5 and the scale 36.1 / 60, about 0.6.
        // It is 1 up to h = 0.6 and stops shrinking at 0.2.
        const float s = std::clamp((60 - h + 0.6f) / 60, 0.2f, 1.0f);
        d->getShadow()->setLocalScale(s, s, s);
    }
}

// An argument whose die or model does not exist keeps the value the caller gave it.
void DiceManager::getDiePos(PxVector3& first, PxVector3& second) const {
    if (m_dice[0] && m_dice[0]->getModel()) first = m_dice[0]->getModel()->getLocalPosition();
    if (m_dice[1] && m_dice[1]->getModel()) second = m_dice[1]->getModel()->getLocalPosition();
}

PxGraphObject* DiceManager::getDieModel(int index) const {
    const Die* d = getDie(index);
    return d ? d->getModel() : nullptr;
}

void DiceManager::playParticleEffect(bool on) {
    for (auto& d : m_dice)
        if (d) d->playParticleEffect(on);
}

// --- touches ---

void DiceManager::touchToWorld(int32_t x, int32_t y, const PxCamera* camera, const float plane[4], float out[4],
                               PxVector3* hit) const {
    if (!m_acceptsInput || !camera) {
        // Without a finger the dice are held over the middle of the board. hit is not written on
        // this path, so touchActivatesDice makes the same test before it relies on hit.
        out[0] = 0;
        out[1] = kDiceRollHeight;
        out[2] = 0;
        return;
    }
    PxVector3 o, r;
    camera->getRayFromScreenPoint(static_cast<float>(x), static_cast<float>(y), o, r);
    // Putting o + t r into n.p + d = 0 gives t = (-n.o - d) / n.r. A camera at y = 75 looking
    // straight down on the roll plane has n.o = 75, n.r = -1 and d = -25, so t = 50 and the point
    // lies at y = 25.
    const float nr = plane[0] * r.x + plane[1] * r.y + plane[2] * r.z;
    const float no = plane[0] * o.x + plane[1] * o.y + plane[2] * o.z;
    // A ray along the plane meets it nowhere: the point straight under the camera stands in.
    const float t = std::fabs(nr) > 1e-6f ? (-no - plane[3]) / nr : 0;
    PxVector3 point(o.x + t * r.x, o.y + t * r.y, o.z + t * r.z);
    if (m_touchOffset.x != 0 || m_touchOffset.y != 0 || m_touchOffset.z != 0) point = plus(point, m_touchOffset);
    if (hit) *hit = point;
    // The pair of dice (two edges side by side, centres 4 apart) stays inside the walls.
    const PxVector3 half = turn(m_orientation, PxVector3(3.1225f, 0, 1.1225f));
    // A turn can make the extents negative: seat 1 turns (3.1225, 0, 1.1225) into (-1.1225, 0,
    // 3.1225). Extents are sizes, so their absolute values are taken.
    DieRect inner{point, PxVector3(std::fabs(half.x), 0, std::fabs(half.z))};
    static const DieRect outer{PxVector3(0, 0, 0), PxVector3(kWall, 0, kWall)};
    constrainBoxInBox(inner, outer);
    out[0] = inner.centre.x;
    out[1] = inner.centre.y;
    out[2] = inner.centre.z;
}

// The centre may lie as far from the outer centre as the half-extents differ. Unturned dice have
// 18.418 - 3.1225 = 15.2955 on x, so a centre at x = 17 moves to 15.2955 and one at -20 to
// -15.2955. Each axis is handled alone and y is left as it is.
void DiceManager::constrainBoxInBox(DieRect& inner, const DieRect& outer) {
    const float dx = inner.centre.x - outer.centre.x, mx = outer.halfExtents.x - inner.halfExtents.x;
    if (std::fabs(dx) > std::fabs(mx)) inner.centre.x = outer.centre.x + std::copysign(std::fabs(mx), dx);
    const float dz = inner.centre.z - outer.centre.z, mz = outer.halfExtents.z - inner.halfExtents.z;
    if (std::fabs(dz) > std::fabs(mz)) inner.centre.z = outer.centre.z + std::copysign(std::fabs(mz), dz);
}

bool DiceManager::touchActivatesDice(int32_t x, int32_t y, const PxCamera* camera) const {
    if (!m_acceptsInput || !camera) return false;
    const bool small = PxDeviceInfo::getScreenWidth() == 600 || PxDeviceInfo::getScreenHeight() == 600;
    const float threshold = small ? kDiceTouchAreaRadiusSqX : kDiceTouchAreaRadiusSq;
    float out[4];
    PxVector3 hit;
    touchToWorld(x, y, camera, kBoardPlane, out, &hit);
    // Measures from the unclamped point, as the clamped one would draw touches beyond the walls
    // nearer to the dice. Squares are compared: 205.9799 is a radius of about 14.35, and 321.84363
    // one of about 17.94.
    const float dx = hit.x - m_restingCentre.x, dz = hit.z - m_restingCentre.z;
    return dx * dx + dz * dz <= threshold;
}

DiceTouch DiceManager::touchBegan(const PxTouchArgs& touch, const PxCamera* camera) {
    // Where the finger landed is not tested here; touchActivatesDice answers that for the caller.
    if (stateCanBeginRoll() && m_acceptsInput) {
        m_lastX = touch.x;
        m_lastY = touch.y;
        m_camera = camera;
        m_stateMachine.changeState(&m_moveToRollingState);
    }
    // Only one finger carries the dice. A second one is refused while the first is tracked, so its
    // samples cannot mix into the flick.
    if (stateCanFlick() && m_trackedTouch == kTouchIDInvalid) {
        m_trackedTouch = touch.touchId;
        m_lastX = touch.x;
        m_lastY = touch.y;
        m_camera = camera;
        m_samples.insert({touch.x, touch.y, touch.time});
        return DiceTouch::Taken;
    }
    return DiceTouch::NotTaken;
}

DiceTouch DiceManager::touchMoved(const PxTouchArgs& touch, const PxCamera* camera) {
    if (!stateAcceptsInput() || touch.touchId != m_trackedTouch || m_trackedTouch == kTouchIDInvalid)
        return DiceTouch::NotTaken;
    m_lastX = touch.x;
    m_lastY = touch.y;
    m_camera = camera;
    m_samples.insert({touch.x, touch.y, touch.time});
    return DiceTouch::Taken;
}

DiceTouch DiceManager::touchEnded(const PxTouchArgs& touch, const PxCamera* camera) {
    // Done before the finger is checked, so the lifting of an untracked finger stops the effect
    // too.
    playParticleEffect(false);
    if (m_trackedTouch == kTouchIDInvalid || touch.touchId != m_trackedTouch) return DiceTouch::NotTaken;
    m_trackedTouch = kTouchIDInvalid;
    m_camera = camera;
    m_samples.insert({touch.x, touch.y, touch.time});
    DiceTouch result = DiceTouch::NotTaken;
    if (stateCanFlick()) {
        PxVector3 v(0, 0, 0);
        // The flick is read while the samples and the camera still belong to this touch; the
        // samples are cleared at the end.
        shouldThrowDice(v);
        m_stateMachine.changeState(&m_physicsState);
        // A finger lifted without moving still throws, with the default impulse.
        if (!nonZero(v))
            generateRandomThrowingImpulse();
        else
            throwFromTouchVelocity(v);
        result = DiceTouch::Taken;
    }
    m_lastX = m_lastY = -1;
    m_samples.clear();
    return result;
}

DiceTouch DiceManager::touchCancelled() {
    m_trackedTouch = kTouchIDInvalid;
    if (stateCanFlick()) {
        m_stateMachine.changeState(&m_moveToReadyState);
        return DiceTouch::GoneBack;
    }
    return DiceTouch::NotTaken;
}

// Averages the speeds between neighbouring samples, at most two pairs. With x at 0, 1 and 3 at
// times 0, 0.01 and 0.02 the speeds are 100 and 200 and the mean is 150. The points are the
// clamped ones, so a finger moving wholly outside the dice area adds no speed.
bool DiceManager::shouldThrowDice(PxVector3& out) const {
    out.set(0, 0, 0);
    if (!m_acceptsInput) return true;
    const uint32_t n = m_samples.size();
    float sx = 0, sz = 0;
    float previous[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < n; ++i) {
        float p[4];
        touchToWorld(m_samples[i].x, m_samples[i].y, m_camera, kRollPlane, p, nullptr);
        if (i > 0) {
            const float dt = static_cast<float>(m_samples[i].time - m_samples[i - 1].time);
            if (dt > 0.001f) {
                sx += (p[0] - previous[0]) / dt;
                sz += (p[2] - previous[2]) / dt;
            }
        }
        std::copy(p, p + 4, previous);
    }
    // Every pair counts in the mean, also those too close in time to give a speed.
    if (n > 1) {
        sx /= static_cast<float>(n - 1);
        sz /= static_cast<float>(n - 1);
    }
    out.set(sx, 0, sz);
    return true;
}

void DiceManager::setDiceOrientation(int32_t orientation) {
    PxMatrix44 m = PxMatrix44::IDENTITY;
    // Each seat's matrix is a turn about the vertical by a multiple of 90 degrees. Seat 1 maps (x,
    // y, z) to (-z, y, x), which moves the resting centre from (0, 0, 8) to (-8, 0, 0); the touch
    // offset then points from that spot towards the middle of the board.
    switch (orientation) {
        case 1:
            m(0, 0) = 0, m(0, 2) = -1, m(2, 0) = 1, m(2, 2) = 0;
            m_touchOffset.set(2.245f, 0, 0);
            break;
        case 2:
            m_touchOffset.set(0, 0, -2.245f);
            break;
        case 4:
            m(0, 0) = 0, m(0, 2) = 1, m(2, 0) = -1, m(2, 2) = 0;
            m_touchOffset.set(-2.245f, 0, 0);
            break;
        case 8:
            m(0, 0) = -1, m(2, 2) = -1;
            m_touchOffset.set(0, 0, 2.245f);
            break;
        default:
            // Leaves before anything is stored, so the matrix, the offsets and the spots always
            // belong to the same seat.
            return;
    }
    m_orientation = m;
    for (int i = 0; i < 2; ++i) {
        m_resting[i] = turn(m, plus(m_baseOffsets[i], kDiceRestingPosition));
        // Held dice get only the turned offset, without the resting position, because the finger's
        // point is added to it in each frame.
        m_heldOffsets[i] = turn(m, m_baseOffsets[i]);
    }
    m_restingCentre = turn(m, kDiceRestingPosition);
    // Dice lying ready on the last seat's spot would stay there, away from the spot that now takes the finger
    // (the first throw of a table-top game by any side but the first's): they glide over to it.
    if (in(m_readyState)) resetDice();
}
