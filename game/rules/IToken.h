#pragma once
// A player's token as the rules and the controller reach it: its name and its animation state. The board owns the
// tokens; a player only holds his.

#include <cstdint>

enum TokenState : int32_t {
    TokenStateIdle = 0,
    TokenStateMoving = 1,
    TokenStateGoToJail = 5,
};

class IToken {
public:
    // The string id of the token's name, which is the player's name outside network games.
    virtual uint32_t getName() const = 0;
    // State 5 plays the go-to-jail animation.
    virtual void setState(TokenState state) = 0;
    virtual TokenState getState() const = 0;
    virtual void setVisible(bool visible) = 0;

protected:
    ~IToken() = default;
};
