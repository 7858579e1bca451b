// The options screen: the player's options edited in place, the sliders' own touch routing.

#include "screens/frontend/Options.h"

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/MenuWiring.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"

// Shows the controller's option record and writes each change straight back into it, so nothing
// has to be confirmed on leaving. action and popupItemChosen change the record, apply the change
// to the audio manager or queue an event, and _refreshUI then redraws the values from the record.
// setOptionData supplies that record; until then the screen shows captions but ignores edits of
// it. The touch overrides let one slider at a time follow the finger, even off its track. Closing
// is queued as kHideOptions and reported by kOptionsClosed when the animation has ended.
D_IMPLEMENT_CLASS(Options);
D_INSTALL_SELECTOR(Options, action);
D_INSTALL_SELECTOR(Options, sliderComplete);
D_INSTALL_SELECTOR(Options, popupItemChosen);
D_INSTALL_SELECTOR(Options, keyboardActivated);

namespace {

// The smallest drawn size a value on its button is set in.
constexpr float kSmallestValue = 13.0f;

// A null text blanks the label, so a value out of range shows nothing and not the previous value.
void SetLabel(vUILabel* label, Kestrin::dString* text) {
    if (label) label->_set_text(text ? text : Kestrin::dString::stringWithCString(""));
}

// At most eight ids fit; the callers pass 5 and 7. A missing text becomes an empty string, because
// a gap would shift the rows after it, and a row's index is the value that gets stored.
Kestrin::NSArray* TextsOf(const uint32_t* ids, int count) {
    Kestrin::dObject* items[8] = {};
    for (int i = 0; i < count && i < 8; ++i) {
        Kestrin::dString* text = BaseViewController::getString(ids[i]);
        items[i] = text ? text : Kestrin::dString::stringWithCString("");
    }
    return Kestrin::NSArray::arrayWithObjects(items, count);
}

}  // namespace

// --- life ---

void Options::postLoad() {
    MusicPopupViewController::postLoad();
    m_bKeyboardActive = false;
    // Needed here although _refreshUI sets the captions too: that method returns early while no
    // option record has been given.
    setCaptions();
    // The lists have to be hidden before fillLists runs, since it skips a list that is showing.
    if (m_musicStatePopup) m_musicStatePopup->hidden = 1;
    if (m_dicePopup) m_dicePopup->hidden = 1;
    fillLists();
    if (m_languagePopup) {
        m_languagePopup->hidden = 1;
        // The rows depend on the region, so popupItemChosen must translate a row with the same
        // region code to find its language.
        m_languagePopup->configure(LanguageSelection::languageList(LanguageSelection::regionCode), "popupItemChosen",
                                   true, this);
    }
    // The stop-music button is in no parent, so nothing would ever press it; it is wired like the others anyway.
    FrontEnd::WireOnce(m_stopMusicButton, this, "action");
    SetLabel(m_languageValueLabel, LanguageSelection::languageName(int32_t(UIManager::getLanguageData()->m_uiLanguage),
                                                                   LanguageSelection::regionCode));
    _refreshUI();
    m_animationType = kScreenAnimationScale;
}

void Options::setCaptions() {
    SetLabel(m_titleLabel, getString(kTitleText));
    SetLabel(m_musicVolumeCaption, getString(kMusicVolumeText));
    SetLabel(m_effectVolumeCaption, getString(kEffectVolumeText));
    SetLabel(m_animationsCaption, getString(kAnimationsText));
    SetLabel(m_languageCaption, getString(kLanguageText));
    SetLabel(m_diceCaption, getString(kDiceText));
    SetLabel(m_musicStateCaption, getString(kMusicText));
    SetLabel(m_stopMusicCaption, getString(kStopMusicText));
    SetLabel(m_returnLabel, getString(kDoneText));
    SetLabel(m_dykCaption, getString(kDykCaption));
}

void Options::fillLists() {
    // A list that shows keeps its buttons: only closed ones are filled again.
    for (PopupList* list : {m_musicStatePopup, m_dicePopup})
        if (list && int(list->hidden) != 0 && !list->isAnimating()) {
            // Row order is the stored value: choosing the third dice row stores 2 in m_uiDice, and
            // _refreshUI looks up kDiceTexts[2]. Reordering either table would change the meaning
            // of stored options.
            const bool dice = list == m_dicePopup;
            list->configure(dice ? TextsOf(kDiceTexts, 7) : TextsOf(kMusicModeTexts, 5), "popupItemChosen", true, this);
        }
}

// Keeps the pointer and makes no copy, so the record must outlive its use here, and edits are
// visible to its owner at once.
void Options::setOptionData(const OptionsData* options) {
    // The screen edits the controller's record in place; the manager hands it over read-only. It hands it over
    // again once a language chosen here is applied: every text is read again, the lists' too, so that none stays
    // in the language before until the next press.
    m_pOptions = const_cast<OptionsData*>(options);
    // Before the first load there are no lists to fill; _refreshUI below loads the views if
    // needed.
    if (m_viewsLoaded) fillLists();
    _refreshUI();
}

// Safe to call repeatedly, and called after nearly every edit. It only reads the record, so a
// caller has to store its change first or the old value is drawn again.
void Options::_refreshUI() {
    if (!m_viewsLoaded) loadViews();
    if (!m_pOptions) return;
    const OptionsData& o = *m_pOptions;
    SetLabel(m_animationsValueLabel, getString(o.m_bAnimations ? kOnText : kOffText));
    // The bounds guard the text tables: a music state of 0 to 4 has a text, while 5 or more leaves
    // the label empty. Dice values run from 0 to 6 in the same way.
    SetLabel(m_musicStateValueLabel, o.m_uiMusicState < 5 ? getString(kMusicModeTexts[o.m_uiMusicState]) : nullptr);
    SetLabel(m_diceValueLabel, o.m_uiDice < 7 ? getString(kDiceTexts[o.m_uiDice]) : nullptr);
    // A value stays on its button's face, set smaller where it is longer ("Todas las pistas" filled the music
    // button edge to edge).
    for (vUILabel* value : {m_animationsValueLabel, m_musicStateValueLabel, m_diceValueLabel})
        if (value) value->fitOneLine(kSmallestValue);
    if (m_musicVolumeSlider) {
        m_musicVolumeSlider->setValue(o.m_fVolume, true);
        m_musicVolumeSlider->m_enabled = 1;
        m_musicVolumeSlider->alpha = 1.0f;
        m_musicVolumeSlider->hidden = 0;
    }
    if (m_effectVolumeSlider) m_effectVolumeSlider->setValue(o.m_fEffectVolume, true);
    // Captions are read again with the values, so a change of language reaches them too.
    setCaptions();
}

void Options::showDYK(bool show) {
    m_bShowDYK = show;
    UIView* holder = show ? m_windowFrameWithDyk : m_windowFrameWithoutDyk;
    if (m_windowView && holder) {
        // The two holder views serve only as templates for the window's size. The frame is copied
        // before centreWindow, which keeps the size and replaces the position.
        const CGRect f = holder->frame;
        m_windowView->frame = f;
    }
    centreWindow();
    for (UIView* v :
         {static_cast<UIView*>(m_dykCaption), static_cast<UIView*>(m_dykValueLabel), static_cast<UIView*>(m_dykButton)})
        if (v) v->hidden = show ? 0 : 1;
    // Hiding alone is not relied on: the button and its labels are disabled too, and enabled again
    // when shown.
    if (m_dykButton) m_dykButton->m_enabled = show ? 1 : 0;
    for (vUILabel* label : {m_dykCaption, m_dykValueLabel})
        if (label) label->setEnabled(show ? 1 : 0);
}

void Options::centreWindow() {
    if (!m_windowView) return;
    // Table-top mode turns the window to face a seat, while the other path only centres it
    // upright. Both start from the window's current size, so showDYK must set that first.
    UIManager* manager = UIManager::getInstance();
    if (manager && manager->isTabletopMode()) {
        // At the table: turned to the seat and fitted between the docks. Only turned, it ran off a display 600
        // high at every seat, and off the right edge of one 600 wide at the right seat.
        constexpr float kPi = 3.14159265f;
        const UIInterfaceOrientation o = m_placedOrientation;
        // Orientation 2 gives a half turn, 3 gives 270 degrees and 4 gives 90; other values leave
        // the window upright. The value comes from the last changeOrientation.
        const float turn = o == 2 ? kPi : o == 3 ? 3 * kPi / 2 : o == 4 ? kPi / 2 : 0;
        WindowFit::FitAtTable(m_windowView, WindowFit::ContentBesideIndicators(m_windowView), turn);
        return;
    }
    // Clears a turn left from table-top mode before the frame is read and set.
    m_windowView->transform = CGAffineTransformIdentity;
    const float w = float(pellix::PxDeviceInfo::getScreenWidth());
    const float h = float(pellix::PxDeviceInfo::getScreenHeight());
    const CGRect f = m_windowView->frame;
    // Half of the spare space goes on each side: a 400 by 300 window on a 1024 by 600 display
    // lands at 312, 150. A window larger than the display gets a negative origin.
    m_windowView->frame =
        CGRectMake((w - f.size.width) * 0.5f, (h - f.size.height) * 0.5f, f.size.width, f.size.height);
}

void Options::setLanguageOptionDisable(bool disable) {
    if (m_languageButton) {
        m_languageButton->m_enabled = disable ? 0 : 1;
        m_languageButton->alpha = disable ? 0.2f : 1.0f;
    }
    if (m_languageValueLabel) m_languageValueLabel->alpha = disable ? 0.5f : 1.0f;
}

// --- presses ---

Kestrin::dObject* Options::action(Kestrin::dArray* arguments) {
    // Each comparison below also tests the sender, because a null sender would otherwise match an
    // outlet that is null.
    Kestrin::dObject* sender = FrontEnd::FirstArgument(arguments);
    pellix::PxAudioEffectManager& audio = pellix::PxAudioEffectManager::getInstance();
    if (sender && sender == m_returnButton) {
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideOptions, 0);
    } else if (sender && sender == m_musicVolumeSlider) {
        if (m_musicVolumeSlider->m_enabled && m_pOptions) {
            m_pOptions->m_fVolume = m_musicVolumeSlider->value();
            audio.setMasterMusicVolume(m_pOptions->m_fVolume);
        }
    } else if (sender && sender == m_effectVolumeSlider) {
        // The level is stored and applied before the sound plays, so the player hears a sample of
        // the new setting.
        if (m_pOptions) {
            m_pOptions->m_fEffectVolume = m_effectVolumeSlider->value();
            audio.setMasterSfxVolume(m_pOptions->m_fEffectVolume);
        }
        playSound(kSliderSound);
    } else if (sender && sender == m_animationsButton) {
        if (m_pOptions) m_pOptions->m_bAnimations = m_pOptions->m_bAnimations ? 0 : 1;
    } else if (sender && sender == m_stopMusicButton) {
        audio.stopBackgroundMusic();
    } else if (sender && (sender == m_musicStateButton || sender == m_diceButton || sender == m_languageButton)) {
        PopupList* popup = sender == m_musicStateButton ? m_musicStatePopup
                           : sender == m_diceButton     ? m_dicePopup
                                                        : m_languagePopup;
        // A press on a list that is open or still moving is ignored, so the animation is not
        // started twice.
        if (popup && !popup->isAnimating() && int(popup->hidden) != 0) popup->animateIn();
    }
    // Runs whatever the sender was. After a slider move it sets the slider to the value just
    // stored, so nothing jumps.
    _refreshUI();
    return nullptr;
}

// Only the effects slider is handled here. The second test matters when both sender and outlet are
// null: they compare equal, and the slider would then be read through a null pointer.
Kestrin::dObject* Options::sliderComplete(Kestrin::dArray* arguments) {
    if (FrontEnd::FirstArgument(arguments) != m_effectVolumeSlider || !m_effectVolumeSlider) return nullptr;
    if (m_pOptions) {
        m_pOptions->m_fEffectVolume = m_effectVolumeSlider->value();
        pellix::PxAudioEffectManager::getInstance().setMasterSfxVolume(m_pOptions->m_fEffectVolume);
    }
    playSound(kSliderSound);
    return nullptr;
}

Kestrin::dObject* Options::keyboardActivated(Kestrin::dArray*) {
    m_bKeyboardActive = true;
    return nullptr;
}

// An empty replacement is a deletion and passes even when the name is full. Other input needs both
// the insertion point and the present length to be below kMaxNameLength.
bool Options::textField(size_t location, size_t currentLength, const std::u16string& replacement) const {
    if (replacement.empty()) return true;
    return location < kMaxNameLength && currentLength < kMaxNameLength;
}

bool Options::textFieldShouldReturn() {
    m_bKeyboardActive = false;
    hideKeyboard();
    return true;
}

Kestrin::dObject* Options::popupItemChosen(Kestrin::dArray* arguments) {
    auto* popup = Kestrin::dobj_cast<PopupList>(FrontEnd::FirstArgument(arguments));
    // A choice made while the list is moving is dropped, so a second tap during the closing
    // animation cannot change the option again.
    if (!popup || popup->isAnimating()) return nullptr;
    const int32_t index = popup->selectedIndex();
    if (popup == m_musicStatePopup) {
        if (index >= 0 && index < 5 && m_pOptions) {
            // The previous state is kept so that an event is queued only on a real change. Going
            // from 4 to 2 queues kEventMusicOn, going from 2 to 4 queues kEventMusicOff, and
            // choosing 2 again just closes the list.
            const uint32_t before = m_pOptions->m_uiMusicState;
            m_pOptions->m_uiMusicState = uint32_t(index);
            // The audio manager has its new mode before the controller's event is queued, so
            // whoever handles that event finds the mode already set.
            pellix::PxAudioEffectManager::getInstance().m_iMusicMode = index;
            if (before != uint32_t(index)) {
                _refreshUI();
                if (m_gameController)
                    m_gameController->enqueueEvent(
                        index == 4 ? ControllerEvents::kEventMusicOff : ControllerEvents::kEventMusicOn, 0);
            }
        }
        popup->animateOut();
    } else if (popup == m_dicePopup) {
        // An index outside 0 to 6, such as -1, leaves the stored value alone, but the list still
        // closes.
        if (index >= 0 && index < 7 && m_pOptions) m_pOptions->m_uiDice = uint32_t(index);
        _refreshUI();
        popup->animateOut();
    } else if (popup == m_languagePopup) {
        const int32_t region = LanguageSelection::regionCode;
        // The row number is not the language number, since the list depends on the region. The
        // result is checked against kLanguageCount before it is stored.
        const int32_t language = LanguageSelection::languageForIndex(index, region);
        if (language >= 0 && language < LanguageSelection::kLanguageCount) {
            // Works on a copy of the current data, so the fields other than the language are
            // handed back unchanged.
            LanguageSelectionData data = *UIManager::getLanguageData();
            data.m_uiLanguage = uint32_t(language);
            UIManager::setLanguageData(&data);
            SetLabel(m_languageValueLabel, LanguageSelection::languageName(language, region));
        }
        popup->animateOut();
        // The new language is stored before this event is queued, as the handler has to find it
        // there. The screen's own texts follow when setOptionData is called again.
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
    }
    return nullptr;
}

// Both key codes take the same way out as the return button.
void Options::hardwareKeyPressed(int key) {
    if ((key == 8 || key == 16) && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideOptions, 0);
}

Kestrin::dObject* Options::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    // Ends of other animations pass without an event; the closed event belongs to "scale_anim_out"
    // alone.
    if (FrontEnd::AnimationIs(arguments, "scale_anim_out") && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kOptionsClosed, 0);
    return nullptr;
}

// --- the sliders' touches ---

bool Options::touchInside(UISlider* slider, NSSet* touches) {
    // Only one touch of the set is looked at. Its position is taken without a view, to be
    // comparable with the screen rectangles of the track and the thumb.
    UITouch* touch = touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
    if (!slider || !touch) return false;
    const CGPoint p = touch->locationInView(nullptr);
    // The thumb stands out past the track's right end at the top values (the full volume a first start has): a
    // finger on it takes the slider as one on the track does.
    return CGRectContainsPoint(slider->m_screenRect, p) ||
           (slider->m_thumbView && CGRectContainsPoint(slider->m_thumbView->m_screenRect, p));
}

bool Options::touchesBegan(NSSet* touches, UIEvent* event) {
    UISlider* music = m_musicVolumeSlider;
    UISlider* effects = m_effectVolumeSlider;
    // A slider is taken only while the other is not being dragged, so a second finger cannot move
    // both. Music is tested first and wins where the two areas overlap; it must also be enabled.
    if (music && touchInside(music, touches) && !(effects && effects->m_dragging) && music->m_enabled) {
        music->m_dragging = 1;
        if (effects) effects->m_dragging = 0;
        music->touchesMoved(touches, event);  // the thumb jumps to the finger
    } else if (effects && touchInside(effects, touches) && !(music && music->m_dragging)) {
        effects->m_dragging = 1;
        effects->touchesMoved(touches, event);
    }
    return true;
}

bool Options::touchesMoved(NSSet* touches, UIEvent* event) {
    // Moves inside a slider reach it through the views; the screen carries those that leave it.
    for (UISlider* slider : {m_musicVolumeSlider, m_effectVolumeSlider})
        if (slider && slider->m_dragging && !touchInside(slider, touches)) slider->touchesMoved(touches, event);
    return true;
}

bool Options::touchesEnded(NSSet* touches, UIEvent* event) {
    // One slider at most is being dragged, so the loop stops at the first. The finger's position
    // is not tested, so a drag released off the slider still ends.
    for (UISlider* slider : {m_musicVolumeSlider, m_effectVolumeSlider})
        if (slider && slider->m_dragging) {
            slider->touchesEnded(touches, event);
            break;
        }
    return true;
}

// --- orientation and clean-up ---

void Options::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const float w = float(pellix::PxDeviceInfo::getScreenWidth());
    const float h = float(pellix::PxDeviceInfo::getScreenHeight());
    if (UIView* root = m_view) {
        // The root covers the whole display, which is the area centreWindow computes its position
        // in.
        root->bounds = CGRectMake(0, 0, w, h);
        root->frame = CGRectMake(0, 0, w, h);
    }
    // Must be stored before centreWindow runs, which reads it in table-top mode; otherwise the
    // window would be turned to the previous seat.
    m_placedOrientation = orientation;
    centreWindow();
}

void Options::releaseLayoutViews() {
    // The layout puts the stop-music button and caption in no parent, so its reference is theirs alone.
    if (m_stopMusicButton && !m_stopMusicButton->superview()) m_stopMusicButton->release();
    if (m_stopMusicCaption && !m_stopMusicCaption->superview()) m_stopMusicCaption->release();
    // Clearing the pointers makes a second call harmless: postUnload and dealloc both come through
    // here, and the reference may be given back only once.
    m_stopMusicButton = nullptr;
    m_stopMusicCaption = nullptr;
    // The remaining outlets belong to the view tree, so they are cleared without a release.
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
    // Has to come before the base class's unload, because the superviews are asked for while the
    // views still exist.
    releaseLayoutViews();
    MusicPopupViewController::postUnload();
}

void Options::dealloc() {
    // Covers a screen destroyed without an unload; after one, the pointers are already null and
    // this does nothing.
    releaseLayoutViews();
    MusicPopupViewController::dealloc();
}
