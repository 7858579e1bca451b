#include "content/models/CardContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxUtil.h"

namespace Quorvane::Content::Models {

namespace {

// The deed names' string ids in the board's order, one per row of DeedRows.
constexpr const char* kNameIds[28] = {
    "STR_DEED_BROWN1",     "STR_DEED_BROWN2",    "STR_DEED_STATION1", "STR_DEED_LIGHTBLUE1", "STR_DEED_LIGHTBLUE2",
    "STR_DEED_LIGHTBLUE3", "STR_DEED_PINK1",     "STR_DEED_ELECTRIC", "STR_DEED_PINK2",      "STR_DEED_PINK3",
    "STR_DEED_STATION2",   "STR_DEED_ORANGE1",   "STR_DEED_ORANGE2",  "STR_DEED_ORANGE3",    "STR_DEED_RED1",
    "STR_DEED_RED2",       "STR_DEED_RED3",      "STR_DEED_STATION3", "STR_DEED_YELLOW1",    "STR_DEED_YELLOW2",
    "STR_DEED_WATER",      "STR_DEED_YELLOW3",   "STR_DEED_GREEN1",   "STR_DEED_GREEN2",     "STR_DEED_GREEN3",
    "STR_DEED_STATION4",   "STR_DEED_DARKBLUE1", "STR_DEED_DARKBLUE2"};

uint32_t IdOf(const char* name) {
    return pellix::PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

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

const char* PictureOf(const DeedRow& d) {
    if (d.houseCost > 0) return "deed_house.png";
    return std::strstr(d.card, "junction") || std::strstr(d.name, "Junction") ? "deed_junction.png" : "deed_works.png";
}

}  // namespace

const std::vector<CardPicture>& CardPictures() {
    static const std::vector<CardPicture> kPictures = [] {
        std::vector<CardPicture> p;
        // A house: a roof triangle over a body with a door cut out.
        p.push_back(Shape("deed_house.png", 64, 56, 150, 40, 30, [](float x, float y) {
            const float roof = std::max((std::fabs(x - 32) - (y - 2)), y - 26);  // 45-degree sides from (32, 2)
            const float body = Box(x, y, 12, 24, 52, 54);
            const float door = Box(x, y, 27, 38, 37, 54);
            return std::max(std::min(roof, body), -door);
        }));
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
        return p;
    }();
    return kPictures;
}

const std::vector<DeedRow>& DeedRows() {
    static const std::vector<DeedRow> kRows = {
        {1, "01_tanners_front", "Tanner's Row", "brown", 60, 50},
        {3, "02_cobble_front", "Cobble Yard", "brown", 70, 50},
        {5, "03_north_front", "North Junction", "black", 200, 0},
        {6, "04_willow_front", "Willow Walk", "lightblue", 100, 50},
        {8, "05_heron_front", "Heron Street", "lightblue", 100, 50},
        {9, "06_lantern_front", "Lantern Way", "lightblue", 120, 50},
        {11, "07_orchard_front", "Orchard Place", "purple", 140, 100},
        {12, "08_power_front", "Power Works", "black", 150, 0},
        {13, "08_millpond_front", "Millpond Road", "purple", 140, 100},
        {14, "09_quarry_front", "Quarry Hill", "purple", 160, 100},
        {15, "10_east_front", "East Junction", "black", 200, 0},
        {16, "11_foundry_front", "Foundry Lane", "foxy", 180, 100},
        {18, "11_beacon_front", "Beacon Street", "foxy", 180, 100},
        {19, "12_harbour_front", "Harbour Row", "foxy", 200, 100},
        {21, "13_saffron_front", "Saffron Avenue", "red", 220, 150},
        {23, "14_copper_front", "Copper Square", "red", 220, 150},
        {24, "15_clocktower_front", "Clocktower Street", "red", 240, 150},
        {25, "16_south_front", "South Junction", "black", 200, 0},
        {26, "17_meadow_front", "Meadow Crescent", "yellow", 260, 150},
        {27, "18_glasshouse_front", "Glasshouse Road", "yellow", 260, 150},
        {28, "18_reservoir_front", "Reservoir Works", "black", 150, 0},
        {29, "19_amber_front", "Amber Gardens", "yellow", 280, 150},
        {31, "20_cedar_front", "Cedar Parade", "green", 300, 200},
        {32, "21_kingfisher_front", "Kingfisher Terrace", "green", 300, 200},
        {34, "22_silverbirch_front", "Silverbirch Avenue", "green", 320, 200},
        {35, "23_west_front", "West Junction", "black", 200, 0},
        {37, "24_skyline_front", "Skyline Boulevard", "blue", 350, 200},
        {39, "25_summit_front", "Summit Park", "blue", 400, 200},
    };
    return kRows;
}

std::string CardsXml(const char*) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<cards>\n"
        "  <default>\n"
        "    <width>300</width>\n    <height>450</height>\n"
        "    <lefttextborder>24</lefttextborder>\n    <righttextborder>276</righttextborder>\n"
        "    <fontsize>20</fontsize>\n    <font>Quorvane Sans</font>\n    <fontweight>medium</fontweight>\n"
        "    <textalign>center</textalign>\n"
        "    <currency font=\"Quorvane Sans\" fontsize=\"20\">$</currency>\n"
        "  </default>\n";
    char line[512];
    const std::vector<DeedRow>& rows = DeedRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DeedRow& d = rows[i];
        const bool street = d.houseCost > 0;
        xml += "  <card>\n    <name>" + std::string(d.card) + "</name>\n";
        xml += "    <rect x=\"6\" y=\"6\" width=\"287\" height=\"437\" line=\"3\" color=\"black\"/>\n";
        std::snprintf(line, sizeof line, "    <fill x=\"16\" y=\"16\" width=\"267\" height=\"96\" color=\"%s\"/>\n",
                      d.colour);
        xml += line;
        xml += "    <rect x=\"16\" y=\"16\" width=\"268\" height=\"97\" line=\"2\" color=\"black\"/>\n";
        const char* ink =
            std::strcmp(d.colour, "yellow") == 0 || std::strcmp(d.colour, "lightblue") == 0 ? "black" : "white";
        std::snprintf(line, sizeof line,
                      "    <stringid x=\"center\" y=\"26\" fontsize=\"16\" color=\"%s\">STR_DEED_TITLE</stringid>\n",
                      ink);
        xml += line;
        std::snprintf(line, sizeof line,
                      "    <stringid x=\"center\" y=\"62\" fontsize=\"22\" fontweight=\"bold\" color=\"%s\">%s"
                      "</stringid>\n",
                      ink, kNameIds[i]);
        xml += line;
        std::snprintf(line, sizeof line,
                      "    <stringid x=\"center\" y=\"150\" param0=\"%d\">STR_DEED_COST</stringid>\n", d.cost);
        xml += line;
        std::snprintf(line, sizeof line,
                      "    <stringid x=\"center\" y=\"200\" fontsize=\"18\" param0=\"%d\">%s</stringid>\n", d.cost / 2,
                      street ? "STR_DEED_MORTGAGE" : "STR_DEED_MORTGAGE_RR");
        xml += line;
        if (street) {
            std::snprintf(line, sizeof line,
                          "    <stringid x=\"center\" y=\"250\" fontsize=\"18\" param0=\"%d\">STR_DEED_COST_HOUSE"
                          "</stringid>\n"
                          "    <stringid x=\"center\" y=\"280\" fontsize=\"18\" param0=\"%d\">STR_DEED_COST_HOTEL1"
                          "</stringid>\n",
                          d.houseCost, d.houseCost);
            xml += line;
        }
        std::snprintf(line, sizeof line, "    <picture x=\"center\" y=\"320\">%s</picture>\n", PictureOf(d));
        xml += line;
        xml += "    <fill x=\"40\" y=\"400\" width=\"219\" height=\"4\" color=\"black\"/>\n";
        xml += "  </card>\n";
    }
    xml += "</cards>\n";
    return xml;
}

std::vector<std::pair<uint32_t, std::u16string>> CardStrings(const char*) {
    // The deed texts are the same in every language for now; "%s" marks take the layout's parameters.
    std::vector<std::pair<uint32_t, std::u16string>> strings = {
        {IdOf("STR_DEED_TITLE"), u"TITLE DEED"},
        {IdOf("STR_DEED_SALE"), u"FOR SALE"},
        {IdOf("STR_DEED_COST"), u"Price $%s"},
        {IdOf("STR_DEED_RENT"), u"Rent $%s"},
        {IdOf("STR_DEED_RENT_1HOUSE"), u"With 1 house $%s"},
        {IdOf("STR_DEED_RENT_HOUSES"), u"With %s houses"},
        {IdOf("STR_DEED_RENT_HOUSES_VALUE"), u"$%s"},
        {IdOf("STR_DEED_RENT_HOTEL"), u"With a hotel $%s"},
        {IdOf("STR_DEED_MORTGAGE"), u"Mortgage value $%s"},
        {IdOf("STR_DEED_COST_HOUSE"), u"Houses cost $%s each"},
        {IdOf("STR_DEED_COST_HOTEL1"), u"A hotel costs $%s"},
        {IdOf("STR_DEED_COST_HOTEL2"), u"plus four houses"},
        {IdOf("STR_DEED_RENT_RR"), u"Rent $%s"},
        {IdOf("STR_DEED_RENT_RR2"), u"With 2 junctions $%s"},
        {IdOf("STR_DEED_RENT_RROTHER"), u"With %s junctions $%s"},
        {IdOf("STR_DEED_MORTGAGE_RR"), u"Mortgage value $%s"},
        {IdOf("STR_DEED_UTIL1"), u"With one works owned,"},
        {IdOf("STR_DEED_UTIL1_1"), u"rent is %s times the dice"},
        {IdOf("STR_DEED_UTIL2"), u"With both works, %s times"},
    };
    const std::vector<DeedRow>& rows = DeedRows();
    for (size_t i = 0; i < rows.size(); ++i)
        strings.emplace_back(IdOf(kNameIds[i]), Strings::utf16FromUtf8(rows[i].name));
    return strings;
}

std::vector<uint8_t> CardStringsPack(const char* locale) {
    std::vector<uint8_t> pack;
    if (!Strings::writeStringPack(CardStrings(locale), pack)) pack.clear();
    return pack;
}

}  // namespace Quorvane::Content::Models
