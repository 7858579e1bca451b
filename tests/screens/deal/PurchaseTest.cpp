// The deal screen pattern on the buy-property prompt: buttons ignored while it scales in or out, the back keys,
// the events and their queues, the end of the hide, the window centred or turned, touches swallowed, the
// tutorial's positions and fake touches, and a prompt built anew for every showing.

#include <string>

#include "screens/QuorvaneButton.h"
#include "screens/deal/Purchase.h"
#include "screens/vUILabel.h"
#include "tests/screens/deal/DealFixture.h"
#include "uikit/foundation/CGAffineTransform.h"

namespace {

// The comparison is exact, so it suits only a transform no animation has touched; after a scale
// has run, the tests allow 1e-4 instead.
bool IsIdentity(const CGAffineTransform& t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

class PurchasePrompt : public Testing::DealScreens {
protected:
    // Each call builds another prompt, and the tests here never release what they get.
    Purchase* Prompt() { return Make<Purchase>("xibPurchase", "", 19); }
};

TEST_F(PurchasePrompt, ButtonsPostNothingWhileTheShowRunsAndTheirEventsOnceItEnded) {
    // The button is a pointer to member, so the table can be written before any prompt exists and
    // each round applies it to its own new prompt.
    struct Case {
        QuorvaneButton* Purchase::*button;
        uint32_t id;
        bool toGame;
    };
    const Case cases[] = {{&Purchase::m_pPurchaseButton, 10367, true},
                          {&Purchase::m_pPassButton, 10368, true},
                          {&Purchase::m_pManageButton, 10369, false},
                          {&Purchase::m_pTradeButton, 10370, false}};
    for (const Case& c : cases) {
        Purchase* prompt = Prompt();
        // The recorders outlive a round: without clearing, the last round's id would still be
        // listed and the exact comparison below would fail.
        ui.Clear();
        game.Clear();
        prompt->show();
        QuorvaneButton* button = prompt->*c.button;
        ASSERT_NE(button, nullptr);
        // Presses are spread over the show, two frames apart, so one that slips through late in
        // the scaling is caught as well as one at its start.
        for (float t = 0; t < 0.28f; t += 0.04f) {
            button->doPerformControlEvents(UIControlEventTouchUpInside);
            Frame();
            Frame();
        }
        // Proves the show outlasted the loop; otherwise the empty queues would say nothing about
        // presses during the animation.
        EXPECT_TRUE(prompt->isAnimating()) << c.id;
        EXPECT_TRUE(ui.Ids().empty() && game.Ids().empty()) << c.id;
        Settle(prompt);
        button->doPerformControlEvents(UIControlEventTouchUpInside);
        // The whole list is compared, so a press held back during the show and delivered late
        // would fail too, as {10367, 10367}.
        EXPECT_EQ((c.toGame ? game : ui).Ids(), std::vector<uint32_t>{c.id});
        EXPECT_TRUE((c.toGame ? ui : game).Ids().empty()) << c.id;
    }
}

TEST_F(PurchasePrompt, BackKeysPassAlsoDuringTheShowButNotOnceItHides) {
    Purchase* prompt = Prompt();
    prompt->show();
    Frame();
    ASSERT_TRUE(prompt->isAnimating());
    // Of nine keys only the back keys 8 and 16 may post, each the pass button's event 10368; their
    // neighbours 7, 9, 15 and 17 would expose a range check.
    for (int key : {8, 16, 0, 1, 7, 9, 15, 17, 32}) prompt->hardwareKeyPressed(key);
    EXPECT_EQ(game.Ids(), (std::vector<uint32_t>{10368, 10368}));
    Settle(prompt);
    game.Clear();
    prompt->hide();
    Frame();
    ASSERT_TRUE(prompt->isHiding());
    prompt->hardwareKeyPressed(8);
    prompt->hardwareKeyPressed(16);
    EXPECT_TRUE(game.Ids().empty());
    // The hide's end asks the screen manager to unload the prompt.
    Settle(prompt);
    // Nothing cleared this queue since the prompt was built, so the single entry also shows that
    // the show and the back keys posted nothing here.
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10374});
    EXPECT_FALSE(prompt->isVisible());
}

TEST_F(PurchasePrompt, TheWindowIsCentredUprightOrTurnedInTableTopMode) {
    struct Case {
        int width, height;
        int orientation;
        float x, y;
    };
    // The origin is half of what the screen leaves over: (768 - 612) / 2 = 78 across, and (1024 -
    // 715) / 2 = 154.5 down. On a smaller screen it goes negative, (600 - 612) / 2 = -6, and is
    // not clamped to zero.
    for (const Case& c :
         {Case{768, 1024, 1, 78, 154.5f}, Case{1024, 600, 3, 206, -57.5f}, Case{600, 1024, 1, -6, 154.5f}}) {
        SetScreen(c.width, c.height);
        Purchase* prompt = Prompt();
        prompt->changeOrientation(c.orientation);
        const CGRect window = prompt->m_pWindow->frame;
        EXPECT_FLOAT_EQ(window.origin.x, c.x) << c.width;
        EXPECT_FLOAT_EQ(window.origin.y, c.y) << c.width;
        EXPECT_FLOAT_EQ(window.size.width, 612);
        const CGRect root = prompt->m_view->frame;
        EXPECT_FLOAT_EQ(root.size.width, float(c.width));
        EXPECT_FLOAT_EQ(root.size.height, float(c.height));
        // No case expects a rotation, orientation 3 included; only the origin differs.
        const CGAffineTransform turn = prompt->m_pWindow->transform;
        EXPECT_TRUE(IsIdentity(turn));
    }
}

TEST_F(PurchasePrompt, TouchesStopAtThePrompt) {
    Purchase* prompt = Prompt();
    EXPECT_TRUE(prompt->touchesBegan(nullptr, nullptr));
    EXPECT_TRUE(prompt->touchesMoved(nullptr, nullptr));
    EXPECT_TRUE(prompt->touchesEnded(nullptr, nullptr));
}

TEST_F(PurchasePrompt, TutorialPointsAtTheDrawnCentresAndFakeTouchesGrowAndShrinkTheButtons) {
    Purchase* prompt = Prompt();
    prompt->show();
    Settle(prompt);
    // Where the last draw put them (the recording renderer keeps no matrices, so the test sets them).
    prompt->m_pPurchaseButton->m_screenRect = CGRectMake(531, 707.5f, 87, 74);
    prompt->m_pPassButton->m_screenRect = CGRectMake(150, 707.5f, 87, 74);
    // The centre of the rectangle set above: 531 + 87 / 2 = 574.5 and 707.5 + 74 / 2 = 744.5.
    const CGPoint buy = prompt->getPurchaseButtonPosition();
    EXPECT_FLOAT_EQ(buy.x, 574.5f);
    EXPECT_FLOAT_EQ(buy.y, 744.5f);
    const CGPoint pass = prompt->getPassButtonPosition();
    EXPECT_FLOAT_EQ(pass.x, 193.5f);
    EXPECT_FLOAT_EQ(pass.y, 744.5f);

    QuorvaneButton* button = prompt->m_pPurchaseButton;
    prompt->fakeTouchPassButton(false);  // not highlighted: nothing changes
    // Longer than the 0.22 seconds a full growth gets below, so a wrongly started animation would
    // have shown by now.
    Seconds(0.3f);
    EXPECT_TRUE(IsIdentity(static_cast<CGAffineTransform>(prompt->m_pPassButton->transform)));
    prompt->fakeTouchPurchaseButton(true);
    Seconds(0.1f);
    // Read midway, strictly between 1 and 1.2, to tell a gradual growth from a jump.
    const float half = static_cast<CGAffineTransform>(button->transform).a;
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 1.2f);
    Seconds(0.12f);
    EXPECT_NEAR(static_cast<CGAffineTransform>(button->transform).a, 1.2f, 1e-4f);
    prompt->fakeTouchPurchaseButton(false);
    Seconds(0.22f);
    EXPECT_NEAR(static_cast<CGAffineTransform>(button->transform).a, 1.0f, 1e-4f);
    EXPECT_TRUE(game.Ids().empty() && ui.Ids().empty());
}

TEST_F(PurchasePrompt, EveryShowingBuildsTheTreeAnewWithTheFixedTexts) {
    Purchase* prompt = Prompt();
    UIView* first = prompt->m_view;
    // The extra reference keeps the old tree alive through the unload, so its count can be read: 1
    // means the prompt let go of its own.
    first->retain();
    prompt->unloadViews();
    EXPECT_EQ(prompt->m_pWindow, nullptr);
    EXPECT_EQ(int(first->retainCount), 1);
    first->release();
    prompt->loadViews();
    ASSERT_NE(prompt->m_pWindow, nullptr);
    // Not compared with the old pointer, since a freed tree's address may be handed out again.
    EXPECT_NE(prompt->m_view, nullptr);
    EXPECT_EQ(prompt->m_view->subviewCount(), 1);
    // The fixed texts replace the placeholders (an empty text without a string table).
    for (vUILabel* label : {prompt->m_pTitleLabel, prompt->m_pPassLabel, prompt->m_pManageLabel, prompt->m_pTradeLabel,
                            prompt->m_pPurchaseLabel}) {
        Kestrin::dString* text = label->text;
        // The null checks come first because building a std::string from a null pointer is
        // undefined.
        EXPECT_TRUE(!text || !text->chars() || std::string(text->chars()).find("Quorvane") == std::string::npos);
    }
}

}  // namespace
