// The rules' callbacks: what a change of money, buildings, owners or trade items shows on the board, the
// head-up display and the event log. They run inside the rules operation that reports and change no rules
// state. And what the board reports: the dice at rest, a token past Go, a token made for a player.

#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"

using controller_detail::tableText;

namespace {
// The event log's line for a pass of Go: the player, the square, the amount.
constexpr uint32_t kTextPassesGo = 0x95D3CAD9;
}  // namespace

// Works in two passes over the reason: the first shows texts and coins, the second picks the
// sound. The listener is the controller itself; a null one or a zero amount is ignored. Here the
// payer comes first, while showMoneyChangingHands takes the receiver first.
void GameController::moneyChangedHandsCB(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || amount == 0) return;
    NetGame& g = self->m_game;
    const int16_t current = g.getCurrentPlayerID();
    switch (reason) {
        // These four reasons show no text or coins here, but they still reach updateMoneyStacks at
        // the end.
        case MoneyReasonTrade:
        case MoneyReasonPurchase:
        case MoneyReasonBuilding:
        case MoneyReasonAuction:
            break;
        case MoneyReasonBail:
            self->showMoneyChangingHands(to, from, amount, true);
            break;
        case MoneyReasonCard: {
            // The card text is told from the side of the player on turn: one for receiving, one
            // for paying. If that player is neither, text stays 0 and nothing is logged.
            const uint32_t text = current == to ? 0xED7193B2 : current == from ? 0x4FDA40A0 : 0;
            if (text) {
                // formatMoney has to come first, because formatText takes the amount from
                // m_moneyText.
                self->formatMoney(amount);
                self->formatText(text, self->getPlayerName(g.getCurrentPlayer()), self->m_texts.m_moneyText,
                                 tableText(self->m_texts.m_strings,
                                           g.getStringForDeck(static_cast<unsigned long>(g.getLastDeck()), 1)));
                self->logText(true);
            }
            // showCardShares returns true when it has shown the payment itself. The plain display
            // is only for the cards it declines, otherwise the sum would appear twice.
            if (!self->showCardShares(from, to, amount)) self->showMoneyChangingHands(to, from, amount, true);
            break;
        }
        case MoneyReasonGo:
            self->formatMoney(amount);
            self->formatText(kTextPassesGo, self->getPlayerName(g.getPlayer(to)), self->squareName(0),
                             self->m_texts.m_moneyText);
            self->postLogLine(self->m_texts.m_text, to);
            self->_playSFX(SFX::SfxPassGo, 0);
            self->generateAndSendParticlesShow(2);
            // Passing Go has its own particles and sound, so the coins are turned off and only the
            // text flies in. The second switch leaves Go out for the same reason.
            self->showMoneyChangingHands(to, from, amount, false);
            break;
        case MoneyReasonRent: {
            self->enableDockIconsFromGameState();
            // Coins fly only if the square had no rent effect of its own, so a single animation is
            // shown for one rent.
            const bool effect = self->playRentAnimation(g.getCurrentPlayer()->getPosition());
            self->showMoneyChangingHands(to, from, amount, !effect);
            break;
        }
        case MoneyReasonFreeParking:
        case MoneyReasonTax:
            self->showMoneyChangingHands(to, from, amount, true);
            break;
        default:
            break;  // bankruptcy, mortgages and unknown reasons show nothing
    }
    switch (reason) {
        case MoneyReasonTrade:
        case MoneyReasonPurchase:
        case MoneyReasonBail:
        case MoneyReasonGo:
        case MoneyReasonBuilding:
        case MoneyReasonAuction:
            break;
        default:
            // The sound is chosen for the player on turn. If that player is not the payer, the
            // receiving sound plays, even when the payment is between two others. Reasons that
            // show nothing above, such as mortgages, also get a sound here.
            self->_playSFX(from == current ? SFX::SfxMoneyPaid : SFX::SfxMoneyReceived, 0);
            break;
    }
    // Runs for each reason, including the silent ones, because the stacks follow the players'
    // money and not the animation.
    self->updateMoneyStacks(from, to);
}

// Picks the stack on the board from a player's money relative to the starting money. Payer and
// receiver are handled apart, and an id outside the player range, such as the bank's negative one,
// is skipped.
void GameController::updateMoneyStacks(int16_t from, int16_t to) {
    // In single precision, as the stacks have always been compared: a payer's stack only shrinks and a
    // receiver's only grows within one report.
    const float start = static_cast<float>(m_game.getStartingMoney());
    // With a starting money of 1500, low is 375 and high is 2250: up to 375 a payer shows the
    // small stack, up to 2250 the medium one. A payer above 2250 keeps what is shown.
    const float low = start * 0.25f, high = start * 1.5f;
    const int16_t players = m_game.getNumberOfPlayers();
    if (from >= 0 && from < players) {
        const float money = static_cast<float>(m_game.getPlayer(from)->getMoney());
        if (money <= low) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, from, true);
        } else if (money <= high) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, from, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, from, true);
        }
        m_board->setPlayerMoneyStackShadowVisible(from, true);
    }
    if (to >= 0 && to < players) {
        const float money = static_cast<float>(m_game.getPlayer(to)->getMoney());
        // The receiver's tests mirror the payer's: above high the large stack, above low the
        // medium one. At or below low nothing changes, since a gain cannot have moved the player
        // down to the small stack.
        if (money > high) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackLarge, to, true);
        } else if (money > low) {
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackSmall, to, false);
            m_board->setPlayerMoneyStackVisible(IBoardManager::MoneyStackMedium, to, true);
        }
        m_board->setPlayerMoneyStackShadowVisible(to, true);
    }
}

// Shows one payment from the view of the player on turn. The coins depend on animate; the text
// that flies in does not, so callers with their own effect pass false and still get the amount.
void GameController::showMoneyChangingHands(int16_t to, int16_t from, long amount, bool animate) {
    NetGame& g = m_game;
    const int16_t current = g.getCurrentPlayerID();
    char16_t money[32];
    m_utils->convertCashToString(m_texts.m_strings, static_cast<int32_t>(amount), money, 32, false, true);
    if (animate) {
        int32_t effect = 0;
        // Two real players get the coins between them. With the bank on one side the effect
        // depends on whether the player on turn receives or pays; if neither, effect stays 0 and
        // no record is posted.
        if (g.isPlayerValid(to) && g.isPlayerValid(from))
            effect = 20;
        else if (to == current)
            effect = 5;
        else if (from == current)
            effect = 6;
        if (effect) {
            auto* record = new EventParticlesMoneyBetweenPlayers();
            record->m_iEffect = effect;
            record->m_sToPlayer = to;
            record->m_sFromPlayer = from;
            postToScreens<ScreenEvents::kParticlesMoney>(record);
        }
    }
    // A payment between two other players gets no text. The receiving side is tested first.
    const uint32_t text = to == current ? 0x5DA25FF4 : from == current ? 0x82FC0688 : 0;
    if (!text) return;
    char16_t format[256], line[32];
    m_utils->getString(text, format, 256);
    // The table's text is itself the format and takes the converted amount. The result is limited
    // to the 32 units of line.
    pellix::PxUString::_snprintf(line, 32, format, money);
    // The recipe keeps the text's key and the plain amount beside the finished line, so noteShown
    // gets the parts as well as the result.
    controller_detail::TextRecipe recipe;
    recipe.format = text;
    recipe.parts.emplace_back();
    recipe.parts.back().kind = controller_detail::TextRecipe::Piece::Money;
    recipe.parts.back().number = static_cast<int32_t>(amount);
    noteShown(std::move(recipe), line);
    postToScreens(
        to == current ? ScreenEvents::kFlyInPositive : ScreenEvents::kFlyInNegative,
        ScreenEvents::word<ScreenEvents::kFlyInPositive, ScreenEvents::kFlyInNegative>(m_utils->getNSString(line)));
}

// Handles the two card types that involve every other player and returns false for the rest, which
// tells moneyChangedHandsCB to show the payment itself.
bool GameController::showCardShares(int16_t from, int16_t to, int32_t total) {
    // The rules settle such a card as one payment between the drawer and the bank and move the shares quietly:
    // the coins go from each payer to each payee instead, and every box they touch shows its new amount.
    NetGame& g = m_game;
    const int32_t type = g.getLastCardType();
    // The bank is the side with a negative id. Both the card type and the direction must fit, so
    // another payment reported while such a card is the last one drawn is not split up.
    const bool pays = type == CardTypePayEachPlayer && to < 0 && g.isPlayerValid(from);
    const bool collects = type == CardTypeCollectFromEachPlayer && from < 0 && g.isPlayerValid(to);
    if (!pays && !collects) return false;
    const int16_t drawer = pays ? from : to;
    for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p) {
        // The drawer does not pay itself, and eliminated players take no part, so neither gets
        // coins.
        if (p == drawer || !g.isPlayerValid(p) || g.getPlayer(p)->isEliminatedFromGame()) continue;
        auto* record = new EventParticlesMoneyBetweenPlayers();
        record->m_iEffect = 20;
        record->m_sFromPlayer = pays ? drawer : p;
        record->m_sToPlayer = pays ? p : drawer;
        postToScreens<ScreenEvents::kParticlesMoney>(record);
        updateMoneyStacks(record->m_sFromPlayer, record->m_sToPlayer);
    }
    // The drawer's own text tells the whole sum.
    showMoneyChangingHands(to, from, total, false);
    // Tells the caller that coins and text are done.
    return true;
}

// Chooses the particle effect for rent on a square and reports whether one was shown. The caller
// uses the answer to decide on the coins.
bool GameController::playRentAnimation(int16_t square) {
    NetGame& g = m_game;
    const int16_t group = g.getPropertyGroupID(square);
    unsigned long effect = 0;
    if (group == 9) {
        const int16_t n = g.numberOfGroupOwnedByPlayer(group, g.getPropertyOwner(square));
        // Owning two, three or four of group 9 gives effects 14, 15 and 16. A single one gives
        // none.
        if (n >= 2 && n <= 4) effect = static_cast<unsigned long>(12 + n);
    } else if (group == 10) {
        if (g.doesOnePlayerOwnGroup(group)) effect = 17;
    } else if (group <= 8) {
        // In groups up to 8 the effect is kept for an owner of the whole group. Any other rent
        // there returns false and gets the coins.
        if (!g.doesOnePlayerOwnGroup(group)) return false;
        const int16_t level = g.getPropertyHouses(square);
        // The hotel is tested before the house count, so it wins whatever level is reported.
        // Without one, 0 to 4 houses give effects 8 to 12.
        if (g.propertyHasHotel(square))
            effect = 13;
        else if (level >= 0 && level <= 4)
            effect = static_cast<unsigned long>(8 + level);
    }
    if (!effect) return false;
    generateAndSendParticlesShow(effect);
    return true;
}

// Shows at most one effect, the one belonging to the player on turn. B is tested first, so it wins
// if both ids are the same; if neither is on turn nothing is shown.
void GameController::playMoneyAnimation(int16_t playerA, unsigned long effectA, int16_t playerB,
                                        unsigned long effectB) {
    const int16_t current = m_game.getCurrentPlayerID();
    if (playerB == current)
        generateAndSendParticlesShow(effectB);
    else if (playerA == current)
        generateAndSendParticlesShow(effectA);
}

// The rules ask for a roll and the board throws the dice. The values come back later through
// diceSettled.
void GameController::diceRollCB(void* listener) {
    auto* self = static_cast<GameController*>(listener);
    if (self) self->m_board->rollDice(self->m_game.getCurrentPlayer()->isHuman() ? 1 : 0);
}

const char16_t* GameController::squareName(int16_t square) {
    return tableText(m_texts.m_strings, m_game.getPropertyName(static_cast<uint16_t>(square)));
}

// Rebuilds the square's buildings and logs one line for the change. Levels count houses, and one
// above the houses needed for a hotel is the hotel: with h at 4, level 5.
void GameController::buildingsChangedCB(void* listener, int16_t player, int16_t square, int16_t oldLevel,
                                        int16_t newLevel) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || newLevel == oldLevel) return;
    NetGame& g = self->m_game;
    self->m_board->buildHouses(square);
    self->m_board->processBuildingChanges(square);
    const int16_t h = g.getNumberOfHousesForHotel();
    const int d = newLevel > oldLevel ? newLevel - oldLevel : oldLevel - newLevel;
    const char16_t* name = self->getPlayerName(g.getPlayer(player));
    const char16_t* where = self->squareName(square);
    // Japanese, Korean and Chinese put the square before the count.
    const uint32_t language = pellix::PxUtil::getLanguage();
    const bool squareFirst = language == 0x40 || language == 0x80 || language == 0x200;
    // Swaps the last two arguments to fit the word order of the language's text. The name comes
    // first in both orders.
    auto withCount = [&](uint32_t text, int count) {
        if (squareFirst)
            self->formatText(text, name, where, count);
        else
            self->formatText(text, name, count, where);
    };
    if (newLevel > oldLevel) {
        // Going up with h at 4: 4 to 5 is told as a hotel, 2 to 3 as a single house, and 1 to 3
        // with the count 2. The hotel is tested first because its step is also a difference of 1.
        if (newLevel > h)
            self->formatText(0x13BC7FF4, name, where);
        else if (d == 1)
            self->formatText(0x773A18B0, name, where);
        else
            withCount(0x397489DA, d);
    } else if (oldLevel == h + 1) {
        // Taking down a hotel leaves h houses before any house is sold, so one step of the
        // difference is the hotel itself. From 5 to 1 the difference is 4 and the count told is d
        // - 1, three houses.
        if (newLevel == h)
            self->formatText(0xE0DB52C1, name, where);
        else if (newLevel == h - 1)
            self->formatText(0x3C70234F, name, where);
        else
            withCount(0x143D2C6C, d - 1);
    } else if (d == 1) {
        self->formatText(0x845D3585, name, where);
    } else {
        withCount(0x6F342AD4, d);
    }
    self->logText(true);
    self->setSoundToPlay(SFX::SfxBuilding);
}

// Reports both the stages of a trade and what changes hands. A stage is marked by the same
// constant in item and amount; such a call returns early, before the player ids are looked up.
void GameController::itemTradedCB(void* listener, int16_t from, int16_t to, int16_t item, int32_t amount) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || (item <= -3 && amount == 0)) return;
    NetGame& g = self->m_game;
    if (item == TradeItemExecute && amount == TradeItemExecute) {
        self->formatText(0xE1A8821A, self->getPlayerName(g.getTradePlayer(1)),
                         self->getPlayerName(g.getTradePlayer(0)));
        // Logged once, here, ahead of what changed hands; a computers' trade is announced by its message state.
        self->logTextOnly();
        return;
    }
    // The end of a trade only takes away the indicator icons that the start turned on; nothing is
    // logged.
    if (item == TradeItemEnd && amount == TradeItemEnd) {
        self->generateAndSendShowTradeIndicatorIcons(false);
        return;
    }
    if (item == TradeItemStart && amount == TradeItemStart) {
        self->formatText(0x39FDB273, self->getPlayerName(g.getTradePlayer(0)),
                         self->getPlayerName(g.getTradePlayer(1)));
        self->logText(false);
        self->generateAndSendShowTradeIndicatorIcons(true);
        return;
    }
    const char16_t* receiver = self->getPlayerName(g.getPlayer(to));
    const char16_t* giver = self->getPlayerName(g.getPlayer(from));
    // This test and the two below are separate, not alternatives, so one call can report a square
    // and money together, each on its own log line.
    if (item >= 0 && item < kNumSquares) {
        self->formatText(0x4F87704A, receiver, self->squareName(item), giver);
        self->logText(false);
        self->m_board->buildHouses(item);
        self->m_board->processBuildingChanges(item);
        // A traded square changes the cards in both hands as well as the owner marks, so both are
        // redrawn after the buildings.
        self->m_board->dealCards();
        self->m_board->setPropertyOwners();
    }
    if (amount > 0) {
        char16_t money[32];
        self->m_utils->convertCashToString(self->m_texts.m_strings, amount, money, 32, s_MK != 0, true);
        self->formatText(0x4F87704A, receiver, money, giver);
        self->logText(false);
    }
    // Items -1 and -2 are told with the same text. They change the cards held but no square, so
    // only the cards are dealt again.
    if (item == -1 || item == -2) {
        self->formatText(0x4F87704A, receiver, tableText(self->m_texts.m_strings, 0x830BBCD9), giver);
        self->logText(false);
        self->m_board->dealCards();
    }
}

// Logs a mortgage, its lifting or a purchase, and redraws what it touches on the board. Reports
// that come while the controller's state is at or before StateTurn14 are ignored.
void GameController::propertyStateChangedCB(void* listener, int16_t player, int16_t square, PropertyState state,
                                            int32_t amount) {
    auto* self = static_cast<GameController*>(listener);
    if (!self || self->m_machine.m_state <= StateTurn14) return;
    NetGame& g = self->m_game;
    uint32_t text = 0;
    switch (state) {
        case PropertyStateMortgaged:
            text = 0x2289844C;
            self->m_board->buildHouses(square);
            self->m_board->processBuildingChanges(square);
            self->m_board->setMortgagedProperty(square, player, state);
            break;
        case PropertyStateUnmortgaged:
            text = 0x10C5148E;
            self->m_board->setMortgagedProperty(square, player, state);
            break;
        case PropertyStateBought:
            text = 0x53BA885E;
            // Only a computer's purchase gets the marker particle; a person's is shown through
            // propertyChangedHandsCB.
            if (g.isPlayerValid(player) && !g.getPlayer(player)->isHuman()) self->m_board->spawnMarkerParticle(square);
            break;
    }
    // A state without a case above leaves text at 0 and logs nothing, but the owner marks are
    // still redrawn.
    if (text) {
        char16_t money[32];
        self->m_utils->convertCashToString(self->m_texts.m_strings, amount, money, 32, s_MK != 0, true);
        // The amount is converted with its own settings and then copied over m_moneyText, which
        // replaces whatever formatMoney left there.
        pellix::PxUString::strncpy(self->m_texts.m_moneyText, money, 256);
        self->formatText(text, self->getPlayerName(g.getPlayer(player)), self->squareName(square),
                         self->m_texts.m_moneyText);
        self->logText(false);
    }
    self->m_board->setPropertyOwners();
    if (state == PropertyStateBought) self->m_board->dealCards();
}

// Decides how a new owner is shown. A square that had an owner, or that now goes to a person, gets
// the full change on the board; one a computer takes from the bank gets just the marker sound.
void GameController::propertyChangedHandsCB(void* listener, int16_t square, int16_t previousOwner) {
    auto* self = static_cast<GameController*>(listener);
    if (!self) return;
    NetGame& g = self->m_game;
    self->m_board->checkPropQuorvane(square);
    const int16_t owner = g.getPropertyOwner(square);
    // The range is checked before the owner is looked up, since a square can come back without an
    // owner.
    const bool ownerIsPlayer = owner >= 0 && owner < kMaxPlayers;
    if (previousOwner >= 0 || (ownerIsPlayer && g.getPlayer(owner)->isHuman())) {
        self->m_board->propChangedOwners(square);
        // The dock event is held back in StateAuctionNext, where another square is about to be
        // auctioned.
        if (self->m_machine.m_state != StateAuctionNext) self->postToScreens(ScreenEvents::kShowDock, 0);
        self->m_turn.m_buyOfferShown = 0;
    } else if (ownerIsPlayer) {
        self->_playSFX(SFX::SfxPropertyMarker, 0);
    }
}

void GameController::buildingCheatUsedCB(void* listener, int16_t player) {
    auto* self = static_cast<GameController*>(listener);
    if (!self) return;
    self->formatText(0xB873FE74, self->getPlayerName(self->m_game.getPlayer(player)));
    self->logText(true);
}

void GameController::playerJailStateChanged(long player, uint8_t inJail) {
    // The rules call this without a listener, so it posts where the rules post: the screen queue installed for
    // the layers below the screens.
    if (EventHandler* screens = ScreenQueue::get())
        screens->enqueueEvent(inJail ? ScreenEvents::kSetJailIcon : ScreenEvents::kClearJailIcon,
                              static_cast<intptr_t>(player));
}

// The board calls this during a walk. The payment goes to the given player, while the tutorial
// depends on the player on turn.
void GameController::tokenPassedGo(int16_t player) {
    // The board says when the walk reaches Go; the rules say what the move earns there.
    m_game.payGoMoneyForMove(player);
    // Passing Go shows tutorial 3 to a human on turn, when the house rules pay for it at all.
    if (m_game.getCurrentPlayer()->isHuman() && m_game.getMoneyForPassingGo() > 0) showTutorial(TutPassGo);
}

// The board's answer to diceRollCB: the faces the dice came to rest on go to the rules, which
// finish the roll.
void GameController::diceSettled(int16_t first, int16_t second) {
    m_game.finishDiceRoll(first, second, false);
}

// Links the board's token to the rules' player. An id outside 0 to kMaxPlayers - 1 is ignored, so
// no player is looked up for it.
void GameController::tokenAttached(int16_t player, IToken* token) {
    if (player >= 0 && player < kMaxPlayers) m_game.getPlayer(player)->setToken(token);
}
