#include "content/models/CardContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxUtil.h"

namespace Quorvane::Content::Models {

namespace {

// The deed names' string ids by square.
constexpr struct {
    int square;
    const char* id;
} kNameIds[28] = {
    {1, "STR_DEED_BROWN1"},     {3, "STR_DEED_BROWN2"},     {5, "STR_DEED_STATION1"},   {6, "STR_DEED_LIGHTBLUE1"},
    {8, "STR_DEED_LIGHTBLUE2"}, {9, "STR_DEED_LIGHTBLUE3"}, {11, "STR_DEED_PINK1"},     {12, "STR_DEED_ELECTRIC"},
    {13, "STR_DEED_PINK2"},     {14, "STR_DEED_PINK3"},     {15, "STR_DEED_STATION2"},  {16, "STR_DEED_ORANGE1"},
    {18, "STR_DEED_ORANGE2"},   {19, "STR_DEED_ORANGE3"},   {21, "STR_DEED_RED1"},      {23, "STR_DEED_RED2"},
    {24, "STR_DEED_RED3"},      {25, "STR_DEED_STATION3"},  {26, "STR_DEED_YELLOW1"},   {27, "STR_DEED_YELLOW2"},
    {28, "STR_DEED_WATER"},     {29, "STR_DEED_YELLOW3"},   {31, "STR_DEED_GREEN1"},    {32, "STR_DEED_GREEN2"},
    {34, "STR_DEED_GREEN3"},    {35, "STR_DEED_STATION4"},  {37, "STR_DEED_DARKBLUE1"}, {39, "STR_DEED_DARKBLUE2"}};

// The deed texts of the languages: English, French, German, Spanish, Italian, Japanese, Korean, Chinese. "%s"
// takes a layout parameter; "%m" is an amount, written as the sheet writes money (its number a parameter).
constexpr int kColumns = 8;
struct DeedText {
    const char* id;  // a deed string name, or null for the layout's own text
    const char* text[kColumns];
};
// clang-format off
constexpr DeedText kDeedTexts[] = {
    {"STR_DEED_TITLE", {"TITLE DEED", "TITRE DE PROPRIÉTÉ", "BESITZURKUNDE", "TÍTULO DE PROPIEDAD",
                        "CONTRATTO DI PROPRIETÀ", "権利書", "권리증", "地契"}},
    {"STR_DEED_SALE", {"FOR SALE", "À VENDRE", "ZU VERKAUFEN", "EN VENTA", "IN VENDITA", "売り出し中", "판매 중",
                       "出售中"}},
    {"STR_DEED_COST", {"Price %m", "Prix %m", "Preis %m", "Precio %m", "Prezzo %m", "価格 %m", "가격 %m", "价格 %m"}},
    {"STR_DEED_RENT", {"Rent", "Loyer", "Miete", "Alquiler", "Affitto", "レンタル料", "임대료", "租金"}},
    {"STR_DEED_RENT_1HOUSE", {"With 1 house", "Avec 1 maison", "Mit 1 Haus", "Con 1 casa", "Con 1 casa", "家1軒",
                              "집 1채", "1栋房屋"}},
    {"STR_DEED_RENT_HOUSES", {"With %s houses", "Avec %s maisons", "Mit %s Häusern", "Con %s casas",
                              "Con %s case", "家%s軒", "집 %s채", "%s栋房屋"}},
    {"STR_DEED_RENT_HOUSES_VALUE", {"%m", "%m", "%m", "%m", "%m", "%m", "%m", "%m"}},
    {"STR_DEED_RENT_HOTEL", {"With a hotel", "Avec un hôtel", "Mit einem Hotel", "Con un hotel", "Con un albergo",
                             "ホテル", "호텔", "酒店"}},
    {"STR_DEED_MORTGAGE", {"Mortgage value", "Valeur hypothécaire", "Hypothekenwert", "Valor hipotecario",
                           "Valore d'ipoteca", "抵当額", "저당 가치", "抵押价值"}},
    {"STR_DEED_COST_HOUSE", {"Each house costs", "Prix d'une maison", "Preis je Haus", "Cada casa cuesta",
                             "Ogni casa costa", "家の建設費", "집 건설비", "每栋房屋造价"}},
    {"STR_DEED_COST_HOTEL1", {"A hotel costs", "Prix d'un hôtel", "Preis je Hotel", "Un hotel cuesta",
                              "Un albergo costa", "ホテルの建設費", "호텔 건설비", "酒店造价"}},
    {"STR_DEED_COST_HOTEL2", {"plus 4 houses", "plus 4 maisons", "plus 4 Häuser", "más 4 casas", "più 4 case",
                              "＋家4軒", "+ 집 4채", "另加4栋房屋"}},
    {"STR_DEED_RENT_RR", {"Rent", "Loyer", "Miete", "Alquiler", "Affitto", "レンタル料", "임대료", "租金"}},
    {"STR_DEED_RENT_RR2", {"With 2 junctions", "Avec 2 gares", "Mit 2 Bahnhöfen", "Con 2 estaciones",
                           "Con 2 stazioni", "駅2つ所有", "역 2개 소유", "拥有2个车站"}},
    {"STR_DEED_RENT_RROTHER", {"With %s junctions", "Avec %s gares", "Mit %s Bahnhöfen", "Con %s estaciones",
                               "Con %s stazioni", "駅%sつ所有", "역 %s개 소유", "拥有%s个车站"}},
    {"STR_DEED_MORTGAGE_RR", {"Mortgage value", "Valeur hypothécaire", "Hypothekenwert", "Valor hipotecario",
                              "Valore d'ipoteca", "抵当額", "저당 가치", "抵押价值"}},
    {"STR_DEED_UTIL1", {"With one works owned,", "Avec un service,", "Mit einem Werk", "Con un servicio,",
                        "Con un servizio,", "公共事業を1つ所有:", "공공시설 1개 소유 시", "拥有1个公用事业时，"}},
    {"STR_DEED_UTIL1_1", {"the rent is %s times the dice.", "le loyer vaut %s fois les dés.",
                          "beträgt die Miete das %s-Fache der Augen.", "el alquiler es %s veces los dados.",
                          "l'affitto è %s volte i dadi.", "サイコロの目の%s倍。", "주사위 눈의 %s배",
                          "租金为骰子点数的%s倍。"}},
    {"STR_DEED_UTIL2", {"With both works owned, the rent is %s times the dice.",
                        "Avec les deux services, le loyer vaut %s fois les dés.",
                        "Mit beiden Werken beträgt die Miete das %s-Fache der Augen.",
                        "Con los dos servicios, el alquiler es %s veces los dados.",
                        "Con entrambi i servizi, l'affitto è %s volte i dadi.",
                        "2つとも所有: サイコロの目の%s倍。", "2개 모두 소유 시 주사위 눈의 %s배",
                        "拥有2个公用事业时，租金为骰子点数的%s倍。"}},
    // The rent with the whole group, which no deed string id names: a text of the layout itself.
    {nullptr, {"Whole group owned", "Groupe complet", "Ganze Gruppe", "Grupo completo", "Gruppo completo",
               "グループ独占時", "그룹 전체 소유 시", "拥有整组时"}},
};
// clang-format on

int ColumnOf(const std::string& locale) {
    static const std::map<std::string, int> kColumnOf = {{"frFR", 1}, {"deDE", 2}, {"esES", 3}, {"itIT", 4},
                                                         {"jaJP", 5}, {"koKR", 6}, {"zhCN", 7}};
    const auto found = kColumnOf.find(locale);
    return found == kColumnOf.end() ? 0 : found->second;
}

uint32_t IdOf(const char* name) {
    return pellix::PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

// The deed text of the id in the sheet's language, its amounts written as the sheet writes money; a square's
// name id gives the sheet's name of the square.
std::string TextOf(const CardSheet& sheet, const char* id) {
    for (const DeedSquare& d : sheet.deeds)
        if (const char* name = DeedNameId(d.square); id && name && std::strcmp(id, name) == 0) return d.name;
    for (const DeedText& t : kDeedTexts)
        if ((id == nullptr) == (t.id == nullptr) && (!id || std::strcmp(id, t.id) == 0)) {
            std::string text = t.text[ColumnOf(sheet.locale)];
            for (size_t at = text.find("%m"); at != std::string::npos; at = text.find("%m", at + sheet.money.size()))
                text.replace(at, 2, sheet.money);
            return text;
        }
    return {};
}

// The text with its "%s" marks replaced by the parameters in order, as the generator merges them.
std::u16string Merged(const std::string& text, const std::vector<std::string>& parameters) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < parameters.size()) out += parameters[next++];
            ++i;
        } else {
            out += text[i];
        }
    return Strings::utf16FromUtf8(out);
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

bool IsWide(char16_t c) {
    return c >= 0x2E80;  // CJK letters and their punctuation: a line may break on either side of one
}
bool IsClosing(char16_t c) {
    // Punctuation that closes, the long vowel mark and the small kana: none of them starts a line.
    return std::u16string_view(u"、。，．：；！？）」』】〕・ーぁぃぅぇぉっゃゅょァィゥェォッャュョ").find(c) !=
           std::u16string_view::npos;
}

// The lines, as (start, length) in the text, that a paragraph of the width breaks into: at spaces (the space
// itself on neither line), or also around wide letters when the sheet breaks anywhere (never before closing
// punctuation). A word wider than the line stands on a line of its own.
std::vector<std::pair<size_t, size_t>> Wrapped(const std::u16string& text, int32_t maxWidth, int32_t size, bool bold,
                                               bool anywhere, const TextWidth& width) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start, best = 0;
        bool fits = true;
        while (end < text.size() && fits) {
            ++end;
            const bool breakable = end == text.size() || text[end] == u' ' ||
                                   (anywhere && (IsWide(text[end - 1]) || IsWide(text[end])) && !IsClosing(text[end]));
            if (!breakable) continue;
            fits = width(text.substr(start, end - start), size, bold) <= maxWidth;
            if (fits || best == 0) best = end;
        }
        lines.emplace_back(start, best - start);
        start = best;
        while (start < text.size() && text[start] == u' ') ++start;
    }
    return lines;
}

// The generator's named colours as the layout writes them, R, G, B in memory order.
struct BandRgb {
    const char* word;
    uint8_t r, g, b;
};
constexpr BandRgb kBandColours[] = {
    {"black", 0, 0, 0},           {"brown", 0x95, 0x54, 0x36}, {"lightblue", 0xAA, 0xE0, 0xFA},
    {"purple", 0xD8, 0x3C, 0x96}, {"foxy", 0xF7, 0x93, 0x1D},  {"red", 0xED, 0x1C, 0x24},
    {"yellow", 0xFF, 0xF2, 0x00}, {"green", 0x00, 0xB1, 0x59}, {"blue", 0x00, 0x71, 0xBC}};

// The ink of the higher contrast on the band (relative luminances, as screen text is judged).
const char* InkOn(const char* band) {
    const auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (const BandRgb& c : kBandColours)
        if (std::strcmp(c.word, band) == 0) {
            const double l = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
            return (1.05 / (l + 0.05)) > ((l + 0.05) / 0.05) ? "white" : "black";
        }
    return "black";
}

// The card's geometry, in card pixels.
constexpr int32_t kLeft = 14, kRight = kCardWidth - 14, kRowWidth = kRight - kLeft;
constexpr int32_t kBandX = 10, kBandY = 10, kBandWidth = kCardWidth - 21, kBandHeight = 64;
constexpr int32_t kRowTop = 108, kRowPitch = 21;
// A line's height at a layout size: the faces' line spacing at the generator's three quarters of the size.
int32_t LineHeight(int32_t size) {
    return int32_t(std::lround(size * 0.75 * 1.17));
}

struct Layout {
    const CardSheet& sheet;
    const TextWidth& width;
    std::string xml;

    void Add(const std::string& line) { xml += "    " + line + "\n"; }

    void Frame(const char* band) {
        Add("<rect x=\"3\" y=\"3\" width=\"233\" height=\"366\" line=\"2\" color=\"black\"/>");
        char line[256];
        std::snprintf(line, sizeof line, "<fill x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" color=\"%s\"/>", kBandX,
                      kBandY, kBandWidth, kBandHeight, band);
        Add(line);
        std::snprintf(line, sizeof line,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" line=\"1\" color=\"black\"/>", kBandX, kBandY,
                      kBandWidth, kBandHeight);
        Add(line);
    }

    // A text element: a deed string id (id set) or a literal text; x "left", "right", "center" or a number.
    struct Text {
        const char* id = nullptr;
        std::string literal;
        std::vector<std::string> parameters;
        const char* x = "center";
        int32_t y = 0, size = 19;
        bool bold = false;
        const char* colour = "black";
        size_t cutStart = 0, cutLength = 0;  // a length of 0: the whole text
    };
    std::u16string TextOfElement(const Text& t) const {
        std::u16string whole = Merged(t.id ? TextOf(sheet, t.id) : t.literal, t.parameters);
        return t.cutLength ? whole.substr(t.cutStart, t.cutLength) : whole;
    }
    void Put(const Text& t) {
        std::string attributes = std::string("x=\"") + t.x + "\" y=\"" + std::to_string(t.y) + "\" fontsize=\"" +
                                 std::to_string(t.size) + "\"";
        if (t.bold) attributes += " fontweight=\"bold\"";
        if (std::strcmp(t.colour, "black") != 0) attributes += std::string(" color=\"") + t.colour + "\"";
        for (size_t i = 0; i < t.parameters.size(); ++i)
            attributes += " param" + std::to_string(i) + "=\"" + Escaped(t.parameters[i]) + "\"";
        if (t.cutLength)
            attributes += " cut=\"true\" pos=\"" + std::to_string(t.cutStart) + "\" count=\"" +
                          std::to_string(t.cutLength) + "\"";
        if (t.id)
            Add("<stringid " + attributes + ">" + t.id + "</stringid>");
        else
            Add("<string " + attributes + ">" + Escaped(t.literal) + "</string>");
    }

    // The largest size from the first down to the last at which the text is at most the width wide.
    int32_t Fitting(const std::u16string& text, int32_t maxWidth, bool bold, int32_t from, int32_t to) const {
        int32_t size = from;
        while (size > to && width(text, size, bold) > maxWidth) --size;
        return size;
    }

    // A paragraph centred on the card in lines of the width, from the top; the next line's top.
    int32_t Paragraph(Text t, int32_t maxWidth) {
        const std::u16string whole = TextOfElement(t);
        // The generator cuts by 8-bit positions: a longer text stays whole.
        const auto lines = whole.size() > 255 ? std::vector<std::pair<size_t, size_t>>{{0, 0}}
                                              : Wrapped(whole, maxWidth, t.size, t.bold, sheet.breakAnywhere, width);
        for (const auto& [start, length] : lines) {
            if (lines.size() > 1) t.cutStart = start, t.cutLength = length;
            Put(t);
            t.y += LineHeight(t.size) + 1;
        }
        return t.y;
    }

    // The name (a deed string id, or a literal text) on the band, under the small title of a deed: one line as
    // large as fits, else two lines.
    void Band(Text n, const char* band, bool titled) {
        const char* ink = InkOn(band);
        int32_t top = kBandY + 2;
        if (titled) {
            Text title;
            title.id = "STR_DEED_TITLE";
            title.y = kBandY + 4;
            title.size = Fitting(Merged(TextOf(sheet, title.id), {}), kBandWidth - 12, false, 14, 10);
            title.colour = ink;
            Put(title);
            top = title.y + LineHeight(title.size);
        }
        const int32_t room = kBandY + kBandHeight - 2 - top, maxWidth = kBandWidth - 14;
        n.bold = true;
        n.colour = ink;
        const std::u16string text = TextOfElement(n);
        n.size = Fitting(text, maxWidth, true, 26, 20);
        if (width(text, n.size, true) <= maxWidth) {
            n.y = top + (room - LineHeight(n.size)) / 2;
            Put(n);
            return;
        }
        std::vector<std::pair<size_t, size_t>> lines;
        for (n.size = 22; n.size > 14; --n.size) {
            lines = Wrapped(text, maxWidth, n.size, true, sheet.breakAnywhere, width);
            bool fits = lines.size() <= 2;
            for (const auto& [start, length] : lines)
                fits = fits && width(text.substr(start, length), n.size, true) <= maxWidth;
            if (fits && 2 * LineHeight(n.size) <= room) break;
        }
        lines = Wrapped(text, maxWidth, n.size, true, sheet.breakAnywhere, width);
        n.y = top + (room - 2 * LineHeight(n.size)) / 2;
        for (size_t i = 0; i < lines.size() && i < 2; ++i) {
            n.cutStart = lines[i].first, n.cutLength = lines[i].second;
            Put(n);
            n.y += LineHeight(n.size);
        }
    }

    // A row: its text at the left border, its amount (bold) at the right.
    struct Row {
        Text label, value;
    };
    Row MakeRow(const Text& label, int32_t amount) const {
        Row row{label, Id("STR_DEED_RENT_HOUSES_VALUE", {std::to_string(amount)})};
        row.label.x = "left";
        row.value.x = "right";
        row.value.bold = true;
        return row;
    }
    // The rows one under the other from the top, all at the largest size at which each shares its line; the
    // next row's top.
    int32_t Rows(std::vector<Row> rows, int32_t y) {
        int32_t size = 18;
        for (const Row& r : rows)
            while (size > 13 &&
                   width(TextOfElement(r.label), size, false) + 8 + width(TextOfElement(r.value), size, true) >
                       kRowWidth)
                --size;
        for (Row& r : rows) {
            r.label.y = r.value.y = y;
            r.label.size = r.value.size = size;
            Put(r.label);
            Put(r.value);
            y += kRowPitch;
        }
        return y;
    }
    Text Id(const char* id, std::vector<std::string> parameters = {}) const {
        Text t;
        t.id = id;
        t.parameters = std::move(parameters);
        return t;
    }
    void Rule(int32_t y) {
        Add("<fill x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
            std::to_string(kRowWidth) + "\" height=\"0\" color=\"black\"/>");
    }
    void Picture(const char* name, int32_t y) {
        Add(std::string("<picture x=\"center\" y=\"") + std::to_string(y) + "\">" + name + "</picture>");
    }

    void Deed(const DeedSquare& d) {
        const char* band = BandColour(d.group);
        xml += "  <card>\n    <name>" + Escaped(d.card) + "</name>\n";
        Frame(band);
        Band(Id(DeedNameId(d.square)), band, true);
        Text price = Id("STR_DEED_COST", {std::to_string(d.cost)});
        price.y = kBandY + kBandHeight + 6;
        price.bold = true;
        price.size = Fitting(TextOfElement(price), kRowWidth, true, 22, 16);
        Put(price);
        Rule(kRowTop - 5);
        int32_t y = kRowTop;
        if (d.group >= 1 && d.group <= 8) {
            // The rent: alone, with the whole group (twice the rent alone), with 1 to 4 houses, with a hotel.
            Text whole;
            whole.literal = WholeGroupText(sheet.locale);
            std::vector<Row> rents = {MakeRow(Id("STR_DEED_RENT"), d.rent[0]), MakeRow(whole, d.rent[0] * 2),
                                      MakeRow(Id("STR_DEED_RENT_1HOUSE"), d.rent[1])};
            for (int h = 2; h <= 4; ++h)
                rents.push_back(MakeRow(Id("STR_DEED_RENT_HOUSES", {std::to_string(h)}), d.rent[h]));
            rents.push_back(MakeRow(Id("STR_DEED_RENT_HOTEL"), d.rent[5]));
            y = Rows(rents, y);
            Rule(y += 1);
            y = Rows({MakeRow(Id("STR_DEED_MORTGAGE"), d.cost / 2), MakeRow(Id("STR_DEED_COST_HOUSE"), d.houseCost),
                      MakeRow(Id("STR_DEED_COST_HOTEL1"), d.houseCost)},
                     y + 5);
            Text plus = Id("STR_DEED_COST_HOTEL2");
            plus.x = "right";
            plus.y = y - 2;
            plus.size = 16;
            Put(plus);
        } else if (d.group == 9) {
            std::vector<Row> rents = {MakeRow(Id("STR_DEED_RENT_RR"), d.rent[0]),
                                      MakeRow(Id("STR_DEED_RENT_RR2"), d.rent[1])};
            for (int n = 3; n <= 4; ++n)
                rents.push_back(MakeRow(Id("STR_DEED_RENT_RROTHER", {std::to_string(n)}), d.rent[n - 1]));
            y = Rows(rents, y);
            Rule(y += 1);
            y = Rows({MakeRow(Id("STR_DEED_MORTGAGE_RR"), d.cost / 2)}, y + 5);
            Picture("deed_junction.png", y + 30);
        } else {
            // How the rent follows the dice, by the works one owner holds.
            Text one = Id("STR_DEED_UTIL1");
            one.y = y;
            one.size = 18;
            Text times = Id("STR_DEED_UTIL1_1", {std::to_string(d.rent[0])});
            times.y = Paragraph(one, kRowWidth);
            times.size = 18;
            Text both = Id("STR_DEED_UTIL2", {std::to_string(d.rent[1])});
            both.y = Paragraph(times, kRowWidth) + 8;
            both.size = 18;
            y = Paragraph(both, kRowWidth);
            Rule(y += 3);
            y = Rows({MakeRow(Id("STR_DEED_MORTGAGE_RR"), d.cost / 2)}, y + 5);
            // The board's second works is the reservoir: a drop of water, the first a bolt.
            Picture(d.square == 28 ? "deed_water.png" : "deed_works.png", y + 20);
        }
        xml += "  </card>\n";
    }

    void Face(const DeckCard& c) {
        const char* band = c.deck == 0 ? "foxy" : "lightblue";
        xml += "  <card>\n    <name>" + Escaped(c.card) + "</name>\n";
        Frame(band);
        Text title;
        title.literal = c.title;
        Band(title, band, false);
        // The text as large as lets it stand in the card's middle, centred there.
        Text body;
        body.literal = c.text;
        const std::u16string text = TextOfElement(body);
        constexpr int32_t kTop = kBandY + kBandHeight + 12, kBottom = kCardHeight - 24, kWidth = kCardWidth - 40;
        std::vector<std::pair<size_t, size_t>> lines;
        for (body.size = 26; body.size > 14; --body.size) {
            lines = Wrapped(text, kWidth, body.size, false, sheet.breakAnywhere, width);
            if (int32_t(lines.size()) * (LineHeight(body.size) + 4) <= kBottom - kTop) break;
        }
        lines = Wrapped(text, kWidth, body.size, false, sheet.breakAnywhere, width);
        const int32_t pitch = LineHeight(body.size) + 4;
        body.y = kTop + (kBottom - kTop - int32_t(lines.size()) * pitch) / 2;
        // The card's texts are the rules', not the deed strings: each line is a text of its own.
        for (const auto& [start, length] : lines) {
            Text line = body;
            std::u16string part = text.substr(start, length);
            line.literal.clear();
            for (char16_t u : part) {
                if (u < 0x80) {
                    line.literal += char(u);
                } else if (u < 0x800) {
                    line.literal += char(0xC0 | (u >> 6));
                    line.literal += char(0x80 | (u & 0x3F));
                } else {
                    line.literal += char(0xE0 | (u >> 12));
                    line.literal += char(0x80 | ((u >> 6) & 0x3F));
                    line.literal += char(0x80 | (u & 0x3F));
                }
            }
            Put(line);
            body.y += pitch;
        }
        xml += "  </card>\n";
    }
};

// A picture of the shape's inside (a signed distance, negative inside) in one colour, its edge a pixel wide
// and soft, sampled at the pixel centres.
CardPicture Shape(const char* name, uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b,
                  const std::function<float(float, float)>& distance) {
    CardPicture p{name, w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* px = &p.rgba[(size_t(y) * w + x) * 4];
            px[0] = r, px[1] = g, px[2] = b, px[3] = uint8_t(a * 255.0f + 0.5f);
        }
    return p;
}
float Box(float x, float y, float left, float top, float right, float bottom) {
    return std::max({left - x, x - right, top - y, y - bottom});
}

}  // namespace

const char* DeedNameId(int square) {
    for (const auto& n : kNameIds)
        if (n.square == square) return n.id;
    return nullptr;
}

const char* BandColour(int group) {
    static constexpr const char* kBands[9] = {"black", "brown",  "lightblue", "purple", "foxy",
                                              "red",   "yellow", "green",     "blue"};
    return group >= 1 && group <= 8 ? kBands[group] : kBands[0];
}

std::string WholeGroupText(const std::string& locale) {
    CardSheet sheet;
    sheet.locale = locale;
    return TextOf(sheet, nullptr);
}

int32_t EstimatedWidth(const std::u16string& text, int32_t fontSize, bool bold) {
    double w = 0;
    for (char16_t c : text) w += IsWide(c) ? 1.0 : bold ? 0.66 : 0.6;
    return int32_t(std::ceil(w * fontSize * 0.75));
}

std::string CardsXml(const CardSheet& sheet, const TextWidth& width) {
    Layout layout{sheet, width, {}};
    layout.xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<cards>\n"
        "  <default>\n"
        "    <width>" +
        std::to_string(kCardWidth) + "</width>\n    <height>" + std::to_string(kCardHeight) +
        "</height>\n"
        "    <lefttextborder>" +
        std::to_string(kLeft) + "</lefttextborder>\n    <righttextborder>" + std::to_string(kRight) +
        "</righttextborder>\n"
        "    <fontsize>19</fontsize>\n    <font>" +
        Escaped(sheet.font) +
        "</font>\n    <fontweight>medium</fontweight>\n"
        "    <textalign>left</textalign>\n"
        // "$" marks the currency, as in the game's money texts; the deed strings carry the language's own sign.
        "    <currency font=\"" +
        Escaped(sheet.font) +
        "\" fontsize=\"19\">$</currency>\n"
        "  </default>\n";
    for (const DeedSquare& d : sheet.deeds) layout.Deed(d);
    for (const DeckCard& c : sheet.cards) layout.Face(c);
    layout.xml += "</cards>\n";
    return layout.xml;
}

std::vector<std::pair<uint32_t, std::u16string>> CardStrings(const CardSheet& sheet) {
    std::vector<std::pair<uint32_t, std::u16string>> strings;
    for (const DeedText& t : kDeedTexts)
        if (t.id) strings.emplace_back(IdOf(t.id), Strings::utf16FromUtf8(TextOf(sheet, t.id)));
    for (const DeedSquare& d : sheet.deeds)
        if (const char* id = DeedNameId(d.square)) strings.emplace_back(IdOf(id), Strings::utf16FromUtf8(d.name));
    return strings;
}

std::vector<uint8_t> CardStringsPack(const CardSheet& sheet) {
    std::vector<uint8_t> pack;
    if (!Strings::writeStringPack(CardStrings(sheet), pack)) pack.clear();
    return pack;
}

const std::vector<CardPicture>& CardPictures() {
    static const std::vector<CardPicture> kPictures = [] {
        std::vector<CardPicture> p;
        // A locomotive's front: a round-topped body with a lamp, on two wheels.
        p.push_back(Shape("deed_junction.png", 64, 56, 40, 40, 48, [](float x, float y) {
            const float body = std::min(Box(x, y, 10, 18, 54, 44), std::hypot(x - 32, y - 18) - 22);
            const float clipped = std::max(body, y - 44);
            const float lamp = std::hypot(x - 32, y - 16) - 5;
            const float wheels = std::min(std::hypot(x - 18, y - 47) - 7, std::hypot(x - 46, y - 47) - 7);
            return std::min(std::max(clipped, -lamp), wheels);
        }));
        // A bolt: a zig-zag of two slanted bars.
        p.push_back(Shape("deed_works.png", 64, 56, 200, 150, 20, [](float x, float y) {
            const float upper = std::max(Box(x, y, 18, 2, 46, 30), std::fabs((x - 32) + 0.5f * (y - 16)) - 7);
            const float lower = std::max(Box(x, y, 18, 26, 46, 54), std::fabs((x - 32) + 0.5f * (y - 40)) - 7);
            return std::min(upper, lower);
        }));
        // A drop: a round foot narrowing to a point at the top.
        p.push_back(Shape("deed_water.png", 64, 56, 40, 110, 200, [](float x, float y) {
            const float foot = std::hypot(x - 32, y - 36) - 16;
            const float point = std::max(std::fabs(x - 32) - 16 * (y - 4) / 32, 4 - y);
            return std::min(foot, std::max(point, y - 36));
        }));
        return p;
    }();
    return kPictures;
}

}  // namespace Quorvane::Content::Models
