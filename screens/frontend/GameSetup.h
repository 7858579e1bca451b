#pragma once
// The game set-up screen: one class for slot 7 ("xibGameSetup") and slot 8, the table-top set-up
// ("xibGameSetupTT"); both layouts fill the same members. A window with four player boxes, the computer-player
// level and cheats rows with their pop-up lists, the cheats marker and its information button, a waiting
// indicator and a dock of four icon groups (back, board environment, house rules, play). Only the table-top
// layout has the board picture.
//
// Declared so far: the class record, the outlets the layouts fill and the named action every button sends (no
// effect yet). The screen's behaviour comes with the front-end screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class PopupList;
class QuorvaneButton;
class UIActivityIndicatorView;
class UIImageView;
class UIView;
class vUILabel;

class GameSetup : public BaseViewController {
    D_DECLARE_CLASS(GameSetup, BaseViewController)

public:
    // The views of one player's box, as the layouts fill them (plain pointers into the tree). In the table-top
    // layout the boxes of players 2 to 4 hold the turned classes.
    struct PlayerBoxGameSetup {
        QuorvaneButton* m_tokenButton = nullptr;
        QuorvaneButton* m_typeButton = nullptr;
        QuorvaneButton* m_addButton = nullptr;
        UIImageView* m_tokenImage = nullptr;
        UIImageView* m_typeImage = nullptr;
        vUILabel* m_tokenLabel = nullptr;
        vUILabel* m_typeLabel = nullptr;
        vUILabel* m_readyLabel = nullptr;
        vUILabel* m_addLabel = nullptr;
    };
    static constexpr int kPlayerBoxes = 4;

    GameSetup() = default;

    // Sent by all nineteen buttons of either layout; the sender tells them apart.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // The tree goes with the unload: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layouts.
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_playButton = nullptr;
    vUILabel* m_playLabel = nullptr;
    QuorvaneButton* m_environmentButton = nullptr;
    vUILabel* m_environmentLabel = nullptr;
    QuorvaneButton* m_houseRulesButton = nullptr;
    vUILabel* m_houseRulesLabel = nullptr;
    QuorvaneButton* m_backButton = nullptr;
    vUILabel* m_backLabel = nullptr;
    QuorvaneButton* m_aiLevelButton = nullptr;
    vUILabel* m_aiLevelValueLabel = nullptr;
    vUILabel* m_aiLevelTitleLabel = nullptr;
    PopupList* m_aiLevelPopup = nullptr;
    QuorvaneButton* m_cheatsButton = nullptr;
    vUILabel* m_cheatsValueLabel = nullptr;
    vUILabel* m_cheatsTitleLabel = nullptr;
    PopupList* m_cheatsPopup = nullptr;
    UIActivityIndicatorView* m_waitingIndicator = nullptr;
    UIImageView* m_cheatsDisabledImage = nullptr;
    QuorvaneButton* m_cheatsInfoButton = nullptr;
    UIImageView* m_boardImage = nullptr;  // the table-top layout only
    PlayerBoxGameSetup m_playerBoxOutlets[kPlayerBoxes];
    UIView* m_windowView = nullptr;

protected:
    ~GameSetup() override = default;
};
