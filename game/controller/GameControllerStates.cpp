// The game-state machine: the common work of every state change and the entry actions of each state.

#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

namespace {

// The 4-byte record of event 10261: the current and the next player.
int16_t* turnRecord(NetGame& g) {
    // The array is handed on with the turn event and is not freed here. StateNextTurn calls this
    // after nextTurn, so the first entry is the player whose turn begins.
    auto* record = new int16_t[2];
    record[0] = g.getCurrentPlayerID();
    record[1] = g.getNextPlayerID();
    return record;
}

}  // namespace

// Does the work shared by all changes, then runs the entry actions in enterState. Entry actions
// may call setState themselves, so calls nest: the inner change is finished before the outer one
// returns, and m_state may by then differ from the state asked for. Asking for the current state
// does nothing and still returns true, so entry actions cannot be repeated this way.
bool GameController::setState(int32_t state) {
    if (state == m_state) return true;
    s_endTurnTimer = 0;
    m_lastState = m_state;
    // Leaving the token move puts the time factor back to 1, so that an acceleration set during
    // the move does not carry over into the next state.
    if (m_lastState == StateMoveToken) pellix::PxUtil::setTimeAccel(1.0f);
    if (m_lastState == StateManage) postToScreens(ScreenEvents::kHideManageTip);
    m_state = state;
    enableDockIconsFromGameState();

    if (state == StateShowCard) {
        // The decks are numbered through as one sequence. With 16 cards per deck, card 3 of deck 0
        // stays 3 and card 3 of deck 1 becomes 19.
        const long card = m_game.getLastCard() + static_cast<long>(m_game.getLastDeck()) * m_game.getCardsPerDeck();
        performAutoSave();
        // While the manage override is on, the card is not shown but treated as dismissed straight
        // away. The return skips enterState, because the dismissal may already have led on to
        // another state.
        if (m_networkOverrideState == StateOverrideManage) {
            onTouch(TouchCardDismissed);
            return true;
        }
        generateAndSendShowCard(card);
        playSFX(SFXCard, 0);
        generateAndSendParticlesShow(m_game.getLastDeck() == 1 ? 0 : 1);
        enableDockIconsFromGameState();
    }
    m_board->resetPropQuorvaneCam();
    enterState(state);
    return true;
}

// Looks for a colour group in which the current player owns all squares but one and that one
// belongs to another player, then offers tutorial 4 about it. The counters cover one group at a
// time, so the squares of a group must follow one another on the board, with nothing but squares
// outside groups 1 to 8 between them. The first match in board order is used.
void GameController::colourGroupScan() {
    const int16_t me = m_game.getCurrentPlayerID();
    int16_t group = 0, total = 0, mine = 0, others = 0, otherSquare = -1;
    // In a group of three with two squares mine and one another player's, mine is 2, total - 1 is
    // 2 and others is 1, so it matches. If the third square has no owner, others stays 0 and it
    // does not.
    auto found = [&] { return group >= 1 && others == 1 && mine == total - 1; };
    for (int16_t s = 0; s < kNumSquares; ++s) {
        const int16_t g = m_game.getPropertyGroupID(s);
        if (g < 1 || g > 8) continue;
        if (g != group) {
            // The finished group is tested before the counters are reset, so that a break leaves
            // group and otherSquare describing the match.
            if (found()) break;
            group = g;
            total = mine = others = 0;
            otherSquare = -1;
        }
        ++total;
        const int16_t owner = m_game.getPropertyOwner(s);
        if (owner == me) {
            ++mine;
        } else if (owner >= 0) {
            ++others;
            otherSquare = s;
        }
    }
    // The group that ends the board is tested too, so that its last square counts like any other.
    if (!found()) return;
    auto* focus = new TutorialGroupFocus();
    focus->m_iSquare = otherSquare;
    focus->m_iGroup = group;
    // showTutorial takes over the record when it returns true. When it returns false the record
    // still belongs to this method and has to be freed here.
    if (!showTutorial(4, reinterpret_cast<intptr_t>(focus))) delete focus;
}

// Runs the entry actions of a state. The current player is read once at the top, so a case that
// changes the turn must read it again, as StateNextTurn does. Several cases do their work and pass
// straight on with setState; after such a call m_state is already another state, and whatever
// follows in the case runs in that one.
void GameController::enterState(int32_t state) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    const bool animations = s_options.m_bAnimations != 0;

    switch (state) {
        case StateMainMenu:
            if (m_lastState != StateNetLobby) m_board->setupMainMenu();
            // The flag lets the music start on the first entry only; coming back to the menu while
            // it is set does not restart the track.
            if (!(m_flags & FlagMenuMusicOn)) {
                playMusic();
                m_flags |= FlagMenuMusicOn;
            }
            break;

        case StateStartNewGame:
            // While FlagNoSave is set performSave returns without writing, so autosaves leave the
            // stored game alone during the start.
            m_flags |= FlagStartPending | FlagNoSave;
            // A network client does not start the game by itself, since the server sends it the
            // whole game below.
            if (g.isServer() || !g.isNetGame()) {
                g.startGame();
                updateAllPlayersHUDJailStatus();
            }
            if (g.isServer()) {
                // The whole game goes to the clients, written while it is not in progress yet.
                g.setGameInProgress(false);
                g.syncToServer();
                g.setGameInProgress(true);
            }
            m_board->startGame();
            // A client that finds the game already in progress gets the overview camera; everyone
            // else gets the intro.
            m_board->startCinematicStartCam(g.isClient() && g.isGameInProgres() ? IBoardManager::StartCamOverview
                                                                                : IBoardManager::StartCamIntro);
            m_flags |= FlagIgnoreTouchesOnStart;
            break;

        case StateNextTurn: {
            // Kept because nextTurn changes the current player, and the camera test below needs
            // the one whose turn has ended.
            const int16_t previous = g.getCurrentPlayerID();
            g.nextTurn();
            cur = g.getCurrentPlayer();
            if (!g.isNetGame() && cur->isHuman()) {
                // With several people on one device the next one is asked to take it. With a
                // single person left in tabletop mode, the dice and the screen are turned to that
                // player's side instead.
                if (g.getNumberOfHumanPlayersLeft() > 1) {
                    preparePassPhoneDialog(g.getCurrentPlayerID());
                    m_passDevicePlayer = g.getCurrentPlayerID();
                } else if (g.getTabletopMode()) {
                    const int32_t side = cur->getScreenOrientation();
                    m_board->getDiceManager()->setDiceOrientation(side);
                    postToScreens(ScreenEvents::kSetTabletopSide, side);
                }
            }
            if (g.getNumberOfPlayersLeft() > 1) {
                formatText(0xC3697A76, getPlayerName(cur));
                logText(true);
            }
            // The camera moves when the turn comes from or goes to a human, and stays put between
            // two computer players. The save follows nextTurn, so it holds the new player's turn.
            if (cur->isHuman() || g.getPlayer(previous)->isHuman()) m_board->lookAtCurrentPlayer(0.5f);
            performAutoSave();
            postToScreens(ScreenEvents::kTurnChanged, turnRecord(g));
            break;
        }

        case StateAwaitAction:
            performAutoSave();
            m_buyOfferShown = 0;
            // StateAIAction makes the opposite test and sends a local human back here. As both ask
            // isLocalHuman about the same player, the two states cannot pass control to and fro
            // endlessly.
            if (!isLocalHuman(cur)) {
                setState(StateAIAction);
                break;
            }
            if (m_board->getCardBeingShown() != -1) {
                postToScreens(ScreenEvents::kShowDock, 1);
                enableDockIconsFromGameState();
            }
            if (g.areTutorialsEnabled()) {
                const int32_t money = cur->getMoney();
                // A balance of -5 gives tutorial 20, 0 to 100 gives 19, and from 101 upwards the
                // colour groups are searched for a hint.
                if (money < 0)
                    showTutorial(20);
                else if (money <= 100)
                    showTutorial(19);
                else
                    colourGroupScan();
            }
            break;

        case StateRollDice:
            m_rollTextStep = 0;
            m_board->rollDice((m_flags & FlagRollByTouch) ? 1 : 0);
            enableDockIconsFromGameState();
            break;

        case StateMoveToken: {
            // Read before the move, because the move itself can put the player in jail. Only a
            // player who was not there before goes through StateGoToJail.
            const bool wasInJail = cur->isInJail();
            // A card that is still to be carried out takes the place of the dice move, and the
            // jail check below does not apply to it.
            if (!g.hasLastCardBeenHandled()) {
                g.currentPlayerHandleLastCard();
            } else {
                g.moveCurrentPlayer();
                if (g.isNetGame() && m_networkOverrideState == StateOverrideManage) handleBuildInfo();
                if (cur->isInJail() && !wasInJail) {
                    // Has to be set before the setState below, which runs the jail's entry actions
                    // at once. The break then skips the autosave of this case, as StateGoToJail
                    // makes its own.
                    m_nextState =
                        (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
                    if (animations)
                        m_board->lookAtCurrentToken(0);
                    else
                        m_board->lookAtCurrentPlayer(0.5f);
                    setState(StateGoToJail);
                    break;
                }
            }
            // Saved after the rules have made the move and before the token is animated, so a game
            // resumed from here does not depend on the animation having finished.
            performAutoSave();
            postToScreens(ScreenEvents::kShowDock, 1);
            if (animations) {
                if (m_networkOverrideState != StateOverrideManage) {
                    postToScreens(ScreenEvents::kTokenMoveStarted);
                    m_board->lookAtCurrentToken(0);
                    enableDockIconsFromGameState();
                }
                m_board->moveToken(g.getCurrentPlayerID());
            } else {
                m_board->skipAnimCheckPassGo(g.getCurrentPlayerID());
                m_board->teleportToken(g.getCurrentPlayerID(), cur->getPosition());
                m_board->lookAtCurrentPlayer(0);
            }
            break;
        }

        case StateAfterMove: {
            // The flag says that a tutorial came first and the purchase dialog is now due. That
            // branch also skips the tutorial check, so the same visit does not ask for it again.
            // When the check does show a tutorial, the case ends here and the square's action is
            // not carried out yet.
            if (m_flags & FlagPurchaseAfterTutorial) {
                m_flags &= ~FlagPurchaseAfterTutorial;
                showPurchaseDialog();
            } else if (checkAndShowColorGroupTutorials()) {
                break;
            }
            const AfterMoveAction action = g.getAfterMoveAction();
            // A client waiting to join is accepted only by the server and not when a card or the
            // way to jail comes next. The tax squares return before the test.
            bool mayAccept = true;
            switch (action) {
                case AfterMoveMayBuy:
                    setState(StateAwaitAction);
                    if (cur->isHuman()) showTutorial(2);
                    break;
                case AfterMovePayRent:
                    setState(StatePayRent);
                    break;
                case AfterMoveCardDeck1:
                case AfterMoveCardDeck0:
                    mayAccept = false;
                    setState(StateShowCard);
                    break;
                case AfterMoveFreeParking:
                    if (g.getFreeParkingMoneyPaid()) {
                        // Fills m_moneyText, which the next call puts into the sentence, so the
                        // two must stay in this order.
                        formatMoney(g.getFreeParkingMoneyPaid());
                        formatText(0x8A060E47, getPlayerName(cur),
                                   tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))),
                                   m_moneyText);
                        logText(true);
                    }
                    setState(StateAwaitAction);
                    break;
                case AfterMoveGoToJail:
                    mayAccept = false;
                    enableDockIconsFromGameState();
                    m_nextState =
                        (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
                    setState(StateGoToJail);
                    break;
                case AfterMoveIncomeTax:
                case AfterMoveLuxuryTax:
                    setState(StatePayTax);
                    return;
                default:
                    setState(StateAwaitAction);
                    break;
            }
            if (mayAccept && m_pendingClient && g.isServer()) acceptPendingClient();
            break;
        }

        case StateLookAtGroup:
            if (m_board->isAnimating()) break;
            enableDockIconsFromGameState();
            if (!static_cast<NetPlayer*>(cur)->isRemote())
                m_board->lookAtPropertyGroup(cur->getPosition(), animations ? 0.5f : 0.0f);
            break;

        case StatePurchasePrompt:
            // Leaves the price in m_moneyText and passes straight on; this state does not wait for
            // anything.
            formatMoney(g.getPropertyCost(cur->getPosition()));
            setState(StateAwaitAction);
            break;

        case StatePayRent: {
            const int16_t square = cur->getPosition();
            formatMoney(g.getPropertyRent(square));
            const int16_t owner = g.getPropertyOwner(square);
            const char16_t* ownerName = owner >= 0 ? getPlayerName(g.getPlayer(owner)) : u"";
            // A mortgaged square goes through the same payRent call as any other; what differs is
            // the text that is told.
            if (g.isPropertyMortgaged(square)) {
                g.payRent(0, cur);
                formatText(0xB62B639E, getPlayerName(cur), tableText(m_strings, g.getPropertyName(square)));
                // A player who can dodge the rent is asked first, and nothing is paid in this
                // branch. Payment or dodge follows from the event of the answer, with separate
                // events for network games.
                logText(true);
            } else if (showDialog() && cur->isCheatAvailable(1)) {
                cur->setShowingRentDodge(true);
                formatText(0xB42530FD, m_moneyText, ownerName);
                DialogInit d;
                d.m_iKind = DialogInit::KindQuestion;
                d.m_pTitle = tableText(m_strings, 0x3A719D63);
                d.m_pMessage = m_text;
                d.m_pPositiveTitle = tableText(m_strings, 0xC546A529);
                d.m_pNegativeTitle = tableText(m_strings, 0xDE6330A8);
                d.m_pHandler = this;
                const bool net = g.isNetGame();
                d.m_aiEvents[DialogInit::SlotPositiveClosed] =
                    net ? ControllerEvents::kEventPayRentDodgeNet : ControllerEvents::kEventPayRentDodge;
                d.m_aiEvents[DialogInit::SlotNegativeClosed] =
                    net ? ControllerEvents::kEventPayRentNet : ControllerEvents::kEventPayRent;
                // In a network game a human who still has a dodge available, but gets no dialog on
                // this device, is left out: paying here would settle the rent without that choice.
                m_screens->queueDialog(d, 0);
            } else if (!(g.isNetGame() && cur->isHuman() && cur->isCheatAvailable(1))) {
                g.payRent(0, cur);
                formatText(0xB7A1152A, getPlayerName(cur), m_moneyText, ownerName);
                logText(true);
                enableDockIconsFromGameState();
            }
            // The state moves on at once, even while the rent question is still open.
            setState(StateAwaitAction);
            break;
        }

        case StatePayTax: {
            // StateAfterMove sends both tax squares here, so a position other than the income tax
            // square means the other tax.
            const bool income = cur->getPosition() == kSquareIncomeTax;
            formatMoney(income ? cur->getIncomeTax() : g.getCreditCardDebtAmount());
            formatText(income ? 0x6A16E9E9 : 0x1745DA31, getPlayerName(cur), m_moneyText);
            logText(true);
            setState(StateAwaitAction);
            break;
        }

        case StateShowCard:
            // In a network game another player's card gets a display time of 5; for this device's
            // own player, and in local games, it is 0.
            m_cardDisplayTime = (g.isNetGame() && cur->getId() != g.getMyId()) ? 5.0f : 0.0f;
            break;

        case StateTrade: {
            m_tradeAnswering = 0;
            // Trade state 6 stays in force while a human can still choose among several partners.
            // With two players left, or when a computer player opens the trade, both sides are
            // known and it goes on to 3.
            setTradeState(6);
            if (cur->isHuman()) {
                m_tradeByHuman = 1;
                m_tradeFirstPlayer = g.getCurrentPlayerID();
                m_tradeOpponent = m_tradeFirstPlayer;
                for (int k = 1; k <= g.getNumberOfPlayers(); ++k) {
                    // Steps round the table from the next player. With four players and player 2
                    // trading, it tries 3, 0 and 1, and passes over anyone eliminated. If nobody
                    // qualifies, the opponent remains the first player.
                    const int16_t p = static_cast<int16_t>((m_tradeFirstPlayer + k) % g.getNumberOfPlayers());
                    if (p != m_tradeFirstPlayer && !g.getPlayer(p)->isEliminatedFromGame()) {
                        m_tradeOpponent = p;
                        break;
                    }
                }
                if (g.getNumberOfPlayersLeft() <= 2) {
                    g.initTrade(m_tradeFirstPlayer, m_tradeOpponent);
                    setTradeState(3);
                }
                initTradeUI(1);
            } else {
                m_tradeByHuman = 0;
                // The computer has already entered both sides in the game, so they are read from
                // there and not chosen here.
                m_tradeFirstPlayer = g.getTradePlayerID(0);
                m_tradeOpponent = g.getTradePlayerID(1);
                Player* first = g.getPlayer(m_tradeFirstPlayer);
                Player* second = g.getPlayer(m_tradeOpponent);
                if (!first->isHuman() && second->isHuman()) m_tradeAnswering = 1;
                // With several humans left, the device is to go to whichever trading side is not
                // the current player.
                if (g.getNumberOfHumanPlayersLeft() > 1)
                    preparePassPhoneDialog(m_tradeFirstPlayer == g.getCurrentPlayerID() ? m_tradeOpponent
                                                                                        : m_tradeFirstPlayer);
                setTradeState(3);
                initTradeUI(0);
            }
            break;
        }

        case StateManage:
            postToScreens(ScreenEvents::kManageShow);
            // An auction player other than -1 takes precedence, so someone who has to manage
            // property during an auction does so even when it is not their turn.
            m_activeManagePlayer = m_activeAuctionPlayer != -1 ? m_activeAuctionPlayer : g.getCurrentPlayerID();
            // The keep flag works for one entry only: it preserves the last selection and is
            // cleared, and the next entry starts at square 1 again.
            if (m_keepManagePropSel)
                m_keepManagePropSel = 0;
            else
                m_managePropSel = 1;
            m_pendingManagePropChanges = 0;
            // A kept selection of 12 or 28 becomes 13 or 29. This must come before the calls
            // below, which all take the group or the camera position from the selection.
            if (m_managePropSel == 12 || m_managePropSel == 28) ++m_managePropSel;
            m_board->highlightPropGroup(g.getPropertyGroupID(m_managePropSel));
            m_board->lookAtPropertyGroup(m_managePropSel, 0.5f);
            handleBuildInfo();
            m_board->backUpBuildings(g.getPropertyGroupID(m_managePropSel), false);
            g.initBuilding(m_activeManagePlayer);
            enableDockIconsFromGameState();
            postToScreens(ScreenEvents::kBuildCamera);
            setupManageTutorial();
            break;

        case StateAuction:
            if (g.getAuctionSetting() == AuctionOff) {
                setState(StateAwaitAction);
                break;
            }
            startAuction();
            setAuctionState(0);
            if (m_utils->isNetworkOverriding()) setNetworkOverrideState(StateOverrideEnd, StateNone);
            formatText(0xDF051D1D, getPlayerName(cur),
                       tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
            logText(false);
            g.initAuction(cur->getPosition());
            handleEvent(ControllerEvents::kEventAuctionStep, 0);
            refreshAuctionUI();
            break;

        case StateAuctionSub:
            m_auctionResumed = 1;
            // Assigned directly and not through setState, so the entry actions of StateAuction do
            // not run: they would call startAuction and initAuction again and throw away the
            // auction under way.
            m_state = StateAuction;
            handleEvent(ControllerEvents::kEventAuctionStep, 0);
            setAuctionState(0);
            break;

        case StateAuctionNext:
            startAuction();
            // The property comes from the rules' search and not from the current player's square.
            // Setting m_state directly below keeps StateAuction's entry from replacing it with
            // that square.
            g.initAuction(g.findNextPropertyForAuction(0));
            m_state = StateAuction;
            refreshAuctionUI();
            handleEvent(ControllerEvents::kEventAuctionStep, 0);
            setAuctionState(0);
            enableDockIconsFromGameState();
            break;

        case StateAIAction:
            m_buyOfferShown = 0;
            if (isLocalHuman(cur))
                setState(StateAwaitAction);
            else
                enableDockIconsFromGameState();
            break;

        case StateDialog35:
            if (showDialog()) {
                pellix::PxUString::strncpy(m_titleText, getPlayerName(cur), 256);
                formatText(0x3A1CFBA3, getPlayerName(cur));
                DialogInit d;
                d.m_iKind = DialogInit::KindMessage;
                d.m_pTitle = m_titleText;
                d.m_pMessage = m_text;
                m_screens->queueDialog(d, 0);
            }
            break;

        case StateTradeMessage:
            formatText(0xE1A8821A, tableText(m_strings, playerNameId(g.getPlayer(g.getTradePlayerID(0)))),
                       tableText(m_strings, playerNameId(g.getPlayer(g.getTradePlayerID(1)))));
            logText(true);
            break;

        case StateBankrupt: {
            if (m_networkOverrideState != StateNone) setNetworkOverrideState(StateOverrideEnd, StateNone);
            cur->goBankrupt(0);
            if (g.isNetGame() && cur->getId() == g.getMyId()) {
                // When this device's own player goes bankrupt in a network game its save is
                // erased. The flag comes with it, so that a later autosave does not write the game
                // again, and the result of erase becomes the current slot.
                m_flags |= FlagNoSave;
                if (m_saveGameMgr) m_saveSlot = static_cast<int32_t>(m_saveGameMgr->erase(m_saveSlot));
            }
            const int16_t id = g.getCurrentPlayerID();
            for (IBoardManager::MoneyStack stack :
                 {IBoardManager::MoneyStackSmall, IBoardManager::MoneyStackMedium, IBoardManager::MoneyStackLarge})
                m_board->setPlayerMoneyStackVisible(stack, id, false);
            m_board->setPlayerMoneyStackShadowVisible(id, false);
            // Comes after goBankrupt, so the board shows the owners as they stand once the
            // player's property has been dealt with.
            m_board->setPropertyOwners();
            enableDockIconsFromGameState();
            m_board->hidePlayers(IBoardManager::ShowCurrentOnly);
            m_board->startCinematicCam(IBoardManager::CinematicCurrentPlayer);
            break;
        }

        case StateEndTurn:
        case StateEndTurnCheck:
            enableDockIconsFromGameState();
            break;

        case StateGameOver: {
            const int16_t winner = g.getWinnerID();
            if (g.getTabletopMode()) {
                const int32_t side = g.getPlayer(winner)->getScreenOrientation();
                m_board->getDiceManager()->setDiceOrientation(side);
                postToScreens(ScreenEvents::kSetTabletopSide, side);
            }
            if (m_networkOverrideState != StateNone) setNetworkOverrideState(StateOverrideEnd, StateNone);
            // In a network game only this device's own player counts as the local winner; in a
            // local game any human does.
            const bool localWinner = g.isNetGame() ? winner == g.getMyId() : g.getPlayer(winner)->isHuman();
            g.endGame(true, localWinner);
            if (m_persistence) {
                // performSave may change m_saveSlot, so the erase below acts on the slot just
                // written. The finished game is thus not left behind to be resumed.
                performSave();
                statsSave(g.getStatData(), s_uiRuleSet);
                if (m_saveGameMgr) m_saveSlot = static_cast<int32_t>(m_saveGameMgr->erase(m_saveSlot));
            }
            enableDockIconsFromGameState();
            m_board->startCinematicCam(IBoardManager::CinematicWinner);
            for (int16_t i = 0; i < g.getNumberOfPlayers(); ++i)
                if (i != winner)
                    if (IToken* t = m_board->getToken(i)) t->setVisible(false);
            formatText(0x58B2A1F6, getPlayerName(g.getPlayer(winner)));
            // Changes m_text in place, so it has to run before the string for the screens is made
            // from it.
            pellix::PxUString::toUpperCase(m_text);
            postToScreens(ScreenEvents::kWinnerText, m_utils->getNSString(m_text));
            break;
        }

        case StateGoToJail:
            performAutoSave();
            if (animations) {
                // The jail sequence starts at step 1 if the player's previous square was already
                // the jail square, at 0 otherwise, and at 4 when animations are off.
                m_jailStep = cur->getPrevPosition() == kSquareJail ? 1 : 0;
                generateAndSendParticlesShow(3);
            } else {
                m_jailStep = 4;
            }
            break;

        case StateHighlightProperty: {
            const int16_t here = cur->getPosition();
            for (int16_t i = 0; i < kNumSquares; ++i) {
                // The distance forwards from the player's square, wrapped past the end of the
                // board. The remainder of a negative number is negative in C++, hence the second
                // addition: with 40 squares, square 1 seen from 38 gives -37, then 3, and gets
                // highlight 2. The player's own square gives 0 and highlight 1.
                const int d = ((i - here) % kNumSquares + kNumSquares) % kNumSquares;
                m_board->setPropertyHighlight(i, (d >= 3 && d <= 11) ? 2 : 1);
            }
            enableDockIconsFromGameState();
            break;
        }

        default:
            break;
    }
}

// Clears what is left of the previous auction and picks the viewer: the current player if human,
// otherwise the nearest human counting backwards round the table. The viewer stays -1 when no
// human is in the game.
void GameController::startAuction() {
    NetGame& g = m_game;
    m_activeAuctionPlayer = g.getCurrentPlayerID();
    m_auctionLeader = -1;
    m_auctionRound = -1;
    m_auctionPassFlag = 0;
    m_auctionViewer = -1;
    const int16_t n = g.getNumberOfPlayers();
    for (int16_t k = 0; k < n; ++k) {
        // With four players and player 1 current, this visits 1, 0, 3, 2. Adding n before the last
        // remainder keeps the index from going negative.
        const int16_t p = static_cast<int16_t>(((g.getCurrentPlayerID() - k) % n + n) % n);
        if (g.getPlayer(p)->isHuman()) {
            m_auctionViewer = p;
            break;
        }
    }
}
