// Which camera the scene shows: the overview, the camera following the current token, the cinematic, intro,
// resume and go-to-jail flights, and the manage views with their timing. The flights and the manage cameras are
// optional content; where they are missing the comparisons with them simply never hold.

#include <algorithm>
#include <cmath>

#include "board/BoardCameras.h"
#include "board/BoardManager.h"
#include "board/ManageCamera.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxAnimatedCamera.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {
using Style = BoardManager::ManageStyle;
// One entry of the table below: what the flight's duration is multiplied by, and which spline
// transition it uses.
struct Factor {
    float times;
    Style style;
};
// Short names so that the table keeps four entries to a view and two views to a line.
constexpr Style SA = Style::SplineAngle, NS = Style::SplineAngleNoSplit;
// Per view: outside table-top mode (and seat 2), seats 1, 4 and 8.
constexpr Factor kManageFactors[12][4] = {
    {{1, SA}, {1.5f, SA}, {1, SA}, {2, SA}},    {{1, SA}, {1, SA}, {1.5f, SA}, {2, SA}},
    {{1, SA}, {1, SA}, {2, SA}, {1.5f, SA}},    {{1.5f, SA}, {1, SA}, {1.5f, SA}, {1, SA}},
    {{2, NS}, {1, NS}, {1.5f, NS}, {1, NS}},    {{1.5f, SA}, {1.5f, NS}, {1.5f, NS}, {1, NS}},
    {{1.5f, SA}, {2, NS}, {1, NS}, {1, NS}},    {{1, SA}, {2, SA}, {1, NS}, {1.5f, NS}},
    {{1, SA}, {1.5f, SA}, {1.5f, SA}, {2, SA}}, {{1.5f, SA}, {1, SA}, {1.5f, SA}, {1.5f, SA}},
    {{2, SA}, {1.5f, NS}, {1.5f, NS}, {1, NS}}, {{1.5f, SA}, {2, SA}, {1, NS}, {1.5f, NS}},
};
// Group numbers as getPropertyGroupID returns them. Both need special handling, since their
// squares do not share one view.
constexpr int kGroupUtilities = 10, kGroupStations = 9;

// Any style other than the no-split one gets the plain spline transition.
PxCameraTransition::TransitionFunction transitionOf(Style style) {
    return style == Style::SplineAngleNoSplit ? PxCameraTransition::transitionSplineAngleNoSplit
                                              : PxCameraTransition::transitionSplineAngle;
}

float seatRadians(int seat) {
    return IScreenManager::screenOrientationToRadians(seat);
}
}  // namespace

// Maps a square to one of twelve manage views, or -1 if it has none. Groups 1 to 8 become views 0
// to 7, and the four stations have views 8 to 11 of their own.
int BoardManager::manageViewOfSquare(const Game& game, short square) {
    int group = game.getPropertyGroupID(square);
    // A utility shows the view of the square before it.
    if (group == kGroupUtilities) group = game.getPropertyGroupID(static_cast<int16_t>(square - 1));
    // Tested after the utility step, so a utility that follows a station would use that square's
    // number here and get view 8.
    if (group == kGroupStations) {
        switch (square) {
            case 15:
                return 9;
            case 25:
                return 10;
            case 35:
                return 11;
            default:
                return 8;
        }
    }
    // Group 0 gives -1, which callers take as a square without a view.
    const int view = group - 1;
    return (view >= 0 && view <= 11) ? view : -1;
}

// Scales the caller's duration in place and returns the transition style. Outside table-top mode
// view 3 has the factor 1.5, so 0.5 seconds become 0.75. A view out of range changes nothing.
BoardManager::ManageStyle BoardManager::modifyManageAnimParams(int view, bool tabletop, int seat, float& duration,
                                                               bool& turnFlag) {
    if (view < 0 || view > 11) return Style::SplineAngle;
    // Seats 1, 4 and 8 have columns of their own; any other seat shares column 0 with the game
    // outside table-top mode.
    const int column = !tabletop ? 0 : seat == 1 ? 1 : seat == 4 ? 2 : seat == 8 ? 3 : 0;
    const Factor& f = kManageFactors[view][column];
    duration *= f.times;
    // The flag is raised here but never lowered, so the caller must start it at false. Just view 0
    // seen from seat 8 raises it.
    if (view == 0 && column == 3) turnFlag = true;
    return f.style;
}

// Turns the camera towards the current player's seat, or by the angle of seat 0 if there is no
// player. turnFlag reverses the sign; for a half turn both signs show the same picture but lead
// the camera round opposite ways. Outside table-top mode the angle is left alone.
void BoardManager::rotateCameraToPlayerOrientation(PxCamera* camera, bool turnFlag) {
    if (!camera || !m_controller || !game().getTabletopMode()) return;
    const Player* p = game().getCurrentPlayer();
    const float a = seatRadians(p ? static_cast<int>(p->getScreenOrientation()) : 0);
    camera->setPostOrientation(turnFlag ? a : -a);
}

// Takes the orientation the screen has now, which need not be the seat of the current player.
void BoardManager::rotateCameraToCurrentOrientation(PxCamera* camera, bool turnFlag) {
    if (!camera || !m_controller || !game().getTabletopMode()) return;
    IScreenManager* screens = m_controller ? m_controller->getScreens() : nullptr;
    const float a = seatRadians(screens ? screens->getCurrentOrientation() : 0);
    camera->setPostOrientation(turnFlag ? a : -a);
}

// Works out one frame of a camera transition: position, target and post angle run evenly from the
// start values to those of the target camera, which is read anew each frame.
void BoardManager::tableTopDiceTransition(PxCamera* camera, const PxCameraTransition::CamTransParams* p) {
    if (!camera || !p || !p->m_pToCamera) return;
    const PxCamera* to = p->m_pToCamera;
    // Progress from 0 to 1: 0.25 seconds into 0.5 gives 0.5, and overshooting stays at 1. A
    // duration of zero goes straight to the end and avoids the division.
    const float u = p->m_fDuration > 0 ? std::clamp(p->m_fElapsed / p->m_fDuration, 0.0f, 1.0f) : 1.0f;
    auto lerp = [u](const PxVector3& a, const PxVector3& b) {
        return PxVector3(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
    };
    const PxVector3 position = lerp(p->m_vFromPosition, to->getLocalPosition());
    camera->setLocalPosition(position);
    camera->setTarget(lerp(p->m_vFromTarget, to->getTarget()));
    camera->setPostOrientation(
        PxUtil::interpolateF(p->m_fFromPostAngle, to->getPostAngle(), u, 1, InterpolationLinear));
    // The opening keeps the table's edge (37.108 from the centre) in the picture as the camera sinks or rises.
    camera->setFOV(std::atan2(37.108f, position.y - kSurfaceHeight));
}

// The overview is not turned to any seat, so a turn left from an earlier use is reset to 0.
void BoardManager::rotateCameraToOverviewOrientation(PxCamera* camera) {
    if (!camera || !m_controller || !game().getTabletopMode()) return;
    camera->setPostOrientation(0);
}

// Null without a scene. Optional cameras can be null as well, so callers check this result before
// comparing, or two nulls would count as a match.
PxCameraController* BoardManager::sceneCamera() const {
    PxSceneGraph* graph = scene();
    return graph ? graph->getCamera() : nullptr;
}

// Returns false when the move cannot start yet and the caller has to ask again, true when it has
// started or nothing is left to do. How the camera gets to the overview depends on which camera is
// showing now.
bool BoardManager::lookAtCurrentPlayer(float seconds) {
    // Told on every call, before any early return, so a call that ends in false reaches it as
    // well.
    m_later.lookAtCurrentPlayer(seconds);
    if (!m_sceneLayer || !m_overviewCamera) return true;
    if (isAnimating()) return false;
    PxCamera* overview = m_overviewCamera->getCamera();
    if (Utils::overriddenCallRefused()) {
        rotateCameraToOverviewOrientation(overview);
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, false, 0.5f, PxCameraTransition::transitionAngle, nullptr);
        return true;
    }
    PxCameraController* current = sceneCamera();
    if (current == m_overviewCamera) return true;
    // From here on fromIntro covers both opening flights, since a resume flight that has finished
    // sets it too.
    bool fromIntro = current && current == m_introCamera;
    if (current && current == m_resumeCamera) {
        // A resume flight paused on its first frame goes on now; the overview waits for its end.
        if (!m_resumeCamera->isPlaying() && m_resumeCamera->wasPlayingAtPause()) {
            m_resumeCamera->setPaused(false);
            return false;
        }
        fromIntro = true;
    }
    // After an opening flight a table-top game cuts to the overview with no duration. The camera
    // is then updated in the same call instead of waiting for the next frame.
    if (fromIntro && m_controller && game().getTabletopMode()) {
        rotateCameraToOverviewOrientation(overview);
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, false, 0, PxCameraTransition::transitionAngle, nullptr);
        m_overviewCamera->update(10);
        return true;
    }
    if (!fromIntro && current && current == m_goToJailCamera) {
        // The way back from jail keeps its own pace, whatever was asked.
        rotateCameraToOverviewOrientation(overview);
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, 1.0f, PxCameraTransition::transitionDecelerateAngle,
                                       nullptr);
        return true;
    }
    // Flies back with the same factors as the way in, using the view that lookAtPropertyGroup
    // stored. Asked for 0.5 seconds from view 3 outside table-top mode, the flight takes 0.75.
    if (!fromIntro && current && current == m_activeManageCamera) {
        bool turnFlag = false;
        const Player* p = m_controller ? game().getCurrentPlayer() : nullptr;
        const ManageStyle style =
            modifyManageAnimParams(m_manageViewIndex, m_controller && game().getTabletopMode(),
                                   p ? static_cast<int>(p->getScreenOrientation()) : 0, seconds, turnFlag);
        // The manage camera gets its signed angle before the transition starts, because the flight
        // sets out from that angle and turnFlag decides its sign.
        rotateCameraToPlayerOrientation(m_activeManageCamera->getCamera(), turnFlag);
        rotateCameraToOverviewOrientation(overview);
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, seconds, transitionOf(style), m_easeCurve.get());
        return true;
    }
    // All remaining cases, such as the follow camera or an opening flight outside table-top mode,
    // glide over in the time asked for.
    rotateCameraToOverviewOrientation(overview);
    m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, seconds, PxCameraTransition::transitionDecelerateAngle,
                                   nullptr);
    return true;
}

// True means that a flight was running and has been stopped. The intro goes on to the overview at
// once, whereas the resume flight just stops and leaves the next move to a later call.
bool BoardManager::cancelIntroResumeCam() {
    PxCameraController* current = sceneCamera();
    if (!current) return false;
    // The scene's camera is known not to be null here, so being equal to the optional flight
    // proves that the flight exists before it is used.
    if (current == m_introCamera && m_introCamera->isPlaying()) {
        m_introCamera->stop();
        lookAtCurrentPlayer(0.5f);
        return true;
    }
    if (current == m_resumeCamera && m_resumeCamera->isPlaying()) {
        m_resumeCamera->stop();
        return true;
    }
    return false;
}

bool BoardManager::animatedCamerasBusy() const {
    // The casts give the list a single element type, as the manage cameras have a class of their
    // own. Cameras that are missing from the pack are null and skipped.
    for (const PxAnimatedCamera* c : {m_introCamera, m_resumeCamera, static_cast<PxAnimatedCamera*>(m_manageCameraVert),
                                      static_cast<PxAnimatedCamera*>(m_manageCameraHoriz)})
        if (c && (c->isAnimating() || c->isPlaying())) return true;
    return false;
}

// Swaps the upright and the sideways manage camera when the device is turned, and just while a
// manage view is the primary camera.
void BoardManager::orientationChanged() {
    if (!m_sceneLayer || !m_activeManageCamera) return;
    if (m_sceneLayer->getPrimaryCameraController() != m_activeManageCamera) return;
    const int32_t o = PxDeviceInfo::getOrientation();
    ManageCamera* next = (o == 2 || o == 8) ? m_manageCameraVert : m_manageCameraHoriz;
    if (!next || next == m_activeManageCamera) return;
    // The copy has to come before the active pointer moves on, or the camera would copy itself and
    // lose the running view. The cut without duration then carries on from the same state.
    next->copy(m_activeManageCamera);
    m_activeManageCamera = next;
    m_sceneLayer->setPrimaryCamera(next, false, 0, PxCameraTransition::transitionAngle, nullptr);
}

// Uses the same true and false as lookAtCurrentPlayer: false asks the caller to try again.
bool BoardManager::lookAtCurrentToken(float seconds) {
    m_later.lookAtCurrentToken(seconds);
    return showTokenFollowCamera(seconds);
}

// Table-top games have a follow camera of their own, which is not turned to a seat. A camera that
// is still animating is not restarted. Without a scene or a controller there is nothing to wait
// for, so the answer is true.
bool BoardManager::showTokenFollowCamera(float seconds) {
    if (!m_sceneLayer || !m_controller) return true;
    PxCameraController* camera = nullptr;
    if (game().getTabletopMode()) {
        if (m_followCameraTT.isAnimating()) return false;
        rotateCameraToOverviewOrientation(m_followCameraTT.getCamera());
        camera = &m_followCameraTT;
    } else {
        if (m_followCamera.isAnimating()) return false;
        // The follow type is chosen afresh each time, before the camera becomes the primary one.
        m_followCamera.chooseFollowType();
        rotateCameraToPlayerOrientation(m_followCamera.getCamera(), false);
        camera = &m_followCamera;
    }
    m_sceneLayer->setPrimaryCamera(camera, true, seconds, PxCameraTransition::transitionAngle, nullptr);
    return true;
}

// Both flights fall back to the overview when they are missing, and that second call reports to
// m_later again with the overview type. The overview case calls nothing further back, so this ends
// after one step.
void BoardManager::startCinematicStartCam(StartingCamType type) {
    m_later.startCinematicStartCam(type);
    if (!m_sceneLayer) return;
    switch (type) {
        case StartCamIntro:
            // Without the flight in the pack the game starts on the overview.
            if (!m_introCamera) return startCinematicStartCam(StartCamOverview);
            m_introCamera->play(0, 0, false);
            rotateCameraToCurrentOrientation(m_introCamera->getCamera(), false);
            m_sceneLayer->setPrimaryCamera(m_introCamera, false, 0, PxCameraTransition::transitionAngle, nullptr);
            break;
        case StartCamResume:
            if (!m_resumeCamera) return startCinematicStartCam(StartCamOverview);
            // Held on its first frame until the game looks at the player or a property group.
            m_resumeCamera->play(0, 0, false);
            // The update by zero puts the camera on its first frame before the pause holds it
            // there. lookAtCurrentPlayer and lookAtPropertyGroup later recognise this state by a
            // flight that is not playing but was when paused.
            m_resumeCamera->update(0);
            m_resumeCamera->setPaused(true);
            m_sceneLayer->setPrimaryCamera(m_resumeCamera, false, 0, PxCameraTransition::transitionAngle, nullptr);
            break;
        case StartCamOverview:
            if (!m_overviewCamera) return;
            rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
            m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, 0.5f, PxCameraTransition::transitionDecelerateAngle,
                                           nullptr);
            break;
        default:
            break;
    }
}

void BoardManager::startCinematicCam(signed char path) {
    // Handled before the controller check below, as this flight can start without one; just the
    // turn to the player's seat needs it.
    if (path == CinematicGoToJail && m_sceneLayer && m_goToJailCamera) {
        m_goToJailCamera->play(0, 0, false);
        rotateCameraToPlayerOrientation(m_goToJailCamera->getCamera(), false);
        m_sceneLayer->setPrimaryCamera(m_goToJailCamera, false, 0, PxCameraTransition::transitionAngle, nullptr);
        return;
    }
    if (!m_sceneLayer || !m_controller || path == CinematicGoToJail) {
        // Without the flight in the pack its end is reported as the headless board does.
        m_later.startCinematicCam(path);
        return;
    }
    PxCameraController* primary = m_sceneLayer->getPrimaryCameraController();
    const PxVector3 zero(0, 0, 0);
    // A player whose token is not drawn counts as standing at the origin, so the camera still gets
    // a point to work with.
    auto tokenAt = [&](short player) {
        const Token* t = getDrawnToken(player);
        return t ? t->getPosition() : zero;
    };
    switch (path) {
        case 0:
            // The path is set before the initial view, and the camera is started after it has
            // become the primary one. The numbers given to setPath are its own: the winner is
            // passed as 1 and the current player as 2.
            m_cinematicCamera.setPath(0, primary, zero, zero);
            m_cinematicCamera.setInitialView();
            rotateCameraToOverviewOrientation(m_cinematicCamera.getCamera());
            m_sceneLayer->setPrimaryCamera(&m_cinematicCamera, false, 0.5f, PxCameraTransition::transitionAngle,
                                           nullptr);
            m_cinematicCamera.start();
            // Updated by zero at once, so the first picture already comes from the path.
            m_cinematicCamera.update(0);
            break;
        case CinematicWinner:
        case CinematicCurrentPlayer:
            if (path == CinematicWinner)
                m_cinematicCamera.setPath(1, primary, zero, tokenAt(game().getWinnerID()));
            else
                m_cinematicCamera.setPath(2, primary, tokenAt(game().getCurrentPlayerID()), zero);
            m_cinematicCamera.setInitialView();
            rotateCameraToPlayerOrientation(m_cinematicCamera.getCamera(), false);
            m_sceneLayer->setPrimaryCamera(&m_cinematicCamera, true, 0.5f, PxCameraTransition::transitionAngle,
                                           nullptr);
            m_cinematicCamera.start();
            break;
        default:
            // Any other number starts the camera on the path it was last given and leaves the
            // primary camera as it is.
            m_cinematicCamera.start();
            break;
    }
}

// Flies to the manage view of a square's group. False means that the square has no view, that
// there is no controller, or that a camera is still moving and the caller should ask again.
bool BoardManager::lookAtPropertyGroup(short square, float seconds) {
    if (!m_controller) return false;
    if (!m_sceneLayer || !m_manageCameraVert || !m_manageCameraHoriz) {
        // Without the manage flights in the pack only the view's number is known.
        if (manageViewOfSquare(game(), square) < 0) return false;
        return m_later.lookAtPropertyGroup(square, seconds);
    }
    PxCameraController* primary = m_sceneLayer->getPrimaryCameraController();
    // A new flight waits until the running one has ended, so the two do not cut into each other.
    if (primary && primary->isAnimating()) return false;
    const int view = manageViewOfSquare(game(), square);
    if (view < 0) return false;
    const bool tabletop = game().getTabletopMode();
    int32_t o = PxDeviceInfo::getOrientation();
    if (tabletop) {
        IScreenManager* screens = m_controller ? m_controller->getScreens() : nullptr;
        // At a shared table the screen's orientation counts instead of the device's, which stays
        // as the fallback without a screen manager.
        o = screens ? screens->getCurrentOrientation() : o;
        // Orientations 2 and 8 are the upright ones, here and in the choice of camera below.
        // Outside table-top mode the setting is switched off again, so it does not linger from an
        // earlier game.
        PxDeviceInfo::setUseLandscapeFrustum(o != 2 && o != 8);
    } else {
        PxDeviceInfo::setUseLandscapeFrustum(false);
    }
    // Stored before the early returns below. lookAtCurrentPlayer needs the camera and the view for
    // the way back, and orientationChanged needs the camera.
    m_activeManageCamera = (o == 2 || o == 8) ? m_manageCameraVert : m_manageCameraHoriz;
    m_manageViewIndex = view;

    // These defaults hold when the flight starts anywhere but on the overview, for example from
    // one group to the next. From the overview the table changes them: view 0 at seat 8 takes 0.5
    // times 2, one second, and raises turnFlag.
    float duration = 0.5f;
    bool turnFlag = false;
    ManageStyle style = ManageStyle::SplineAngle;
    PxCameraController* current = sceneCamera();
    if (current == m_overviewCamera) {
        const Player* p = game().getCurrentPlayer();
        style = modifyManageAnimParams(view, tabletop, p ? static_cast<int>(p->getScreenOrientation()) : 0, duration,
                                       turnFlag);
    } else if (current && current == m_resumeCamera && !m_resumeCamera->isPlaying() &&
               m_resumeCamera->wasPlayingAtPause()) {
        // The first call just lets the held resume flight go on and answers false, so the caller
        // repeats the request.
        m_resumeCamera->setPaused(false);
        return false;
    }
    // Table-top games show the manage views just in these three situations.
    const bool managesGroups =
        m_controller && (m_controller->gameStarting() || m_controller->managing() || m_controller->cameFromTrade());
    if (tabletop && !managesGroups) {
        // Outside managing a table-top game keeps following the token.
        if (current != &m_followCameraTT) lookAtCurrentToken(seconds);
        return true;
    }
    // The turn and the setup for the stored view come before the camera is made primary, so the
    // transition already aims at the right place.
    rotateCameraToCurrentOrientation(m_activeManageCamera->getCamera(), turnFlag);
    m_activeManageCamera->setup(m_manageViewIndex);
    m_sceneLayer->setPrimaryCamera(m_activeManageCamera, true, duration, transitionOf(style), m_easeCurve.get());
    return true;
}
