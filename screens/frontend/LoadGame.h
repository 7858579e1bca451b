#pragma once
// The load-game screen (slot 10, "xibLoadGame", no landscape layout): a window with a scrolling list of saves
// (one SaveSlotButton each, at most 20), its scroll indicator and a return button.
//
// The game controller sends the saves to list (kLoadGameShow opens the screen, kLoadGameRefresh refreshes it); the
// screen copies each save's id, kind and times when it lists it, so an erased save's metadata is never read again. A
// slot's button posts kEventLoadSlot with a LoadGameData, its trash button kEventDeleteSlotQuestion with the save id;
// once the scale-out has ended the screen posts kEventLoadStarting after a confirmed load (kGameLoaded),
// kLoadedGameSetup after a network load (kNetworkGameLoaded) or kEventLoadGameClosed after back. Presses while the
// screen shows or hides are ignored.

#include <cstdint>
#include <string>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class QuorvaneScrollView;
class SaveSlotButton;
class ScrollIndicator;
class UIView;
class vUILabel;

class LoadGame : public BaseViewController, public LoadGameProtocol {
    D_DECLARE_CLASS(LoadGame, BaseViewController)

public:
    static constexpr int kMaxSaveGames = 20;
    static constexpr uint32_t kTitleText = 0xA1BCAFB0, kBackText = 0xF2A99630;
    static constexpr uint32_t kPlayersFormat = 0x30683A8E, kHoursFormat = 0x863161A6, kMinutesFormat = 0xB64D338B;

    // What the screen keeps of a listed save.
    struct Slot {
        int32_t id = 0;
        uint8_t kind = 0;
        double saveTime = 0;
        double gameTime = 0;
        int8_t players = 0;
    };

    LoadGame() = default;

    virtual Kestrin::dObject* resumeButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveSlotPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveSlotDeleted(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    void processEventShowGameLoad(SaveGameSlotData* slots) override;
    void processEventRefreshSlots(SaveGameSlotData* slots) override;
    void loadUserSelected() override { m_bLoadChosen = 1; }
    void loadWireless() override { m_bWirelessLoad = 1; }
    void hardwareKeyPressed(int key) override;

    // Builds the views and, on the first call, the 20 slot entries.
    void loadViews();
    void refreshLoadButtons(const SaveGameSlotData& slots);
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // The date line of a save time ("%b %d, %Y %I:%M %p" in local time) and the players-and-time line.
    static std::string dateText(double saveTime);
    static std::string detailsText(int players, double gameTime);

    // Outlets of the layout (the logo is the base's m_logoImageView).
    ScrollIndicator* m_scrollIndicator = nullptr;
    QuorvaneScrollView* m_slotScrollView = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_returnLabel = nullptr;
    UIView* m_windowView = nullptr;
    vUILabel* m_titleLabel = nullptr;

    int32_t m_nSlotCount = 0;
    Slot m_aSlots[kMaxSaveGames] = {};
    SaveSlotButton* m_apSlotButtons[kMaxSaveGames] = {};  // owned
    uint8_t m_bLoadChosen = 0;
    uint8_t m_bWirelessLoad = 0;
    int32_t m_nCloseEvent = -1;

protected:
    ~LoadGame() override = default;

private:
    void unloadButtons();
    const Slot* slotOf(Kestrin::dArray* arguments) const;
};
