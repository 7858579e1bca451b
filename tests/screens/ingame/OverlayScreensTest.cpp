// The in-game overlays on their real layouts: the floating texts' queue and timing, the money fly-in's label
// sets, the pass-device prompt's appearing, touch and answer, the pause menu's presses and follow-ups, the money
// keypad's keys and display, the card view's pictures and frames, and the insight window's cells.

#include <cmath>
#include <string>
#include <vector>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/UIEventRecords.h"
#include "screens/FlyInView.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/ingame/AnimatedTextDisplay.h"
#include "screens/ingame/CardView.h"
#include "screens/ingame/CombatText.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/ingame/PassDevice.h"
#include "screens/ingame/Pause.h"
#include "screens/ingame/PinPad.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"
#include "services/util/Utils.h"
#include "tests/screens/ingame/OverlayFixture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

using Testing::S;

class OverlayScreens : public Testing::Overlays {};

// --- floating texts ---

TEST_F(OverlayScreens, AFullQueueReleasesItsOldestBeforeStoringAndAnEmptyOnePeeksNull) {
    FixedQueue queue(2);
    EXPECT_EQ(queue.peek(), nullptr);
    queue.pop();  // nothing to drop
    EXPECT_TRUE(queue.isEmpty());
    Kestrin::dString* texts[3];
    for (auto*& t : texts) {
        t = S("x");
        t->retain();
        t->retain();  // the test's own reference besides the one the queue's user hands over
    }
    for (auto* t : texts) queue.push(t);
    EXPECT_EQ(queue.elementCount(), 2);
    EXPECT_EQ(queue.peek(), texts[1]);
    EXPECT_EQ(int(texts[0]->retainCount), 2 - 1 + 1);  // the dropped one lost the user's reference
    EXPECT_EQ(int(texts[1]->retainCount), 3);
    while (!queue.isEmpty()) {
        queue.peek()->release();
        queue.pop();
    }
    for (auto* t : texts) t->release();
    texts[0]->retain();
    EXPECT_EQ(int(texts[0]->retainCount), 2);
    texts[0]->release();
}

TEST_F(OverlayScreens, TheTextsStepOutOfAFlyInsWayUntilItIsAtTheMiddleAndNoneStartsMeanwhile) {
    SetScreen(600, 1024);
    auto* combat = Make<CombatText>("xibCombatText", "", 38);
    combat->processEventShowCombatText(S("first"));
    for (float t = 0; t < 0.3f; t += 0.02f) {
        combat->update(0.02f);
        Frame();
    }
    ASSERT_TRUE(combat->slotBusy(0));
    combat->processEventShowCombatText(S("second"));
    combat->makeWayForFlyIn(FlyInView::kFlightSeconds);
    UIView* root = combat->m_view;
    float flown = 0, shownAgain = -1, secondAt = -1;
    for (; flown < 3.0f; flown += 0.02f) {
        const int queued = combat->queued();
        combat->update(0.02f);
        Frame();
        if (shownAgain < 0 && int(root->hidden) == 0) shownAgain = flown;
        if (secondAt < 0 && combat->queued() < queued) secondAt = flown;
    }
    // Out of sight while it flies, the shown text going on with its time; the next one waits as long.
    EXPECT_NEAR(shownAgain, FlyInView::kFlightSeconds, 0.03f);
    EXPECT_GE(secondAt, FlyInView::kFlightSeconds - 0.03f);
    EXPECT_FALSE(combat->slotBusy(0));
}

// A money fly-in's amount grows at the display's middle, half of it 37 points high there at 1024 x 600: the text that
// tells of it, two lines long in a longer language, ended 19 points into it. A line as short as most still starts
// where it always did.
TEST_F(OverlayScreens, ALongTextKeepsAboveTheMiddleWhereTheMoneyFliesInOnAShortDisplay) {
    struct Case {
        int w, h;
        const char* text;
        bool moved;
    };
    const Case cases[] = {
        {1024, 600, "Corona paga 50 $ por una Carta del Ayuntamiento, y otra vez 50 $ por la misma carta.", true},
        {1024, 600, "Cat's turn.", false},
        {1024, 768, "Cat's turn.", false},
        // Too long to keep clear of both: under the HUD's bar, where the texts end their rise.
        {1024, 600,
         "Player 2 pays Player 4 rent for Quarry Hill, Juniper Gardens, Kingfisher Terrace and Mayfly Quay, and "
         "then for Orchard Place, Lantern Way and Heron Street as well.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.text);
        SetScreen(c.w, c.h);
        auto* combat = Make<CombatText>("xibCombatText", "", 38);
        combat->processEventShowCombatText(S(c.text));
        combat->update(0.02f);
        Frame();
        vUILabel* label = combat->m_slots[0].m_label;
        ASSERT_NE(label, nullptr);
        const CGRect f = label->frame;
        const float inkBottom = f.origin.y + f.size.height - 8;
        const float lines = f.size.height - 16;
        if (lines < c.h / 4.0f) {
            EXPECT_LE(inkBottom, c.h / 2.0f - 37) << "the text reaches into the fly-in's amount";
        }
        EXPECT_GE(f.origin.y + f.size.height / 2, 0.25f * c.h - 0.5f) << "the text starts over the HUD's bar";
        if (!c.moved) {
            EXPECT_NEAR(f.origin.y + f.size.height / 2, 0.35f * c.h, 1.0f);
        }
        combat->unloadViews();
    }
}

// The shown texts' glyph boxes never meet: the labels' frames less the 8 points sizing adds above and below. A
// label counts when it draws a text, whether or not its slot is in use.
bool TextsMeet(CombatText* combat) {
    std::vector<CGRect> shown;
    for (int s = 0; s < 2; ++s) {
        vUILabel* label = combat->m_slots[s].m_label;
        Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
        if (label && float(label->alpha) > 0.01f && text && text->length() > 0) shown.push_back(label->frame);
    }
    if (shown.size() < 2) return false;
    const CGRect &a = shown[0], &b = shown[1];
    return a.origin.y + 8 < b.origin.y + b.size.height - 8 && b.origin.y + 8 < a.origin.y + a.size.height - 8;
}

TEST_F(OverlayScreens, TextsQueueEightStartAtLeast1Point2SecondsApartAndNeverMeet) {
    struct Case {
        int width, height;
        std::string text;
        int queued;
    };
    const std::string longText = "Player 1 receives Silverbirch Avenue from Player 3 and pays rent to the bank";
    const Case cases[] = {{1024, 768, "text", 8}, {1024, 600, "text", 8}, {1024, 600, longText, 3}};
    for (const Case& c : cases) {
        SetScreen(c.width, c.height);
        auto* combat = Make<CombatText>("xibCombatText", "", 38);
        for (int i = 0; i < 10; ++i) combat->processEventShowCombatText(S((c.text + " " + std::to_string(i)).c_str()));
        EXPECT_EQ(combat->queued(), 8);
        std::vector<float> starts, ends;
        bool busy[2] = {false, false}, met = false;
        int queued = combat->queued();
        float t = 0;
        for (int frame = 0; frame < 2000 && int(ends.size()) < c.queued; ++frame, t += 0.02f) {
            combat->update(0.02f);
            if (combat->queued() < queued) {
                starts.push_back(t);
                // Only with the other slot free or fading out.
                const auto& other = combat->m_slots[combat->m_nextSlot];
                EXPECT_TRUE(!other.m_busy || other.shownFor() >= CombatText::kFadeOutAt - 0.001f)
                    << c.height << " " << t;
            }
            queued = combat->queued();
            Frame();
            met = met || TextsMeet(combat);
            for (int s = 0; s < 2; ++s) {
                if (busy[s] && !combat->slotBusy(s)) ends.push_back(t);
                busy[s] = combat->slotBusy(s);
            }
        }
        EXPECT_FALSE(met) << c.text << " at " << c.width << "x" << c.height;
        // The animation blocks end on frames (0.02 s here), each step of a text's chain up to a few frames late.
        constexpr float kSlack = 0.15f;
        ASSERT_GE(starts.size(), size_t(c.queued));
        ASSERT_EQ(ends.size(), size_t(c.queued));
        EXPECT_NEAR(starts[0], 0, 0.001);
        for (int i = 1; i < c.queued; ++i) EXPECT_GE(starts[i] - starts[i - 1], 1.2f - 0.001f) << i;
        for (int i = 0; i < c.queued; ++i) EXPECT_NEAR(ends[i] - starts[i], 2.4, kSlack) << i;
        if (c.text == "text") {
            // A short text starts as the other fades out, so two are up at once.
            for (int i = 1; i < c.queued; ++i) EXPECT_LT(starts[i], ends[i - 1]) << i;
        } else {
            // Texts of three lines wait for each other: one at a time.
            for (int i = 1; i < c.queued; ++i) EXPECT_GE(starts[i], ends[i - 1] - 0.001f) << i;
        }
    }
}

// A floating text draws every glyph it lays out, the descenders of its last line too, on one line or several.
TEST_F(OverlayScreens, AFloatingTextKeepsItsDescenders) {
    for (const char* text : {"Quarry Hill pays rent",
                             "Player 2 pays Player 4 rent for Quarry Hill, Juniper Gardens, "
                             "Kingfisher Terrace and Mayfly Quay, giving up everything"}) {
        for (const auto& [w, h] : {std::pair{1024, 600}, {600, 1024}}) {
            SCOPED_TRACE(std::to_string(w) + " " + text);
            SetScreen(w, h);
            auto* combat = Make<CombatText>("xibCombatText", "", 38);
            combat->processEventShowCombatText(S(text));
            combat->update(0.02f);
            Frame();
            vUILabel* label = nullptr;
            for (int s = 0; s < 2; ++s)
                if (combat->slotBusy(s)) label = combat->m_slots[s].m_label;
            ASSERT_NE(label, nullptr);
            label->_Render(1.0f);
            const vUILabel::TextExtent e = label->textExtent();
            ASSERT_GT(e.laidOut.size.height, 0);
            EXPECT_EQ(std::vector<float>({e.drawn.origin.y, e.drawn.size.height}),
                      std::vector<float>({e.laidOut.origin.y, e.laidOut.size.height}));
            EXPECT_EQ(e.drawn.size.width, e.laidOut.size.width);
        }
    }
}

// The game's time step may run ahead of the view animations (the game program's fixed frame step of 0.05 s, a sped
// up game) while the texts move with the animations: a short and a long text in turn still never meet.
TEST_F(OverlayScreens, TextsNeverMeetWhenTheGameStepRunsAheadOfTheAnimations) {
    SetScreen(1024, 600);
    auto* combat = Make<CombatText>("xibCombatText", "", 38);
    const std::string longText =
        "Player 2 pays Player 4 rent for Quarry Hill, Juniper Gardens, Kingfisher Terrace and Mayfly Quay";
    for (int i = 0; i < 6; ++i) combat->processEventShowCombatText(S(i % 2 ? longText.c_str() : "Crown's turn."));
    bool met = false;
    for (int frame = 0; frame < 1500 && !met && (combat->queued() > 0 || combat->slotBusy(0) || combat->slotBusy(1));
         ++frame) {
        combat->update(0.05f);
        Frame();  // the animations' 0.02 s
        met = TextsMeet(combat);
    }
    EXPECT_FALSE(met);
    EXPECT_EQ(combat->queued(), 0);
}

// At the table the floating texts turn to the seat whose turn it is: all along their way up they show whole on the
// display between the docks, and rise towards the far side of the seat's view, at every seat of a portrait and a
// landscape display.
TEST_F(OverlayScreens, AtTheTableTheFloatingTextsShowWholeBetweenTheDocksAndRiseAwayFromTheSeat) {
    UIManager* manager = ManagerWithPack();
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    const char* text = "Tetera paga 50 \u20AC por una Carta del Ayuntamiento.";
    for (const auto& [w, h] : {std::pair{600, 1024}, std::pair{1024, 600}}) {
        SetScreen(w, h);
        const float top = WindowFit::kTableDockDepth, bottom = float(h) - WindowFit::kTableDockDepth;
        for (UIInterfaceOrientation o : {1, 2, 3, 4}) {
            const std::string where =
                std::to_string(w) + "x" + std::to_string(h) + ", orientation " + std::to_string(o);
            auto* combat = Make<CombatText>("xibCombatText", "", 38);
            combat->setVisible(true);
            combat->changeOrientation(o);
            combat->processEventShowCombatText(S(text));
            // Up the seat's view, on the screen: up for the bottom seat, down for the top, right for the left seat.
            const float ux = o == 3 ? 1.0f : o == 4 ? -1.0f : 0.0f, uy = o == 1 ? -1.0f : o == 2 ? 1.0f : 0.0f;
            float first = 0, last = 0;
            int faults = 0;
            for (int frame = 0; frame < 60; ++frame) {
                combat->update(0.02f);
                Frame();
                combat->m_view->Render();
                vUILabel* label = combat->m_slots[0].m_label;
                const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(label);
                const float rise =
                    ux * (r.origin.x + r.size.width / 2 - w / 2.0f) + uy * (r.origin.y + r.size.height / 2 - h / 2.0f);
                if (frame == 1) first = rise;
                last = rise;
                const bool in = r.origin.x >= 0 && r.origin.y >= top && r.origin.x + r.size.width <= float(w) &&
                                r.origin.y + r.size.height <= bottom;
                if (frame > 0 && !in && faults++ == 0)
                    ADD_FAILURE() << where << ": the text is drawn at (" << r.origin.x << ", " << r.origin.y << ", "
                                  << r.size.width << " x " << r.size.height
                                  << "), not between the docks on the display";
            }
            EXPECT_GT(last, first) << where << ": the text does not rise up the seat's view";
            EXPECT_GT(first, 0) << where << ": the text starts below the middle of the seat's view";
            // The turn passes to the next seat while a text rises: it goes on within the display, turned to him.
            combat->processEventShowCombatText(S(text));
            faults = 0;
            for (int frame = 0; frame < 60; ++frame) {
                if (frame == 15) combat->changeOrientation(UIInterfaceOrientation(o % 4 + 1));
                combat->update(0.02f);
                Frame();
                combat->m_view->Render();
                for (const auto& slot : combat->m_slots) {
                    if (!slot.m_busy || float(slot.m_label->alpha) < 0.01f) continue;
                    const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(slot.m_label);
                    if ((r.origin.x < 0 || r.origin.y < 0 || r.origin.x + r.size.width > float(w) ||
                         r.origin.y + r.size.height > float(h)) &&
                        faults++ == 0)
                        ADD_FAILURE() << where << " and then the next seat: the text is drawn at (" << r.origin.x
                                      << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
                }
            }
        }
    }
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
}

TEST_F(OverlayScreens, ATextArrivingWithTheViewsUnloadedIsDroppedAndTheQueueGoesWithTheViews) {
    auto* combat = Make<CombatText>("xibCombatText", "", 38);
    Kestrin::dString* text = S("kept");
    text->retain();
    combat->processEventShowCombatText(text);
    EXPECT_EQ(int(text->retainCount), 3);  // autoreleased, the test's and the queue's
    combat->unloadViews();
    EXPECT_EQ(int(text->retainCount), 2);
    combat->processEventShowCombatText(text);
    EXPECT_EQ(combat->queued(), 0);
    EXPECT_EQ(int(text->retainCount), 2);
    text->release();
}

// Leaving a game unloads the texts' views while one still rises: its animation ends later all the same, its labels
// gone, and hands its context to the callback, which must find it alive (it was freed with the views, and the
// callback's invocation took hold of freed memory).
TEST_F(OverlayScreens, ATextCutShortByAnUnloadKeepsItsContextUntilItsAnimationEnds) {
    auto* combat = Make<CombatText>("xibCombatText", "", 38);
    combat->processEventShowCombatText(S("Crown's turn."));
    combat->update(0.02f);
    for (int i = 0; i < 20; ++i) Frame();  // fading in, then rising
    ASSERT_TRUE(combat->slotBusy(0));
    combat->unloadViews();
    ASSERT_EQ(combat->m_orphans.size(), 1u);
    Kestrin::dNumber* context = combat->m_orphans[0];
    context->retain();
    const int held = int(context->retainCount);  // the sequence's, the test's (and an autorelease pool's)
    for (int i = 0; i < 200 && !combat->m_orphans.empty(); ++i) Frame();
    EXPECT_TRUE(combat->m_orphans.empty());
    EXPECT_EQ(int(context->retainCount), held - 1);  // the callback let the sequence's go
    context->release();
}

// A step of a text's sequence that ends cut short (its did-stop selector told "not finished") hides the label and
// frees the slot at once, and the sequence goes no further: no rise after the fade-in, no fade-out after the rise.
TEST_F(OverlayScreens, AnInterruptedStepHidesItsTextAndFreesItsSlot) {
    using Step = Kestrin::dObject* (CombatText::*)(Kestrin::dArray*);
    const struct {
        const char* name;
        int frames;  // into the sequence: fading in, rising, fading out
        Step step;
    } cases[] = {{"fade-in", 3, &CombatText::combatTextDidFadeInStopped},
                 {"rise", 30, &CombatText::combatTextDidAnimateUpStopped},
                 {"fade-out", 110, &CombatText::combatTextDidFadeOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* combat = Make<CombatText>("xibCombatText", "", 38);
        combat->processEventShowCombatText(S("Crown's turn."));
        combat->update(0.02f);
        for (int i = 0; i < c.frames; ++i) Frame();
        ASSERT_TRUE(combat->slotBusy(0));
        vUILabel* label = combat->m_slots[0].m_label;
        ASSERT_GT(float(label->alpha), 0.0f);
        // The toolkit drops the step's block and tells its delegate the step did not finish.
        UIView::clearAnimationStack();
        Kestrin::dArray* args = Kestrin::dArray::_alloc_impl();
        args->init();
        args->addObject(S(""));
        args->addObject(Kestrin::dNumber::numberWithBool(false));
        args->addObject(combat->m_slots[0].m_context);
        (combat->*c.step)(args);
        args->release();
        EXPECT_FALSE(combat->slotBusy(0));
        EXPECT_EQ(combat->m_slots[0].m_context, nullptr);
        EXPECT_FLOAT_EQ(label->alpha, 0.0f);
        const float y = label->center->y;
        for (int i = 0; i < 100; ++i) Frame();
        EXPECT_FLOAT_EQ(label->alpha, 0.0f);
        EXPECT_FLOAT_EQ(label->center->y, y);
        EXPECT_TRUE(UIView::_allAnimations.empty());
    }
}

// --- money fly-in ---

TEST_F(OverlayScreens, APositiveThenANegativeTextShowsOnlyTheNegativeSet) {
    auto* display = Make<AnimatedTextDisplay>("xibAnimatedTextDisplay", "", 30);
    display->setText(S("$200"));
    for (auto* label : display->m_apPositiveLabels) EXPECT_EQ(Text(label), "$200");
    for (auto* label : display->m_apNegativeLabels) EXPECT_EQ(Text(label), " ");
    display->setNegativeText(S("$50"));
    for (auto* label : display->m_apPositiveLabels) EXPECT_EQ(Text(label), " ");
    for (auto* label : display->m_apNegativeLabels) EXPECT_EQ(Text(label), "$50");
    display->setFireText(S("WINNER"));
    for (auto* label : display->m_apFireLabels) EXPECT_EQ(Text(label), "WINNER");
}

// The winner's banner grows to its full size in the middle of the screen: it is drawn no wider than the display
// along its line, between the docks at a side seat of the table ("ETTLE WINS THE GAM" ran off a display 600 high),
// and a short text keeps its size.
TEST_F(OverlayScreens, TheWinnersBannerFitsTheDisplayAlongItsLineAtEverySeat) {
    UIManager* manager = ManagerWithPack();
    struct Case {
        int w, h;
        bool table;
        UIInterfaceOrientation orientation;
    };
    const Case cases[] = {{1024, 600, true, 1}, {1024, 600, true, 3}, {1024, 600, true, 4},  {600, 1024, true, 1},
                          {600, 1024, true, 2}, {600, 1024, true, 3}, {600, 1024, false, 1}, {1024, 600, false, 3}};
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        manager->setFlags(c.table ? manager->getFlags() | UIManager::FlagTabletop
                                  : manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
        auto* display = Make<AnimatedTextDisplay>("xibAnimatedTextDisplay", "", 30);
        display->changeOrientation(c.orientation);
        const float full = display->m_apFireLabels[0]->m_font->m_pointSize;
        const bool across = c.table && (c.orientation == 3 || c.orientation == 4);
        const float room = across ? float(c.h) - (c.table ? 2 * WindowFit::kTableDockDepth : 0) : float(c.w);
        display->setFireText(S("KETTLE WINS THE GAME!"));
        for (vUIGradientLabel* label : display->m_apFireLabels) {
            const float wide = float(label->m_font->getStringWidth(label->text));
            EXPECT_LE(wide, room) << c.w << "x" << c.h << (c.table ? " at the table" : "") << ", orientation "
                                  << c.orientation << ": the banner is " << wide << " wide along a room of " << room;
            EXPECT_GT(wide, room / 2) << c.w << "x" << c.h << ", orientation " << c.orientation;
        }
        display->setFireText(S("WIN"));
        EXPECT_FLOAT_EQ(display->m_apFireLabels[0]->m_font->m_pointSize, full) << "a short banner keeps its size";
    }
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
}

// --- pass device ---

TEST_F(OverlayScreens, APassDeviceTouchInItsFirst0Point7SecondsIsIgnoredTheAnswerComesOnceAfterTheClose) {
    auto* prompt = Make<PassDevice>("xibPassDevice", "", 28);
    PassDeviceInit request;
    request.m_pHandler = &ui;
    request.m_iEvent = 10276;
    request.m_pData = 2;
    prompt->init(request, S("Pass the device to Ann"));
    EXPECT_EQ(Text(prompt->m_pMessageLabel), "Pass the device to Ann");
    float t = 0;
    for (; t < 0.62f; t += 0.02f) {
        EXPECT_FALSE(prompt->touchesBegan(nullptr, nullptr)) << t;
        EXPECT_FALSE(prompt->touchesEnded(nullptr, nullptr)) << t;
        Frame();
    }
    EXPECT_TRUE(prompt->isAnimating());
    Settle(prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(prompt->touchesBegan(nullptr, nullptr));
    EXPECT_TRUE(prompt->touchesEnded(nullptr, nullptr));
    EXPECT_TRUE(ui.Ids().empty());  // not at the touch
    // A second request while it closes waits for the screen manager; the first answer still comes once.
    EXPECT_TRUE(prompt->isAnimating());
    Settle(prompt);
    EXPECT_FALSE(prompt->isVisible());
    ASSERT_EQ(ui.Ids(), std::vector<uint32_t>{10276});
    EXPECT_EQ(ui.peekEvent()->param, 2);
    Frames(20);
    prompt->handleTouchEnd(nullptr);
    EXPECT_EQ(ui.Ids().size(), 1u);
}

TEST_F(OverlayScreens, ThePassDevicePromptIsCentredOnTheScreenAtARotation) {
    struct Case {
        int w, h, orientation;
        float x, y;
    };
    for (const Case& c : {Case{768, 1024, 1, 384, 512}, Case{1024, 768, 3, 512, 384}, Case{1024, 768, 2, 384, 512}}) {
        SetScreen(c.w, c.h);
        auto* prompt = Make<PassDevice>("xibPassDevice", "", 28);
        prompt->willAnimateRotationToInterfaceOrientation(c.orientation, 0);
        const CGPoint centre = prompt->m_pContainer->center;
        EXPECT_FLOAT_EQ(centre.x, c.x) << c.orientation;
        EXPECT_FLOAT_EQ(centre.y, c.y) << c.orientation;
    }
}

// --- pause ---

class PauseMenu : public Testing::Overlays {
protected:
    Pause* Menu() {
        Pause* menu = Make<Pause>("xibPause", "", 31);
        menu->show();
        Settle(menu);
        return menu;
    }
    void TearDown() override {
        // The house rules request is the screen manager's to free.
        // (each case clears the queue first, so a request is always the first event)
        if (const auto* e = ui.peekEvent(); e && e->id == 10112) delete reinterpret_cast<HouseRulesInit*>(e->param);
        Testing::Overlays::TearDown();
    }
};

TEST_F(PauseMenu, ResumeTwicePostsOnceAndTheHidesEndPosts10303) {
    Pause* menu = Menu();
    menu->m_pResumeButton->doPerformControlEvents(UIControlEventTouchUpInside);
    menu->m_pResumeButton->doPerformControlEvents(UIControlEventTouchUpInside);
    menu->m_pOptionsButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10302});
    menu->hide();
    Settle(menu);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10302, 10303}));
    EXPECT_TRUE(game.Ids().empty());
}

TEST_F(PauseMenu, EachButtonPostsItsEventAndTheFollowUpsComeWhenTheMenuHasScaledOut) {
    struct Case {
        QuorvaneButton* Pause::*button;
        std::vector<uint32_t> uiAtPress, gameAtPress, uiAfter, gameAfter;
    };
    const Case cases[] = {
        {&Pause::m_pOptionsButton, {10125}, {}, {10125, 10126, 10303}, {}},
        {&Pause::m_pHelpAboutButton, {10140}, {}, {10140, 10303}, {}},
        {&Pause::m_pHouseRulesButton, {10112}, {}, {10112, 10303}, {10113}},
        {&Pause::m_pSaveExitButton, {}, {10193}, {10303}, {10193}},
        {&Pause::m_pAbandonButton, {}, {10194}, {10303}, {10194}},
    };
    for (const Case& c : cases) {
        Pause* menu = Menu();
        ui.Clear();
        game.Clear();
        (menu->*c.button)->doPerformControlEvents(UIControlEventTouchUpInside);
        EXPECT_EQ(ui.Ids(), c.uiAtPress);
        EXPECT_EQ(game.Ids(), c.gameAtPress);
        menu->hide();
        Settle(menu);
        EXPECT_EQ(ui.Ids(), c.uiAfter);
        EXPECT_EQ(game.Ids(), c.gameAfter);
        if (const auto* e = ui.peekEvent(); e && e->id == 10112) {
            const auto* rules = reinterpret_cast<const HouseRulesInit*>(e->param);
            EXPECT_EQ(rules->m_bEditable, 0);
            EXPECT_EQ(rules->m_bShowTimer, 0);
            delete rules;
            ui.Clear();
        }
    }
}

TEST_F(PauseMenu, AbandonLocksTheButtonsUntilTheGameLetsThemGoAndPressesDuringTheShowCountNot) {
    Pause* menu = Make<Pause>("xibPause", "", 31);
    menu->show();
    Frame();
    menu->m_pOptionsButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(ui.Ids().empty());
    Settle(menu);
    menu->m_pAbandonButton->doPerformControlEvents(UIControlEventTouchUpInside);
    menu->m_pAbandonButton->doPerformControlEvents(UIControlEventTouchUpInside);
    menu->m_pHelpAboutButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10194});
    EXPECT_TRUE(ui.Ids().empty());
    menu->acceptInput();
    menu->m_pHelpAboutButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10140});
    EXPECT_TRUE(menu->touchesBegan(nullptr, nullptr) && menu->touchesMoved(nullptr, nullptr) &&
                menu->touchesEnded(nullptr, nullptr));
}

// The menu comes back over the game after the options: a language changed meanwhile shows in its texts.
TEST_F(PauseMenu, ShownAgainItWritesItsTextsFromTheTableInForce) {
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                            (PackRoot() + "Quorvane").c_str());
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    if (!resources->getStrings()) resources->loadDictionary("strings/strings_%s", "dat");
    pellix::PxDictionary* strings = resources->getStrings();
    ASSERT_NE(strings, nullptr);
    Pause* menu = Menu();
    const std::string before = Text(menu->m_pTitleLabel);
    menu->hide();
    Settle(menu);
    std::vector<uint8_t> pack;
    ASSERT_TRUE(Quorvane::Content::Strings::writeStringPack(
        {{Pause::kTitleText, u"PAUSE NOUVELLE"}, {Pause::kResumeText, u"REPRENDRE"}}, pack));
    const uint32_t added = strings->addStrings(pack.data(), pack.size());
    menu->show();
    Settle(menu);
    EXPECT_NE(before, "PAUSE NOUVELLE");
    EXPECT_EQ(Text(menu->m_pTitleLabel), "PAUSE NOUVELLE");
    EXPECT_EQ(Text(menu->m_pResumeLabel), "REPRENDRE");
    strings->removeStrings(added);
    resources->cleanup();
}

TEST_F(PauseMenu, ThePanelIsCentredOnTheScreenAndSaveAndExitCanBeDisabled) {
    struct Case {
        int w, h;
        float x, y;
    };
    for (const Case& c : {Case{1024, 768, 187, 121}, Case{768, 1024, 59, 249}}) {
        SetScreen(c.w, c.h);
        Pause* menu = Make<Pause>("xibPause", "", 31);
        const CGRect f = menu->m_pWindow->frame;
        EXPECT_FLOAT_EQ(f.origin.x, c.x) << c.w;
        EXPECT_FLOAT_EQ(f.origin.y, c.y) << c.w;
        EXPECT_FLOAT_EQ(menu->m_pBackdrop->alpha, 0);
    }
    Pause* menu = Menu();
    menu->showSaveAndExit(false);
    EXPECT_FLOAT_EQ(menu->m_pSaveExitButton->alpha, 0.2f);
    EXPECT_EQ(menu->m_pSaveExitButton->m_enabled, 0);
    menu->showSaveAndExit(true);
    EXPECT_FLOAT_EQ(menu->m_pSaveExitButton->alpha, 1.0f);
}

// --- the money keypad ---

class MoneyKeypad : public Testing::Overlays {
protected:
    PinPad* Pad() { return Make<PinPad>("xibPinPad", "", 27); }
    // Digits as characters, '<' the delete key.
    static void Type(PinPad* pad, const std::string& keys) {
        QuorvaneButton* const digits[10] = {pad->m_pDigitButton0, pad->m_pDigitButton1, pad->m_pDigitButton2,
                                            pad->m_pDigitButton3, pad->m_pDigitButton4, pad->m_pDigitButton5,
                                            pad->m_pDigitButton6, pad->m_pDigitButton7, pad->m_pDigitButton8,
                                            pad->m_pDigitButton9};
        for (char k : keys) {
            QuorvaneButton* key = k == '<' ? pad->m_pBackspaceButton : digits[k - '0'];
            ASSERT_NE(key, nullptr) << k;
            key->doPerformControlEvents(UIControlEventTouchUpInside);
        }
    }
};

TEST_F(MoneyKeypad, TheKeysBuildTheAmountAndTheDisplayGroupsItBehindTheCurrencySign) {
    struct Case {
        const char* keys;
        int32_t value;
        int32_t digits;
        const char* display;
    };
    const Case cases[] = {
        {"", 0, 0, "$0"},
        {"0", 0, 0, "$0"},
        {"00105", 105, 3, "$105"},
        {"1000", 1000, 4, "$1,000"},
        {"1234567", 1234567, 7, "$1,234,567"},
        {"999999999", 999999999, 9, "$999,999,999"},
        {"9999999999", 999999999, 9, "$999,999,999"},
        {"5<", 0, 0, "$0"},
        {"<<", 0, 0, "$0"},
        {"12<3", 13, 2, "$13"},
        {"5<0", 0, 0, "$0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PinPad* pad = Pad();
        pad->setValue(0);
        Type(pad, c.keys);
        EXPECT_EQ(pad->getValue(), c.value);
        EXPECT_EQ(pad->digitCount(), c.digits);
        EXPECT_EQ(Text(pad->m_pDisplayLabel), c.display);
    }
    PinPad* pad = Pad();
    pad->setValue(4096);
    EXPECT_EQ(pad->digitCount(), 4);
    EXPECT_EQ(Text(pad->m_pDisplayLabel), "$4,096");
}

// The amount is written as every money text of the language writes it: the language's template of an amount puts
// the sign before it or after it, and the digits are grouped with the language's own mark (a comma marks
// decimals in French, Italian, German and Spanish).
TEST_F(MoneyKeypad, TheAmountIsWrittenAsTheLanguageWritesMoney) {
    struct Case {
        uint32_t language;
        const char16_t* format;
        const char* shown;
    };
    const Case cases[] = {
        {0, u"$%s", "$1,234,567"},
        {1, u"$%s", "$1,234,567"},
        {2, u"%s\u00A0$", "1\u00A0234\u00A0567\u00A0$"},
        {3, u"%s\u00A0$", "1.234.567\u00A0$"},
        {4, u"%s\u00A0$", "1.234.567\u00A0$"},
        {5, u"%s\u00A0$", "1.234.567\u00A0$"},
    };
    // The pack's table under the test's own templates, which a later pack's texts override.
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                            (PackRoot() + "Quorvane").c_str());
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    if (!resources->getStrings()) resources->loadDictionary("strings/strings_%s", "dat");
    pellix::PxDictionary* strings = resources->getStrings();
    ASSERT_NE(strings, nullptr);
    LanguageSelectionData record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::vector<uint8_t> pack;
        ASSERT_TRUE(Quorvane::Content::Strings::writeStringPack({{Utils::kMoneyUnits, c.format}}, pack));
        const uint32_t added = strings->addStrings(pack.data(), pack.size());
        record.m_uiLanguage = c.language;
        UIManager::setLanguageData(&record);
        PinPad* pad = Pad();
        pad->setValue(1234567);
        EXPECT_EQ(Text(pad->m_pDisplayLabel), c.shown);
        strings->removeStrings(added);
    }
    record.m_uiLanguage = 0;
    UIManager::setLanguageData(&record);
    resources->cleanup();
}

TEST_F(MoneyKeypad, CancelAcceptAndTheBackKeysPostToTheScreenManagerAndTheHidesEnd10163) {
    PinPad* pad = Pad();
    pad->show();
    EXPECT_FLOAT_EQ(pad->m_pBackdropView->alpha, 0);
    Settle(pad);
    Frames(30);
    EXPECT_FLOAT_EQ(pad->m_pBackdropView->alpha, 0.9f);  // back to the layout's resting alpha
    pad->m_pAcceptButton->doPerformControlEvents(UIControlEventTouchUpInside);
    pad->m_pCancelButton->doPerformControlEvents(UIControlEventTouchUpInside);
    for (int key : {8, 16, 0, 9}) pad->hardwareKeyPressed(key);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10162, 10161, 10161, 10161}));
    ui.Clear();
    pad->hide();
    Settle(pad);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10163});
    EXPECT_TRUE(game.Ids().empty());
    EXPECT_TRUE(pad->touchesBegan(nullptr, nullptr));
}

TEST_F(MoneyKeypad, ThePadIsCentredAndTheTutorialFindsItsKeys) {
    SetScreen(1024, 768);
    PinPad* pad = Pad();
    const CGRect f = pad->m_pPanelView->frame;
    EXPECT_FLOAT_EQ(f.origin.x, (1024 - 409) * 0.5f);
    EXPECT_FLOAT_EQ(f.origin.y, (768 - 618) * 0.5f);
    // The placeholders are replaced by the string table's texts (none in this program's tables).
    EXPECT_NE(Text(pad->m_pCancelLabel), "Cancel");
    EXPECT_NE(Text(pad->m_pAcceptLabel), "Offer Trade");
    EXPECT_FLOAT_EQ(pad->getNumberButtonPosition(12).x, 0);
}

// 618 high with its dock and captions: on a display 600 high all of it still shows.
TEST_F(MoneyKeypad, OnADisplay600HighThePadShowsWhole) {
    SetScreen(1024, 600);
    PinPad* pad = Pad();
    UIView* panel = pad->m_pPanelView;
    const CGRect content = WindowFit::ContentOf(panel), f = panel->frame;
    const float k = CGAffineTransform(panel->transform).d;
    const float top = f.origin.y + f.size.height / 2 + k * (content.origin.y - f.size.height / 2);
    const float bottom = top + k * content.size.height;
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, 600);
    EXPECT_GE(content.origin.y + content.size.height, CGRect(pad->m_pAcceptLabel->superview()->frame).origin.y + 120);
}

// --- the card ---

TEST_F(OverlayScreens, TheCardTakesItsEntrysFramesAndPicturesAndAnIndexOutsideTheTableShowsNone) {
    auto* card = Make<CardViewController>("xibCardView", "", 22);
    CardImageInit table;
    table.m_uiCount = 2;
    table.m_pImages = new CardImage[2];
    const char* names[2] = {"card_face_fortune.png", "card_face_townhall.png"};
    for (int i = 0; i < 2; ++i) {
        CardImage& e = table.m_pImages[i];
        e.m_pImageName = Kestrin::dString::_alloc_impl()->initWithCString(names[i]);
        e.m_fImageX = 290 + 10 * float(i);
        e.m_fImageY = 50;
        e.m_fTextX = 30 + 5 * float(i);
        e.m_fTextY = 80;
        e.m_fTextWidth = 240;
        e.m_fTextHeight = 190 - 10 * float(i);
    }
    card->processEventSetCardImages(table);
    card->m_cardsPath = PackRoot() + "Quorvane/content_full_zerirad/classic/rules/textures/cards/";
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        card->setCardTitle(S("Fortune"), S("Collect 50."), i);
        card->setVisible(true);
        ASSERT_TRUE(card->imagesLoaded());
        EXPECT_EQ(Text(card->m_pTitleLabel), "Fortune");
        EXPECT_EQ(Text(card->m_pBodyLabel), "Collect 50.");
        const CGRect text = card->m_pBodyLabel->frame;
        EXPECT_FLOAT_EQ(text.origin.x, 30 + 5 * float(i));
        EXPECT_FLOAT_EQ(text.size.height, 190 - 10 * float(i));
        UIImage* picture = card->m_pPictureImage->image;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture, card->pictureAt(i));
        const CGRect p = card->m_pPictureImage->frame;
        EXPECT_FLOAT_EQ(p.origin.x, 290 + 10 * float(i));
        EXPECT_FLOAT_EQ(p.size.width, 141);
        EXPECT_FLOAT_EQ(p.size.height, 226);
        EXPECT_NE(static_cast<UIImage*>(card->m_pCardImage->image), nullptr);
        EXPECT_NE(static_cast<UIImage*>(card->m_pCloseImage->image), nullptr);
    }
    for (int outside : {2, -1, 1000}) {
        card->setCardTitle(S("Fortune"), S("No picture."), outside);
        card->setVisible(true);
        EXPECT_EQ(static_cast<UIImage*>(card->m_pPictureImage->image), nullptr) << outside;
        EXPECT_EQ(card->pictureAt(outside), nullptr);
    }
    card->unloadViews();
    EXPECT_FALSE(card->imagesLoaded());
}

// The deck's title stands over the card's text, beside its picture: a title that, centred on the card, would run
// into the picture's frame ("Ayuntamiento") is centred in the room left of the picture, set smaller where it needs;
// a short one keeps the middle of the card.
TEST_F(OverlayScreens, TheCardsTitleKeepsClearOfItsPicture) {
    auto* card = Make<CardViewController>("xibCardView", "", 22);
    CardImageInit table;
    table.m_uiCount = 1;
    table.m_pImages = new CardImage[1];
    CardImage& e = table.m_pImages[0];  // as the default rule pack places its faces
    e.m_pImageName = Kestrin::dString::_alloc_impl()->initWithCString("card_face_townhall.png");
    e.m_fImageX = 294;
    e.m_fImageY = 57;
    e.m_fTextX = 38;
    e.m_fTextY = 85;
    e.m_fTextWidth = 240;
    e.m_fTextHeight = 190;
    card->processEventSetCardImages(table);
    card->m_cardsPath = PackRoot() + "Quorvane/content_full_zerirad/classic/rules/textures/cards/";
    const CGRect layout = card->m_pTitleLabel->frame;
    for (const char* title : {"Ayuntamiento", "Caisse de la Mairie", "Gemeinschaftskasse der Stadt", "Fortune"}) {
        SCOPED_TRACE(title);
        card->setCardTitle(S(title), S("Collect 50."), 0);
        card->setVisible(true);
        card->m_pTitleLabel->_Render(1.0f);
        const CGRect f = card->m_pTitleLabel->frame, p = card->m_pPictureImage->frame;
        const vUILabel::TextExtent x = card->m_pTitleLabel->textExtent();
        ASSERT_GT(x.laidOut.size.width, 0);
        const float right = f.origin.x + x.laidOut.origin.x + x.laidOut.size.width;
        EXPECT_LE(right, p.origin.x - 4) << "the title ends at " << right << ", the picture's frame starts at "
                                         << p.origin.x;
        EXPECT_FALSE(x.truncated);
    }
    EXPECT_FLOAT_EQ(CGRect(card->m_pTitleLabel->frame).origin.x, layout.origin.x);
    EXPECT_FLOAT_EQ(CGRect(card->m_pTitleLabel->frame).size.width, layout.size.width) << "Fortune";
}

TEST_F(OverlayScreens, ATapAsksForTheCloseAndTheHidesEndPosts10323) {
    auto* card = Make<CardViewController>("xibCardView", "", 22);
    card->show();
    Settle(card);
    EXPECT_TRUE(card->touchesEnded(nullptr, nullptr));
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10322});
    card->hide();
    Settle(card);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10322, 10323}));
}

// --- insight window ---

TEST_F(OverlayScreens, TheInsightWindowShowsWholePercentagesAndArrangesItsCellsByThePlayerCount) {
    InsightWindow* window = InsightWindow::_alloc_impl();
    ASSERT_EQ(window->initWithFrame(CGRectMake(0, 0, 129, 177)), window);
    InsightWindowController* c = window->m_controller;
    ASSERT_NE(c, nullptr);
    const CGPoint bottomCentre = c->m_cellOrigins[4], topLeft = c->m_cellOrigins[0];
    const CGPoint bottomLeft = c->m_cellOrigins[3], bottomRight = c->m_cellOrigins[5];
    struct Case {
        uint8_t players;
        std::vector<CGPoint> places;
        bool smallBox;
    };
    const Case cases[] = {{1, {bottomCentre}, true},
                          {2, {bottomLeft, bottomRight}, true},
                          {3, {topLeft, c->m_cellOrigins[2], bottomCentre}, false},
                          {4, {topLeft, c->m_cellOrigins[2], bottomLeft, bottomRight}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.players));
        InsightWindowParam param;
        param.m_cPlayers = k.players;
        const float chances[4] = {0.125f, 0.0f, 0.25f, 0.999f};
        for (int i = 0; i < 4; ++i) param.m_aChances[i] = chances[i];
        window->setData(&param);
        EXPECT_EQ(window->getNumPlayers(), k.players);
        const char* texts[4] = {"13%", "0%", "25%", "100%"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(window->getPlayerLabel(i)), texts[i]);
        for (int i = 0; i < 4; ++i) {
            UIView* cell = c->m_apPlayerSlots[i];
            const bool placed = i < int(k.places.size());
            EXPECT_EQ(cell->hidden != 0, !placed) << i;
            if (!placed) continue;
            EXPECT_FLOAT_EQ(cell->frame->origin.x, k.places[size_t(i)].x) << i;
            EXPECT_FLOAT_EQ(cell->frame->origin.y, k.places[size_t(i)].y) << i;
        }
        EXPECT_EQ(c->m_pSmallBoxImage->hidden == 0, k.smallBox);
        EXPECT_EQ(c->m_pLargeBoxImage->hidden == 0, !k.smallBox);
    }
    // One player sits in the middle of the bottom row, between the two columns.
    EXPECT_FLOAT_EQ(bottomCentre.x, (bottomLeft.x + bottomRight.x) / 2);
    EXPECT_EQ(window->getPlayerImageView(4), nullptr);
    EXPECT_EQ(window->getPlayerImageView(-1), nullptr);
    EXPECT_EQ(window->getPlayerLabel(4), nullptr);
    window->release();
}

// --- trade items ---

TEST_F(OverlayScreens, ATradeRowKeepsItsItemAnswersTouchesOnTheSwatchOnlyAndItsRootLeadsBack) {
    UIColor* colour = UIColor::colorWithRed(0.2f, 0.4f, 0.8f, 1);
    for (int32_t item : {0, 39, -2, -3, -4, -5}) {
        SCOPED_TRACE(item);
        TradeLabelView* row = TradeLabelView::_alloc_impl()->initWithText(S("Orchard Place"), colour, item);
        ASSERT_NE(row, nullptr);
        UIView* root = row->view;
        auto* label = Kestrin::dobj_cast<TradeLabel>(root);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getController(), row);
        EXPECT_EQ(row->getItem(), item);
        EXPECT_EQ(Text(row->m_pTextLabel), "Orchard Place");
        EXPECT_EQ(static_cast<UIColor*>(row->m_pColourBox->backgroundColor), colour);
        struct Point {
            float x, y;
            bool touches;
        };
        for (const Point& p : {Point{17, 20, true}, Point{0, 0, true}, Point{39, 39, true}, Point{100, 20, false},
                               Point{45, 20, false}, Point{20, 41, false}})
            EXPECT_EQ(row->testTouch(CGPointMake(p.x, p.y)), p.touches) << p.x << "," << p.y;
        row->release();
    }
}

TEST_F(OverlayScreens, TheDraggedItemShowsTheLastNameAndCardGiven) {
    TradeDraggableProperty* drag = TradeDraggableProperty::_alloc_impl();
    ASSERT_EQ(drag->initWithFrame(CGRectMake(0, 0, 326, 120)), drag);
    TradeDraggablePropertyController* c = drag->m_pController;
    ASSERT_TRUE(c && c->m_pItemNameLabel && c->m_pItemImage);
    EXPECT_EQ(drag->subviewAt(0), static_cast<UIView*>(c->m_view));
    c->m_pItemNameLabel->hidden = 1;
    c->m_pItemImage->hidden = 1;
    drag->setText(S("Clocktower Street"), nullptr);
    EXPECT_EQ(Text(c->m_pItemNameLabel), "Clocktower Street");
    EXPECT_EQ(static_cast<UIImage*>(c->m_pItemImage->image), nullptr);
    EXPECT_FALSE(c->m_pItemNameLabel->hidden || c->m_pItemImage->hidden);
    UIImage* card = UIImage::imageWithContentsOfFile(
        S((PackRoot() + "Quorvane/content_full_zerirad/classic/rules/textures/cards/close.png").c_str()));
    ASSERT_NE(card, nullptr);
    drag->setText(nullptr, card);
    EXPECT_EQ(Text(c->m_pItemNameLabel), "");
    EXPECT_EQ(static_cast<UIImage*>(c->m_pItemImage->image), card);
    drag->release();
}

}  // namespace
