#include "game/controller/GameController.h"

#include "engine/core/PxResourceManager.h"

OptionsData GameController::s_options;

GameController::GameController() = default;

GameController::~GameController() {
    optionsSave();
}

void GameController::init(SceneManager* scene) {
    m_scene = scene;
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        m_strings = resources->getStrings();
    optionsLoad();
    m_initialised = 1;
}
