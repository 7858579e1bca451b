#pragma once
// The main menu (slot 3, "xibMainMenu" and its landscape records "xibMainMenuL"): the turning light beams, the
// three mode icons with their pop-up lists, flares and captions, the logo with its sheen and flares, and the
// bottom bar's icons.
//
// Declared so far: the class record, the outlets the layouts fill and the named actions the layout wires (no
// effect yet). The screen's behaviour comes with the front-end screens (see SplashScreen.h on linking).
//
// The music caption and button are made by the layout but placed in no parent: they hold the layout's reference,
// which postUnload gives back, and the local-network flares belong to their group, which goes with the tree.

#include "screens/BaseViewController.h"

class FlareControl;
class PopupList;
class QuorvaneButton;
class UIImageView;
class vUILabel;

class MainMenu : public BaseViewController {
    D_DECLARE_CLASS(MainMenu, BaseViewController)

public:
    MainMenu() = default;

    virtual Kestrin::dObject* play(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* learnersMode(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tabletopMode(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tellAFriend(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* stats(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* options(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* music(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* help(Kestrin::dArray* arguments);

    // Gives back the unattached views' references and forgets every outlet.
    void postUnload() override;
    void dealloc() override;

    // Outlets of the layouts.
    QuorvaneButton* m_playButton = nullptr;
    QuorvaneButton* m_learnersButton = nullptr;
    QuorvaneButton* m_tabletopButton = nullptr;
    PopupList* m_playPopup = nullptr;
    PopupList* m_teacherPopup = nullptr;
    PopupList* m_tabletopPopup = nullptr;
    vUILabel* m_playLabel = nullptr;
    vUILabel* m_learnersLabel = nullptr;
    vUILabel* m_tabletopLabel = nullptr;
    QuorvaneButton* m_tellAFriendButton = nullptr;
    QuorvaneButton* m_statsButton = nullptr;
    QuorvaneButton* m_optionsButton = nullptr;
    QuorvaneButton* m_musicButton = nullptr;  // unattached: holds the layout's reference
    QuorvaneButton* m_helpButton = nullptr;
    vUILabel* m_tellAFriendLabel = nullptr;
    vUILabel* m_statsLabel = nullptr;
    vUILabel* m_optionsLabel = nullptr;
    vUILabel* m_musicLabel = nullptr;  // unattached: holds the layout's reference
    vUILabel* m_helpLabel = nullptr;
    UIImageView* m_gameLogoImage = nullptr;
    FlareControl* m_logoFlares = nullptr;
    FlareControl* m_cornerFlares = nullptr;
    FlareControl* m_playFlares = nullptr;
    FlareControl* m_tabletopFlares = nullptr;
    FlareControl* m_learnersFlares = nullptr;
    FlareControl* m_networkFlares = nullptr;  // in the unattached local-network group

protected:
    ~MainMenu() override = default;

private:
    void releaseLayoutViews();
};
