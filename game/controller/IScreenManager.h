#pragma once
// The screen manager as the game controller reaches it: its event queue, the requests the controller copies
// into it (dialogs, the pass-device balloon, tutorials), what shows, the UI pack switch and the shared set-up
// and language records. Nothing else of the screens: the controller links no screen code, so a program without
// screens (the simulator, the tests) hands in a stand-in, and the game hands in its screen manager.
//
// Handed to the controller at init and borrowed: the screen manager outlives the controller.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EventHandler;
struct DialogInit;
struct GameSetupData;
struct LanguageSelectionData;
struct PassDeviceInit;
struct TutorialInit;

// A text the controller handed over before the language changed: as it was shown and as it reads now.
struct RetoldText {
    std::u16string before, after;
};

// The overlays isDialogVisible counts: the modal dialogs and screens alone, or the buy prompt too.
enum class DialogKinds : uint8_t {
    Dialogs = 0,
    DialogsAndPurchase = 1,
};

// A screen slot's view controller as the controller asks about it.
class IViewController {
public:
    virtual bool isVisible() const = 0;
    virtual bool isAnimating() const = 0;
    // Closes the view's popups; true when one was open.
    virtual bool hideAllPopups() = 0;

protected:
    ~IViewController() = default;
};

class IScreenManager {
public:
    enum HudType : int32_t { HudNone = 0, HudNormal = 1, HudTabletop = 2 };
    // The screen slots the controller asks about.
    enum ScreenSlot : int {
        SlotEventLog = 16,
        SlotBuild = 21,
        SlotTradePartners = 24,
        SlotMoneyKeypad = 27,
        SlotPause = 31,
        SlotDialog = 36,
    };

    // The queue that receives the UI events; records posted there belong to the screen manager.
    virtual EventHandler* getEventQueue() = 0;
    // The queue the screens answer to (the controller's), or null.
    virtual EventHandler* getGameController() const = 0;
    virtual void setGameController(EventHandler* controller) = 0;

    // The shared game set-up record and the language record; setLanguageSelection copies the given record (null
    // changes nothing).
    virtual GameSetupData* getSetupData() = 0;
    virtual const LanguageSelectionData* getLanguageSelection() const = 0;
    virtual void setLanguageSelection(const LanguageSelectionData* data) = 0;

    // Each copies the request, texts included, before it returns: the caller's record and buffers may be reused.
    virtual void queueDialog(DialogInit& init, unsigned char force) = 0;
    virtual void queuePassDevice(PassDeviceInit& init) = 0;
    virtual void queueTutorial(TutorialInit& init) = 0;
    // The language changed: a text still shown or waiting to show (an open dialog, the texts over the board, the
    // card) that reads `before` reads `after` from now on. A manager without such screens does nothing.
    virtual void retellTexts(const std::vector<RetoldText>& texts) { (void)texts; }
    // Closes the tutorial's pages when that tutorial is the one up, as if they had been read; otherwise nothing.
    virtual void closeTutorial(int32_t tutorial) = 0;

    // A modal overlay (of the kinds asked for: the buy prompt counts with DialogsAndPurchase); a full-window
    // screen; the tutorial; an interactive screen or the in-game head-up display.
    virtual bool isDialogVisible(DialogKinds kinds) const = 0;
    virtual bool isWindowScreenVisible() const = 0;
    virtual bool isTutorialVisible() const = 0;
    // A tutorial request waits in the screen manager's queue, not shown yet.
    virtual bool isTutorialComing() const = 0;
    virtual bool isInteractableUIVisible() const = 0;
    // A shown screen runs its show or hide animation: the screens then swallow every touch, a finger on the dice
    // included.
    virtual bool isAnyViewAnimating() const = 0;
    // The view controller of a screen slot, or null when the screen manager keeps none for it.
    virtual IViewController* getViewController(int slot) = 0;
    // Replaces the event log's lines by those of a saved game's event-log block (length bytes); the bytes read,
    // -1 for a block the log refuses, 0 where no log is kept.
    virtual int32_t loadEventLog(const char* block, size_t length) = 0;
    virtual void setHudType(HudType type) = 0;
    // The orientation the screens are laid out for (1, 2, 4 or 8; 0 before the first layout). In table-top mode
    // the board turns its cameras by it.
    virtual int32_t getCurrentOrientation() const = 0;
    // An orientation's turn from the natural one: 1 a quarter, 4 three quarters, 8 a half, anything else none.
    static float screenOrientationToRadians(int32_t orientation) {
        switch (orientation) {
            case 1:
                return 1.5707964f;
            case 4:
                return 4.712389f;
            case 8:
                return 3.1415927f;
            default:
                return 0.0f;
        }
    }

    // Switches the screens to a UI pack: select it, build every screen's views, finish.
    virtual void initUI(unsigned long uiPackId) = 0;
    virtual void loadAllViews() = 0;
    virtual void finishUIInit() = 0;

protected:
    ~IScreenManager() = default;
};
