#pragma once
// The game's process-wide objects in one place, made in the order the game starts them and destroyed in the
// reverse order. The delegate makes the engine's resource manager and then the game controller before the first
// frame, and the root view, given the controller, the screen manager with the root view controller; staged
// loading makes the scene ports with the board, the content catalogue over its two roots, and last hands the
// controller its ports (the objects made here, and the presentation helpers). shutdown, or the destructor, destroys
// what was made, the last made first, except that a controller that holds its ports goes before the objects it borrows.
//
// Each step answers false, and makes nothing, when it is asked for twice or before the step it needs.
//
// The root also holds the shell's record (what the program asked of the shell and the counts of its frames),
// taken over from the launch record when the root is made; shutdown leaves it as it is.
//
// The screen manager is the one that draws (screens/UIManager, every screen of its table) when the root is told
// so before createScreens, as the game program does; else the stand-in that draws nothing (screens/headless),
// which the tests of the controller and the shell keep.
//
// Main thread only.

#include <memory>

#include "app/RootScreens.h"
#include "app/ShellRecord.h"
#include "services/util/PresentationUtils.h"

namespace pellix {
class PxSceneGraph;
}

class BoardManager;
class HeadlessBoardManager;
class IBoardManager;
class ISceneManager;
class SceneManager;
class ContentManager;
class GameController;
class HeadlessSceneManager;
class HeadlessScreenManager;
class IScreenManager;
class MainViewController;
class UIManager;

namespace Qel {
namespace QuorvaneZerirad {

class QuorvaneEAGLView;
class PlatformMailComposer;
class PlatformPages;
class ScreenControllerServices;

class CompositionRoot {
public:
    // The steps, in the order they run.
    enum class Step { Engine, Controller, Screens, Scene, Content, ControllerInit, Count };
    // Which screen manager createScreens makes.
    enum class ScreenKind { Headless, Drawing };

    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Before createScreens; the default is Headless.
    void setScreenKind(ScreenKind kind) { m_screenKind = kind; }

    // The device information, the engine's file manager and resource manager, and the resource packages "r03.sca"
    // then "r04.sca". The engine's file manager, which the application module's own objects use too, is the
    // module's to destroy, last.
    bool startEngine();
    // The game controller, not yet initialised.
    bool createController();
    // The screen manager, answering the controller; with a root view, the root view controller too, its view a
    // subview of the root view. The root view's screen calls reach this manager unless some other answerer was
    // installed first (a test's).
    bool createScreens(QuorvaneEAGLView* rootView = nullptr);
    // The scene ports and the board: over a scene graph the real scene layer and board, which draw it (the
    // layer enters the view stack); without one the stand-ins that draw nothing.
    bool createScene(pellix::PxSceneGraph* graph = nullptr);
    // The content catalogue over the classic and the content root, scanned unless scan is false (staged loading
    // scans it in a later step).
    bool createContent(const char* classicRoot, const char* contentRoot, bool scan = true);
    // The controller's initialisation with its ports.
    bool initController();
    // Destroys everything made, in reverse; the root can then start again.
    void shutdown();

    ShellRecord& shell() { return m_shell; }
    const ShellRecord& shell() const { return m_shell; }

    bool hasRun(Step step) const { return m_done[static_cast<int>(step)]; }
    GameController* getController() const { return m_controller.get(); }
    IBoardManager* getBoard() const;
    ISceneManager* getScene() const;
    // The real scene layer and board, made over a scene graph; null otherwise.
    SceneManager* getSceneLayer() const { return m_sceneLayer.get(); }
    BoardManager* getRealBoard() const { return m_realBoard.get(); }
    ContentManager* getContent() const { return m_content; }
    // The headless screen manager, or null when the drawing one was made; the drawing one, or null.
    HeadlessScreenManager* getScreens() const { return m_screens; }
    UIManager* getUIManager() const { return m_uiManager; }
    // The screen port the controller is given: whichever manager was made.
    IScreenManager* getScreenPort() const;
    MainViewController* getMainViewController() const;

private:
    // Whether the step may run now: not yet run, and the one before it has.
    bool mayRun(Step step) const;
    void markRun(Step step) { m_done[static_cast<int>(step)] = true; }
    void destroyController();

    bool m_done[static_cast<int>(Step::Count)] = {};
    ShellRecord m_shell = launchRecord().takenOver();
    PresentationUtils m_utils;
    std::unique_ptr<HeadlessSceneManager> m_scene;
    std::unique_ptr<HeadlessBoardManager> m_board;
    std::unique_ptr<SceneManager> m_sceneLayer;
    std::unique_ptr<BoardManager> m_realBoard;
    ContentManager* m_content = nullptr;  // the catalogue singleton, destroyed here
    ScreenKind m_screenKind = ScreenKind::Headless;
    HeadlessScreenManager* m_screens = nullptr;  // the screen manager singleton, destroyed here
    UIManager* m_uiManager = nullptr;            // the drawing screen manager singleton, destroyed here
    std::unique_ptr<ScreenControllerServices> m_controllerServices;
    std::unique_ptr<PlatformMailComposer> m_mailComposer;
    std::unique_ptr<PlatformPages> m_pages;
    std::unique_ptr<RootScreens> m_rootScreens;
    MainViewController* m_mainViewController = nullptr;  // one reference
    std::unique_ptr<GameController> m_controller;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
