/*
 * Writes small content trees to disk, lets a ContentManager scan them and checks what the
 * catalogue then holds: the items it registers, their order and pack fields, the files it refuses
 * and the lines it logs. A test lays out its folders with item() and write() first and scans
 * afterwards; one that changes the tree later calls recomputeMaps() to have the change seen.
 * Expected values follow from names as much as from contents, because folders are visited in
 * bytewise name order and the first item found with an id wins. The language set through PxUtil is
 * shared by the whole process, so the two tests on currency following the language save it and put
 * it back.
 */
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "engine/core/PxUtil.h"
#include "tests/support/LogCapture.h"

namespace CatalogueTest {
namespace {

using CM = ContentManager;
using V = std::vector<uint32_t>;

TEST_F(Tree, NoContentFoldersGiveAnEmptyCatalogue) {
    scan();
    // The loop runs up to DLC_NUM_TYPES itself, one past the last real kind, so a kind outside the
    // range must also count as 0.
    for (int k = 0; k <= CM::DLC_NUM_TYPES; ++k) EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC(k)), 0) << k;
    EXPECT_EQ(cm->getActiveUIID(), 0u);
    EXPECT_EQ(cm->getBaseParticleListing(), nullptr);
    // Starts at 5 so that the 0 checked below proves the call wrote the count.
    unsigned long count = 5;
    const uint32_t* array = nullptr;
    cm->getTokensAsArray(count, array);
    EXPECT_EQ(count, 0u);
    // A marker that is compared but never dereferenced. It is not null, so a fill call that wrote
    // even a null into the caller's array would show.
    CM::Content_Token* untouched = reinterpret_cast<CM::Content_Token*>(0x1);
    cm->getTokens(&untouched);
    cm->getTokensFromSet(&untouched, CM::kZeriradSetId);
    EXPECT_EQ(untouched, reinterpret_cast<CM::Content_Token*>(0x1));
    EXPECT_TRUE(cm->getRefusedFiles().empty());
}

TEST_F(Tree, AnItemsListingEndsItsFolderUnlessASubfolderSortsFirst) {
    // "a_first" sorts before "listing.bin" and is scanned; "z_after" sorts after it and is not.
    item("tok", 10, Cat::kToken);
    item("tok/a_first", 11, Cat::kToken);
    item("tok/z_after", 12, Cat::kToken);
    // A set's listing does not end the scan: its subfolders are items.
    const Bytes setPack = Cat::writeSetPack({});
    item("set", 20, Cat::kSet, &setPack);
    item("set/z_inside", 21, Cat::kToken);
    // Kinds 7 and 9 are no items, and the scan goes on with the folder's other entries.
    item("odd7", 30, 7);
    item("odd7/z_inside", 31, Cat::kToken);
    item("odd9", 32, 9);
    item("odd9/z_inside", 33, Cat::kToken);
    // An empty listing is no item either, and nothing is refused.
    write("content_full_zerirad/empty/listing.bin", {});
    item("empty/z_inside", 34, Cat::kToken);
    scan();
    // Of the tokens written, 12 alone is absent, because its folder sorts behind tok's listing. 31
    // and 33 are found below listings of kinds 7 and 9, and 34 below an empty one.
    EXPECT_EQ(tokens(), (V{10, 11, 21, 31, 33, 34}));
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_SET), 1);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_NUM_TYPES), 0);
    EXPECT_EQ(cm->getToken(21)->m_folder, "content_full_zerirad/set/z_inside");
    EXPECT_EQ(cm->getSet(20)->m_folder, "content_full_zerirad/set");
    EXPECT_TRUE(cm->getRefusedFiles().empty());
}

TEST_F(Tree, DuplicateIdsKeepTheItemFoundFirst) {
    item("a", 7, Cat::kToken);
    item("b", 7, Cat::kToken);
    // The two packs differ in nothing but the button image, which tells later whose data was kept.
    Cat::EnvironmentPack one, two;
    one.buttonImage = "first.png";
    two.buttonImage = "second.png";
    const Bytes p1 = Cat::writeEnvironmentPack(one), p2 = Cat::writeEnvironmentPack(two);
    item("e1", 5, Cat::kEnvironment, &p1);
    item("e2", 5, Cat::kEnvironment, &p2);
    // Uses the same pack bytes as e2 under an id of its own, so e2 loses because of its id and not
    // because of its contents.
    item("e3", 6, Cat::kEnvironment, &p2);
    const uint16_t none[9] = {};
    // The fourth argument ends up in m_shortMoney: 1 for r1 and 0 for r2. A true value at the end
    // therefore means r1 was kept.
    const Bytes r1 = rulesHead(2, "", none, 1), r2 = rulesHead(2, "", none, 0);
    item("r1", 3, Cat::kRules, &r1);
    item("r2", 3, Cat::kRules, &r2);
    // The second tree comes after the first: its duplicate loses too.
    write("content/x/listing.bin", Cat::writeListing(7, Cat::kToken));
    scan();
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_TOKEN), 1);
    EXPECT_EQ(cm->getToken(7)->m_folder, "content_full_zerirad/a");
    unsigned long count = 0;
    const uint32_t* array = nullptr;
    cm->getTokensAsArray(count, array);
    // The id array has to drop the duplicate as well, not just the count by kind.
    EXPECT_EQ(V(array, array + count), V{7});
    EXPECT_EQ(environments(), (V{5, 6}));  // keyed 0 and 1: the loser takes no place in the order
    EXPECT_EQ(cm->getEnvironment(5)->m_buttonImage, "first.png");
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_RULES), 1);
    EXPECT_TRUE(cm->getRuleSet(3)->m_shortMoney);
}

TEST_F(Tree, EnvironmentsComeInDiscoveryOrderAndTheOthersAscending) {
    const Bytes env = Cat::writeEnvironmentPack({});
    // Discovery follows the bytewise order of the names, whatever order the folders were made in.
    item("b", 0x100, Cat::kEnvironment, &env);
    item("a", 0x300, Cat::kEnvironment, &env);
    item("C", 0x200, Cat::kEnvironment, &env);  // upper case sorts first
    // y holds the lower id but x is found first, so the ascending result below cannot come from
    // discovery order.
    item("tokens/y", 0x20, Cat::kToken);
    item("tokens/x", 0x30, Cat::kToken);
    // 0x50 is the lowest environment id, yet it is expected last, since the content tree is
    // scanned after content_full_zerirad.
    write("content/first/listing.bin", Cat::writeListing(0x50, Cat::kEnvironment));
    write("content/first/pack.bin", env);
    scan();
    EXPECT_EQ(environments(), (V{0x200, 0x300, 0x100, 0x50}));
    EXPECT_EQ(tokens(), (V{0x20, 0x30}));
    // Rebuilding gives the same again.
    cm->recomputeMaps();
    // A rebuild that added to the old order instead of starting afresh would list these four
    // twice.
    EXPECT_EQ(environments(), (V{0x200, 0x300, 0x100, 0x50}));
    EXPECT_EQ(cm->getEnvironment(0x50)->m_folder, "content/first");
}

TEST_F(Tree, EnvironmentAndSetPacks) {
    struct Case {
        const char* folder;
        uint16_t version;
    };
    uint32_t id = 1;
    for (const Case c : {Case{"v1", 1}, Case{"v2", 2}, Case{"v3", 3}}) {
        Cat::EnvironmentPack p;
        // All three versions are given the same extra text. Version 1 must read back without it
        // and still find the three names that follow in their proper fields.
        p.version = c.version;
        p.extra = "extra text";
        p.buttonImage = "button.png";
        p.previewImage = "preview.png";
        p.model = "board.pod";
        const Bytes bytes = Cat::writeEnvironmentPack(p);
        item(c.folder, id++, Cat::kEnvironment, &bytes);
    }
    Cat::SetPack set;
    // 99 is never installed. It still counts towards the set's size and still has the set as its
    // parent, but it yields no item.
    set.environments = {2, 99};
    set.uiPacks = {40};
    const Bytes setBytes = Cat::writeSetPack(set);
    item("set", 0xEE, Cat::kSet, &setBytes);
    item("set/ui", 40, Cat::kUI);
    item("nopack", 50, Cat::kEnvironment);  // no pack: not registered
    scan();
    ASSERT_EQ(environments(), (V{1, 2, 3}));
    const CM::Content_Environment* v1 = cm->getEnvironment(1);
    EXPECT_FALSE(v1->m_hasExtra);
    EXPECT_EQ(v1->m_buttonImage, "button.png");
    EXPECT_EQ(v1->m_previewImage, "preview.png");
    EXPECT_EQ(v1->m_model, "board.pod");
    for (uint32_t v : {2u, 3u}) {
        const CM::Content_Environment* e = cm->getEnvironment(v);
        EXPECT_TRUE(e->m_hasExtra);
        EXPECT_EQ(e->m_extra, "extra text");
        EXPECT_EQ(e->m_model, "board.pod");
    }
    const CM::Content_Set* s = cm->getSet(0xEE);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->m_rules.empty());
    EXPECT_EQ(s->m_environments, (V{2, 99}));
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_ENVIRONMENT, 0xEE), 2);
    EXPECT_EQ(cm->getNumberOfContentForTypeFromSet(CM::DLC_RULES, 0xEE), 0);
    CM::Content_Environment* fromSet[2] = {};
    cm->getEnvironmentsFromSet(fromSet, 0xEE);
    EXPECT_EQ(fromSet[0], cm->getEnvironment(2));
    // Slots keep the set's own order, so the missing 99 leaves a null in slot 1 and a caller must
    // test each pointer before using it.
    EXPECT_EQ(fromSet[1], nullptr);  // listed, not installed
    CM::Content_UI* ui[1] = {};
    cm->getUIPacksFromSet(ui, 0xEE);
    EXPECT_EQ(ui[0], cm->getUI(40));
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_ENVIRONMENT, 99), 0xEEu);
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_UI, 40), 0xEEu);
    // Id 2 is listed by the set, but as an environment. The parent look-up goes by kind and id
    // together, so a token with that id has no parent.
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_TOKEN, 2), 0u);
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_SET, 0xEE), 0u);
    EXPECT_EQ(cm->getEnvironment(50), nullptr);
}

TEST_F(Tree, ShortOrInconsistentFilesAreRefusedByName) {
    struct Case {
        const char* folder;
        uint8_t kind;
        Bytes pack;     // empty: no pack file
        Bytes listing;  // empty: a whole listing
    };
    Cat::EnvironmentPack longName;
    longName.buttonImage = std::string(600, 'b');  // cut in the copy, stepped over whole
    longName.previewImage = "p.png";
    // The two FF bytes stand where the first text's length belongs. Read as a signed 16-bit number
    // they give -1, which must be refused and not used as a size.
    Bytes negative = {1, 0, 0xFF, 0xFF, 'a'};
    Bytes setPastEnd = {1, 0, 0, 0, 3, 0, 1, 0, 0, 0};  // three rules ids announced, one there
    const uint16_t none[9] = {};
    Bytes rulesCut = rulesHead(3, "Named", none);
    // Behind the five-letter name the currency block starts at byte 16 and needs nine 16-bit
    // entries, up to byte 34. Cutting at 20 leaves two of them.
    rulesCut.resize(20);
    const Case cases[] = {
        {"listing3", Cat::kToken, {}, {1, 0, 9}},
        {"envshort", Cat::kEnvironment, {1, 0, 4, 0, 'a'}, {}},
        {"envnegative", Cat::kEnvironment, negative, {}},
        {"envlong", Cat::kEnvironment, Cat::writeEnvironmentPack(longName), {}},
        {"set", Cat::kSet, setPastEnd, {}},
        {"rules", Cat::kRules, rulesCut, {}},
        {"rules3", Cat::kRules, {1, 0, 4}, {}},
    };
    // Ids follow the table's order from 100, so envlong, the fourth case, is 103. It is the one
    // case that must survive.
    uint32_t id = 100;
    for (const Case& c : cases) {
        write(std::string("content_full_zerirad/") + c.folder + "/listing.bin",
              c.listing.empty() ? Cat::writeListing(id, c.kind) : c.listing);
        if (!c.pack.empty()) write(std::string("content_full_zerirad/") + c.folder + "/pack.bin", c.pack);
        ++id;
    }
    item("good", 1, Cat::kToken);
    scan();
    // Refusals are listed in the order the scan meets the folders, which is by name and not by the
    // table above: envnegative comes before envshort.
    EXPECT_EQ(
        cm->getRefusedFiles(),
        (std::vector<std::string>{"content_full_zerirad/envnegative/pack.bin", "content_full_zerirad/envshort/pack.bin",
                                  "content_full_zerirad/listing3/listing.bin", "content_full_zerirad/rules/pack.bin",
                                  "content_full_zerirad/rules3/pack.bin", "content_full_zerirad/set/pack.bin"}));
    EXPECT_EQ(tokens(), V{1});
    EXPECT_EQ(environments(), V{103});
    EXPECT_EQ(cm->getEnvironment(103)->m_buttonImage, std::string(511, 'b'));
    // The name before this one is kept to 511 characters, but reading must move on by all 600.
    // Moving on by 511 would start this field in the middle of the b's.
    EXPECT_EQ(cm->getEnvironment(103)->m_previewImage, "p.png");
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_RULES), 0);
    EXPECT_EQ(cm->getNumberOfContentForType(CM::DLC_SET), 0);
}

// What makes no item, or an item no set offers, is named in the log, though nothing is refused.
TEST_F(Tree, MissingAndUnlistedContentIsNamed) {
    write("content_full_zerirad/ui/ui.bundle/button.png", {1});  // pictures without their listing
    write("content_full_zerirad/lost/pack.bin", {1, 0, 0, 0});   // a pack without its listing
    item("bare", 20, Cat::kSet);                                 // a set without its pack
    write("content_full_zerirad/empty/listing.bin", {});
    Cat::SetPack listed;
    // 77 is not installed and appears in the log as eight hex digits, 0000004D. 5 is both listed
    // and installed, so no line is expected for it.
    listed.tokens = {5, 77};
    const Bytes setPack = Cat::writeSetPack(listed);
    item("set", 21, Cat::kSet, &setPack);
    item("set/tok", 5, Cat::kToken);
    item("stray", 6, Cat::kToken);
    // Capturing has to begin before the scan, because the lines are written while it runs.
    qv_test::LogCapture log;
    scan();
    EXPECT_EQ(tokens(), (V{5, 6}));
    // Each line is looked for on its own, so their order is free, but the prefix and the line end
    // are part of the match.
    for (const char* line :
         {"content: content_full_zerirad/ui/listing.bin is missing beside ui.bundle: the folder is no content",
          "content: content_full_zerirad/lost/listing.bin is missing beside pack.bin: the folder is no content",
          "content: content_full_zerirad/bare/pack.bin: missing: the set is not installed",
          "content: content_full_zerirad/empty/listing.bin: empty: the folder is no content",
          "content: content_full_zerirad/set/pack.bin lists the token pack 0000004D, which is not installed",
          "content: content_full_zerirad/stray/listing.bin: the token pack 00000006 is in no set"})
        EXPECT_NE(log.text().find(std::string("ERROR:  ") + line + "\n"), std::string::npos) << line << "\n"
                                                                                             << log.text();
    EXPECT_TRUE(cm->getRefusedFiles().empty());
}

TEST_F(Tree, RulesPackHeadsAndCurrencyBlocks) {
    // Every entry but the second has a letter of its own, so a wrong index shows up as a wrong
    // letter.
    const uint16_t currency[9] = {'A', 0, 'C', 'D', 'E', 'F', 'G', 'H', 'I'};  // the UK entry is 0
    const Bytes v1 = rulesHead(1, "", currency, 1, 0, 0x0BADF00Du);
    const Bytes v2 = rulesHead(2, "", currency, 0, 1);
    const Bytes v3 = rulesHead(3, "Named", currency);
    // The block starts at 9 without a name and at 16 behind a name of five letters.
    ASSERT_EQ(v2[9], 'A');
    ASSERT_EQ(v3[16], 'A');
    item("r1", 1, Cat::kRules, &v1);
    item("r2", 2, Cat::kRules, &v2);
    item("r3", 3, Cat::kRules, &v3);
    item("r4", 4, Cat::kRules);  // no pack file: listed with the defaults
    struct Language {
        uint32_t bit;
        char16_t currency;
        const char* localization;
        const char* locale;
    };
    // Each language is a single bit. Bit 256 has no entry in the block and gives "$", while 512
    // takes the ninth and last entry, so the index is not simply the bit's position. 0 and 3 are
    // not single languages and fall back to "$" and enUS.
    const Language languages[] = {
        {1, 'A', "enus", "enUS"},    {2, '$', "enuk", "enUK"},   {4, 'C', "frfr", "frFR"},  {8, 'D', "dede", "deDE"},
        {16, 'E', "eses", "esES"},   {32, 'F', "itit", "itIT"},  {64, 'G', "jajp", "jaJP"}, {128, 'H', "kokr", "koKR"},
        {256, '$', nullptr, "ptPT"}, {512, 'I', "zhcn", "zhCN"}, {0, '$', nullptr, "enUS"}, {3, '$', nullptr, "enUS"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(l.bit);
        pellix::PxUtil::setLanguage(l.bit);
        scan();
        ASSERT_EQ(cm->getNumberOfContentForType(CM::DLC_RULES), 4);
        // The three packs have three head versions, so this also checks that the block is found in
        // each layout.
        for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(cm->getCurrencyCharForRulePack(id), l.currency) << id;
        EXPECT_EQ(cm->getCurrencyCharForRulePack(4), u'$');
        EXPECT_EQ(cm->getCurrencyCharForRulePack(77), u'$');
        EXPECT_STREQ(CM::getLocaleString(), l.locale);
        if (l.localization) {
            EXPECT_STREQ(CM::getLocalizationCode(), l.localization);
            ASSERT_NE(CM::getLocalization(), nullptr);
            EXPECT_EQ(CM::getLocalization(), CM::getLocalization());  // one shared string per code
        } else {
            EXPECT_EQ(CM::getLocalizationCode(), nullptr);
            EXPECT_EQ(CM::getLocalization(), nullptr);
        }
    }
    const CM::Content_Rules* r1 = cm->getRuleSet(1);
    EXPECT_EQ(r1->m_packValue, 0x0BADF00Du);
    EXPECT_TRUE(r1->m_shortMoney);
    EXPECT_FALSE(r1->m_noMoneyStacks);
    EXPECT_TRUE(cm->getRuleSet(2)->m_noMoneyStacks);
    EXPECT_EQ(cm->getRuleSet(3)->m_name, "Named");
    EXPECT_EQ(cm->getRuleSet(2)->m_name, "");
    // Without a pack file the rules item is still registered, unlike an environment or a set, and
    // its flags and string handles keep their defaults.
    const CM::Content_Rules* r4 = cm->getRuleSet(4);
    EXPECT_EQ(r4->m_folder, "content_full_zerirad/r4");
    EXPECT_FALSE(r4->m_shortMoney);
    EXPECT_EQ(r4->m_helpStrings, CM::kNoStrings);
    CM::Content_Rules* all[4] = {};
    cm->getRuleSets(all);
    EXPECT_EQ(all[0]->m_id, 1u);  // the game's first rules pack is the lowest id
    // The active currency character is the catalogue's own.
    EXPECT_EQ(cm->getCurrencyCharacter(), u'$');
    cm->setCurrencyCharacter(u'A');
    // The rebuild replaces the items but must leave the chosen character alone.
    cm->recomputeMaps();
    EXPECT_EQ(cm->getCurrencyCharacter(), u'A');
}

// A rules pack's currency block: money follows a language chosen during the game (the deeds are printed in each
// language's currency), and a pack without a character for a language writes "$".
TEST_F(Tree, TheCurrencyFollowsTheLanguageOnceAPackGaveOnePerLanguage) {
    scan();
    const uint32_t before = pellix::PxUtil::getLanguage();
    // The eighth entry, for language 128, is 0. That is the case below that expects "$" in place
    // of a missing sign.
    const uint16_t block[9] = {u'$', 0x00A3, 0x20AC, 0x20AC, 0x20AC, 0x20AC, 0x00A5, 0, 0x00A5};
    // The block is handed over once. The loop then changes nothing but the language, so the
    // getter's answer must follow it without another call to the catalogue.
    cm->setCurrencyCharacters(block);
    const struct {
        uint32_t language;
        char16_t sign;
    } cases[] = {{1, u'$'}, {2, u'\u00A3'}, {8, u'\u20AC'}, {64, u'\u00A5'}, {128, u'$'}, {4, u'\u20AC'}};
    for (const auto& c : cases) {
        pellix::PxUtil::setLanguage(c.language);
        EXPECT_EQ(cm->getCurrencyCharacter(), c.sign) << "language " << c.language;
    }
    cm->setCurrencyCharacter(u'A');  // one character for every language again
    EXPECT_EQ(cm->getCurrencyCharacter(), u'A');
    pellix::PxUtil::setLanguage(before);
}

// The game asks for a pack's sign in the language of the moment (the statistics compare it with the active one):
// a language chosen after the scan gives that language's entry, not the scan's.
TEST_F(Tree, APacksCurrencyIsItsEntryForTheLanguageCurrentNow) {
    const uint16_t currency[9] = {'A', 0, 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    const Bytes head = rulesHead(3, "Named", currency);
    item("r1", 1, Cat::kRules, &head);
    const uint32_t before = pellix::PxUtil::getLanguage();
    pellix::PxUtil::setLanguage(1);
    // Scanned in language 1: had the sign been fixed here, every case below would give 'A'.
    scan();
    // Matches the pack's block except for the second entry, '$' where the pack has 0. Both ways of
    // asking must still agree for language 2.
    const uint16_t block[9] = {'A', '$', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    cm->setCurrencyCharacters(block);
    const struct {
        uint32_t language;
        char16_t sign;
    } cases[] = {{1, u'A'}, {8, u'D'}, {16, u'E'}, {2, u'$'}, {256, u'$'}, {512, u'I'}};
    for (const auto& c : cases) {
        pellix::PxUtil::setLanguage(c.language);
        EXPECT_EQ(cm->getCurrencyCharForRulePack(1), c.sign) << "language " << c.language;
        EXPECT_EQ(cm->getCurrencyCharForRulePack(1), cm->getCurrencyCharacter()) << "language " << c.language;
    }
    pellix::PxUtil::setLanguage(before);
}

TEST_F(Tree, TheActiveUIPackSurvivesARebuildWhileInstalled) {
    item("ui42", 42, Cat::kUI);
    item("ui43", 43, Cat::kUI);
    scan();
    unsigned short version = 9;
    unsigned long offset = 9;
    // For a UI pack the null result is no failure: there is no data to hand out, and the call's
    // effect is to make the pack active.
    EXPECT_EQ(cm->loadContent(CM::DLC_UI, 42, version, offset), nullptr);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(cm->getActiveUIID(), 42u);
    cm->recomputeMaps();
    EXPECT_EQ(cm->getActiveUIID(), 42u);
    EXPECT_EQ(cm->getUI(42)->m_folder, "content_full_zerirad/ui42");
    // With its folder gone the active pack cannot be kept, and the id falls back to 0 rather than
    // to the other installed pack, 43.
    fs::remove_all(root / "content_full_zerirad/ui42");
    cm->recomputeMaps();
    EXPECT_EQ(cm->getActiveUIID(), 0u);
    // Not back when it returns: nothing is active to remember.
    item("ui42", 42, Cat::kUI);
    cm->recomputeMaps();
    EXPECT_EQ(cm->getActiveUIID(), 0u);
    cm->loadContent(CM::DLC_UI, 7, version, offset);  // not installed: none active
    EXPECT_EQ(cm->getActiveUIID(), 0u);
    CM::Content_UI* packs[2] = {};
    cm->getUIPacks(packs);
    EXPECT_EQ(packs[0]->m_id, 42u);
    EXPECT_EQ(packs[1]->m_id, 43u);
}

TEST_F(Tree, AppendToDirNeverOverflows) {
    // Eight bytes hold "abc", the separator, "def" and the terminator. The remaining "ghij" is
    // dropped.
    char buffer[8] = "abc";
    CM::appendToDir(buffer, sizeof buffer, "defghij");
    EXPECT_STREQ(buffer, "abc/def");
    // The buffer is already full, so the call adds nothing, not even a separator.
    CM::appendToDir(buffer, sizeof buffer, "x");
    EXPECT_STREQ(buffer, "abc/def");
    // An empty directory still gets the separator, so "/ab" and its terminator fill the four bytes
    // exactly.
    char empty[4] = "";
    CM::appendToDir(empty, sizeof empty, "ab");
    EXPECT_STREQ(empty, "/ab");
}

TEST_F(Tree, FolderPathsPastTheirBufferAreNotScanned) {
    // Grows by 40 characters a step, slash included, so it ends as 15 nested folders and 600
    // characters. The length comes from depth, with each single name kept short.
    std::string deep;
    while (deep.size() < 600) deep += "/folder_of_forty_characters_name_xxxxxxx";
    item("short", 1, Cat::kToken);
    // The leading slash is cut off to keep the path relative. "folder" sorts before "short", so
    // the scan meets the long path first and must carry on to the short one.
    item(deep.substr(1), 2, Cat::kToken);
    scan();
    EXPECT_EQ(tokens(), V{1});
}

}  // namespace
}  // namespace CatalogueTest

namespace CatalogueTest {
namespace {

TEST_F(Tree, EmptyRootsAreTheWorkingFolder) {
    item("tok", 10, Cat::kToken);
    const fs::path before = fs::current_path();
    // Empty roots resolve against the working folder, so it has to be the test's tree until the
    // rebuild is done.
    fs::current_path(root);
    cm = ContentManager::instantiate("", "");
    cm->recomputeMaps();
    // The working folder belongs to the whole process, so it is put back before the checks, which
    // need only the catalogue in memory.
    fs::current_path(before);
    EXPECT_EQ(tokens(), std::vector<uint32_t>{10});
    // An empty root must not leave a slash at the front of the folder.
    EXPECT_EQ(cm->getToken(10)->m_folder, "content_full_zerirad/tok");
}

}  // namespace
}  // namespace CatalogueTest

namespace CatalogueTest {
namespace {

TEST_F(Tree, AFolderLinkedIntoItselfIsScannedOnce) {
    item("set/tok", 10, Cat::kToken);
    const Bytes setPack = Cat::writeSetPack({});
    item("set", 20, Cat::kSet, &setPack);
    // Both links lead back to their own parent. Followed blindly, the path could grow without end
    // as set/again/again, and with two links the number of paths would double at each level.
    fs::create_directory_symlink(root / "content_full_zerirad/set", root / "content_full_zerirad/set/again");
    fs::create_directory_symlink(root / "content_full_zerirad/set", root / "content_full_zerirad/set/more");
    scan();
    EXPECT_EQ(tokens(), std::vector<uint32_t>{10});
    // The id alone would not reveal a second visit, since duplicates are dropped. The folder does:
    // "again" sorts before "tok", so following the link first would have recorded set/again/tok.
    EXPECT_EQ(cm->getToken(10)->m_folder, "content_full_zerirad/set/tok");
}

}  // namespace
}  // namespace CatalogueTest
