#pragma once
// The board's two physics dice. A small ODE world holds two boxes on the board plane, four walls round the board
// and the two card stacks (boxes with slippery slabs on top). A player picks the dice up with a finger, carries them
// on a plane 25 above the board and throws them with a flick; a computer's dice throw themselves. The world steps
// in fixed steps of 0.01 s; once both dice sleep (or after 5 s) and a further second has passed, each die is laid
// exactly flat on the face read and updateDice answers 2 for that one frame: the only way a roll's faces are made.
//
// Planes: the board is y = 0.317 for ODE (a x + b y + c z = d with (0, 1, 0, 0.317)), while touches meet the plane
// n.p + d = 0 with the same four numbers, which is y = -0.317: a finger finds the dice area 0.634 below the floor
// the dice lie on. The difference is too small to matter at the cameras' distances and is kept as the dice were
// tuned with it. Held dice move in y = 25.
//
// Main thread only. ODE is used single-threaded (one world, one contact group); dInitODE/dCloseODE are counted,
// so several managers (tests) may live at once.

#include <ode/ode.h>

#include <cstdint>
#include <memory>

#include "board/Die.h"
#include "board/StateMachine.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"
#include "game/controller/GameState.h"
#include "game/controller/IBoardManager.h"
#include "game/events/SoundEffects.h"

class IControllerListener;

namespace pellix {
class PxCamera;
class PxGraphObject;
struct PxTouchArgs;
}  // namespace pellix

class DiceManager final : public IDiceManager {
public:
    // The states by name, for the tests and the simulator (the machine itself knows them by their records).
    enum class State { Idle, Ready, Rolling, Physics, MoveToReady, MoveToRolling };
    using Machine = StateMachine<DiceManager>;
    static constexpr int32_t kTouchIDInvalid = -1;
    static constexpr float kStep = 0.01f;
    static constexpr float kDiceTransitionTime = 0.25f;
    static constexpr float kDiceIdleTime = 1.0f;
    static constexpr float kDiceMaxPhysicsTime = 5.0f;
    static constexpr float kDiceRollHeight = 25;
    static constexpr float kDiceTouchAreaRadiusSq = 205.9799f;
    static constexpr float kDiceTouchAreaRadiusSqX = 321.84363f;  // screens with a 600-pixel side
    static constexpr float kDiceRollingTransparency = 0.75f;
    static constexpr float kDiceRollingTransparencyDelta = 0.25f;
    static constexpr float kWall = 18.418f;
    static constexpr SFX kSoundDieHit = SFX::SfxDiceImpact, kSoundBoardHit = SFX::SfxDiceOnBoard;
    static const pellix::PxVector3 kDiceRestingPosition;
    static const pellix::PxVector3 kDiceDefaultThrowingImpulse;
    // The board plane (ODE's a x + b y + c z = d; the touch ray's n.p + d = 0) and the plane the held dice move in.
    static const float kBoardPlane[4];
    static const float kRollPlane[4];

    // A rectangle on the board, by its centre and half-extents; only x and z count.
    struct DieRect {
        pellix::PxVector3 centre;
        pellix::PxVector3 halfExtents;
    };

    // The samples of the tracked finger, oldest first; the oldest goes when a fourth arrives.
    struct TrackedTouch {
        int32_t x = 0, y = 0;
        double time = 0;
    };
    class CircularBuffer {
    public:
        void insert(const TrackedTouch& t);
        const TrackedTouch& operator[](uint32_t i) const { return m_items[(i + m_head) % 3]; }
        uint32_t size() const { return m_count; }
        void clear() { m_head = m_tail = m_count = 0; }

    private:
        uint32_t m_head = 0, m_tail = 0, m_count = 0;
        TrackedTouch m_items[3];
    };

    DiceManager();
    ~DiceManager();
    DiceManager(const DiceManager&) = delete;
    DiceManager& operator=(const DiceManager&) = delete;

    // The physics world, the board's colliders and the two dice. The controller hears the impact sounds.
    void init(IControllerListener* controller);
    void setDiceModels(pellix::PxGraphObject* first, pellix::PxGraphObject* second);
    void setDiceShadows(pellix::PxGraphObject* first, pellix::PxGraphObject* second);

    // --- rolling (the board) ---
    void setDiceAcceptsInput(uint8_t accepts) { m_acceptsInput = accepts != 0; }
    bool acceptsInput() const { return m_acceptsInput; }
    void prepareToRoll();
    void resetDice() { m_stateMachine.changeState(&m_moveToReadyState); }
    // By touch the dice wait on their spot for the finger; otherwise they rise and throw themselves.
    void rollDice(bool byTouch);
    // 0 nothing to report, 1 thrown and not read yet, 2 the faces were read in this call (then idle).
    int32_t updateDice(float seconds);
    // Loaded dice for a test's hook (the game program's "game dice"): the next throw, by a finger or by itself,
    // settles showing these faces (1 to 6) whatever the physics left up, and takes them; 0 and 0 unload them.
    void loadNextThrow(int16_t first, int16_t second) {
        const bool faces = first >= 1 && first <= 6 && second >= 1 && second <= 6;
        m_loaded[0] = faces ? first : 0;
        m_loaded[1] = faces ? second : 0;
    }
    bool isLoaded() const { return m_loaded[0] != 0; }
    void getRollResults(int& first, int& second) const {
        first = m_results[0];
        second = m_results[1];
    }
    void getDiePos(pellix::PxVector3& first, pellix::PxVector3& second) const;
    pellix::PxGraphObject* getDieModel(int index) const;
    const pellix::PxMatrix44& getDiceOrientationMatrix() const { return m_orientation; }
    const pellix::PxVector3& getDiceRestingPosition() const { return m_restingCentre; }
    void playParticleEffect(bool on);
    State getState() const;
    const void* getStateId() const { return m_stateMachine.getStateId(); }
    float getAlpha() const { return m_alpha; }
    Die* getDie(int index) const { return (index == 0 || index == 1) ? m_dice[index].get() : nullptr; }
    dWorldID getWorld() const { return m_world; }

    // --- IDiceManager: touches from the controller ---
    bool isPlayerRollingDice() const override { return m_stateMachine.isIn(m_rollingState); }
    bool holdsFinger() const override { return m_trackedTouch != kTouchIDInvalid && stateCanFlick(); }
    bool touchActivatesDice(int32_t x, int32_t y, const pellix::PxCamera* camera) const;
    // 1 when the finger is now tracked.
    DiceTouch touchBegan(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    DiceTouch touchMoved(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    // 1 when the release threw the dice, else 0.
    DiceTouch touchEnded(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    // 2 when held dice were sent back to their spot, 1 when there was nothing to undo.
    DiceTouch touchCancelled() override;
    // Turns the dice area to a table-top seat (1, 2, 4 or 8); other values change nothing.
    void setDiceOrientation(int32_t orientation) override;

    // --- for the tests and the dice simulator ---
    // The point under a screen point on a plane (a, b, c, d: n.p + d = 0), moved by the seat's offset and kept
    // inside the dice area; hit gets the unclamped point.
    void touchToWorld(int32_t x, int32_t y, const pellix::PxCamera* camera, const float plane[4], float out[4],
                      pellix::PxVector3* hit) const;
    // The flick of the samples on the roll plane (zero without input).
    bool shouldThrowDice(pellix::PxVector3& out) const;
    const pellix::PxVector3& getTouchOffset() const { return m_touchOffset; }
    float getSettleTime() const { return m_settleTime; }
    bool collisionIsUnique(const dContact& contact, dGeomID first, dGeomID second) const;

    // Moves the inner rectangle into the outer one on x and z, where it sticks out.
    static void constrainBoxInBox(DieRect& inner, const DieRect& outer);

private:
    void beginReadyState(Machine&);
    void updateReadyState(Machine&);
    void endReadyState(Machine&) {}  // nothing to undo: the next state sets the bodies up itself
    void beginRollingState(Machine&);
    void updateRollingState(Machine&);
    void endRollingState(Machine&);
    void beginPhysicsState(Machine&);
    void updatePhysicsState(Machine&);
    void endPhysicsState(Machine&) {}  // nothing to undo: the next state sets the bodies up itself
    void beginMoveToReadyState(Machine&);
    void updateMoveToReadyState(Machine&);
    void endMoveToReadyState(Machine&);
    void beginMoveToRollingState(Machine&);
    void updateMoveToRollingState(Machine&);
    void endMoveToRollingState(Machine&) {}  // the rolling state takes the dice where the glide left them

    bool in(const Machine::State& state) const { return m_stateMachine.isIn(state); }
    bool stateSupportsKinematics() const { return in(m_physicsState) || in(m_rollingState) || in(m_readyState); }
    bool stateCanBeginRoll() const { return in(m_moveToReadyState) || in(m_readyState); }
    bool stateAcceptsInput() const { return in(m_moveToReadyState) || in(m_moveToRollingState) || in(m_rollingState); }
    bool stateCanFlick() const { return in(m_moveToRollingState) || in(m_rollingState); }
    bool stateCanEndRoll() const { return in(m_physicsState) || in(m_idleState); }

    void createRollableArea();
    void createFirstCardStack();
    void createSecondCardStack();
    void createCardStack(int index, const dReal box[3], const dReal slab[3]);
    void createDice();
    void processForwardKinematics();
    void throwFromTouchVelocity(const pellix::PxVector3& v);
    void generateRandomThrowingImpulse();
    void applyImpulse(const pellix::PxVector3& impulse);
    void updateDiceAlpha(float seconds);
    void updateShadows();
    void forceDiceOrientationIfStopped();
    void setDiceTransitionPositionBegin();
    void glide(const pellix::PxVector3 targets[2]);
    void emptyContacts();
    static void nearDiceCollision(void* data, dGeomID first, dGeomID second);
    bool isDice(dBodyID body) const;
    bool isCardStack(dGeomID geom) const { return geom && (geom == m_cardStacks[0] || geom == m_cardStacks[1]); }
    bool isSlipperyArea(dGeomID geom) const { return geom && (geom == m_slabs[0] || geom == m_slabs[1]); }

    Machine::State m_idleState;
    Machine::State m_readyState;
    Machine::State m_rollingState;
    Machine::State m_physicsState;
    Machine::State m_moveToReadyState;
    Machine::State m_moveToRollingState;
    Machine m_stateMachine{this};
    int32_t m_trackedTouch = kTouchIDInvalid;
    int32_t m_lastX = -1, m_lastY = -1;
    float m_touchPoint[4] = {0, 0, 0, 0};
    CircularBuffer m_samples;
    pellix::PxVector3 m_touchOffset{0, 0, 0};
    const pellix::PxCamera* m_camera = nullptr;
    float m_timer = 0;
    std::unique_ptr<Die> m_dice[2];
    int16_t m_results[2] = {0, 0};
    int16_t m_loaded[2] = {0, 0};
    bool m_acceptsInput = false;
    bool m_thrown = false;
    float m_physicsOwed = 0;
    float m_settleTime = 0;
    float m_lastDieHit = 0, m_lastBoardHit = 0;
    IControllerListener* m_controller = nullptr;
    dGeomID m_cardStacks[2] = {};
    dGeomID m_slabs[2] = {};
    dGeomID m_boardPlane = nullptr;
    dWorldID m_world = nullptr;
    dSpaceID m_space = nullptr;
    dJointGroupID m_contacts = nullptr;
    pellix::PxVector3 m_glideStart[2];
    pellix::PxVector3 m_resting[2];
    pellix::PxVector3 m_baseOffsets[2];
    pellix::PxVector3 m_heldOffsets[2];
    pellix::PxMatrix44 m_orientation = pellix::PxMatrix44::IDENTITY;
    pellix::PxVector3 m_restingCentre;
    float m_alpha = 1.0f;
};
