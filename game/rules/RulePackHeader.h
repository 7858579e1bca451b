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

    // Reads the head alone: the version, the pack's value, the three flags, the name and the currencies, which
    // is all the content catalogue keeps of a pack. False when the data ends inside it; logs nothing, since the
    // catalogue says which file it refuses.
    bool readHead(const uint8_t* data, size_t length);

    // Reads a whole "pack.bin", the head first. False, with error set, when the data ends early or a texture
    // name would reach outside the pack's folder.
    bool read(const uint8_t* data, size_t length, std::string& error);
};
