/*
 * Turns an XML card layout and a pack of translated strings into card pictures. initFromMemory
 * loads the strings, then readLayout parses the XML and walks it with this object as handler, so
 * that StartElement, Characters and EndElement fill m_cards. Drawing runs from generateTexture
 * through drawTexture to drawCanvas, which paints a card's elements in order at card size before
 * the result is scaled to the texture size. Fonts are owned by m_fonts and only borrowed by the
 * elements. Default alignment and fonts are applied as elements are read, so the default section
 * belongs before the cards.
 */
#include "board/CardGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/CardImage.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "io/StorageDirectory.h"
#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/streams/MemoryStream.h"
#include "io/xml/XmlDomReader.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"
#include "runtime/trace/Log.h"
#include "text/FontServer.h"
#include "text/Text.h"
#include "text/unicode/UnicodeChar.h"

using Qel::XML::DomCharacterData;
using Qel::XML::DomDocument;
using Qel::XML::DomElement;

namespace {

// The names a "stringid" element may use. A name missing here has no id in stringIds, so its
// element keeps an empty text and draws nothing, even if the dictionary holds the string.
constexpr const char* kStringNames[] = {"STR_DEED_TITLE",
                                        "STR_DEED_SALE",
                                        "STR_DEED_COST",
                                        "STR_DEED_RENT",
                                        "STR_DEED_RENT_1HOUSE",
                                        "STR_DEED_RENT_HOUSES",
                                        "STR_DEED_RENT_HOUSES_VALUE",
                                        "STR_DEED_RENT_HOTEL",
                                        "STR_DEED_MORTGAGE",
                                        "STR_DEED_COST_HOUSE",
                                        "STR_DEED_COST_HOTEL1",
                                        "STR_DEED_COST_HOTEL2",
                                        "STR_DEED_RENT_RR",
                                        "STR_DEED_RENT_RR2",
                                        "STR_DEED_RENT_RROTHER",
                                        "STR_DEED_MORTGAGE_RR",
                                        "STR_DEED_UTIL1",
                                        "STR_DEED_UTIL1_1",
                                        "STR_DEED_UTIL2",
                                        "STR_DEED_BROWN1",
                                        "STR_DEED_BROWN2",
                                        "STR_DEED_STATION1",
                                        "STR_DEED_LIGHTBLUE1",
                                        "STR_DEED_LIGHTBLUE2",
                                        "STR_DEED_LIGHTBLUE3",
                                        "STR_DEED_PINK1",
                                        "STR_DEED_ELECTRIC",
                                        "STR_DEED_PINK2",
                                        "STR_DEED_PINK3",
                                        "STR_DEED_STATION2",
                                        "STR_DEED_ORANGE1",
                                        "STR_DEED_ORANGE2",
                                        "STR_DEED_ORANGE3",
                                        "STR_DEED_RED1",
                                        "STR_DEED_RED2",
                                        "STR_DEED_RED3",
                                        "STR_DEED_STATION3",
                                        "STR_DEED_YELLOW1",
                                        "STR_DEED_YELLOW2",
                                        "STR_DEED_WATER",
                                        "STR_DEED_YELLOW3",
                                        "STR_DEED_GREEN1",
                                        "STR_DEED_GREEN2",
                                        "STR_DEED_GREEN3",
                                        "STR_DEED_STATION4",
                                        "STR_DEED_DARKBLUE1",
                                        "STR_DEED_DARKBLUE2"};
// Adding or removing a name means changing this count too, or the build stops.
static_assert(sizeof kStringNames / sizeof kStringNames[0] == 47);

bool Is(const Qel::XML::XmlString& name, const char* text) {
    return std::strcmp(name.c_str(), text) == 0;
}

// The element attribute's weights and the default section's differ: "book" is 100 on an element, 200 as the
// default; an unknown word changes nothing.
bool ElementWeight(const char* word, float& weight) {
    static const struct {
        const char* word;
        float weight;
    } kWeights[] = {{"book", 100}, {"medium", 400}, {"demi", 400}, {"bold", 700}, {"ultra", 900}};
    for (const auto& w : kWeights)
        if (std::strcmp(word, w.word) == 0) return weight = w.weight, true;
    return false;
}
bool DefaultWeight(const char* word, float& weight) {
    static const struct {
        const char* word;
        float weight;
    } kWeights[] = {{"book", 200}, {"medium", 400}, {"demi", 500}, {"bold", 700}, {"ultra", 800}};
    for (const auto& w : kWeights)
        if (std::strcmp(word, w.word) == 0) return weight = w.weight, true;
    return false;
}
// The words hold alpha, blue, green and red from the top byte down, which is red first in
// little-endian memory. "blue", 0xFFBC7100, is thus red 0x00, green 0x71 and blue 0xBC. An unknown
// word returns false and leaves the colour as it was.
bool ColourNamed(const char* word, uint32_t& colour) {
    static const struct {
        const char* word;
        uint32_t colour;
    } kColours[] = {{"black", 0xFF000000},     {"white", 0xFFFFFFFF}, {"brown", 0xFF365495},  {"blue", 0xFFBC7100},
                    {"lightblue", 0xFFFAE0AA}, {"green", 0xFF59B100}, {"yellow", 0xFF00F2FF}, {"purple", 0xFF963CD8},
                    {"foxy", 0xFF1D93F7},      {"red", 0xFF241CED}};
    for (const auto& c : kColours)
        if (std::strcmp(word, c.word) == 0) return colour = c.colour, true;
    return false;
}

std::u16string Utf16(const char* text) {
    std::u16string out;
    // A text that fails to convert becomes empty rather than partly converted.
    if (!Qel::StdC::ConvertString(std::string(text), out)) out.clear();
    return out;
}

}  // namespace

CardGenerator::CardGenerator() = default;
CardGenerator::~CardGenerator() {
    deinit();
}

// The hash starts from 1 and covers the name without its closing zero. Both choices decide the id,
// so changing either would make every lookup in the dictionary ask for another number.
uint32_t CardGenerator::stringIdOf(const char* name) {
    return pellix::PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

const std::map<std::string, uint32_t>& CardGenerator::stringIds() {
    // Built on the first call and then shared by all generators for the life of the process.
    static const std::map<std::string, uint32_t> kIds = [] {
        std::map<std::string, uint32_t> ids;
        for (const char* name : kStringNames) ids[name] = stringIdOf(name);
        return ids;
    }();
    return kIds;
}

// With folder "data" and locale "en" it reads "data/card_strings/card_strings_en.dat" and
// "data/textures/boards/en/cards.xml". The folder must not be null here, though initFromMemory
// takes null as empty. A file that cannot be read is logged and passed on as null with length 0,
// so the other one is still used.
void CardGenerator::init(const char* folder) {
    const char* locale = pellix::PxResourceManager::getLocaleString();
    if (!locale) locale = "";
    pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
    // The folder is an argument of the format, never part of it: a '%' in it is plain text.
    const std::string stringsPath = std::string(folder) + "/card_strings/card_strings_" + locale + ".dat";
    const std::string layoutPath = std::string(folder) + "/textures/boards/" + locale + "/cards.xml";
    uint32_t stringsSize = 0, layoutSize = 0;
    std::unique_ptr<unsigned char[]> strings(files->loadFile(stringsPath.c_str(), &stringsSize));
    std::unique_ptr<unsigned char[]> layout(files->loadFile(layoutPath.c_str(), &layoutSize));
    if (!strings) Qel::Log::Error("cards: the card strings %s cannot be read", stringsPath.c_str());
    if (!layout) Qel::Log::Error("cards: the card layout %s cannot be read", layoutPath.c_str());
    initFromMemory(folder, strings.get(), strings ? stringsSize : 0, reinterpret_cast<const char*>(layout.get()),
                   layout ? layoutSize : 0);
}

void CardGenerator::initFromMemory(const char* folder, const uint8_t* strings, size_t stringsLength, const char* layout,
                                   size_t layoutLength) {
    // Cards and fonts of an earlier layout go first, so that two layouts are never mixed in
    // m_cards.
    deinit();
    m_folder = folder ? folder : "";
    m_strings = std::make_unique<pellix::PxDictionary>();
    // A pack the dictionary refuses says why itself; the texts by id are then empty.
    if (strings && stringsLength) m_strings->init(strings, static_cast<unsigned long>(stringsLength));
    // The layout comes after the strings because Characters looks up each "stringid" text while
    // the layout is being walked; later the ids are no longer kept.
    if (layout && layoutLength) readLayout(layout, layoutLength);
}

void CardGenerator::readLayout(const char* layout, size_t length) {
    Qel::XML::XmlDomReader reader;
    reader.PushInputBuffer(layout, length, Qel::XML::XmlReader::kReadEncodingUnknown);
    DomDocument document;
    // A layout that does not parse whole gives no cards rather than cards read half.
    // A document cut short ends "normally" with elements still open.
    if (!reader.Build(document) || reader.GetDepth() != 0)
        Qel::Log::Error("cards: the card layout does not parse; no cards");
    else
        document.Iterate(this);
    // The handler's working state is dropped whether the walk ran or not. A section flag left set
    // would make the next layout's first elements count as part of a card or of the defaults.
    m_element.reset();
    m_card.reset();
    m_inCard = m_inDefault = false;
    m_elementName.clear();
}

// Also the first step of every new load, so it must work on an empty generator. The values of the
// default section, such as card size and font name, are not reset: a following layout replaces
// just those it names.
void CardGenerator::deinit() {
    releaseFonts();
    m_defaultRead = false;
    m_cards.clear();
    m_strings.reset();
    m_element.reset();
    m_card.reset();
    m_inCard = m_inDefault = false;
}

bool CardGenerator::StartDocument(DomDocument& document) {
    return IDomContentHandler::StartDocument(document);
}
bool CardGenerator::EndDocument(DomDocument& document) {
    return IDomContentHandler::EndDocument(document);
}

// Runs before Characters for the same element and leaves the name in m_elementName, since
// Characters receives the text alone. Elements complete in their attributes go straight into the
// card; those that need their text wait in m_element until EndElement.
bool CardGenerator::StartElement(DomElement& element) {
    m_elementName = element.mName.c_str();
    // The currency's font and size are attributes, while its sign is the element's text and is
    // read in Characters.
    if (m_inDefault && Is(element.mName, "currency") && element.AttributesExist()) {
        if (const char* font = element.GetAttributeValue("font")) m_currencyFontName = font;
        if (const char* size = element.GetAttributeValue("fontsize")) m_currencyFontSize = Qel::StdC::AtoI32(size);
    }
    if (m_inCard && m_card) {
        int32_t kind = CardDrawElement::KindNone;
        if (Is(element.mName, "rect")) kind = CardDrawElement::KindRect;
        if (Is(element.mName, "fill")) kind = CardDrawElement::KindFill;
        if (Is(element.mName, "string") || Is(element.mName, "stringid")) kind = CardDrawElement::KindText;
        if (Is(element.mName, "picture")) kind = CardDrawElement::KindPicture;
        // "rect" and "fill" have no text to wait for, so they are stored at once, which keeps them
        // in layout order with the other elements.
        if (kind == CardDrawElement::KindRect || kind == CardDrawElement::KindFill) {
            CardDrawElement e;
            ParseCardDrawElem(kind, element, e);
            m_card->elements.push_back(std::move(e));
        } else if (kind != CardDrawElement::KindNone) {
            m_element = std::make_unique<CardDrawElement>();
            ParseCardDrawElem(kind, element, *m_element);
        }
    }
    // The section flags are set last, so the opening tag of a section is not itself handled as
    // content of that section.
    if (Is(element.mName, "default")) m_inDefault = true;
    if (Is(element.mName, "card")) {
        m_inCard = true;
        // A card opened before the former one closed replaces it, and the unfinished one is lost
        // along with its pending element.
        m_card = std::make_unique<Card>();
        m_element.reset();
    }
    return true;
}

// Attributes that are absent keep the initial values of CardDrawElement, except for the alignment,
// which starts from the layout's default. Unknown attribute names are passed over. Nothing is
// checked against the card size here; the drawing methods clip.
void CardGenerator::ParseCardDrawElem(int32_t kind, DomElement& element, CardDrawElement& out) const {
    out.kind = kind;
    out.alignment = m_defaultAlignment;
    const Qel::XML::DomAttributeList* attributes = element.GetAttributeList();
    if (!attributes) return;
    for (const Qel::XML::DomAttribute& a : *attributes) {
        const char* name = a.mName.c_str();
        const char* value = a.mValue.c_str();
        if (!std::strcmp(name, "y")) {
            out.y = Qel::StdC::AtoI32(value);
        } else if (!std::strcmp(name, "x")) {
            if (!std::strcmp(value, "left"))
                out.alignment = CardDrawElement::AlignLeft;
            else if (!std::strcmp(value, "right"))
                out.alignment = CardDrawElement::AlignRight;
            else if (!std::strcmp(value, "center"))
                out.alignment = CardDrawElement::AlignCenter;
            else {
                // Any other value of "x" is a number and switches alignment off, so AlignedX
                // returns it unchanged. Without this, a layout default such as "center" would
                // override the given position.
                out.x = Qel::StdC::AtoI32(value);
                out.alignment = CardDrawElement::AlignNone;
            }
        } else if (!std::strcmp(name, "width")) {
            out.width = Qel::StdC::AtoI32(value);
        } else if (!std::strcmp(name, "height")) {
            out.height = Qel::StdC::AtoI32(value);
        } else if (!std::strcmp(name, "line")) {
            out.line = Qel::StdC::AtoI32(value);
        } else if (!std::strcmp(name, "fontsize")) {
            out.fontSize = Qel::StdC::AtoI32(value);
        } else if (!std::strcmp(name, "font")) {
            out.fontName = value;
        } else if (!std::strcmp(name, "fontweight")) {
            ElementWeight(value, out.fontWeight);
        } else if (!std::strcmp(name, "color")) {
            ColourNamed(value, out.colour);
        } else if (!std::strcmp(name, "param0") || !std::strcmp(name, "param1") || !std::strcmp(name, "param2")) {
            // Parameters are kept in the order in which the attributes come, not by their digit:
            // "param1" listed before "param0" fills the first mark of the text.
            out.parameters.push_back(Utf16(value));
        } else if (!std::strcmp(name, "cut")) {
            out.cut = !std::strcmp(value, "true");
        } else if (!std::strcmp(name, "pos")) {
            // Start and length are kept in 8 bits, so they reach from 0 to 255 and larger numbers
            // wrap: 260 becomes 4.
            out.cutStart = static_cast<uint8_t>(Qel::StdC::AtoI32(value));
        } else if (!std::strcmp(name, "count")) {
            out.cutLength = static_cast<uint8_t>(Qel::StdC::AtoI32(value));
        }
    }
}

// Receives the text between StartElement and EndElement and sends it to a default value, the
// card's name or the pending element, by m_elementName. Each call replaces the former value. Text
// between elements arrives with an empty name, matches nothing and is ignored.
bool CardGenerator::Characters(DomCharacterData& data) {
    const char* text = data.GetValue().c_str();
    const std::string& e = m_elementName;
    if (m_inDefault) {
        if (e == "width" || e == "height") {
            // The exact size is kept for the canvas, whose coordinates the layout uses, and the
            // rounded one for the texture alone. Both come from the same number and must change
            // together.
            const auto n = static_cast<int32_t>(Qel::StdC::AtoU32(text));
            // A size below 1 has no power of two to round to; the card stays without a canvas.
            const int32_t rounded = n > 0 ? static_cast<int32_t>(CardPixels::round2(static_cast<uint32_t>(n))) : 0;
            (e == "width" ? m_cardWidth : m_cardHeight) = n > 0 ? n : 0;
            (e == "width" ? m_textureWidth : m_textureHeight) = rounded;
        } else if (e == "lefttextborder") {
            m_leftTextBorder = static_cast<int32_t>(Qel::StdC::AtoU32(text));
        } else if (e == "righttextborder") {
            m_rightTextBorder = static_cast<int32_t>(Qel::StdC::AtoU32(text));
        } else if (e == "fontsize") {
            m_defaultFontSize = static_cast<int32_t>(Qel::StdC::AtoU32(text));
        } else if (e == "currency") {
            // Just the first byte of the text is kept; an empty text stores 0.
            m_currency = text[0];
        } else if (e == "font") {
            m_defaultFontName = text;
        } else if (e == "fontweight") {
            DefaultWeight(text, m_defaultFontWeight);
        } else if (e == "textalign") {
            // An unknown word leaves the former alignment in place.
            if (!std::strcmp(text, "left")) m_defaultAlignment = CardDrawElement::AlignLeft;
            if (!std::strcmp(text, "center")) m_defaultAlignment = CardDrawElement::AlignCenter;
            if (!std::strcmp(text, "right")) m_defaultAlignment = CardDrawElement::AlignRight;
        }
        // Returning here keeps the default section's "fontsize" or "width" text away from the card
        // rules below.
        return true;
    }
    if (!m_inCard || !m_card) return true;
    if (e == "name") {
        m_card->name = text;
    } else if (m_element && (e == "string" || e == "stringid")) {
        if (e == "string") {
            m_element->text = Utf16(text);
        } else if (const auto id = stringIds().find(text); id != stringIds().end() && m_strings) {
            // The parameters stand in for "%s" marks of the dictionary's text, in order; a mark without a
            // parameter is left out.
            const char16_t* found = m_strings->getString(id->second);
            // An id the dictionary does not hold gives an empty text, not a null pointer.
            std::u16string s = found ? found : u"";
            // With no parameters at all the marks stay in the text as written. With the single
            // parameter "5", "%s of %s" becomes "5 of ".
            if (!m_element->parameters.empty()) {
                std::u16string merged;
                size_t next = 0;
                for (size_t i = 0; i < s.size(); ++i)
                    if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u's') {
                        if (next < m_element->parameters.size()) merged += m_element->parameters[next++];
                        // Steps over the 's' of the mark. A '%' followed by something else, or at
                        // the very end, is copied as plain text.
                        ++i;
                    } else {
                        merged += s[i];
                    }
                s = std::move(merged);
            }
            m_element->text = std::move(s);
        }
        // The cut comes after the parameters are filled in, so its positions count in the merged
        // text, in UTF-16 units. Start 6 and length 4 turn "HOTEL COST" into "COST". A start at or
        // past the end gives an empty text, since substr would throw for one beyond it.
        if (m_element->cut) {
            const size_t start = m_element->cutStart;
            m_element->text =
                start < m_element->text.size() ? m_element->text.substr(start, m_element->cutLength) : std::u16string();
        }
    } else if (m_element && e == "picture") {
        m_element->picture = text;
    }
    return true;
}

// Closes what StartElement opened: a pending element moves into the card, the default section gets
// its fonts, and a finished card moves into m_cards.
bool CardGenerator::EndElement(DomElement& element) {
    if (m_inCard && m_card) {
        if (m_element &&
            (Is(element.mName, "string") || Is(element.mName, "stringid") || Is(element.mName, "picture"))) {
            // The font is chosen here, once the attributes are known, and the element borrows the
            // pointer from m_fonts. It may be null; measureText then asks fontFor again.
            if (m_element->kind == CardDrawElement::KindText) m_element->font = fontFor(*m_element);
            m_card->elements.push_back(std::move(*m_element));
            m_element.reset();
        }
    }
    if (Is(element.mName, "default")) {
        m_inDefault = false;
        // Must be set before makeFonts, which does nothing until the defaults have been read.
        m_defaultRead = true;
        makeFonts();
    }
    if (Is(element.mName, "card")) {
        // A card without a name could not be asked for and is dropped. Of two cards with the same
        // name the later one replaces the earlier.
        if (m_card && !m_card->name.empty()) {
            const std::string name = m_card->name;
            m_cards[name] = std::move(m_card);
        }
        m_card.reset();
        m_inCard = false;
    }
    // Clearing the name makes the white space that follows a closed element belong to no element.
    // Otherwise it would overwrite the value just read.
    m_elementName.clear();
    return true;
}

std::vector<std::string> CardGenerator::cardNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_cards) names.push_back(entry.first);
    return names;
}

// The pointer is borrowed and ends with the next deinit or load. Null means that the layout has no
// such card.
const CardGenerator::Card* CardGenerator::findCard(const std::string& name) const {
    const auto it = m_cards.find(name);
    return it == m_cards.end() ? nullptr : it->second.get();
}

// --- drawing ---

namespace {

// The largest card, picture and font drawn: a texture of this side is the most a device is sure to take, and
// nothing larger fits on a card.
constexpr int32_t kMaxCardSide = 4096;
constexpr float kMaxFontSize = 1024;

// A coordinate far outside the canvas kept far outside it, in 32 bits.
int32_t Clamp(int64_t v) {
    // drawCanvas admits sides up to 4096, so both ends of this range, -1 and 4097, lie outside
    // every canvas and Canvas::at refuses them. A value of 5000000000 becomes 4097 instead of
    // wrapping to a column inside the card.
    return int32_t(std::clamp<int64_t>(v, -1, kMaxCardSide + 1));
}

// The family every layout falls back to: the application's own face.
constexpr char16_t kFallbackFamily[] = u"Quorvane Sans";

// Source-over with the source's alpha; the canvas stays opaque. Both pixels hold R, G, B, A in memory order.
uint32_t BlendOver(uint32_t canvas, uint32_t source) {
    // Each channel is mixed as a * source + (1 - a) * canvas and cut down to a whole number. With
    // alpha 128, a source of 200 over a canvas of 100 gives 150.196, stored as 150.
    const float a = float(source >> 24) / 255.0f;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float s = float((source >> shift) & 0xFF) / 255.0f, c = float((canvas >> shift) & 0xFF) / 255.0f;
        const auto v = static_cast<uint32_t>(std::min(255.0f, (a * s + (1.0f - a) * c) * 255.0f));
        out |= v << shift;
    }
    return out;
}

// The canvas seen in card lines: line y is row (height - 1 - y), and nothing outside the card is touched.
struct Canvas {
    // A view of the caller's pixels, not a copy: the vector must keep its size of width times
    // height while the view is in use.
    std::vector<uint32_t>& pixels;
    int32_t width, height;
    uint32_t* at(int32_t x, int32_t line) {
        if (x < 0 || x >= width || line < 0 || line >= height) return nullptr;
        return &pixels[size_t(height - 1 - line) * size_t(width) + size_t(x)];
    }
    void put(int32_t x, int32_t line, uint32_t colour) {
        if (uint32_t* p = at(x, line)) *p = colour;
    }
    void blend(int32_t x, int32_t line, uint32_t source) {
        if (uint32_t* p = at(x, line)) *p = BlendOver(*p, source);
    }
};

// Keeps one reference for its scope, so that each early return of drawPicture gives the stream up.
struct StreamHold {
    Qel::IO::IStream* stream;
    explicit StreamHold(Qel::IO::IStream* s) : stream(s) { stream->AddRef(); }
    ~StreamHold() { stream->Release(); }
    StreamHold(const StreamHold&) = delete;
    StreamHold& operator=(const StreamHold&) = delete;
};

}  // namespace

// Right alignment ends at the right border, while centring uses the whole card and ignores the
// borders. On a card of 300 with the right border at 280, a width of 80 starts at 200 or at 110. A
// width of 400 centred starts at -50 and hangs over both sides equally; the callers clip it.
int32_t CardGenerator::AlignedX(int32_t alignment, int32_t x, int32_t width, int32_t cardWidth, int32_t leftBorder,
                                int32_t rightBorder) {
    switch (alignment) {
        case CardDrawElement::AlignLeft:
            return leftBorder;
        case CardDrawElement::AlignRight:
            return int32_t(std::clamp<int64_t>(int64_t(rightBorder) - width, INT32_MIN, INT32_MAX));
        case CardDrawElement::AlignCenter:
            return int32_t(std::clamp<int64_t>((int64_t(cardWidth) - width) >> 1, INT32_MIN, INT32_MAX));
        default:
            return x;
    }
}

void CardGenerator::releaseFonts() {
    // All borrowed pointers, including that of an element still being read, are cleared before the
    // fonts are released, so none is left pointing to a font that may be gone.
    m_defaultFont = m_currencyFont = nullptr;
    for (auto& card : m_cards)
        for (CardDrawElement& e : card.second->elements) e.font = nullptr;
    if (m_element) m_element->font = nullptr;
    // Entries can be null: fontFor also records the fonts for which it found no face.
    for (auto& entry : m_fonts)
        if (entry.second) entry.second->Release();
    m_fonts.clear();
}

void CardGenerator::setFontFolder(const std::string& folder) {
    // The keys of m_fonts do not name the folder, so fonts from the old one would still be found
    // if they were not dropped first. Every text element then chooses its font anew.
    releaseFonts();
    m_fontFolder = folder;
    makeFonts();
    for (auto& card : m_cards)
        for (CardDrawElement& e : card.second->elements)
            if (e.kind == CardDrawElement::KindText) e.font = fontFor(e);
}

void CardGenerator::makeFonts() {
    if (!m_defaultRead) return;
    CardDrawElement standard;
    // fontFor takes a weight of 1 or less as "not given", so 0 selects the layout's default
    // weight.
    standard.fontWeight = 0;  // the default name, size and weight
    m_defaultFont = fontFor(standard);
    CardDrawElement currency;
    currency.fontName = m_currencyFontName;
    currency.fontSize = m_currencyFontSize;
    currency.fontWeight = 400;
    m_currencyFont = fontFor(currency);
}

// Returns a font that m_fonts owns; callers must not release it. A missing name, size or weight is
// taken from the defaults, and null means that nothing can be drawn with this font.
Qel::Text::Font* CardGenerator::fontFor(const CardDrawElement& e) {
    const std::string family8 = e.fontName.empty() ? m_defaultFontName : e.fontName;
    // The layout's sizes are points of the engine's 96 dots per inch, as the interface's fonts read them.
    const float size = float(e.fontSize ? e.fontSize : m_defaultFontSize) * 0.75f;
    const float weight = e.fontWeight > 1 ? e.fontWeight : m_defaultFontWeight;
    if (size <= 0) return nullptr;
    // With the factor 0.75, a layout size of 1365 gives 1023.75 and passes, while 1366 gives
    // 1024.5 and is refused.
    if (size > kMaxFontSize) {
        Qel::Log::Error("cards: a font of %g pixels is not drawn", double(size));
        return nullptr;
    }
    char key[320];
    std::snprintf(key, sizeof key, "%s|%g|%g", family8.c_str(), double(size), double(weight));
    // A null stored earlier is returned as well, so a missing face is searched for and logged
    // once, not for each element that uses it.
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    // One server per font folder for the process: the faces are opened once, whatever number of generators
    // come and go.
    std::string fonts = m_fontFolder;
    if (fonts.empty()) {
        Qel::IO::Path::PathString8 app;
        Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(app);
        fonts = std::string(app.c_str()) + "Fonts/";
    }
    // The map and its servers are never deleted, so a generator destroyed late in the process can
    // still release its fonts.
    static auto* const servers = new std::map<std::string, Qel::Text::FontServer*>();
    Qel::Text::FontServer*& server = (*servers)[fonts];
    // The reference points into the map, so filling it in here is what makes the next caller find
    // the server. A folder without faces also keeps its server, and the error is logged once per
    // folder.
    if (!server) {
        Qel::Text::Init();
        server = new Qel::Text::FontServer(nullptr);
        server->Init();
        const std::u16string fonts16 = Utf16(fonts.c_str());
        if (server->AddDirectory(fonts16.c_str()) == 0) Qel::Log::Error("cards: no font faces in %s", fonts.c_str());
    }
    Qel::Text::Font* font = nullptr;
    const std::u16string family = Utf16(family8.c_str());
    for (const char16_t* name : {family.c_str(), kFallbackFamily}) {
        // The name and its closing zero must fit the style's field. A longer name is passed over,
        // and the fallback family gets its turn.
        if (std::char_traits<char16_t>::length(name) >= size_t(Qel::Text::kFamilyNameCapacity)) continue;
        Qel::Text::TextStyle style;
        Qel::Text::CopyFamilyName(style.mFamilyNames[0], name);
        style.mSize = size;
        style.mWeight = weight;
        style.mSmooth = 1;
        font = server->GetFont(&style, static_cast<Qel::Text::Font**>(nullptr), 0, 0xFFFF, -1, false);
        Qel::Text::FontDescription d;
        // The server hands out its nearest face; only the family asked for (or the fallback) will do.
        if (font && (!font->GetFontDescription(d) || !Qel::Text::FamilyNameEqual(d.mFamily, name))) {
            // A face of another family is given back at once, since the reference from GetFont
            // would otherwise be lost with the pointer.
            font->Release();
            font = nullptr;
        }
        if (font) break;
    }
    if (!font) Qel::Log::Error("cards: no face for the font \"%s\"", family8.c_str());
    // Whatever was found, the map takes over the reference, and releaseFonts gives it back.
    m_fonts[key] = font;
    return font;
}

// The width is the sum of the glyph advances, cut down to a whole number; the height is one line
// height, rounded, so 18.6 gives 19. Characters without a glyph add nothing. False means that
// there is no font, and both sizes are then 0.
bool CardGenerator::measureText(const CardDrawElement& e, int32_t& width, int32_t& height) {
    width = height = 0;
    Qel::Text::Font* font = e.font ? e.font : fontFor(e);
    if (!font) return false;
    Qel::Text::FontMetrics metrics;
    font->GetFontMetrics(metrics);
    float total = 0;
    for (char16_t c : e.text) {
        Qel::Text::GlyphId id = 0;
        if (font->GetGlyphIds(&c, 1, &id, true) == 0) continue;
        Qel::Text::GlyphMetrics g;
        font->GetGlyphMetrics(id, g);
        total += g.mHAdvanceX;
    }
    // Far wider than any card still fits the numbers that place it.
    width = int32_t(std::min(total, float(1 << 24)));
    height = int32_t(std::min(metrics.mLineHeight + 0.5f, float(1 << 24)));
    return true;
}

// Collects the whole line as coverage first and blends it onto the canvas once, so that pixels
// shared by neighbouring glyphs are not blended twice.
void CardGenerator::drawText(const CardDrawElement& e, std::vector<uint32_t>& pixels, std::vector<TextBox>* boxes) {
    int32_t width = 0, height = 0;
    if (e.text.empty() || !measureText(e, width, height) || width <= 0 || height <= 0) return;
    Qel::Text::Font* font = e.font ? e.font : fontFor(e);
    Qel::Text::FontMetrics metrics;
    font->GetFontMetrics(metrics);
    const int32_t x = AlignedX(e.alignment, e.x, width, m_cardWidth, m_leftTextBorder, m_rightTextBorder);
    // Recorded before the clipping, so a text lying wholly outside the canvas still reports its
    // box.
    if (boxes) boxes->push_back({x, e.y, width, height});
    // The text's coverage in a power-of-two buffer at (x, y), row 0 the top of the line; only the part of it
    // over the canvas is kept.
    const int64_t bw = CardPixels::round2(uint32_t(width)), bh = CardPixels::round2(uint32_t(height));
    const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t(x) + bw, m_cardWidth);
    const int64_t top = std::max<int64_t>(e.y, 0), bottom = std::min<int64_t>(int64_t(e.y) + bh, m_cardHeight);
    if (left >= right || top >= bottom) return;
    // ox and oy are the columns and rows of the text cut off at the near edges. On a card of 300,
    // a text 64 wide at x = -10 has left 0, right 54, mw 54 and ox 10: mask column 0 holds text
    // column 10.
    const int64_t mw = right - left, mh = bottom - top, ox = left - x, oy = top - e.y;
    std::vector<uint8_t> mask(size_t(mw) * size_t(mh), 0);
    float pen = 0;
    for (char16_t c : e.text) {
        if (pen >= float(ox + mw)) break;  // the rest lies right of the canvas
        Qel::Text::GlyphId id = 0;
        if (font->GetGlyphIds(&c, 1, &id, true) == 0) continue;
        const Qel::Text::Font::GlyphBitmap* bitmap = nullptr;
        // A glyph that cannot be rendered is left out and does not move the pen.
        if (!font->RenderGlyphBitmap(&bitmap, id, 0, 0.0f, 0.0f) || !bitmap) continue;
        // A glyph without greyscale data, as a blank may be, draws nothing but still moves the pen
        // below.
        if (bitmap->mpData && bitmap->mBitmapFormat == Qel::Text::kBFGrayscale) {
            const auto gx = int64_t(pen + bitmap->mGlyphMetrics.mHBearingX);
            // The bearing is measured up from the baseline, and rows count down from the top:
            // baseline 15 and bearing 12 put the glyph's first row at 3.
            const auto gy = int64_t(metrics.mBaseline - bitmap->mGlyphMetrics.mHBearingY);
            // A stride of 0 is taken to mean rows without padding.
            const size_t stride = bitmap->mnStride ? bitmap->mnStride : bitmap->mSizeX;
            for (int64_t r = 0; r < int64_t(bitmap->mSizeY); ++r)
                for (int64_t col = 0; col < int64_t(bitmap->mSizeX); ++col) {
                    const int64_t mx = gx + col - ox, my = gy + r - oy;
                    // Pixels beyond the text buffer are dropped as well as those outside the
                    // canvas, so a glyph reaching past the measured line is cut at bw and bh.
                    if (gx + col >= bw || gy + r >= bh || mx < 0 || mx >= mw || my < 0 || my >= mh) continue;
                    uint8_t& m = mask[size_t(my) * size_t(mw) + size_t(mx)];
                    // Where glyphs overlap their coverage is added and held at 255: 200 and 100
                    // give 255, where plain 8-bit addition would wrap to 44.
                    m = uint8_t(std::min(255, int(m) + bitmap->mpData[size_t(r) * stride + size_t(col)]));
                }
        }
        pen += bitmap->mGlyphMetrics.mHAdvanceX;
        // Handed back last, as the pixels and the advance are read from the bitmap.
        font->DoneGlyphBitmap(bitmap);
    }
    Canvas canvas{pixels, m_cardWidth, m_cardHeight};
    // The element's own alpha is removed because the coverage takes its place.
    const uint32_t colour = e.colour & 0x00FFFFFFu;
    for (int64_t r = 0; r < mh; ++r)
        for (int64_t col = 0; col < mw; ++col)
            if (const uint8_t m = mask[size_t(r) * size_t(mw) + size_t(col)])
                canvas.blend(int32_t(left + col), int32_t(top + r), uint32_t(m) << 24 | colour);
}

// Returns 1 when drawn, 0 when the picture is left out and the card goes on without it, and -1
// when the whole card is to be given up. An unreadable file gives 0; a refused size or failed
// pixels give -1.
int CardGenerator::drawPicture(const CardDrawElement& e, std::vector<uint32_t>& pixels) {
    if (e.picture.empty()) return 0;
    // A layout names pictures of the boards folder only: no way up or out of it.
    const std::string& n = e.picture;
    // ".." counts only as a whole part of the path: "../a.png", "x/../a.png" and "x/.." are
    // refused, while "x/a..png" passes. Backslashes are refused anywhere in the name.
    const bool escapes = n[0] == '/' || n.find('\\') != std::string::npos || n == ".." || n.rfind("../", 0) == 0 ||
                         n.find("/../") != std::string::npos ||
                         (n.size() >= 3 && n.compare(n.size() - 3, 3, "/..") == 0);
    if (escapes) {
        Qel::Log::Error("cards: the picture name %s leaves the boards folder; skipped", n.c_str());
        return 0;
    }
    const std::string path = m_folder + "/textures/boards/" + e.picture;
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(pellix::PxFileManager::getInstance()->loadFile(path.c_str(), &size));
    if (!bytes || size == 0) {
        Qel::Log::Error("cards: the picture %s cannot be read", path.c_str());
        return 0;
    }
    auto* memory = new Qel::IO::FixedMemoryStream(bytes.get(), size);
    // Declared after bytes, so this reference to the stream is given up before the memory it was
    // made over is freed.
    StreamHold hold(memory);
    Qel::Rastle::AddPNGImport();
    Qel::Rastle::Reader reader;
    if (!reader.SetInput(memory) || !reader.BeginRead(Qel::Rastle::kModulePNG, nullptr)) {
        Qel::Log::Error("cards: the picture %s is not a picture", path.c_str());
        return 0;
    }
    Qel::Rastle::Info* info = reader.GetFrameInfo(0);
    if (!info) {
        // From BeginRead on, every way out ends the read, and once a frame info exists it is freed
        // first.
        reader.EndRead();
        Qel::Log::Error("cards: the picture %s is not a picture", path.c_str());
        return 0;
    }
    const int32_t w = info->width, h = info->height;
    // A picture larger than any card is refused rather than allocated.
    if (w <= 0 || h <= 0 || w > kMaxCardSide || h > kMaxCardSide) {
        reader.FreeGInfo(info);
        reader.EndRead();
        Qel::Log::Error("cards: the picture %s of %d x %d is refused", path.c_str(), int(w), int(h));
        return -1;
    }
    // Asks for four bytes a pixel, to match the buffer of 32-bit words and the row length of w * 4
    // passed below.
    info->bitsPerPixel = 32;
    std::vector<uint32_t> picture(size_t(w) * size_t(h));
    const bool read = reader.GetFramePixels(info, picture.data(), int(w) * 4);
    reader.FreeGInfo(info);
    reader.EndRead();
    if (!read) {
        Qel::Log::Error("cards: the pixels of the picture %s cannot be read", path.c_str());
        return -1;
    }
    Canvas canvas{pixels, m_cardWidth, m_cardHeight};
    // The picture is placed by the same rule as text but drawn at its own size; the element's
    // width and height play no part.
    const int32_t x = AlignedX(e.alignment, e.x, w, m_cardWidth, m_leftTextBorder, m_rightTextBorder);
    const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t(x) + w, m_cardWidth);
    const int64_t top = std::max<int64_t>(e.y, 0), bottom = std::min<int64_t>(int64_t(e.y) + h, m_cardHeight);
    for (int64_t l = top; l < bottom; ++l)
        for (int64_t c = left; c < right; ++c) {
            // Red in bits 16-23 and blue in 0-7: turned to the canvas's red, green, blue, alpha in memory.
            const uint32_t p = picture[size_t(l - e.y) * size_t(w) + size_t(c - x)];
            // Green and alpha stay where they are while the other two change places: 0xFF112233
            // becomes 0xFF332211.
            const uint32_t rgba = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            canvas.blend(int32_t(c), int32_t(l), rgba);
        }
    return 1;
}

// Paints the elements in layout order, so later ones cover earlier ones. An unknown card or a bad
// size returns false with the pixels untouched; a picture that returns -1 empties them, so no
// half-drawn card gets out.
bool CardGenerator::drawCanvas(const std::string& name, std::vector<uint32_t>& pixels, std::vector<TextBox>* boxes) {
    const Card* card = findCard(name);
    if (!card) return false;
    // The limit also bounds the memory: 4096 by 4096 pixels of four bytes are 64 MiB.
    if (m_cardWidth <= 0 || m_cardHeight <= 0 || m_cardWidth > kMaxCardSide || m_cardHeight > kMaxCardSide) {
        Qel::Log::Error("cards: a card of %d x %d pixels is not drawn", int(m_cardWidth), int(m_cardHeight));
        return false;
    }
    // Starts opaque white, which BlendOver needs, since it always writes full alpha.
    pixels.assign(size_t(m_cardWidth) * size_t(m_cardHeight), 0xFFFFFFFFu);
    Canvas canvas{pixels, m_cardWidth, m_cardHeight};
    for (const CardDrawElement& e : card->elements) {
        switch (e.kind) {
            case CardDrawElement::KindRect: {
                // In 64 bits and only over the canvas, so that no number of the layout runs long or overflows.
                const int64_t x = e.x, y = e.y, w = e.width, h = e.height;
                // Ring n is the outline moved inwards by n, and the line width is the number of
                // rings. Beyond half the longer side nothing is left to outline, so a line of 1000
                // on 100 by 60 gives 51 rings.
                const int64_t rings = std::min<int64_t>(e.line, std::max<int64_t>(w, h) / 2 + 1);
                auto ring = [&](int64_t n) {
                    // The far edges count as part of the outline: x = 10 and w = 100 reach from
                    // column 10 to column 110. This loop stops one short of the right edge, and
                    // the column loop below fills that corner.
                    for (int64_t c = std::max<int64_t>(x + n, 0); c < std::min<int64_t>(x + w - n, m_cardWidth); ++c) {
                        canvas.put(int32_t(c), Clamp(y + n), e.colour);
                        canvas.put(int32_t(c), Clamp(y + h - n), e.colour);
                    }
                    for (int64_t l = std::max<int64_t>(y + n, 0); l <= std::min<int64_t>(y + h - n, m_cardHeight - 1);
                         ++l) {
                        canvas.put(Clamp(x + n), int32_t(l), e.colour);
                        canvas.put(Clamp(x + w - n), int32_t(l), e.colour);
                    }
                };
                // Only the rings with an edge on a line or column of the canvas can touch it: four runs of rings
                // at most as long as the canvas (a ring drawn twice is drawn the same).
                const int64_t W = m_cardWidth, H = m_cardHeight;
                // Each run solves one edge for n. The top edge y + n lies on the canvas for n from
                // -y up to but not including H - y, so with y = -1000 and H = 400 only rings 1000
                // to 1399 are tried. The others do the same for the bottom, left and right edges.
                const int64_t runs[4][2] = {
                    {-y, H - y}, {y + h - H + 1, y + h + 1}, {-x, W - x}, {x + w - W + 1, x + w + 1}};
                for (const auto& run : runs)
                    for (int64_t n = std::max<int64_t>(run[0], 0); n < std::min(run[1], rings); ++n) ring(n);
                break;
            }
            case CardDrawElement::KindFill: {
                const int64_t x = e.x, y = e.y, w = e.width, h = e.height;
                // Both ends are included, as for the outline, so a fill and a rectangle with the
                // same numbers cover the same area. A width of 10 therefore fills 11 columns, and
                // a negative width or height fills nothing.
                for (int64_t l = std::max<int64_t>(y, 0); l <= std::min<int64_t>(y + h, m_cardHeight - 1); ++l)
                    for (int64_t c = std::max<int64_t>(x, 0); c <= std::min<int64_t>(x + w, m_cardWidth - 1); ++c)
                        canvas.put(int32_t(c), int32_t(l), e.colour);
                break;
            }
            case CardDrawElement::KindText:
                drawText(e, pixels, boxes);
                break;
            case CardDrawElement::KindPicture:
                // Only a negative result gives the card up; a skipped picture, 0, leaves the rest
                // of the card to be drawn.
                if (drawPicture(e, pixels) < 0) {
                    pixels.clear();
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Stretches the finished canvas to the texture size, each side on its own. The text boxes remain
// in canvas pixels and are not scaled with it. On failure the caller's pixels are left as they
// were.
bool CardGenerator::drawTexture(const std::string& name, std::vector<uint32_t>& pixels, std::vector<TextBox>* boxes) {
    std::vector<uint32_t> canvas;
    if (!drawCanvas(name, canvas, boxes)) return false;
    pixels.assign(size_t(m_textureWidth) * size_t(m_textureHeight), 0);
    if (!canvas.empty() && !pixels.empty())
        CardPixels::ScaleImage(m_cardWidth, m_cardHeight, canvas.data(), m_textureWidth, m_textureHeight, pixels.data(),
                               false);
    return true;
}

// Returns a texture carrying one reference that the caller must release, or null when the card is
// unknown, cannot be drawn or has no renderer to go to.
pellix::PxTexture* CardGenerator::generateTexture(const char* name) {
    if (!name || !findCard(name)) return nullptr;
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer) {
        Qel::Log::Error("cards: no renderer to make the card %s's texture", name);
        return nullptr;
    }
    // The texture's sides are passed in 16 bits below, where 65536 would wrap to 0.
    if (m_textureWidth <= 0 || m_textureHeight <= 0 || m_textureWidth > 0xFFFF || m_textureHeight > 0xFFFF) {
        Qel::Log::Error("cards: the layout's card size gives no texture");
        return nullptr;
    }
    std::vector<uint32_t> pixels;
    // Drawn before the texture is created, so a card that fails leaves no empty texture behind.
    if (!drawTexture(name, pixels)) return nullptr;
    pellix::PxTexture* texture = renderer->createTextureInstance();
    if (!texture) return nullptr;
    texture->addRef();
    pellix::PxTexture::InitParam param;
    // Four unsigned bytes in the order red, green, blue, alpha, which is how the canvas words lie
    // in memory. The colour table, BlendOver and the swap in drawPicture all depend on this order.
    param.format = pellix::PxTexture::FormatRGBA;
    param.pixelType = pellix::PxTexture::PixelUnsignedByte;
    param.width = uint16_t(m_textureWidth);
    param.height = uint16_t(m_textureHeight);
    param.mipmapCount = 0;
    param.state.magFilter = pellix::PxTexture::MagLinear;
    param.state.minFilter = pellix::PxTexture::MinLinear;
    param.state.mipmapFilter = pellix::PxTexture::MipmapLinear;
    // With linear filtering, repeating would mix the card's opposite edges along its border;
    // clamping keeps each edge to itself.
    param.state.wrapS = pellix::PxTexture::WrapClampToEdge;
    param.state.wrapT = pellix::PxTexture::WrapClampToEdge;
    param.state.maxAnisotropy = 1.0f;
    texture->init(param);
    texture->load(pellix::PxTexture::Image2D, pixels.data(), 0);
    return texture;
}
