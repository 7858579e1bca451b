#include "screens/UIManager.h"

#include "game/events/ScreenQueue.h"

LanguageSelectionData UIManager::m_LanguageData;

UIManager* UIManager::getInstance() {
    static UIManager* instance = [] {
        auto* manager = new UIManager();
        ScreenQueue::install(manager);
        return manager;
    }();
    return instance;
}

UIManager::~UIManager() {
    if (ScreenQueue::get() == this) ScreenQueue::install(nullptr);
    discardEvents();
}

int UIManager::handleEvent(uint32_t id, intptr_t param) {
    switch (id) {
        case kEventSetPlayerMoney:
            delete reinterpret_cast<EventSetPlayerMoney*>(param);
            break;
        default:
            break;
    }
    return 1;
}

void UIManager::discardEvents() {
    while (!m_events.empty()) {
        Event e = m_events.front();
        m_events.pop_front();
        handleEvent(e.id, e.param);
    }
}

void UIManager::setLanguageData(const LanguageSelectionData* data) {
    if (data) m_LanguageData = *data;
}
