// The class records of the front end's window screens and list entries, their named actions (no effect yet)
// and the clean-up of their outlets when the tree goes.

#include "screens/QuorvaneButton.h"
#include "screens/frontend/EnvironmentSelect.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(EnvironmentSelect);
D_INSTALL_SELECTOR(EnvironmentSelect, action);

#define QV_NO_EFFECT_YET(Class, name)                 \
    Kestrin::dObject* Class::name(Kestrin::dArray*) { \
        return nullptr;                               \
    }
QV_NO_EFFECT_YET(EnvironmentSelect, action)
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
