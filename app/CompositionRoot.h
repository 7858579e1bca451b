#pragma once
// The game's process-wide objects in one place, made in the order the game starts them and destroyed in the
// reverse order. The delegate makes the engine's resource manager and then the game controller before
// the first frame; staged loading makes the scene layer with the board, the content catalogue over its two roots,
// the screen manager, and last hands the controller its ports (the objects made here, and the presentation
// helpers). shutdown, or the destructor, destroys what was made, the last made first, except that a controller
// that holds its ports goes before the objects it borrows.
//
// Each step answers false, and makes nothing, when it is asked for twice or before the step it needs.
//
// Until the board and the screens draw, the board and the screen manager made here are the stand-ins that draw
// nothing (board/headless, screens/headless).
//
// Main thread only.

#include <memory>

#include "app/util/PresentationUtils.h"

class BoardManager;
class ContentManager;
class GameController;
class SceneManager;
class UIManager;

namespace Qel {
namespace QuorvaneZerirad {

class CompositionRoot {
public:
    // The steps, in the order they run.
    enum class Step { Engine, Controller, Scene, Content, Screens, ControllerInit, Count };

    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // The device information and the engine's resource manager. The engine's file manager, which the application
    // module's own objects use too, is the module's to destroy, last.
    bool startEngine();
    // The game controller, not yet initialised.
    bool createController();
    // The scene layer and the board.
    bool createScene();
    // The content catalogue over the classic and the content root, scanned.
    bool createContent(const char* classicRoot, const char* contentRoot);
    // The screen manager, answering the controller.
    bool createScreens();
    // The controller's initialisation with its ports.
    bool initController();
    // Destroys everything made, in reverse; the root can then start again.
    void shutdown();

    bool hasRun(Step step) const { return m_done[static_cast<int>(step)]; }
    GameController* getController() const { return m_controller.get(); }
    BoardManager* getBoard() const { return m_board.get(); }
    SceneManager* getScene() const { return m_scene.get(); }
    ContentManager* getContent() const { return m_content; }
    UIManager* getScreens() const { return m_screens; }

private:
    // Whether the step may run now: not yet run, and the one before it has.
    bool mayRun(Step step) const;
    void markRun(Step step) { m_done[static_cast<int>(step)] = true; }
    void destroyController();

    bool m_done[static_cast<int>(Step::Count)] = {};
    PresentationUtils m_utils;
    std::unique_ptr<SceneManager> m_scene;
    std::unique_ptr<BoardManager> m_board;
    ContentManager* m_content = nullptr;  // the catalogue singleton, destroyed here
    UIManager* m_screens = nullptr;       // the screen manager singleton, destroyed here
    std::unique_ptr<GameController> m_controller;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
