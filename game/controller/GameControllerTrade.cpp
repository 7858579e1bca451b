// The controller's side of a trade: choosing the partner, filling the trade screen from the rules' offer and
// reading the screen's offer back, passing the offer between the two sides until it is accepted, declined or
// withdrawn, a computer partner's answers, and closing the trade screen.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

namespace {

// The trade steps.
enum TradeStep : int16_t {
    TradeNone = -1,
    TradeScreen = 3,
    TradeChoosingPartner = 6,
    // Only in this step does updateTrade take commands from the game; in the others it returns
    // before removing one.
    TradeWaitForRemote = 7,
};

constexpr uint32_t kTradeTitle = 0x0C6FFCFB;

// Appends a string's text to a zero-terminated buffer of 256 units, keeping at most 255 units and the zero.
void appendString(IPresentationUtils* utils, char16_t (&text)[256], uint32_t stringId) {
    // With 250 units already in text and 10 more to add, five are copied, n reaches 255 and the
    // zero goes into the last place.
    char16_t more[256];
    utils->getString(stringId, more, 256);
    size_t n = 0;
    while (n < 255 && text[n]) ++n;
    for (size_t k = 0; more[k] && n < 255; ++k) text[n++] = more[k];
    text[n] = 0;
}

}  // namespace

void GameController::setTradeState(int16_t state) {
    // The step is stored first, so that refreshing the dock icons already sees the new one.
    m_trade.m_tradeState = state;
    enableDockIconsFromGameState();
}

Player* GameController::tradeActingPlayer() {
    // m_tradeAnswering is a side, not a seat: 0 stands for the first player and 1 for the
    // opponent. Flipping it with ^ 1 passes the turn, and the next call here then gives the other
    // player.
    return m_game.getPlayer(m_trade.m_tradeAnswering == 0 ? m_trade.m_tradeFirstPlayer : m_trade.m_tradeOpponent);
}

// Copies the rules' offer into a record for the screen; updateTradeFromUI is the way back. Side 0
// is the first player and side 1 the opponent, whoever is answering.
void GameController::fillTradeData(TradeData& record, int32_t mode) {
    NetGame& g = m_game;
    record.m_iDenomination = g.getMoneyDenomination(0);
    for (int16_t s = 0; s < kNumSquares; ++s) {
        TradeProperty& p = record.m_aProperties[s];
        p.m_bOffered = g.isPropertyFlaggedForTrade(s) ? 1 : 0;
        p.m_cOwner = static_cast<int8_t>(g.getPropertyOwner(s));
        p.m_uiCardName = g.getPropertyCardName(static_cast<uint16_t>(s));
        p.m_cGroup = static_cast<int8_t>(g.getPropertyGroupID(s));
        // A square that has buildings or is mortgaged is marked as locked, whether or not it is
        // offered.
        p.m_bLocked = (g.getPropertyHouses(s) > 0 || g.isPropertyMortgaged(s)) ? 1 : 0;
    }
    const int16_t seats[2] = {m_trade.m_tradeFirstPlayer, m_trade.m_tradeOpponent};
    for (int side = 0; side < 2; ++side) {
        TradePlayer& t = record.m_aSides[side];
        // A side without a valid seat keeps the record's initial values, apart from the money
        // offer set below.
        if (!g.isPlayerValid(seats[side])) continue;
        Player* p = g.getPlayer(seats[side]);
        t.m_cPlayer = static_cast<uint8_t>(seats[side]);
        t.m_iToken = static_cast<int32_t>(p->getPieceID());
        t.m_pName = getPlayerName(p);
        t.m_iMoney = p->getMoney();
        for (int16_t deck = 0; deck < 2; ++deck) {
            const bool holds = p->hasGetOutOfJailFreeCard(deck);
            t.m_abJailCard[deck] = holds ? 1 : 0;
            // The rules keep one flag per deck, not per player. Testing who holds the card puts
            // the offer on the holder's side alone.
            t.m_abJailCardOffered[deck] = (holds && g.isGetOutJailCardFlaggedForTrade(deck)) ? 1 : 0;
        }
    }
    // The rules hold the money as one signed amount: positive is paid by side 0, negative by side
    // 1. At -150, side 0 offers 0 and side 1 offers 150.
    const int32_t money = g.getTradeMoney();
    record.m_aSides[0].m_iOffer = money > 0 ? money : 0;
    record.m_aSides[1].m_iOffer = money < 0 ? -money : 0;
    record.m_iMode = mode;
}

// Sends one of two records, depending on the step: the list of possible partners while one is
// being chosen, otherwise the trade itself. The step must therefore be set before the call.
void GameController::initTradeUI(int byHuman) {
    NetGame& g = m_game;
    if (m_trade.m_tradeState == TradeChoosingPartner) {
        auto* record = new TradePartnersData();
        const int16_t acting = m_trade.m_tradeAnswering == 0 ? m_trade.m_tradeFirstPlayer : m_trade.m_tradeOpponent;
        const int16_t left = g.getNumberOfPlayersLeft();
        // The acting player is not a partner for himself, hence one less than the players left.
        // The test for zero keeps the unsigned count from wrapping round.
        record->m_cCount = static_cast<uint8_t>(left > 0 ? left - 1 : 0);
        int k = 0;
        // The loop stops at three partners. Skipped players do not advance k, so the entries lie
        // next to each other without gaps.
        for (int16_t p = 0; p < kMaxPlayers && p < g.getNumberOfPlayers() && k < 3; ++p) {
            Player* q = g.getPlayer(p);
            if (p == acting || q->isBankrupt()) continue;
            TradePartnersPlayer& e = record->m_aPartners[k++];
            e.m_cPlayer = static_cast<uint8_t>(p);
            e.m_iToken = static_cast<int32_t>(q->getPieceID());
            e.m_iMoney = q->getMoney();
        }
        for (int16_t s = 0; s < kNumSquares; ++s) record->m_acOwners[s] = static_cast<int8_t>(g.getPropertyOwner(s));
        postToScreens<ScreenEvents::kTradePartners>(record);
        return;
    }
    auto* record = new TradeData();
    fillTradeData(*record, byHuman ? 0 : 2);
    postToScreens<ScreenEvents::kTradeShow>(record);
}

void GameController::refreshTradeUI() {
    Player* acting = tradeActingPlayer();
    // Mode 0 means a person here is making the offer and 1 that the acting player is remote. Mode
    // 2 covers the rest, such as a local player looking at a counter-offer that has just arrived.
    int32_t mode = 2;
    if (m_trade.m_tradeByHuman)
        mode = 0;
    else if (acting && static_cast<NetPlayer*>(acting)->isRemote())
        mode = 1;
    auto* record = new TradeData();
    fillTradeData(*record, mode);
    postToScreens<ScreenEvents::kTradeRefresh>(record);
}

// Writes the screen's offer over the rules' flags and money. Squares that are not offered are
// cleared too, so nothing from an earlier offer stays behind. Without an offer the rules are left
// alone.
void GameController::updateTradeFromUI(const TradeData* offer) {
    if (!offer) return;
    NetGame& g = m_game;
    for (int16_t s = 0; s < kNumSquares; ++s) g.flagPropertyForTrade(s, offer->m_aProperties[s].m_bOffered ? 1 : 0);
    for (int16_t deck = 0; deck < 2; ++deck)
        g.flagGetOutJailCardForTrade(
            deck,
            (offer->m_aSides[0].m_abJailCardOffered[deck] || offer->m_aSides[1].m_abJailCardOffered[deck]) ? 1 : 0);
    // Turns two amounts back into the rules' signed one. Side 0's amount is used if it is not
    // zero; otherwise 200 from side 1 becomes -200, and no money on either side gives 0.
    const int32_t side0 = offer->m_aSides[0].m_iOffer;
    g.setTradeMoney(side0 != 0 ? side0 : -offer->m_aSides[1].m_iOffer);
}

// The player's name fills the string's conversion. A closedEvent of -1 means nothing is to follow
// the dialog, so it gets no handler.
void GameController::queueTradeMessage(uint32_t stringId, Player* named, int32_t closedEvent) {
    formatText(stringId, getPlayerName(named));
    queueMessageDialog(kTradeTitle, m_texts.m_text, closedEvent != -1 ? this : nullptr, closedEvent, 0);
}

// Only begins the closing. The flag stops updateTrade from taking further commands, and the rest
// waits for kEventTradeClosed, which leads to exitTradeComplete.
void GameController::exitTrade() {
    m_machine.m_flags |= FlagTradeExiting;
    postToScreens(ScreenEvents::kTradeHide);
}

void GameController::exitTradeComplete() {
    NetGame& g = m_game;
    if (g.isTradeInProgress() || m_machine.m_state == StateTrade) {
        generateAndSendShowTradeIndicatorIcons(false);
        m_trade.m_tradePending = 0;
        // Outside a network game there is no own seat, and the test below passes without one.
        const int16_t me = g.isNetGame() ? g.getMyId() : -1;
        // In a network game, only the two traders go back to an earlier state; on the other
        // machines just the trade in the rules is cancelled.
        if (!g.isNetGame() || me == m_trade.m_tradeFirstPlayer || me == m_trade.m_tradeOpponent) {
            enableDockIconsFromGameState();
            // A computer's action in progress is not interrupted, and a last state that is the
            // trade itself is not restored, since that would lead straight back into it.
            if (m_machine.m_state != StateAIAction && m_machine.m_lastState != StateTrade)
                setState(m_machine.m_lastState);
        }
        g.cancelTrade();
    }
    // Cleared even when there was no trade to end, because the flag would otherwise keep
    // updateTrade idle in the next one.
    m_machine.m_flags &= ~FlagTradeExiting;
}

// Asks for confirmation, adding a warning for each consequence of the offer. The offer is only
// examined here; it enters the rules when kEventTradeOfferTaken arrives.
void GameController::tradeProposeQuestion(const TradeData* offer) {
    NetGame& g = m_game;
    m_utils->getString(0x0E8F03AE, m_texts.m_text, 256);
    controller_detail::TextRecipe recipe;
    // Records each string in the order it is added to m_text, so that the recipe tells the same
    // sentences in the same order.
    auto read = [&recipe](uint32_t id) {
        recipe.parts.emplace_back();
        recipe.parts.back().kind = controller_detail::TextRecipe::Piece::Read;
        recipe.parts.back().id = id;
    };
    read(0x0E8F03AE);
    // A counter-offer left as it came was checked when it was made: it goes without the warnings.
    if (m_trade.m_tradeByHuman || g.getTradeBackupState() == 0) {
        // The two warnings are independent, and an offer can bring both, the one about mortgages
        // first.
        if (g.areMortgagedPropertiesUpForTrade(offer, m_trade.m_tradeAnswering)) {
            appendString(m_utils, m_texts.m_text, 0xAF3A53F6);
            read(0xAF3A53F6);
        }
        if (g.willHousesBeSoldForTrade(offer, m_trade.m_tradeAnswering)) {
            appendString(m_utils, m_texts.m_text, 0x2E277C18);
            read(0x2E277C18);
        }
    }
    // m_text was filled by hand here, without formatText, so its recipe must be set as well.
    // Otherwise partOf would find that the words do not match and the question could not be traced
    // to its strings.
    m_texts.m_textMade = {std::move(recipe), m_texts.m_text};
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_texts.m_strings, kTradeTitle);
    d.m_pMessage = m_texts.m_text;
    // The confirmation goes to the screens' queue and not to this controller.
    d.m_pHandler = m_screens->getEventQueue();
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(ScreenEvents::kTradeProposeConfirmed);
    queueDialogTold(d);
}

// Passes the offer to the other side and acts on who sits there: a remote player is waited for, a
// computer answers at once, and a local person simply gets the refreshed screen.
void GameController::tradeChangesHands() {
    NetGame& g = m_game;
    // Must come before tradeActingPlayer, which from here on returns the side that has to answer.
    m_trade.m_tradeAnswering = static_cast<int16_t>(m_trade.m_tradeAnswering ^ 1);
    m_trade.m_tradeByHuman = 0;
    auto* acting = static_cast<NetPlayer*>(tradeActingPlayer());
    if (g.isNetGame()) g.tradeOffer();
    // A client waits for remote computers as well as remote people. A machine that is not a client
    // goes on to the next branch for a computer and works out its answer itself.
    if (acting && acting->isRemote() && (acting->isHuman() || g.isClient())) {
        setTradeState(TradeWaitForRemote);
    } else if (acting && !acting->isHuman()) {
        const int32_t answer = acting->aiAskApproveTrade();
        // In a network game the answer is shown only where the current player is local; the rules
        // are told of it either way.
        const bool show = !g.isNetGame() || !static_cast<NetPlayer*>(g.getCurrentPlayer())->isRemote();
        if (answer == ActionTradeAccepted) {
            // The trade is not carried out yet: closing this message sends the event that runs
            // tradeAccept.
            if (show) queueTradeMessage(0xBC02ADBD, acting, ControllerEvents::kEventTradeAccepted);
            if (g.isNetGame()) g.tradeAccept();
        } else if (answer == ActionTradeCountered) {
            // The counter-offer is already in the rules; the dialog hands it back to the person.
            if (show)
                queueTradeMessage(0xBC2542F9, acting, static_cast<int32_t>(ControllerEvents::kEventTradeChangeHands));
            // Closing the message comes back into this method through kEventTradeChangeHands, and
            // the flip there makes the person the answering side.
            if (g.isNetGame()) g.tradeOffer();
        } else {
            if (show) queueTradeMessage(0xE9699997, acting, ControllerEvents::kEventTradeRejected);
            // Makes the refresh below send mode 0, so the person can edit the offer again. Outside
            // a network game, tradeDecline flips the side back once the message closes.
            m_trade.m_tradeByHuman = 1;
            if (g.isNetGame()) g.tradeReject();
        }
    }
    Player* first = g.getPlayer(m_trade.m_tradeFirstPlayer);
    Player* second = g.getPlayer(m_trade.m_tradeOpponent);
    // Two people may be sharing one device, so the dialog is prepared for the one who has to
    // answer.
    if (first->isHuman() && second->isHuman())
        preparePassPhoneDialog(acting ? acting->getId() : m_trade.m_tradeFirstPlayer);
    // Comes last because the mode depends on the answering side and on m_tradeByHuman, both of
    // which may have changed above.
    refreshTradeUI();
}

void GameController::tradeAccept() {
    NetGame& g = m_game;
    g.tradeAccept();
    // Both sides are marked as approving before doTrade is called.
    g.approveTrade(0, 1);
    g.approveTrade(1, 1);
    g.doTrade();
    if (g.getPlayer(m_trade.m_tradeFirstPlayer)->isHuman() && g.getPlayer(m_trade.m_tradeOpponent)->isHuman())
        preparePassPhoneDialog(m_trade.m_tradeFirstPlayer);
    // The screens get this text as a string object, so it is noted by its id for a later change of
    // language.
    noteShownEntry(0xCD61E656u);
    postToScreens<ScreenEvents::kFlyInDoubles>(m_utils->getNSString(0xCD61E656ul));
    exitTrade();
}

// Ends the trade in a network game or when a person declined. If a local computer declined, the
// screen stays open for another try.
void GameController::tradeDecline() {
    NetGame& g = m_game;
    if (g.getPlayer(m_trade.m_tradeFirstPlayer)->isHuman() && g.getPlayer(m_trade.m_tradeOpponent)->isHuman())
        preparePassPhoneDialog(m_trade.m_tradeFirstPlayer);
    if (g.isNetGame()) g.tradeReject();
    // Nothing has flipped the side yet, so this is the player who turned the offer down.
    Player* acting = tradeActingPlayer();
    if (g.isNetGame() || (acting && acting->isHuman())) {
        exitTrade();
    } else {
        // A computer turned the person's offer down: it is his again to change and offer once more.
        m_trade.m_tradeAnswering = static_cast<int16_t>(m_trade.m_tradeAnswering ^ 1);
        refreshTradeUI();
    }
}

// Handles at most one command per call. The tests come before popCommand, so a command that
// arrives during another step is not taken off here.
int GameController::updateTrade(float) {
    NetGame& g = m_game;
    if ((m_machine.m_flags & FlagTradeExiting) || m_trade.m_tradeState != TradeWaitForRemote) return 1;
    long value = 0;
    const int32_t action = g.popCommand(value);
    if (action == ActionNone) return 1;
    // The answer comes from the trader who is not on this machine, and it is his name that the
    // messages show.
    const int16_t other =
        m_trade.m_tradeFirstPlayer == g.getMyId() ? m_trade.m_tradeOpponent : m_trade.m_tradeFirstPlayer;
    Player* o = g.getPlayer(other);
    switch (action) {
        case ActionTradeAccepted:
            queueTradeMessage(0xBC02ADBD, o,
                              o->isHuman() ? -1 : static_cast<int32_t>(ControllerEvents::kEventTradeAccepted));
            exitTrade();
            break;
        case ActionTradeRejected:
            queueTradeMessage(0xE9699997, o, ControllerEvents::kEventTradeRejected);
            exitTrade();
            break;
        case ActionTradeCountered:
            // A counter-offer makes this side the one to answer. Going back to TradeScreen also
            // stops the polling until the offer is passed on again.
            m_trade.m_tradeAnswering = static_cast<int16_t>(m_trade.m_tradeAnswering ^ 1);
            m_trade.m_tradeByHuman = 0;
            setTradeState(TradeScreen);
            refreshTradeUI();
            break;
        default:
            break;
    }
    return 1;
}

int GameController::handleEventTrade(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    // Handled before the state is tested, so that a closing begun by exitTrade is finished even if
    // the controller has meanwhile left StateTrade. Other events are dropped outside that state.
    if (id == ControllerEvents::kEventTradeClosed) {
        exitTradeComplete();
        return 1;
    }
    if (m_machine.m_state != StateTrade) return 1;
    switch (id) {
        case ControllerEvents::kEventTradeAbandon:
            exitTrade();
            break;
        case ControllerEvents::kEventTradePartnerChosen:
            // The token travels as the chooser's 32-bit value, widened with its sign: a content id of the upper
            // half arrives negative, so only its 32 bits are compared.
            for (int16_t p = 0; p < g.getNumberOfPlayers() && p < kMaxPlayers; ++p)
                if (g.getPlayer(p)->getPieceID() == static_cast<uint32_t>(param)) {
                    m_trade.m_tradeOpponent = p;
                    break;
                }
            // The order matters: the trade must exist in the rules before its record is filled,
            // and the step must have left TradeChoosingPartner or initTradeUI would send the list
            // of partners again.
            g.initTrade(m_trade.m_tradeFirstPlayer, m_trade.m_tradeOpponent);
            setTradeState(TradeScreen);
            initTradeUI(1);
            break;
        case ControllerEvents::kEventTradeDeedRequest: {
            // Tested at full width, before the cast to 16 bits: 65541 would otherwise become
            // square 5.
            if (param < 0 || param >= kNumSquares) break;
            const auto s = static_cast<int16_t>(param);
            auto* record = new TradeDeedData();
            record->m_pDeedImage = g.getPropertyCardPngName(static_cast<uint16_t>(s));
            record->m_bMortgaged = g.isPropertyMortgaged(s) ? 1 : 0;
            const int16_t level = g.getPropertyHouses(s);
            // A negative level is shown as no houses; cast directly, -1 would become 255.
            record->m_cHouses = static_cast<uint8_t>(level > 0 ? level : 0);
            record->m_cHousesPerHotel = static_cast<uint8_t>(g.getNumberOfHousesForHotel());
            record->m_iPrice = g.getPropertyCost(s);
            postToScreens<ScreenEvents::kTradeDeedShow>(record);
            break;
        }
        case ControllerEvents::kEventTradePropose:
            tradeProposeQuestion(ControllerEvents::take<ControllerEvents::kEventTradePropose>(param));
            break;
        case ControllerEvents::kEventTradeRevert:
            // The screen's changes are not in the rules until the offer is taken, so sending the
            // rules' offer again is enough to undo them.
            refreshTradeUI();
            break;
        case ControllerEvents::kEventTradeOfferTaken:
            // The offer has to be in the rules before it changes hands, because it is from there
            // that it is sent on, judged by a computer and shown again.
            updateTradeFromUI(ControllerEvents::take<ControllerEvents::kEventTradeOfferTaken>(param));
            tradeChangesHands();
            break;
        case ControllerEvents::kEventTradeChangeHands:
            // No offer is read from the screen here: a computer's counter-offer is already in the
            // rules, and reading the screen would overwrite it.
            tradeChangesHands();
            break;
        case ControllerEvents::kEventTradeAccepted:
            tradeAccept();
            break;
        case ControllerEvents::kEventTradeRejectSent:
            // Only passes the refusal to the rules; unlike kEventTradeRejected it neither closes
            // the screen nor changes the answering side.
            g.tradeReject();
            break;
        case ControllerEvents::kEventTradeRejected:
            tradeDecline();
            break;
        default:
            break;
    }
    return 1;
}
