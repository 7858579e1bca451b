// The reader against libpng's own simplified reader and against the samples the images were written from
// (make_pngs.py): every colour type at every depth, plain and interlaced, keyed and transparent.
//
// At 32 bits per pixel the reader must equal png_image_finish_read into PNG_FORMAT_BGRA byte for byte, except
// where it keeps its own rules on purpose: a grey or colour image's colour key stays opaque (libpng makes those
// pixels transparent) and 16-bit samples are cut to their high byte (libpng takes 16-bit data as linear light
// and converts it). Those images are checked against the samples instead, and every image is checked against
// the samples too.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PngBuilder.h"
#include "io/image/PngImport.h"
#include "io/image/PngRgba.h"
#include "io/image/Rastle.h"
#include "tests/io/common/TestSupport.h"
#include "tests/support/GuardedBuffer.h"

using namespace Qel::Rastle;

namespace {

struct Image {
    std::string name;
    int type = 0, depth = 0, interlaced = 0, width = 0, height = 0, keyed = 0, ppm = 0;
    std::string textKey, paletteHex, alphaHex;
    std::string png;
    std::vector<uint16_t> samples;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint8_t> alphas;

    int Channels() const { return type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1; }
    bool HasAlphaChannel() const { return type == 4 || type == 6; }
};

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    if (text == "-") return out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<Image> LoadImages() {
    const std::string folder = QV_PNG_FIXTURES;
    std::ifstream manifest(folder + "/manifest.txt");
    std::vector<Image> images;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream in(line);
        Image image;
        in >> image.name >> image.type >> image.depth >> image.interlaced >> image.width >> image.height >>
            image.keyed >> image.ppm >> image.textKey >> image.paletteHex >> image.alphaHex;
        image.png = qvtest::ReadFile(folder + "/" + image.name + ".png");
        const std::string raw = qvtest::ReadFile(folder + "/" + image.name + ".samples");
        image.samples.resize(raw.size() / 2);
        for (size_t i = 0; i < image.samples.size(); ++i)
            image.samples[i] =
                static_cast<uint16_t>(static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8);
        const std::vector<uint8_t> rgb = Hex(image.paletteHex);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            image.palette.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        image.alphas = Hex(image.alphaHex);
        images.push_back(std::move(image));
    }
    return images;
}

// ---- what the samples say each form must be -------------------------------------------------------------

uint8_t To8(const Image& image, uint16_t sample, bool scaleSmall) {
    if (image.depth == 16) return static_cast<uint8_t>(sample >> 8);
    if (image.depth < 8 && scaleSmall) return static_cast<uint8_t>(sample * 255 / ((1 << image.depth) - 1));
    return static_cast<uint8_t>(sample);
}

// Red, green, blue, alpha of every pixel at 8 bits; a colour key is not transparency.
std::vector<uint8_t> Rgba8(const Image& image) {
    std::vector<uint8_t> out;
    const int n = image.Channels();
    for (size_t p = 0; p < image.samples.size() / n; ++p) {
        const uint16_t* s = &image.samples[p * n];
        uint8_t r, g, b, a = 255;
        if (image.type == 3) {
            const uint32_t c = s[0] < image.palette.size() ? image.palette[s[0]] : 0;
            r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (s[0] < image.alphas.size()) a = image.alphas[s[0]];
        } else if (n <= 2) {
            r = g = b = To8(image, s[0], true);
            if (n == 2) a = To8(image, s[1], true);
        } else {
            r = To8(image, s[0], true), g = To8(image, s[1], true), b = To8(image, s[2], true);
            if (n == 4) a = To8(image, s[3], true);
        }
        out.insert(out.end(), {r, g, b, a});
    }
    return out;
}

std::vector<uint8_t> ExpectedAt32(const Image& image) {
    std::vector<uint8_t> out = Rgba8(image);
    for (size_t i = 0; i < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

std::vector<uint8_t> ExpectedAt64(const Image& image) {
    std::vector<uint8_t> out;
    const auto put = [&out](uint16_t v) {
        out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    };
    if (image.depth < 16) {
        for (uint8_t v : Rgba8(image)) put(static_cast<uint16_t>(v * 257));
        return out;
    }
    const int n = image.Channels();
    for (size_t p = 0; p < image.samples.size() / n; ++p) {
        const uint16_t* s = &image.samples[p * n];
        if (n <= 2) {
            put(s[0]), put(s[0]), put(s[0]), put(n == 2 ? s[1] : 0xFFFF);
        } else {
            put(s[0]), put(s[1]), put(s[2]), put(n == 4 ? s[3] : 0xFFFF);
        }
    }
    return out;
}

// Grey levels unscaled (16-bit cut to the high byte) and palette indices.
std::vector<uint8_t> ExpectedAt8(const Image& image) {
    std::vector<uint8_t> out;
    for (uint16_t s : image.samples) out.push_back(image.type == 3 ? static_cast<uint8_t>(s) : To8(image, s, false));
    return out;
}

// A colour image with alpha at 8 or 16 bits: libpng's conversion to grey with its default weights (red 6968, green
// 23434, blue 2366 in 32768ths, a grey pixel keeping its value), one grey value a pixel with the alpha dropped.
// 16-bit samples stay 16 bits (little-endian) at 16 bits per pixel; otherwise their high bytes are taken after
// the conversion.
std::vector<uint8_t> ExpectedGrey(const Image& image, int bitsPerPixel) {
    std::vector<uint8_t> out;
    for (size_t p = 0; p + 3 < image.samples.size(); p += 4) {
        const uint32_t r = image.samples[p], g = image.samples[p + 1], b = image.samples[p + 2];
        uint32_t grey = r;
        if (r != g || r != b) grey = (6968 * r + 23434 * g + 2366 * b + (image.depth == 16 ? 16384 : 0)) >> 15;
        if (image.depth == 16 && bitsPerPixel == 16)
            out.insert(out.end(), {static_cast<uint8_t>(grey), static_cast<uint8_t>(grey >> 8)});
        else
            out.push_back(static_cast<uint8_t>(image.depth == 16 ? grey >> 8 : grey));
    }
    return out;
}

// The bytes a pixel takes at 8 or 16 bits per pixel: two only for a 16-bit image at 16.
size_t OneChannelBytes(const Image& image, int bitsPerPixel) {
    return image.depth == 16 && bitsPerPixel == 16 ? 2 : 1;
}

// ---- the two readers -------------------------------------------------------------------------------------

std::vector<uint8_t> Libpng(const Image& image, png_uint_32 format) {
    png_image simple{};
    simple.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&simple, image.png.data(), image.png.size())) return {};
    simple.format = format;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(simple));
    if (!png_image_finish_read(&simple, nullptr, out.data(), 0, nullptr)) out.clear();
    png_image_free(&simple);
    return out;
}

// Reads at the given bits per pixel with 5 spare bytes per row; an empty result when the read failed or
// touched the spare bytes. The description and the key of its first text record (valid only while the read is
// open) are copied out when asked for.
std::vector<uint8_t> Ours(const Image& image, int bitsPerPixel, Info* description = nullptr,
                          std::string* firstTextKey = nullptr, size_t pixelBytes = 0, bool dropAlpha = false) {
    AddPNGImport();
    Reader reader;
    reader.SetInput(qvtest::MemoryStreamOf(image.png));
    if (!reader.BeginRead(kModulePNG, nullptr)) return {};
    Info* info = reader.GetFrameInfo(0);
    if (!info) return {};
    if (description) *description = *info;
    if (firstTextKey && info->textCount > 0) *firstTextKey = static_cast<png_textp>(info->textChunks)[0].key;
    info->bitsPerPixel = bitsPerPixel;
    if (dropAlpha) info->alphaBits = 0;
    // The delivered bytes per pixel: the bits per pixel unless the form says otherwise.
    if (pixelBytes == 0) pixelBytes = static_cast<size_t>(bitsPerPixel / 8);
    const size_t rowBytes = static_cast<size_t>(image.width) * pixelBytes;
    const size_t pitch = std::max(rowBytes, static_cast<size_t>(image.width) * bitsPerPixel / 8) + 5;
    std::vector<uint8_t> buffer(pitch * image.height, 0xA5);
    const bool ok = reader.GetFramePixels(info, buffer.data(), static_cast<int>(pitch));
    reader.FreeGInfo(info);
    reader.EndRead();
    if (!ok) return {};
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = buffer.data() + y * pitch;
        for (size_t i = rowBytes; i < pitch; ++i)
            if (row[i] != 0xA5) return {};
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

bool Described(const Image& image, const Info& info, const std::string& firstTextKey) {
    bool ok = info.width == image.width && info.height == image.height &&
              info.sourceBitsPerPixel == image.depth * (image.type == 3 ? 1 : image.Channels()) &&
              info.bitsPerPixel == (image.type == 0 || image.type == 3 ? 8 : 32) &&
              info.resolution == static_cast<float>(image.ppm);
    if (image.textKey == "-")
        ok = ok && info.textCount == 0;
    else
        ok = ok && info.textCount == 1 && image.textKey == firstTextKey;
    if (image.type == 3) {
        ok = ok && info.colourCount == static_cast<int>(image.palette.size());
        for (size_t i = 0; ok && i < image.palette.size(); ++i) {
            const ColourEntry& e = info.colourTable[i];
            const uint8_t alpha = i < image.alphas.size() ? image.alphas[i] : 255;
            ok = e.red == (image.palette[i] >> 16) && e.green == (image.palette[i] >> 8 & 0xFF) &&
                 e.blue == (image.palette[i] & 0xFF) && e.alpha == alpha;
        }
    }
    return ok;
}

}  // namespace

TEST(PngDifferential, EveryColourTypeAndDepth) {
    const std::vector<Image> images = LoadImages();
    ASSERT_GE(images.size(), 200u) << "the generated images are missing: " << QV_PNG_FIXTURES;
    int mismatches = 0, againstLibpng = 0, againstSamples = 0, at64 = 0, linear = 0, at8 = 0, greyAlpha = 0;
    std::vector<std::string> ownRules;
    const auto fail = [&mismatches](const Image& image, const char* what) {
        ++mismatches;
        ADD_FAILURE() << image.name << ": " << what;
    };
    for (const Image& image : images) {
        Info info{};
        std::string textKey;
        const std::vector<uint8_t> bgra = Ours(image, 32, &info, &textKey);
        if (!Described(image, info, textKey)) fail(image, "description");
        if (bgra.empty()) {
            fail(image, "read at 32 bits failed");
            continue;
        }
        const bool keepsOwnRules = image.keyed || image.depth == 16;
        if (keepsOwnRules) {
            const std::string variant = image.name.substr(0, image.name.rfind('_'));
            if (ownRules.empty() || ownRules.back() != variant) ownRules.push_back(variant);
        } else {
            ++againstLibpng;
            if (bgra != Libpng(image, PNG_FORMAT_BGRA)) fail(image, "32 bits differ from libpng's BGRA");
        }
        ++againstSamples;
        if (bgra != ExpectedAt32(image)) fail(image, "32 bits differ from the samples");

        ++at64;
        if (Ours(image, 64) != ExpectedAt64(image)) fail(image, "64 bits differ from the samples");
        if (image.depth == 16 && !image.HasAlphaChannel() && !image.keyed) {
            // Opaque, so libpng's linear form (which multiplies colour by alpha) is the plain samples too.
            ++linear;
            if (Ours(image, 64) != Libpng(image, PNG_FORMAT_LINEAR_RGB_ALPHA))
                fail(image, "64 bits differ from libpng's linear RGBA");
        }
        if (image.type == 0 || image.type == 3) {
            ++at8;
            if (Ours(image, 8) != ExpectedAt8(image)) fail(image, "8 bits differ from the grey values or indices");
        }
        if (image.type == 6) {
            // One grey value a pixel whether the alpha bits stay as described or are set to 0.
            ++greyAlpha;
            for (int bits : {8, 16})
                for (bool dropAlpha : {false, true})
                    if (Ours(image, bits, nullptr, nullptr, OneChannelBytes(image, bits), dropAlpha) !=
                        ExpectedGrey(image, bits))
                        fail(image, bits == 8 ? "grey at 8 bits" : "grey at 16 bits");
        }
    }
    std::string list;
    for (const auto& v : ownRules) list += " " + v;
    std::printf(
        "PNG differential: %zu images; 32 bits: %d equal to libpng's BGRA, %d to the samples; 64 bits: %d to the "
        "samples, %d to libpng's linear RGBA; 8 bits: %d to grey values and indices; 8 and 16 bits: %d colour "
        "images with alpha to their grey (libpng's default weights), alpha bits as described and 0.\n"
        "Checked against the samples only (colour key or 16 bits):%s\nMismatch count: %d\n",
        images.size(), againstLibpng, againstSamples, at64, linear, at8, greyAlpha, list.c_str(), mismatches);
    EXPECT_EQ(mismatches, 0);
}

// Every image in every form, read into a buffer of height rows of exactly width x bitsPerPixel / 8 bytes with an
// inaccessible page right after it: a write past any row's end lands in the next row's bytes (which must hold
// what the roomy read delivers) or faults on the last. The bytes a form leaves unwritten (an 8-bit image read at
// 16 bits takes one byte a pixel) keep their fill.
TEST(PngDifferential, EveryFormWritesOnlyItsRowsUpToAGuardPage) {
    const std::vector<Image> images = LoadImages();
    ASSERT_GE(images.size(), 200u) << "the generated images are missing: " << QV_PNG_FIXTURES;
    AddPNGImport();
    int reads = 0, mismatches = 0;
    for (const Image& image : images)
        for (int bits : {8, 16, 32, 64})
            for (bool dropAlpha : {false, true}) {
                const size_t pixelBytes = bits <= 16 ? OneChannelBytes(image, bits) : static_cast<size_t>(bits / 8);
                const std::vector<uint8_t> roomy = Ours(image, bits, nullptr, nullptr, pixelBytes, dropAlpha);
                ASSERT_FALSE(roomy.empty()) << image.name << " at " << bits;
                const size_t pitch = static_cast<size_t>(image.width) * bits / 8;
                const size_t rowBytes = static_cast<size_t>(image.width) * pixelBytes;
                qv_test::GuardedBuffer buffer(pitch * image.height, 0xA5);
                Reader reader;
                reader.SetInput(qvtest::MemoryStreamOf(image.png));
                ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr)) << image.name;
                Info* info = reader.GetFrameInfo(0);
                ASSERT_NE(info, nullptr) << image.name;
                info->bitsPerPixel = bits;
                if (dropAlpha) info->alphaBits = 0;
                const bool ok = reader.GetFramePixels(info, buffer.data(), static_cast<int>(pitch));
                reader.FreeGInfo(info);
                reader.EndRead();
                ++reads;
                std::vector<uint8_t> got;
                bool fillKept = true;
                for (int y = 0; y < image.height; ++y) {
                    const uint8_t* row = buffer.data() + y * pitch;
                    got.insert(got.end(), row, row + rowBytes);
                    for (size_t i = rowBytes; i < pitch; ++i) fillKept = fillKept && row[i] == 0xA5;
                }
                if (!ok || got != roomy || !fillKept) {
                    ++mismatches;
                    ADD_FAILURE() << image.name << " at " << bits << (dropAlpha ? " without alpha" : "")
                                  << (ok ? "" : ": read failed") << (fillKept ? "" : ": wrote past its pixels");
                }
            }
    std::printf("PNG guard page: %zu images, %d reads at 8, 16, 32 and 64 bits, %d mismatches\n", images.size(), reads,
                mismatches);
    EXPECT_EQ(mismatches, 0);
}

// The texture reader gives what the module's 32-bit read gives, red and blue swapped back, for every image: top
// row first, and bottom row first into a wider buffer whose spare bytes it leaves alone.
TEST(PngDifferential, TheRgbaReaderEqualsTheModulesReadInEitherRowOrder) {
    const std::vector<Image> images = LoadImages();
    ASSERT_GE(images.size(), 200u) << "the generated images are missing: " << QV_PNG_FIXTURES;
    int mismatches = 0;
    for (const Image& image : images) {
        std::vector<uint8_t> want = Ours(image, 32);
        ASSERT_FALSE(want.empty()) << image.name;
        for (size_t i = 0; i + 3 < want.size(); i += 4) std::swap(want[i], want[i + 2]);
        const size_t rowBytes = static_cast<size_t>(image.width) * 4;
        for (const bool bottomFirst : {false, true}) {
            PngRgbaReader reader(reinterpret_cast<const uint8_t*>(image.png.data()), image.png.size());
            ASSERT_TRUE(reader.Open()) << image.name;
            ASSERT_EQ(reader.Width(), static_cast<uint32_t>(image.width));
            ASSERT_EQ(reader.Height(), static_cast<uint32_t>(image.height));
            const size_t pitch = rowBytes + (bottomFirst ? 7 : 0);
            std::vector<uint8_t> buffer(pitch * image.height, 0xA5);
            uint8_t* top = bottomFirst ? buffer.data() + (image.height - 1) * pitch : buffer.data();
            ASSERT_TRUE(reader.Read(top, bottomFirst ? -static_cast<ptrdiff_t>(pitch) : static_cast<ptrdiff_t>(pitch)))
                << image.name;
            std::vector<uint8_t> got;
            bool spareKept = true;
            for (int y = 0; y < image.height; ++y) {
                const uint8_t* row = top + (bottomFirst ? -1 : 1) * static_cast<ptrdiff_t>(y * pitch);
                got.insert(got.end(), row, row + rowBytes);
                for (size_t i = rowBytes; i < pitch; ++i) spareKept = spareKept && row[i] == 0xA5;
            }
            if (got != want || !spareKept) {
                ++mismatches;
                ADD_FAILURE() << image.name << (bottomFirst ? " bottom row first" : " top row first");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Damaged data fails with the reader's own checks: a cut file at open or read, a changed byte of the image
// data by its chunk's checksum, and a stream read twice is refused.
TEST(PngDifferential, TheRgbaReaderRefusesDamagedData) {
    const std::vector<Image> images = LoadImages();
    auto found =
        std::find_if(images.begin(), images.end(), [](const Image& i) { return i.width == 257 && i.type == 6; });
    ASSERT_NE(found, images.end());
    const std::string& png = found->png;
    std::vector<uint8_t> pixels(static_cast<size_t>(found->width) * found->height * 4);
    const auto decodes = [&pixels](const std::string& bytes) {
        PngRgbaReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return reader.Open() && reader.Read(pixels.data(), static_cast<ptrdiff_t>(reader.Width()) * 4);
    };
    EXPECT_TRUE(decodes(png));
    for (const size_t cut : {size_t{0}, size_t{7}, size_t{40}, png.size() / 2, png.size() - 13})
        EXPECT_FALSE(decodes(png.substr(0, cut))) << cut;
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    const auto byte = [&png](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(png[at])); };
    const uint32_t length = byte(data - 4) << 24 | byte(data - 3) << 16 | byte(data - 2) << 8 | byte(data - 1);
    ASSERT_GT(length, 0u);
    std::string changed = png;
    changed[data + 4 + length / 2] = static_cast<char>(changed[data + 4 + length / 2] ^ 0x10);
    EXPECT_FALSE(decodes(changed));

    PngRgbaReader once(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_TRUE(once.Open());
    EXPECT_TRUE(once.Read(pixels.data(), static_cast<ptrdiff_t>(once.Width()) * 4));
    EXPECT_FALSE(once.Read(pixels.data(), static_cast<ptrdiff_t>(once.Width()) * 4));
    EXPECT_FALSE(PngRgbaReader(nullptr, 10).Open());
}
