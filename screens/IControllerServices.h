#pragma once
// The game controller as the screens reach it besides its event queue: the sound effects, the pause flag, the
// options record, the rule set in use and the string table the controller reads its texts from. The screens link
// no controller code: the composition root hands the screen manager an implementation over the game's controller
// (UIManager::setControllerServices), and without one sounds are dropped and the queries answer nothing.
//
// Borrowed: the implementation outlives the screen manager's use of it. Main thread only.

#include <cstdint>
#include <vector>

#include "game/events/SoundEffects.h"
#include "uikit/foundation/CGGeometry.h"

namespace pellix {
class PxDictionary;
}
struct OptionsData;

class IControllerServices {
public:
    // Plays the sound effect of the id; always = false drops it while a network game is paused.
    virtual void playSFX(SFX sound, bool always) = 0;
    virtual void setPaused(bool paused) = 0;
    // The controller's options record, for the options screen to show.
    virtual const OptionsData* getOptions() = 0;
    // The rule set in use, and the one selected for the next game.
    virtual uint32_t getUIRuleSet() const = 0;
    virtual unsigned long getSelectedRuleSet() const = 0;
    // The string table the controller reads its texts from; borrowed, null for none.
    virtual void setStringTable(pellix::PxDictionary* strings) = 0;
    // The game's pause flag, whether the player who manages has changes not yet applied, and the game's table-top
    // mode (the build screen's buttons and placement); without a game, none of them.
    virtual bool isPaused() const { return false; }
    virtual uint8_t pendingManagePropChanges() const { return 0; }
    virtual bool isGameTabletop() const { return false; }
    // The seconds left of the controller's end-turn countdown (the HUD's notification counts them).
    virtual float getEndTurnTimer() const { return 0; }
    // The controller's state (42 once a game is over); -1 without a controller.
    virtual int32_t getControllerState() const { return -1; }
    // Where the board square a tutorial page names shows on the screen (points); false for a page that names
    // none, or without a board.
    virtual bool tutorialSquareOnScreen(int32_t /*page*/, CGRect& /*out*/) const { return false; }
    // Where board square q (0 to 39) shows on the screen (points, the box of its tile's corners) through the camera
    // the board is drawn with; false for a square out of sight behind the camera, or without a board.
    virtual bool squareOnScreen(int16_t /*square*/, CGRect& /*out*/) const { return false; }
    // The board's pieces the tutorial page speaks of (the token just moved, the dice of a double), on the screen;
    // appended to out.
    virtual void tutorialPiecesOnScreen(int32_t /*page*/, std::vector<CGRect>& /*out*/) const {}

protected:
    ~IControllerServices() = default;
};
