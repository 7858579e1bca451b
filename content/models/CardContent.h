#pragma once
// The card generator's content: "cards.xml" (a deed per ownable square of the classic board: the group's band
// with the square's name, the title, the price, the mortgage and the house price) and the card strings, a
// dictionary pack of the 47 deed string ids (the engine's CRC-32 of each name, register started at 1). Shared by
// the content tool, the board's tests and the layout's fuzz target.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Models {

struct DeedRow {
    int square;
    const char* card;     // the card's name: the deed picture's ("01_tanners_front")
    const char* name;     // as the rules pack names the square
    const char* colour;   // the layout's colour word for the group's band
    int cost, houseCost;  // houseCost 0: a station or a works
};
const std::vector<DeedRow>& DeedRows();
// The layout's pictures, beside the locales' folders in textures/boards/: a house for a street's deed, a
// locomotive front for a junction's, a bolt for a works'. RGBA, top row first, soft-edged.
struct CardPicture {
    const char* name;  // as the layout names it, with its extension
    uint32_t width, height;
    std::vector<uint8_t> rgba;
};
const std::vector<CardPicture>& CardPictures();
std::string CardsXml(const char* locale);
std::vector<std::pair<uint32_t, std::u16string>> CardStrings(const char* locale);
std::vector<uint8_t> CardStringsPack(const char* locale);

}  // namespace Quorvane::Content::Models
