// The reply table: each row is what the controller asks of the screens, then what a person presses once the
// screen has come up. Every row runs on the screen manager that draws nothing (the double the simulator and the
// controller's tests play against) and on the real screen manager with the real screens, and the events that
// reach the controller must be the same, in the same order. A row where the double departs from the screens
// says why in its note, and the screens' answer is the one checked.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/events/UIEventRecords.h"
#include "screens/QuorvaneButton.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "screens/ingame/Dialog.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/views/UIControl.h"

namespace {

using Testing::RecordingQueue;

// A finger lifted inside the control: the actions wired to touch up inside, as the control sends them.
void Tap(UIControl* control) {
    const int bit = __builtin_ctz(unsigned(UIControlEventTouchUpInside));
    if (!control->m_enabled || int(control->hidden) != 0 || !control->m_actionLists[bit]) return;
    const std::vector<UIControl::_SResponderInfo> actions = *control->m_actionLists[bit];
    for (const UIControl::_SResponderInfo& info : actions) {
        Kestrin::dobj_ptr<Kestrin::dInvocation> call(
            Kestrin::dInvocation::_alloc_impl()->initWithParamsNew(info.target, info.action, control));
        if (call) call->invoke();
    }
}

// What a person does on the screen: on the double through its answering interface, on the real screens through
// the control the finger lands on. Either may be empty (no press).
struct Press {
    std::function<void(HeadlessScreenManager&)> onDouble;
    std::function<void(UIManager&)> onScreens;
};

struct Row {
    const char* name;
    std::function<void(IScreenManager&, EventHandler& controller)> request;
    Press press;
    // Seconds of frames after the press (or after the screen came up, without one) before the events are read.
    float after;
    // Where the double answers otherwise: the screens' events, which the row checks.
    std::vector<uint32_t> expected;
    const char* note;
};

// A dialog whose slots post 300 + slot.
std::function<void(IScreenManager&, EventHandler&)> AskDialog(int kind, bool okClosed = true, float autoClose = 0) {
    return [=](IScreenManager& screens, EventHandler& controller) {
        DialogInit d;
        d.m_iKind = kind;
        d.m_pHandler = &controller;
        for (int slot = 0; slot < DialogInit::kEventSlots; ++slot) d.m_aiEvents[slot] = 300 + slot;
        if (!okClosed) d.m_aiEvents[DialogInit::SlotOkClosed] = -1;
        d.m_fAutoClose = autoClose;
        screens.queueDialog(d, 0);
    };
}

// A question, then at once (while it still comes up) a forced message: the message replaces it.
void AskQuestionThenForceMessage(IScreenManager& screens, EventHandler& controller) {
    AskDialog(0)(screens, controller);
    DialogInit d;
    d.m_iKind = DialogInit::KindMessage;
    d.m_pHandler = &controller;
    for (int slot = 0; slot < DialogInit::kEventSlots; ++slot) d.m_aiEvents[slot] = 300 + slot;
    screens.queueDialog(d, 1);
}

Press DialogButton(DialogButtons::Button button) {
    return {[button](HeadlessScreenManager& screens) { screens.pressDialogButton(button); },
            [button](UIManager& screens) {
                auto* dialog = static_cast<Dialog*>(screens.getScreen(UIManager::kSlotDialog));
                QuorvaneButton* control = button == DialogButtons::Positive   ? dialog->m_pPositiveButton
                                          : button == DialogButtons::Negative ? dialog->m_pNegativeButton
                                                                              : dialog->m_pOKButton;
                Tap(control);
            }};
}

Press DialogKey(int key) {
    return {nullptr, [key](UIManager& screens) {
                static_cast<Dialog*>(screens.getScreen(UIManager::kSlotDialog))->hardwareKeyPressed(key);
            }};
}

const Row kRows[] = {
    {"two choices, positive", AskDialog(0), DialogButton(DialogButtons::Positive), 0.5f, {301, 300}, nullptr},
    {"two choices, negative", AskDialog(0), DialogButton(DialogButtons::Negative), 0.5f, {303, 302}, nullptr},
    {"OK only", AskDialog(1), DialogButton(DialogButtons::Ok), 0.5f, {306, 305}, nullptr},
    {"OK only without an after-close event: the positive pair",
     AskDialog(1, false),
     DialogButton(DialogButtons::Ok),
     0.5f,
     {301, 300},
     nullptr},
    {"three buttons, OK without an after-close event",
     AskDialog(3, false),
     DialogButton(DialogButtons::Ok),
     0.5f,
     {301, 300},
     nullptr},
    {"three buttons, negative", AskDialog(3), DialogButton(DialogButtons::Negative), 0.5f, {303, 302}, nullptr},
    {"OK only has no positive button", AskDialog(1), DialogButton(DialogButtons::Positive), 0.5f, {}, nullptr},
    // A forced message while the dialog animates used to post its OK after-close event at once as well as at
    // its close.
    {"a forced message while the dialog comes up: its OK after-close event once",
     AskQuestionThenForceMessage,
     DialogButton(DialogButtons::Ok),
     0.5f,
     {307, 306, 305},
     "the double queues the message behind the question instead of replacing it"},
    {"busy: its shown event once", AskDialog(2), {}, 1.0f, {304}, nullptr},
    {"an auto-close answers nothing", AskDialog(1, true, 0.5f), {}, 1.0f, {}, nullptr},
    {"the back key answers two choices as negative",
     AskDialog(0),
     DialogKey(Dialog::kBackKey),
     0.5f,
     {303, 302},
     "the double has no keys"},
    {"the back key does nothing to OK only",
     AskDialog(1),
     DialogKey(Dialog::kBackKey),
     0.5f,
     {},
     "the double has no keys"},
};

class ReplyTable : public Testing::ScreensHarness {
protected:
    std::vector<uint32_t> OnDouble(const Row& row) {
        HeadlessScreenManager::resetForTests();
        RecordingQueue controller;
        HeadlessScreenManager* screens = HeadlessScreenManager::instantiate(nullptr, &controller);
        row.request(*screens, controller);
        if (row.press.onDouble) row.press.onDouble(*screens);
        for (float t = 0; t < row.after; t += 0.02f) {
            screens->processEvents();
            screens->update(0.02f);
        }
        std::vector<uint32_t> ids = controller.ids();
        HeadlessScreenManager::destroy();
        return ids;
    }

    std::vector<uint32_t> OnScreens(const Row& row) {
        game.posted.clear();
        row.request(*m_manager, game);
        auto* screen = m_manager->getScreen(UIManager::kSlotDialog);
        // Once the screen is idle.
        for (int i = 0; i < 100 && screen && screen->isAnimating(); ++i) Frames(1);
        if (row.press.onScreens) row.press.onScreens(*m_manager);
        Frames(int(row.after / 0.02f + 0.5f));
        std::vector<uint32_t> ids = game.ids();
        if (screen && screen->isVisible()) {
            static_cast<Dialog*>(screen)->hide();
            Frames(20);
        }
        return ids;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_manager->processEvents();
            m_manager->update(0.02f);
            Step(0.02);
        }
    }
};

TEST_F(ReplyTable, TheDoubleAndTheScreensAnswerTheControllerAlike) {
    m_manager->loadView(UIManager::kSlotDialog);
    ASSERT_NE(dynamic_cast<Dialog*>(m_manager->getScreen(UIManager::kSlotDialog)), nullptr);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint32_t> screens = OnScreens(row);
        EXPECT_EQ(screens, row.expected);
        if (!row.note) {
            EXPECT_EQ(OnDouble(row), screens);
        }
    }
}

}  // namespace
