#include "app/ScreenControllerServices.h"

#include "game/controller/GameController.h"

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

uint32_t ScreenControllerServices::getUIRuleSet() const {
    return uint32_t(m_controller ? m_controller->getSelectedRuleSet() : 0);
}

float ScreenControllerServices::getEndTurnTimer() const {
    return GameController::getEndTurnTimer();
}

int32_t ScreenControllerServices::getControllerState() const {
    return m_controller ? m_controller->getState() : -1;
}

bool ScreenControllerServices::tutorialSquareOnScreen(int32_t page, CGRect& out) const {
    return m_controller && m_controller->namedSquareOnScreen(page, out);
}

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
