// Which camera the scene shows: the overview, the camera following the current token, the cinematic flights, and
// the manage views' numbering and timing. The intro, resume, go-to-jail and manage cameras come from content that
// is not in the pack yet; where they are missing the comparisons with them simply never hold.

#include <cmath>

#include "app/util/Utils.h"
#include "board/BoardCameras.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxSceneGraph.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

using namespace pellix;

namespace {
using Style = BoardManager::ManageStyle;
struct Factor {
    float times;
    Style style;
};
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
constexpr int kGroupUtilities = 10, kGroupStations = 9;

float seatRadians(int seat) {
    switch (seat) {
        case 1:
            return 1.5707964f;
        case 4:
            return 4.712389f;
        case 8:
            return 3.14159265f;
        default:
            return 0;
    }
}
}  // namespace

int BoardManager::manageViewOfSquare(const Game& game, short square) {
    int group = game.getPropertyGroupID(square);
    // A utility shows the view of the square before it.
    if (group == kGroupUtilities) group = game.getPropertyGroupID(static_cast<int16_t>(square - 1));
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
    const int view = group - 1;
    return (view >= 0 && view <= 11) ? view : -1;
}

BoardManager::ManageStyle BoardManager::modifyManageAnimParams(int view, bool tabletop, int seat, float& duration,
                                                               bool& turnFlag) {
    if (view < 0 || view > 11) return Style::SplineAngle;
    const int column = !tabletop ? 0 : seat == 1 ? 1 : seat == 4 ? 2 : seat == 8 ? 3 : 0;
    const Factor& f = kManageFactors[view][column];
    duration *= f.times;
    if (view == 0 && column == 3) turnFlag = true;
    return f.style;
}

void BoardManager::rotateCameraToPlayerOrientation(PxCamera* camera, bool turnFlag) {
    if (!camera || !m_game || !m_game->getTabletopMode()) return;
    const Player* p = m_game->getCurrentPlayer();
    const float a = seatRadians(p ? static_cast<int>(p->getScreenOrientation()) : 0);
    camera->setPostOrientation(turnFlag ? a : -a);
}

void BoardManager::rotateCameraToOverviewOrientation(PxCamera* camera) {
    if (!camera || !m_game || !m_game->getTabletopMode()) return;
    camera->setPostOrientation(0);
}

PxCameraController* BoardManager::sceneCamera() const {
    PxSceneGraph* graph = scene();
    return graph ? graph->getCamera() : nullptr;
}

bool BoardManager::lookAtCurrentPlayer(float seconds) {
    m_later.lookAtCurrentPlayer(seconds);
    if (!m_sceneLayer || !m_overviewCamera) return true;
    if (isAnimating()) return false;
    if (Utils::s_networkOverriding && !Utils::s_overrideCallIsValid) {
        rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, false, 0.5f, PxCameraTransition::transitionAngle, nullptr);
        return true;
    }
    if (sceneCamera() == m_overviewCamera) return true;
    rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
    m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, seconds, PxCameraTransition::transitionDecelerateAngle,
                                   nullptr);
    return true;
}

bool BoardManager::lookAtCurrentToken(float seconds) {
    // A token still reaches its square at once (the walk is not drawn yet), so a camera following it would
    // only swing there and back within the turn: the scene keeps its camera until the walk is drawn.
    return m_later.lookAtCurrentToken(seconds);
}

bool BoardManager::showTokenFollowCamera(float seconds) {
    if (!m_sceneLayer || !m_game) return true;
    PxCameraController* camera = nullptr;
    if (m_game->getTabletopMode()) {
        if (m_followCameraTT.isAnimating()) return false;
        rotateCameraToOverviewOrientation(m_followCameraTT.getCamera());
        camera = &m_followCameraTT;
    } else {
        if (m_followCamera.isAnimating()) return false;
        m_followCamera.chooseFollowType();
        rotateCameraToPlayerOrientation(m_followCamera.getCamera(), false);
        camera = &m_followCamera;
    }
    m_sceneLayer->setPrimaryCamera(camera, true, seconds, PxCameraTransition::transitionAngle, nullptr);
    return true;
}

void BoardManager::startCinematicStartCam(StartingCamType type) {
    m_later.startCinematicStartCam(type);
    // No intro or resume flight exists in the pack yet: those types change nothing.
    if (type != StartCamOverview || !m_sceneLayer || !m_overviewCamera) return;
    rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
    m_sceneLayer->setPrimaryCamera(m_overviewCamera, true, 0.5f, PxCameraTransition::transitionDecelerateAngle,
                                   nullptr);
}

void BoardManager::startCinematicCam(signed char path) {
    if (!m_sceneLayer || !m_game || path == CinematicGoToJail) {
        // The go-to-jail flight is content still to come; its end is reported as the headless board does.
        m_later.startCinematicCam(path);
        return;
    }
    PxCameraController* primary = m_sceneLayer->getPrimaryCameraController();
    const PxVector3 zero(0, 0, 0);
    auto tokenAt = [&](short player) {
        const Token* t = getDrawnToken(player);
        return t ? t->getPosition() : zero;
    };
    switch (path) {
        case 0:
            m_cinematicCamera.setPath(0, primary, zero, zero);
            m_cinematicCamera.setInitialView();
            rotateCameraToOverviewOrientation(m_cinematicCamera.getCamera());
            m_sceneLayer->setPrimaryCamera(&m_cinematicCamera, false, 0.5f, PxCameraTransition::transitionAngle,
                                           nullptr);
            m_cinematicCamera.start();
            m_cinematicCamera.update(0);
            break;
        case CinematicWinner:
        case CinematicCurrentPlayer:
            if (path == CinematicWinner)
                m_cinematicCamera.setPath(1, primary, zero, tokenAt(m_game->getWinnerID()));
            else
                m_cinematicCamera.setPath(2, primary, tokenAt(m_game->getCurrentPlayerID()), zero);
            m_cinematicCamera.setInitialView();
            rotateCameraToPlayerOrientation(m_cinematicCamera.getCamera(), false);
            m_sceneLayer->setPrimaryCamera(&m_cinematicCamera, true, 0.5f, PxCameraTransition::transitionAngle,
                                           nullptr);
            m_cinematicCamera.start();
            break;
        default:
            m_cinematicCamera.start();
            break;
    }
}

bool BoardManager::lookAtPropertyGroup(short square, float seconds) {
    // Which view the square's group has; the manage cameras that show it are content still to come.
    if (!m_game || manageViewOfSquare(*m_game, square) < 0) return false;
    return m_later.lookAtPropertyGroup(square, seconds);
}
