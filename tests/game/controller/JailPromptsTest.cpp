// The person's ways out of jail from the dock, and autosell.

#include <gtest/gtest.h>

#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace E = ControllerEvents;

using JailPrompts = ControllerTest;

// The same dock event is sent twice, with money one below the bail and then exactly equal to it,
// so the two halves pin both sides of the limit.
TEST_F(JailPrompts, TheBailIsAskedForOnlyWhenItCanBePaid) {
    beginFirstTurn(2);
    Player& me = player(0);
    // Zero jail turns means the player sits in jail; it does not mean he is free.
    me.m_jailTurns = 0;
    const int32_t bail = c->getNetGame()->getJailCost();
    me.m_money = bail - 1;
    c->handleEvent(E::kEventDockPayBail, 0);
    ASSERT_NE(ui->getShownDialog(), nullptr);
    EXPECT_EQ(ui->getShownDialog()->m_iKind, DialogInit::KindMessage);
    // With no handler on the message, pressing Ok has nothing to pay with, so jail and money must
    // both stay as they were.
    EXPECT_EQ(ui->getShownDialog()->m_pHandler, nullptr);
    ui->pressDialogButton(DialogButtons::Ok);
    settle();
    EXPECT_TRUE(me.isInJail());
    EXPECT_EQ(me.getMoney(), bail - 1);

    // Exactly the bail is enough: the payment leaves 0, and the earlier message is already closed,
    // so the dialog read next is the question.
    me.m_money = bail;
    c->handleEvent(E::kEventDockPayBail, 0);
    ASSERT_NE(ui->getShownDialog(), nullptr);
    EXPECT_EQ(ui->getShownDialog()->m_iKind, DialogInit::KindQuestion);
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_FALSE(me.isInJail());
    EXPECT_EQ(me.getMoney(), 0);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxJailBars);
}

TEST_F(JailPrompts, AHolderOfBothCardsUsesTheSecondDecksCard) {
    beginFirstTurn(2);
    Player& me = player(0);
    me.m_jailTurns = 0;
    me.setHasGetOutOfJailFreeCard(0, 1);
    me.setHasGetOutOfJailFreeCard(1, 1);
    c->handleEvent(E::kEventDockUseJailCard, 0);
    ASSERT_NE(ui->getShownDialog(), nullptr);
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_FALSE(me.isInJail());
    // Slot 0 keeps its card and slot 1 is spent, so only one card pays for the release.
    EXPECT_TRUE(me.hasGetOutOfJailFreeCard(0));
    EXPECT_FALSE(me.hasGetOutOfJailFreeCard(1));
}

TEST_F(JailPrompts, AutosellAimsAtTheBailInJailAndAtNothingOwedOutside) {
    struct Case {
        const char* name;
        bool jailed;
        int32_t money;
        bool ownsSquare;
        int32_t atLeast;  // the money afterwards; INT32_MIN: unchanged, with the error message
    } const cases[] = {
        {"free, in debt", false, -10, true, 0},
        {"jailed, short of the bail", true, 10, true, -1},  // -1: the bail
        {"nothing to sell", false, -10, false, INT32_MIN},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        beginFirstTurn(2);
        Player& me = player(0);
        if (k.jailed) me.m_jailTurns = 0;
        me.m_money = k.money;
        if (k.ownsSquare) c->getNetGame()->setPlayerAsPropertyOwner(0, 39);
        // Taken before the event, since a refused autosell must leave the state untouched.
        const int32_t state = c->getState();
        c->handleEvent(E::kEventDockAutosell, 0);
        if (k.atLeast == INT32_MIN) {
            EXPECT_EQ(me.getMoney(), k.money);
            EXPECT_EQ(c->getState(), state);
            ASSERT_NE(ui->getShownDialog(), nullptr);
            EXPECT_EQ(ui->getShownDialog()->m_iKind, DialogInit::KindMessage);
        } else {
            // The bail is read from the running game, so the table holds -1 in its place. A player
            // with 10 must reach the bail, while one at -10 need only reach 0. Mortgaging square
            // 39 may raise more than needed, hence at least.
            EXPECT_GE(me.getMoney(), k.atLeast == -1 ? c->getNetGame()->getJailCost() : k.atLeast);
            EXPECT_TRUE(c->getNetGame()->isPropertyMortgaged(39));
            EXPECT_EQ(c->getState(), StateAutosell);
        }
        // Rebuilding the fixture by hand keeps one case's money, mortgage and dialog out of the
        // next; the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

}  // namespace
