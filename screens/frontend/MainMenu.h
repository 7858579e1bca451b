#pragma once
// The main menu (slot 3, "xibMainMenu" and its landscape records "xibMainMenuL"): the turning light beams, the
// three mode icons with their pop-up lists, flares and captions, the logo with its sheen and flares, and the
// bottom bar's icons.
//
// A mode icon starts a new game of its mode at once (play kNewGame, learner's mode kNewLearnersGame, table-top
// kNewTabletopGame) unless saved games of the mode exist; then it opens the mode's list: new game, resume (when an
// autosave can be resumed) and load game. The bar's buttons post their screen events with a 1 s guard between presses;
// tell a friend fills the platform's e-mail composer. Showing the menu plays its intro (icons started 0, 0.25 and 0.5 s
// in, the bar faded in over 1.5 s), during which the menu counts as animating.
//
// The music caption and button are made by the layout but placed in no parent: they hold the layout's reference,
// which postUnload gives back, and the local-network flares belong to their group, which goes with the tree.
//
// Main thread only.

#include <cstdint>

#include "screens/IMailComposer.h"
#include "screens/frontend/MusicPopupViewController.h"

namespace Kestrin {
class dTimer;
}
class FlareControl;
class PopupList;
class QuorvaneButton;
class UIImage;
class UIImageView;
class vUILabel;

class MainMenu : public MusicPopupViewController, public MainMenuProtocol {
    D_DECLARE_CLASS(MainMenu, MusicPopupViewController)

public:
    static constexpr int kFrameCount = 25;
    static constexpr float kPressCooldown = 1.0f;
    // Popup entries.
    static constexpr uint32_t kNewGameText = 0x09896FFB, kResumeText = 0xDAF66C6B, kLoadGameText = 0x7206555C;
    static constexpr uint32_t kMailSubject = 0x77DD7081, kMailBody = 0xEBF06B34;
    static constexpr uint32_t kBarCaptions[5] = {0x4829F3FE, 0x04809947, 0x8ED3ED6F, 0x9E95DCA7, 0x7380F158};
    static constexpr uint32_t kIconCaptions[3] = {0x258E734E, 0x7D51979E, 0xD384B1BE};
    // The frame names of the mode icons, "icon_Play_000" to "icon_Play_024" and so on.
    static const char* const kPlayFrames[kFrameCount];
    static const char* const kLearnersFrames[kFrameCount];
    static const char* const kTabletopFrames[kFrameCount];
    static const char* const kLocalNetworkFrames[kFrameCount];

    MainMenu() = default;

    virtual Kestrin::dObject* play(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* learnersMode(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tabletopMode(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* moreGames(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tellAFriend(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* stats(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* options(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* music(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* help(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* banner(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* playPopupPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tabletopPopupPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* teacherPopupPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* animationTimerFired(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* fadeInAnimationDidStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* bottomBarAnimationDidStop(Kestrin::dArray* arguments);

    // --- what the screen manager asks ---
    void setVisible(bool visible) override;
    void update(float dt) override;
    void setAutosaveNormalAvailable(int32_t resumable, int32_t savesPresent) override;
    void setAutosaveTabletopAvailable(int32_t resumable, int32_t savesPresent) override;
    void setAutosaveTeacherAvailable(int32_t resumable, int32_t savesPresent) override;
    void hardwareKeyPressed(int key) override;
    // Nothing sets a banner, and the menu does nothing as it joins a view.
    void clearBannerData(Kestrin::dObject*) {}
    void willMoveToSuperview(UIView*) {}

    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;

    void playAnimations();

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

    // Own members.
    Kestrin::dTimer* m_pLearnersTimer = nullptr;  // retained
    Kestrin::dTimer* m_pTabletopTimer = nullptr;  // retained
    UIImage* m_pLogoImage = nullptr;              // retained
    bool m_bNormalResumable = false, m_bTabletopResumable = false, m_bTeacherResumable = false;
    bool m_bNormalSavesPresent = false, m_bTabletopSavesPresent = false, m_bTeacherSavesPresent = false;
    Kestrin::dObject* m_pBannerURL = nullptr;  // nothing sets it
    float m_fPressCooldown = 0;

protected:
    ~MainMenu() override = default;

private:
    enum Mode { kModeNormal, kModeTabletop, kModeTeacher };

    void releaseLayoutViews();
    void initAnimationsWithBundle();
    void playPopupUpdateStrings();
    void tabletopPopupUpdateStrings();
    void teacherPopupUpdateStrings();
    void updatePopupStrings(Mode mode);
    void modePressed(Mode mode, QuorvaneButton* button);
    void popupPressed(Mode mode, Kestrin::dArray* arguments);
    bool barPress(Kestrin::dArray* arguments, QuorvaneButton* button);
    void playButton(QuorvaneButton* button, double delay, Kestrin::dTimer** timer);
    void fadeInElement(UIView* view, double delay);
    void fadeInLastElementBottomBar(UIView* view, double delay);
    void fadeIn(UIView* view, double delay, const char* didStop);
    static void dropTimer(Kestrin::dTimer*& timer);
};
