/*
 * Gives each test a fresh set of engine singletons, a hand-driven clock and two recording queues,
 * then takes them down again. The file-level clock is what the UI time source returns and what
 * recorded events are stamped with, while the harness keeps its own running time and copies it
 * over once per frame. Screens must be made between set-up and tear-down, since tear-down unloads
 * and releases them before it destroys the managers.
 */
#include "tests/screens/testing/ScreensHarness.h"

#include "app/content/ContentManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIView.h"

namespace Testing {

namespace {

double g_clock = 0;
double HarnessClock() {
    return g_clock;
}
// Holds the time source that was active before set-up, so that tear-down can put it back.
CFAbsoluteTimeSource g_previous = nullptr;

std::string PackFolder() {
    const std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    // Relies on the font path ending in "Fonts/": ".../app/native/Fonts/" loses six characters and
    // becomes ".../app/native/Quorvane".
    return fonts.substr(0, fonts.size() - std::string("Fonts/").size()) + "Quorvane";
}

}  // namespace

int RecordingQueue::handleEvent(uint32_t id, intptr_t param) {
    posted.push_back({id, param, g_clock});
    return 1;
}

// The record is not cleared here, so a second call returns the earlier ids again, followed by
// newer ones.
std::vector<uint32_t> RecordingQueue::ids() {
    processEvents();
    std::vector<uint32_t> out;
    for (const Posted& p : posted) out.push_back(p.id);
    return out;
}

bool InterfaceIsLandscape(int interfaceOrientation) {
    return interfaceOrientation == 3 || interfaceOrientation == 4;
}

// Compares the whole value, so a mask with both landscape bits set gives false.
bool ScreenBitsAreLandscape(int screenBits) {
    return screenBits == pellix::OrientationLandscape || screenBits == pellix::OrientationLandscapeReversed;
}

void ScreensHarness::SetScreen(int width, int height, int screenBits) {
    pellix::PxDeviceInfo::setOrientation(screenBits);
    pellix::PxDeviceInfo::setScreenSize(screenBits, width, height);
}

void ScreensHarness::SetUp() {
    Screens::SetUp();
    UImageIO::init();
    g_previous = CFAbsoluteTimeSetSource(&HarnessClock);
    g_clock = 0;
    m_now = 0;
    pellix::PxUtil::seedRandom(66);
    SetScreen(1024, 768, pellix::OrientationLandscape);
    const std::string pack = PackFolder();
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, pack.c_str());
    if (!pellix::PxResourceManager::getInstance()) pellix::PxResourceManager::instantiate();
    ContentManager::instantiate(pack.c_str(), pack.c_str())->recomputeMaps();
    RecordingScreen::registerMissing();
    m_manager = UIManager::instantiate(nullptr, nullptr);
    m_manager->init();
    m_manager->handleEvent(10123, 0);  // the English string table
}

void ScreensHarness::TearDown() {
    for (BaseViewController* screen : m_made) {
        screen->unloadViews();
        screen->release();
    }
    m_made.clear();
    UIView::hideAllPopups();
    // Timers left on the loop would otherwise still be there for the next test; the count is read
    // again after each removal.
    Kestrin::dRunLoop* loop = Kestrin::dRunLoop::mainThreadRunLoop();
    while (loop->timers() && loop->timers()->count() > 0) loop->_uninstallTimer(loop->timers()->anyObject());
    for (RecordingQueue* q : {&ui, &game}) {
        // Waiting events are delivered into the record first, so the clear below removes them too.
        q->processEvents();
        q->posted.clear();
    }
    CFAbsoluteTimeSetSource(g_previous);
    Screens::TearDown();
    m_manager = nullptr;
    ContentManager::destroy();
    pellix::PxResourceManager::destroy();
    pellix::PxFileManager::shutdown();
}

void ScreensHarness::Step(double seconds) {
    // Rounds to the nearest frame: 0.1 s gives 5 frames, and 0.005 s gives none.
    const int frames = int(seconds / 0.02 + 0.5);
    for (int i = 0; i < frames; ++i) {
        // Adding to the harness time rather than to the clock lets stalled seconds arrive with the
        // first frame.
        m_now += 0.02;
        g_clock = m_now;
        Kestrin::dRunLoop::mainThreadRunLoop()->checkTimers();
        ticks += 0.02f;
        UIView::_ProcessAnimations();
        // A drawn frame: image views step their frame animations as they draw.
        for (BaseViewController* screen : m_made)
            if (screen->areViewsLoaded() && screen->isViewLoaded() && int(screen->m_view->hidden) == 0)
                screen->m_view->Render();
        // Drained last, so events still waiting from this frame's timers, animations or drawing
        // carry this frame's time.
        ui.processEvents();
        game.processEvents();
    }
}

void ScreensHarness::Press(Kestrin::dObject* target, const char* selector, Kestrin::dObject* sender) {
    Kestrin::dobj_ptr<Kestrin::dInvocation> call(
        Kestrin::dInvocation::_alloc_impl()->initWithParamsNew(target, selector, sender));
    if (call) call->invoke();
}

}  // namespace Testing
