// screen-trace [--language-flag 0|1]: the screen manager's start-up over the recording screen doubles, as the root
// view's staged loading drives it, without a display. Prints "create <slot> <Class>" for each screen made,
// "<slot> <Class>.<word> <arguments>" for each step of an event's handling or screen operation, and
// "post <id>" for each event posted to the game. --language-flag stores the language screen's preference
// first (0: the language was chosen before, the main menu follows the splash).
//
// The preferences are those of QUORVANE_DATA_DIR.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/events/EventHandler.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/BaseViewController.h"
#include "screens/IMainViewController.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "tools/common/StandardErrorLog.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

// The root view controller the screen manager makes by name: a plain view holding the screens' views.
class TraceMainViewController : public UIViewController, public IMainViewController {
    D_DECLARE_CLASS(TraceMainViewController, UIViewController)

public:
    TraceMainViewController() = default;
    UIViewController* controller() override { return this; }
    void addSubController(UIViewController*) override {}
    bool HasChild(UIView* view) override { return view && m_view && (view == m_view || view->superview() == m_view); }
    void bringSubviewToFront(UIView* view) override {
        if (m_view) m_view->bringSubviewToFront(view);
    }
    void sendSubviewToBack(UIView* view) override {
        if (m_view) m_view->sendSubviewToBack(view);
    }
    void addSubview(UIView* view, int) override {
        // Takes over the caller's reference.
        if (!m_view || !view) return;
        m_view->addSubview(view);
        view->release();
    }
    void loadView() override {
        UIView* v = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1024, 600));
        _set_view(v);
        v->release();
    }

protected:
    ~TraceMainViewController() override = default;
};

D_IMPLEMENT_CLASS_WITH(
    TraceMainViewController, "MainViewController",
    []() -> ::Kestrin::dObject* { return TraceMainViewController::_alloc_impl(); }, nullptr, nullptr);

// The game's queue: every event posted to it is printed when the tool drains it.
class PrintingGame final : public EventHandler {
public:
    int handleEvent(uint32_t id, intptr_t) override {
        std::printf("post %u\n", unsigned(id));
        return 1;
    }
};

void printLine(void*, const std::string& line) {
    std::printf("%s\n", line.c_str());
}

int usage() {
    std::fprintf(stderr, "usage: screen-trace [--language-flag 0|1]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    int languageFlag = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--language-flag") == 0 && i + 1 < argc &&
            (std::strcmp(argv[i + 1], "0") == 0 || std::strcmp(argv[i + 1], "1") == 0)) {
            languageFlag = argv[++i][0] - '0';
        } else if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else {
            return usage();
        }
    }
    QuorvanePreferences::init();
    if (languageFlag >= 0) {
        const uint8_t flag = uint8_t(languageFlag);
        if (!QuorvanePreferences::save("LanguageSelection.flag", &flag, 1)) {
            std::fprintf(stderr, "screen-trace: the language flag could not be stored\n");
            return 1;
        }
    }

    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    RecordingScreen::registerMissing();
    PrintingGame game;
    UIManager* manager = UIManager::instantiate(nullptr, &game);
    ScreenTrace::install(&printLine, nullptr);
    auto drain = [&]() {
        manager->processEvents();
        game.processEvents();
    };

    manager->init();
    for (int slot = 0; slot < UIManager::kViewCount; ++slot) {
        // The local-network menu and the chat are made when first needed.
        if (slot == UIManager::kSlotWiFiMenu || slot == UIManager::kSlotChat) continue;
        manager->loadView(slot);
        if (BaseViewController* screen = manager->getScreen(slot)) {
            std::printf("create %d %s\n", slot, UIManager::m_aViewControllerNames[slot].className);
            // Only the splash screen, the language selection and the main menu keep their views.
            if (slot != UIManager::kSlotSplash && slot != UIManager::kSlotLanguage && slot != UIManager::kSlotMainMenu)
                screen->unloadViews();
        }
        if (slot == UIManager::kSlotSplash) {
            manager->enqueueEvent(10002, intptr_t(52));
            manager->enqueueEvent(10000, intptr_t(0));
            manager->enqueueEvent(10003, intptr_t(0));
            drain();
        }
    }
    manager->enqueueEvent(10001, intptr_t(0));
    drain();

    ScreenTrace::install(nullptr, nullptr);
    UIManager::destroy();
    pool->release();
    return 0;
}
