#pragma once
// A player's token on the board that draws nothing (the simulator's and the tests'): a token remembers its
// square, its state and whether it shows, and every animation it is asked to play has ended by the time the
// call returns.

#include <cstdint>

#include "game/controller/IBoardManager.h"

class HeadlessToken final : public IToken {
public:
    HeadlessToken(uint32_t pieceId, int16_t player, uint32_t nameId)
        : m_pieceId(pieceId), m_player(player), m_nameId(nameId) {}

    // The string id of the token's name, which is the player's name outside network games.
    uint32_t getName() const override { return m_nameId; }
    void setName(uint32_t nameId) { m_nameId = nameId; }
    uint32_t getPieceId() const { return m_pieceId; }
    int16_t getPlayer() const { return m_player; }

    // An animated state (the go-to-jail animation, 5) has played out when the call returns, so the token is
    // idle again at once.
    void setState(TokenState state) override;
    TokenState getState() const override { return m_state; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setSquare(int16_t square) { m_square = square; }
    int16_t getSquare() const { return m_square; }
    // How often setState asked for an animated state (tests).
    int animationsPlayed() const { return m_animationsPlayed; }

private:
    uint32_t m_pieceId;
    int16_t m_player;
    uint32_t m_nameId;
    TokenState m_state = TokenStateIdle;
    bool m_visible = true;
    int16_t m_square = 0;
    int m_animationsPlayed = 0;
};
