#include "app/CompositionRoot.h"

#include "app/HeadlessRootScreens.h"
#include "app/MainViewController.h"
#include "app/PlatformMailComposer.h"
#include "app/PlatformPages.h"
#include "app/QuorvaneEAGLView.h"
#include "app/ScreenControllerServices.h"
#include "app/UIManagerRootScreens.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "board/headless/HeadlessBoardManager.h"
#include "board/headless/HeadlessSceneManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/GameController.h"
#include "screens/UIManager.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"

namespace Qel {
namespace QuorvaneZerirad {

// Defined here and not in the header because the unique_ptr members point to types the header only
// declares; their deleters need the complete types included above.
CompositionRoot::CompositionRoot() = default;

CompositionRoot::~CompositionRoot() {
    shutdown();
}

// Step::Scene is 3, so it may run while m_done[3] is false and m_done[2], Screens, is true. Engine
// is 0 and has no predecessor; the k == 0 test also keeps the index from reaching -1.
bool CompositionRoot::mayRun(Step step) const {
    const int k = static_cast<int>(step);
    return !m_done[k] && (k == 0 || m_done[k - 1]);
}

bool CompositionRoot::startEngine() {
    if (!mayRun(Step::Engine)) return false;
    pellix::PxDeviceInfo::initialize(0, false);
    pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
    pellix::PxResourceManager::instantiate();
    // The packages are looked for in the search locations, and staged loading adds the first one later: the game
    // reads the same files loose. A location added before this start (a tool's, a test's) finds them.
    files->loadResourcePackage("r03.sca");
    files->loadResourcePackage("r04.sca");
    // The step counts as run whether or not a package was found.
    markRun(Step::Engine);
    return true;
}

bool CompositionRoot::createController() {
    if (!mayRun(Step::Controller)) return false;
    m_controller = std::make_unique<GameController>();
    // The legal pages open in the platform's browser.
    if (!GameController::getPlatformServices()) {
        m_pages = std::make_unique<PlatformPages>();
        GameController::setPlatformServices(m_pages.get());
    }
    markRun(Step::Controller);
    return true;
}

// Reads m_screenKind once, here; changing the kind afterwards does not swap the manager. The
// manager is a singleton held by plain pointer, while the services, composer and root-screen
// adapter are owned by this root and lent out.
bool CompositionRoot::createScreens(QuorvaneEAGLView* rootView) {
    if (!mayRun(Step::Screens)) return false;
    if (m_screenKind == ScreenKind::Drawing) {
        // The manager makes the root view controller.
        m_uiManager = UIManager::instantiate(rootView, m_controller.get());
        m_controllerServices = std::make_unique<ScreenControllerServices>(m_controller.get());
        m_uiManager->setControllerServices(m_controllerServices.get());
        if (!IMailComposer::installed()) {
            m_mailComposer = std::make_unique<PlatformMailComposer>();
            IMailComposer::install(m_mailComposer.get());
        }
        // An answerer that is already installed stays, and m_rootScreens then remains null, which
        // shutdown checks before it touches the hook.
        if (!RootScreens::get()) {
            m_rootScreens = std::make_unique<UIManagerRootScreens>(m_uiManager);
            RootScreens::install(m_rootScreens.get());
        }
        markRun(Step::Screens);
        return true;
    }
    m_screens = HeadlessScreenManager::instantiate(rootView, m_controller.get());
    // The double's trade screen pauses the game as the drawn one does.
    m_controllerServices = std::make_unique<ScreenControllerServices>(m_controller.get());
    m_screens->setControllerServices(m_controllerServices.get());
    if (!RootScreens::get()) {
        m_rootScreens = std::make_unique<HeadlessRootScreens>(m_screens);
        RootScreens::install(m_rootScreens.get());
    }
    if (rootView) {
        // The root view controller, its full-screen view on the root view.
        m_mainViewController = MainViewController::_alloc_impl();
        m_mainViewController->init();
        m_mainViewController->initWithNibName(nullptr, nullptr);
        UIView* view = m_mainViewController->view;
        rootView->addSubview(view);
        rootView->setMainViewController(m_mainViewController);
        view->hidden = 0;
    }
    markRun(Step::Screens);
    return true;
}

IScreenManager* CompositionRoot::getScreenPort() const {
    // Chosen by which pointer is set, not by m_screenKind, so the answer stays right if the kind
    // is changed after the step. Before createScreens both are null and so is the result.
    if (m_uiManager) return m_uiManager;
    return m_screens;
}

MainViewController* CompositionRoot::getMainViewController() const {
    // The drawing manager owns its root view controller, so it is asked first.
    // m_mainViewController is set only on the headless path with a root view, so the fallback
    // gives null in drawing mode.
    if (m_uiManager && m_uiManager->getMainViewController())
        return dynamic_cast<MainViewController*>(m_uiManager->getMainViewController()->controller());
    return m_mainViewController;
}

bool CompositionRoot::createScene(pellix::PxSceneGraph* graph) {
    if (!mayRun(Step::Scene)) return false;
    if (graph) {
        m_sceneLayer = std::make_unique<SceneManager>(graph);
        m_realBoard = std::make_unique<BoardManager>();
        // The layer gets the controller now, although the controller receives its own ports only
        // in initController.
        if (m_controller) m_sceneLayer->setController(m_controller.get());
    } else {
        m_scene = std::make_unique<HeadlessSceneManager>();
        m_board = std::make_unique<HeadlessBoardManager>();
    }
    markRun(Step::Scene);
    return true;
}

IBoardManager* CompositionRoot::getBoard() const {
    if (m_realBoard) return m_realBoard.get();
    return m_board.get();
}

ISceneManager* CompositionRoot::getScene() const {
    if (m_sceneLayer) return m_sceneLayer.get();
    return m_scene.get();
}

bool CompositionRoot::createContent(const char* classicRoot, const char* contentRoot, bool scan) {
    if (!mayRun(Step::Content)) return false;
    m_content = ContentManager::instantiate(classicRoot ? classicRoot : "", contentRoot ? contentRoot : "");
    if (scan) ContentManager::initialize();
    // Only the headless manager is handed the catalogue here; shutdown takes it back before the
    // catalogue is destroyed.
    if (m_screens) m_screens->setContentManager(m_content);
    markRun(Step::Content);
    return true;
}

bool CompositionRoot::initController() {
    if (!mayRun(Step::ControllerInit)) return false;
    // m_controller needs no null check: the chain of steps means createController has run, and
    // only shutdown, which also clears the flags, destroys it. The ports are borrowed pointers,
    // m_utils being a member of this root.
    m_controller->init({getScreenPort(), getBoard(), getScene(), m_content, &m_utils});
    markRun(Step::ControllerInit);
    return true;
}

// Called from two places in shutdown, and harmless the second time, when the controller, the pages
// and the manager pointers are already null.
void CompositionRoot::destroyController() {
    // A manager that has since been given another controller is left alone. The services go with
    // the controller because they were built on it.
    if (m_screens && m_screens->getGameController() == m_controller.get()) {
        m_screens->setGameController(nullptr);
        m_screens->setControllerServices(nullptr);
    }
    if (m_uiManager && m_uiManager->getGameController() == m_controller.get()) {
        m_uiManager->setGameController(nullptr);
        m_uiManager->setControllerServices(nullptr);
    }
    m_controller.reset();
    // The pages outlive the controller, and the hook is emptied before they are freed so it never
    // points at a dead object.
    if (m_pages && GameController::getPlatformServices() == m_pages.get()) GameController::setPlatformServices(nullptr);
    m_pages.reset();
}

// After Engine and Controller alone, the first four blocks are skipped, then the controller and
// the resource manager go. A second call, such as the destructor's after an explicit shutdown,
// finds every flag false and does nothing.
void CompositionRoot::shutdown() {
    // The controller borrows what the later steps made: once it holds them, it goes first.
    if (hasRun(Step::ControllerInit)) destroyController();
    if (hasRun(Step::Content)) {
        if (m_screens) m_screens->setContentManager(nullptr);
        ContentManager::destroy();
        m_content = nullptr;
    }
    if (hasRun(Step::Scene)) {
        // Each board goes before its scene object, the reverse of createScene; the pair that was
        // not made is null and its reset does nothing.
        m_realBoard.reset();
        m_sceneLayer.reset();
        m_board.reset();
        m_scene.reset();
    }
    if (hasRun(Step::Screens)) {
        if (m_mainViewController) {
            // Taken off the root view, the view comes back with the root view's reference, given up here.
            if (UIView* view = m_mainViewController->m_view)
                if (view->superview()) {
                    view->removeFromSuperview();
                    view->release();
                }
            m_mainViewController->release();
            m_mainViewController = nullptr;
        }
        if (m_rootScreens && RootScreens::get() == m_rootScreens.get()) RootScreens::install(nullptr);
        m_rootScreens.reset();
        // Matters when the start stopped before ControllerInit: the controller is still alive here
        // and the manager must let go of it first. After a full start both sides are null.
        if (m_screens && m_screens->getGameController() == m_controller.get()) m_screens->setGameController(nullptr);
        if (m_screens) HeadlessScreenManager::destroy();
        m_screens = nullptr;
        if (m_uiManager) UIManager::destroy();
        m_uiManager = nullptr;
        // Freed only after both managers are gone, since they were given this pointer.
        m_controllerServices.reset();
        if (m_mailComposer && IMailComposer::installed() == m_mailComposer.get()) IMailComposer::install(nullptr);
        m_mailComposer.reset();
    }
    // Does the work only for a start that never reached ControllerInit; otherwise the controller
    // went at the top.
    if (hasRun(Step::Controller)) destroyController();
    if (hasRun(Step::Engine)) {
        pellix::PxResourceManager::destroy();
    }
    for (bool& done : m_done) done = false;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
