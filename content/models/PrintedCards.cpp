// The content tool's writer of the printed matter of the default rules: for every language folder of the rules'
// board textures the card generator's layout ("cards.xml") and card strings, and the pictures the game shows,
// drawn by the card generator itself from them: the deed of every ownable square for the deal screens
// ("deed_NN.png", at the card's size) and for the board's 3D cards ("NN_<name>_front", the generator's texture
// at half its size), and the two get-out-of-jail cards beside the board ("<deck>_getoutjail"). Every card of
// both decks is in the layout, so the generator (and the card tool) can draw each of them.
//
// The layout is written to fit the faces the generator draws with: every text is measured with the pack's own
// fonts (the fonts writer runs first) before its size and lines are chosen.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/CardGenerator.h"
#include "board/CardImage.h"
#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/models/CardContent.h"
#include "content/pvr/PvrWriter.h"
#include "content/rules/RulesPackContent.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxFileManager.h"
#include "runtime/trace/Log.h"
#include "services/util/Utils.h"

namespace Quorvane::Content::Models {

namespace {

constexpr const char* kQuorvane = "Quorvane";
// The rules folder below the Quorvane folder, as the generator names its pictures.
constexpr const char* kRulesFolder = "content_full_zerirad/classic/rules";
// Every language folder the rules' board textures have; a language without tables of its own (Portuguese,
// which the game never selects) is printed in English.
constexpr const char* kFolders[] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "ptPT", "zhCN"};

bool IsCjk(const std::string& locale) {
    return locale == "jaJP" || locale == "koKR" || locale == "zhCN";
}

// The sheet of one language folder from the default rules and the language's string table.
CardSheet SheetOf(const Rules::RulesPackDescription& pack, const std::string& locale) {
    std::vector<std::pair<uint32_t, std::string>> table = Rules::defaultRulesStrings(locale);
    if (table.empty()) table = Rules::defaultRulesStrings("enUS");
    std::map<uint32_t, std::string> texts(table.begin(), table.end());
    CardSheet sheet;
    sheet.locale = locale;
    sheet.font = IsCjk(locale) ? "Quorvane CJK" : "Quorvane Sans";
    sheet.money = Rules::moneyFormWithSign(pack, locale);
    // Japanese and Chinese put no spaces between words; Korean does.
    sheet.breakAnywhere = locale == "jaJP" || locale == "zhCN";
    const Rules::RuleSetDescription& r = pack.ruleSet;
    for (int s = 0; s < kNumSquares; ++s) {
        const Rules::SquareDescription& sq = r.squares[s];
        const char* card = Utils::getPropertyCardTexName(s);
        if (!card || sq.groupID < 1) continue;
        DeedSquare d;
        d.square = s;
        d.card = card;
        d.name = texts[sq.cardNameID];
        d.group = sq.groupID;
        d.cost = sq.cost;
        d.houseCost = sq.houseCost;
        for (size_t k = 0; k < 6 && k < sq.rent.size(); ++k) d.rent[k] = sq.rent[k];
        sheet.deeds.push_back(d);
    }
    for (int deck = 0; deck < kNumDecks; ++deck) {
        // The deck's short name, as its get-out-of-jail card's picture starts ("fortune_getoutjail").
        const std::string jail = Utils::getPropertyCardTexName(Utils::kNumPropertyTexNames - kNumDecks + deck);
        const std::string prefix = jail.substr(0, jail.find('_'));
        bool jailNamed = false;
        for (size_t c = 0; c < r.decks[deck].size(); ++c) {
            const Rules::CardDescription& card = r.decks[deck][c];
            DeckCard face;
            face.deck = deck;
            face.title = texts[r.deckNameIDs[deck]];
            // The card's money texts mark the sign with "$", which the game's labels draw as the pack's sign;
            // the printed card carries the sign itself.
            face.text = texts[card.textID];
            const std::string sign = Rules::currencySign(pack, locale);
            for (size_t at = face.text.find('$'); at != std::string::npos; at = face.text.find('$', at + sign.size()))
                face.text.replace(at, 1, sign);
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d", prefix.c_str(), int(c));
            face.card = name;
            if (card.type == CardTypeGetOutOfJailFree && !jailNamed) face.card = jail, jailNamed = true;
            sheet.cards.push_back(face);
        }
    }
    return sheet;
}

// The generator's pixels (R, G, B, A in memory, the card's bottom line first) as RGBA rows, top row first.
std::vector<uint8_t> TopFirst(const std::vector<uint32_t>& pixels, int32_t w, int32_t h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)];
            uint8_t* q = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            q[0] = uint8_t(p), q[1] = uint8_t(p >> 8), q[2] = uint8_t(p >> 16), q[3] = 255;
        }
    return rgba;
}

// How many texts the card draws: a card whose drawing placed fewer lost a face or a string.
size_t TextsOfCard(const CardGenerator::Card& card) {
    size_t n = 0;
    for (const CardGenerator::CardDrawElement& e : card.elements)
        n += e.kind == CardGenerator::CardDrawElement::KindText && !e.text.empty();
    return n;
}

// A picture written as a PNG file below the pack's root, its folder made first.
bool WritePng(const Output& out, const std::string& relative, uint32_t w, uint32_t h,
              const std::vector<uint8_t>& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(relative), w, h, rgba);
}

class Printer {
public:
    explicit Printer(const Output& out) : m_out(out) { m_generator.setFontFolder(out.PathOf("Fonts") + "/"); }

    bool Print(const Rules::RulesPackDescription& pack, const std::string& locale) {
        const CardSheet sheet = SheetOf(pack, locale);
        // Measured in the faces the generator draws the layout's texts with.
        const TextWidth width = [&](const std::u16string& text, int32_t size, bool bold) {
            CardGenerator::CardDrawElement e;
            e.kind = CardGenerator::CardDrawElement::KindText;
            e.text = text;
            e.fontSize = size;
            e.fontName = sheet.font;
            e.fontWeight = bold ? 700 : 400;
            int32_t w = 0, h = 0;
            if (!m_generator.measureText(e, w, h)) m_missingFace = true;
            return w;
        };
        const std::string layout = CardsXml(sheet, width);
        const std::vector<uint8_t> strings = CardStringsPack(sheet);
        const std::string rules = std::string(kQuorvane) + "/" + kRulesFolder;
        const std::string folder = rules + "/textures/boards/" + locale + "/";
        if (m_missingFace) {
            Qel::Log::Error("content: no face of \"%s\" for the %s cards", sheet.font.c_str(), locale.c_str());
            return false;
        }
        if (strings.empty() || !m_out.WriteFile(folder + "cards.xml", layout.data(), layout.size()) ||
            !m_out.WriteFile(rules + "/card_strings/card_strings_" + locale + ".dat", strings))
            return false;
        m_generator.initFromMemory(kRulesFolder, strings.data(), strings.size(), layout.data(), layout.size());
        if (m_generator.cardCount() != sheet.deeds.size() + sheet.cards.size()) {
            Qel::Log::Error("content: the %s card layout holds %zu cards, not %zu", locale.c_str(),
                            m_generator.cardCount(), sheet.deeds.size() + sheet.cards.size());
            return false;
        }
        const Rules::RuleSetDescription& r = pack.ruleSet;
        for (const DeedSquare& d : sheet.deeds) {
            std::vector<uint32_t> canvas;
            if (!Draw(d.card, canvas)) return false;
            const std::string png = r.squares[d.square].cardPngName;
            if (!png.empty() && !WritePng(m_out, folder + png, uint32_t(kCardWidth), uint32_t(kCardHeight),
                                          TopFirst(canvas, kCardWidth, kCardHeight)))
                return false;
            if (!Texture(d.card, folder + d.card)) return false;
        }
        for (const DeckCard& c : sheet.cards)
            if (c.card.find("getoutjail") != std::string::npos && !Texture(c.card, folder + c.card)) return false;
        return true;
    }

private:
    // The card's canvas; false, with a line, when it cannot be drawn or a text of it was not drawn.
    bool Draw(const std::string& name, std::vector<uint32_t>& canvas) {
        std::vector<CardGenerator::TextBox> boxes;
        const CardGenerator::Card* card = m_generator.findCard(name);
        if (!card || !m_generator.drawCanvas(name, canvas, &boxes) || boxes.size() != TextsOfCard(*card)) {
            Qel::Log::Error("content: the card %s does not draw whole", name.c_str());
            return false;
        }
        return true;
    }

    // The board's card: the generator's texture at half its size, a PowerVR file without alpha.
    bool Texture(const std::string& name, const std::string& path) {
        std::vector<uint32_t> texture;
        std::vector<CardGenerator::TextBox> boxes;
        if (!m_generator.drawTexture(name, texture, &boxes)) {
            Qel::Log::Error("content: the card %s gives no texture", name.c_str());
            return false;
        }
        const int32_t tw = m_generator.textureWidth(), th = m_generator.textureHeight();
        std::vector<uint32_t> half(size_t(tw / 2) * size_t(th / 2));
        CardPixels::Box4(tw, th, texture.data(), tw / 2, th / 2, half.data(), true);
        // The rows go in as the generator made them, the card's bottom line first: upside down, as the board's
        // other pictures go into their PowerVR files (the engine samples v = 0 from a file's last row).
        Pvr::Image image;
        image.width = uint32_t(tw / 2);
        image.height = uint32_t(th / 2);
        image.rgba.resize(half.size() * 4);
        for (size_t i = 0; i < half.size(); ++i)
            for (int c = 0; c < 4; ++c) image.rgba[i * 4 + size_t(c)] = uint8_t(half[i] >> (8 * c));
        Pvr::Options options;
        options.format = Pvr::PixelFormat::RGB888;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!Pvr::WritePvr({image}, options, bytes, error)) {
            Qel::Log::Error("content: %s: %s", path.c_str(), error.c_str());
            return false;
        }
        return m_out.WriteFile(path + ".pvr", bytes);
    }

    const Output& m_out;
    CardGenerator m_generator;
    bool m_missingFace = false;
};

bool WritePrintedCards(const Output& out) {
    const std::string rules = std::string(kQuorvane) + "/" + kRulesFolder;
    for (const CardPicture& p : CardPictures())
        if (!WritePng(out, rules + "/textures/boards/" + p.name, p.width, p.height, p.rgba)) return false;
    // The generator reads its pictures through the file manager, below the pack's Quorvane folder.
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                            out.PathOf(kQuorvane).c_str());
    const Rules::RulesPackDescription pack = Rules::defaultRulesPack();
    Printer printer(out);
    for (const char* locale : kFolders)
        if (!printer.Print(pack, locale)) return false;
    return true;
}

}  // namespace

// After "fonts", whose faces the cards are measured and drawn with.
QV_CONTENT_WRITER("printed-cards", WritePrintedCards);

}  // namespace Quorvane::Content::Models
