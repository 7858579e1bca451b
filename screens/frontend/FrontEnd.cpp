#include "screens/QuorvaneButton.h"
#include "screens/frontend/Background.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/MainMenu.h"
#include "screens/frontend/SplashScreen.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(SplashScreen);
D_IMPLEMENT_CLASS(Background);
D_IMPLEMENT_CLASS(LanguageSelection);
D_IMPLEMENT_CLASS(MainMenu);
D_INSTALL_SELECTOR(SplashScreen, lastIconAnimatedIn);
D_INSTALL_SELECTOR(Background, animationTimerFired);
D_INSTALL_SELECTOR(LanguageSelection, action);
D_INSTALL_SELECTOR(MainMenu, play);
D_INSTALL_SELECTOR(MainMenu, learnersMode);
D_INSTALL_SELECTOR(MainMenu, tabletopMode);
D_INSTALL_SELECTOR(MainMenu, tellAFriend);
D_INSTALL_SELECTOR(MainMenu, stats);
D_INSTALL_SELECTOR(MainMenu, options);
D_INSTALL_SELECTOR(MainMenu, music);
D_INSTALL_SELECTOR(MainMenu, help);

Kestrin::dObject* SplashScreen::lastIconAnimatedIn(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Background::animationTimerFired(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* LanguageSelection::action(Kestrin::dArray*) {
    return nullptr;
}

#define QV_MAIN_MENU_ACTION(name)                        \
    Kestrin::dObject* MainMenu::name(Kestrin::dArray*) { \
        return nullptr;                                  \
    }
QV_MAIN_MENU_ACTION(play)
QV_MAIN_MENU_ACTION(learnersMode)
QV_MAIN_MENU_ACTION(tabletopMode)
QV_MAIN_MENU_ACTION(tellAFriend)
QV_MAIN_MENU_ACTION(stats)
QV_MAIN_MENU_ACTION(options)
QV_MAIN_MENU_ACTION(music)
QV_MAIN_MENU_ACTION(help)
#undef QV_MAIN_MENU_ACTION

void MainMenu::releaseLayoutViews() {
    // The portrait layout puts the music caption and button in no parent, so the layout's reference is theirs
    // alone; in the landscape records' tree they have a parent, which holds them.
    if (m_musicButton && !m_musicButton->superview()) m_musicButton->release();
    if (m_musicLabel && !m_musicLabel->superview()) m_musicLabel->release();
    m_musicButton = nullptr;
    m_musicLabel = nullptr;
    m_playButton = m_learnersButton = m_tabletopButton = m_tellAFriendButton = m_statsButton = m_optionsButton =
        m_helpButton = nullptr;
    m_playPopup = m_teacherPopup = m_tabletopPopup = nullptr;
    m_playLabel = m_learnersLabel = m_tabletopLabel = m_tellAFriendLabel = m_statsLabel = m_optionsLabel = m_helpLabel =
        nullptr;
    m_gameLogoImage = nullptr;
    m_logoFlares = m_cornerFlares = m_playFlares = m_tabletopFlares = m_learnersFlares = m_networkFlares = nullptr;
}

void MainMenu::postUnload() {
    releaseLayoutViews();
    BaseViewController::postUnload();
}

void MainMenu::dealloc() {
    releaseLayoutViews();
    BaseViewController::dealloc();
}
