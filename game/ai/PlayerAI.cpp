// The computer player's turn, jail and cash decisions: what to do next in a turn, whether to leave jail,
// building and lifting mortgages, raising cash, and the cash it keeps back. Buying and bidding are in
// PlayerAIValue.cpp, trades in PlayerAITrade.cpp; the valuation of squares and the tuning tables belong to the
// rules engine (game/rules), which prices traded squares with them.

#include <algorithm>

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

// ---------------------------------------------------------------------------------------------------------
// The turn

int32_t Player::aiDoTurn() {
    // Each call settles one decision and answers with an action code, so the order of the tests is
    // the order of play: debt, jail, a pending purchase, the roll, then trades and building.
    Game& g = *m_game;
    // With a negative balance he sells until he is back at zero. If his assets cannot cover the
    // debt, aiSellAndMortgage answers ActionNone and the turn ends here.
    if (m_money < 0) return aiSellAndMortgage(0, 0) == ActionSoldAssets ? ActionSoldAssets : ActionEndTurn;

    if (aiCheckPayToGetOutOFJail()) {
        if (hasGetOutOfJailFreeCard()) {
            useGetOutOfJailFreeCard(-1);
            return ActionUsedJailCard;
        }
        // Reached only without a card in hand. Asking another player for one comes before paying,
        // because the bail below is spent for good.
        int32_t rc = aiCheckTradeForGetOutOFJailCard();
        if (rc == ActionTradeDone) return aiHandleAItoAITrades();
        if (rc == ActionTradeOffered) return ActionTradeOffered;
        if (canAfford(g.m_jailCost)) {
            payToGetOutOfJail(1);
            return ActionPaidBail;
        }
        // Cash can only be short here on the last jail turn, since on earlier turns
        // aiCheckPayToGetOutOFJail requires a card or the bail money. After a sale the method
        // returns, and the bail is left to a later call.
        if (aiSellAndMortgage(g.m_jailCost, 0) == ActionSoldAssets) return ActionSoldAssets;
        payToGetOutOfJail(1);
        return ActionEndTurn;
    }

    if (g.m_playerHasChoiceToBuy) return aiAskBuyProperty(-1);
    // Trades and building wait until he has moved, so the cash reserve they respect is worked out
    // from the square he now stands on.
    if (!m_movedThisTurn) return ActionRoll;
    int32_t rc = aiCheckOfferTrade();
    if (rc == ActionTradeDone) return aiHandleAItoAITrades();
    if (rc == ActionTradeOffered) return ActionTradeOffered;
    if (aiBuildHouses() == ActionBuilt) return ActionBuilt;
    return ActionEndTurn;
}

// ---------------------------------------------------------------------------------------------------------
// Jail

bool Player::aiCheckPayToGetOutOFJail() {
    if (!isInJail()) return false;
    // On the last jail turn he leaves at once only with a card. Without one he rolls first, and
    // pays only if he has moved and is still in jail.
    if (atMaxTurnsInJail()) return m_movedThisTurn || hasGetOutOfJailFreeCard();
    if (m_movedThisTurn) return false;
    if (!hasGetOutOfJailFreeCard() && !canAfford(m_game->m_jailCost)) return false;
    // Once he has asked another player for a card, a card in hand is used without leaving it to
    // the random draw.
    if (hasGetOutOfJailFreeCard() && m_aiJailCardAskedPlayer != -1) return true;
    long level = m_aiLevelCurrent;
    // The more squares are still unowned, the keener he is to get out. With 10 in row 7, 3 in row
    // 8 and 20 unowned squares p is 70, and a draw of 70 or less frees him; holding a card adds
    // row 9.
    int32_t p =
        m_game->getAIData(7, level) + m_game->getAIData(8, level) * m_game->numberOfPropertiesOwnedByPlayer(kNoOwner);
    if (hasGetOutOfJailFreeCard()) p += m_game->getAIData(9, level);
    return p >= pellix::PxUtil::getRandom(100);
}

int32_t Player::aiCheckTradeForGetOutOFJailCard() {
    Game& g = *m_game;
    if (hasGetOutOfJailFreeCard() || m_game->getAIData(10, m_aiLevelCurrent) == 0) return ActionNone;
    int16_t candidate = -1;
    for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
        if (i == m_id || i == m_aiJailCardAskedPlayer) continue;
        if (g.getPlayer(i)->hasGetOutOfJailFreeCard()) {
            candidate = i;
            break;
        }
    }
    // Players are asked in rising order of id. After player 1 was asked, a card held by player 3
    // can still be asked for, while one held by player 0 ends the search.
    if (candidate < 0 || candidate <= m_aiJailCardAskedPlayer) return ActionNone;
    // The rule constant counts units of the first denomination: 50 units of 10 make a price of
    // 500. Without a denomination table the unit is 1.
    int32_t d = g.m_numMoneyDenominations > 0 && g.m_moneyDenominations ? g.m_moneyDenominations[0] : 1;
    int32_t price = saturateMoney(int64_t(g.getContentRuleSetConstant(RuleConstJailCardTradePrice)) * d);
    if (!canAfford(price)) return ActionNone;

    // Noted before the offer is made, so that a refused request is not put to the same player
    // again on the next call.
    m_aiJailCardAskedPlayer = candidate;
    g.initTrade(m_id, candidate);
    g.setTradeMoney(price);
    Player* holder = g.getPlayer(candidate);
    // The first argument picks the deck whose card changes hands: deck 0 if the holder has that
    // one, otherwise deck 1.
    g.flagGetOutJailCardForTrade(holder->hasGetOutOfJailFreeCard(0) ? 0 : 1, 1);
    // He judges his own offer first by the same rules as any other trade. An answer of
    // ActionTradeCountered also cancels it here, because only a plain acceptance goes on.
    if (aiAskApproveTrade() != ActionTradeAccepted) {
        g.cancelTrade();
        return ActionNone;
    }
    m_aiLastTradePartner = candidate;
    m_aiCounterOfferMade = 1;
    g.performInitTradeCallBack();
    // A human partner still has to answer, so the trade is only offered. Between computer players
    // aiDoTurn goes straight on to aiHandleAItoAITrades.
    return holder->m_isHuman ? ActionTradeOffered : ActionTradeDone;
}

// ---------------------------------------------------------------------------------------------------------
// Within reach: another player standing 5 to 9 squares before a square.

bool Player::aiIsAPlayerLikelyToLandOnProperty(int16_t square) {
    return aiIsAPlayerLikelyToLandOnGroup(-1 - square);  // a single square is a group of one
}

bool Player::aiIsAPlayerLikelyToLandOnGroup(int16_t group) {
    Game& g = *m_game;
    int16_t first, last;
    // A negative argument carries a single square as -1 - square: square 0 arrives as -1 and
    // square 12 as -13, which keeps square 0 apart from group 0.
    if (group < 0) {
        first = last = static_cast<int16_t>(-1 - group);
    } else {
        first = g.getFirstPropertyofGroup(group);
        last = g.getLastPropertyofGroup(group);
        // A group without squares has nobody near it.
        if (first < 0 || last < 0) return false;
    }
    int span = (last - 5) - (first - 9);  // squares first - 9 .. last - 5
    for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
        if (i == m_id) continue;
        Player* p = g.getPlayer(i);
        if (p->isEliminatedFromGame()) continue;
        // The window may begin before square 0, so the distance from its start is wrapped round
        // the board; the second modulo is needed because % keeps the sign of a negative number.
        // For squares 1 to 3 on a board of 40 the window runs from -8 to -2, and a player on 35
        // has offset 3, within the span of 6.
        int offset = ((p->m_position - (first - 9)) % kNumSquares + kNumSquares) % kNumSquares;
        if (offset <= span) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Building and lifting mortgages

int32_t Player::aiUnmortgageProperty(long reserve) {
    Game& g = *m_game;
    // Opens a building plan. Nothing is paid until doBuilding, and every way out from here must
    // end in doBuilding or cancelBuild.
    g.initBuilding(m_id);
    bool lifted = false;
    bool nearOnly = m_game->getAIData(0, m_aiLevelCurrent) != 0;
    for (int16_t s = kNumSquares - 1; s >= 0; --s) {
        if (g.m_propertyOwner[s] != m_id || !g.isPropertyMortgaged(s)) continue;
        // The plan's cost so far counts as spent. With 110 planned, a reserve of 200 and a
        // mortgage value of 150, he must be able to afford 460 for this square to be added.
        if (!canAfford(static_cast<int32_t>(g.m_totalBuildingCost + reserve + g.getPropertyMortgageValue(s)))) continue;
        if (nearOnly && !aiIsAPlayerLikelyToLandOnProperty(s)) continue;
        int32_t flags = 0;
        if (g.addAHouseToProperty(s, flags, 1, 0) != 0) lifted = true;
    }
    if (lifted) return g.doBuilding(false) ? ActionBuilt : ActionNone;
    g.cancelBuild();
    return ActionNone;
}

int32_t Player::aiBuildHouses() {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    int32_t reserve = aiGetMinCashReserve();
    // Cash at or below the reserve also rules out lifting mortgages, since aiUnmortgageProperty is
    // only called further down.
    if (m_money <= reserve) return ActionNone;
    bool nearOnly = m_game->getAIData(0, level) != 0;
    int16_t s = -1;
    // Groups are tried from priority 8 down, the reverse of aiSellAndMortgage, so the groups he
    // builds on first are the ones he gives up last. A group that yields no square leaves s
    // negative and the search goes on.
    for (int16_t priority = 8; priority >= 1 && s < 0; --priority) {
        int16_t grp = Game::getAIGroupFromPriority(priority, level);
        if (!g.doesPlayerOwnGroup(grp, m_id) || g.isGroupCompletelyBuiltUp(grp)) continue;
        if (nearOnly && !aiIsAPlayerLikelyToLandOnGroup(grp)) continue;
        s = g.findPreviousPropertyOfGroup(grp, 0);
    }
    // With no group to build on he lifts mortgages instead, but keeps twice the reserve: 600 stays
    // in hand when the reserve is 300.
    if (s < 0) return aiUnmortgageProperty(2L * reserve);

    g.initBuilding(m_id);
    int32_t flags = 0;
    // With 0 as third argument the call is used only for the price of the next step; with 1, as in
    // the loop, it enters the step in the plan.
    int32_t need = g.addAHouseToProperty(s, flags, 0, 0) + reserve;
    bool ok = true;
    int steps = 0;
    // Each step raises the plan's cost or fails; the bound only guards against a plan that never fills up.
    for (int guard = 0; guard < 64 && ok && canAfford(need); ++guard) {
        if (g.addAHouseToProperty(s, flags, 1, 0) != 0)
            ++steps;
        else
            ok = false;
        // With houses at 50, a reserve of 200 and 320 in cash, need runs 250, 300, 350, so two
        // houses are planned and the loop stops.
        need = g.m_totalBuildingCost + reserve + g.addAHouseToProperty(s, flags, 0, 0);
    }
    // Tests the plan's real total instead of the quoted price and takes back the last step if it
    // cuts into the reserve. After a failed step there is nothing to take back.
    if (ok && steps > 0 && !canAfford(g.m_totalBuildingCost + reserve)) g.removeAHouseFromProperty(s, 1);
    // The step taken back may have been the only one, so the plan is checked again for any
    // building before it is carried out.
    if (g.areAnyHouseBeingBuilt() && g.canPlayerAffordAllBuildings())
        return g.doBuilding(false) ? ActionBuilt : ActionNone;
    g.cancelBuild();
    return ActionNone;
}

// ---------------------------------------------------------------------------------------------------------
// Raising cash

bool Player::aiMortgageGroup(int16_t group, long target) {
    Game& g = *m_game;
    // Goes through squares 1 to the last and comes to square 0 at the very end.
    for (int i = 1; i <= kNumSquares; ++i) {
        int16_t s = static_cast<int16_t>(i % kNumSquares);
        if (g.getPropertyGroupID(s) != group || g.m_propertyOwner[s] != m_id) continue;
        g.removeAHouseFromProperty(s, 1);
        // Sales make the plan's cost negative, so subtracting it gives the cash he would have: 50
        // in hand and a plan of -160 make 210, enough for a target of 200.
        if (m_money - g.m_totalBuildingCost >= target) {
            g.doBuilding(false);
            return true;
        }
    }
    // The plan stays open with the steps taken so far. The caller's next group adds to it, and the
    // caller must commit or cancel it.
    return false;
}

int32_t Player::aiSellAndMortgage(long target, uint8_t keep) {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    // Nothing is sold when the cash is already there, nor when selling everything would still miss
    // the target.
    if (m_money >= target || getTotalMoneyAvailable() < target) return ActionNone;
    g.initBuilding(m_id);
    auto enough = [&] { return m_money - g.m_totalBuildingCost >= target; };
    auto commit = [&] {
        g.doBuilding(false);
        return ActionSoldAssets;
    };
    // One step at a time on the group's most built square, buildings first; answers true when enough.
    auto stepDown = [&](int16_t grp, bool buildingsOnly) {
        for (int guard = 0; guard < 64; ++guard) {
            // Always stepping down the most built square keeps the group's houses level as they
            // are sold.
            int16_t s = g.findPropertyOfGroupWithMostHousesBeingBuiltTo(grp);
            if (s < 0 || g.m_propertyOwner[s] != m_id) return false;
            int16_t before = g.getHousesBeingBuiltTo(s);
            if (buildingsOnly && before < 1) return false;
            bool wasMortgaged = g.isPropertyMortgaged(s);
            g.removeAHouseFromProperty(s, 1);
            int16_t after = g.getHousesBeingBuiltTo(s);
            // If the square refused the step, further tries would change nothing, so the group is
            // given up.
            if (after == before) return false;
            // In a buildings-only pass a removal that went on to mortgage the square, which shows
            // as -1, is taken back with one added step.
            if (buildingsOnly && after == -1 && g.getPropertyHousesBeingBuilt(s) < 0 && !wasMortgaged) {
                int32_t flags = 0;
                g.addAHouseToProperty(s, flags, 1, 0);
                return false;
            }
            if (enough()) return true;
        }
        return false;
    };

    // Entry 0 of the order holds the number of steps, and the entries after it hold the codes to
    // work through.
    int32_t steps = Game::getMortgageOrder(0, level);
    for (int16_t k = 1; k <= steps; ++k) {
        int32_t code = Game::getMortgageOrder(k, level);
        switch (code) {
            // Code 1 takes groups of which he holds one square, 5 those he holds in part, 6 those
            // without houses, complete ones included. Two squares out of three are passed over by
            // 1 but taken by 5 and 6.
            case 1:
            case 5:
            case 6:
                // A nonzero keep protects complete groups and their buildings, so code 6 is
                // skipped along with 7, 8 and 9.
                if (code == 6 && keep) break;
                for (int16_t pr = 1; pr <= 8; ++pr) {
                    int16_t grp = Game::getAIGroupFromPriority(pr, level);
                    int16_t mine = g.numberOfGroupOwnedByPlayer(grp, m_id);
                    bool take = code == 1   ? mine == 1
                                : code == 5 ? (mine >= 1 && mine < g.getNumberOfPropertiesInGroup(grp))
                                            : (mine >= 1 && g.getGroupHouses(grp) == 0);
                    // aiMortgageGroup has already carried out the plan when it answers true, so
                    // calling commit here would run it a second time.
                    if (take && aiMortgageGroup(grp, target)) return ActionSoldAssets;
                }
                break;
            // Code 2 takes a lone utility, 3 any stations, 4 any utilities.
            case 2:
            case 3:
            case 4: {
                int16_t grp = code == 3 ? kStationGroup : kUtilityGroup;
                int16_t mine = g.numberOfGroupOwnedByPlayer(grp, m_id);
                bool take = code == 2 ? mine == 1 : mine >= 1;
                if (take && aiMortgageGroup(grp, target)) return ActionSoldAssets;
                break;
            }
            // Both work on complete groups: 8 sells only buildings, while 7 carries on into
            // mortgaging the squares.
            case 7:
            case 8:
                if (keep) break;
                for (int16_t pr = 1; pr <= 8; ++pr) {
                    int16_t grp = Game::getAIGroupFromPriority(pr, level);
                    if (!g.doesPlayerOwnGroup(grp, m_id)) continue;
                    if (code == 8 && g.getGroupHouses(grp) == 0) continue;
                    if (stepDown(grp, code == 8)) return commit();
                }
                break;
            case 9:
                if (keep) break;
                for (int16_t s = 0; s < kNumSquares; ++s) {
                    if (g.m_propertyOwner[s] != m_id) continue;
                    // Reads the planned state, not the board, so squares mortgaged by earlier
                    // steps of this plan are passed over.
                    int16_t projected = g.getHousesBeingBuiltTo(s);
                    if (projected < 0) continue;
                    if (projected > 0) g.sellAllHousesInGroup(g.getPropertyGroupID(s));
                    g.removeAHouseFromProperty(s, 1);
                    if (enough()) return commit();
                }
                break;
            default:
                break;
        }
    }
    // With keep set, a sale that falls short is dropped whole. Without it, whatever was planned is
    // carried out even below the target.
    if (keep && !enough()) {
        g.cancelBuild();
        return ActionNone;
    }
    return commit();
}

// ---------------------------------------------------------------------------------------------------------
// Cash reserve

int32_t Player::aiGetMinCashReserve() {
    long level = m_aiLevelCurrent;
    // The reserve is the largest of three amounts. A turn cost of 80 at 150 percent gives 120;
    // with 200 expected over the next moves and a floor of 100, he keeps 200.
    int32_t r = saturateMoney(static_cast<int64_t>(aiCostPerTurn()) * m_game->getAIData(40, level) / 100);
    r = std::max(r, aiNextMovesEstimatedCost());
    return std::max(r, m_game->getAIData(41, level));
}

int32_t Player::aiCostPerTurn() {
    Game& g = *m_game;
    int64_t sum = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t owner = g.m_propertyOwner[s];
        if (owner < 0 || owner == m_id) continue;
        int64_t rent = g.getEstimatedPropertyRent(s, g.getPropertyHouses(s));
        // The utility rent is multiplied by the dice, and 7 is the average roll of two.
        if (g.getPropertyGroupID(s) == kUtilityGroup) rent *= 7;
        sum += rent;
    }
    sum += int64_t(computeIncomeTax(1)) + g.m_creditCardDebtAmount;
    if (g.m_freeParkingMoneySetting != kFreeParkingTaxes && g.m_freeParkingMoneySetting != kFreeParkingTaxesAndCards)
        sum -= g.m_freeParkingMoney;
    // Counts each of 40 squares as equally likely and a sixth of the salary per turn: a sum of
    // 4000 and a salary of 200 give 100 - 33 = 67. The result can be negative; the floor in
    // aiGetMinCashReserve covers that.
    return saturateMoney(sum / 40 - g.m_moneyForPassingGo / 6);
}

int32_t Player::aiNextMovesEstimatedCost() {
    Game& g = *m_game;
    int64_t sum = 0;
    for (int16_t r = 2; r <= 12; ++r) {
        int64_t w = r <= 8 ? r : 16 - r;  // 2..8 then 7..4: the weights add up to 57
        int16_t s = static_cast<int16_t>((m_position + r) % kNumSquares);
        int16_t owner = g.m_propertyOwner[s];
        int16_t grp = g.getPropertyGroupID(s);
        if (grp >= 1 && owner >= 0 && owner != m_id) {
            int64_t rent = g.getEstimatedPropertyRent(s, g.getPropertyHouses(s));
            // Here the roll that leads to the square is known, so it replaces the average used in
            // aiCostPerTurn.
            if (grp == kUtilityGroup) rent *= r;
            sum += w * rent;
        } else if (s == kSquareIncomeTax) {
            sum += w * computeIncomeTax(1);
        } else if (s == kSquareLuxuryTax) {
            sum += w * g.m_creditCardDebtAmount;
        } else if (s == kSquareFreeParking) {
            sum -= w * g.m_freeParkingMoney;
        } else if (s == kSquareGo) {
            sum -= w * g.getMoneyForLandingOnGo();
        }
        // A square number below his own means he passed Go on the way. Square 0 is left out
        // because landing there was counted above: from 35 on a board of 40, a roll of 7 earns the
        // salary and a roll of 5 the landing money.
        if (s != 0 && s < m_position) sum -= w * g.m_moneyForPassingGo;
    }
    return saturateMoney(sum / 36);  // divided by 36 though the weights add up to 57: kept as tuned
}
