#pragma once
// The board's own camera controllers:
//  - TokenFollowCamera watches the current player's token while it moves: from the side of the board the token
//    stands on (type 0, turning a quarter when the token reaches another side), with it from above (type 1), or
//    from above the board's middle (type 2, which the first choice of a game already selects);
//  - TokenFollowCameraTT, its table-top form, looks straight down on the current player's token;
//  - CinematicCamera flies through up to 20 waypoints around a target (the winner's and a loser's shots),
//    starting the winner's or loser's animation on the way;
//  - LookAtCamera holds a position looking at a point (the dice camera).
// Main thread only.

#include <cstdint>

#include "engine/world/PxCameraController.h"
#include "game/events/ControllerEvents.h"

class BoardManager;
class Token;

class TokenFollowCamera final : public pellix::PxCameraController {
public:
    enum FollowType : int8_t { FollowSide = 0, FollowAbove = 1, FollowFromCentre = 2 };
    static constexpr float kSideDistance = 15.0f;
    static constexpr float kSidePitch = -0.1308997f;
    // The side headings of squares 0-9, 10-19, 20-29 and 30-39.
    static float sideHeadingOfSquare(int square);

    TokenFollowCamera();
    // The camera argument is not used: the controller drives a camera of its own, placed as set up later.
    explicit TokenFollowCamera(pellix::PxCamera* ignored);

    // The board whose tokens it follows, for the current player of the board's game.
    void setBoard(BoardManager* board) { m_pBoardManager = board; }
    void setInitialView();
    void chooseFollowType();
    void update(float seconds) override;
    void stop() override;
    bool isAnimating() const override { return isTransitioning(); }

    bool setDistance(float distance);
    bool setAngle(float pitch, float heading);
    bool incrAngle(float dPitch, float dHeading);
    // The target follows the token: these change nothing.
    bool setTarget(float, float, float) { return false; }
    bool setTarget(const pellix::PxVector3&) { return false; }
    bool incrTarget(float, float, float) { return false; }

    int8_t getFollowType() const { return m_iFollowType; }
    void setFollowType(int8_t type) { m_iFollowType = type; }
    const CamData& getCamData() const { return m_camData; }
    float getSideHeading() const { return m_fSideHeading; }
    const Token* getFollowedToken() const { return m_pToken; }

private:
    // The type-2 placement: from above the board's middle, looking at a point 5 above the token.
    void placeFromCentre(const pellix::PxVector3& tokenPosition);
    const Token* currentToken() const;

    BoardManager* m_pBoardManager = nullptr;
    const Token* m_pToken = nullptr;
    // The heading of the side the token stood on last: none until the first side choice.
    float m_fSideHeading = 0;
    int8_t m_iFollowType = FollowSide;
    CamData m_camData;
};

class TokenFollowCameraTT final : public pellix::PxCameraController {
public:
    static constexpr float kHeight = 25.0f;
    TokenFollowCameraTT();
    void setBoard(BoardManager* board) { m_pBoardManager = board; }
    void update(float seconds) override;

private:
    BoardManager* m_pBoardManager = nullptr;
};

class CinematicCamera final : public pellix::PxCameraController {
public:
    static constexpr int kMaxWayPoints = 20;
    static constexpr uint32_t kEventWinnerShotOver = ControllerEvents::kEventCinematicDone;
    struct WayPoint {
        float x, y, z, heading, pitch, distance, time;
    };

    CinematicCamera();
    explicit CinematicCamera(pellix::PxCamera* ignored);
    // The board whose game it shows; the end of the winner's shot is reported to the board's queue.
    void setBoard(BoardManager* board) { m_pBoardManager = board; }
    void setInitialView();
    // False when 20 are stored or a path plays.
    bool AddWayPoint(float x, float y, float z, float heading, float pitch, float distance, float time);
    void ClearWayPoints();
    // Path 1: one turn round the winner's token at b; path 2: two views of the current player's token at a, from
    // the side across its square; any other path stores nothing.
    void setPath(signed char path, pellix::PxCameraController* from, const pellix::PxVector3& a,
                 const pellix::PxVector3& b, bool flag = false);
    void start();
    void update(float seconds) override;
    void stop() override { PxCameraController::stop(); }
    bool isAnimating() const override { return m_bPlaying || m_iWayPoint != 0 || isTransitioning(); }

    int16_t getWayPointCount() const { return m_iWayPointCount; }
    int16_t getWayPointIndex() const { return m_iWayPoint; }
    const WayPoint& getWayPoint(int i) const { return m_aWayPoints[i]; }
    bool isPlaying() const { return m_bPlaying != 0; }
    int16_t getPath() const { return m_iPath; }

private:
    void placeOn(const WayPoint& w);

    WayPoint m_aWayPoints[kMaxWayPoints] = {};
    int16_t m_iWayPoint = 0;
    int16_t m_iWayPointCount = 0;
    uint8_t m_bPlaying = 0;
    int16_t m_iPath = 0;
    BoardManager* m_pBoardManager = nullptr;
};

class LookAtCamera final : public pellix::PxCameraController {
public:
    LookAtCamera();
    explicit LookAtCamera(pellix::PxCamera* ignored);
    void setInitialView();
    // Along the line from the target through the camera to that distance from the target; the camera must not
    // stand on its target.
    bool setDistance(float distance);
    bool setTarget(float x, float y, float z);
    bool setTarget(const pellix::PxVector3& target) {
        setTarget(target.x, target.y, target.z);
        return false;
    }
    bool setPosition(float x, float y, float z);
    // The camera looks where it is told by position and target alone: no angles, no steps of the target.
    bool incrTarget(float, float, float) { return false; }
    bool setAngle(float, float) { return false; }
    bool incrAngle(float, float) { return false; }
    void update(float seconds) override;
    void stop() override { PxCameraController::stop(); }
    bool isAnimating() const override { return isTransitioning(); }
};
