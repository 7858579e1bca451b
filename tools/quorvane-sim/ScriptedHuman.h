#pragma once
// The scripted person's dealings, apart from the simulator's turn loop: trading through the partner chooser and
// the trade screen (opening trades, choosing partners, proposing, accepting, declining and countering offers),
// and managing his groups (adding and removing houses, applying or discarding the changes, mortgaging and
// paying off). He acts through the screens' answering interface and, for the build screen's buttons,
// posts what that screen would post.

#include <cstdint>
#include <random>

class GameController;
class NetGame;
struct TradeData;

namespace quorvane_sim {

class ScreenAnswers;

class ScriptedHuman {
public:
    // human: which seats are people this game; the simulator keeps it up to date.
    ScriptedHuman(GameController& controller, ScreenAnswers& screens, std::mt19937& rng, const bool (&human)[4])
        : m_controller(controller), m_screens(screens), m_rng(rng), m_human(human) {}

    // A new game: forgets what he remembered of the last one's trades.
    void newGame();
    // The money he keeps in hand before spending on squares or houses.
    void setCushion(int32_t cushion) { m_cushion = cushion; }
    // Only what the trade screens' buttons do: he leaves the chooser, withdraws his own offers and accepts or
    // declines one made to him.
    void setScreensOnly(bool only) { m_screensOnly = only; }

    // When the partner chooser or the trade screen shows: acts on it, or waits while the other side decides.
    // True when a trade screen shows (nothing else is touched meanwhile).
    bool trade();
    // While managing his properties: one action on the build screen or the manage window; false when he has
    // nothing to do there (he may then leave).
    bool manage();

private:
    NetGame& game();
    bool chance(int percent) { return static_cast<int>(m_rng() % 100) < percent; }
    // What he makes of a trade screen's offer, in prices: what he receives minus what he gives, for side.
    int32_t balance(const TradeData& offer, int side);
    void compose(TradeData& offer, int side);
    void counter(TradeData& offer, int side);

    GameController& m_controller;
    ScreenAnswers& m_screens;
    std::mt19937& m_rng;
    const bool (&m_human)[4];
    int32_t m_cushion = 0;
    bool m_screensOnly = false;
    // Within one trade: the offers he made and whether he countered one.
    int m_proposals = 0;
    bool m_countered = false;
    int m_tradeActions = 0;
    bool m_inTrade = false;
    int m_wait = 0;
};

}  // namespace quorvane_sim
