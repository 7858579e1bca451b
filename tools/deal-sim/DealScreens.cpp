#include "tools/deal-sim/DealScreens.h"

#include <cstdio>
#include <optional>
#include <random>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "game/events/UIEventRecords.h"
#include "game/events/UIEvents.h"
#include "game/net/NetGame.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/IMainViewController.h"
#include "screens/IScreenRootView.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/deal/Auction.h"
#include "screens/deal/Manage.h"
#include "screens/deal/Purchase.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradeDeed.h"
#include "screens/deal/TradePartners.h"
#include "screens/ingame/PinPad.h"
#include "services/content/ContentManager.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dSet.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace deal_sim {

namespace {

constexpr int kWidth = 1024, kHeight = 600;
constexpr float kUiStep = 0.02f;
// A screen that is still animating after this many steps (12 s of its clock) is left as it is, and reported.
constexpr int kMaxSteps = 600;

class PbufferHooks final : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    explicit PbufferHooks(Qel::Graphics::IGraphicsContext* gl) : m_gl(gl) { m_service.Init(&m_allocator); }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &m_allocator; }
    unsigned HookWidth() override { return kWidth; }
    unsigned HookHeight() override { return kHeight; }
    void* HookGraphicsInterface(const char* name) override { return m_gl->GetGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &m_service; }

private:
    Qel::Graphics::IGraphicsContext* m_gl;
    Qel::Allocator::CoreAllocatorNewDelete m_allocator;
    Qel::Text::TextService m_service;
};

// The controller as the screens reach it. The screens' sounds are not played: the double plays none either.
class SimServices final : public IControllerServices {
public:
    explicit SimServices(GameController& controller) : m_controller(controller) {}
    void playSFX(SFX, bool) override {}
    void setPaused(bool paused) override { m_controller.setPaused(paused); }
    const OptionsData* getOptions() override { return &GameController::getOptions(); }
    uint32_t getUIRuleSet() const override { return uint32_t(m_controller.getSelectedRuleSet()); }
    unsigned long getSelectedRuleSet() const override { return m_controller.getSelectedRuleSet(); }
    void setStringTable(pellix::PxDictionary*) override {}
    bool isPaused() const override { return m_controller.isPaused(); }
    uint8_t pendingManagePropChanges() const override { return m_controller.pendingManagePropChanges(); }
    bool isGameTabletop() const override { return m_controller.getGame()->getTabletopMode() != 0; }
    float getEndTurnTimer() const override { return GameController::getEndTurnTimer(); }

private:
    GameController& m_controller;
};

// The rows the real screen manager takes: the buy prompt's, the auction's, the property card's, the partner
// choosers' (the controller asks the chooser to go with kTradePartnersBack when the dock's back is pressed), the trade
// deed pop-up's and the build screen's; with the trade screen real, its rows too (shown, refreshed, the offer asked
// for, the withdrawal passed on, hidden).
bool IsTradeRow(uint32_t id) {
    return id == 10240 || id == 10241 || id == 10249 || id == 10253 || id == 10255;
}

bool IsRealRow(uint32_t id, bool tradeReal) {
    if (IsTradeRow(id)) return tradeReal;
    switch (id) {
        case 10366:
        case 10369:
        case 10370:
        case 10373:
        case 10374:
        case 10214:
        case 10225:
        case 10226:
        case 10227:
        case 10228:
        case 10330:
        case 10352:
        case 10357:
        case 10232:
        case 10235:
        case 10238:
        case 10239:
        case 10324:
        case 10328:
        case 10329:
        case 10332:
        case 10333:
        case 10334:
        case 10335:
        case 10336:
        case 10337:
        case 10338:
        case 10360:
        case 10361:
            return true;
        default:
            return false;
    }
}

void FreeRealRecord(uint32_t id, intptr_t param) {
    if (!param) return;
    switch (id) {
        case 10366:
            delete reinterpret_cast<PurchaseInit*>(param);
            break;
        case 10214:
            delete reinterpret_cast<AuctionInit*>(param);
            break;
        case 10225:
            delete reinterpret_cast<AuctionUIStateData*>(param);
            break;
        case 10330:
            delete reinterpret_cast<ManageInit*>(param);
            break;
        case 10357:
            delete reinterpret_cast<uint8_t*>(param);
            break;
        case 10232:
            delete reinterpret_cast<TradePartnersData*>(param);
            break;
        case 10238:
            delete reinterpret_cast<TradeDeedData*>(param);
            break;
        case 10240:
        case 10241:
            delete reinterpret_cast<TradeData*>(param);
            break;
        case 10332:
            delete reinterpret_cast<BuildInit*>(param);
            break;
        case 10338:
            delete reinterpret_cast<HouseInfo*>(param);
            break;
        default:
            break;
    }
}

// The screens made: the deal screens, the HUDs their rows raise and the particle layer the prompt starts; the
// trade screen and the keypad it opens when it is real.
constexpr int kDealSlots[] = {UIManager::kSlotAuction,        UIManager::kSlotInGame,    UIManager::kSlotInTabletop,
                              UIManager::kSlotParticles,      UIManager::kSlotPurchase,  UIManager::kSlotManage,
                              UIManager::kSlotBuild,          UIManager::kSlotTradeDeed, UIManager::kSlotTradePartners,
                              UIManager::kSlotTradePartnersTT};
constexpr int kTradeSlots[] = {UIManager::kSlotTrade, UIManager::kSlotPinPad};

// Marks where, among the controller's events, the double queued one of its own (a tutorial's request), so
// that it is handled in the order the double alone would handle it.
constexpr uint32_t kDrainDouble = 0xFFFFFFFFu;

// A pool drained at the end of a piece of work, as the game's frame drains its own: the touch dispatch hands
// every view it passes to the innermost pool, so without one per step and per touch the views' counts would
// only grow for the whole run.
struct StepPool {
    StepPool() : pool(Kestrin::dAutoPool::_alloc_impl()) { pool->init(); }
    ~StepPool() { pool->release(); }
    StepPool(const StepPool&) = delete;
    StepPool& operator=(const StepPool&) = delete;
    Kestrin::dAutoPool* pool;
};

int DrawFrom(int, void* generator) {
    return static_cast<int>((*static_cast<std::mt19937*>(generator))() >> 17);
}

}  // namespace

// The root view controller the screen manager makes by name: a view of the pbuffer's size holding the screens'
// root views, the screens in slot order for the touches.
class SimMainViewController final : public UIViewController, public IMainViewController {
    D_DECLARE_CLASS(SimMainViewController, UIViewController)

public:
    SimMainViewController() = default;
    UIViewController* controller() override { return this; }
    void addSubController(UIViewController*) override {}
    bool HasChild(UIView* v) override { return v && m_view && (v == m_view || v->superview() == m_view); }
    void bringSubviewToFront(UIView* v) override {
        if (m_view) m_view->bringSubviewToFront(v);
    }
    void sendSubviewToBack(UIView* v) override {
        if (m_view) m_view->sendSubviewToBack(v);
    }
    void addSubview(UIView* v, int slot) override {
        UIView* main = this->view;
        if (!main || !v) return;
        if (slot == 0 && main->subviewCount() > 0)
            main->insertSubview(v, 0);
        else
            main->addSubview(v);
        v->release();
    }
    void loadView() override {
        UIView* v = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
        _set_view(v);
        v->release();
    }

protected:
    ~SimMainViewController() override = default;
};

D_IMPLEMENT_CLASS_WITH(
    SimMainViewController, "MainViewController",
    []() -> ::Kestrin::dObject* { return SimMainViewController::_alloc_impl(); }, nullptr, nullptr);

// The pbuffer's root view: the main view controller's view lies in it, the display never turns.
class SimRootView final : public IScreenRootView {
public:
    SimRootView() { m_view = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight)); }
    ~SimRootView() {
        if (m_view) m_view->release();
    }
    UIView* rootView() override { return m_view; }
    void setMainViewController(IMainViewController*) override {}
    void updateOrientation() override {}
    void followDeviceRotation() override {}
    void forceOrientation(int32_t, bool) override {}
    void exitApplication(int) override {}

private:
    UIView* m_view = nullptr;
};

// The screen port the controller is given: the real manager's rows go to it, every other to the double.
class SplitScreens final : public EventHandler, public IScreenManager {
public:
    explicit SplitScreens(HeadlessScreenManager& headless) : m_double(headless) {}

    int handleEvent(uint32_t id, intptr_t param) override {
        if (id == kDrainDouble) {
            m_double.processEvents();
            return 1;
        }
        // The HUD type is the real manager's too: the auction's rows need its HUD.
        if (real && id == ScreenEvents::kSetHudType) real->handleEvent(id, param);
        // Beside the double's trade screen its deed pop-up is real: loaded as the manager loads it with the trade.
        if (real && !tradeReal && id == ScreenEvents::kTradeShow) loadDeed();
        if (!real || !IsRealRow(id, tradeReal)) return m_double.handleEvent(id, param);
        touched = true;
        if (id == 10366 && param) {
            purchase = *reinterpret_cast<const PurchaseInit*>(param);
            // The double's bookkeeping of the roll button, which the prompt covers.
            m_double.enqueueEvent(ScreenEvents::kHideRollButton, 0);
        }
        if (id == 10330 && param) manage = *reinterpret_cast<const ManageInit*>(param);
        // The real table-top HUD would hear who sits where only once it said it loaded, which it says to nobody
        // here: before a chooser at the table it is told, as the controller tells a HUD that loaded, so that the
        // chooser's buttons lie over the partners' boxes.
        if (id == 10232 && param && game && real->isTabletopMode()) {
            NetGame& g = *game->getNetGame();
            auto* players = new EventSetPlayers();
            players->m_iCount = g.getNumberOfPlayers();
            for (int16_t p = 0; p < 4; ++p) {
                players->m_aTokens[p] = int32_t(g.getPlayer(p)->getPieceID());
                players->m_aOrientations[p] = g.getPlayer(p)->getScreenOrientation();
            }
            real->handleEvent(ScreenEvents::kSetPlayers, reinterpret_cast<intptr_t>(players));
        }
        if (id == 10232 && param) {
            partners = *reinterpret_cast<const TradePartnersData*>(param);
            ++(real->isTabletopMode() ? tableChoosers : windowChoosers);
        }
        real->handleEvent(id, param);
        return 1;
    }
    // Every queued event is dropped: the double's with their records, the real rows' records freed here.
    void discard() {
        while (!m_events.empty()) {
            const Event e = m_events.front();
            m_events.pop_front();
            if (e.id == kDrainDouble) continue;
            if (real && IsRealRow(e.id, tradeReal))
                FreeRealRecord(e.id, e.param);
            else
                m_double.enqueueEvent(e.id, e.param);
        }
        m_double.discardEvents();
    }

    void loadDeed() {
        BaseViewController* deed = real->getScreen(UIManager::kSlotTradeDeed);
        IMainViewController* main = real->getMainViewController();
        if (!deed || !main) return;
        UIView* root = deed->isViewLoaded() ? deed->m_view : nullptr;
        if (!deed->areViewsLoaded() || !root || !main->HasChild(root)) deed->loadViews();
    }
    bool visible(int slot) const {
        const BaseViewController* s = real ? real->getScreen(slot) : nullptr;
        return s && s->isVisible();
    }

    EventHandler* getEventQueue() override { return this; }
    EventHandler* getGameController() const override { return m_double.getGameController(); }
    void setGameController(EventHandler* controller) override {
        m_double.setGameController(controller);
        if (real) real->setGameController(controller);
    }
    GameSetupData* getSetupData() override { return m_double.getSetupData(); }
    const LanguageSelectionData* getLanguageSelection() const override { return m_double.getLanguageSelection(); }
    void setLanguageSelection(const LanguageSelectionData* data) override { m_double.setLanguageSelection(data); }
    void queueDialog(DialogInit& init, unsigned char force) override { m_double.queueDialog(init, force); }
    void queuePassDevice(PassDeviceInit& init) override { m_double.queuePassDevice(init); }
    void queueTutorial(TutorialInit& init) override {
        m_double.queueTutorial(init);
        enqueueEvent(kDrainDouble, 0);
    }
    bool isDialogVisible(DialogKinds kinds) const override {
        return m_double.isDialogVisible(DialogKinds::Dialogs) ||
               (kinds == DialogKinds::DialogsAndPurchase && visible(UIManager::kSlotPurchase));
    }
    bool isWindowScreenVisible() const override {
        return m_double.isWindowScreenVisible() || visible(UIManager::kSlotAuction) || visible(UIManager::kSlotTrade);
    }
    void closeTutorial(int32_t tutorial) override { m_double.closeTutorial(tutorial); }
    bool isTutorialVisible() const override { return m_double.isTutorialVisible(); }
    bool isTutorialComing() const override { return m_double.isTutorialComing(); }
    bool isInteractableUIVisible() const override { return m_double.isInteractableUIVisible(); }
    bool isAnyViewAnimating() const override { return m_double.isAnyViewAnimating(); }
    IViewController* getViewController(int slot) override { return m_double.getViewController(slot); }
    int32_t loadEventLog(const char* block, size_t length) override {
        return real ? real->loadEventLog(block, length) : m_double.loadEventLog(block, length);
    }
    void setHudType(HudType type) override {
        m_double.setHudType(type);
        if (real) real->setHudType(type);
    }
    int32_t getCurrentOrientation() const override { return m_double.getCurrentOrientation(); }
    void initUI(unsigned long uiPackId) override {
        m_double.initUI(uiPackId);
        if (real) real->initUI(uiPackId);
    }
    void loadAllViews() override { m_double.loadAllViews(); }
    void finishUIInit() override { m_double.finishUIInit(); }

    UIManager* real = nullptr;
    bool tradeReal = false;  // the trade screen's rows are the real manager's too
    GameController* game = nullptr;
    bool touched = false;  // a real row came since the last look

    PurchaseInit purchase;
    ManageInit manage;
    TradePartnersData partners;
    long windowChoosers = 0, tableChoosers = 0;  // partner choices asked for, by chooser

private:
    HeadlessScreenManager& m_double;
};

struct DealScreens::Impl {
    explicit Impl(HeadlessScreenManager& headless, GameController& c) : controller(c), split(headless), services(c) {
        split.game = &c;
    }

    GameController& controller;
    SplitScreens split;
    SimServices services;
    Quorvane::Tools::EglPbuffer pbuffer;
    std::unique_ptr<Qel::Graphics::OpenGLES20> gl;
    std::unique_ptr<PbufferHooks> hooks;
    pellix::PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    std::unique_ptr<SimRootView> root;
    UIManager* manager = nullptr;
    IMainViewController* main = nullptr;
    // What the screens the double answers for post to the game: dropped.
    struct Nowhere final : EventHandler {
        int handleEvent(uint32_t, intptr_t) override { return 1; }
    } nowhere;
    std::mt19937 gameRandom, screenRandom;
    bool gameStarted = false;
    long steps = 0, draws = 0, missed = 0;
    long drags = 0, keypadEntries = 0;
    long changes = 0;  // offer changes asked for: every other square added goes by a drag

    // The screens' random numbers while they work; the game's again after.
    struct ScreensDraw {
        explicit ScreensDraw(Impl& impl) : m(impl) { pellix::PxUtil::setRandomSource(&DrawFrom, &m.screenRandom); }
        ~ScreensDraw() {
            if (m.gameStarted)
                pellix::PxUtil::setRandomSource(&DrawFrom, &m.gameRandom);
            else
                pellix::PxUtil::setRandomSource(nullptr, nullptr);
        }
        Impl& m;
    };

    // One step of the screens' clock. Nothing is drawn: a drawing only matters for where the person touches,
    // and he touches only screens at rest, drawn just before the touch.
    void step() {
        StepPool pool;
        drawn = false;
        ticks += kUiStep;
        UIView::_ProcessAnimations();
        manager->update(kUiStep);
        manager->processEvents();
        ++steps;
    }
    // The screens as they are, drawn: their controls take the rectangles the touches are aimed at.
    void draw() {
        StepPool pool;
        renderer->clear(pellix::PxRendererDefs::ClearColorBuffer);
        pellix::PxG2DUtil::pushOrthoProjectionMatrix(pellix::OrientationLandscape);
        root->rootView()->Render();
        pellix::PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
        ++draws;
        drawn = true;
    }
    bool drawn = false;  // nothing moved since the last drawing
    // The screens' clock runs until nothing animates and the manager's queue is empty (at least one step).
    void settle() {
        int n = 0;
        do {
            step();
        } while ((manager->isAnyViewAnimating() || manager->pendingEvents() > 0) && ++n < kMaxSteps);
        // Reported once: the person then presses what he sees, and the run goes on.
        if (n >= kMaxSteps && !stuckReported) {
            stuckReported = true;
            for (int slot = 0; slot < UIManager::kViewCount; ++slot)
                if (BaseViewController* screen = manager->getScreen(slot);
                    screen && screen->isVisible() && screen->isAnimating())
                    std::fprintf(stderr, "deal-sim: the screen in slot %d still animates after %d steps\n", slot, n);
            if (const EventHandler::Event* next = manager->peekEvent())
                std::fprintf(stderr, "deal-sim: %zu events wait in the manager's queue, %u first\n",
                             manager->pendingEvents(), next->id);
        }
    }
    bool stuckReported = false;

    // A finger on the centre of the control's last drawn rectangle, down and up, through the screens from the
    // top as the root view controller routes it; then the screens' clock runs. False when the screen does not
    // show, still animates, or the control was never drawn; with answers (a control that posts when pressed),
    // also when nothing was posted.
    bool touch(int slot, UIView* control, bool answers = true) {
        BaseViewController* screen = manager->getScreen(slot);
        if (!screen || !control || !screen->isVisible() || screen->isAnimating()) return ++missed, false;
        if (!drawn) draw();
        const CGRect r = control->m_screenRect;
        if (r.size.width <= 0 || r.size.height <= 0 || int(control->hidden) != 0) return ++missed, false;
        ScreensDraw draw(*this);
        std::optional<StepPool> pool(std::in_place);
        UITouch* finger = UITouch::_alloc_impl();
        finger->m_location = {int32_t(r.origin.x + r.size.width / 2), int32_t(r.origin.y + r.size.height / 2)};
        NSSet* set = NSSet::_alloc_impl();
        set->init();
        set->addObject(finger);
        UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
        const size_t before = controller.pendingEvents() + manager->pendingEvents();
        route(&UIResponder::touchesBegan, set, event);
        route(&UIResponder::touchesEnded, set, event);
        event->release();
        set->release();
        const bool answered = !answers || controller.pendingEvents() + manager->pendingEvents() > before;
        if (!answered) ++missed;
        finger->release();
        pool.reset();
        settle();
        return answered;
    }
    // A finger down on the centre of from, held until the trade screen's hold ran out (hold) or moved at once by
    // more than its 8 points, then over the centre of to and up there; then the screens' clock runs, the dragged
    // item's fly-back too. False when the trade screen does not show at rest or either view was never drawn.
    bool drag(Trade& trade, UIView* from, UIView* to, bool hold) {
        if (!trade.isVisible() || trade.isAnimating() || !from || !to) return ++missed, false;
        if (!drawn) draw();
        const CGRect a = from->m_screenRect, b = to->m_screenRect;
        if (a.size.width <= 0 || a.size.height <= 0 || b.size.width <= 0 || b.size.height <= 0 ||
            int(from->hidden) != 0)
            return ++missed, false;
        ScreensDraw draw(*this);
        std::optional<StepPool> pool(std::in_place);
        UITouch* finger = UITouch::_alloc_impl();
        const int32_t x0 = int32_t(a.origin.x + a.size.width / 2), y0 = int32_t(a.origin.y + a.size.height / 2);
        finger->m_location = {x0, y0};
        NSSet* set = NSSet::_alloc_impl();
        set->init();
        set->addObject(finger);
        UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
        route(&UIResponder::touchesBegan, set, event);
        // Held still: the screens' clock runs under the finger until the item lifts.
        for (int n = 0; hold && trade.m_fHoldTimer != 0 && n < 50; ++n) step();
        if (!hold) {
            finger->m_location = {x0 + 12, y0};
            route(&UIResponder::touchesMoved, set, event);
        }
        finger->m_location = {int32_t(b.origin.x + b.size.width / 2), int32_t(b.origin.y + b.size.height / 2)};
        route(&UIResponder::touchesMoved, set, event);
        route(&UIResponder::touchesEnded, set, event);
        event->release();
        set->release();
        finger->release();
        pool.reset();
        settle();
        for (int n = 0; trade.m_bDragReturning && n < kMaxSteps; ++n) step();
        ++drags;
        return true;
    }

    // As the game's root view: the root view controller's screens first, from the top (a screen that animates
    // swallows the touch), then the view tree under the finger.
    void route(UIView::TouchHandler handler, NSSet* touches, UIEvent* event) {
        for (int slot = UIManager::kViewCount - 1; slot >= 1; --slot) {
            BaseViewController* screen = manager->getScreen(slot);
            if (!screen) continue;
            if (screen->isAnimating()) return;
            if (!screen->isVisible()) continue;
            if (!(screen->*handler)(touches, event)) continue;
            if (UIView* view = screen->m_view) (view->*handler)(touches, event);
            return;
        }
        (root->rootView()->*handler)(touches, event);
    }
};

DealScreens::DealScreens(HeadlessScreenManager& headless, GameController& controller, bool tradeReal)
    : ScreenAnswers(headless), m(std::make_unique<Impl>(headless, controller)), m_tradeReal(tradeReal) {}

DealScreens::~DealScreens() {
    if (m->manager) {
        Impl::ScreensDraw draw(*m);
        m->split.discard();
        m->split.real = nullptr;
        UIManager::destroy();
        m->manager = nullptr;
    }
    pellix::PxUtil::setRandomSource(nullptr, nullptr);
    if (ScreenQueue::get() == &m->split) ScreenQueue::install(&m_double);
    std::fprintf(stderr, "deal-sim: %ld steps of the screens' clock, %ld drawings, %ld presses that reached nothing\n",
                 m->steps, m->draws, m->missed);
    std::fprintf(stderr, "deal-sim: partner choosers shown %ld times in the window, %ld at the table\n",
                 m->split.windowChoosers, m->split.tableChoosers);
    if (m_tradeReal)
        std::fprintf(stderr, "deal-sim: trade offers: %ld squares dragged, %ld amounts typed on the keypad\n", m->drags,
                     m->keypadEntries);
    delete m->renderer;
    if (m->pool) m->pool->release();
    Qel::QuorvaneZerirad::SetApplicationHookSource(nullptr);
}

bool DealScreens::open() {
    Impl& s = *m;
    if (!s.pbuffer.Open(kWidth, kHeight)) {
        m_error = "no surfaceless EGL display with OpenGL ES 2.0";
        return false;
    }
    s.gl = std::make_unique<Qel::Graphics::OpenGLES20>();
    s.hooks = std::make_unique<PbufferHooks>(s.gl.get());
    Qel::QuorvaneZerirad::SetApplicationHookSource(s.hooks.get());
    pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
    pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
    pellix::PxDeviceInfo::setScreenSize(pellix::OrientationLandscape, kWidth, kHeight);
    s.renderer = new pellix::PxGLES20Renderer();
    s.renderer->init();
    s.renderer->setViewport(pellix::PxRect(0, 0, kWidth, kHeight));
    s.renderer->set2DDefaults();
    s.pool = Kestrin::dAutoPool::_alloc_impl();
    s.pool->init();
    UImageIO::init();
    Impl::ScreensDraw draw(s);
    RecordingScreen::registerMissing();
    s.root = std::make_unique<SimRootView>();
    // Made answering nowhere: the screens made below post as they load (the HUD says it loaded); only the deal
    // screens and the manager then answer the controller.
    s.manager = UIManager::instantiate(s.root.get(), &s.nowhere);
    s.manager->setControllerServices(&s.services);
    s.manager->init();
    s.manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
    if (!s.manager->getUIBundle()) {
        m_error = "no UI pack: the screens have no pictures";
        return false;
    }
    s.main = s.manager->getMainViewController();
    if (!s.main) {
        m_error = "no root view controller";
        return false;
    }
    for (int slot : kDealSlots) s.manager->loadView(slot);
    if (m_tradeReal)
        for (int slot : kTradeSlots) s.manager->loadView(slot);
    s.nowhere.processEvents();
    s.manager->setGameController(&s.controller);
    // The HUDs keep answering nowhere: their rows stay the double's.
    for (int slot : kDealSlots)
        if (BaseViewController* screen = s.manager->getScreen(slot);
            screen && slot != UIManager::kSlotInGame && slot != UIManager::kSlotInTabletop)
            screen->m_gameController = &s.controller;
    if (m_tradeReal)
        for (int slot : kTradeSlots)
            if (BaseViewController* screen = s.manager->getScreen(slot)) screen->m_gameController = &s.controller;
    // The auction's rows raise the HUD; the normal one until the controller says otherwise.
    s.manager->setHudType(IScreenManager::HudNormal);
    s.split.real = s.manager;
    s.split.tradeReal = m_tradeReal;
    // The manager's questions (the trade screen's buttons) and its screens' messages are answered where the
    // game's are.
    if (m_tradeReal) s.manager->setDialogPort(&m_double);

    // The board's and the rules' screen events go through the port too.
    ScreenQueue::install(&s.split);
    return true;
}

IScreenManager* DealScreens::port() {
    return &m->split;
}

void DealScreens::frame(float seconds) {
    Impl& s = *m;
    Impl::ScreensDraw draw(s);
    m_double.update(seconds);
    s.split.touched = false;
    {
        // The rows the manager takes here load screens, whose pictures are handed out autoreleased: without a
        // pool of its own their counts would only grow for the whole run.
        StepPool pool;
        s.split.processEvents();
    }
    m_double.processEvents();
    s.nowhere.processEvents();
    if (s.manager && (s.split.touched || s.manager->pendingEvents() > 0 || s.manager->isAnyViewAnimating())) s.settle();
    // The person looks at a deed the trade screen enlarged and taps it away.
    if (auto* deed = s.manager ? dynamic_cast<TradeDeed*>(s.manager->getScreen(UIManager::kSlotTradeDeed)) : nullptr;
        deed && deed->isVisible() && !deed->isAnimating())
        s.touch(UIManager::kSlotTradeDeed, deed->m_pWindow);
}

void DealScreens::newGame(uint32_t seed) {
    m->gameRandom.seed(seed);
    m->screenRandom.seed(seed ^ 0x9e3779b9u);
    m->gameStarted = true;
    pellix::PxUtil::setRandomSource(&DrawFrom, &m->gameRandom);
}

void DealScreens::hideAll() {
    Impl& s = *m;
    m_double.hideAll();
    if (!s.manager) return;
    Impl::ScreensDraw draw(s);
    // Unloaded at once, without their hiding animations, which would answer the controller after the game.
    if (s.split.visible(UIManager::kSlotPurchase)) s.manager->handleEvent(ScreenEvents::kPurchaseClosed, 0);
    if (s.split.visible(UIManager::kSlotAuction)) s.manager->handleEvent(ScreenEvents::kAuctionClosed, 0);
    if (s.split.visible(UIManager::kSlotManage)) s.manager->handleEvent(ScreenEvents::kManageClosed, 0);
    if (s.split.visible(UIManager::kSlotBuild)) s.manager->handleEvent(ScreenEvents::kBuildClosed, 0);
    if (s.split.visible(UIManager::kSlotPinPad)) s.manager->handleEvent(ScreenEvents::kPinPadClosed, 0);
    if (s.split.visible(UIManager::kSlotTrade)) {
        // The trade screen paused the game as it showed and would let it go as it hid; the double pauses
        // nothing.
        BaseViewController* trade = s.manager->getScreen(UIManager::kSlotTrade);
        trade->unloadViews();
        trade->setVisible(false);
        s.controller.setPaused(false);
    }
    for (int slot : {UIManager::kSlotTradeDeed, UIManager::kSlotTradePartners, UIManager::kSlotTradePartnersTT})
        if (BaseViewController* screen = s.manager->getScreen(slot); screen && screen->isVisible()) {
            screen->unloadViews();
            screen->setVisible(false);
        }
}

void DealScreens::reset() {
    Impl::ScreensDraw draw(*m);
    m->split.discard();
    hideAll();
}

const PurchaseInit* DealScreens::shownPurchasePrompt() const {
    BaseViewController* screen = m->manager ? m->manager->getScreen(UIManager::kSlotPurchase) : nullptr;
    return screen && screen->isVisible() && !screen->isAnimating() ? &m->split.purchase : nullptr;
}

bool DealScreens::pressPurchaseButton(PurchaseButtons::Button button) {
    auto* prompt = m->manager ? dynamic_cast<Purchase*>(m->manager->getScreen(UIManager::kSlotPurchase)) : nullptr;
    if (!prompt || !shownPurchasePrompt()) return false;
    UIView* control = button == PurchaseButtons::Buy      ? prompt->m_pPurchaseButton
                      : button == PurchaseButtons::Pass   ? prompt->m_pPassButton
                      : button == PurchaseButtons::Manage ? prompt->m_pManageButton
                                                          : prompt->m_pTradeButton;
    return m->touch(UIManager::kSlotPurchase, control);
}

bool DealScreens::isAuctionShown() const {
    BaseViewController* screen = m->manager ? m->manager->getScreen(UIManager::kSlotAuction) : nullptr;
    return screen && screen->isVisible() && !screen->isAnimating();
}

bool DealScreens::pressAuctionButton(AuctionButtons::Button button) {
    auto* auction = m->manager ? dynamic_cast<Auction*>(m->manager->getScreen(UIManager::kSlotAuction)) : nullptr;
    if (!auction || !isAuctionShown()) return false;
    UIView* control = button == AuctionButtons::Bid    ? auction->m_pBidButton
                      : button == AuctionButtons::Pass ? auction->m_pPassButton
                                                       : auction->m_pForfeitButton;
    return m->touch(UIManager::kSlotAuction, control);
}

const ManageInit* DealScreens::shownManageWindow() const {
    BaseViewController* screen = m->manager ? m->manager->getScreen(UIManager::kSlotManage) : nullptr;
    return screen && screen->isVisible() && !screen->isAnimating() ? &m->split.manage : nullptr;
}

bool DealScreens::pressMortgageButton() {
    auto* card = m->manager ? dynamic_cast<Manage*>(m->manager->getScreen(UIManager::kSlotManage)) : nullptr;
    if (!card || !shownManageWindow()) return false;
    return m->touch(UIManager::kSlotManage, card->m_pMortgageButton);
}

bool DealScreens::closeManageWindow() {
    auto* card = m->manager ? dynamic_cast<Manage*>(m->manager->getScreen(UIManager::kSlotManage)) : nullptr;
    if (!card || !shownManageWindow()) return false;
    // The owner's dock has back beside mortgage; every other card has back alone, centred.
    const bool sideBack = card->m_pBackGroup && int(card->m_pBackGroup->hidden) == 0;
    return m->touch(UIManager::kSlotManage, sideBack ? card->m_pBackButton : card->m_pCentreBackButton);
}

// The chooser of the HUD the manager was given, while it shows at rest.
BaseViewController* DealScreens::shownChooser() const {
    if (!m->manager) return nullptr;
    BaseViewController* chooser =
        m->manager->getScreen(m->manager->getHudType() == IScreenManager::HudTabletop ? UIManager::kSlotTradePartnersTT
                                                                                      : UIManager::kSlotTradePartners);
    return chooser && chooser->isVisible() && !chooser->isAnimating() ? chooser : nullptr;
}

const TradePartnersData* DealScreens::shownTradePartners() const {
    return shownChooser() ? &m->split.partners : nullptr;
}

bool DealScreens::chooseTradePartner(int entry) {
    BaseViewController* chooser = shownChooser();
    if (!chooser || entry < 0 || entry >= TradePartners::kMaxPartners ||
        m->split.partners.m_aPartners[entry].m_cPlayer == 255)
        return false;
    // At the table one tap on the partner's box chooses and starts.
    if (auto* table = dynamic_cast<TradePartnersTT*>(chooser))
        return m->touch(UIManager::kSlotTradePartnersTT, table->m_apPlayerButton[entry]);
    auto* window = dynamic_cast<TradePartners*>(chooser);
    if (!window) return false;
    // The partner's bubble, then start.
    if (!m->touch(UIManager::kSlotTradePartners, window->m_apPlayerButton[entry], false)) return false;
    return m->touch(UIManager::kSlotTradePartners, window->m_pStartButton);
}

bool DealScreens::leaveTradePartners() {
    BaseViewController* chooser = shownChooser();
    if (!chooser) return false;
    // The table-top chooser has no back button: the dock's leads out.
    if (dynamic_cast<TradePartnersTT*>(chooser)) return m_double.pressDockButton(DockButtons::Back);
    auto* window = dynamic_cast<TradePartners*>(chooser);
    return window && m->touch(UIManager::kSlotTradePartners, window->m_pBackButton);
}

Trade* DealScreens::shownTradeScreen() const {
    auto* trade = m->manager ? dynamic_cast<Trade*>(m->manager->getScreen(UIManager::kSlotTrade)) : nullptr;
    return trade && trade->isVisible() && !trade->isAnimating() ? trade : nullptr;
}

const TradeData* DealScreens::shownTrade() const {
    if (!m_tradeReal) return ScreenAnswers::shownTrade();
    const Trade* trade = shownTradeScreen();
    return trade ? &trade->m_TradeData : nullptr;
}

// The side's cash box, then the amount on the keypad it opens, digit by digit, and its accept.
bool DealScreens::enterTradeCash(Trade& trade, int side, int32_t amount) {
    if (!m->touch(UIManager::kSlotTrade, trade.m_apCashButton[side])) return false;
    auto* pad = dynamic_cast<PinPad*>(m->manager->getScreen(UIManager::kSlotPinPad));
    if (!pad || !pad->isVisible() || pad->isAnimating()) return ++m->missed, false;
    if (amount < 0 || amount > 999999999) {
        // More than the pad's nine digits: set on it as typed.
        pad->setValue(amount);
    } else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int(amount));
        for (const char* d = digits; amount != 0 && *d; ++d)
            if (!m->touch(UIManager::kSlotPinPad, pad->m_digitButtons[*d - '0'], false)) return false;
    }
    ++m->keypadEntries;
    return m->touch(UIManager::kSlotPinPad, pad->m_pAcceptButton);
}

// As the double changes the offer, control by control, with the real controls: the cash by its box and the
// keypad, the cards' and the squares' check boxes; every other square added is dragged from the board into its
// owner's offer box instead, held there or moved at once, by turns.
bool DealScreens::changeTrade(const TradeData& offer) {
    if (!m_tradeReal) return ScreenAnswers::changeTrade(offer);
    Trade* trade = shownTradeScreen();
    if (!trade || trade->m_TradeData.m_iMode == 1) return false;
    const TradeData& now = trade->m_TradeData;
    const int32_t want[2] = {offer.m_aSides[0].m_iOffer, offer.m_aSides[1].m_iOffer};
    for (int side = 0; side < 2; ++side)
        if (want[side] != 0 && (want[side] != now.m_aSides[side].m_iOffer || now.m_aSides[1 - side].m_iOffer))
            enterTradeCash(*trade, side, want[side]);
    if (want[0] == 0 && want[1] == 0)
        for (int side = 0; side < 2; ++side)
            if (now.m_aSides[side].m_iOffer != 0) enterTradeCash(*trade, side, 0);
    for (int side = 0; side < 2; ++side)
        for (int deck = 0; deck < 2; ++deck) {
            if (!now.m_aSides[side].m_abJailCard[deck] ||
                !now.m_aSides[side].m_abJailCardOffered[deck] == !offer.m_aSides[side].m_abJailCardOffered[deck])
                continue;
            m->touch(UIManager::kSlotTrade, trade->m_apJailCardButton[side][deck], false);
        }
    const int traders[2] = {now.m_aSides[0].m_cPlayer, now.m_aSides[1].m_cPlayer};
    for (int square = 0; square < Trade::kSquares; ++square) {
        const TradeProperty& p = now.m_aProperties[square];
        const int owner = p.m_cOwner;
        if (owner < 0 || owner > 3 || (owner != traders[0] && owner != traders[1])) continue;
        if (!p.m_bOffered == !offer.m_aProperties[square].m_bOffered) continue;
        const long k = m->changes++;
        if (!p.m_bOffered && k % 2 == 1) {
            m->drag(*trade, trade->m_apDeedButton[square], trade->m_apOfferBox[owner == traders[0] ? 0 : 1],
                    k % 4 == 1);
            continue;
        }
        m->touch(UIManager::kSlotTrade, trade->m_apPropertyButton[square], false);
    }
    return true;
}

bool DealScreens::pressTradeButton(TradeButtons::Button button) {
    if (!m_tradeReal) return ScreenAnswers::pressTradeButton(button);
    Trade* trade = shownTradeScreen();
    if (!trade || trade->m_TradeData.m_iMode == 1) return false;
    QuorvaneButton* control = button == TradeButtons::Accept   ? trade->m_pAcceptButton
                              : button == TradeButtons::Cancel ? trade->m_pCancelButton
                              : button == TradeButtons::Revert ? trade->m_pRevertButton
                                                               : nullptr;
    // A button that is off takes no press, as on the double.
    if (!control || !control->m_enabled) return false;
    return m->touch(UIManager::kSlotTrade, control);
}

long DealScreens::tradeDrags() const {
    return m->drags;
}

long DealScreens::keypadEntries() const {
    return m->keypadEntries;
}

long DealScreens::uiSteps() const {
    return m->steps;
}

long DealScreens::missedPresses() const {
    return m->missed;
}

}  // namespace deal_sim
