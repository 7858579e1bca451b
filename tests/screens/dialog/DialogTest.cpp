// The dialog over its real layout: which buttons each kind shows, the press and after-close events of every
// button, the busy dialog's shown event, replacing, the auto-close, the keys and the default captions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/events/UIEventRecords.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Dialog.h"
#include "screens/vUILabel.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UIView.h"

namespace {

// Every slot posts its own id: 100 + slot, with data 200 + slot.
DialogInit Request(int kind, EventHandler* handler) {
    // Ids and data are distinct per slot, so an expected string names its slot: "103:203" can only
    // be slot 3. Fields not set here, such as the auto-close time, keep what DialogInit gives
    // them.
    DialogInit d;
    d.m_iKind = kind;
    d.m_pHandler = handler;
    // Events and data have separate bounds. Slot 7's event is expected as "107:0" further down,
    // not as "107:207".
    for (int slot = 0; slot < DialogInit::kEventSlots; ++slot) d.m_aiEvents[slot] = 100 + slot;
    for (int slot = 0; slot < DialogInit::kDataSlots; ++slot) d.m_aData[slot] = 200 + slot;
    return d;
}

ScreenRequestTexts Texts(const char* title) {
    // Only title and body are filled in. The button captions stay unset, which the default-caption
    // test depends on.
    ScreenRequestTexts t;
    t.title = Kestrin::dString::stringWithCString(title);
    t.body = Kestrin::dString::stringWithCString("Body");
    return t;
}

std::string Text(vUILabel* label) {
    // A missing label or text reads as "", so a comparison fails instead of dereferencing null.
    Kestrin::dString* text = label ? label->_get_text() : nullptr;
    return text && text->chars() ? text->chars() : "";
}

bool Shown(UIView* view) {
    // Reads the view's own flag only. A view under a hidden parent still counts as shown.
    return view && int(view->hidden) == 0;
}

// gtest builds a new fixture for each test, so nothing carries over between tests. Within one test
// the rows share the same dialog and the same posted list.
class DialogScreen : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        dialog = Make<Dialog>(UIManager::kSlotDialog, "xibDialog");
        dialog->loadViews();
    }
    // Shows the request and waits for the appearance to end.
    void Open(const DialogInit& request, const char* title = "Title") {
        // init both fills the dialog and starts its appearance; no separate show() is needed.
        dialog->init(request, Texts(title));
        Settle();
    }
    void Settle() {
        // Gives up after 100 steps of 0.02, about 2 seconds, so an animation that never ends fails
        // the later checks rather than hanging the test.
        for (int i = 0; i < 100 && dialog->isAnimating(); ++i) Step(0.02);
    }
    // The ids and data the game queue got, as "id:data".
    std::vector<std::string> Posted() {
        // Delivers what is still queued before reading. The list is not cleared here, so a second
        // call returns the earlier events too, until a test clears game.posted.
        game.processEvents();
        std::vector<std::string> out;
        for (const auto& p : game.posted) out.push_back(std::to_string(p.id) + ":" + std::to_string(p.param));
        return out;
    }
    Dialog* dialog = nullptr;
};

TEST_F(DialogScreen, EachKindShowsItsButtons) {
    struct Case {
        int kind;
        bool negative, positive, ok, dock, spinner;
    };
    const Case cases[] = {
        {DialogInit::KindQuestion, true, true, false, true, false},
        {DialogInit::KindMessage, false, false, true, true, false},
        {DialogInit::KindBusy, false, false, true, false, true},  // buttons as the kind 1 before left them
        {DialogInit::KindThreeButtons, true, true, true, true, false},
    };
    // The dialog is not hidden between rows, so each later row replaces one that is still up. Row
    // order matters: the busy row expects the OK button that the message row left shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(Request(c.kind, &game));
        EXPECT_EQ(Shown(dialog->m_pNegativeButton), c.negative);
        EXPECT_EQ(Shown(dialog->m_pNegativeLabel), c.negative);
        // Hiding is not enough: a button that is not offered must be disabled as well.
        EXPECT_EQ(dialog->m_pNegativeButton->m_enabled != 0, c.negative);
        EXPECT_EQ(Shown(dialog->m_pPositiveButton), c.positive);
        EXPECT_EQ(Shown(dialog->m_pOKButton), c.ok);
        EXPECT_EQ(Shown(dialog->m_pOKLabel), c.ok);
        EXPECT_EQ(Shown(dialog->m_pButtonDock), c.dock);
        EXPECT_EQ(Shown(dialog->m_pActivityIndicator), c.spinner);
        EXPECT_EQ(Shown(dialog->m_pSheenView), !c.spinner);
        EXPECT_EQ(Text(dialog->m_pTitleLabel), "Title");
        EXPECT_EQ(Text(dialog->m_pMessageLabel), "Body");
    }
}

TEST_F(DialogScreen, ButtonsPostAtThePressAndAgainWhenTheCloseHasEnded) {
    struct Case {
        const char* name;
        int kind;
        const char* action;
        bool okClosedNone;
        const char* press;
        const char* closed;
    };
    // Each answer has a press slot and an after-close slot: positive uses 1 then 0, negative 3
    // then 2, OK 6 then 5.
    const Case cases[] = {
        {"two choices, positive", 0, "actionPositive", false, "101:201", "100:200"},
        {"two choices, negative", 0, "actionNegative", false, "103:203", "102:202"},
        {"OK with its own pair", 1, "actionOK", false, "106:206", "105:205"},
        {"OK without an after-close event falls back to the positive pair", 1, "actionOK", true, "101:201", "100:200"},
        {"three buttons, OK falls back too", 3, "actionOK", true, "101:201", "100:200"},
        {"three buttons, negative", 3, "actionNegative", false, "103:203", "102:202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.posted.clear();
        DialogInit request = Request(c.kind, &game);
        // With -1 in slot 5 the whole pair changes, not just the missing half: the press gives 101
        // although slot 6 still holds 106.
        if (c.okClosedNone) request.m_aiEvents[DialogInit::SlotOkClosed] = -1;
        Open(request);
        Press(dialog, c.action, nullptr);
        // Read before any time step, so the press event cannot have waited for the close
        // animation.
        EXPECT_EQ(Posted(), std::vector<std::string>({c.press}));
        EXPECT_TRUE(dialog->isAnimating());
        Press(dialog, c.action, nullptr);  // while closing: ignored
        Settle();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Posted(), std::vector<std::string>({c.press, c.closed}));
        EXPECT_GE(game.posted[1].at - game.posted[0].at, 0.15);
    }
}

TEST_F(DialogScreen, PressesWhileComingUpAndANullHandlerPostNothing) {
    dialog->init(Request(0, &game), Texts("T"));
    // No Settle() after init, so the press lands during the appearance and must be dropped.
    Press(dialog, "actionPositive", nullptr);
    Settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Posted().empty());
    dialog->hide();
    Settle();
    // Without a handler the press still closes the dialog; only the events are dropped.
    Open(Request(0, nullptr));
    Press(dialog, "actionPositive", nullptr);
    Settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DialogScreen, BusyPostsItsShownEventOnceAndEndsOnlyByHideOrTime) {
    dialog->init(Request(DialogInit::KindBusy, &game), Texts("Busy"));
    EXPECT_TRUE(Posted().empty());  // not before it has appeared
    Settle();
    EXPECT_EQ(Posted(), std::vector<std::string>({"104:204"}));
    dialog->show();  // the appearance-finished handling again: the event has gone
    Step(0.5);
    EXPECT_EQ(Posted().size(), 1u);
    // Replaced by another busy request while shown: the old one hears of it, the new one counts as shown at once.
    dialog->init(Request(DialogInit::KindBusy, &game), Texts("Busy 2"));
    EXPECT_FALSE(dialog->isAnimating());
    // The replaced request's slot 7 comes before the new request's shown event, and both arrive
    // without another Settle().
    EXPECT_EQ(Posted(), std::vector<std::string>({"104:204", "107:0", "104:204"}));
    EXPECT_EQ(Text(dialog->m_pTitleLabel), "Busy 2");
    dialog->hide();
    Settle();
    EXPECT_EQ(Posted().size(), 3u);
}

TEST_F(DialogScreen, AutoCloseClosesSilently) {
    DialogInit request = Request(DialogInit::KindMessage, &game);
    request.m_fAutoClose = 0.5f;
    Open(request);
    // 20 updates of 0.02 make 0.4 seconds, short of the 0.5 limit. The second loop brings the
    // total to 0.8, past it.
    for (int i = 0; i < 20; ++i) {
        dialog->update(0.02f);
        Step(0.02);
    }
    EXPECT_TRUE(dialog->isVisible());
    for (int i = 0; i < 20; ++i) {
        dialog->update(0.02f);
        Step(0.02);
    }
    Settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->autoCloseTime(), 0.0f);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DialogScreen, KeysEightAndSixteenAnswerNegativeForTwoChoicesOnly) {
    struct Case {
        int kind, key;
        bool answers;
    };
    const Case cases[] = {{0, 8, true}, {0, 16, true}, {0, 27, false}, {1, 8, false}, {2, 16, false}, {3, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " key " + std::to_string(c.key));
        game.posted.clear();
        Open(Request(c.kind, &game));
        game.posted.clear();  // a busy dialog's shown event
        dialog->hardwareKeyPressed(c.key);
        Settle();
        EXPECT_EQ(!dialog->isVisible(), c.answers);
        EXPECT_EQ(Posted(), c.answers ? std::vector<std::string>({"103:203", "102:202"}) : std::vector<std::string>());
        // Closes the rows whose key did nothing, so the next row opens on a dialog that is down.
        dialog->hide();
        Settle();
    }
}

TEST_F(DialogScreen, NullCaptionsTakeTheDefaultStrings) {
    Open(Request(3, &game));
    EXPECT_EQ(Text(dialog->m_pPositiveLabel), "Yes");
    EXPECT_EQ(Text(dialog->m_pOKLabel), "OK");
    EXPECT_EQ(Text(dialog->m_pNegativeLabel), "No");
    ScreenRequestTexts texts = Texts("T");
    texts.positive = Kestrin::dString::stringWithCString("Sure");
    // Replaces the request while the dialog is up; the new caption is read straight away, without
    // Settle().
    dialog->init(Request(3, &game), texts);
    EXPECT_EQ(Text(dialog->m_pPositiveLabel), "Sure");
}

// A request forced in while the dialog closes used to vanish with the close; the old after-close event is lost.
TEST_F(DialogScreen, ARequestWhileClosingShowsOnceTheCloseHasEnded) {
    Open(Request(0, &game));
    Press(dialog, "actionPositive", nullptr);
    dialog->init(Request(1, &game), Texts("Next"));
    Settle();
    // The first call waits out the close, this one the appearance of the waiting request, in case
    // the dialog is idle for a moment between them.
    Settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Text(dialog->m_pTitleLabel), "Next");
    EXPECT_EQ(Posted(), std::vector<std::string>({"101:201", "107:0"}));
    Press(dialog, "actionOK", nullptr);
    Settle();
    EXPECT_EQ(Posted(), std::vector<std::string>({"101:201", "107:0", "106:206", "105:205"}));
}

}  // namespace
