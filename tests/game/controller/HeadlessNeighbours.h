#pragma once
// The neighbours a controller reaches, as a program without graphics has them: the board and the screen manager
// that draw nothing, the scene layer without a scene, the content catalogue (built in, or scanned when the test
// made one) and the presentation helpers. Declare it before the controller, so that it outlives it.

#include "app/content/ContentManager.h"
#include "app/util/PresentationUtils.h"
#include "board/headless/BoardManager.h"
#include "board/headless/SceneManager.h"
#include "game/controller/GameController.h"
#include "screens/headless/UIManager.h"

struct HeadlessNeighbours {
    // The screen manager answers the given controller (null: nobody yet).
    explicit HeadlessNeighbours(EventHandler* controller = nullptr)
        : ui(UIManager::instantiate(nullptr, controller)), content(ContentManager::getInstance()) {
        ui->setContentManager(content);
    }

    GameController::Ports ports() { return {ui, &board, &scene, content, &utils}; }

    BoardManager board;
    SceneManager scene;
    PresentationUtils utils;
    UIManager* ui;
    ContentManager* content;
};
