/*
 * Passes the screens' requests on to the borrowed game controller. Sounds, options and the
 * end-turn timer go through the controller's static functions, so the last two answer even when no
 * controller is held. The setters do nothing without one, and most queries fall back to zero,
 * false or -1. The one real computation projects a board square to a screen rectangle, using the
 * controller's board and its scene's camera.
 */
#include "app/ScreenControllerServices.h"

#include <algorithm>
#include <cmath>

#include "engine/world/PxCamera.h"
#include "game/controller/GameController.h"
#include "game/controller/IBoardManager.h"

namespace Qel {
namespace QuorvaneZerirad {

void ScreenControllerServices::playSFX(SFX sound, bool always) {
    GameController::playSFX(m_controller, sound, always ? 1 : 0);
}

void ScreenControllerServices::setPaused(bool paused) {
    if (m_controller) m_controller->setPaused(paused);
}

const OptionsData* ScreenControllerServices::getOptions() {
    return &GameController::getOptions();
}

// The same rule set as getSelectedRuleSet, narrowed to 32 bits.
uint32_t ScreenControllerServices::getUIRuleSet() const {
    return uint32_t(m_controller ? m_controller->getSelectedRuleSet() : 0);
}

float ScreenControllerServices::getEndTurnTimer() const {
    return GameController::getEndTurnTimer();
}

// -1 means there is no controller, since 0 could be taken for a state.
int32_t ScreenControllerServices::getControllerState() const {
    return m_controller ? m_controller->getState() : -1;
}

bool ScreenControllerServices::tutorialSquareOnScreen(int32_t page, CGRect& out) const {
    return m_controller && m_controller->namedSquareOnScreen(page, out);
}

// Projects the square's four ground corners and returns the upright box around them. On false, out
// keeps its old value.
bool ScreenControllerServices::squareOnScreen(int16_t square, CGRect& out) const {
    IBoardManager* board = m_controller ? m_controller->getBoard() : nullptr;
    const ISceneManager* scene = m_controller ? m_controller->getSceneLayer() : nullptr;
    // Through the camera the board is drawn with (at a table's seat it is turned with the screen).
    const pellix::PxCamera* camera = scene ? scene->getRenderCamera() : nullptr;
    float x = 0, z = 0, w = 0, d = 0;
    if (!board || !camera || !board->getSquareArea(square, x, z, w, d)) return false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int corner = 0; corner < 4; ++corner) {
        float sx = 0, sy = 0;
        // Bit 0 of the corner adds the width and bit 1 the depth, so corner 2 is (x, z + d). All
        // corners lie at height 0.
        const pellix::PxVector3 at(x + (corner & 1 ? w : 0), 0, z + (corner & 2 ? d : 0));
        // A corner off the screen's edge still has its place beyond it (the projection says false for it): only a
        // corner behind the camera has none.
        camera->getPointOnScreenFromPosition(at, sx, sy);
        if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
        // Corner 0 seeds the bounds; starting from the zeros would stretch the box to the screen's
        // origin. Corners at sx 100, 180, 90 and 190 give left 90 and right 190, so a width of
        // 100.
        left = corner ? std::min(left, sx) : sx, right = corner ? std::max(right, sx) : sx;
        top = corner ? std::min(top, sy) : sy, bottom = corner ? std::max(bottom, sy) : sy;
    }
    out = CGRectMake(left, top, right - left, bottom - top);
    return true;
}

// Without a controller the caller's vector is left as it was.
void ScreenControllerServices::tutorialPiecesOnScreen(int32_t page, std::vector<CGRect>& out) const {
    if (m_controller) m_controller->tutorialPiecesOnScreen(page, out);
}

unsigned long ScreenControllerServices::getSelectedRuleSet() const {
    return m_controller ? m_controller->getSelectedRuleSet() : 0;
}

void ScreenControllerServices::setStringTable(pellix::PxDictionary* strings) {
    if (m_controller) m_controller->setStringTable(strings);
}

bool ScreenControllerServices::isPaused() const {
    return m_controller && m_controller->isPaused();
}

uint8_t ScreenControllerServices::pendingManagePropChanges() const {
    return m_controller ? m_controller->pendingManagePropChanges() : 0;
}

bool ScreenControllerServices::isGameTabletop() const {
    return m_controller && m_controller->getGame()->getTabletopMode() != 0;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
