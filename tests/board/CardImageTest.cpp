// The card generator's pixel helpers: the small ones by hand, the scaling against a numpy model of the same
// formulas (tests/board/card_image_model.py), byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/CardImage.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace CardPixels;

TEST(CardImage, PowersOfTwoAndByteAverages) {
    for (auto [n, want] :
         {std::pair{1u, 1u}, {2u, 2u}, {3u, 4u}, {300u, 512u}, {450u, 512u}, {512u, 512u}, {513u, 1024u}})
        EXPECT_EQ(round2(n), want) << n;
    EXPECT_EQ(color_box2(0xFFFFFFFFu, 0x01010101u), 0x7F7F7F7Fu);  // the low bits go
    EXPECT_EQ(color_box2(0x80402010u, 0x80402010u), 0x80402010u);
    EXPECT_EQ(color_box4(0xFF000000u, 0xFF000000u, 0x00000000u, 0x00000000u), 0x7E000000u);
    EXPECT_EQ(color_blend(0x00000000u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu, 0.0f, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(color_blend(0x000000FFu, 0u, 0u, 0u, 0.5f, 0.0f), 0x0000007Fu);
}

TEST(CardImage, HalfAndQuarterSizesTakeTheBoxAverages) {
    // A 4 x 4 picture of one colour a quarter, four 2 x 2 colours in the halves.
    std::vector<uint32_t> source(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source[y * 4 + x] = (y < 2 ? 0x10 : 0x30) << (x < 2 ? 0 : 8);
    std::vector<uint32_t> half(4), quarter(1), viaScale(4);
    Box4(4, 4, source.data(), 2, 2, half.data(), false);
    EXPECT_EQ(half, (std::vector<uint32_t>{0x10, 0x1000, 0x30, 0x3000}));
    ScaleImage(4, 4, source.data(), 2, 2, viaScale.data(), true);
    EXPECT_EQ(viaScale, half);
    ScaleImage(4, 4, source.data(), 1, 1, quarter.data(), false);
    uint32_t box16 = 0;
    Box16(4, 4, source.data(), 1, 1, &box16);
    EXPECT_EQ(quarter[0], box16);
    EXPECT_EQ(box16, color_box4(0x10, 0x1000, 0x30, 0x3000));
}

// Runs the numpy model over the cases at once (its start is the slow part); false when python3 with numpy
// cannot be run here.
struct ScaleCase {
    int sw, sh, tw, th;
    bool exact;
    std::vector<uint32_t> source, ours, model;
};

bool modelScale(const qv_test::TempFolder& folder, std::vector<ScaleCase>& cases) {
    std::string text;
    for (const ScaleCase& k : cases) {
        text += std::to_string(k.sw) + " " + std::to_string(k.sh) + " " + std::to_string(k.tw) + " " +
                std::to_string(k.th) + " " + (k.exact ? "1" : "0") + "\n";
        for (uint32_t v : k.source) text += std::to_string(v) + "\n";
    }
    if (!folder.Write("cases.txt", text)) return false;
    const char* root = std::getenv("QV_SOURCE_DIR");
    const std::string script = std::string(root ? root : ".") + "/tests/board/card_image_model.py";
    const std::string cmd = "/usr/bin/python3 " + script + " " + folder.path() + "/cases.txt 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    unsigned long v;
    for (ScaleCase& k : cases) {
        k.model.clear();
        while (k.model.size() < k.ours.size() && std::fscanf(p, "%lu", &v) == 1)
            k.model.push_back(static_cast<uint32_t>(v));
    }
    return pclose(p) == 0 && !cases.empty() && !cases.front().model.empty();
}

TEST(CardImage, ScalingEqualsTheNumpyModelByteForByte) {
    std::vector<ScaleCase> cases = {
        {60, 90, 128, 128, false, {}, {}, {}},  // a card into its texture (a fifth of 300 x 450 into 512): blends
        {64, 64, 32, 32, false, {}, {}, {}},   {64, 64, 32, 32, true, {}, {}, {}},   // half
        {64, 64, 16, 16, false, {}, {}, {}},                                         // quarter
        {50, 40, 20, 30, false, {}, {}, {}},   {50, 40, 20, 30, true, {}, {}, {}},   // shrunk by blocks
        {7, 1, 3, 1, false, {}, {}, {}},       {7, 1, 3, 1, true, {}, {}, {}},       // one row
        {1, 9, 1, 4, true, {}, {}, {}},        {33, 20, 40, 13, false, {}, {}, {}},  // one column; wider, lower
    };
    uint32_t seed = 12345;
    for (ScaleCase& k : cases) {
        k.source.resize(static_cast<size_t>(k.sw) * static_cast<size_t>(k.sh));
        for (uint32_t& v : k.source) v = seed = seed * 1664525u + 1013904223u;
        k.ours.resize(static_cast<size_t>(k.tw) * static_cast<size_t>(k.th));
        ScaleImage(k.sw, k.sh, k.source.data(), k.tw, k.th, k.ours.data(), k.exact);
    }
    qv_test::TempFolder folder{"qv-card-image"};
    if (!modelScale(folder, cases)) GTEST_SKIP() << "python3 with numpy is not available";
    for (const ScaleCase& k : cases) {
        ASSERT_EQ(k.model.size(), k.ours.size()) << k.sw << "x" << k.sh << " -> " << k.tw << "x" << k.th;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < k.ours.size(); ++i)
            if (k.ours[i] != k.model[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << k.sw << "x" << k.sh << " -> " << k.tw << "x" << k.th << (k.exact ? " exact" : "")
                              << ": first at " << first << " ours " << std::hex << k.ours[first] << " model "
                              << k.model[first];
    }
}

}  // namespace
