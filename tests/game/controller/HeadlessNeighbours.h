#pragma once
// The neighbours a controller reaches, as a program without graphics has them: the board and the screen manager
// that draw nothing, the scene layer without a scene, the content catalogue (built in, unless the test scans one)
// and the presentation helpers. It is also the fixture of the process-wide state those libraries and the
// controller keep: it starts from that of a new process and leaves it so, through each library's reset. Declare it
// before the controller, so that it outlives it.

#include "app/content/ContentManager.h"
#include "app/util/PresentationUtils.h"
#include "app/util/Utils.h"
#include "board/headless/BoardManager.h"
#include "board/headless/SceneManager.h"
#include "game/controller/GameController.h"
#include "screens/headless/UIManager.h"

struct HeadlessNeighbours {
    // The screen manager answers the given controller (null: nobody yet).
    explicit HeadlessNeighbours(EventHandler* controller = nullptr) {
        resetProcessState();
        ui = UIManager::instantiate(nullptr, controller);
        content = ContentManager::getInstance();
        ui->setContentManager(content);
    }
    ~HeadlessNeighbours() { resetProcessState(); }
    HeadlessNeighbours(const HeadlessNeighbours&) = delete;
    HeadlessNeighbours& operator=(const HeadlessNeighbours&) = delete;

    GameController::Ports ports() { return {ui, &board, &scene, content, &utils}; }

    static void resetProcessState() {
        GameController::resetForTests();
        UIManager::resetForTests();
        ContentManager::destroy();
        Utils::resetForTests();
    }

    BoardManager board;
    SceneManager scene;
    PresentationUtils utils;
    UIManager* ui = nullptr;
    ContentManager* content = nullptr;
};
