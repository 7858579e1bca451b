#pragma once
// The saved-game buffer: the whole state of a game and its four seats, in the layout of format versions 1 to 5.
// The buffer does not hold its version; the reader is told it. Loading checks the CRC, then reads the whole
// buffer once without changing anything (every length against what is left, counts, ranges, player and square
// numbers); only a buffer that passes is applied to the game.

#include <cstdint>

class Game;
class Player;

class SaveGameFormat {
public:
    static constexpr unsigned long kMinVersion = 1;
    static constexpr unsigned long kMaxVersion = 5;

    // Bytes written, the CRC included; 0 for a version outside 1..5 or a buffer smaller than capacity needs.
    static unsigned long saveGame(Game& game, char* buffer, unsigned long capacity, unsigned long version,
                                  uint8_t network);
    // Bytes consumed (equal to length for a sound buffer), or 0 when the buffer is refused; on 0 the game is
    // unchanged.
    static unsigned long loadGame(Game& game, const char* buffer, unsigned long length, unsigned long version,
                                  uint8_t network);
    // The player's part of its record at *offset (advanced past it). The buffer is the caller's, large enough for
    // the record (at most 472 bytes, and 40 more for a seat's part); loadPlayer checks the whole record, a seat's
    // part included, before it reads the player's part.
    static bool savePlayer(Player& player, char* buffer, unsigned long* offset, unsigned long version, uint8_t network);
    [[nodiscard]] static bool loadPlayer(Player& player, const char* buffer, unsigned long* offset,
                                         unsigned long version, uint8_t network);
    // A seat's part of its record (40 bytes when written): the client id and the 16 units of the name.
    static bool saveSeat(char* buffer, unsigned long* offset, uint32_t clientId, const char16_t* name);
    [[nodiscard]] static bool loadSeat(const char* buffer, unsigned long* offset, uint32_t& clientId, char16_t* name);
    // Whether the game can be loaded: true for version 1 (classic content only); otherwise the CRC holds, the
    // layout reads to the end of the buffer, and the rule set, the environment and each player's token it names
    // are installed. The game is not touched.
    static bool canLoadGame(const Game& game, const char* buffer, unsigned long length, unsigned long version);
    // The house-rules block at *offset (advanced past it): 23 to 25 bytes by version, at most kMaxHouseRulesBlock.
    // readHouseRules checks the whole block first, so a refused block changes nothing.
    static constexpr unsigned long kMaxHouseRulesBlock = 25;
    static bool writeHouseRules(Game& game, char* buffer, unsigned long capacity, unsigned long* offset,
                                unsigned long version);
    static bool readHouseRules(Game& game, const char* buffer, unsigned long length, unsigned long* offset,
                               unsigned long version);
};
