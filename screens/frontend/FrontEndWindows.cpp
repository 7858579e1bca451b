// The class records of the front end's window screens and list entries, their named actions (no effect yet)
// and the clean-up of their outlets when the tree goes.

#include "screens/QuorvaneButton.h"
#include "screens/frontend/BluetoothMenu.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/Lobby.h"
#include "screens/frontend/LobbyButton.h"
#include "screens/frontend/Options.h"
#include "screens/frontend/SaveSlotButton.h"
#include "screens/frontend/WiFiMenu.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(WiFiMenu);
D_IMPLEMENT_CLASS(BluetoothMenu);
D_IMPLEMENT_CLASS(Lobby);
D_IMPLEMENT_CLASS(LobbyButton);
D_IMPLEMENT_CLASS(LoadGame);
D_IMPLEMENT_CLASS(SaveSlotButton);
D_IMPLEMENT_CLASS(Options);
D_INSTALL_SELECTOR(Lobby, action);
D_INSTALL_SELECTOR(LoadGame, resumeButtonPressed);
D_INSTALL_SELECTOR(LoadGame, saveSlotPressed);
D_INSTALL_SELECTOR(LoadGame, saveSlotDeleted);
D_INSTALL_SELECTOR(SaveSlotButton, mainButtonPressed);
D_INSTALL_SELECTOR(SaveSlotButton, trashButtonPressed);
D_INSTALL_SELECTOR(Options, action);
D_INSTALL_SELECTOR(Options, popupItemChosen);
D_INSTALL_SELECTOR(Options, sliderComplete);

#define QV_NO_EFFECT_YET(Class, name)                 \
    Kestrin::dObject* Class::name(Kestrin::dArray*) { \
        return nullptr;                               \
    }
QV_NO_EFFECT_YET(Lobby, action)
QV_NO_EFFECT_YET(LoadGame, resumeButtonPressed)
QV_NO_EFFECT_YET(LoadGame, saveSlotPressed)
QV_NO_EFFECT_YET(LoadGame, saveSlotDeleted)
QV_NO_EFFECT_YET(SaveSlotButton, mainButtonPressed)
QV_NO_EFFECT_YET(SaveSlotButton, trashButtonPressed)
QV_NO_EFFECT_YET(Options, action)
QV_NO_EFFECT_YET(Options, popupItemChosen)
QV_NO_EFFECT_YET(Options, sliderComplete)
#undef QV_NO_EFFECT_YET

// The logo outlet is a plain pointer into the tree, like the screens' own.
void WiFiMenu::postUnload() {
    m_titleLabel = m_reconnectLabel = m_loadGameLabel = m_hostLabel = m_joinLabel = m_returnLabel = nullptr;
    m_reconnectButton = m_loadGameButton = m_hostButton = m_joinButton = m_returnButton = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void BluetoothMenu::postUnload() {
    m_titleLabel = m_loadGameLabel = m_hostLabel = m_joinLabel = m_returnLabel = nullptr;
    m_loadGameButton = m_hostButton = m_joinButton = m_returnButton = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void Lobby::postUnload() {
    m_titleLabel = m_returnLabel = m_infoLabel = nullptr;
    m_returnButton = nullptr;
    m_hostScrollView = nullptr;
    m_scrollIndicator = nullptr;
    m_windowView = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void LoadGame::postUnload() {
    m_scrollIndicator = nullptr;
    m_slotScrollView = nullptr;
    m_returnButton = nullptr;
    m_returnLabel = m_titleLabel = nullptr;
    m_windowView = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void Options::releaseLayoutViews() {
    // The layout puts the stop-music button and caption in no parent, so its reference is theirs alone.
    if (m_stopMusicButton && !m_stopMusicButton->superview()) m_stopMusicButton->release();
    if (m_stopMusicCaption && !m_stopMusicCaption->superview()) m_stopMusicCaption->release();
    m_stopMusicButton = nullptr;
    m_stopMusicCaption = nullptr;
    m_titleLabel = m_returnLabel = m_musicVolumeCaption = m_effectVolumeCaption = m_languageCaption =
        m_languageValueLabel = m_animationsCaption = m_animationsValueLabel = m_diceCaption = m_diceValueLabel =
            m_musicStateCaption = m_musicStateValueLabel = m_dykCaption = m_dykValueLabel = nullptr;
    m_returnButton = m_languageButton = m_animationsButton = m_diceButton = m_musicStateButton = m_dykButton = nullptr;
    m_musicVolumeSlider = m_effectVolumeSlider = nullptr;
    m_languagePopup = m_dicePopup = m_musicStatePopup = nullptr;
    m_windowFrameWithoutDyk = m_windowFrameWithDyk = m_windowView = m_touchShield = nullptr;
    m_logoImageView = nullptr;
}

void Options::postUnload() {
    releaseLayoutViews();
    BaseViewController::postUnload();
}

void Options::dealloc() {
    releaseLayoutViews();
    BaseViewController::dealloc();
}
