#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/events/UIEventRecords.h"
#include "services/content/ContentManager.h"

namespace {

using CM = ContentManager;

constexpr uint32_t kTokens[8] = {0x48097F82u, 0xB75C0EFBu, 0x350D8A5Cu, 0xCAAEB198u,
                                 0x8CCAC289u, 0xB74D81E4u, 0x526A442Fu, 0x414DD11Bu};
constexpr uint32_t kEnvs[5] = {0x4F0DFAFCu, 0x19575D7Au, 0x327A0EB9u, 0x79443D5Eu, 0x0433C91Bu};

// Every test starts from, and leaves behind, the built-in installed set.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        cm = CM::getInstance();
        cm->installBuiltInContent();
    }
    void TearDown() override { cm->installBuiltInContent(); }
    std::vector<uint32_t> repair(std::vector<uint32_t> wanted, unsigned char zeriradOnly) {
        std::vector<uint32_t> out(wanted.size(), 0xDEADBEEFu);
        cm->adjustTokensFromActualTokens(wanted.data(), out.data(), wanted.size(), zeriradOnly);
        return out;
    }
    CM* cm = nullptr;
};

// The set-up form: the taken seats' chosen tokens are repaired into their classic or their local token.
TEST_F(ContentTest, SetUpRecordRepairKeepsTheChoicesAndSkipsInactiveSeats) {
    GameSetupData setup;
    const int32_t chosen[4] = {int32_t(kTokens[2]), 5, int32_t(kTokens[2]), 6};
    for (int i = 0; i < 4; ++i) {
        setup.m_aPlayers[i].m_iTokenActual = chosen[i];
        setup.m_aPlayers[i].m_iToken = setup.m_aPlayers[i].m_iTokenZerirad = -9;
    }
    setup.m_aPlayers[0].m_bActive = setup.m_aPlayers[2].m_bActive = 1;
    cm->adjustTokensFromActualTokens(setup, 0);
    EXPECT_EQ(uint32_t(setup.m_aPlayers[0].m_iToken), kTokens[2]);
    EXPECT_EQ(uint32_t(setup.m_aPlayers[2].m_iToken), kTokens[2]);
    EXPECT_EQ(setup.m_aPlayers[1].m_iToken, -9);  // inactive seats are not taken
    EXPECT_EQ(setup.m_aPlayers[3].m_iToken, -9);
    EXPECT_EQ(setup.m_aPlayers[0].m_iTokenZerirad, -9);

    // Classic only: every seat, the unavailable choices replaced in the classic availability order.
    cm->adjustTokensFromActualTokens(setup, 1);
    const std::vector<uint32_t> expected = repair({kTokens[2], 5, kTokens[2], 6}, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uint32_t(setup.m_aPlayers[i].m_iTokenZerirad), expected[i]) << i;
        EXPECT_EQ(setup.m_aPlayers[i].m_iTokenActual, chosen[i]) << i;  // the picks stay
    }
}

TEST_F(ContentTest, ClassicNumberTables) {
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CM::getZeriradTokenForTokenPack(kTokens[i]), i);
        EXPECT_EQ(CM::getTokenPackForZeriradToken(i), kTokens[i]);
        EXPECT_TRUE(CM::isTokenInOriginalZeriradPack(kTokens[i]));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CM::getZeriradEnvForEnvPack(kEnvs[i]), i);
        EXPECT_EQ(CM::getEnvPackForZeriradEnv(i), kEnvs[i]);
    }
    EXPECT_EQ(CM::getZeriradTokenForTokenPack(0x414DD11Bu), 7);
    EXPECT_EQ(CM::getZeriradTokenForTokenPack(5), -1);
    EXPECT_EQ(CM::getZeriradTokenForTokenPack(0), -1);
    // A token id is no environment and the reverse; ids above 32 bits match nothing.
    EXPECT_EQ(CM::getZeriradEnvForEnvPack(kTokens[0]), -1);
    EXPECT_EQ(CM::getZeriradTokenForTokenPack(kEnvs[0]), -1);
    EXPECT_EQ(CM::getZeriradTokenForTokenPack(0x100000000ul | kTokens[1]), -1);
    EXPECT_FALSE(CM::isTokenInOriginalZeriradPack(kEnvs[0]));
    for (unsigned long n : {8ul, 0xFFFFul, 0xFFFFFFFFul, ~0ul})
        EXPECT_EQ(CM::getTokenPackForZeriradToken(n), 0xFFFFFFFFul);
    for (unsigned long n : {5ul, ~0ul}) EXPECT_EQ(CM::getEnvPackForZeriradEnv(n), 0xFFFFFFFFul);
}

TEST_F(ContentTest, ClassicOnlyRepairKeepsAvailableChoicesAndHandsOutTheFirstFree) {
    struct Case {
        std::vector<uint32_t> wanted, expected;
    };
    const std::vector<Case> cases = {
        // Duplicates among available choices stay.
        {{0x350D8A5Cu, 5, 0x350D8A5Cu}, {0x350D8A5Cu, 0xB75C0EFBu, 0x350D8A5Cu}},
        {{6, 5}, {0xB75C0EFBu, 0x414DD11Bu}},
        // The first available id already held is skipped.
        {{0xB75C0EFBu, 5}, {0xB75C0EFBu, 0x414DD11Bu}},
        // A later holder counts too: 0x414DD11B is held by the last entry.
        {{0, 0, 0x414DD11Bu}, {0xB75C0EFBu, 0x526A442Fu, 0x414DD11Bu}},
        {{kTokens[3], kTokens[0], kTokens[7], kTokens[6]}, {kTokens[3], kTokens[0], kTokens[7], kTokens[6]}},
    };
    for (const Case& c : cases) EXPECT_EQ(repair(c.wanted, 1), c.expected);
}

TEST_F(ContentTest, RepairAgainstInstalledTokensInAscendingOrder) {
    // Without the flag the available ids are the installed ones, ascending: 0x350D8A5C is the lowest classic id.
    EXPECT_EQ(repair({5, 0x414DD11Bu}, 0), (std::vector<uint32_t>{0x350D8A5Cu, 0x414DD11Bu}));
    ASSERT_TRUE(cm->registerContent(CM::DLC_TOKEN, 0x00000010u));
    EXPECT_EQ(repair({5, 0x414DD11Bu}, 0), (std::vector<uint32_t>{0x10u, 0x414DD11Bu}));
    // An installed token from another pack stays without the flag and is replaced with it.
    EXPECT_EQ(repair({0x10u}, 0), (std::vector<uint32_t>{0x10u}));
    EXPECT_EQ(repair({0x10u}, 1), (std::vector<uint32_t>{0xB75C0EFBu}));
    // A classic token that is not installed is available only to the classic-only repair.
    ASSERT_TRUE(cm->removeContent(CM::DLC_TOKEN, 0xB75C0EFBu));
    EXPECT_EQ(repair({0xB75C0EFBu}, 0), (std::vector<uint32_t>{0x10u}));
    EXPECT_EQ(repair({0xB75C0EFBu}, 1), (std::vector<uint32_t>{0xB75C0EFBu}));
}

TEST_F(ContentTest, RepairStopsWhenTheAvailableTokensRunOut) {
    cm->clearContent();
    EXPECT_EQ(repair({1, 2}, 0), (std::vector<uint32_t>{0, 0}));
    cm->registerContent(CM::DLC_TOKEN, 0x30u);
    cm->registerContent(CM::DLC_TOKEN, 0x20u);
    EXPECT_EQ(repair({1, 0x30u, 2, 3}, 0), (std::vector<uint32_t>{0x20u, 0x30u, 0, 0}));
    // Nine players against the eight classic tokens: the ninth gets none.
    auto all = repair(std::vector<uint32_t>(9, 5), 1);
    EXPECT_EQ(all[0], 0xB75C0EFBu);
    EXPECT_EQ(all[7], 0x48097F82u);
    EXPECT_EQ(all[8], 0u);
    // In place: the wanted array is the result array.
    uint32_t ids[3] = {0x30u, 9, 0x30u};
    cm->adjustTokensFromActualTokens(ids, ids, 3, 0);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{0x30u, 0x20u, 0x30u}));
    cm->adjustTokensFromActualTokens(nullptr, ids, 3, 0);  // nothing to read: nothing written
    EXPECT_EQ(ids[1], 0x20u);
}

TEST_F(ContentTest, NearestEnvironment) {
    for (unsigned char classic : {0, 1}) {
        SCOPED_TRACE(int(classic));
        EXPECT_EQ(cm->remapEnvironment(0x19575D7Au + 1, classic), 0x19575D7Au);
        for (uint32_t env : kEnvs) EXPECT_EQ(cm->remapEnvironment(env, classic), env);
        // Exactly halfway between 0x4F0DFAFC and 0x79443D5E: the one listed first.
        EXPECT_EQ(cm->remapEnvironment(0x64291C2Du, classic), 0x4F0DFAFCu);
        // The distance wraps around: 0xFFFFFFF0 is nearer to 0x0433C91B than to 0x79443D5E.
        EXPECT_EQ(cm->remapEnvironment(0xFFFFFFF0u, classic), 0x0433C91Bu);
        EXPECT_EQ(cm->remapEnvironment(0, classic), 0x0433C91Bu);
    }
}

TEST_F(ContentTest, NearestEnvironmentCandidates) {
    // An installed environment outside the classic set answers itself among all, not among the classic ones.
    ASSERT_TRUE(cm->registerContent(CM::DLC_ENVIRONMENT, 0x19575D7Au + 2));
    EXPECT_EQ(cm->remapEnvironment(0x19575D7Au + 2, 0), 0x19575D7Au + 2);
    EXPECT_EQ(cm->remapEnvironment(0x19575D7Au + 2, 1), 0x19575D7Au);
    // Among all environments a tie goes to the one found first.
    EXPECT_EQ(cm->remapEnvironment(0x19575D7Au + 1, 0), 0x19575D7Au);
    cm->clearContent();
    cm->registerContent(CM::DLC_ENVIRONMENT, 300);
    cm->registerContent(CM::DLC_ENVIRONMENT, 100);
    EXPECT_EQ(cm->remapEnvironment(200, 0), 300u);
    // No classic set: no classic candidate, the id stays.
    EXPECT_EQ(cm->remapEnvironment(200, 1), 200u);
    // A classic set entry that is not installed is no candidate.
    cm->registerSet(CM::kZeriradSetId, {kEnvs[1], 100}, {}, {}, {});
    EXPECT_EQ(cm->remapEnvironment(kEnvs[1], 1), 100u);
    cm->clearContent();
    EXPECT_EQ(cm->remapEnvironment(200, 0), 200u);
}

TEST_F(ContentTest, BuiltInInstalledSet) {
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_SET), 1);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_TOKEN), 8);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_ENVIRONMENT), 5);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_RULES), 1);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_UI), 1);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_UI, CM::kZeriradSetId), 1);
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_UI, CM::kClassicUIPackId), CM::kZeriradSetId);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_NUM_TYPES), 0);
    ASSERT_NE(cm->getRuleSet(0x6246AD7Fu), nullptr);
    EXPECT_EQ(cm->getRuleSet(0x6246AD7Fu)->m_folder, "classic/rules");
    EXPECT_EQ(cm->getRuleSet(0x6246AD7Fu)->m_id, 0x6246AD7Fu);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_ENVIRONMENT, CM::kZeriradSetId), 5);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_TOKEN, CM::kZeriradSetId), 8);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_RULES, CM::kZeriradSetId), 1);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_SET, CM::kZeriradSetId), 0);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_TOKEN, 1234), 0);

    unsigned long count = 0;
    const uint32_t* ids = nullptr;
    cm->getTokensAsArray(count, ids);
    ASSERT_EQ(count, 8u);
    std::vector<uint32_t> sorted(std::begin(kTokens), std::end(kTokens));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), sorted);

    CM::Content_Environment* envs[5] = {};
    EXPECT_EQ(cm->getEnvironments(envs), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(envs[i]->m_id, kEnvs[i]);  // discovery order, not ascending
    CM::Content_Rules* rules[1] = {};
    cm->getRuleSets(rules);
    EXPECT_EQ(rules[0]->m_id, 0x6246AD7Fu);
}

TEST_F(ContentTest, RegisteringRemovingAndClearing) {
    EXPECT_FALSE(cm->registerContent(CM::DLC_TOKEN, kTokens[2]));  // already there: kept, count unchanged
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_TOKEN), 8);
    unsigned long count = 0;
    const uint32_t* ids = nullptr;
    cm->getTokensAsArray(count, ids);
    EXPECT_EQ(count, 8u);
    EXPECT_FALSE(cm->registerContent(CM::DLC_NUM_TYPES, 1));
    EXPECT_FALSE(cm->registerContent(CM::DLC_TOKEN, 0x100000000ul));
    EXPECT_EQ(cm->getToken(0x100000000ul | kTokens[2]), nullptr);
    // The same id may be installed as different kinds.
    EXPECT_TRUE(cm->registerContent(CM::DLC_UI, kTokens[2]));
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_UI), 2);

    EXPECT_TRUE(cm->removeContent(CM::DLC_ENVIRONMENT, kEnvs[1]));
    EXPECT_FALSE(cm->removeContent(CM::DLC_ENVIRONMENT, kEnvs[1]));
    EXPECT_EQ(cm->getEnvironment(kEnvs[1]), nullptr);
    EXPECT_TRUE(cm->registerContent(CM::DLC_ENVIRONMENT, kEnvs[1]));  // found again: now the last
    CM::Content_Environment* envs[5] = {};
    cm->getEnvironments(envs);
    EXPECT_EQ(envs[1]->m_id, kEnvs[2]);
    EXPECT_EQ(envs[4]->m_id, kEnvs[1]);
    // The set still lists it; a listed id that is missing gives a null entry.
    EXPECT_TRUE(cm->removeContent(CM::DLC_ENVIRONMENT, kEnvs[3]));
    CM::Content_Environment* fromSet[5] = {};
    cm->getEnvironmentsFromSet(fromSet, CM::kZeriradSetId);
    EXPECT_EQ(fromSet[0]->m_id, kEnvs[0]);
    EXPECT_EQ(fromSet[3], nullptr);

    cm->clearContent();
    for (int k = 0; k <= CM::DLC_NUM_TYPES; ++k) EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC(k)), 0);
    EXPECT_EQ(cm->getToken(kTokens[0]), nullptr);
    EXPECT_EQ(cm->getRuleSet(0x6246AD7Fu), nullptr);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_ENVIRONMENT, CM::kZeriradSetId), 0);
    cm->getTokensAsArray(count, ids);
    EXPECT_EQ(count, 0u);
    CM::Content_Environment* untouched = reinterpret_cast<CM::Content_Environment*>(0x1);
    cm->getEnvironments(&untouched);
    cm->getEnvironmentsFromSet(&untouched, CM::kZeriradSetId);
    EXPECT_EQ(untouched, reinterpret_cast<CM::Content_Environment*>(0x1));  // nothing written
}

TEST(ContentSingleton, CreatedOnFirstUseAndAfterDestroy) {
    CM* first = CM::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CM::getInstance(), first);
    EXPECT_EQ(CM::instantiate("/a", "/b"), first);
    CM::destroy();
    CM* again = CM::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getToken(0x48097F82u), nullptr);  // a new catalogue starts with the built-in set
}

}  // namespace
