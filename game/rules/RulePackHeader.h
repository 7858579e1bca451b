#pragma once
// The parts of a rules pack file in front of the rule set: the catalogue's header, the rule-pack header and
// the board block. The reader knows the buffer's end; a pack that runs short is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RulePackHeader {
    struct CardImage {
        char name[64] = {};
        float imageX = 0, imageY = 0, textX = 0, textY = 0, textWidth = 0, textHeight = 0;
    };

    uint16_t version = 0;
    // The pack's seal: the CRC-32 of every other byte of the file (see sealOf), so that the whole read takes
    // no byte of a damaged or cut pack. The head alone does not check it.
    uint32_t packValue = 0;
    std::string name;  // packs of version 3 on; a name over kMaxName bytes is cut
    uint8_t shortMoney = 0;
    uint8_t noMoneyStacks = 0;
    uint8_t didYouKnow = 0;
    uint16_t currency[9] = {};
    char mortgageIcon[9][256] = {};
    uint32_t houseRulesStringIDs[6] = {};
    uint32_t helpStringIDs[18] = {};
    std::vector<CardImage> cardImages;
    float board[5] = {};
    size_t ruleSetOffset = 0;  // where the rule set begins, from the start of the pack

    static constexpr size_t kMaxName = 511;
    // The newest format this reader knows; a pack of a later one is refused rather than read as this one.
    static constexpr uint16_t kNewestVersion = 5;
    static constexpr size_t kPackValueAt = 2;
    static constexpr size_t kSealedFrom = kPackValueAt + 4;

    // The seal of a pack file: the standard CRC-32 (that of zlib) of its bytes but the four of the pack value.
    // The data must hold at least kSealedFrom bytes.
    static uint32_t sealOf(const uint8_t* data, size_t length);
    // Stores the seal as the pack's value; what a writer does last, and a test after changing a pack's bytes.
    static void seal(uint8_t* data, size_t length);

    // Reads the head alone: the version, the pack's value, the three flags, the name and the currencies, which
    // is all the content catalogue keeps of a pack. False when the data ends inside it; logs nothing, since the
    // catalogue says which file it refuses.
    bool readHead(const uint8_t* data, size_t length);

    // Reads a whole "pack.bin", the seal first, then the head. False, with error set, when the seal does not
    // match (every byte of the file is thereby checked, those that no field reads too), the version is one this
    // reader does not know, the data ends early or a texture name would reach outside the pack's folder.
    bool read(const uint8_t* data, size_t length, std::string& error);
};
