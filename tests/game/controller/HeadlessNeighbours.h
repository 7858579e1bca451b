#pragma once
// The neighbours a controller reaches, as a program without graphics has them: the board and the screen manager
// that draw nothing, the scene layer without a scene, the content catalogue (built in, unless the test scans one)
// and the presentation helpers. It is also the fixture of the process-wide state those libraries and the
// controller keep: it starts from that of a new process and leaves it so, through each library's reset. Declare it
// before the controller, so that it outlives it.

#include "board/headless/HeadlessBoardManager.h"
#include "board/headless/HeadlessSceneManager.h"
#include "game/controller/GameController.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/PresentationUtils.h"
#include "services/util/Utils.h"

struct HeadlessNeighbours {
    // The screen manager answers the given controller (null: nobody yet).
    explicit HeadlessNeighbours(EventHandler* controller = nullptr) {
        resetProcessState();
        ui = HeadlessScreenManager::instantiate(nullptr, controller);
        content = ContentManager::getInstance();
        ui->setContentManager(content);
    }
    ~HeadlessNeighbours() { resetProcessState(); }
    HeadlessNeighbours(const HeadlessNeighbours&) = delete;
    HeadlessNeighbours& operator=(const HeadlessNeighbours&) = delete;

    GameController::Ports ports() { return {ui, &board, &scene, content, &utils}; }

    static void resetProcessState() {
        GameController::resetForTests();
        HeadlessScreenManager::resetForTests();
        ContentManager::destroy();
        Utils::resetForTests();
    }

    HeadlessBoardManager board;
    HeadlessSceneManager scene;
    PresentationUtils utils;
    HeadlessScreenManager* ui = nullptr;
    ContentManager* content = nullptr;
};
