// The UI event records that carry the engine's, the rules' or the toolkit's objects: defaults, and the copies
// that own their strings.

#include <gtest/gtest.h>

#include "game/controller/ControllerRecords.h"

namespace {

TEST(ControllerRecords, Defaults) {
    BuildInit b;
    EXPECT_EQ(b.m_iPropertyCount, 0);
    EXPECT_EQ(b.m_pScene, nullptr);
    EXPECT_EQ(b.m_aMarkerPos[2].z, 0.0f);
    EXPECT_EQ(b.m_aInsightPos[3].x, 0.0f);
    for (const InsightWindowParam& w : b.m_aInsight) EXPECT_EQ(w.m_cPlayers, 4);
    LobbyData_Bluetooth lobby;
    EXPECT_EQ(lobby.m_iChange, 1);
    EXPECT_EQ(EventLogParam().m_iPlayer, -1);
    EXPECT_EQ(SaveGameSlotData().m_iCount, 0);
}

// Only the second image gets a name. The first keeps its null pointer, so the copy is tested with
// and without a string.
TEST(ControllerRecords, CardImageCopiesHoldTheirOwnName) {
    CardImageInit faces;
    faces.m_uiCount = 2;
    faces.m_pImages = new CardImage[2];
    faces.m_pImages[1].m_fTextWidth = 3.5f;
    faces.m_pImages[1].m_pImageName = Kestrin::dString::_alloc_impl()->initWithCString("card_b.png");
    CardImageInit copy;
    // Assigned after construction on purpose: this runs the assignment operator, into a record
    // that has no images yet.
    copy = faces;
    ASSERT_EQ(copy.m_uiCount, 2u);
    EXPECT_EQ(copy.m_pImages[1].m_fTextWidth, 3.5f);
    ASSERT_NE(copy.m_pImages[1].m_pImageName, nullptr);
    // Another string object with the same text. A shared pointer would tie the copy to the life of
    // the original's string.
    EXPECT_NE(copy.m_pImages[1].m_pImageName, faces.m_pImages[1].m_pImageName);
    EXPECT_STREQ(copy.m_pImages[1].m_pImageName->cString(), "card_b.png");
    EXPECT_EQ(copy.m_pImages[0].m_pImageName, nullptr);
}

}  // namespace
