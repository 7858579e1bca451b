// The windows a seat at the table opens over the game, on their real layouts: the pause menu and what it leads to
// (options, help and its text page, house rules, statistics), the dialog and the drawn card. Each turns to face
// the seat whose turn it is and shows whole in the room the table-top HUD's docks leave, on a landscape display
// and on a portrait one.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/deal/Purchase.h"
#include "screens/frontend/HouseRules.h"
#include "screens/frontend/Options.h"
#include "screens/ingame/CardView.h"
#include "screens/ingame/Dialog.h"
#include "screens/ingame/HeatMap.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/ingame/Pause.h"
#include "screens/ingame/Stats.h"
#include "tests/screens/testing/QuietControllerServices.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/views/UIScrollView.h"

namespace {

constexpr float kPi = 3.14159265f;

// A seat by its side of the table (the engine's orientation bits) and the interface orientation the screens get.
struct Seat {
    int side;
    UIInterfaceOrientation orientation;
    const char* name;
};
constexpr Seat kSeats[] = {{2, 1, "bottom"}, {1, 3, "left"}, {8, 2, "top"}, {4, 4, "right"}};

// The screen's window and the control that closes it, once loaded.
struct Window {
    BaseViewController* screen = nullptr;
    UIView* window = nullptr;
    UIView* closer = nullptr;
};

std::string Rect(const CGRect& r) {
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
    return out.str();
}

bool Shown(UIView* view, UIView* top) {
    for (UIView* v = view; v; v = v->superview()) {
        if (int(v->hidden) != 0 || float(v->alpha) < 0.01f) return false;
        if (v == top) return true;
    }
    return true;
}

// Whether the view lies in a scroll view's content below the window (clipped to the scroll view, which counts).
bool Scrolled(UIView* view, UIView* window) {
    for (UIView* v = view->superview(); v && v != window; v = v->superview())
        if (Kestrin::dobj_cast<UIScrollView>(v)) return true;
    return false;
}

// The shown pictures, labels and buttons of the window (the leaves of its tree), with the scroll views themselves
// but not what scrolls in them, nor the sheens that sweep past the window's edge.
void Leaves(UIView* view, UIView* window, std::vector<UIView*>& out) {
    for (int32_t i = 0; i < view->subviewCount(); ++i) {
        UIView* child = view->subviewAt(i);
        if (!child || !Shown(child, window) || Kestrin::dobj_cast<SheenView>(child)) continue;
        const CGRect f = child->frame;
        if (f.size.width <= 0 || f.size.height <= 0) continue;  // draws nothing
        const bool scroll = Kestrin::dobj_cast<UIScrollView>(child) != nullptr;
        if (child->subviewCount() == 0 || scroll) {
            if (!Scrolled(child, window)) out.push_back(child);
            if (scroll) continue;
        }
        Leaves(child, window, out);
    }
}

class TableWindows : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        m_manager->setControllerServices(&services);
        m_manager->setFlags(m_manager->getFlags() | UIManager::FlagTabletop);
    }
    void TearDown() override {
        m_manager->setFlags(m_manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
        m_manager->handleEventSetPermittedOrientations(255, false);
        m_manager->setControllerServices(nullptr);
        ScreensHarness::TearDown();
    }
    // Loaded with the seat's side the only one the screens may face, as the table leaves them when the seat's
    // turn comes, then shown and drawn.
    template <class Screen>
    Screen* Load(int slot, const char* layout) {
        Screen* screen = Make<Screen>(slot, layout);
        screen->loadViews();
        screen->setVisible(true);
        screen->m_view->Render();
        screen->m_view->Render();
        return screen;
    }
    // Every window kind at the seat.
    std::vector<std::pair<std::string, std::function<Window()>>> Kinds() {
        return {
            {"Pause",
             [&] {
                 auto* s = Load<Pause>(UIManager::kSlotPause, "xibPause");
                 return Window{s, s->m_pWindow, s->m_pResumeButton};
             }},
            {"HelpAndAbout",
             [&] {
                 auto* s = Load<HelpAndAbout>(UIManager::kSlotHelp, "xibHelpAndAbout");
                 return Window{s, s->m_pWindow, s->m_pReturnButton};
             }},
            {"HelpAboutTextController",
             [&] {
                 auto* s = Load<HelpAboutTextController>(UIManager::kSlotHelpText, "xibHelpAboutTextController");
                 return Window{s, s->m_pWindow, s->m_pReturnButton};
             }},
            {"Options",
             [&] {
                 auto* s = Load<Options>(UIManager::kSlotOptions, "xibOptions");
                 return Window{s, s->m_windowView, s->m_returnButton};
             }},
            {"HouseRules",
             [&] {
                 auto* s = Load<HouseRules>(UIManager::kSlotHouseRules, "xibHouseRules");
                 return Window{s, s->m_windowView, s->m_confirmButton};
             }},
            {"Stats",
             [&] {
                 auto* s = Load<Stats>(UIManager::kSlotStats, "xibStats");
                 return Window{s, s->m_pWindow, s->m_pReturnButton};
             }},
            {"HeatMap",
             [&] {
                 auto* s = Load<HeatMap>(UIManager::kSlotHeatMap, "xibHeatMap");
                 return Window{s, s->m_pWindow, s->m_pBackButton};
             }},
            {"Dialog",
             [&] {
                 auto* s = Load<Dialog>(UIManager::kSlotDialog, "xibDialog");
                 return Window{s, s->m_pWindow, s->m_pPositiveButton};
             }},
            {"CardViewController",
             [&] {
                 auto* s = Load<CardViewController>(UIManager::kSlotCard, "xibCardView");
                 return Window{s, s->m_pCardView, s->m_pCardView};
             }},
        };
    }

    Testing::QuietControllerServices services;
};

TEST_F(TableWindows, EachWindowFacesTheSeatAndShowsWholeBetweenTheDocks) {
    for (const auto& [w, h] : {std::pair{1024, 600}, std::pair{600, 1024}}) {
        SetScreen(w, h, w > h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
        const float top = WindowFit::kTableDockDepth, bottom = float(h) - WindowFit::kTableDockDepth;
        for (const Seat& seat : kSeats) {
            m_manager->handleEventSetPermittedOrientations(uint32_t(seat.side), false);
            for (auto& [name, make] : Kinds()) {
                const std::string where =
                    name + " at " + std::to_string(w) + "x" + std::to_string(h) + ", the " + seat.name + " seat";
                const Window made = make();
                ASSERT_NE(made.window, nullptr) << where;
                const CGAffineTransform t = made.window->transform;
                const float turn = std::atan2(t.b, t.a), want = OverlayScreen::TurnAngle(seat.orientation);
                EXPECT_NEAR(std::remainder(turn - want, 2 * kPi), 0, 1e-3)
                    << where << ": the window is turned by " << turn << ", not by " << want;
                std::vector<UIView*> leaves;
                Leaves(made.window, made.window, leaves);
                EXPECT_GT(leaves.size(), 3u) << where;
                int outside = 0;
                for (UIView* v : leaves) {
                    const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
                    const bool in = r.origin.x >= -1 && r.origin.y >= top - 1 &&
                                    r.origin.x + r.size.width <= float(w) + 1 &&
                                    r.origin.y + r.size.height <= bottom + 1;
                    if (!in && outside++ < 3)
                        ADD_FAILURE() << where << ": a " << v->runtimeClass()->name() << " " << Rect(v->frame)
                                      << " is drawn at " << Rect(r) << ", outside the room between the docks (0, "
                                      << top << ") to (" << w << ", " << bottom << ")";
                }
                EXPECT_EQ(outside, 0) << where << ": views outside the room";
                ASSERT_NE(made.closer, nullptr) << where;
                const CGRect c = BaseViewController::getAbsoluteScreenPositionOf(made.closer);
                EXPECT_TRUE(c.size.width > 0 && c.origin.x >= -1 && c.origin.y >= -1 &&
                            c.origin.x + c.size.width <= float(w) + 1 && c.origin.y + c.size.height <= float(h) + 1)
                    << where << ": what closes it is drawn at " << Rect(c);
                made.screen->setVisible(false);
                made.screen->unloadViews();
            }
        }
    }
}

// The game asks to confirm a purchase or a pass over the buy prompt, which stays up beneath: the question's bar
// lay over the prompt's, half the prompt's captions showing below it at the table. The prompt's buttons go while
// the question is up and come back once it has closed.
TEST_F(TableWindows, AQuestionOverTheBuyPromptTakesThePromptsButtonsAwayUntilItHasClosed) {
    SetScreen(1024, 600, pellix::OrientationLandscape);
    ASSERT_EQ(m_manager->showScreen("Purchase"), int(UIManager::kSlotPurchase));
    auto* prompt = Kestrin::dobj_cast<Purchase>(m_manager->getScreen(UIManager::kSlotPurchase));
    ASSERT_NE(prompt, nullptr);
    UIView* buttons = prompt->m_pPurchaseButton->superview()->superview();
    const auto update = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(0.02);
            m_manager->update(0.02f);
        }
    };
    // The dialog screen made as the game makes it at its start, then out of sight.
    ASSERT_EQ(m_manager->showScreen("Dialog"), int(UIManager::kSlotDialog));
    BaseViewController* dialog = m_manager->getScreen(UIManager::kSlotDialog);
    update(20);
    dialog->hide();
    update(20);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(int(buttons->hidden), 0);
    DialogInit question;
    question.m_iKind = DialogInit::KindQuestion;
    m_manager->queueDialog(question, 0);
    update(20);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(int(buttons->hidden), 1) << "the prompt's bar under the question's";
    dialog->hide();
    update(30);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(int(buttons->hidden), 0) << "the prompt's buttons back once the question has closed";
}

}  // namespace
