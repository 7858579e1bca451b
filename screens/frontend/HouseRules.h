#pragma once
// The house rules screen (slot 32, "xibHouseRules"): a window with nine rule rows (name, value button and label,
// information button, tip, pop-up list), a panel of back, reset and confirm buttons, a touch shield behind the
// window and two invisible frame holders (the window's frame with and without the timer row). On a display
// with a side of 600 the rows lie in a scroll view with an indicator; otherwise those two are made but placed in
// no parent.
//
// The screen edits a private copy of the rules; done writes it back into the set-up record (and the
// controller's stored rules of the mode), cancel restores the copy taken when editing began. Every accepted change
// is announced to the game controller (kEventHouseRulesChanged). The rules travel to network clients as nine small
// codes (encodeRules / decodeRules); a value without a code leaves its byte as it was.

#include <cstdint>

#include "game/events/UIEventRecords.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class PopupList;
class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class TipPopup;
class UIView;
class vUILabel;

class HouseRules : public BaseViewController, public HouseRulesProtocol {
    D_DECLARE_CLASS(HouseRules, BaseViewController)

public:
    static constexpr int kRules = 9;

    static constexpr int kTimerRow = 8;

    HouseRules() = default;

    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    // The tree goes with the unload: no outlet may point into it afterwards.
    void postUnload() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // Sent by the panel's three buttons and the rows' value and information buttons.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The rows' pop-up lists' answer (given to them when the controller fills them).
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);

    // --- what the screen manager asks ---
    void setInitialRules(const HouseRulesData* rules) override;
    void setupScreenFromGameSetupData() override;
    void enableControls(bool enable) override;
    void showTimer(bool show) override;
    // Words 1 to 6 of the record: the money amounts' string ids.
    void setStrings(const uint32_t* stringIds) override;
    void getHouseRules(HouseRulesTransmitData& out) override;
    void updateClientHouseRules(const HouseRulesPacketData& rules) override;
    void resetRules() override;
    void hideOnly() override;

    // The compact codes of the rules' values with the rule set's constants (16 of them).
    static void encodeRules(const HouseRulesData& rules, const int32_t* constants, HouseRulesPacketData& out);
    static void decodeRules(const HouseRulesPacketData& codes, const int32_t* constants, HouseRulesData& rules);
    // The row's value for a list index; false for an index the row does not have.
    static bool valueForChoice(int row, int index, const int32_t* constants, HouseRulesData& rules);
    // The string id of the row's current value; 0 when the value matches no entry.
    uint32_t valueTextId(int row) const;

    // Fills and hides the nine lists and hides the tips, once the views and the rule set's texts are there.
    void configurePopups();
    // Writes the current value's text into one of the nine value labels (nothing before the rule set's texts, or
    // for a value the row does not offer); the other writes all nine.
    void setActiveTextForLabel(vUILabel* label);
    void setupLabelsFromGameSetupData();
    void houseRuleChanged();

    // Outlets of the layout.
    UIView* m_touchShield = nullptr;
    UIView* m_windowView = nullptr;
    UIView* m_windowFrameWithoutTimer = nullptr;
    UIView* m_windowFrameWithTimer = nullptr;
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_backButton = nullptr;
    QuorvaneButton* m_resetButton = nullptr;
    QuorvaneButton* m_confirmButton = nullptr;
    vUILabel* m_backLabel = nullptr;
    vUILabel* m_resetLabel = nullptr;
    vUILabel* m_confirmLabel = nullptr;
    QuorvaneScrollView* m_scrollView = nullptr;  // outside the tree in the standard form: the root keeps it
    ScrollIndicator* m_scrollIndicator = nullptr;
    vUILabel* m_ruleNameLabels[kRules] = {};
    QuorvaneButton* m_ruleValueButtons[kRules] = {};
    vUILabel* m_ruleValueLabels[kRules] = {};
    QuorvaneButton* m_ruleInfoButtons[kRules] = {};
    TipPopup* m_ruleTips[kRules] = {};
    PopupList* m_rulePopups[kRules] = {};

    // The rules may be edited; the ninth row (the turn timer) is shown; the end of the hide animation is reported.
    uint8_t m_controlsEnabled = 1;
    uint8_t m_showTimer = 1;
    // The orientation the window was last placed for: showing or hiding the timer's row resizes it.
    UIInterfaceOrientation m_placedOrientation = 1;
    uint8_t m_notifyOnHide = 0;  // the end of a hide posts kHouseRulesClosed (cleared by hideOnly)

    uint32_t m_ruleSetTextIds[6] = {};  // free parking amount, three starting moneys, two Go moneys
    HouseRulesData m_rules;
    HouseRulesData m_savedRules;

protected:
    ~HouseRules() override = default;

private:
    void cancel();
    // Centred on the display, or at the table turned to the seat of m_placedOrientation between the docks.
    void placeWindow();
    // Where the rows lie in a list: the popup stands within the list's content and the list scrolls to show it
    // whole.
    void showPopupInList(PopupList* list);
    // Row r's tip under the row, or over the rows above it where it would reach the command buttons or the list's
    // end, within the window's inner edges; where the rows lie in a list, the list scrolls to show the row and its tip.
    void placeTip(int r);
};
