// The deal screens' layouts: each tree's shape, the buttons' actions in their left-to-right order, the
// placeholders before the screen sets its texts, and the frames computed from the display.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/QuorvaneButton.h"
#include "screens/deal/Purchase.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"

namespace {

std::vector<std::string> DealActions(UIControl* control) {
    std::vector<std::string> out;
    if (control->m_actionLists[6])
        for (const auto& info : *control->m_actionLists[6])
            if (info.target != control) out.push_back(info.action);
    return out;
}

std::string TextOf(vUILabel* label) {
    Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
    return text && text->chars() ? text->chars() : "";
}

class DealLayouts : public Testing::LayoutTrees {};

TEST_F(DealLayouts, PurchaseHasItsDesignedTreeAndButtonsPassManageTradeBuyFromTheLeft) {
    UIViewController* loaded = Load("xibPurchase");
    ASSERT_NE(loaded, nullptr);
    auto* prompt = Kestrin::dobj_cast<Purchase>(loaded);
    ASSERT_NE(prompt, nullptr);
    UIView* root = prompt->m_view;
    ASSERT_EQ(root->subviewCount(), 1);
    UIView* window = root->subviewAt(0);
    EXPECT_EQ(window, prompt->m_pWindow);
    EXPECT_EQ(window->tag(), 1);
    ASSERT_EQ(window->subviewCount(), 19);
    UIView* dock = window->subviewAt(18);
    ASSERT_EQ(dock->subviewCount(), 7);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(dock->subviewAt(i)->subviewCount(), 2);
    EXPECT_EQ(Descendants(root).size(), 36u);

    // Left to right by the cells' x: pass, manage, trade, buy (added pass, buy, manage, trade).
    struct Seen {
        float x;
        std::string action;
    };
    std::vector<Seen> seen;
    for (QuorvaneButton* b :
         {prompt->m_pPassButton, prompt->m_pPurchaseButton, prompt->m_pManageButton, prompt->m_pTradeButton}) {
        ASSERT_NE(b, nullptr);
        const std::vector<std::string> actions = DealActions(b);
        ASSERT_EQ(actions.size(), 1u);
        seen.push_back({b->superview()->m_frame.origin.x, actions[0]});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
    std::vector<std::string> order;
    for (const Seen& s : seen) order.push_back(s.action);
    EXPECT_EQ(order, (std::vector<std::string>{"actionPass", "actionManage", "actionTrade", "actionPurchase"}));
    for (const char* selector : {"actionPass", "actionManage", "actionTrade", "actionPurchase", "animationDidStop"})
        EXPECT_TRUE(prompt->runtimeClass()->respondsToSelector(selector)) << selector;

    // The loader alone leaves the placeholders (postLoad is the screen base's).
    EXPECT_EQ(TextOf(prompt->m_pTitleLabel), "Quorvane Sans Bold");
    for (vUILabel* l : {prompt->m_pPriceLabel, prompt->m_pPassLabel, prompt->m_pManageLabel, prompt->m_pTradeLabel,
                        prompt->m_pPurchaseLabel})
        EXPECT_EQ(TextOf(l), "Quorvane Sans Medium");
    UIImage* deed = prompt->m_pDeedImage->image;
    EXPECT_EQ(deed, nullptr);
    EXPECT_EQ(prompt->m_pPriceLabel->m_numberOfLines, 0);
    EXPECT_EQ(prompt->m_pTitleLabel->m_numberOfLines, 1);
    loaded->release();
}

}  // namespace
