// The class records of the front end's window screens and list entries, their named actions (no effect yet)
// and the clean-up of their outlets when the tree goes.

#include "screens/QuorvaneButton.h"
#include "screens/frontend/EnvironmentSelect.h"
#include "screens/frontend/Options.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(EnvironmentSelect);
D_IMPLEMENT_CLASS(Options);
D_INSTALL_SELECTOR(EnvironmentSelect, action);
D_INSTALL_SELECTOR(Options, action);
D_INSTALL_SELECTOR(Options, popupItemChosen);
D_INSTALL_SELECTOR(Options, sliderComplete);

#define QV_NO_EFFECT_YET(Class, name)                 \
    Kestrin::dObject* Class::name(Kestrin::dArray*) { \
        return nullptr;                               \
    }
QV_NO_EFFECT_YET(EnvironmentSelect, action)
QV_NO_EFFECT_YET(Options, action)
QV_NO_EFFECT_YET(Options, popupItemChosen)
QV_NO_EFFECT_YET(Options, sliderComplete)
#undef QV_NO_EFFECT_YET

// The logo outlet is a plain pointer into the tree, like the screens' own.
void EnvironmentSelect::postUnload() {
    m_leftArrowImage = nullptr;
    m_windowView = nullptr;
    m_thumbnailScrollView = nullptr;
    m_previewImage = m_rightArrowImage = m_highlightImage = nullptr;
    m_titleLabel = m_playLabel = nullptr;
    m_playButton = nullptr;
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
