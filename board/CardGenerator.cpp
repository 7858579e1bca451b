#include "board/CardGenerator.h"

#include <cstring>

#include "board/CardImage.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "io/xml/XmlDomReader.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"
#include "runtime/trace/Log.h"

using Qel::XML::DomCharacterData;
using Qel::XML::DomDocument;
using Qel::XML::DomElement;

namespace {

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
    if (!Qel::StdC::ConvertString(std::string(text), out)) out.clear();
    return out;
}

}  // namespace

CardGenerator::CardGenerator() = default;
CardGenerator::~CardGenerator() {
    deinit();
}

uint32_t CardGenerator::stringIdOf(const char* name) {
    return pellix::PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

const std::map<std::string, uint32_t>& CardGenerator::stringIds() {
    static const std::map<std::string, uint32_t> kIds = [] {
        std::map<std::string, uint32_t> ids;
        for (const char* name : kStringNames) ids[name] = stringIdOf(name);
        return ids;
    }();
    return kIds;
}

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
    deinit();
    m_folder = folder ? folder : "";
    m_strings = std::make_unique<pellix::PxDictionary>();
    // A pack the dictionary refuses says why itself; the texts by id are then empty.
    if (strings && stringsLength) m_strings->init(strings, static_cast<unsigned long>(stringsLength));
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
    m_element.reset();
    m_card.reset();
    m_inCard = m_inDefault = false;
    m_elementName.clear();
}

void CardGenerator::deinit() {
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

bool CardGenerator::StartElement(DomElement& element) {
    m_elementName = element.mName.c_str();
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
        if (kind == CardDrawElement::KindRect || kind == CardDrawElement::KindFill) {
            CardDrawElement e;
            ParseCardDrawElem(kind, element, e);
            m_card->elements.push_back(std::move(e));
        } else if (kind != CardDrawElement::KindNone) {
            m_element = std::make_unique<CardDrawElement>();
            ParseCardDrawElem(kind, element, *m_element);
        }
    }
    if (Is(element.mName, "default")) m_inDefault = true;
    if (Is(element.mName, "card")) {
        m_inCard = true;
        m_card = std::make_unique<Card>();
        m_element.reset();
    }
    return true;
}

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
            out.parameters.push_back(Utf16(value));
        } else if (!std::strcmp(name, "cut")) {
            out.cut = !std::strcmp(value, "true");
        } else if (!std::strcmp(name, "pos")) {
            out.cutStart = static_cast<uint8_t>(Qel::StdC::AtoI32(value));
        } else if (!std::strcmp(name, "count")) {
            out.cutLength = static_cast<uint8_t>(Qel::StdC::AtoI32(value));
        }
    }
}

bool CardGenerator::Characters(DomCharacterData& data) {
    const char* text = data.GetValue().c_str();
    const std::string& e = m_elementName;
    if (m_inDefault) {
        if (e == "width" || e == "height") {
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
            m_currency = text[0];
        } else if (e == "font") {
            m_defaultFontName = text;
        } else if (e == "fontweight") {
            DefaultWeight(text, m_defaultFontWeight);
        } else if (e == "textalign") {
            if (!std::strcmp(text, "left")) m_defaultAlignment = CardDrawElement::AlignLeft;
            if (!std::strcmp(text, "center")) m_defaultAlignment = CardDrawElement::AlignCenter;
            if (!std::strcmp(text, "right")) m_defaultAlignment = CardDrawElement::AlignRight;
        }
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
            std::u16string s = found ? found : u"";
            if (!m_element->parameters.empty()) {
                std::u16string merged;
                size_t next = 0;
                for (size_t i = 0; i < s.size(); ++i)
                    if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u's') {
                        if (next < m_element->parameters.size()) merged += m_element->parameters[next++];
                        ++i;
                    } else {
                        merged += s[i];
                    }
                s = std::move(merged);
            }
            m_element->text = std::move(s);
        }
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

bool CardGenerator::EndElement(DomElement& element) {
    if (m_inCard && m_card) {
        if (m_element &&
            (Is(element.mName, "string") || Is(element.mName, "stringid") || Is(element.mName, "picture"))) {
            m_card->elements.push_back(std::move(*m_element));
            m_element.reset();
        }
    }
    if (Is(element.mName, "default")) m_inDefault = false;
    if (Is(element.mName, "card")) {
        if (m_card && !m_card->name.empty()) {
            const std::string name = m_card->name;
            m_cards[name] = std::move(m_card);
        }
        m_card.reset();
        m_inCard = false;
    }
    m_elementName.clear();
    return true;
}

const CardGenerator::Card* CardGenerator::findCard(const std::string& name) const {
    const auto it = m_cards.find(name);
    return it == m_cards.end() ? nullptr : it->second.get();
}
