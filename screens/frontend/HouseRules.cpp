/*
 * Runs the house rules window: nine rule rows with value lists and tips, and the conversion of
 * rules to network codes and back. Edits go to m_rules; m_savedRules holds the copy that cancel
 * puts back, and the shared set-up record takes m_rules on confirm. A press reaches action, which
 * opens a row's list; the pick returns through popupItemChosen, which writes the value, relabels
 * the row and tells the controller. kRows supplies the list texts, the values and the code order,
 * so encodeRules and decodeRules depend on its layout. Rules and flags set before the views load
 * are stored, and postLoad applies them.
 */
#include "screens/frontend/HouseRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(HouseRules);
D_INSTALL_SELECTOR(HouseRules, action);
// configurePopups passes this selector to the lists as the string "popupItemChosen", so a renamed
// method needs that string changed too.
D_INSTALL_SELECTOR(HouseRules, popupItemChosen);
D_INSTALL_SELECTOR(HouseRules, animationDidStop);

namespace {

constexpr uint32_t kTitle = 0x8CD04E94;
constexpr uint32_t kCancelCaption = 0x8E9E35C4, kResetCaption = 0xDA2CA3E3, kDoneCaption = 0x6BA81D82;
constexpr uint32_t kResetTitle = 0x22DA4C83, kResetMessage = 0x70750A1E;
constexpr uint32_t kOn = 0x6C8FF434, kOff = 0x76BE15EC;
// Titles and tips are indexed by row number, in the same order as kRows and the cases of RuleValue
// and valueForChoice. A row moved in one must move in all of them.
constexpr uint32_t kRowTitles[HouseRules::kRules] = {0xEE7C6BD4, 0xC07DC746, 0xFC94D30D, 0x0F0FDD1E, 0xE3F7D2BC,
                                                     0x494F9021, 0x071E867A, 0x92C7DC3F, 0xE061C2B4};
constexpr uint32_t kRowTips[HouseRules::kRules] = {0x241B2738, 0xBCA2849B, 0x3796F853, 0x0CCE9331, 0xE0369C93,
                                                   0x656D7397, 0x90ADB938, 0x6C605483, 0xE3881717};

// A row's list entries: the text (a string id, or an amount id's index when amount >= 0) and the value written.
struct Choice {
    uint32_t text;
    int amount;    // >= 0: the text is m_ruleSetTextIds[amount]
    int constant;  // >= 0: the value is rule-set constant `constant`, else `value`
    int32_t value;
};
// The four slots match the items array in configurePopups, which must grow too if a rule ever gets
// a fifth value.
struct Row {
    int count;
    Choice choices[4];
};
// For rows 0 to 7 an entry's position is also its network code, so reordering entries changes what
// a peer understands. Free parking's last entry {0, 0, 8, 0} takes its text from
// m_ruleSetTextIds[0] and its value from constants[8], so the constants array needs at least nine
// numbers.
const Row kRows[HouseRules::kRules] = {
    {4, {{0x2D263020, -1, -1, 0}, {0x3CFE7408, -1, -1, 2}, {0xD59DD13D, -1, -1, 4}, {0xEAA0D868, -1, -1, 256}}},
    {2, {{0x11B6AC31, -1, -1, 3}, {0x8FD23992, -1, -1, 4}}},
    {2, {{kOn, -1, -1, 32}, {kOff, -1, -1, 88}}},
    {4, {{0x8624C1C7, -1, -1, 0}, {0x21D47E72, -1, -1, -2}, {0x97BB6198, -1, -1, -1}, {0, 0, 8, 0}}},
    {3, {{0, 1, 3, 0}, {0, 2, 4, 0}, {0, 3, 5, 0}}},
    {3, {{0xD5C2B44D, -1, -1, 0}, {0, 4, 6, 0}, {0, 5, 7, 0}}},
    {2, {{0x85B442F5, -1, -1, 0}, {0x7ED6D8FE, -1, -1, 1}}},
    {2, {{kOn, -1, -1, 2}, {kOff, -1, -1, 0}}},
    {2, {{kOn, -1, -1, 1}, {kOff, -1, -1, 0}}},
};

// The rule-set constant wins over the entry's own value: {0, 1, 3, 0} yields constants[3], not 0,
// while {0x21D47E72, -1, -1, -2} yields -2.
int32_t ChoiceValue(const Choice& c, const int32_t* constants) {
    return c.constant >= 0 ? constants[c.constant] : c.value;
}

// The row's rule as a number to compare with the entries.
int32_t RuleValue(int row, const HouseRulesData& r) {
    // The case numbers are the row numbers of kRows. Any row past 7 reads as the timer flag.
    switch (row) {
        case 0:
            return r.m_sStartingProperties;
        case 1:
            return r.m_sHousesPerHotel;
        case 2:
            return r.m_sMaxHouses;
        case 3:
            return r.m_iFreeParking;
        case 4:
            return r.m_iStartingMoney;
        case 5:
            return r.m_iGoMoney;
        case 6:
            return r.m_bDoubleGoMoney;
        case 7:
            return r.m_iAuction;
        default:
            return r.m_bTimer ? 1 : 0;
    }
}

// The index of the row's entry that matches the rule, or -1.
int MatchingChoice(int row, const HouseRulesData& r, const int32_t* constants) {
    const int32_t v = RuleValue(row, r);
    // The first match wins: should two constants of a rule set be equal, the lower index is the
    // one shown and sent.
    for (int i = 0; i < kRows[row].count; ++i)
        if (ChoiceValue(kRows[row].choices[i], constants) == v) return i;
    return -1;
}

// The pressed control is the first argument; no arguments gives null, which the callers test for.
Kestrin::dObject* Sender(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

// Raw text for DialogInit, whose title and message are plain character pointers. Null comes back
// while the resource manager or its string table is absent.
const char16_t* TableString(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

void SetText(vUILabel* label, uint32_t id) {
    if (label) label->_set_text(BaseViewController::getString(id));
}

void Enable(UIView* control, bool on, float offAlpha = 0.2f) {
    if (!control) return;
    // A view that is not a UIControl has no enabled flag here and is only faded.
    if (auto* c = Kestrin::dobj_cast<UIControl>(control)) c->m_enabled = on ? 1 : 0;
    control->alpha = on ? 1.0f : offAlpha;
}

// The record is dereferenced without a test, so UIManager must already hold one when a method that
// reads the set-up runs.
GameSetupData& Setup() {
    return *UIManager::getGameSetupData();
}

}  // namespace

// --- the rules' values and codes ---

bool HouseRules::valueForChoice(int row, int index, const int32_t* constants, HouseRulesData& r) {
    // An index outside the row, such as a list with nothing selected giving -1, leaves the rules
    // untouched and returns false.
    if (row < 0 || row >= kRules || index < 0 || index >= kRows[row].count) return false;
    const int32_t v = ChoiceValue(kRows[row].choices[index], constants);
    switch (row) {
        case 0:
            r.m_sStartingProperties = int16_t(v);
            break;
        case 1:
            r.m_sHousesPerHotel = int16_t(v);
            break;
        case 2:
            // The bank limits go together: 32 houses with 12 hotels, 88 with 22.
            r.m_sMaxHouses = int16_t(v);
            r.m_sMaxHotels = int16_t(v == 32 ? 12 : 22);
            break;
        case 3:
            r.m_iFreeParking = v;
            break;
        case 4:
            r.m_iStartingMoney = v;
            break;
        case 5:
            r.m_iGoMoney = v;
            break;
        case 6:
            r.m_bDoubleGoMoney = uint8_t(v);
            break;
        case 7:
            r.m_iAuction = v;
            break;
        default:
            r.m_bTimer = uint8_t(v);
            break;
    }
    return true;
}

// Turns rules into one small code per row. Row 8, the timer, has no byte here, and a rule whose
// value matches no entry leaves its byte as the caller set it, so the caller's initial bytes
// matter.
void HouseRules::encodeRules(const HouseRulesData& r, const int32_t* constants, HouseRulesPacketData& out) {
    // The order of these pointers is the row order, since the loop uses the row number to pick the
    // byte.
    int8_t* bytes[8] = {&out.m_cStartingProperties, &out.m_cHousesPerHotel, &out.m_cMaxHouses,     &out.m_cFreeParking,
                        &out.m_cStartingMoney,      &out.m_cGoMoney,        &out.m_cDoubleGoMoney, &out.m_cAuction};
    // Rows 0 to 7 carry their entry's index as the code, but for the two inverted flags.
    for (int row = 0; row < 8; ++row) {
        const int match = MatchingChoice(row, r, constants);
        if (match < 0) continue;
        int8_t code = int8_t(match);
        if (row == 6) code = r.m_bDoubleGoMoney == 1 ? 1 : 0;
        // Auction 2 is sent as 0 and auction 0 as 1, which is what decodeRules expects: code 1
        // sets 0, code 0 sets 2.
        if (row == 7) code = r.m_iAuction == 0 ? 1 : 0;
        *bytes[row] = code;
    }
}

// The reverse of encodeRules. Except for the double-money flag, a code outside its row's range
// leaves that rule as it was, so a partly filled packet changes just the rules it names.
void HouseRules::decodeRules(const HouseRulesPacketData& p, const int32_t* constants, HouseRulesData& r) {
    // valueForChoice sets houses and hotels together, so row 2 is worked out on this copy and the
    // house limit alone is taken from it. Code 0 gives 32 houses and leaves r's hotel limit alone.
    HouseRulesData scratch = r;
    if (p.m_cStartingProperties >= 0 && p.m_cStartingProperties <= 3)
        valueForChoice(0, p.m_cStartingProperties, constants, r);
    if (p.m_cHousesPerHotel == 0 || p.m_cHousesPerHotel == 1) valueForChoice(1, p.m_cHousesPerHotel, constants, r);
    if (p.m_cMaxHouses == 0 || p.m_cMaxHouses == 1) {
        // The hotel limit is the client's own.
        valueForChoice(2, p.m_cMaxHouses, constants, scratch);
        r.m_sMaxHouses = scratch.m_sMaxHouses;
    }
    if (p.m_cFreeParking >= 0 && p.m_cFreeParking <= 3) valueForChoice(3, p.m_cFreeParking, constants, r);
    if (p.m_cStartingMoney >= 0 && p.m_cStartingMoney <= 2) valueForChoice(4, p.m_cStartingMoney, constants, r);
    if (p.m_cGoMoney >= 0 && p.m_cGoMoney <= 2) valueForChoice(5, p.m_cGoMoney, constants, r);
    // There is no "unchanged" code for this flag: whatever is not 1, negative codes included,
    // turns it off.
    r.m_bDoubleGoMoney = p.m_cDoubleGoMoney == 1 ? 1 : 0;
    if (p.m_cAuction == 1) r.m_iAuction = 0;
    if (p.m_cAuction == 0) r.m_iAuction = 2;
}

// Finds the text for a row's present value, with 0 meaning that there is none to show. With free
// parking equal to constants[8] the match is entry 3, whose amount 0 selects m_ruleSetTextIds[0].
uint32_t HouseRules::valueTextId(int row) const {
    if (row < 0 || row >= kRules) return 0;
    const int match = MatchingChoice(row, m_rules, Setup().m_aRuleConstants);
    if (match < 0) return 0;
    const Choice& c = kRows[row].choices[match];
    return c.amount >= 0 ? m_ruleSetTextIds[c.amount] : c.text;
}

// --- life ---

BaseViewController* HouseRules::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                                Kestrin::dBundle* bundle, IMainViewController* main,
                                                EventHandler* uiManager, EventHandler* gameController) {
    // A zero in the first id means that setStrings has not run yet; configurePopups and
    // setActiveTextForLabel do nothing while it stands.
    for (uint32_t& id : m_ruleSetTextIds) id = 0;
    m_controlsEnabled = 1;
    m_showTimer = 1;
    m_notifyOnHide = 0;
    m_rules = HouseRulesData();
    m_savedRules = HouseRulesData();
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

void HouseRules::postLoad() {
    BaseViewController::postLoad();
    if (m_scrollView) {
        // This height of 500 is the content end that showPopupInList and placeTip read back to
        // keep popups and tips inside the list. It is set before the indicator is refreshed from
        // the scroll view.
        m_scrollView->contentSize = CGSizeMake(CGRect(m_scrollView->frame).size.width, 500);
        if (m_scrollIndicator) {
            m_scrollIndicator->initialize();
            m_scrollIndicator->refresh(m_scrollView);
            m_scrollIndicator->doInit();
        }
    }
    SetText(m_titleLabel, kTitle);
    for (int r = 0; r < kRules; ++r) {
        SetText(m_ruleNameLabels[r], kRowTitles[r]);
        if (m_ruleTips[r]) m_ruleTips[r]->setText(getString(kRowTips[r]));
    }
    SetText(m_backLabel, kCancelCaption);
    SetText(m_resetLabel, kResetCaption);
    SetText(m_confirmLabel, kDoneCaption);
    m_animationType = kScreenAnimationScale;
    m_notifyOnHide = 1;
    // enableControls and showTimer may have been called before the views existed, when they could
    // only store their flags. Calling them again with the stored values brings the loaded controls
    // into line.
    setupScreenFromGameSetupData();
    enableControls(m_controlsEnabled != 0);
    showTimer(m_showTimer != 0);
}

// Clears the view pointers so that later calls, which test them for null, skip the views. The
// rules and flags stay, ready for the next postLoad.
void HouseRules::postUnload() {
    BaseViewController::postUnload();
    m_touchShield = m_windowView = m_windowFrameWithoutTimer = m_windowFrameWithTimer = nullptr;
    m_titleLabel = m_backLabel = m_resetLabel = m_confirmLabel = nullptr;
    m_backButton = m_resetButton = m_confirmButton = nullptr;
    m_scrollView = nullptr;
    m_scrollIndicator = nullptr;
    for (int r = 0; r < kRules; ++r) {
        m_ruleNameLabels[r] = m_ruleValueLabels[r] = nullptr;
        m_ruleValueButtons[r] = m_ruleInfoButtons[r] = nullptr;
        m_ruleTips[r] = nullptr;
        m_rulePopups[r] = nullptr;
    }
    m_logoImageView = nullptr;
}

// Entry 0 of the given array is skipped: ids[1] to ids[6] fill m_ruleSetTextIds[0] to [5], so the
// array must hold at least seven ids.
void HouseRules::setStrings(const uint32_t* ids) {
    if (!ids) return;
    for (int i = 0; i < 6; ++i) m_ruleSetTextIds[i] = ids[i + 1];
    configurePopups();
}

// Needs both the loaded views and the amount ids, which may come in either order; setStrings and
// setupScreenFromGameSetupData each call it, and the call that finds both present fills the lists.
void HouseRules::configurePopups() {
    if (!areViewsLoaded() || m_ruleSetTextIds[0] == 0) return;
    for (int r = 0; r < kRules; ++r) {
        if (m_rulePopups[r]) m_rulePopups[r]->hidden = 1;
        if (m_ruleTips[r]) m_ruleTips[r]->hidden = 1;
        Kestrin::dObject* items[4] = {};
        for (int i = 0; i < kRows[r].count; ++i) {
            const Choice& c = kRows[r].choices[i];
            items[i] = getString(c.amount >= 0 ? m_ruleSetTextIds[c.amount] : c.text);
        }
        // The items go in the order of kRows, so the list's selected index can be handed straight
        // to valueForChoice.
        if (m_rulePopups[r])
            m_rulePopups[r]->configure(Kestrin::NSArray::arrayWithObjects(items, kRows[r].count), "popupItemChosen",
                                       true, this);
        if (r == 0 && m_rulePopups[r]) m_rulePopups[r]->_reset_arrow(58);
    }
}

void HouseRules::setActiveTextForLabel(vUILabel* label) {
    if (!label || m_ruleSetTextIds[0] == 0) return;
    for (int r = 0; r < kRules; ++r) {
        // The label is matched by address to find its row. When the rule fits no entry,
        // valueTextId gives 0 and the label keeps its earlier text.
        if (label != m_ruleValueLabels[r]) continue;
        if (const uint32_t id = valueTextId(r); id != 0) SetText(label, id);
        return;
    }
}

void HouseRules::setupLabelsFromGameSetupData() {
    for (vUILabel* label : m_ruleValueLabels) setActiveTextForLabel(label);
}

// The event carries no rules, just the news of a change; getHouseRules supplies the current ones
// as codes.
void HouseRules::houseRuleChanged() {
    if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventHouseRulesChanged, 0);
}

void HouseRules::setupScreenFromGameSetupData() {
    if (!areViewsLoaded()) return;
    configurePopups();
    setupLabelsFromGameSetupData();
    const GameSetupData& d = Setup();
    // Entry 1 of the free parking row is the value -2. When a device joins and the shared net
    // version is 2 or lower, GameSetup turns -2 into -1, so on the host the flag passed for this
    // entry follows the same version limit.
    if (d.m_Wireless.m_bNetworked && d.m_Wireless.m_bHost && m_rulePopups[3])
        m_rulePopups[3]->setIndex(1, d.m_Wireless.m_iNetVersion > 2);
}

// Set the rules before enableControls(true), which copies m_rules as the state that cancel returns
// to. Rules passed in are taken on host and client alike; null falls back to the set-up record.
void HouseRules::setInitialRules(const HouseRulesData* rules) {
    if (rules) {
        m_rules = *rules;
        return;
    }
    const GameSetupData& d = Setup();
    // A network client keeps the host's rules it was sent.
    if (!d.m_Wireless.m_bNetworked || d.m_Wireless.m_bHost) m_rules = d.m_Rules;
}

void HouseRules::enableControls(bool editable) {
    m_controlsEnabled = editable ? 1 : 0;
    // Editing starts here, so this is the copy for cancel. A read-only screen takes none, as
    // cancel does not write rules there.
    if (editable) m_savedRules = m_rules;
    if (!areViewsLoaded()) return;
    for (int r = 0; r < kRules; ++r) {
        Enable(m_ruleValueButtons[r], editable);
        if (m_ruleValueLabels[r]) m_ruleValueLabels[r]->alpha = editable ? 1.0f : 0.5f;
        if (m_ruleValueButtons[r]) m_ruleValueButtons[r]->hidden = r == kTimerRow && !m_showTimer ? 1 : 0;
    }
    // Enable has just set the timer button from editable alone, so this has to come after the
    // loop: the button works only when the row is shown as well.
    if (m_ruleValueButtons[kTimerRow]) m_ruleValueButtons[kTimerRow]->m_enabled = editable && m_showTimer ? 1 : 0;
    Enable(m_resetButton, editable);
    Enable(m_backButton, editable);
    if (m_resetButton) m_resetButton->hidden = 0;
    // A read-only viewer leaves with done.
    if (m_confirmButton) m_confirmButton->m_enabled = 1;
}

// Resizes the window to the holder that fits the rows shown, then shows or hides the timer row.
// Before the views load it just stores the flag for postLoad.
void HouseRules::showTimer(bool show) {
    m_showTimer = show ? 1 : 0;
    if (!areViewsLoaded()) return;
    UIView* frame = show ? m_windowFrameWithTimer : m_windowFrameWithoutTimer;
    // The holder gives the window's size for the rows it shows; where it goes is the orientation's.
    if (m_windowView && frame) {
        // The holder lends its size only; the old origin is kept until placeWindow works out the
        // position for the new size.
        const CGRect holder = frame->frame, f = m_windowView->frame;
        m_windowView->frame = CGRectMake(f.origin.x, f.origin.y, holder.size.width, holder.size.height);
        placeWindow();
    }
    if (m_ruleValueButtons[kTimerRow]) m_ruleValueButtons[kTimerRow]->m_enabled = show && m_controlsEnabled ? 1 : 0;
    if (m_ruleInfoButtons[kTimerRow]) m_ruleInfoButtons[kTimerRow]->m_enabled = show ? 1 : 0;
    for (vUILabel* label : {m_ruleNameLabels[kTimerRow], m_ruleValueLabels[kTimerRow]})
        if (label) label->setEnabled(show ? 1 : 0);
    for (UIView* v : {(UIView*)m_ruleValueButtons[kTimerRow], (UIView*)m_ruleInfoButtons[kTimerRow],
                      (UIView*)m_ruleNameLabels[kTimerRow], (UIView*)m_ruleValueLabels[kTimerRow]})
        if (v) v->hidden = show ? 0 : 1;
}

// Encodes m_rules, not the set-up record, so picks not yet confirmed are included.
void HouseRules::getHouseRules(HouseRulesTransmitData& out) {
    encodeRules(m_rules, Setup().m_aRuleConstants, out.m_Rules);
}

// Changes this screen's rules and labels; the shared set-up record is not written here.
void HouseRules::updateClientHouseRules(const HouseRulesPacketData& codes) {
    decodeRules(codes, Setup().m_aRuleConstants, m_rules);
    setupLabelsFromGameSetupData();
}

// Takes effect at once, without confirm: the defaults go to the screen, the cancel copy and the
// set-up record alike, so a later cancel returns to the defaults and not to the rules before the
// reset. The cheats flag and the tabletop flag are carried over, since they are not to follow the
// defaults.
void HouseRules::resetRules() {
    GameSetupData& d = Setup();
    HouseRulesData rules = d.m_DefaultRules;
    rules.m_bCheats = d.m_Rules.m_bCheats;
    rules.m_bTabletop = m_savedRules.m_bTabletop;
    m_rules = rules;
    m_savedRules = rules;
    d.m_Rules = rules;
    houseRuleChanged();
    setupLabelsFromGameSetupData();
}

// Hides without reporting it: with the flag cleared, animationDidStop posts no kHouseRulesClosed
// when the closing animation ends. postLoad sets the flag again.
void HouseRules::hideOnly() {
    hide();
    m_notifyOnHide = 0;
}

// --- presses ---

void HouseRules::cancel() {
    // Popup picks have already been announced to the controller, so putting the old rules back
    // needs an announcement too. A read-only screen has nothing to undo and just asks to be
    // hidden.
    if (m_controlsEnabled) {
        Setup().m_Rules = m_savedRules;
        m_rules = m_savedRules;
        houseRuleChanged();
        setupLabelsFromGameSetupData();
    }
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideHouseRules, 0);
}

Kestrin::dObject* HouseRules::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = Sender(arguments);
    // This test also guards the comparisons below: after postUnload the button members are null,
    // and a null sender would match m_confirmButton.
    if (!sender) return nullptr;
    if (sender == m_confirmButton) {
        if (m_controlsEnabled) {
            GameSetupData& d = Setup();
            d.m_Rules = m_rules;
            // Without the controller's record of the mode only the set-up takes the rules.
            if (d.m_pRememberedRules) *d.m_pRememberedRules = m_rules;
        }
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideHouseRules, 0);
        return nullptr;
    }
    if (sender == m_backButton) {
        cancel();
        return nullptr;
    }
    // The press only asks. The rules change when the positive answer raises kResetHouseRules.
    if (sender == m_resetButton) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = TableString(kResetTitle);
        d.m_pMessage = TableString(kResetMessage);
        d.m_pHandler = m_uiManager;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ScreenEvents::kResetHouseRules;
        if (UIManager* manager = UIManager::getInstance()) manager->queueDialog(d, 0);
        return nullptr;
    }
    for (int r = 0; r < kRules; ++r) {
        if (sender == m_ruleValueButtons[r]) {
            // A list that is open or still moving ignores the press, so a quick second tap cannot
            // restart its animation. The list is placed before it animates in.
            if (PopupList* list = m_rulePopups[r]; list && !list->isAnimating() && list->hidden) {
                showPopupInList(list);
                list->animateIn();
            }
            return nullptr;
        }
        if (sender == m_ruleInfoButtons[r]) {
            if (TipPopup* tip = m_ruleTips[r]; tip && !tip->isAnimating() && tip->hidden) {
                placeTip(r);
                tip->animateIn();
            }
            return nullptr;
        }
    }
    return nullptr;
}

void HouseRules::showPopupInList(PopupList* list) {
    UIView* box = list->m_controller ? list->m_controller->_get_container() : nullptr;
    // The sums below use the scroll view's content coordinates, so a list with another parent is
    // left where it is.
    if (!m_scrollView || !box || list->superview() != static_cast<UIView*>(m_scrollView)) return;
    // The list shows its content only inside itself, and a touch on it beside the open popup closes the popup:
    // a popup centred on a row near the content's top or end (the first rule's four values) would reach past it,
    // and one on a row in the list's lower half would open partly under its lower edge, where no drag brings it
    // in. The popup moves within the content, its arrow staying at its row, and the list scrolls to show it.
    const CGRect f = list->frame;
    const float end = m_scrollView->_get_contentSize().height;
    const float top = f.origin.y + box->frame->origin.y, bottom = top + box->frame->size.height;
    // With content 500 high, a popup from 400 to 550 gets shift -50 and ends at 500; one starting
    // at -20 gets 20 and starts at 0.
    const float shift = top < 0 ? -top : (bottom > end ? end - bottom : 0);
    if (shift != 0) {
        list->frame = CGRectMake(f.origin.x, f.origin.y + shift, f.size.width, f.size.height);
        list->_reset_arrow(int32_t(std::lround(shift)));
    }
    const float height = m_scrollView->frame->size.height;
    const CGPoint offset = m_scrollView->contentOffset();
    // Scrolls as little as possible. For that popup, now 350 to 500, in a list 300 high at offset
    // 100, the bounds are 200 and 350, so the offset becomes 200. std::clamp needs the lower bound
    // not above the upper, which holds while the popup is no taller than the list.
    const float wanted = std::clamp(offset.y, bottom + shift - height, top + shift);
    if (wanted != offset.y) m_scrollView->setContentOffset(CGPointMake(offset.x, std::max(0.0f, wanted)), false);
}

// A tip stays up until a touch. Laid over its own row it hid the rule it explains and the row's value ("Was ein
// Spieler auf dem Rastplatz bekommt." over the Rastplatz row): it opens under the row, over the rows after it, or
// over those before it for the last rows.
void HouseRules::placeTip(int r) {
    TipPopup* tip = m_ruleTips[r];
    UIView* parent = tip ? tip->superview() : nullptr;
    QuorvaneButton* value = m_ruleValueButtons[r];
    QuorvaneButton* info = m_ruleInfoButtons[r];
    // Row and tip frames are compared directly, which works only when they share a parent.
    if (!parent || !value || !info || !m_windowView || value->superview() != parent) return;
    // The window's side pieces stand 30 in and are 12 wide; the rows' parent is the window or the list in it.
    constexpr float kWindowRim = 42, kGap = 4;
    const CGRect window = m_windowView->frame;
    CGPoint at = CGPointMake(0, 0);  // the parent's origin in the window
    for (UIView* v = parent; v && v != m_windowView; v = v->superview()) {
        at.x += v->frame->origin.x;
        at.y += v->frame->origin.y;
    }
    const bool inList = parent == static_cast<UIView*>(m_scrollView);
    // The window's inner edges, moved into the parent's coordinates. For a window 400 wide and a
    // list 300 wide at x 50 they are -4 and 304; the list's own limits then narrow them to 4 and
    // 296, so the tip is 292 wide.
    float left = kWindowRim - at.x + kGap, right = window.size.width - kWindowRim - at.x - kGap;
    if (inList) {
        left = std::max(left, kGap);
        right = std::min(right, float(parent->frame->size.width) - kGap);
    }
    const CGRect v = value->frame, i = info->frame;
    const float rowTop = std::min(v.origin.y, i.origin.y);
    const float rowBottom = std::max(v.origin.y + v.size.height, i.origin.y + i.size.height);
    // Below the rows: the list's end, or the command buttons where the rows are the window's.
    float end = inList ? m_scrollView->_get_contentSize().height : window.size.height;
    if (!inList && m_backButton) {
        // The button stands in a group in the dock's panel: its top is found through every parent up to the
        // window. Taken from its group alone it lay 30 from the window's top, and every tip, the first rows'
        // too, went over the rows above, onto the window's title.
        float top = m_backButton->frame->origin.y;
        UIView* v = m_backButton->superview();
        for (; v && v != m_windowView; v = v->superview()) top += v->frame->origin.y;
        // The sum is in window coordinates, hence at.y is taken off. If the walk ended without
        // meeting the window, the sum means nothing here and the window's height stays the limit.
        if (v) end = std::min(end, top - at.y);
    }
    CGRect f = tip->frame;
    f.size.width = right - left;
    f.origin.x = left;
    // With end 500 and a tip 60 high, a row from 100 to 130 puts the tip at 134. A row from 450 to
    // 480 would need 544, so the tip goes above it, at 386.
    f.origin.y = rowBottom + kGap + f.size.height <= end ? rowBottom + kGap : rowTop - kGap - f.size.height;
    tip->frame = f;
    if (inList) {
        const float height = m_scrollView->frame->size.height;
        // Row and tip are scrolled into view as one block, so the rule stays visible beside its
        // explanation.
        const float top = std::min(rowTop, float(f.origin.y)), bottom = std::max(rowBottom, f.origin.y + f.size.height);
        const CGPoint offset = m_scrollView->contentOffset();
        const float wanted = std::clamp(offset.y, bottom - height, top);
        if (wanted != offset.y) m_scrollView->setContentOffset(CGPointMake(offset.x, std::max(0.0f, wanted)), false);
    }
}

Kestrin::dObject* HouseRules::popupItemChosen(Kestrin::dArray* arguments) {
    auto* list = Kestrin::dobj_cast<PopupList>(Sender(arguments));
    // An answer that arrives while the list is still moving is dropped whole, without a notice to
    // the controller.
    if (list && list->isAnimating()) return nullptr;
    for (int r = 0; list && r < kRules; ++r) {
        if (list != m_rulePopups[r]) continue;
        valueForChoice(r, list->selectedIndex(), Setup().m_aRuleConstants, m_rules);
        setActiveTextForLabel(m_ruleValueLabels[r]);
        list->animateOut();
        break;
    }
    // Only a row's own list changes a rule, but every settled answer tells the controller, which sends the rules on.
    houseRuleChanged();
    return nullptr;
}

void HouseRules::hardwareKeyPressed(int key) {
    // Both keys take the same path as the back button, so an editable screen gives up its
    // unconfirmed changes.
    if (key == 8 || key == 16) cancel();
}

Kestrin::dObject* HouseRules::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    // kHideHouseRules asks for the window to go; this event reports that its closing animation has
    // ended. Other animations also stop here, so the name is checked first.
    if (name && name->chars() && std::string(name->chars()) == "scale_anim_out" && m_notifyOnHide && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kHouseRulesClosed, 0);
    return nullptr;
}

void HouseRules::changeOrientation(UIInterfaceOrientation o) {
    BaseViewController::changeOrientation(o);
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    if (m_view) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    // Stored before placeWindow, which reads it to choose the angle in tabletop mode.
    m_placedOrientation = o;
    placeWindow();
    // 3 and 4 are the two landscape values of UIInterfaceOrientation.
    if (m_logoImageView) m_logoImageView->hidden = (o == 3 || o == 4) ? 1 : 0;
}

void HouseRules::placeWindow() {
    if (!m_windowView) return;
    const UIManager* manager = UIManager::getInstance();
    if (manager && manager->isTabletopMode()) {
        // Turned to the seat and fitted between the docks: only turned, it ran off a display 600 high at every seat.
        const UIInterfaceOrientation o = m_placedOrientation;
        // The angles are in radians: half a turn for 2, three quarters for 3, a quarter for 4, and
        // none otherwise.
        const float angle = o == 2 ? 3.1415927f : o == 3 ? 4.712389f : o == 4 ? 1.5707964f : 0;
        WindowFit::FitAtTable(m_windowView, WindowFit::ContentBesideIndicators(m_windowView), angle);
        return;
    }
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    const CGRect f = m_windowView->frame;
    // Outside tabletop mode the window stands upright, so any earlier turn is cleared before the
    // centred frame is set. On a screen 1024 wide, a window of 600 starts at x 212.
    m_windowView->transform = CGAffineTransformIdentity;
    m_windowView->frame =
        CGRectMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.5f, f.size.width, f.size.height);
}
