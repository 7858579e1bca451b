#pragma once
// What a text the controller hands to the screens was made of: a string id's format and the values that filled
// it, each a table text by its id, an amount of money, a number or a literal. Made again from a new string table
// it gives the same text in the new language, so a text still on screen when the language changes can follow.

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pellix {
class PxDictionary;
}

namespace controller_detail {

struct TextRecipe {
    struct Piece {
        // Table: the id's text in the controller's table; Entry: the id's text as the screens read it; Read: the
        // id's text as the controller's utilities read it (a format's text, line breaks made).
        enum Kind : uint8_t { Literal, Table, Entry, Read, Money, Integer, Real, Made };
        Kind kind = Literal;
        std::u16string text;                     // Literal
        uint32_t id = 0;                         // Table, Entry, Read
        int32_t number = 0;                      // Money (the amount), Integer
        double real = 0;                         // Real
        bool shortMoney = false;                 // Money: the short form
        std::shared_ptr<const TextRecipe> made;  // Made: a text formatted before, passed in as a value
    };

    // 0: no format; the text is its one part.
    uint32_t format = 0;
    // The made text is set in capitals.
    bool capitals = false;
    std::vector<Piece> parts;

    // Nothing in it depends on the language: telling it again gives the same text.
    bool fixed() const;
};

// Where the texts come from when a recipe is told: the formats as the controller reads them, the table's texts
// and the money templates.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::u16string format(uint32_t id) = 0;
    virtual std::u16string text(uint32_t id) = 0;
    virtual std::u16string entry(uint32_t id) = 0;
    virtual std::u16string money(int32_t amount, bool shortMoney) = 0;
};

// The text the recipe makes from the source, formatted as the engine's formatter does (and cut as the
// controller's 256-unit text is).
std::u16string tell(const TextRecipe& recipe, TextSource& source);

// The format with the word before each %s mended for the value that goes there (pellix::mendWordBefore): the
// values are the format's, one per conversion in order (null for one that is not %s), the language
// PxUtil::getLanguage's. The conversions stay as they are, so the values still fill it.
std::u16string mendedFormat(const char16_t* format, const std::vector<const char16_t*>& values, uint32_t language);

// The conversion letters of a format in order, one per value it takes (lower case; 'p' takes none and is left
// out, as is "%%").
std::u16string conversionsOf(const char16_t* format);

// The table texts handed out by address: a value passed to a format is told by its id again when it is one of
// them. An address is only trusted while the table still gives it for that id.
void noteTableText(const char16_t* text, uint32_t id);
bool tableTextId(const pellix::PxDictionary* strings, const char16_t* text, uint32_t& id);
// A new table: the addresses noted from the old one are dropped.
void forgetTableTexts();

}  // namespace controller_detail
