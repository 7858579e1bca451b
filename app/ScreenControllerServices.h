#pragma once
// The game controller as the screens reach it (screens/IControllerServices.h): its sound effects, pause flag,
// options, rule set and string table. Borrows the controller, which outlives the screens' use of it.
//
// Main thread only.

#include "screens/IControllerServices.h"

class GameController;

namespace Qel {
namespace QuorvaneZerirad {

class ScreenControllerServices final : public IControllerServices {
public:
    explicit ScreenControllerServices(GameController* controller) : m_controller(controller) {}

    void playSFX(SFX sound, bool always) override;
    void setPaused(bool paused) override;
    const OptionsData* getOptions() override;
    uint32_t getUIRuleSet() const override;
    unsigned long getSelectedRuleSet() const override;
    void setStringTable(pellix::PxDictionary* strings) override;
    bool isPaused() const override;
    uint8_t pendingManagePropChanges() const override;
    bool isGameTabletop() const override;
    float getEndTurnTimer() const override;
    int32_t getControllerState() const override;
    bool tutorialSquareOnScreen(int32_t page, CGRect& out) const override;
    bool squareOnScreen(int16_t square, CGRect& out) const override;
    void tutorialPiecesOnScreen(int32_t page, std::vector<CGRect>& out) const override;

private:
    GameController* m_controller;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
