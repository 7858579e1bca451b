#pragma once
// The card generator's content: "cards.xml", the layout of one language (a deed for every ownable square and a
// face for every card of both decks), and the card strings, a dictionary pack of the 47 deed string ids (the
// engine's CRC-32 of each name, register started at 1). A deed carries the square's name on its group's band,
// the price, the rent alone, with the whole group, with one to four houses and with a hotel (a junction's by
// the junctions owned, a works' by the dice), the mortgage value and the building costs; a card its deck's name
// and its text. The layout places and sizes every text itself, measured with the faces the generator draws
// with, since the generator neither shrinks nor wraps: a long text is set smaller, or cut into lines by the
// layout's "cut" elements. Shared by the content tool, the board's tests and the layout's fuzz target.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Models {

// The card's size in pixels: the deal screens show a deed at this size.
constexpr int32_t kCardWidth = 240, kCardHeight = 373;

// What a deed tells of its square, in the sheet's language.
struct DeedSquare {
    int square = 0;    // 0-39
    std::string card;  // the card's name, the square's deed texture ("01_tanners_front")
    std::string name;  // UTF-8
    int group = 0;     // the rules' group: 1-8 the colour groups, 9 the junctions, 10 the works
    int32_t cost = 0, houseCost = 0;
    int32_t rent[6] = {};  // the rules' rent row
};

struct DeckCard {
    std::string card;   // the card's name in the layout ("fortune_03", "fortune_getoutjail")
    int deck = 0;       // 0 or 1
    std::string title;  // the deck's name, UTF-8
    std::string text;   // the card's text, UTF-8
};

// One language's cards.
struct CardSheet {
    std::string locale;
    std::string font;   // the family of every text ("Quorvane Sans", or "Quorvane CJK" for Chinese, Japanese and
                        // Korean)
    std::string money;  // an amount as the language writes it, the number as "%s" ("$%s", "%s\u00A0€")
    bool breakAnywhere = false;     // lines break between any two letters (no spaces between words)
    std::vector<DeedSquare> deeds;  // the board's ownable squares in board order
    std::vector<DeckCard> cards;
};

// A text's width in card pixels at a layout font size, in the regular or the bold face of the sheet's family.
using TextWidth = std::function<int32_t(const std::u16string& text, int32_t fontSize, bool bold)>;
// A width from the letters' count: for layouts drawn without the faces at hand (the tests', the fuzz seeds').
int32_t EstimatedWidth(const std::u16string& text, int32_t fontSize, bool bold);

// The deed string name of a square's name ("STR_DEED_BROWN1" for square 1); null for a square without a deed.
const char* DeedNameId(int square);
// The layout's colour word of a rules group's band.
const char* BandColour(int group);

std::string CardsXml(const CardSheet& sheet, const TextWidth& width);
std::vector<std::pair<uint32_t, std::u16string>> CardStrings(const CardSheet& sheet);
std::vector<uint8_t> CardStringsPack(const CardSheet& sheet);
// The layout's text of the rent with the whole group (not one of the deed string ids), in the sheet's language.
std::string WholeGroupText(const std::string& locale);

// The layout's pictures, beside the locales' folders in textures/boards/: a house for a street's deed, a
// locomotive front for a junction's, a bolt for a works'. RGBA, top row first, soft-edged.
struct CardPicture {
    const char* name;  // as the layout names it, with its extension
    uint32_t width, height;
    std::vector<uint8_t> rgba;
};
const std::vector<CardPicture>& CardPictures();

}  // namespace Quorvane::Content::Models
