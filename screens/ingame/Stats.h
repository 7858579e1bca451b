#pragma once
// The statistics screen (slot 17, "xibStats"): a framed window with a title, eight caption and value rows (games
// won out of played, in all and against each computer level, then the most money, houses and hotels), and a dock
// with the return, reset and dice-statistics groups and, over the reset one, the main-menu group. From the menus
// it offers return, reset and the heat map; at the end of a game (the menu background hidden when it loads) only
// the main menu. The heat-map button closes the screen first and hands the dice counts on (kShowHeatMap) only once the
// scale-out has ended.
//
// The statistics record is the controller's and only read here; before one arrives the values keep the layout's
// texts. The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.
// Main thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class UIView;
class vUILabel;

class Stats : public BaseViewController, public StatsProtocol {
    D_DECLARE_CLASS(Stats, BaseViewController)

public:
    enum StatsState : int32_t { kStateMenus = 0, kStateGameOver = 1 };

    Stats() = default;

    // Every dock button, on touch up inside; told apart by the sender.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void hardwareKeyPressed(int key) override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void postLoad() override;
    void postUnload() override;

    // --- the screen manager's port ---
    void setStatData(const StatData* stats, uint32_t ruleSet) override;
    intptr_t getGameID() override { return intptr_t(m_gameId); }

    void setStatsState(StatsState state);
    StatsState getStatsState() const { return m_state; }

    // Outlets of the layout (plain pointers into the view tree); rows k counted from the top.
    UIView* m_pWindow = nullptr;
    vUILabel* m_apCaptionLabel[8] = {};
    vUILabel* m_apValueLabel[8] = {};
    vUILabel* m_pTitleLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pResetButton = nullptr;
    vUILabel* m_pResetLabel = nullptr;
    QuorvaneButton* m_pDiceStatsButton = nullptr;
    vUILabel* m_pDiceStatsLabel = nullptr;
    // The main-menu button of the game's end.
    QuorvaneButton* m_pInGameDiceStatsButton = nullptr;
    vUILabel* m_pInGameDiceStatsLabel = nullptr;

    const StatData* m_pStatData = nullptr;  // the controller's
    uint32_t m_gameId = 0;
    uint16_t m_currencyChar = 0;  // 0: the current rule pack's own
    int32_t m_nCloseEvent = -1;
    StatsState m_state = kStateMenus;

protected:
    ~Stats() override = default;

private:
    void _refreshUI();
    void cleanup();
};
