// The character map look-up against FreeType's FT_Get_Char_Index, subtable by subtable, for codes 0 to 255: on
// the faces the game's fonts are made from and on small fonts with one subtable of each format (written by
// make_cmap_fonts.py with fontTools). The one difference allowed: a code FreeType leaves unmapped (0) answers 2
// here.

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <string>
#include <vector>

#include "services/util/Utils.h"

namespace {

struct Comparison {
    int subtables = 0;
    int compared = 0;
    int mapped = 0;    // codes FreeType maps to a glyph
    int unmapped = 0;  // FreeType 0, here 2
    int mismatches = 0;
    std::string firstMismatch;
};

uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// Each of the face's charmaps against a copy of its character map table that keeps only that subtable's
// encoding record (the subtables stay where they are, so their offsets hold).
Comparison compareFace(const std::string& path) {
    Comparison result;
    FT_Library library;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        ADD_FAILURE() << "FreeType cannot open " << path;
        FT_Done_FreeType(library);
        return result;
    }
    FT_ULong length = 0;
    EXPECT_EQ(FT_Load_Sfnt_Table(face, TTAG_cmap, 0, nullptr, &length), 0) << path;
    std::vector<uint8_t> table(length);
    EXPECT_EQ(FT_Load_Sfnt_Table(face, TTAG_cmap, 0, table.data(), &length), 0) << path;
    const unsigned records = table.size() >= 4 ? be16(table, 2) : 0;

    std::string codes(256, '\0');
    for (int c = 0; c < 256; ++c) codes[c] = char(c);
    for (int m = 0; m < face->num_charmaps; ++m) {
        FT_CharMap charmap = face->charmaps[m];
        unsigned record = records;
        for (unsigned r = 0; r < records; ++r)
            if (be16(table, 4 + 8 * r) == charmap->platform_id && be16(table, 6 + 8 * r) == charmap->encoding_id)
                record = r;
        if (record == records) {
            ADD_FAILURE() << path << ": no record for charmap " << m;
            continue;
        }
        std::vector<uint8_t> single = table;
        single[2] = 0;
        single[3] = 1;
        std::copy(table.begin() + 4 + 8 * record, table.begin() + 12 + 8 * record, single.begin() + 4);

        std::vector<uint16_t> ours(256);
        Utils::getGlyphsForUnicode(ours.data(), codes.data(), 256, single.data(), single.size());
        EXPECT_EQ(FT_Set_Charmap(face, charmap), 0);
        ++result.subtables;
        for (unsigned c = 0; c < 256; ++c) {
            FT_UInt theirs = FT_Get_Char_Index(face, c);
            ++result.compared;
            if (theirs == ours[c]) {
                if (theirs) ++result.mapped;
            } else if (theirs == 0 && ours[c] == 2) {
                ++result.unmapped;
            } else if (++result.mismatches == 1) {
                result.firstMismatch = "format " + std::to_string(FT_Get_CMap_Format(charmap)) + " (" +
                                       std::to_string(charmap->platform_id) + "," +
                                       std::to_string(charmap->encoding_id) + ") code " + std::to_string(c) +
                                       ": FreeType " + std::to_string(theirs) + ", ours " + std::to_string(ours[c]);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}

void expectAgreement(const std::string& path, int subtables) {
    Comparison r = compareFace(path);
    EXPECT_EQ(r.subtables, subtables) << path;
    EXPECT_EQ(r.mismatches, 0) << path << ": " << r.firstMismatch;
    EXPECT_GT(r.mapped, 0) << path;
    std::printf("%s: %d subtables, %d codes, %d mapped alike, %d unmapped (0 there, 2 here), %d mismatches\n",
                path.c_str(), r.subtables, r.compared, r.mapped, r.unmapped, r.mismatches);
}

TEST(CmapAgainstFreeType, FacesOfTheGameFonts) {
    const char* faces[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    const int subtables[] = {5, 5, 5, 2};
    for (int i = 0; i < 4; ++i) expectAgreement(faces[i], subtables[i]);
}

TEST(CmapAgainstFreeType, OneFontPerFormat) {
    for (int format : {0, 2, 4, 6, 12})
        expectAgreement(std::string(QV_CMAP_FONTS_DIR) + "/cmap" + std::to_string(format) + ".ttf", 1);
}

}  // namespace
