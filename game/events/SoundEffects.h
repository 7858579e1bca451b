#pragma once
// The game's sound effects: each the index of its entry in the effect list "audio/data/sfx_list", which the content
// writes in this order (content/audio/SoundListWriter.cpp checks its list against kSFXListEntries when it compiles).
// The controller plays them; the board, the dice and the screens ask for them through it. Numbers 6 and 8 are kept
// free: their entries of the list hold the places, and nothing plays them.

#include <cstdint>

enum class SFX : int32_t {
    SfxNone = -1,
    SfxCardShown = 0,        // a drawn card is shown
    SfxMoneyReceived = 1,    // money to someone other than the current player; a mortgage; a completed group
    SfxMoneyPaid = 2,        // money paid by the current player
    SfxChatMessage = 3,      // a chat line arrives
    SfxDiceImpact = 4,       // the dice strike each other
    SfxDiceOnBoard = 5,      // a die strikes the board
    SfxJailBars = 7,         // a player leaves jail or is locked in
    SfxPassGo = 9,           // Go money is paid
    SfxPropertyMarker = 10,  // a square changes owner
    SfxBuilding = 11,        // buildings are placed or removed
    SfxSelect = 12,          // a square selected on the manage screen; the options' buttons and sliders
};

// The entries of the effect list: one for each number from 0 to the last effect, the free ones included.
constexpr int32_t kSFXListEntries = static_cast<int32_t>(SFX::SfxSelect) + 1;

// The effect's entry in the list.
constexpr int32_t sfxIndex(SFX sound) {
    return static_cast<int32_t>(sound);
}
