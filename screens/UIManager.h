#pragma once
// The screen manager: a process-wide event handler whose queue receives everything the game logic wants shown.
// Only the queue and the records it frees are here so far; the screens answer the events as they land.

#include <cstdint>

#include "game/events/EventHandler.h"
#include "game/events/UIEvents.h"

// The language choice. The screen manager clears m_bAskLanguage once it has shown the language screen.
struct LanguageSelectionData {
    uint32_t m_uiLanguage = 0;   // index of the chosen entry of the language list
    uint8_t m_bAskLanguage = 1;  // show the language screen at start-up
};

class UIManager : public EventHandler {
public:
    static constexpr uint32_t kEventSetPlayerMoney = ::kEventSetPlayerMoney;

    // Created on first use; it then installs its queue as the screen queue of the layers below (ScreenQueue).
    static UIManager* getInstance();

    // Consumes every event; frees the parameter records it knows.
    int handleEvent(uint32_t id, intptr_t param) override;

    // The manager's language record; setLanguageData copies the given record into it (null changes nothing).
    static LanguageSelectionData* getLanguageData() { return &m_LanguageData; }
    static void setLanguageData(const LanguageSelectionData* data);

    // Drops every queued event, freeing the records it knows (tests and shutdown).
    void discardEvents();

private:
    UIManager() = default;
    ~UIManager();

    static LanguageSelectionData m_LanguageData;
};
