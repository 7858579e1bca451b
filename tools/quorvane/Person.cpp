#include "tools/quorvane/Person.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <set>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/ShellRecord.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "game/net/NetGame.h"
#include "screens/BaseViewController.h"
#include "screens/FlyInView.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/ScreenProtocols.h"
#include "screens/UIManager.h"
#include "screens/deal/Auction.h"
#include "screens/deal/Purchase.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradePartners.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "screens/ingame/CardView.h"
#include "screens/ingame/Dialog.h"
#include "screens/ingame/HeatMap.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/PassDevice.h"
#include "screens/ingame/Pause.h"
#include "screens/ingame/PinPad.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/Stats.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "tools/quorvane-sim/ScreenAnswers.h"
#include "tools/quorvane-sim/ScriptedPerson.h"
#include "tools/quorvane/Control.h"
#include "tools/quorvane/PersonErrands.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

namespace Quorvane::Tools {

namespace {

using Qel::QuorvaneZerirad::GameApplication;

constexpr int kDockBack = 7;

// A throw drags this far up from where the dice rest, a weak one less, in this many pointer steps.
constexpr int kStrongDrag = 150, kWeakDrag = 60, kDragSteps = 15;
// Frames he waits for the dice to be offered before he throws from the dock instead.
constexpr int kDragPatience = 50;
// Frames the dice may stay in his hand after his release before he takes the throw for lost.
constexpr int kHeldPatience = 20;

Qel::QuorvaneZerirad::CompositionRoot* Root() {
    auto* app = GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? &delegate->getCompositionRoot() : nullptr;
}

// Where a control is touched: the centre of the rectangle it was last drawn in; false for a control not drawn.
bool CentreOf(UIView* view, int& x, int& y) {
    if (!view || view->m_hidden) return false;
    const CGRect r = view->m_screenRect;
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    x = int(std::lround(r.origin.x + r.size.width / 2));
    y = int(std::lround(r.origin.y + r.size.height / 2));
    return true;
}

}  // namespace

// The real screens as the person sees and presses them. A press is queued as a way to find its control's
// centre when the click is made; the person is told it was made.
class RealScreens final : public quorvane_sim::ScreenAnswers {
public:
    using Locate = std::function<bool(int& x, int& y)>;

    RealScreens(HeadlessScreenManager& unused, UIManager& manager) : ScreenAnswers(unused), m_ui(manager) {}

    std::deque<Locate> presses;
    bool tutorialPressed = false;  // a tutorial page was touched

    IScreenManager* port() override { return &m_ui; }
    void frame(float) override {}
    void hideAll() override {}
    void reset() override {}

    const DialogInit* shownDialog() const override {
        const Dialog* d = settled<Dialog>(UIManager::kSlotDialog);
        if (!d || d->kind() < 0) return nullptr;
        m_dialog = DialogInit();
        m_dialog.m_iKind = d->kind();
        for (int slot = 0; slot < DialogInit::kEventSlots; ++slot) m_dialog.m_aiEvents[slot] = d->event(slot);
        return &m_dialog;
    }
    bool pressDialogButton(DialogButtons::Button button) override {
        Dialog* d = settled<Dialog>(UIManager::kSlotDialog);
        if (!d) return false;
        return press(UIManager::kSlotDialog, [button](BaseViewController* s) -> UIView* {
            auto* d = static_cast<Dialog*>(s);
            return button == DialogButtons::Positive   ? d->m_pPositiveButton
                   : button == DialogButtons::Negative ? d->m_pNegativeButton
                                                       : d->m_pOKButton;
        });
    }
    bool dismissPassDevice() override {
        if (!settled<PassDevice>(UIManager::kSlotPassDevice)) return false;
        return press(UIManager::kSlotPassDevice,
                     [](BaseViewController* s) -> UIView* { return static_cast<PassDevice*>(s)->m_pBalloon; });
    }
    bool dismissTutorial() override {
        if (!settled<Tutorial>(UIManager::kSlotTutorial)) return false;
        tutorialPressed = true;
        // The host's picture: a touch on the balloon's text could be a drag of its text, which turns no page.
        // Where the guide stands without its figure (no room for it clear of the screens below), the balloon's
        // sign of the next page or of the close; a press of the hidden figure found nothing to touch, was
        // dropped, and he asked for it again every frame while the page stayed.
        return press(UIManager::kSlotTutorial, [](BaseViewController* s) -> UIView* {
            auto* t = static_cast<Tutorial*>(s);
            if (t->m_pHostImage && int(t->m_pHostImage->hidden) == 0) return t->m_pHostImage;
            if (t->m_pNextIcon && float(t->m_pNextIcon->alpha) > 0.5f) return t->m_pNextIcon;
            return t->m_pCloseIcon;
        });
    }
    bool dismissCard() override {
        if (!settled<CardViewController>(UIManager::kSlotCard)) return false;
        return press(UIManager::kSlotCard,
                     [](BaseViewController* s) -> UIView* { return static_cast<CardViewController*>(s)->m_pCardView; });
    }
    bool isPauseShown() const override { return shown(UIManager::kSlotPause); }
    bool shownTutorial() const { return shown(UIManager::kSlotTutorial); }
    bool pressPauseButton(PauseButtons::Button button) override {
        if (!settled<Pause>(UIManager::kSlotPause)) return false;
        return press(UIManager::kSlotPause, [button](BaseViewController* s) -> UIView* {
            auto* p = static_cast<Pause*>(s);
            return button == PauseButtons::Resume        ? p->m_pResumeButton
                   : button == PauseButtons::SaveAndQuit ? p->m_pSaveExitButton
                                                         : p->m_pAbandonButton;
        });
    }
    uint32_t dockIcons() const override {
        // A press within the dock's touch delay is not taken: the icons count as not there until it has run out.
        // Nor are they there while the HUD or the dock is not drawn.
        if (!DockDrawn(m_ui) || HudProtocol::s_HudDockTouchTimer > 0) return 0;
        return m_ui.getDockIcons();
    }
    // The HUD shows its dock with icons in it, drawn (at the table: either of its two docks, which the HUD counts
    // as visible only when both hold icons, as they do on a turn but not while he manages his properties).
    static bool DockDrawn(UIManager& ui) {
        auto* hud = dynamic_cast<HudBase*>(ui.getHud());
        if (!hud || !hud->isVisible() || !hud->m_pDock) return false;
        auto* table = dynamic_cast<InTabletop*>(hud);
        auto drawn = [](vUIDock* dock) {
            if (!dock || dock->getEnabledElementCount() == 0) return false;
            for (const UIView* v = dock; v; v = v->superview())
                if (int(v->hidden) != 0) return false;
            return true;
        };
        return table ? drawn(table->m_pDock) || drawn(table->m_pDockTop) : hud->isDockVisible() && drawn(hud->m_pDock);
    }
    bool pressDockButton(int button) override {
        if (!(dockIcons() & (1u << button))) return false;
        presses.push_back([this, button](int& x, int& y) {
            HudProtocol* hud = m_ui.getHud();
            if (!hud || !(m_ui.getDockIcons() & (1u << button))) return false;
            const CGPoint p = hud->getDockButtonPositionOnScreen(button);
            if (p.x <= 0 && p.y <= 0) return false;
            x = int(std::lround(p.x));
            y = int(std::lround(p.y));
            return true;
        });
        return true;
    }
    bool isKeypadShown() const override { return settled<PinPad>(UIManager::kSlotPinPad) != nullptr; }
    bool enterAmount(int32_t amount) override {
        PinPad* pad = settled<PinPad>(UIManager::kSlotPinPad);
        if (!pad) return false;
        // What it shows goes digit by digit, then the amount's digits (at most the pad's), then accept.
        for (int k = pad->digitCount(); k > 0; --k)
            press(UIManager::kSlotPinPad,
                  [](BaseViewController* s) -> UIView* { return static_cast<PinPad*>(s)->m_pBackspaceButton; });
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", amount < 0 ? 0 : amount);
        for (int k = 0; digits[k] && k < PinPad::kMaxDigits; ++k) {
            const int d = digits[k] - '0';
            if (d == 0 && k == 0) continue;
            press(UIManager::kSlotPinPad,
                  [d](BaseViewController* s) -> UIView* { return static_cast<PinPad*>(s)->m_digitButtons[d]; });
        }
        return press(UIManager::kSlotPinPad,
                     [](BaseViewController* s) -> UIView* { return static_cast<PinPad*>(s)->m_pAcceptButton; });
    }
    const PurchaseInit* shownPurchasePrompt() const override {
        return settled<Purchase>(UIManager::kSlotPurchase) ? &m_purchase : nullptr;
    }
    bool pressPurchaseButton(PurchaseButtons::Button button) override {
        if (!settled<Purchase>(UIManager::kSlotPurchase)) return false;
        return press(UIManager::kSlotPurchase, [button](BaseViewController* s) -> UIView* {
            auto* p = static_cast<Purchase*>(s);
            return button == PurchaseButtons::Buy      ? p->m_pPurchaseButton
                   : button == PurchaseButtons::Pass   ? p->m_pPassButton
                   : button == PurchaseButtons::Manage ? p->m_pManageButton
                                                       : p->m_pTradeButton;
        });
    }
    bool isAuctionShown() const override { return settled<Auction>(UIManager::kSlotAuction) != nullptr; }
    bool pressAuctionButton(AuctionButtons::Button button) override {
        if (!settled<Auction>(UIManager::kSlotAuction)) return false;
        return press(UIManager::kSlotAuction, [button](BaseViewController* s) -> UIView* {
            auto* a = static_cast<Auction*>(s);
            return button == AuctionButtons::Bid    ? a->m_pBidButton
                   : button == AuctionButtons::Pass ? a->m_pPassButton
                                                    : a->m_pForfeitButton;
        });
    }
    // The property card is never opened by this person.
    const ManageInit* shownManageWindow() const override { return nullptr; }
    bool pressMortgageButton() override { return false; }
    bool closeManageWindow() override { return false; }
    const TradePartnersData* shownTradePartners() const override {
        return settled<TradePartners>(UIManager::kSlotTradePartners) ||
                       settled<TradePartnersTT>(UIManager::kSlotTradePartnersTT)
                   ? &m_partners
                   : nullptr;
    }
    bool chooseTradePartner(int) override { return false; }
    bool leaveTradePartners() override {
        // The table's chooser has no back button: the dock's back leads out.
        if (settled<TradePartnersTT>(UIManager::kSlotTradePartnersTT)) return pressDockButton(kDockBack);
        if (!settled<TradePartners>(UIManager::kSlotTradePartners)) return false;
        return press(UIManager::kSlotTradePartners,
                     [](BaseViewController* s) -> UIView* { return static_cast<TradePartners*>(s)->m_pBackButton; });
    }
    const TradeData* shownTrade() const override {
        Trade* t = settled<Trade>(UIManager::kSlotTrade);
        return t ? t->getTradeData() : nullptr;
    }
    bool changeTrade(const TradeData&) override { return false; }
    bool pressTradeButton(TradeButtons::Button button) override {
        if (!settled<Trade>(UIManager::kSlotTrade)) return false;
        return press(UIManager::kSlotTrade, [button](BaseViewController* s) -> UIView* {
            auto* t = static_cast<Trade*>(s);
            return button == TradeButtons::Accept   ? t->m_pAcceptButton
                   : button == TradeButtons::Cancel ? t->m_pCancelButton
                                                    : t->m_pRevertButton;
        });
    }

    // A screen the person touches, or one over them, on its way in or out: he waits for it to come to rest, as
    // a touch meanwhile would be swallowed or reach what is underneath.
    bool moving() const { return Moving(m_ui); }
    // Any screen on its way in or out, events the screen manager has still to handle, or a dock that takes no
    // press yet (its touch delay, its icons being laid out): the double has none of these, so the game is held
    // through them and he looks only once they are over.
    static bool Moving(UIManager& ui) {
        if (ui.isAnyViewAnimating() || ui.pendingEvents() > 0 || HudProtocol::s_HudDockTouchTimer > 0 || FlyingIn())
            return true;
        // A dock lays its icons out when it is next drawn (one that is not drawn may wait for that for ever), and
        // they then slide into place; an icon that pulses for ever does not count, whether by a repeating
        // animation or by a button's pulse, each swell starting the next shrink as it ends.
        if (!DockDrawn(ui)) return false;
        const UIView* dock = dynamic_cast<HudBase*>(ui.getHud())->m_pDock;
        if (!dynamic_cast<const vUIDock*>(dock)->isSafeToAcceptInput()) return true;
        for (const UIView::AnimationStack& stack : UIView::_allAnimations) {
            if (stack.m_repeatCount != 0) continue;
            for (const UIView::SAnimationSlice& slice : stack.m_slices) {
                auto* button = Kestrin::dobj_cast<QuorvaneButton>(const_cast<UIView*>(slice.m_targetView));
                if (button && button->m_animating) continue;
                for (const UIView* v = slice.m_targetView; v; v = v->superview())
                    if (v == dock) return true;
            }
        }
        return false;
    }

    // A fly-in text is on its way (its screen does not count as animating): its end answers the game
    // (kEventRollTextShown), which the double answers at once. A pulsing one pulses for as long as it is shown and does
    // not count.
    static bool FlyingIn() {
        for (const UIView::AnimationStack& stack : UIView::_allAnimations) {
            if (stack.m_repeatCount != 0) continue;
            for (const UIView::SAnimationSlice& slice : stack.m_slices)
                for (UIView* v = const_cast<UIView*>(slice.m_targetView); v; v = v->superview())
                    if (Kestrin::dobj_cast<FlyInView>(v)) {
                        if (!Kestrin::dobj_cast<FlyInPulseView>(v)) return true;
                        break;
                    }
        }
        return false;
    }

    // Queues a press of the control the pick finds on the slot's screen when the click is made.
    bool press(int slot, std::function<UIView*(BaseViewController*)> pick) {
        presses.push_back([this, slot, pick](int& x, int& y) {
            BaseViewController* s = m_ui.getScreen(slot);
            if (!s || !s->isVisible() || !s->isViewLoaded() || s->isAnimating()) return false;
            return CentreOf(pick(s), x, y);
        });
        return true;
    }
    // The slot's screen as its class, while it shows and has come to rest.
    template <class Screen>
    Screen* settled(int slot) const {
        BaseViewController* s = m_ui.getScreen(slot);
        if (!s || !s->isVisible() || !s->isViewLoaded() || s->isAnimating()) return nullptr;
        return dynamic_cast<Screen*>(s);
    }

private:
    bool shown(int slot) const {
        const BaseViewController* s = m_ui.getScreen(slot);
        return s && s->isVisible();
    }
    UIManager& m_ui;
    mutable DialogInit m_dialog;
    PurchaseInit m_purchase;
    TradePartnersData m_partners;
};

// The double as the game program's person sees it: its dock counts as not there while the controller keeps the
// dock (kShowDock) or the whole HUD hidden (the screen manager shows it once the camera has settled, kCameraSettled,
// and hides it on kCameraMoving), as the drawn HUD's is, so that he presses no icon a person at the real screens could
// not.
class DoubleScreens final : public quorvane_sim::ScreenAnswers {
public:
    explicit DoubleScreens(HeadlessScreenManager& headless) : ScreenAnswers(headless) {
        headless.setEventObserver(&DoubleScreens::observe, this);
    }
    ~DoubleScreens() override { m_double.setEventObserver(nullptr, nullptr); }
    uint32_t dockIcons() const override { return m_dockShown && m_hudShown ? m_double.getDockIcons() : 0; }

private:
    static void observe(void* self, uint32_t id, intptr_t param) {
        auto* s = static_cast<DoubleScreens*>(self);
        if (id == ScreenEvents::kShowDock) s->m_dockShown = param != 0;
        if (id == ScreenEvents::kCameraSettled || id == ScreenEvents::kCameraMoving)
            s->m_hudShown = id == ScreenEvents::kCameraSettled;
    }
    bool m_dockShown = true, m_hudShown = false;  // the HUD comes once the camera has first settled
};

struct Person::Impl {
    PersonOptions options;
    int seat;        // the first of his seats
    unsigned seats;  // all of them (bit n: seat n)
    uint32_t seed;
    enum class Wait { None, Click, Drag } wait = Wait::None;
    uint64_t releasesBefore = 0;
    long clicks = 0, drags = 0;
    int dragWaited = 0;
    int diceHeldFrames = 0;
    int dragX = -1, dragY = -1;
    std::mt19937 rng;
    bool human[4] = {};
    std::unique_ptr<quorvane_sim::ScreenAnswers> screens;
    RealScreens* real = nullptr;
    std::unique_ptr<quorvane_sim::ScriptedPerson> person;
    std::unique_ptr<Errands> errands;  // --errands, on the real screens

    static bool gate(void* context) { return static_cast<Impl*>(context)->mayRun(); }
    static bool hold(void* context) { return static_cast<Impl*>(context)->holdGame(); }

    // On the real screens the game takes a step only when the double would give it one: after he has looked at
    // what the last step showed (once the screens are at rest) and his touches have come and been taken. A screen
    // that never comes to rest holds the game for kMaxHeldFrames at most, reported once.
    static constexpr long kMaxHeldFrames = 600;
    bool looked = true;   // he has looked since the game's last step
    long heldFrames = 0;  // frames the screens have been moving
    bool stuckReported = false;

    bool screensMoving() {
        auto* root = Root();
        UIManager* ui = root ? root->getUIManager() : nullptr;
        if (!ui || !RealScreens::Moving(*ui)) return false;
        return heldFrames < kMaxHeldFrames;
    }
    bool holdGame() {
        auto* root = Root();
        if (!root || !root->getUIManager()) return false;
        if (wait == Wait::Drag) return false;  // the throw needs the board's frames
        // While he reads a card, or a page for --guide, the game goes on, as it does for a person reading it: the
        // page's pointer then finds its control where the game has put it by then.
        if (guideReading || cardReading) return false;
        if (wait == Wait::Click || (real && !real->presses.empty()) || (person && !looked) || turningPages ||
            screensMoving())
            return true;
        looked = false;
        return false;
    }
    // After each frame: counts the frames the screens keep moving, and reports one that never rests.
    void countMoving() {
        auto* root = Root();
        UIManager* ui = root ? root->getUIManager() : nullptr;
        if (!ui || !RealScreens::Moving(*ui)) {
            heldFrames = 0;
            return;
        }
        if (++heldFrames != kMaxHeldFrames || stuckReported) return;
        stuckReported = true;
        std::fprintf(stderr, "person: the screens still move after %ld frames, the game goes on: slots", heldFrames);
        for (int slot = 0; slot < UIManager::kViewCount; ++slot)
            if (BaseViewController* s = ui->getScreen(slot); s && s->isVisible() && s->isAnimating())
                std::fprintf(stderr, " %d", slot);
        std::fprintf(stderr, ", %zu events queued, dock delay %.2f", ui->pendingEvents(),
                     double(HudProtocol::s_HudDockTouchTimer));
        if (RealScreens::DockDrawn(*ui)) {
            const UIView* dock = dynamic_cast<HudBase*>(ui->getHud())->m_pDock;
            std::fprintf(stderr, ", dock laid out %d", int(dynamic_cast<const vUIDock*>(dock)->isSafeToAcceptInput()));
            for (const UIView::AnimationStack& stack : UIView::_allAnimations)
                for (const UIView::SAnimationSlice& slice : stack.m_slices)
                    for (const UIView* v = slice.m_targetView; v; v = v->superview())
                        if (v == dock)
                            std::fprintf(stderr, ", animation \"%s\" repeat %d on a %s", stack.m_name,
                                         int(stack.m_repeatCount), slice.m_targetView->runtimeClass()->name());
        }
        std::fprintf(stderr, "\n");
    }

    bool mayRun() {
        GameApplication* app = GameApplication::GetInstance();
        if (!app) return true;
        switch (wait) {
            case Wait::None:
                return true;
            case Wait::Click:
                if (app->GetPointerReleases() == releasesBefore) return false;
                wait = Wait::None;
                return true;
            case Wait::Drag:
                // One frame per pointer event until the release has reached the game.
                if (app->GetQueuedPointerEvents() > 0) return true;
                if (app->GetPointerReleases() == releasesBefore) return false;
                app->SetPointerPacing(false);
                wait = Wait::None;
                return true;
        }
        return true;
    }

    // Makes the person for the game that runs: on the real screens when the controller's port is the real
    // screen manager, else on the double.
    bool ready() {
        if (person) return true;
        auto* root = Root();
        GameController* c = root ? root->getController() : nullptr;
        if (!c || !c->getNetGame()->isGameInProgres()) return false;
        UIManager* ui = root->getUIManager();
        if (ui) {
            // The double the answering interface is made with stays unused; making it must not take the screen
            // queue from the real manager.
            EventHandler* queue = ScreenQueue::get();
            HeadlessScreenManager& unused = *HeadlessScreenManager::getInstance();
            ScreenQueue::install(queue);
            auto made = std::make_unique<RealScreens>(unused, *ui);
            real = made.get();
            screens = std::move(made);
            if (options.errands) {
                // With a second person at the device or the table, the first's errands trade with him.
                int partner = -1;
                for (int s = seat + 1; s < 4 && partner < 0; ++s)
                    if ((seats >> s) & 1u) partner = s;
                errands = std::make_unique<Errands>(
                    seat, partner, *real, [this](Errands::Locate at) { real->presses.push_back(std::move(at)); });
            }
        } else {
            screens = std::make_unique<DoubleScreens>(*HeadlessScreenManager::getInstance());
        }
        for (int s = 0; s < 4; ++s) human[s] = ((seats >> s) & 1u) != 0;
        rng.seed(seed ^ 0x5bd1e995u);
        person = std::make_unique<quorvane_sim::ScriptedPerson>(*c, *screens, rng, human);
        person->newGame(seat, true, options.resignTurn);
        person->setResignOnce(true);
        person->setScreensOnly(true);
        // His errands pause the game once, to save it; he pauses at no other time then.
        person->setOwnPauses(!errands);
        person->setThrow(options.drag ? quorvane_sim::ScriptedPerson::Throw::Drag
                                      : quorvane_sim::ScriptedPerson::Throw::Dock);
        person->drag = [this](bool weak) { return startDrag(weak); };
        return true;
    }

    // Where the dice rest on the screen while his turn offers them, with nothing over the board.
    bool diceOffered(int& x, int& y) {
        auto* root = Root();
        GameController* c = root ? root->getController() : nullptr;
        BoardManager* board = root ? root->getRealBoard() : nullptr;
        SceneManager* layer = root ? root->getSceneLayer() : nullptr;
        const IScreenManager* ui = c ? c->getScreens() : nullptr;
        if (!c || !board || !layer || !ui) return false;
        pellix::PxCameraController* camera = board->getOverviewCamera();
        const bool overview = camera && layer->getPrimaryCameraController() == camera && !camera->isAnimating();
        if (!overview || !board->canDiceRoll(DiceRollKind::ArmedAtRest) || board->isAnimating() ||
            ui->isTutorialVisible() || ui->isWindowScreenVisible() ||
            ui->isDialogVisible(DialogKinds::DialogsAndPurchase) || !ui->isInteractableUIVisible())
            return false;
        const pellix::PxCamera* view = layer->getRenderCamera();
        if (!view) return false;
        float fx = 0, fy = 0;
        view->getPointOnScreenFromPosition(board->getDice().getDiceRestingPosition(), fx, fy);
        x = int(std::lround(fx));
        y = int(std::lround(fy));
        return true;
    }

    bool startDrag(bool weak) {
        int x = 0, y = 0;
        if (!diceOffered(x, y)) {
            // Not yet: he tries again next frame, and after a while throws from the dock.
            return ++dragWaited < kDragPatience;
        }
        dragWaited = 0;
        GameApplication* app = GameApplication::GetInstance();
        if (!app) return false;
        releasesBefore = app->GetPointerReleases();
        app->SetPointerPacing(true);
        wait = Wait::Drag;
        ++drags;
        dragX = x;
        dragY = y;
        diceHeldFrames = 0;
        std::printf("drag %d %d %d %d %d\n", x, y, x, y - (weak ? kWeakDrag : kStrongDrag), kDragSteps);
        std::fflush(stdout);
        return true;
    }

    // The next queued press, once the frame shows where its control is.
    void click() {
        if (!real || real->presses.empty() || wait != Wait::None) return;
        if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            Qel::QuorvaneZerirad::shellRecord().requestDraw();
            return;
        }
        const RealScreens::Locate locate = real->presses.front();
        real->presses.pop_front();
        int x = 0, y = 0;
        if (!locate(x, y)) {
            // Gone meanwhile: what follows it belonged to it.
            real->presses.clear();
            return;
        }
        GameApplication* app = GameApplication::GetInstance();
        if (!app) return;
        releasesBefore = app->GetPointerReleases();
        wait = Wait::Click;
        ++clicks;
        if (debug) {
            auto* c = Root()->getController();
            std::fprintf(stderr, "person: state %d dock %x slots", int(c->getState()), real->dockIcons());
            for (int slot = 0; slot < UIManager::kViewCount; ++slot)
                if (BaseViewController* s = Root()->getUIManager()->getScreen(slot); s && s->isVisible())
                    std::fprintf(stderr, " %d%s", slot, s->isAnimating() ? "a" : "");
            std::fprintf(stderr, "\n");
            if (auto* hud = dynamic_cast<HudBase*>(Root()->getUIManager()->getHud()); hud && hud->m_pDock)
                for (int b = 0; b < 20; ++b)
                    if (real->dockIcons() & (1u << b)) {
                        const CGPoint p = hud->getDockButtonPositionOnScreen(b);
                        std::fprintf(stderr, "person: dock icon %d at %.0f %.0f\n", b, double(p.x), double(p.y));
                    }
        }
        std::printf("click %d %d\n", x, y);
        std::fflush(stdout);
    }

    // His release throws the dice; when they are still in his hand a while after it, the throw was lost on its
    // way: he touches the board again, as a player would, which calls that throw off, and then throws anew.
    bool touchAgainIfStillHeld() {
        auto* root = Root();
        BoardManager* board = root ? root->getRealBoard() : nullptr;
        GameApplication* app = GameApplication::GetInstance();
        if (!board || !app || dragX < 0 || !board->getDice().isPlayerRollingDice()) {
            diceHeldFrames = 0;
            return false;
        }
        if (++diceHeldFrames < kHeldPatience) return false;
        diceHeldFrames = 0;
        releasesBefore = app->GetPointerReleases();
        wait = Wait::Click;
        ++clicks;
        std::printf("person: the dice stayed in his hand after his release; he touches them again\n");
        std::printf("click %d %d\n", dragX, dragY);
        std::fflush(stdout);
        return true;
    }

    void onFrame() {
        if (wait != Wait::None) return;
        countMoving();
        watchMoney();
        if (!ready()) return;
        if (touchAgainIfStillHeld()) return;
        if (real && !real->presses.empty()) return click();
        if (real && turningPages && !screensMoving()) return turnPage();
        if (real && (looked || screensMoving() || lookAtFirstShown() || readGuide() || readCard())) return;
        looked = true;
        GameController* c = Root()->getController();
        if (c->getState() == StateGameOver) return leave();
        if (debug && ++debugFrames % 200 == 0) {
            std::fprintf(stderr,
                         "person: state %d turn %d current %d paused %d dock %x dialog %d pause %d trade %d "
                         "purchase %d auction %d keypad %d\n",
                         int(c->getState()), c->getNetGame()->getCurrentTurn(),
                         int(c->getNetGame()->getCurrentPlayerID()), int(c->isPaused()), screens->dockIcons(),
                         screens->shownDialog() ? screens->shownDialog()->m_iKind : -1, int(screens->isPauseShown()),
                         int(screens->shownTrade() != nullptr), int(screens->shownPurchasePrompt() != nullptr),
                         int(screens->isAuctionShown()), int(screens->isKeypadShown()));
        }
        if (debug && debugActs++ < 4000) {
            auto* hud = real ? dynamic_cast<HudBase*>(Root()->getUIManager()->getHud()) : nullptr;
            std::fprintf(stderr, "person: look at step %llu: state %d dock %x hud %d/%d/%d\n",
                         static_cast<unsigned long long>(Qel::QuorvaneZerirad::shellRecord().counts.gameSteps),
                         int(c->getState()), screens->dockIcons(), hud ? int(hud->isVisible()) : -1,
                         hud ? int(hud->isDockVisible()) : -1, hud && hud->m_pDock ? int(hud->m_pDock->hidden) : -1);
        }
        reportLeaving(*c);
        person->afterFrame();
        if (errands && errands->act()) return click();
        if (real) real->tutorialPressed = false;
        person->act();
        if (real && real->tutorialPressed) turningPages = true;
        click();
    }

    // What a watcher of the game is told of his seats leaving it: each seat's leaving, and the dialog that
    // announces a player's leaving as he reads it.
    bool outReported[4] = {};
    bool announcing = false;  // an announcement shows, already told
    void reportLeaving(GameController& c) {
        NetGame& g = *c.getNetGame();
        for (int s = 0; s < 4; ++s)
            if (((seats >> s) & 1u) && !outReported[s] && g.getPlayer(int16_t(s))->isEliminatedFromGame()) {
                outReported[s] = true;
                std::printf("person: seat %d is out of the game at turn %d\n", s, g.getCurrentTurn());
            }
        const Dialog* d = real ? real->settled<Dialog>(UIManager::kSlotDialog) : nullptr;
        const bool shown = d && d->event(DialogInit::SlotPositiveClosed) == ControllerEvents::kEventBankruptcyShown;
        if (shown && !announcing) {
            auto text = [](vUILabel* label) {
                Kestrin::dString* t = label ? label->getText() : nullptr;
                return t && t->chars() ? t->chars() : "";
            };
            std::printf("person: announced \"%s\": \"%s\"\n", text(d->m_pTitleLabel), text(d->m_pMessageLabel));
        }
        announcing = shown;
        std::fflush(stdout);
    }

    // The double closes a tutorial with one touch; the real one may turn to a page more first. He reads on
    // before the game's next step, so that it closes in the step the double's does.
    // A page that a touch does not turn is left after kMaxPages touches, for the game to go on.
    static constexpr int kMaxPages = 30;
    bool turningPages = false;
    int pagesTurned = 0;
    void turnPage() {
        if (lookAtFirstShown() || readGuide()) return;
        if (++pagesTurned > kMaxPages || !real->dismissTutorial()) {
            turningPages = false;
            pagesTurned = 0;
            return;
        }
        click();
    }
    // The game over, on the real screens: from the heat map back to the statistics, and from there to the main
    // menu.
    void leave() {
        if (!real) return;
        if (options.guide && !guideTold) {
            guideTold = true;
            std::printf("guide: pages %d, tutorials %d, again %d, out of place %d\n", guidePages, guideTutorials,
                        guideAgain, guideWrong);
            std::printf("money: shown %d, apart %d\n", moneyShown, moneyApart);
            std::fflush(stdout);
        }
        if (real->settled<HeatMap>(UIManager::kSlotHeatMap)) {
            real->press(UIManager::kSlotHeatMap,
                        [](BaseViewController* s) -> UIView* { return static_cast<HeatMap*>(s)->m_pBackButton; });
        } else if (real->settled<Stats>(UIManager::kSlotStats)) {
            real->press(UIManager::kSlotStats, [](BaseViewController* s) -> UIView* {
                return static_cast<Stats*>(s)->m_pInGameDiceStatsButton;
            });
        }
        click();
    }

    // With --looks: the first time each of these screens shows at rest, its views and the frame are written (two
    // drawn frames after it came to rest: its first drawing gives its views their window rectangles). True while
    // he is still looking.
    struct Look {
        const char* name;
        int slot;
        bool done;
    };
    // The last four with --errands only.
    Look looks[7] = {{"Tutorial", UIManager::kSlotTutorial, false}, {"HeatMap", UIManager::kSlotHeatMap, false},
                     {"Stats", UIManager::kSlotStats, false},       {"Trade", UIManager::kSlotTrade, false},
                     {"Pause", UIManager::kSlotPause, false},       {"LoadGame", UIManager::kSlotLoadGame, false},
                     {"Build", UIManager::kSlotBuild, false}};
    int lookDraws = 0;
    // The pages of the tutorials that a move onto a colour group, the junctions or the works brings up, each
    // written the first time it shows at rest as "TutorialPageNN" (NN the page), with where the person stands.
    static constexpr int kFirstGroupTutorial = 23, kLastGroupTutorial = 28;
    std::set<int> groupPagesLooked;
    // He reads every card that comes up, whoever drew it, for kCardReadFrames frames (two seconds at a step of
    // 0.1 s) with the game going on meanwhile, as a player does, and only then taps his own away. A card
    // that goes before he has read it he did not see: told as "person: the card of player P went after F frames,
    // unread". One he read is told as "person: he read the card of player P" and, with --looks, looked at as
    // "Card-NNN" (NNN counting them): what a game showed of its cards is read off these looks.
    static constexpr int kCardReadFrames = 20;
    int cardLooks = 0;
    int cardFrames = 0;              // the frames the card up now has been read
    bool cardRead = false;           // the card up now has been read
    bool cardReading = false;        // reading it: the game is not held
    const void* cardText = nullptr;  // the text of the card up now
    bool readCard() {
        cardReading = false;
        const BaseViewController* card = Root()->getUIManager()->getScreen(UIManager::kSlotCard);
        const int player = int(Root()->getController()->getNetGame()->getCurrentPlayerID());
        const auto* shown = real->settled<CardViewController>(UIManager::kSlotCard);
        if (!shown) {
            if (cardFrames > 0 && !cardRead)
                std::printf("person: the card of player %d went after %d frames, unread\n", player, cardFrames);
            cardFrames = 0;
            if (!card || !card->isVisible()) cardRead = false;
            return false;
        }
        // A card that follows another at once (a move back onto a card square) is another text.
        if (shown->m_cardText != cardText) cardRead = false;
        cardText = shown->m_cardText;
        if (cardRead) return false;
        if (++cardFrames < kCardReadFrames || !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            cardReading = true;
            Qel::QuorvaneZerirad::shellRecord().requestDraw();
            return true;
        }
        cardRead = true;
        cardFrames = 0;
        std::printf("person: he read the card of player %d\n", player);
        if (!options.looks.empty()) {
            char name[32], whose[48];
            std::snprintf(name, sizeof name, "Card-%03d", ++cardLooks);
            std::snprintf(whose, sizeof whose, " (card of player %d)", player);
            writeLook(name, whose);
        }
        std::fflush(stdout);
        return false;
    }
    bool lookAtFirstShown() {
        if (options.looks.empty()) return false;
        for (Look& look : looks) {
            if (look.done || !real->settled<BaseViewController>(look.slot)) continue;
            if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame || ++lookDraws < 2) {
                Qel::QuorvaneZerirad::shellRecord().requestDraw();
                return true;
            }
            lookDraws = 0;
            look.done = true;
            writeLook(look.name, "");
        }
        if (const Tutorial* t = real->settled<Tutorial>(UIManager::kSlotTutorial);
            t && t->m_tutorialId >= kFirstGroupTutorial && t->m_tutorialId <= kLastGroupTutorial &&
            !groupPagesLooked.count(t->m_page)) {
            if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame || ++lookDraws < 2) {
                Qel::QuorvaneZerirad::shellRecord().requestDraw();
                return true;
            }
            lookDraws = 0;
            groupPagesLooked.insert(t->m_page);
            char name[32];
            std::snprintf(name, sizeof name, "TutorialPage%02d", int(t->m_page));
            NetGame* g = Root()->getController()->getNetGame();
            const int16_t square = g->getCurrentPlayer()->getPosition();
            char where[96];
            std::snprintf(where, sizeof where, " (tutorial %d on square %d, group %d)", int(t->m_tutorialId),
                          int(square), int(g->getPropertyGroupID(square)));
            writeLook(name, where);
        }
        return false;
    }
    // --guide: the page at rest is read once its pointer has pressed its control or has had kGuideFrames frames
    // to get there (fading in, a second's wait and the move take 1.8 s: 36 frames of 0.05 s, the step the
    // person's games take); then the line, and the look. True while he waits for that.
    static constexpr int kGuideFrames = 50;
    // Looks in a row with the pointer in one place: it rests there (its path waits a second at each point).
    static constexpr int kStillFrames = 5;
    int guideStill = 0;
    // The pages whose pointer presses the control it shows (Tutorial::passPointerData's tap paths).
    static bool PressingPage(int page) {
        static constexpr int kPages[] = {4,  5,  10, 13, 16, 17, 18, 19, 20, 22, 23,
                                         24, 27, 31, 37, 38, 39, 45, 46, 48, 49};
        return std::find(std::begin(kPages), std::end(kPages), page) != std::end(kPages);
    }
    bool guideTold = false;
    int guidePages = 0, guideTutorials = 0, guideAgain = 0, guideWrong = 0;
    int guideWaited = 0, guideLastTutorial = -2, guideLastPage = -2;
    CGPoint guidePointerAt = CGPointMake(-1, -1);  // where the page's pointer was at the last look
    std::set<int> guideShown;                      // tutorials whose first page he has read
    bool guideReading = false;                     // waiting for the page's pointer: the game is not held
    std::string guideHolds;                        // what held as the page came to rest
    bool guideWrongNow = false, guideAgainNow = false;
    // As the page comes to rest, before the game goes on: what holds, and whether the tutorial's condition does.
    void guideFirstLook(const Tutorial* t) {
        guideWrongNow = guideAgainNow = false;
        if (t->m_page == Tutorial::tutorialRange(t->m_tutorialId).firstPage) {
            ++guideTutorials;
            guideAgainNow = !guideShown.insert(t->m_tutorialId).second;
            guideAgain += guideAgainNow;
            guideWrongNow = !guideCondition(t->m_tutorialId, guideHolds);
            guideWrong += guideWrongNow;
        } else {
            guideCondition(t->m_tutorialId, guideHolds);
        }
    }
    bool readGuide() {
        guideReading = false;
        if (!options.guide) return false;
        const Tutorial* t = real->settled<Tutorial>(UIManager::kSlotTutorial);
        if (!t) {
            if (!real->shownTutorial()) guideLastTutorial = guideLastPage = -2;
            guideWaited = 0;
            return false;
        }
        const bool pressing = t->m_fakeTouch.m_pressed != 0 && t->m_fakeTouch.m_step == t->m_page;
        if (t->m_tutorialId == guideLastTutorial && t->m_page == guideLastPage) {
            // A page whose pointer goes on to a second control is read again as it presses that one.
            if (!guideSecondPending) return false;
            const bool second = pressing && t->m_fakeTouch.m_pointIndex >= 3;
            const bool waiting = !second && ++guideWaited < kGuideFrames * 8;
            if (waiting || !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
                guideReading = true;
                drawWhileReading(waiting);
                return true;
            }
            guideSecondPending = false;
            guideWaited = 0;
            guideReading = false;
            if (second) tellGuidePage(t, true);
            return false;
        }
        if (guideWaited == 0) guideFirstLook(t);
        // A pointer still on its way (one whose place the game gave late: the board's marker once its camera is
        // still) is waited for a while longer, so that the line and the look show where it points.
        const UIImageView* p = t->m_activePointer;
        const bool shownPointer = p && int(p->hidden) == 0 && float(p->alpha) > 0.01f;
        const CGPoint at = shownPointer ? CGPoint(p->center) : CGPointMake(-1, -1);
        const bool moved = at.x != guidePointerAt.x || at.y != guidePointerAt.y;
        guidePointerAt = at;
        guideStill = moved ? 0 : guideStill + 1;
        // A page whose pointer presses its control is read as it presses; any other once its pointer rests on a
        // point of its path (or shows none); either only for so long.
        const bool presses = shownPointer && PressingPage(t->m_page);
        const bool waitPointer = presses ? guideWaited < kGuideFrames * 8
                                         : shownPointer && guideStill < kStillFrames && guideWaited < kGuideFrames * 6;
        const bool waiting = !pressing && (++guideWaited < kGuideFrames || waitPointer);
        if (waiting || !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            guideReading = true;
            drawWhileReading(waiting);
            return true;
        }
        guideWaited = 0;
        guideStill = 0;
        guideReading = false;
        guideLastTutorial = t->m_tutorialId;
        guideLastPage = t->m_page;
        ++guidePages;
        tellGuidePage(t, false);
        // The paths between two controls press the second at their fifth point.
        static constexpr int kTwoControls[] = {19, 20, 22, 37, 39, 45};
        guideSecondPending =
            pressing && t->m_fakeTouch.m_pointIndex < 3 &&
            std::find(std::begin(kTwoControls), std::end(kTwoControls), t->m_page) != std::end(kTwoControls);
        if (guideSecondPending) {
            guideReading = true;
            return true;
        }
        return false;
    }
    bool guideSecondPending = false;  // the page's second control is still to be read as the pointer presses it
    // While he waits on a page, every other frame is drawn (the screens' animations, the pointer's path among them,
    // step as frames are drawn), and the frame he reads always: with every frame drawn, most of a guide walk's
    // frames were drawn ones, and the draws are most of its time.
    void drawWhileReading(bool waiting) const {
        if (!waiting || guideWaited % 4 == 0) Qel::QuorvaneZerirad::shellRecord().requestDraw();
    }
    // The line of a page read (second: as its pointer presses its second control), and the look.
    void tellGuidePage(const Tutorial* t, bool second) {
        const std::string holds = guideHolds;
        const bool wrong = guideWrongNow, again = guideAgainNow;
        std::string pointer = "pointer -";
        if (UIImageView* p = t->m_activePointer; p && int(p->hidden) == 0 && float(p->alpha) > 0.01f) {
            const CGPoint at = p->center;
            char where[64];
            std::snprintf(where, sizeof where, "pointer %.0f %.0f", double(at.x), double(at.y));
            pointer = where;
            if (t->m_fakeTouch.m_pressed)
                pointer += " pressing " + std::to_string(t->m_fakeTouch.m_step) + "." +
                           std::to_string(t->m_fakeTouch.m_pointIndex);
        }
        std::string text;
        if (t->m_pTextLabel && t->m_pTextLabel->text && t->m_pTextLabel->text->cString())
            text = t->m_pTextLabel->text->cString();
        pointer += guideBoard();
        // The square the page names, where the screen shows it.
        if (CGRect named; Root()->getController()->namedSquareOnScreen(t->m_page, named)) {
            char where[96];
            std::snprintf(where, sizeof where, "; named %d %.0f %.0f %.0f %.0f",
                          int(Root()->getController()->squareNamedByTutorialPage(t->m_page)), double(named.origin.x),
                          double(named.origin.y), double(named.size.width), double(named.size.height));
            pointer += where;
        }
        // The colour-group page names the group of its record: its squares.
        if (t->m_page == 8 && t->m_userData) {
            const auto* focus = reinterpret_cast<const TutorialGroupFocus*>(t->m_userData);
            NetGame& g = *Root()->getController()->getNetGame();
            std::string squares;
            for (int16_t s = 0; s < kNumSquares; ++s)
                if (g.getPropertyGroupID(s) == focus->m_iGroup)
                    squares += (squares.empty() ? "" : ",") + std::to_string(s);
            pointer += "; group " + std::to_string(focus->m_iGroup) + " " + squares;
        }
        char head[160];
        std::snprintf(head, sizeof head, "guide %d%s tutorial %d page %d%s%s: ", guidePages, second ? ".2" : "",
                      int(t->m_tutorialId), int(t->m_page), again ? " AGAIN" : "", wrong ? " OUT OF PLACE" : "");
        const std::string line = head + holds + "; " + pointer + "; " + text;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (!options.looks.empty()) {
            char name[48];
            std::snprintf(name, sizeof name, "Guide-%03d%s-t%02d-p%02d", guidePages, second ? ".2" : "",
                          int(t->m_tutorialId), int(t->m_page));
            writeLook(name, "");
        }
    }
    // What the board shows beside the page: the squares it highlights, lit and dimmed (" lit S,..; dim S,.."), and
    // where the selected square's marker stands on the screen (" marker X Y"); nothing of either when none is.
    static std::string guideBoard() {
        auto* root = Root();
        BoardManager* board = root ? root->getRealBoard() : nullptr;
        SceneManager* layer = root ? root->getSceneLayer() : nullptr;
        GameController* c = root ? root->getController() : nullptr;
        if (!board || !c) return "";
        std::string lit, dim;
        for (short s = 0; s < BoardManager::kSquares; ++s) {
            const pellix::PxGraphObject* node = board->getHighlightNode(s);
            if (!node || !node->isEnabled() || node->getModifierMaterialCount() == 0) continue;
            const pellix::PxMaterial* m = node->getModifierMaterial(0);
            std::string& list = m == board->getHighlightMaterial(2) ? lit : dim;
            list += (list.empty() ? "" : ",") + std::to_string(s);
        }
        std::string out;
        if (!lit.empty() || !dim.empty())
            out += "; lit " + (lit.empty() ? "-" : lit) + "; dim " + (dim.empty() ? "-" : dim);
        pellix::PxVector3 at(0, 0, 0);
        float x = 0, y = 0;
        if (layer && board->getSquareMarkerPosition(c->getManagePropSel(), false, at) &&
            layer->getPointOnScreen(at, x, y)) {
            char where[64];
            std::snprintf(where, sizeof where, "; marker %d %.0f %.0f", int(c->getManagePropSel()), double(x),
                          double(y));
            out += where;
        }
        return out;
    }
    // --guide also watches the money the screens show: each time a card or a money text (the fly-in) comes up, a
    // line "money N SCREEN: boxes B0 B1 ..; rules R0 R1 .." with what each player's box says and what the rules
    // hold, and with --looks the look Money-NNN; "money: shown N, apart A" at game over, A the times a box did
    // not say what the rules hold.
    int moneyShown = 0, moneyApart = 0;
    bool cardWasUp = false, textWasUp = false;
    std::string moneyPending;  // a card or a money text came up: told once the frame that shows it is drawn
    void watchMoney() {
        if (!options.guide || !real) return;
        UIManager& ui = *Root()->getUIManager();
        auto up = [&](int slot) {
            const BaseViewController* s = ui.getScreen(slot);
            return s && s->isVisible() && s->isViewLoaded() && !s->isAnimating();
        };
        const bool card = up(UIManager::kSlotCard), text = up(UIManager::kSlotAnimatedText);
        if ((card && !cardWasUp) || (text && !textWasUp)) moneyPending = card ? "card" : "text";
        cardWasUp = card;
        textWasUp = text;
        if (moneyPending.empty()) return;
        // Told of the frame drawn next: what the picture shows.
        if (!Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
            Qel::QuorvaneZerirad::shellRecord().requestDraw();
            return;
        }
        const std::string what = moneyPending;
        moneyPending.clear();
        auto* hud = dynamic_cast<InGame*>(ui.getHud());
        NetGame& g = *Root()->getController()->getNetGame();
        if (!hud) return;
        std::string boxes, rules;
        bool apart = false;
        for (int16_t p = 0; p < g.getNumberOfPlayers() && p < 4; ++p) {
            const PlayerBox* box = hud->m_aPlayerBoxes[p];
            const Player* player = g.getPlayer(p);
            if (!box || !player) continue;
            std::string said = "?";
            if (box->m_pCashLabel && box->m_pCashLabel->text && box->m_pCashLabel->text->cString())
                said = box->m_pCashLabel->text->cString();
            boxes += " " + std::to_string(box->m_nMoney) + "(" + said + ")";
            rules += " " + std::to_string(player->getMoney());
            apart = apart || box->m_nMoney != player->getMoney();
        }
        ++moneyShown;
        moneyApart += apart;
        std::printf("money %d %s%s: boxes%s; rules%s\n", moneyShown, what.c_str(), apart ? " APART" : "", boxes.c_str(),
                    rules.c_str());
        std::fflush(stdout);
        if (!options.looks.empty() && moneyShown <= 200) {
            char name[32];
            std::snprintf(name, sizeof name, "Money-%03d", moneyShown);
            writeLook(name, "");
        }
    }
    // What the game shows as the tutorial's first page comes, and whether that is the moment the tutorial is
    // meant for.
    bool guideCondition(int tutorial, std::string& holds) {
        GameController* c = Root()->getController();
        NetGame& g = *c->getNetGame();
        UIManager& ui = *Root()->getUIManager();
        Player* cur = g.getCurrentPlayer();
        const int16_t square = cur->getPosition();
        const int16_t group = g.getPropertyGroupID(square);
        const bool manageHidden = (c->getFlags() & FlagManageHidden) != 0;
        auto visible = [&](int slot) {
            const BaseViewController* s = ui.getScreen(slot);
            return s && s->isVisible();
        };
        char what[256];
        std::snprintf(
            what, sizeof what, "state %d player %d%s money %d square %d group %d%s%s%s%s%s%s%s%s", int(c->getState()),
            int(g.getCurrentPlayerID()), cur->isHuman() ? " human" : " computer", int(cur->getMoney()), int(square),
            int(group), cur->isInJail() ? " in-jail" : "", g.isDoubles() ? " doubles" : "",
            visible(UIManager::kSlotPurchase) ? " purchase" : "",
            visible(UIManager::kSlotTradePartners) || visible(UIManager::kSlotTradePartnersTT) ? " partners" : "",
            visible(UIManager::kSlotTrade) ? " trade" : "", visible(UIManager::kSlotAuction) ? " auction" : "",
            c->getState() == StateManage ? (manageHidden ? " manage-odds" : " manage") : "",
            visible(UIManager::kSlotManage) ? " deed" : "");
        holds = what;
        const bool human = cur->isHuman();
        switch (tutorial) {
            case TutTurnStart:
            case TutPassGo:
            case TutGroupOneMissing:
                return human;
            case TutDoubles:
                return human && g.isDoubles();
            case TutBuyOffer:
                return human && g.getPropertyOwner(square) == -1 && group >= 1 && group <= 10;
            case TutTradePartners:
                return visible(UIManager::kSlotTradePartners) || visible(UIManager::kSlotTradePartnersTT);
            case TutTradeByHuman:
            case TutTradeProperties:
            case TutTradeGeneral:
            case TutTradeByHumanNext:
            case TutTradeByComputer:
            case TutTradeModified:
            case TutTradeSideHuman:
            case TutTradeSideComputer:
                return visible(UIManager::kSlotTrade);
            case TutManage:
            case TutManageCanBuild:
                return c->getState() == StateManage && !manageHidden;
            case TutManageOwnSquare:
                return visible(UIManager::kSlotManage);
            case TutManageHidden:
                return c->getState() == StateManage && manageHidden;
            case TutAuction:
            case TutAuctionLastOfGroup:
                return visible(UIManager::kSlotAuction);
            case TutLowMoney:
                return human && cur->getMoney() >= 0 && cur->getMoney() <= 100;
            case TutNegativeMoney:
                return human && cur->getMoney() < 0;
            case TutJailManyUnowned:
            case TutJail:
                return human && cur->isInJail();
            case TutGroup4:
                return human && group == 4;
            case TutGroup5:
                return human && group == 5;
            case TutGroup8:
                return human && group == 8;
            case TutStations:
                return human && group == 9;
            case TutGroup1:
                return human && group == 1;
            case TutUtilities:
                return human && group == 10;
            default:
                return false;
        }
    }
    void writeLook(const char* name, const char* note) {
        const std::string stem = options.looks + "/" + name;
        std::string error;
        if (!DumpVisibleScreens(stem + ".txt", error))
            std::fprintf(stderr, "person: %s\n", error.c_str());
        else if (SaveFrame(stem + ".png"))
            std::printf("looked %s %s%s\n", name, stem.c_str(), note);
        std::fflush(stdout);
    }

    const bool debug = std::getenv("QUORVANE_PERSON_DEBUG") != nullptr;
    long debugFrames = 0, debugActs = 0;
};

bool ParsePersonOption(int& i, int argc, char** argv, PersonOptions& options) {
    if (std::strcmp(argv[i], "--looks") == 0 && i + 1 < argc && *argv[i + 1]) {
        options.looks = argv[++i];
        return true;
    }
    if (std::strcmp(argv[i], "--errands") == 0) {
        options.errands = true;
        return true;
    }
    if (std::strcmp(argv[i], "--resign-turn") == 0 && i + 1 < argc) {
        char* end = nullptr;
        const long turn = std::strtol(argv[i + 1], &end, 10);
        if (end == argv[i + 1] || *end || turn < 1 || turn > 100000) return false;
        options.resignTurn = int(turn);
        ++i;
        return true;
    }
    if (std::strcmp(argv[i], "--guide") == 0) {
        options.guide = true;
        return true;
    }
    if (std::strcmp(argv[i], "--person") != 0) return false;
    options.on = true;
    if (i + 1 < argc && (std::strcmp(argv[i + 1], "drag") == 0 || std::strcmp(argv[i + 1], "dock") == 0))
        options.drag = std::strcmp(argv[++i], "drag") == 0;
    return true;
}

Person::Person(const PersonOptions& options, unsigned seats, uint32_t seed) : m(std::make_unique<Impl>()) {
    m->options = options;
    if (!options.errands)
        for (int k = 3; k < 7; ++k) m->looks[k].done = true;
    m->seats = seats;
    m->seat = 0;
    while (m->seat < 3 && !((seats >> m->seat) & 1u)) ++m->seat;
    m->seed = seed;
}

Person::~Person() {
    if (!m->options.looks.empty()) StopRecordingViewNames();
    Qel::QuorvaneZerirad::shellRecord().frameGate = {};
    Qel::QuorvaneZerirad::shellRecord().gameHold = {};
    if (GameApplication* app = GameApplication::GetInstance()) app->SetPointerPacing(false);
}

void Person::install() {
    // What he looks at is checked by the views' names.
    if (!m->options.looks.empty()) StartRecordingViewNames();
    Qel::QuorvaneZerirad::shellRecord().frameGate = {&Impl::gate, m.get()};
    Qel::QuorvaneZerirad::shellRecord().gameHold = {&Impl::hold, m.get()};
}

void Person::onFrame(uint64_t) {
    m->onFrame();
}

long Person::clicks() const {
    return m->clicks;
}

long Person::drags() const {
    return m->drags;
}

}  // namespace Quorvane::Tools
