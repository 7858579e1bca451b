// The classic tokens' shapes and the pictures drawn from them: each token a solid of its own standing in its lane
// within the vertex budget, painted from the palette's cells, the eight outlines told apart, and the pictures
// fitted, outlined and transparent around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/models/TokenPicture.h"
#include "content/models/TokenShapes.h"
#include "tests/content/models/GeometryChecks.h"

namespace {

using namespace Quorvane::Content::Models;

TEST(TokenShapes, EachStandsInItsLaneWithinTheBudgetPaintedFromThePalette) {
    for (int token = 0; token < 8; ++token) {
        uint32_t counts[2] = {};
        for (bool near : {true, false}) {
            SCOPED_TRACE(testing::Message() << "token " << token << (near ? " near" : " far"));
            const Geometry g = ClassicTokenShape(token, near);
            qv_test::ExpectWellFormed(g);
            counts[near] = g.vertexCount();
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
            for (uint32_t i = 0; i < g.vertexCount(); ++i)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], g.positions[3 * i + k]);
                    hi[k] = std::max(hi[k], g.positions[3 * i + k]);
                }
            // Within a lane across (the next player's token stands 1.11 away), half a square along the walk, on
            // the board and below the skeleton's top.
            EXPECT_LE(std::max(-lo[0], hi[0]), 0.55f);
            EXPECT_LE(std::max(-lo[2], hi[2]), 0.95f);
            EXPECT_NEAR(lo[1], 0, 0.03f);
            EXPECT_GE(hi[1], 1.0f);
            EXPECT_LE(hi[1], 2.4f);
            std::set<int> paints;
            for (uint32_t i = 0; i < g.vertexCount(); ++i) {
                const float u = g.uvs[2 * i], v = g.uvs[2 * i + 1];
                const int paint = PaintAt(u, v);
                paints.insert(paint);
                // In the middle of a cell: the sampled colour is the paint's, filtered or not.
                ASSERT_FLOAT_EQ(PaintUv(paint)[0], u) << "vertex " << i;
                ASSERT_FLOAT_EQ(PaintUv(paint)[1], v) << "vertex " << i;
            }
            if (near) {
                EXPECT_TRUE(paints.count(ClassicTokenMainPaint(token)));
            }
        }
        // The game's buffers hold four players' near and far models at once.
        EXPECT_LE(counts[1], 1500u) << "token " << token;
        EXPECT_LE(counts[0], 500u) << "token " << token;
        EXPECT_LE(counts[0] * 2, counts[1]) << "token " << token;
    }
}

TEST(TokenShapes, ThePaletteCellsHoldTheirPaints) {
    const std::vector<uint8_t> rgba = TokenPaletteRgba();
    ASSERT_EQ(rgba.size(), size_t(kPaletteSize) * kPaletteSize * 4);
    for (int paint = 0; paint < kTokenPaints; ++paint) {
        const std::array<float, 2> uv = PaintUv(paint);
        EXPECT_EQ(PaintAt(uv[0], uv[1]), paint);
        // The picture's rows run from the top; texture coordinates rise from its bottom row.
        const auto column = uint32_t(uv[0] * kPaletteSize), row = uint32_t((1 - uv[1]) * kPaletteSize);
        const uint8_t* p = &rgba[(size_t(row) * kPaletteSize + column) * 4];
        EXPECT_EQ(std::vector<uint8_t>(p, p + 3),
                  std::vector<uint8_t>(PaintColour(paint).begin(), PaintColour(paint).end()))
            << "paint " << paint;
        EXPECT_EQ(p[3], 255);
    }
}

// The token's outline as its pictures show it, seen level: the pixels the picture covers.
std::vector<bool> Outline(int token) {
    TokenPictureStyle level = ClassicTokenPictureStyle(token);
    level.pitch = 0;
    level.outline = 0;
    const std::vector<uint8_t> rgba = DrawTokenPicture(ClassicTokenShape(token, true), 40, 40, level);
    std::vector<bool> mask(40 * 40);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[4 * i + 3] > 127;
    return mask;
}

TEST(TokenShapes, NoTwoOutlinesAreAlike) {
    std::vector<std::vector<bool>> outlines;
    for (int token = 0; token < 8; ++token) outlines.push_back(Outline(token));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            int both = 0, either = 0;
            for (size_t i = 0; i < outlines[a].size(); ++i) {
                both += outlines[a][i] && outlines[b][i];
                either += outlines[a][i] || outlines[b][i];
            }
            EXPECT_LT(double(both) / either, 0.8) << "tokens " << a << " and " << b;
        }
}

TEST(TokenPicture, AShapeFillsItsBoxInsideTheMarginInItsOutline) {
    Geometry column = Box(1, 2, 1);
    Translate(column, 0, 1, 0);
    SetUv(column, PaintUv(PaintRed)[0], PaintUv(PaintRed)[1]);
    TokenPictureStyle front;
    front.yaw = front.pitch = 0;
    front.margin = 2;
    front.outline = 1;
    const uint32_t w = 30, h = 50;
    const std::vector<uint8_t> rgba = DrawTokenPicture(column, w, h, front);
    auto px = [&](uint32_t x, uint32_t y) { return &rgba[(size_t(y) * w + x) * 4]; };
    // The height limits the fit: 2 units over the 44 rows inside margin and outline, so 22 rows a unit and the
    // front face 22 columns wide, centred.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (px(x, y)[3] == 255 && px(x, y)[0] > 100) {
                if (top < 0) top = int(y);
                bottom = int(y);
                left = left < 0 ? int(x) : std::min(left, int(x));
                right = std::max(right, int(x));
            }
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 46);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 25);
    // Lit red inside, a dark line round it, nothing beyond.
    const uint8_t* middle = px(15, 25);
    EXPECT_GT(middle[0], 2 * middle[1]);
    EXPECT_GT(middle[0], 2 * middle[2]);
    const uint8_t* line = px(3, 25);
    EXPECT_GT(line[3], 200);
    EXPECT_LT(std::max({line[0], line[1], line[2]}), 60);
    EXPECT_EQ(px(1, 25)[3], 0);
    EXPECT_EQ(px(0, 0)[3], 0);
}

TEST(TokenPicture, ABadgeIsARoundPlateWithTheTokenOnIt) {
    const uint32_t w = 48, h = 48;
    const std::vector<uint8_t> rgba = DrawTokenBadge(3, w, h, 48, 24);
    auto px = [&](uint32_t x, uint32_t y) { return &rgba[(size_t(y) * w + x) * 4]; };
    EXPECT_EQ(px(0, 0)[3], 0);
    EXPECT_EQ(px(47, 47)[3], 0);
    // The plate's face shows between the token and the rim; the bell's brass in the middle.
    const uint8_t* face = px(9, 24);
    EXPECT_EQ(face[3], 255);
    EXPECT_GT(std::min({face[0], face[1], face[2]}), 200);
    int brass = 0;
    for (uint32_t y = 8; y < 40; ++y)
        for (uint32_t x = 8; x < 40; ++x)
            if (px(x, y)[0] > px(x, y)[2] + 60) ++brass;
    EXPECT_GT(brass, 100);
}

}  // namespace
