#pragma once
// The options screen (slot 33, "xibOptions", no landscape layout): a window of option rows (two volume sliders;
// language, dice and music buttons with their values and pop-up lists; the animations and did-you-know
// toggles), a return button, a full-screen touch shield under the window and the two frame holders that give
// the window its heights with and without the did-you-know row.
//
// It edits the game controller's options record in place: volumes and the music apply at once (a new music
// mode posts kEventMusicOff for off, kEventMusicOn otherwise; the same mode posts nothing), the dice set and the
// animations switch are stored, a language is applied at once through the screen manager (kApplyLanguage). Done or the
// back keys ask to be hidden (kHideOptions); when the scale-out has ended the screen posts kOptionsClosed, after which
// the manager saves the record. The screen routes touches to its sliders itself, so a drag that leaves a slider keeps
// moving it.
//
// The stop-music button and caption are made by the layout but placed in no parent: they hold the layout's
// reference, which postUnload and dealloc give back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/events/SoundEffects.h"
#include "screens/frontend/MusicPopupViewController.h"

struct OptionsData;
class PopupList;
class QuorvaneButton;
class UISlider;
class UIView;
class vUILabel;

class Options : public MusicPopupViewController, public OptionsProtocol {
    D_DECLARE_CLASS(Options, MusicPopupViewController)

public:
    static constexpr uint32_t kOnText = 0x26690924, kOffText = 0x6B43E375, kDykCaption = 0x4C616BC5;
    static constexpr uint32_t kMusicModeTexts[5] = {0xFB6D3E68, 0x8C6A0EFE, 0x15635F44, 0x62646FD2, 0x6B43E375};
    static constexpr uint32_t kDiceTexts[7] = {0xD1D79D5D, 0x48DECCE7, 0x3FD9FC71, 0xA1BD69D2,
                                               0xD6BA5944, 0x4FB308FE, 0x38B43868};
    static constexpr uint32_t kTitleText = 0x111446FC, kMusicVolumeText = 0xD12B2EEE, kEffectVolumeText = 0x3EA72642,
                              kAnimationsText = 0x57BC7173, kDiceText = 0xC8220EB8, kMusicText = 0xF7701CDD,
                              kStopMusicText = 0x80BB7408, kDoneText = 0x73FC1CE5, kLanguageText = 0x5A1E3C72;
    // The effects slider's sample.
    static constexpr SFX kSliderSound = SFX::SfxSelect;

    Options() = default;

    // Every button and both sliders (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The three pop-up lists' choices.
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);
    // Wired by no layout: the effects slider's report without a refresh.
    virtual Kestrin::dObject* sliderComplete(Kestrin::dArray* arguments);
    // Wired by no layout either: the name field's keyboard came up. The screen has no keyboard of its own to hide.
    virtual Kestrin::dObject* keyboardActivated(Kestrin::dArray* arguments);
    void hideKeyboard() {}  // no keyboard of the screen's own to hide
    // The player-name field's edits (no layout makes the field yet): a name holds at most kMaxNameLength
    // characters and text goes in only at positions up to 8. Taking characters out is always allowed, so a full
    // name can still be shortened.
    static constexpr size_t kMaxNameLength = 9;
    bool textField(size_t location, size_t currentLength, const std::u16string& replacement) const;
    void textFieldDidEndEditing() {}  // the name is taken as it is typed
    // The return key: the field gives the keyboard up, and the key is taken.
    bool textFieldShouldReturn();
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- what the screen manager asks ---
    // The record is the game controller's, which outlives the screen; the screen writes the player's choices
    // into it.
    void setOptionData(const OptionsData* options) override;
    void setLanguageOptionDisable(bool disable) override;
    void showDYK(bool show) override;
    void hide() override { BaseViewController::hide(); }
    void hardwareKeyPressed(int key) override;

    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;

    void postLoad() override;
    // Gives back the unattached views' references and forgets every outlet.
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    vUILabel* m_returnLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_musicVolumeCaption = nullptr;
    UISlider* m_musicVolumeSlider = nullptr;
    vUILabel* m_effectVolumeCaption = nullptr;
    UISlider* m_effectVolumeSlider = nullptr;
    vUILabel* m_languageCaption = nullptr;
    QuorvaneButton* m_languageButton = nullptr;
    vUILabel* m_languageValueLabel = nullptr;
    PopupList* m_languagePopup = nullptr;
    vUILabel* m_animationsCaption = nullptr;
    QuorvaneButton* m_animationsButton = nullptr;
    vUILabel* m_animationsValueLabel = nullptr;
    vUILabel* m_diceCaption = nullptr;
    QuorvaneButton* m_diceButton = nullptr;
    vUILabel* m_diceValueLabel = nullptr;
    PopupList* m_dicePopup = nullptr;
    vUILabel* m_musicStateCaption = nullptr;
    QuorvaneButton* m_musicStateButton = nullptr;
    vUILabel* m_musicStateValueLabel = nullptr;
    PopupList* m_musicStatePopup = nullptr;
    vUILabel* m_dykCaption = nullptr;
    QuorvaneButton* m_dykButton = nullptr;
    vUILabel* m_dykValueLabel = nullptr;
    QuorvaneButton* m_stopMusicButton = nullptr;  // unattached: holds the layout's reference
    vUILabel* m_stopMusicCaption = nullptr;       // unattached: holds the layout's reference
    UIView* m_windowFrameWithoutDyk = nullptr;
    UIView* m_windowFrameWithDyk = nullptr;
    UIView* m_windowView = nullptr;
    UIView* m_touchShield = nullptr;

    // Own members.
    OptionsData* m_pOptions = nullptr;  // the controller's
    bool m_bShowDYK = true;
    // The orientation the window was last placed for: showing or hiding the tips' row resizes it.
    UIInterfaceOrientation m_placedOrientation = 1;
    bool m_bKeyboardActive = false;

protected:
    ~Options() override = default;

private:
    void releaseLayoutViews();
    void _refreshUI();
    void setCaptions();
    // The music and dice lists' texts, in the language of the string table now.
    void fillLists();
    // Centred on the display, or at the table turned to the seat of m_placedOrientation between the docks.
    void centreWindow();
    // The slider under the touch's screen point by its last drawn rectangle.
    static bool touchInside(UISlider* slider, NSSet* touches);
};
