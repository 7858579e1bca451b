#include "app/CompositionRoot.h"

#include "app/content/ContentManager.h"
#include "board/headless/BoardManager.h"
#include "board/headless/SceneManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/GameController.h"
#include "screens/headless/UIManager.h"

namespace Qel {
namespace QuorvaneZerirad {

CompositionRoot::CompositionRoot() = default;

CompositionRoot::~CompositionRoot() {
    shutdown();
}

bool CompositionRoot::mayRun(Step step) const {
    const int k = static_cast<int>(step);
    return !m_done[k] && (k == 0 || m_done[k - 1]);
}

bool CompositionRoot::startEngine() {
    if (!mayRun(Step::Engine)) return false;
    pellix::PxDeviceInfo::initialize(0, false);
    pellix::PxResourceManager::instantiate();
    markRun(Step::Engine);
    return true;
}

bool CompositionRoot::createController() {
    if (!mayRun(Step::Controller)) return false;
    m_controller = std::make_unique<GameController>();
    markRun(Step::Controller);
    return true;
}

bool CompositionRoot::createScene() {
    if (!mayRun(Step::Scene)) return false;
    m_scene = std::make_unique<SceneManager>();
    m_board = std::make_unique<BoardManager>();
    markRun(Step::Scene);
    return true;
}

bool CompositionRoot::createContent(const char* classicRoot, const char* contentRoot) {
    if (!mayRun(Step::Content)) return false;
    m_content = ContentManager::instantiate(classicRoot ? classicRoot : "", contentRoot ? contentRoot : "");
    ContentManager::initialize();
    markRun(Step::Content);
    return true;
}

bool CompositionRoot::createScreens() {
    if (!mayRun(Step::Screens)) return false;
    m_screens = UIManager::instantiate(nullptr, m_controller.get());
    m_screens->setContentManager(m_content);
    markRun(Step::Screens);
    return true;
}

bool CompositionRoot::initController() {
    if (!mayRun(Step::ControllerInit)) return false;
    m_controller->init({m_screens, m_board.get(), m_scene.get(), m_content, &m_utils});
    markRun(Step::ControllerInit);
    return true;
}

void CompositionRoot::destroyController() {
    if (m_screens && m_screens->getGameController() == m_controller.get()) m_screens->setGameController(nullptr);
    m_controller.reset();
}

void CompositionRoot::shutdown() {
    // The controller borrows what the later steps made: once it holds them, it goes first.
    if (hasRun(Step::ControllerInit)) destroyController();
    if (hasRun(Step::Screens)) {
        UIManager::destroy();
        m_screens = nullptr;
    }
    if (hasRun(Step::Content)) {
        ContentManager::destroy();
        m_content = nullptr;
    }
    if (hasRun(Step::Scene)) {
        m_board.reset();
        m_scene.reset();
    }
    if (hasRun(Step::Controller)) destroyController();
    if (hasRun(Step::Engine)) {
        pellix::PxResourceManager::destroy();
    }
    for (bool& done : m_done) done = false;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
