// The part of a rules pack in front of the rule set: where the rule set begins, and refusals with their reason.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "game/rules/RulePackHeader.h"
#include "tests/support/LogCapture.h"

namespace {

namespace rules = Quorvane::Content::Rules;

// A pack changed after writing, sealed again: what a reader then refuses is the change, not the seal.
std::vector<uint8_t> resealed(std::vector<uint8_t> pack) {
    RulePackHeader::seal(pack.data(), pack.size());
    return pack;
}

// The refusal of a pack: its reason, and the log line that says the same.
std::string refusal(const std::vector<uint8_t>& pack, std::string& log) {
    RulePackHeader header;
    std::string error;
    qv_test::StartLogCapture();
    EXPECT_FALSE(header.read(pack.data(), pack.size(), error));
    log = qv_test::TakeLogCapture();
    return error;
}

TEST(RulePackHeader, TheRuleSetBeginsAfterTheBoardBlock) {
    const rules::RulesPackDescription description = rules::defaultRulesPack();
    const std::vector<uint8_t> pack = rules::writeRulesPack(description, rules::kPackVersion);
    RulePackHeader header;
    std::string error;
    ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
    EXPECT_EQ(pack.size() - header.ruleSetOffset, rules::writeRuleSet(description.ruleSet, rules::kPackVersion).size());
    EXPECT_EQ(header.cardImages.size(), description.cardFaces.size());
}

// The head alone is what the content catalogue reads of a pack; the whole read begins with the same fields.
TEST(RulePackHeader, TheHeadIsReadAloneAndAtTheStartOfTheWholeRead) {
    rules::RulesPackDescription description = rules::defaultRulesPack();
    description.shortMoney = 1;
    description.name = std::string(600, 'n');  // cut to the longest name kept
    for (int k = 0; k < 9; ++k) description.currency[k] = uint16_t(0x20AC + k);
    const std::vector<uint8_t> pack = rules::writeRulesPack(description, rules::kPackVersion);
    const size_t headEnd = 9 + 2 + description.name.size() + 18;

    RulePackHeader head;
    ASSERT_TRUE(head.readHead(pack.data(), headEnd));
    RulePackHeader whole;
    std::string error;
    ASSERT_TRUE(whole.read(pack.data(), pack.size(), error)) << error;
    for (const RulePackHeader* h : {&head, &whole}) {
        EXPECT_EQ(h->version, rules::kPackVersion);
        EXPECT_EQ(h->packValue, RulePackHeader::sealOf(pack.data(), pack.size()));
        EXPECT_EQ(h->shortMoney, 1);
        EXPECT_EQ(h->noMoneyStacks, 0);
        EXPECT_EQ(h->name, std::string(RulePackHeader::kMaxName, 'n'));
        for (int k = 0; k < 9; ++k) EXPECT_EQ(h->currency[k], 0x20AC + k) << k;
    }
    // One byte short of the head: the head alone fails, and the whole read says so.
    EXPECT_FALSE(head.readHead(pack.data(), headEnd - 1));
    std::string log;
    EXPECT_EQ(refusal(resealed(std::vector<uint8_t>(pack.begin(), pack.begin() + long(headEnd - 1))), log),
              "rules pack refused at byte " + std::to_string(headEnd - 2) + ": header too short");
    // A version 2 pack has no name.
    const std::vector<uint8_t> old = rules::writeRulesPack(description, 2);
    ASSERT_TRUE(head.readHead(old.data(), old.size()));
    EXPECT_EQ(head.name, "");
    EXPECT_EQ(head.currency[8], 0x20AC + 8);
}

TEST(RulePackHeader, RefusalsSayWhereAndWhy) {
    const rules::RulesPackDescription description = rules::defaultRulesPack();
    const std::vector<uint8_t> good = rules::writeRulesPack(description, rules::kPackVersion);
    // Where the parts begin in the default pack (version 5: the name block is there).
    const size_t icons = 9 + 2 + description.name.size() + 18;
    size_t ids = icons;
    for (const std::string& icon : description.mortgageIcon) ids += 2 + icon.size();
    const size_t faces = ids + 24 + 72 + 2;

    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        const char* reason;  // after "rules pack refused at byte N: "
        size_t at;
    };
    auto cut = [&](size_t length) { return resealed(std::vector<uint8_t>(good.begin(), good.begin() + long(length))); };
    auto with = [](void (*change)(rules::RulesPackDescription&)) {
        rules::RulesPackDescription d = rules::defaultRulesPack();
        change(d);
        return rules::writeRulesPack(d, rules::kPackVersion);
    };
    std::vector<uint8_t> newer = good;
    newer[0] = rules::kPackVersion + 1;
    const Case cases[] = {
        {"cut in the currencies", cut(icons - 3), "header too short", icons - 4},
        {"cut in the icon names", cut(icons + 1), "mortgage icon names run past the end", icons},
        {"cut in the string ids", cut(ids + 10), "string ids run past the end", ids + 8},
        {"cut in the card faces", cut(faces + 3), "card faces run past the end", faces + 2},  // after its length
        {"cut in the board block", cut(good.size() - rules::writeRuleSet(description.ruleSet, 5).size() - 2),
         "board block runs past the end", good.size() - rules::writeRuleSet(description.ruleSet, 5).size() - 4},
        // Pack strings become parts of texture paths.
        {"icon outside the pack folder", with([](rules::RulesPackDescription& d) { d.mortgageIcon[3] = "../icon"; }),
         "mortgage icon name leaves the pack folder", 0},
        {"card face outside the pack folder",
         with([](rules::RulesPackDescription& d) { d.cardFaces[1].image = "/etc/face"; }),
         "card face name leaves the pack folder", 0},
        {"a version this reader does not know", resealed(newer), "version 6 is newer than 5", 0},
        {"shorter than the seal", std::vector<uint8_t>(good.begin(), good.begin() + 5),
         "shorter than its version and seal", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log;
        const std::string error = refusal(c.pack, log);
        const std::string tail = std::string(": ") + c.reason;
        EXPECT_EQ(error.rfind("rules pack refused at byte ", 0), 0u) << error;
        ASSERT_GE(error.size(), tail.size());
        EXPECT_EQ(error.substr(error.size() - tail.size()), tail);
        if (c.at) {
            EXPECT_EQ(error, "rules pack refused at byte " + std::to_string(c.at) + tail);
        }
        EXPECT_EQ(log, "ERROR:  " + error + "\n");
    }
}

// The seal is zlib's CRC-32 of every byte but its own four; any change to the file, a byte no field reads or
// one cut from the end included, is refused before a field is taken.
TEST(RulePackHeader, EveryByteIsSealed) {
    const std::vector<uint8_t> good = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
    uLong reference = crc32(0L, Z_NULL, 0);
    reference = crc32(reference, good.data(), RulePackHeader::kPackValueAt);
    reference =
        crc32(reference, good.data() + RulePackHeader::kSealedFrom, uInt(good.size() - RulePackHeader::kSealedFrom));
    const uint32_t stored =
        uint32_t(good[2]) | uint32_t(good[3]) << 8 | uint32_t(good[4]) << 16 | uint32_t(good[5]) << 24;
    EXPECT_EQ(stored, uint32_t(reference));

    struct Damage {
        const char* what;
        std::vector<uint8_t> pack;
    };
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> pack = good;
        pack[at] ^= 0x01;
        return pack;
    };
    const Damage damages[] = {
        {"version", flipped(0)},
        {"seal", flipped(RulePackHeader::kPackValueAt + 3)},
        {"flag byte read by the controller", flipped(8)},
        {"middle", flipped(good.size() / 2)},
        {"last byte", flipped(good.size() - 1)},
        {"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"cut at half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"a byte more",
         [&] {
             std::vector<uint8_t> pack = good;
             pack.push_back(0);
             return pack;
         }()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string log;
        const std::string error = refusal(d.pack, log);
        EXPECT_EQ(error.rfind("rules pack refused at byte 2: the contents' checksum ", 0), 0u) << error;
        EXPECT_NE(error.find("damaged or cut"), std::string::npos) << error;
    }
}

}  // namespace
