// The plain UI event records: every record's defaults, and the copies that own arrays.

#include <gtest/gtest.h>

#include <cstring>

#include "game/events/UIEventRecords.h"

namespace {

// Pins the starting values of the plain UI event records and checks what assigning them does to
// arrays and pointers. Most cases default-construct a record on the stack and compare its fields
// with literals, so a changed default shows up as a failed line here. Later cases fill a record,
// assign it to another and look for shared storage. The tests share no state and can run in any
// order.
TEST(UIEventRecords, DialogsTutorialsAndPrompts) {
    DialogInit d;
    EXPECT_EQ(d.m_iKind, DialogInit::KindMessage);
    EXPECT_EQ(d.m_pTitle, nullptr);
    EXPECT_EQ(d.m_pMessage, nullptr);
    EXPECT_EQ(d.m_pHandler, nullptr);
    // Event slots start at -1 but data slots at 0, so clearing the whole record to zero bytes
    // would fail here.
    for (int32_t e : d.m_aiEvents) EXPECT_EQ(e, -1);
    for (intptr_t v : d.m_aData) EXPECT_EQ(v, 0);
    EXPECT_EQ(d.m_pPositiveTitle, nullptr);
    EXPECT_EQ(d.m_pOkTitle, nullptr);
    EXPECT_EQ(d.m_pNegativeTitle, nullptr);
    EXPECT_EQ(d.m_fAutoClose, 0.0f);

    PassDeviceInit p;
    EXPECT_EQ(p.m_pText, nullptr);
    EXPECT_EQ(p.m_iEvent, -1);
    EXPECT_EQ(p.m_pData, 0);

    TutorialInit t;
    EXPECT_EQ(t.m_iTutorial, 0);
    EXPECT_EQ(t.m_iChained, 0);
    EXPECT_EQ(t.m_iNextTutorial, 0);
    EXPECT_EQ(t.m_iEvent, -1);
    EXPECT_EQ(t.m_pEventData, 0);

    PurchaseInit buy;
    EXPECT_EQ(buy.m_uiNameId, 0u);
    EXPECT_EQ(buy.m_pDeedImage, nullptr);

    ManageInit m;
    EXPECT_EQ(m.m_iOwner, -1);
    EXPECT_EQ(m.m_iGroupValue, 0);
    EXPECT_EQ(m.m_pController, nullptr);

    InsightWindowParam w;
    EXPECT_EQ(w.m_cPlayers, 4);
    EXPECT_EQ(w.m_aChances[3], 0.0f);
    HouseInfo h;
    EXPECT_EQ(h.m_iHousesInBank, 0);
    EXPECT_EQ(h.m_iBuildCost, 0);
}

TEST(UIEventRecords, AuctionsAndTrades) {
    AuctionInit a;
    EXPECT_EQ(a.m_iPlayers, 0);
    // Samples a single slot; index 39 needs an array of at least 40 entries.
    EXPECT_EQ(a.m_acOwners[39], 0);
    EXPECT_EQ(a.m_aParticipants[3].m_bEliminated, 0);

    AuctionUIStateData s;
    EXPECT_EQ(s.m_iLeader, -1);
    EXPECT_EQ(s.m_iLeaderToken, 0);
    EXPECT_EQ(s.m_bBiddingOpen, 0);

    TradePartnersData partners;
    EXPECT_EQ(partners.m_cCount, 0);
    for (int8_t o : partners.m_acOwners) EXPECT_EQ(o, -1);
    // The field has to be able to hold 255: in a signed 8-bit type the same bits would read as -1
    // and fail.
    for (const TradePartnersPlayer& p : partners.m_aPartners) EXPECT_EQ(p.m_cPlayer, 255);

    TradeData t;
    for (const TradeProperty& p : t.m_aProperties) {
        EXPECT_EQ(p.m_cGroup, -1);
        EXPECT_EQ(p.m_cOwner, -1);
        EXPECT_EQ(p.m_bLocked, 0);
    }
    for (const TradePlayer& p : t.m_aSides) {
        EXPECT_EQ(p.m_cPlayer, 255);
        EXPECT_EQ(p.m_pName, nullptr);
    }
    // The trade screen keeps its own copy, the money step included.
    t.m_iDenomination = 10;
    // Indexes 5 and 1 are not the first elements, so a copy that took only the front of each array
    // would be caught.
    t.m_aProperties[5].m_bOffered = 1;
    t.m_aSides[1].m_iOffer = 150;
    // Constructed first and assigned after, so this exercises the assignment operator and not the
    // copy constructor.
    TradeData copy;
    copy = t;
    EXPECT_EQ(copy.m_iDenomination, 10);
    EXPECT_EQ(copy.m_aProperties[5].m_bOffered, 1);
    EXPECT_EQ(copy.m_aSides[1].m_iOffer, 150);

    TradeDeedData deed;
    EXPECT_EQ(deed.m_cHousesPerHotel, 0);
}

TEST(UIEventRecords, SetUpHouseRulesAndMenus) {
    PlayerSelectData seat;
    EXPECT_EQ(seat.m_bActive, 0);
    // Several seat defaults are not zero, so a seat cannot be reset by clearing its bytes.
    EXPECT_EQ(seat.m_bHuman, 1);
    EXPECT_EQ(seat.m_bReady, 1);
    EXPECT_EQ(seat.m_iAILevel, 2);
    EXPECT_EQ(seat.m_uiNetVersion, 5u);
    EXPECT_EQ(seat.m_pTokens, nullptr);
    EXPECT_EQ(seat.m_aName[15], 0);

    GameSetupData setup;
    EXPECT_EQ(setup.m_pRememberedRules, nullptr);
    EXPECT_EQ(setup.m_Wireless.m_iConnectionType, -1);
    EXPECT_EQ(setup.m_Wireless.m_iNetVersion, 5);
    EXPECT_EQ(setup.m_Wireless.m_cMySlot, 255);
    // Compares two default-made records, which would hold whatever the defaults were; the next
    // line pins one to zero.
    EXPECT_EQ(setup.m_Rules, HouseRulesData());
    EXPECT_EQ(HouseRulesData().m_sMaxHotels, 0);  // every rule zero, the hotel limit included

    HouseRulesPacketData codes;
    EXPECT_EQ(codes.m_cAuction, 0);
    HouseRulesTransmitData transmit;
    for (PlayerSelectData* r : transmit.m_apRecipients) EXPECT_EQ(r, nullptr);
    GameSetupAvailabilityCheck check;
    EXPECT_EQ(check.m_bRoom, 0);
    BootPlayerArg boot;
    EXPECT_EQ(boot.m_pName, nullptr);
    GameSetupRequestData request;
    EXPECT_EQ(request.m_bTeacher, 0);
    EXPECT_EQ(WiFiMenuState().m_bSavesPresent, 0);
    EXPECT_EQ(PlayGameSettings().m_bResumable, 0);
    EXPECT_EQ(LoadGameData().m_iSlot, 0);
    EXPECT_EQ(BuildParam().m_bAdd, 0);
    EXPECT_EQ(LanguageSelectionData().m_bAskLanguage, 1);
    EXPECT_EQ(ChatFromPacket().m_aMessage[255], 0);
}

TEST(UIEventRecords, SeatCopiesOwnTheirTokenLists) {
    PlayerSelectData a;
    a.m_uiTokenCount = 3;
    // Nothing in the test deletes this array, since the seat owns it. The count is set to match
    // its length of 3.
    a.m_pTokens = new uint32_t[3]{7, 8, 9};
    a.m_aName[0] = u'Q';
    PlayerSelectData b;
    b.m_uiTokenCount = 1;
    // One entry against a's three: reusing this array for the copy would write past its end.
    b.m_pTokens = new uint32_t[1]{1};
    b = a;  // b's old list is freed (a leak checker sees a miss)
    // Stops the test if the list is shared, as the write through a below would then change b too.
    ASSERT_NE(b.m_pTokens, a.m_pTokens);
    EXPECT_EQ(b.m_uiTokenCount, 3u);
    EXPECT_EQ(b.m_pTokens[2], 9u);
    EXPECT_EQ(b.m_aName[0], u'Q');
    a.m_pTokens[2] = 0;
    EXPECT_EQ(b.m_pTokens[2], 9u);
    // Going through a reference keeps compilers from warning about a plain b = b. Freeing the old
    // list before copying, with no check for self, would lose the values.
    PlayerSelectData& same = b;
    b = same;  // assigning a seat to itself keeps its list
    EXPECT_EQ(b.m_pTokens[1], 8u);

    GameSetupData s, t;
    // The seat's list is now 7, 8, 0, and the setup gets its own copy of it.
    s.m_aPlayers[1] = a;
    // Lives on the stack and is destroyed before s and t, so neither setup may free it or read it
    // while being destroyed.
    HouseRulesData remembered;
    s.m_pRememberedRules = &remembered;
    t = s;
    // Copying the setup has to copy each seat by its own assignment; a bytewise copy would leave
    // two owners freeing one list.
    EXPECT_NE(t.m_aPlayers[1].m_pTokens, s.m_aPlayers[1].m_pTokens);
    EXPECT_EQ(t.m_pRememberedRules, &remembered);  // a plain pointer
}

}  // namespace
