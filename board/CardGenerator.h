#pragma once
// The card and deed face generator's layout: "cards.xml" describes the card's size and text defaults and, per
// card, the elements drawn on it in order (outlined and filled rectangles, texts given literally or by string id,
// pictures); the card strings (a dictionary pack in the current language) hold the deed texts that string ids
// name. The generator reads both once and keeps the cards as records. The game itself never draws its cards this
// way (it loads ready pictures); the card tool and the tests do.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/xml/XmlDom.h"

namespace pellix {
class PxDictionary;
class PxTexture;
}  // namespace pellix
namespace Qel::Text {
class Font;
}  // namespace Qel::Text

class CardGenerator : public Qel::XML::IDomContentHandler {
public:
    struct CardDrawElement {
        enum Kind : int32_t { KindNone = -1, KindRect = 0, KindFill = 1, KindText = 2, KindPicture = 3 };
        enum Align : int32_t { AlignNone = 0, AlignLeft = 1, AlignRight = 2, AlignCenter = 3 };
        int32_t kind = KindNone;
        int32_t x = 0, y = 0;  // top-left corner in card pixels, y growing downwards
        int32_t width = -1, height = -1;
        uint32_t colour = 0xFF000000;  // bytes in memory R, G, B, A
        int32_t line = 1;
        int32_t alignment = AlignNone;
        std::u16string text;
        bool cut = false;
        uint8_t cutStart = 0, cutLength = 0;
        std::vector<std::u16string> parameters;
        int32_t fontSize = 0;    // 0: the default size
        std::string fontName;    // empty: the default font
        float fontWeight = 400;  // used when above 1, else the default weight
        // A text's font, made when the layout's element ends; the generator holds it (null: no face, or an element
        // not read from a layout, which is given its font when it is measured or drawn).
        Qel::Text::Font* font = nullptr;
        std::string picture;
    };
    struct Card {
        std::string name;
        std::vector<CardDrawElement> elements;
    };

    CardGenerator();
    ~CardGenerator() override;
    CardGenerator(const CardGenerator&) = delete;
    CardGenerator& operator=(const CardGenerator&) = delete;

    // Reads "<folder>/card_strings/card_strings_<locale>.dat" and "<folder>/textures/boards/<locale>/cards.xml"
    // through the file manager. A file that is missing or does not parse leaves the strings or the cards empty
    // (one log line).
    void init(const char* folder);
    // The same from bytes in memory (either may be empty).
    void initFromMemory(const char* folder, const uint8_t* strings, size_t stringsLength, const char* layout,
                        size_t layoutLength);
    void deinit();
    // The folder the texts' faces come from (with its trailing separator), instead of the application's font
    // folder: set before the first text is measured or drawn (the content tool draws the pack's cards with the
    // pack's own fonts).
    void setFontFolder(const std::string& folder);

    bool StartDocument(Qel::XML::DomDocument& document) override;
    bool EndDocument(Qel::XML::DomDocument& document) override;
    bool StartElement(Qel::XML::DomElement& element) override;
    bool EndElement(Qel::XML::DomElement& element) override;
    bool Characters(Qel::XML::DomCharacterData& text) override;
    void ParseCardDrawElem(int32_t kind, Qel::XML::DomElement& element, CardDrawElement& out) const;

    // The 47 deed string names and their ids (the engine's CRC-32 of the name, register started at 1).
    static uint32_t stringIdOf(const char* name);
    static const std::map<std::string, uint32_t>& stringIds();

    // Where a drawn text landed, in card pixels (y growing downwards).
    struct TextBox {
        int32_t x, y, width, height;
    };

    // The card drawn on an opaque white canvas of the card's size, row r holding card line (card height - 1 - r).
    // Every element is clipped to the canvas. False for an unknown card and when a picture's pixels cannot be
    // read; boxes, when given, receive each text's place.
    bool drawCanvas(const std::string& name, std::vector<uint32_t>& canvas, std::vector<TextBox>* boxes = nullptr);
    // The canvas scaled to the texture size (the pixels generateTexture uploads).
    bool drawTexture(const std::string& name, std::vector<uint32_t>& pixels, std::vector<TextBox>* boxes = nullptr);
    // A texture holding one reference for the caller, or null (nothing is left behind then).
    pellix::PxTexture* generateTexture(const char* name);

    // The column a text or picture of the width starts at under the alignment.
    static int32_t AlignedX(int32_t alignment, int32_t x, int32_t width, int32_t cardWidth, int32_t leftBorder,
                            int32_t rightBorder);
    // The text's pixel width and line height in the element's font (the defaults filling what it leaves out);
    // false when no face is there.
    bool measureText(const CardDrawElement& e, int32_t& width, int32_t& height);

    const Card* findCard(const std::string& name) const;
    size_t cardCount() const { return m_cards.size(); }
    std::vector<std::string> cardNames() const;
    int32_t cardWidth() const { return m_cardWidth; }
    int32_t cardHeight() const { return m_cardHeight; }
    int32_t textureWidth() const { return m_textureWidth; }
    int32_t textureHeight() const { return m_textureHeight; }
    int32_t leftTextBorder() const { return m_leftTextBorder; }
    int32_t rightTextBorder() const { return m_rightTextBorder; }
    int32_t defaultFontSize() const { return m_defaultFontSize; }
    const std::string& defaultFontName() const { return m_defaultFontName; }
    float defaultFontWeight() const { return m_defaultFontWeight; }
    int32_t defaultAlignment() const { return m_defaultAlignment; }
    char currency() const { return m_currency; }
    const std::string& currencyFontName() const { return m_currencyFontName; }
    int32_t currencyFontSize() const { return m_currencyFontSize; }
    // The fonts made at the end of the layout's default section (null before it, or without a face): the default
    // name, size and weight; and the currency's name and size (the default's where it gives none) at weight 400.
    Qel::Text::Font* defaultFont() const { return m_defaultFont; }
    Qel::Text::Font* currencyFont() const { return m_currencyFont; }
    const std::string& folder() const { return m_folder; }
    const pellix::PxDictionary* strings() const { return m_strings.get(); }

private:
    void readLayout(const char* layout, size_t length);
    Qel::Text::Font* fontFor(const CardDrawElement& e);
    void drawText(const CardDrawElement& e, std::vector<uint32_t>& canvas, std::vector<TextBox>* boxes);
    // -1: the picture's pixels cannot be read; 0: skipped (missing or not a picture); 1: drawn.
    int drawPicture(const CardDrawElement& e, std::vector<uint32_t>& canvas);
    void releaseFonts();
    // The default section's two fonts and every text element's, from the present font folder.
    void makeFonts();

    bool m_inDefault = false, m_inCard = false;
    int32_t m_cardWidth = 0, m_cardHeight = 0;
    int32_t m_textureWidth = 0, m_textureHeight = 0;
    int32_t m_leftTextBorder = 0, m_rightTextBorder = 0;
    int32_t m_defaultFontSize = 0;
    std::string m_defaultFontName;
    float m_defaultFontWeight = 400;
    int32_t m_defaultAlignment = CardDrawElement::AlignNone;
    char m_currency = 0;
    std::string m_currencyFontName;
    int32_t m_currencyFontSize = 0;
    std::string m_elementName;
    std::unique_ptr<CardDrawElement> m_element;
    std::unique_ptr<Card> m_card;
    std::map<std::string, std::unique_ptr<Card>> m_cards;
    std::unique_ptr<pellix::PxDictionary> m_strings;
    std::string m_folder;
    // The fonts of the texts drawn, by family, size and weight (null: no face), from the faces of the font
    // folder (the application's unless one is set), opened at the first text drawn from that folder.
    std::map<std::string, Qel::Text::Font*> m_fonts;
    std::string m_fontFolder;
    bool m_defaultRead = false;
    Qel::Text::Font* m_defaultFont = nullptr;
    Qel::Text::Font* m_currencyFont = nullptr;
};
