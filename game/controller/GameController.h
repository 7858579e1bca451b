#pragma once
// The game controller: the hub of a running program, created once by the application shell and kept until it
// ends. So far it holds the options and the last network host and keeps them, the language choice and every
// rule set's statistics in the preference records; the rules, the board and the state machine join it later.

#include <cstddef>
#include <cstdint>

struct StatData;
class SceneManager;

namespace pellix {
class PxDictionary;
}

// The player's options, edited by the options screen.
struct OptionsData {
    static constexpr size_t kNameUnits = 10;

    float m_fVolume = 1.0f;        // music
    float m_fEffectVolume = 1.0f;  // sound effects
    uint32_t m_uiMusicState = 0;   // 0-2 one track, 3 the tracks in turn, 4 off
    uint32_t m_uiDice = 0;         // the dice look
    uint8_t m_bAnimations = 1;
    uint8_t m_bDidYouKnow = 0;
    uint8_t m_bTelemetry = 1;
    // The player's name in network games, always zero-terminated inside the field (at most 9 units), since
    // readers copy it up to its terminator.
    char16_t m_aName[kNameUnits] = {};
};

class GameController {
public:
    // The last network host, for reconnecting.
    struct ReconnectInfo {
        uint32_t m_uiHostAddress = 0;
        uint16_t m_usPort = 0;
        uint32_t m_uiRuleSetId = 0x6246AD7F;
    };

    // The string of the localized default player name.
    static constexpr unsigned long kDefaultNameStringId = 0x80c8ca32;

    GameController();
    // Saves the options.
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Called once by the shell during start-up: takes the current string table and loads the options.
    void init(SceneManager* scene);

    // Reads the option records into s_options, m_reconnectInfo and the screen manager's language record, and
    // hands the volumes and the music choice to the audio effect manager. Missing or damaged records leave
    // their defaults.
    void optionsLoad();
    // Writes every option record; does nothing before init has finished. A failed write is ignored: the
    // values in memory stay and the next save writes them again.
    void optionsSave();
    // Fills the record with the statistics stored for that rule set, or resets it when there are none.
    void statsLoad(StatData* record, unsigned long ruleSetId);
    void statsSave(StatData* record, unsigned long ruleSetId);

    // The default player name as it is stored in the name field (at most 9 units and a zero unit): string
    // kDefaultNameStringId of the string table, or a built-in name when there is no table or no such string.
    void getDefaultName(char16_t (&name)[OptionsData::kNameUnits]) const;

    static OptionsData s_options;

    SceneManager* m_scene = nullptr;
    uint8_t m_initialised = 0;
    pellix::PxDictionary* m_strings = nullptr;  // borrowed from the resource manager
    ReconnectInfo m_reconnectInfo;
};
