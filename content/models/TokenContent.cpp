// The content tool's writer of the classic token packs' files: per pack a skeleton, the near and far skinned
// models of the token's shape, the nine clips drawn from analytic curves, the walk's event file, the shadow and
// the surface textures (the shapes' palette as the colour map, a flat normal map and the varnish's reflection).
// (The descriptions go into the packs' pack.bin with the catalogue.)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/models/TokenPackFormat.h"
#include "content/models/TokenShapes.h"
#include "content/pvr/PvrWriter.h"

namespace Quorvane::Content::Models {

namespace {

constexpr const char* kTokensFolder = "Quorvane/content_full_zerirad/classic/tokens";

bool writeImage(const Output& out, const std::string& path, Pvr::Image image) {
    Pvr::Options options;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Pvr::WritePvr({image}, options, bytes, error)) {
        std::fprintf(stderr, "content: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return out.WriteFile(path + ".pvr", bytes);
}

// A square picture of one colour, or a dark disc fading out (the shadow).
bool writeTexture(const Output& out, const std::string& path, const std::array<uint8_t, 4>& rgba, bool disc) {
    constexpr uint32_t kSize = 32;
    Pvr::Image image;
    image.width = image.height = kSize;
    image.rgba.resize(size_t(kSize) * kSize * 4);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * kSize + x) * 4];
            p[0] = rgba[0], p[1] = rgba[1], p[2] = rgba[2], p[3] = rgba[3];
            if (disc) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                p[3] = static_cast<uint8_t>(r >= 1 ? 0 : 160 * (1 - r * r));
            }
        }
    return writeImage(out, path, std::move(image));
}

// What the tokens' varnish reflects, by the direction's height (top row straight up, bottom row straight down): a
// bright sky fading to a grey horizon, and the dim table below.
Pvr::Image reflectionPicture() {
    constexpr uint32_t kWidth = 64, kHeight = 32;
    Pvr::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgba.resize(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        const float up = 1 - 2 * (static_cast<float>(y) + 0.5f) / kHeight;  // 1 at the top, -1 at the bottom
        const float v = up > 0 ? 110 + 145 * std::pow(up, 0.6f) : 70 + 40 * (1 + up);
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * kWidth + x) * 4];
            p[0] = p[1] = static_cast<uint8_t>(std::lround(v));
            p[2] = static_cast<uint8_t>(std::lround(std::min(255.0f, v * 1.04f)));
            p[3] = 255;
        }
    }
    return image;
}

Pvr::Image paletteImage() {
    Pvr::Image image;
    image.width = image.height = kPaletteSize;
    image.rgba = TokenPaletteRgba();
    return image;
}

bool writeTokens(const Output& out) {
    const auto& tokens = Catalogue::classicTokens();
    for (size_t i = 0; i < tokens.size() && i < size_t(kClassicTokenCount); ++i) {
        const TokenLook& look = ClassicTokenLook(static_cast<int>(i));
        const std::string folder = std::string(kTokensFolder) + "/" + tokens[i].name;
        bool ok = out.WriteFile(folder + "/models/skeleton.pxs", TokenSkeletonBytes()) &&
                  out.WriteFile(folder + "/models/token_near.pxs", ClassicTokenModelBytes(static_cast<int>(i), true)) &&
                  out.WriteFile(folder + "/models/token_far.pxs", ClassicTokenModelBytes(static_cast<int>(i), false)) &&
                  out.WriteFile(folder + "/models/token_shadow.pxs", TokenShadowBytes()) &&
                  out.WriteFile(folder + "/events/walk.bin", TokenWalkEventBytes(look.effectId)) &&
                  writeTexture(out, folder + "/textures/token_shadow", {0, 0, 0, 160}, true) &&
                  writeTexture(out, folder + "/textures/normal_map", {128, 128, 255, 255}, false) &&
                  writeImage(out, folder + "/textures/color_map", paletteImage()) &&
                  writeImage(out, folder + "/textures/spec_map", reflectionPicture());
        for (int k = 0; ok && k < 9; ++k)
            ok = out.WriteFile(folder + "/animations/" + kTokenClipNames[k] + ".pxs", TokenClipBytes(k));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("tokens", writeTokens);

}  // namespace Quorvane::Content::Models
