/*
 * Fills the language window when its views load, turns a chosen list row into a language value,
 * and on OK queues the events that apply it and leave. The record held by UIManager is the shared
 * state: popupItemChosen writes it and setupScreenFromLanguageData shows it. List rows are tied to
 * language values by position alone, so the list, the names and the index conversion must be given
 * the same region. Outlets may be null before the layout fills them and after an unload.
 */
#include "screens/frontend/LanguageSelection.h"

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UISlider.h"

D_INSTALL_SELECTOR(LanguageSelection, action);
D_INSTALL_SELECTOR(LanguageSelection, popupItemChosen);

int32_t LanguageSelection::regionCode = 0;

namespace {

Kestrin::dString* Literal(const char* text) {
    return Kestrin::dString::stringWithCString(text);
}

}  // namespace

// Region 2 yields six rows, the other regions five. The row order is a contract with
// languageForIndex, which turns a row back into a value by arithmetic.
Kestrin::NSArray* LanguageSelection::languageList(int32_t region) {
    Kestrin::dObject* items[kLanguageCount] = {};
    int32_t n = 0;
    if (region == 2) {
        items[n++] = Literal("ENGLISH US");
        items[n++] = Literal("ENGLISH UK");
    } else {
        items[n++] = Literal(region == 1 ? "ENGLISH UK" : "ENGLISH");
    }
    for (uint32_t id : {kFrenchName, kItalianName, kGermanName, kSpanishName}) {
        // A missing name still takes up a row; skipping it would shift the later languages onto
        // the wrong values.
        Kestrin::dString* name = getString(id);
        items[n++] = name ? name : Literal("");
    }
    return Kestrin::NSArray::arrayWithObjects(items, n);
}

// Value 0 is named as the region's own list names it, so the label agrees with the row that was
// picked. A value outside the enum falls back to "ENGLISH".
Kestrin::dString* LanguageSelection::languageName(int32_t language, int32_t region) {
    switch (language) {
        case kEnglishUS:
            return Literal(region == 2 ? "ENGLISH US" : region == 1 ? "ENGLISH UK" : "ENGLISH");
        case kEnglishUK:
            return Literal("ENGLISH UK");
        case kFrench:
            return getString(kFrenchName);
        case kItalian:
            return getString(kItalianName);
        case kGerman:
            return getString(kGermanName);
        case kSpanish:
            return getString(kSpanishName);
        default:
            return Literal("ENGLISH");
    }
}

int32_t LanguageSelection::languageForIndex(int32_t index, int32_t region) {
    if (region == 2) return index;
    // With a single English row the value kEnglishUK is passed over: row 1 gives 2 (French) and
    // row 4 gives 5 (Spanish).
    return index == 0 ? 0 : index + 1;
}

void LanguageSelection::setupScreenFromLanguageData() {
    if (m_okLabel) m_okLabel->hidden = 0;
    if (m_languageLabel) {
        m_languageLabel->hidden = 0;
        m_languageLabel->_set_text(languageName(int32_t(UIManager::getLanguageData()->m_uiLanguage), regionCode));
    }
}

void LanguageSelection::postLoad() {
    BaseViewController::postLoad();
    // No language has been chosen yet: these texts are English in every language.
    if (m_titleLabel) m_titleLabel->_set_text(Literal("LANGUAGE"));
    if (m_promptLabel) m_promptLabel->_set_text(Literal("Please choose your language."));
    if (m_changeLaterLabel) m_changeLaterLabel->_set_text(Literal("You can change language later"));
    if (m_optionsMenuLabel) m_optionsMenuLabel->_set_text(Literal("from the Options menu."));
    if (m_okLabel) m_okLabel->_set_text(Literal("OK"));
    if (m_languagePopup) {
        m_languagePopup->hidden = 1;
        // The rows are fixed here, while names and index conversion read regionCode later. It must
        // therefore be set before the views load and not change afterwards.
        m_languagePopup->configure(languageList(regionCode), "popupItemChosen", true, this);
    }
    if (m_activityIndicator) {
        m_activityIndicator->hidden = 1;
        m_activityIndicator->startAnimating();
    }
    m_animationType = kScreenAnimationScale;
}

Kestrin::dObject* LanguageSelection::action(Kestrin::dArray* arguments) {
    if (isAnimating()) return nullptr;
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (!sender) return nullptr;
    if (sender == m_okButton) {
        if (m_uiManager) {
            // Applying is queued ahead of leaving, so the stored choice is requested before the
            // screen change.
            m_uiManager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
            m_uiManager->enqueueEvent(ScreenEvents::kLanguageChosen, 0);
        }
    } else if (sender == m_languageButton) {
        // Opens only a list that is fully hidden; pressing the button again neither restarts nor
        // closes an open one.
        if (m_languagePopup && !m_languagePopup->isAnimating() && int(m_languagePopup->hidden) != 0)
            m_languagePopup->animateIn();
    }
    return nullptr;
}

Kestrin::dObject* LanguageSelection::popupItemChosen(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (!sender || sender != m_languagePopup || m_languagePopup->isAnimating()) return nullptr;
    // Works on a copy of the whole record, so that only the language field changes when it is
    // stored back.
    LanguageSelectionData record = *UIManager::getLanguageData();
    record.m_uiLanguage = uint32_t(languageForIndex(m_languagePopup->selectedIndex(), regionCode));
    UIManager::setLanguageData(&record);
    if (m_languageLabel) m_languageLabel->_set_text(languageName(int32_t(record.m_uiLanguage), regionCode));
    m_languagePopup->animateOut();
    return nullptr;
}

void LanguageSelection::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const float w = float(pellix::PxDeviceInfo::getScreenWidth()), h = float(pellix::PxDeviceInfo::getScreenHeight());
    if (isViewLoaded()) {
        m_view->bounds = CGRectMake(0, 0, w, h);
        m_view->frame = CGRectMake(0, 0, w, h);
    }
    if (m_windowView) {
        const CGRect f = m_windowView->frame;
        const CGSize size = f.size;
        // Only the position is recomputed, from the display and the window's own size, so repeated
        // turns do not drift: a 600 wide window on a 1024 wide display starts at 212.
        m_windowView->frame = CGRectMake((w - size.width) * 0.5f, (h - size.height) * 0.5f, size.width, size.height);
    }
}

// Clears pointers without releasing, because the view tree owns the views.
void LanguageSelection::forgetOutlets() {
    m_languageButton = m_okButton = nullptr;
    m_languagePopup = nullptr;
    m_languageLabel = m_okLabel = m_titleLabel = m_promptLabel = m_changeLaterLabel = m_optionsMenuLabel = nullptr;
    m_windowView = nullptr;
    m_activityIndicator = nullptr;
}

void LanguageSelection::postUnload() {
    BaseViewController::postUnload();
    forgetOutlets();
}

void LanguageSelection::dealloc() {
    // Repeated here because the screen can be destroyed without a preceding unload.
    forgetOutlets();
    BaseViewController::dealloc();
}
