// The controller's side of an auction: whose turn it is to bid, how the computer players bid, how a person's
// bids arrive from the auction screen, and how the auction ends.

#include <cstdio>

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

using controller_detail::tableText;

namespace {

// The auction steps.
enum AuctionStep : int16_t {
    // Steps for m_auctionState, which updateAuction acts on. The two waits for a person or a
    // screen, AuctionWaitForHuman and AuctionWaitForNextSquare, have no case there: an event in
    // handleEventAuction moves the auction on from them.
    AuctionStart = 0,
    AuctionChooseBidder = 1,
    AuctionWaitForNextSquare = 2,
    AuctionHumanTurnBegins = 3,
    AuctionWaitForHuman = 6,
    AuctionAfterComputerBid = 7,
    AuctionBeforeNextBidder = 8,
    AuctionEnded = 9,
    AuctionWaitForRemote = 10,
};

}  // namespace

// The bid doubles as the player's status: -1 is a withdrawal and 0 a pass, so a player who passed
// is still in and gets another turn, while one at -1 is skipped.
bool GameController::stillBidding(int16_t player) const {
    return m_game.getPlayerAuctionBid(player) >= 0;
}

// Setting the step that already holds does nothing, so no refresh or tutorial is repeated. The new
// step is stored before the refresh because refreshAuctionUI reads it to tell whether bidding is
// open.
void GameController::setAuctionState(int16_t state) {
    if (state == m_auction.m_auctionState) return;
    m_auction.m_auctionState = state;
    refreshAuctionUI();
    enableDockIconsFromGameState();
    if (state == AuctionWaitForHuman) setupAuctionTutorial();
}

void GameController::refreshAuctionUI() {
    NetGame& g = m_game;
    // A fresh record is built for each refresh and handed over with the post; this method does not
    // delete it.
    auto* record = new AuctionUIStateData();
    const int16_t bidder = m_auction.m_activeAuctionPlayer;
    record->m_iBidder = bidder;
    if (g.isPlayerValid(bidder)) {
        Player* p = g.getPlayer(bidder);
        record->m_iBidderBid = g.getPlayerAuctionBid(bidder);
        // In a net game a human may sit at another machine, so isLocalHuman decides there. In a
        // local game being human is enough.
        record->m_bBidderIsLocalHuman = (g.isNetGame() ? isLocalHuman(p) : p->isHuman()) ? 1 : 0;
    }
    // The screen is told that bidding is closed while a computer's bid is being shown and while a
    // remote bid is awaited. The other steps report it as open.
    record->m_bBiddingOpen =
        (m_auction.m_auctionState != AuctionAfterComputerBid && m_auction.m_auctionState != AuctionWaitForRemote) ? 1
                                                                                                                  : 0;
    record->m_iHighestBid = g.getCurrentMaxAuctionBid();
    record->m_iLeader = m_auction.m_auctionLeader;
    // The leader is -1 while nobody leads, so the range test comes before the player lookup.
    // Without a leader the token field keeps the value the record was created with.
    if (m_auction.m_auctionLeader >= 0 && m_auction.m_auctionLeader < kMaxPlayers)
        record->m_iLeaderToken = static_cast<int32_t>(g.getPlayer(m_auction.m_auctionLeader)->getPieceID());
    for (int16_t i = 0; i < g.getNumberOfPlayers() && i < kMaxPlayers; ++i)
        record->m_aMoney[i] = g.getPlayer(i)->getMoney();
    postToScreens<ScreenEvents::kAuctionRefresh>(record);
}

void GameController::queueAuctionMessage(uint32_t message) {
    queueMessageDialog(0xA65DE681, tableText(m_texts.m_strings, message), nullptr, -1, 0);
}

// Events whose names end in Question only open a dialog; the bid changes when the dialog's
// positive event comes back here. Each id, known or not, ends in a refresh and returns 1.
int GameController::handleEventAuction(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    const int16_t bidder = m_auction.m_activeAuctionPlayer;
    // Stays null when no valid player is on turn. The cases that touch the bidder test it first,
    // so a late event cannot write a bid for a player who is not there.
    Player* p = g.isPlayerValid(bidder) ? g.getPlayer(bidder) : nullptr;
    // Builds a yes/no dialog with this controller as its handler. The positive slot carries the id
    // of the event that does the deed, so a "yes" to the pass question arrives as
    // kEventAuctionPass.
    auto question = [this](uint32_t message, uint32_t positive) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_texts.m_strings, 0xA65DE681);
        d.m_pMessage = tableText(m_texts.m_strings, message);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(positive);
        queueDialogTold(d);
    };
    switch (id) {
        case ControllerEvents::kEventAuctionStep: {
            const int16_t square = g.getAuctionPropertyID();
            auto* init = new AuctionInit();
            init->m_pDeedImage = g.getPropertyCardPngName(static_cast<uint16_t>(square));
            for (int16_t s = 0; s < kNumSquares; ++s) init->m_acOwners[s] = static_cast<int8_t>(g.getPropertyOwner(s));
            init->m_iPlayers = g.getNumberOfPlayers();
            for (int16_t i = 0; i < g.getNumberOfPlayers() && i < kMaxPlayers; ++i) {
                Player* q = g.getPlayer(i);
                init->m_aParticipants[i].m_iMoney = q->getMoney();
                init->m_aParticipants[i].m_iToken = static_cast<int32_t>(q->getPieceID());
                init->m_aParticipants[i].m_bEliminated = q->isEliminatedFromGame() ? 1 : 0;
            }
            init->m_iPrice = g.getPropertyCost(square);
            init->m_iSquare = square;
            postToScreens<ScreenEvents::kAuctionShow>(init);
            break;
        }
        case ControllerEvents::kEventAuctionPassQuestion:
            question(0x3F0B3A17, ControllerEvents::kEventAuctionPass);
            break;
        case ControllerEvents::kEventAuctionPass:
            // Zero keeps the player in the auction: stillBidding holds for 0, so the turn can come
            // round to them again. Any earlier bid of theirs is overwritten.
            if (p) g.setPlayerAuctionBid(bidder, 0);
            setAuctionState(AuctionChooseBidder);
            break;
        case ControllerEvents::kEventAuctionWithdrawQuestion:
            question(0x26DE8E87, ControllerEvents::kEventAuctionWithdraw);
            break;
        case ControllerEvents::kEventAuctionWithdraw:
            // With -1 stillBidding fails, so auctionNextBidder steps over this player for the rest
            // of the auction.
            if (p) g.setPlayerAuctionBid(bidder, -1);
            setAuctionState(AuctionChooseBidder);
            break;
        case ControllerEvents::kEventAuctionBidRequest:
            // Only the open setting compares the bidder's money with the highest bid before
            // showing the keypad. In the other settings the keypad opens at once and the money is
            // checked when the amount arrives.
            if (p && g.getAuctionSetting() == AuctionOpen && p->getMoney() < g.getCurrentMaxAuctionBid())
                queueAuctionMessage(0x09423A01);
            else
                postToScreens(ScreenEvents::kAuctionKeypad);
            break;
        case ControllerEvents::kEventAuctionBid: {
            if (!p) break;
            // Signed: a bidder in debt never has the money for a bid and never leads.
            const int64_t amount = static_cast<int32_t>(param);
            // Money is checked before the height of the bid, so an amount failing both tests gets
            // the money message. In an open auction with the highest bid at 100, 100 is refused
            // and 101 is accepted; other settings skip that comparison. A refusal leaves the step
            // alone, so the player can try again.
            if (p->getMoney() < amount) {
                queueAuctionMessage(0xACF0F2C7);
            } else if (g.getAuctionSetting() == AuctionOpen && g.getCurrentMaxAuctionBid() >= amount) {
                queueAuctionMessage(0x326E9786);
            } else {
                g.setPlayerAuctionBid(bidder, static_cast<int32_t>(amount));
                m_auction.m_auctionLeader = bidder;
                setAuctionState(AuctionChooseBidder);
            }
            break;
        }
        // The answer to the offer made in auctionClose. It leaves the auction through the
        // controller's main state, not through an auction step.
        case ControllerEvents::kEventAuctionNextSquare:
            setState(StateAuctionNext);
            break;
        default:
            break;
    }
    // Needed even though setAuctionState refreshes too: a refused bid or an opened question
    // changes no step and would otherwise post nothing.
    refreshAuctionUI();
    enableDockIconsFromGameState();
    return 1;
}

int GameController::updateAuction(float dt) {
    switch (m_auction.m_auctionState) {
        case AuctionStart:
            enableDockIconsFromGameState();
            // A resumed auction goes straight to waiting for the person. Passing through
            // AuctionChooseBidder would call auctionNextBidder and move the turn on from the
            // player who had it.
            setAuctionState(m_auction.m_auctionResumed ? AuctionWaitForHuman : AuctionChooseBidder);
            break;
        case AuctionChooseBidder:
            auctionNextBidder();
            break;
        case AuctionHumanTurnBegins:
            setAuctionState(AuctionWaitForHuman);
            postToScreens(ScreenEvents::kShowDock, 1);
            enableDockIconsFromGameState();
            break;
        case AuctionAfterComputerBid:
            // auctionHaveAIBid sets the timer to 2.0 and this step sets it to 1.5 again for the
            // next one, so a computer's bid holds the auction for about 3.5 units of dt. A remote
            // bid enters at the second pause and waits only 1.5.
            m_auction.m_auctionTimer -= dt;
            if (m_auction.m_auctionTimer <= 0) {
                m_auction.m_auctionTimer = 1.5f;
                setAuctionState(AuctionBeforeNextBidder);
            }
            break;
        case AuctionBeforeNextBidder:
            m_auction.m_auctionTimer -= dt;
            if (m_auction.m_auctionTimer <= 0) setAuctionState(AuctionChooseBidder);
            break;
        case AuctionEnded:
            auctionClose();
            break;
        case AuctionWaitForRemote: {
            long value = 0;
            const int32_t action = m_game.popCommand(value);
            // Nothing has arrived yet, so the step stays and the next update asks again.
            if (action == ActionNone) break;
            // A command other than a bid has already been taken off the queue here. It is logged
            // and dropped, and the wait for the bid goes on.
            if (action != ActionBid) {
                Qel::Log::Note("Auction Incorrectly popped packet with action %i", static_cast<int>(action));
                break;
            }
            if (m_game.isPlayerValid(m_auction.m_activeAuctionPlayer)) {
                if (m_game.getPlayer(m_auction.m_activeAuctionPlayer)->isHuman())
                    m_auction.m_auctionViewer = m_auction.m_activeAuctionPlayer;
                // The bid is read from the rules, not from the popped value. A pass (0) or a
                // withdrawal (-1) leaves the previous leader in place.
                if (m_game.getPlayerAuctionBid(m_auction.m_activeAuctionPlayer) > 0)
                    m_auction.m_auctionLeader = m_auction.m_activeAuctionPlayer;
            }
            m_auction.m_auctionTimer = 1.5f;
            setAuctionState(AuctionBeforeNextBidder);
            break;
        }
        default:
            break;
    }
    return 1;
}

// Moves the turn to the next player still in, then either ends the auction or picks the step that
// suits the new bidder: remote, computer, the person already at the screen, or another person.
void GameController::auctionNextBidder() {
    NetGame& g = m_game;
    const int16_t n = g.getNumberOfPlayers();
    // Besides having nobody to ask, a count of zero would make the remainders below divide by
    // zero.
    if (n <= 0) return;
    // Counts turns, not full rounds. With four players the check for a circle without bids runs
    // when the count is 4, 8, 12 and so on.
    ++m_auction.m_auctionRound;
    // At most n steps, so the search ends even if everybody has withdrawn. From -1, the value
    // auctionClose leaves, the first candidate is (-1 + 1) % n, player 0.
    for (int16_t k = 0; k < n; ++k) {
        m_auction.m_activeAuctionPlayer = static_cast<int16_t>((m_auction.m_activeAuctionPlayer + 1) % n);
        if (stillBidding(m_auction.m_activeAuctionPlayer)) break;
    }
    int c = 0;
    // c is what keeps the auction going. In the open setting it counts players who have not
    // withdrawn; in the others it starts at n, and the leader is cleared so that the comparison
    // with the active player below cannot end the auction.
    if (g.getAuctionSetting() == AuctionOpen) {
        for (int16_t i = 0; i < n; ++i)
            if (g.getPlayerAuctionBid(i) != -1) ++c;
    } else {
        m_auction.m_auctionLeader = -1;
        c = n;
    }
    if (m_auction.m_auctionRound != 0 && m_auction.m_auctionRound % n == 0) {
        bool anyBid = false;
        for (int16_t i = 0; i < n; ++i)
            if (g.getPlayerAuctionBid(i) > 0) anyBid = true;
        // When the count completes a circle and no player holds a bid above 0, the auction ends
        // even though some may only have passed.
        if (!anyBid) c = 0;
    }
    if (g.getAuctionSetting() == AuctionOneBidEach) {
        const int16_t leader = g.getPlayerIDWithMaxAuctionBid();
        if (leader != -1 && leader != -3) c = 0;
    }

    // An open auction also ends when the turn returns to the leader, meaning nobody raised. With
    // three players and player 1 leading, player 2 passes and player 0 withdraws; the next step
    // lands on 1 and the sale is settled.
    if (c <= 0 || m_auction.m_activeAuctionPlayer == m_auction.m_auctionLeader) {
        const int16_t square = g.getAuctionPropertyID();
        const int16_t winner = g.determineCurrentAuctionWinner();
        if (winner >= 0) {
            // Fills m_moneyText, which the log line below takes as its price, so it has to run
            // before that formatText.
            formatMoney(g.getCurrentMaxAuctionBid());
            Player* best = g.getPlayerWithMaxAuctionBid();
            const char16_t* name = getPlayerName(best ? best : g.getPlayer(winner));
            // The log keeps the line with the price, the board shows the short one: one win, told once in each.
            formatText(0xEDC588D5, name, squareName(square), m_texts.m_moneyText);
            logTextOnly();
            formatText(0xB28BA8D0, name, squareName(square));
            announceTextOnly();
        } else {
            formatText(0x689EE680, squareName(square));
            logText(true);
        }
        g.completeAuction();
        setAuctionState(AuctionEnded);
        enableDockIconsFromGameState();
        return;
    }

    auto* bidder = static_cast<NetPlayer*>(g.getPlayer(m_auction.m_activeAuctionPlayer));
    // Remote is tested before human or computer: whatever kind of player it is, its decision
    // arrives as a command and must not be made here.
    if (bidder->isRemote()) {
        setAuctionState(AuctionWaitForRemote);
    } else if (!bidder->isHuman()) {
        auctionComputerTurn();
    } else if (m_auction.m_activeAuctionPlayer == m_auction.m_auctionViewer) {
        setAuctionState(AuctionWaitForHuman);
    } else {
        // The dialog for handing the device over is needed only when several people share it, so
        // it is skipped in a net game and when one human is left.
        if (!g.isNetGame() && g.getNumberOfHumanPlayersLeft() > 1)
            preparePassPhoneDialog(m_auction.m_activeAuctionPlayer);
        m_auction.m_auctionViewer = m_auction.m_activeAuctionPlayer;
        setAuctionState(AuctionHumanTurnBegins);
    }
    enableDockIconsFromGameState();
}

// Lets the computer on turn bid. If only computers remain in an open auction, and more than one,
// the rest of the bidding is played out at once; otherwise it makes a single bid with the usual
// pauses.
void GameController::auctionComputerTurn() {
    NetGame& g = m_game;
    const int16_t n = g.getNumberOfPlayers();
    if (g.getAuctionSetting() == AuctionOpen) {
        bool humanBidding = false;
        int computers = 0;
        // Starts after the active player and runs to k == n, which is the active player itself, so
        // each player is looked at exactly once.
        for (int16_t k = 1; k <= n; ++k) {
            const auto p = static_cast<int16_t>((m_auction.m_activeAuctionPlayer + k) % n);
            if (!stillBidding(p)) continue;
            if (g.getPlayer(p)->isHuman())
                humanBidding = true;
            else
                ++computers;
        }
        if (!humanBidding && computers > 1) {
            // The computer players settle it among themselves within this frame; only the end is shown.
            g.allowAuctionPackets(false);
            const int16_t first = m_auction.m_activeAuctionPlayer;
            int32_t firstBid = g.getCurrentMaxAuctionBid(), lastBid = firstBid;
            bool otherWithdrew = false;
            int16_t partner = first;
            for (int16_t k = 1; k <= n; ++k) {
                const auto p = static_cast<int16_t>((first + k) % n);
                if (stillBidding(p)) {
                    partner = p;
                    break;
                }
            }
            int c = computers;
            // Each pass takes one bidder out, so the loop ends after at most that many passes; the bound on the
            // bids only guards against a decider that would bid for ever.
            for (int guard = 0; c > 1 && guard < 100000; ++guard) {
                Player* bidder = g.getPlayer(m_auction.m_activeAuctionPlayer);
                if (bidder->aiMakeAuctionBid() != ActionPass) {
                    lastBid = g.getPlayerAuctionBid(m_auction.m_activeAuctionPlayer);
                    // firstBid follows the opening computer alone, while lastBid follows whoever
                    // bid last. The summary for the clients needs both.
                    if (m_auction.m_activeAuctionPlayer == first) firstBid = lastBid;
                    m_auction.m_auctionLeader = m_auction.m_activeAuctionPlayer;
                } else {
                    --c;
                    if (m_auction.m_activeAuctionPlayer != first) otherWithdrew = true;
                }
                refreshAuctionUI();
                // The turn stays where it is once one bidder is left, so the search in
                // auctionNextBidder goes on from the player who dropped out last.
                if (c > 1) {
                    for (int16_t k = 0; k < n; ++k) {
                        m_auction.m_activeAuctionPlayer =
                            static_cast<int16_t>((m_auction.m_activeAuctionPlayer + 1) % n);
                        if (stillBidding(m_auction.m_activeAuctionPlayer)) break;
                    }
                }
            }
            g.allowAuctionPackets(true);
            if (g.isServer()) {
                auto send = [&g](int16_t player, int32_t bid) {
                    std::vector<uint8_t> payload;
                    Qel::IO::ByteWriter out(payload);
                    out.i32(bid);
                    g.txCommand(CmdAuctionBid, player, payload);
                };
                // The summary ends with a 0 from the one who gave up. If first bids 110, partner
                // 120 and first then drops out, the commands are first 110, partner 120, first 0.
                // If partner drops out after the 110, they are first 110, partner 0.
                if (otherWithdrew) {
                    send(first, lastBid);
                    send(partner, 0);
                } else {
                    send(first, firstBid);
                    send(partner, lastBid);
                    send(first, 0);
                }
            }
            // No step is set here. The auction is still at AuctionChooseBidder, so the next update
            // calls auctionNextBidder, which finds the leader or asks the next player.
            return;
        }
    }
    auctionHaveAIBid();
}

void GameController::auctionHaveAIBid() {
    Player* bidder = m_game.getPlayer(m_auction.m_activeAuctionPlayer);
    // A pass leaves the leader alone, so the turn can come back to that player and end the
    // auction.
    if (bidder->aiMakeAuctionBid() != ActionPass) m_auction.m_auctionLeader = m_auction.m_activeAuctionPlayer;
    m_auction.m_auctionTimer = 2.0f;
    setAuctionState(AuctionAfterComputerBid);
}

// Clears the turn and redraws cards and owners. An eliminated player's squares are auctioned one
// after another, so the screen is hidden only when no further square is found.
void GameController::auctionClose() {
    NetGame& g = m_game;
    m_auction.m_activeAuctionPlayer = -1;
    m_auction.m_auctionResumed = 0;
    m_board->dealCards();
    m_board->setPropertyOwners();
    Player* cur = g.getCurrentPlayer();
    if (g.getTabletopMode()) {
        const int32_t side = cur->getScreenOrientation();
        m_board->getDiceManager()->setDiceOrientation(side);
        postToScreens(ScreenEvents::kSetTabletopSide, side);
    }
    const bool eliminated = cur->isEliminatedFromGame();
    if (eliminated && g.findNextPropertyForAuction(0) != -1) {
        postToScreens(ScreenEvents::kAuctionOfferNext);
        // The offer is made once: the auction waits for the screen's answer (kEventAuctionNextSquare) instead of
        // closing again, and offering again, every frame until it comes.
        m_auction.m_auctionState = AuctionWaitForNextSquare;
        return;
    }
    postToScreens(ScreenEvents::kAuctionHide);
    // After an elimination the current player has no turn to go on with, so play moves to the next
    // one. Otherwise the same player continues.
    setState(eliminated ? StateNextTurn : StateAwaitAction);
}
