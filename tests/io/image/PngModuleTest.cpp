// The PNG module on small images made here: what it describes, what each delivery form writes, and how it
// refuses damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PngBuilder.h"
#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/image/RastleServices.h"
#include "io/streams/MemoryStream.h"
#include "tests/io/common/FaultStream.h"
#include "tests/support/GuardedBuffer.h"

using namespace Qel::Rastle;
using qvtest::MakePng;
using qvtest::PngChunk;
using qvtest::PngSpec;

namespace {

// Fills the output buffers before a read, so that a byte the decoder left alone can be told from
// one it wrote. A stray write of this same value would pass unseen, so the expected pixels hold it
// only where a byte must stay untouched.
constexpr uint8_t kGuard = 0xEE;

// Takes the samples as they come: nothing here checks that their number is width x height x
// channels, so each case has to get that right. A 3 x 2 image of type 6 has four channels and
// needs 24 samples.
PngSpec Spec(int type, int depth, uint32_t width, uint32_t height, std::vector<uint16_t> samples,
             std::string chunks = "") {
    PngSpec spec;
    spec.type = type;
    spec.depth = depth;
    spec.width = width;
    spec.height = height;
    spec.samples = std::move(samples);
    spec.chunks = std::move(chunks);
    return spec;
}

// Meant for palette images, where the chunk is one alpha byte per index, counted from index 0. The
// string is built from a range, so zero bytes stay in it. Colour keys hold 16-bit values instead,
// and the cases that use them call PngChunk directly.
std::string Trns(std::initializer_list<uint8_t> bytes) {
    return PngChunk("tRNS", std::string(bytes.begin(), bytes.end()));
}

// Tells how far a decode got. With begun false the image was refused at opening; with begun true
// and read false, the description or the pixels failed. When no description came, pixels is empty
// and pitch is 0, so nothing may divide by pitch before looking at pixels.
struct Decoded {
    bool begun = false;
    bool read = false;
    Info info{};
    std::vector<uint8_t> pixels;  // rows of pitch bytes; bytes past a row's pixels start as kGuard
    int pitch = 0;
    int rowBytes = 0;
};

// Opens the image, lets adjust change the description, reads with rows of width x bitsPerPixel / 8 bytes plus slack.
template <typename Adjust>
Decoded Decode(const std::string& png, Adjust adjust, int slack = 3) {
    AddPNGImport();
    Decoded d;
    Reader reader;
    reader.SetInput(qvtest::MemoryStreamOf(png));
    int frames = 0;
    d.begun = reader.BeginRead(kModulePNG, &frames);
    if (!d.begun) return d;
    EXPECT_EQ(frames, 1);
    Info* info = reader.GetFrameInfo(0);
    if (!info) return d;
    // The change has to come before the sizes below are worked out, because the buffer is laid out
    // for the depth the caller asks for and not for the one the module described.
    adjust(*info);
    // Works for whole bytes per pixel only: the division drops any remainder, so a depth of 4
    // would give rows of 0 bytes.
    d.rowBytes = info->width * (info->bitsPerPixel / 8);
    // The slack gives each row a tail that no pixel belongs to. Two pixels at 32 bits make 8 row
    // bytes and a pitch of 11, which also puts the second row at an odd offset, so a decoder that
    // ignored the pitch would be found out.
    d.pitch = d.rowBytes + slack;
    // The cast comes before the multiplication so that the product is formed in size_t and not in
    // int.
    d.pixels.assign(static_cast<size_t>(d.pitch) * info->height, kGuard);
    d.read = reader.GetFramePixels(info, d.pixels.data(), d.pitch);
    // Copied while the description still exists, since the next call frees it. Rows needs the
    // height from this copy after the reader is gone.
    d.info = *info;
    reader.FreeGInfo(info);
    reader.EndRead();
    return d;
}

// Changes the depth alone. The alpha bits keep the described value, which matters for images with
// alpha, where 0 alpha bits makes the 32-bit form opaque.
Decoded DecodeAt(const std::string& png, int bitsPerPixel) {
    return Decode(png, [bitsPerPixel](Info& info) { info.bitsPerPixel = bitsPerPixel; });
}

// The delivered bytes of every row, without the slack; fails the test when the slack was touched.
std::vector<uint8_t> Rows(const Decoded& d) {
    // Uses the height of the copied description, so it suits only a decode that was read; after a
    // refusal the height is 0 and the result is empty. A touched slack byte is reported without
    // stopping, and the rows are still returned for comparison.
    std::vector<uint8_t> out;
    const int rowBytes = d.rowBytes;
    for (int y = 0; y < d.info.height; ++y) {
        const uint8_t* row = d.pixels.data() + static_cast<size_t>(y) * d.pitch;
        out.insert(out.end(), row, row + rowBytes);
        for (int i = rowBytes; i < d.pitch; ++i) EXPECT_EQ(row[i], kGuard) << "row " << y << " byte " << i;
    }
    return out;
}

}  // namespace

TEST(PngModule, ContentScore) {
    // Eight bytes score 100 when all match and 50 when only the first four do; fewer than four
    // matching bytes score 0. The lengths given here and in the last case are explicit because
    // std::string would otherwise stop at a zero byte, which the last case contains.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    struct Case {
        const char* what;
        std::string bytes;
        int score;
        int position;  // after the call
    } cases[] = {
        {"whole signature", signature + "rest", 100, 8},
        {"first four bytes only", signature.substr(0, 4) + "\r\n\x1a\x0b", 50, 8},
        {"short stream with the first four bytes", signature.substr(0, 5), 50, 5},
        {"three bytes", signature.substr(0, 3), 0, 3},
        {"empty", "", 0, 0},
        {"another format", std::string("GIF89a\x01\x00", 8), 0, 8},
    };
    // The expected position is the number of bytes consumed: eight at most, or the whole stream
    // when it is shorter. The first case holds twelve bytes and stops at 8, the five-byte stream
    // stops at 5. A caller that tries another format next must set the position itself.
    for (const auto& c : cases) {
        qvtest::FaultStream stream;
        stream.SetContents(c.bytes);
        stream.SetPosition(2);  // the score reads from the start wherever the stream stood
        EXPECT_EQ(PNG_is(&stream), c.score) << c.what;
        EXPECT_EQ(stream.GetPosition(), c.position) << c.what;
    }
}

TEST(PngModule, DescriptionPerColourType) {
    // Three colours, so the palette cases expect a colour count of 3 even though 2-bit samples
    // could address four and 8-bit samples 256.
    const std::string palette = qvtest::PlteChunk({0x102030, 0x405060, 0x708090});
    // The source depth is channels times sample depth, while bitsPerPixel is the form offered for
    // delivery. Colour at 16 bits is 3 x 16 = 48 in the file and is still offered at 32. Grey
    // without alpha and palette images are offered at 8 with a colour table; the other cases are
    // offered at 32 and have none.
    struct Case {
        const char* what;
        PngSpec spec;
        int bitsPerPixel, sourceBitsPerPixel;
        uint32_t alpha, red, green, blue, colourClass;
        int colourCount;
    } cases[] = {
        {"grey 4-bit", Spec(0, 4, 3, 2, std::vector<uint16_t>(6)), 8, 4, 0, 4, 0, 0, 1, 256},
        {"colour 8-bit", Spec(2, 8, 3, 2, std::vector<uint16_t>(18)), 32, 24, 0, 8, 8, 8, 9, 0},
        {"colour 16-bit", Spec(2, 16, 3, 2, std::vector<uint16_t>(18)), 32, 48, 0, 16, 16, 16, 9, 0},
        {"palette 2-bit", Spec(3, 2, 3, 2, std::vector<uint16_t>(6), palette), 8, 2, 2, 2, 2, 2, 1, 3},
        {"palette with transparency", Spec(3, 8, 3, 2, std::vector<uint16_t>(6), palette + Trns({0, 128})), 8, 8, 8, 8,
         8, 8, 1, 3},
        {"grey and alpha 16-bit", Spec(4, 16, 3, 2, std::vector<uint16_t>(12)), 32, 32, 16, 16, 0, 0, 9, 0},
        {"colour and alpha 8-bit", Spec(6, 8, 3, 2, std::vector<uint16_t>(24)), 32, 32, 8, 8, 8, 8, 9, 0},
    };
    AddPNGImport();
    for (const auto& c : cases) {
        Reader reader;
        reader.SetInput(qvtest::MemoryStreamOf(MakePng(c.spec)));
        ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr)) << c.what;
        Info* info = reader.GetFrameInfo(0);
        ASSERT_NE(info, nullptr) << c.what;
        EXPECT_EQ(info->signature, kSignaturePNG);
        EXPECT_EQ(info->size, 10872u);
        EXPECT_EQ(info->version, 345u);
        EXPECT_EQ(info->words[0], 0u);
        EXPECT_EQ(info->words[2], 100u);
        EXPECT_EQ(info->width, 3);
        EXPECT_EQ(info->height, 2);
        EXPECT_EQ(info->bitsPerPixel, c.bitsPerPixel) << c.what;
        EXPECT_EQ(info->sourceBitsPerPixel, c.sourceBitsPerPixel) << c.what;
        EXPECT_EQ(info->alphaBits, c.alpha) << c.what;
        EXPECT_EQ(info->redBits, c.red) << c.what;
        EXPECT_EQ(info->greenBits, c.green) << c.what;
        EXPECT_EQ(info->blueBits, c.blue) << c.what;
        EXPECT_EQ(info->colourClass, c.colourClass) << c.what;
        EXPECT_EQ(info->colourCount, c.colourCount) << c.what;
        // Six pixels without row padding: 24 bytes at 32 bits and 6 at 8 bits. Rows of three bytes
        // rounded up to four would give 8 instead.
        EXPECT_EQ(info->dataSize, static_cast<uint32_t>(c.bitsPerPixel / 8 * 6)) << c.what;
        // The grey table is the plain ramp of 256 entries even for the 4-bit case. Its entries are
        // not stretched to the sample range, so index 1 means grey 1.
        if (c.spec.type == 0) {
            for (int i : {0, 1, 127, 255}) {
                const ColourEntry& e = info->colourTable[i];
                EXPECT_TRUE(e.blue == i && e.green == i && e.red == i && e.alpha == 255) << i;
            }
        }
        if (c.spec.type == 3) {
            // The first palette colour is 0x102030, red first, whereas the entry is compared blue
            // first. Three different values make swapped channels show.
            const ColourEntry& first = info->colourTable[0];
            EXPECT_EQ((std::vector<int>{first.blue, first.green, first.red}), (std::vector<int>{0x30, 0x20, 0x10}));
            // Only the palette case with a transparency chunk describes 8 alpha bits. Its chunk
            // lists alphas for indices 0 and 1, and an index it doesn't reach is opaque.
            const bool transparent = c.alpha == 8;
            EXPECT_EQ(info->colourTable[0].alpha, transparent ? 0 : 255) << c.what;
            EXPECT_EQ(info->colourTable[1].alpha, transparent ? 128 : 255) << c.what;
            EXPECT_EQ(info->colourTable[2].alpha, 255) << c.what;  // beyond the transparency list
        }
        reader.FreeGInfo(info);
        reader.EndRead();
    }
}

TEST(PngModule, TwoByTwoPixelsLandInRowAndChannelOrder) {
    // Every sample distinct: a swapped row, pixel or channel shows.
    const auto png = MakePng(Spec(6, 8, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // Each pixel goes in as red, green, blue, alpha and comes out as blue, green, red, alpha, so
    // 1, 2, 3, 4 is delivered as 3, 2, 1, 4. The rows are 8 bytes apart in content but 11 in
    // memory.
    const Decoded d = Decode(png, [](Info&) {});  // the description's own 32 bits per pixel
    ASSERT_TRUE(d.read);
    EXPECT_EQ(Rows(d), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
}

TEST(PngModule, DeliveryForms) {
    // Pure blue, green and red, then a colour with three different bytes. Index 0 at 32 bits must
    // therefore start 255, 0, 0, and index 3 must read 0x56, 0x34, 0x12.
    const std::string rgbPalette = qvtest::PlteChunk({0x0000FF, 0x00FF00, 0xFF0000, 0x123456});
    // The depths differ in channel order as well as width: 32 bits is blue first, 64 bits is red
    // first with little-endian samples. Widening repeats the byte, so 2 becomes 2, 2; narrowing
    // keeps the high byte, so 0x0304 becomes 3. Grey below 8 bits is stretched at 32 (4-bit 5
    // becomes 5 x 17 = 85) but delivered as stored at 8, where the colour table gives its meaning.
    struct Case {
        const char* what;
        PngSpec spec;
        int bitsPerPixel;
        // A guard value in this list means that the decoder must leave that byte alone. Two pixels
        // at 16 bits take four row bytes, and an 8-bit image fills only the first two.
        std::vector<uint8_t> expected;  // the row bytes of all rows
        uint32_t alphaBits = 99;        // 99: as described
    } cases[] = {
        {"colour at 32: blue, green, red and an opaque alpha",
         Spec(2, 8, 2, 1, {1, 2, 3, 4, 5, 6}),
         32,
         {3, 2, 1, 255, 6, 5, 4, 255}},
        {"colour and alpha 16-bit at 64: red, green, blue, alpha little-endian",
         Spec(6, 16, 1, 1, {0x0102, 0x0304, 0x0506, 0x0708}),
         64,
         {2, 1, 4, 3, 6, 5, 8, 7}},
        {"colour and alpha 16-bit at 32: high bytes",
         Spec(6, 16, 1, 1, {0x0102, 0x0304, 0x0506, 0x0708}),
         32,
         {5, 3, 1, 7}},
        {"colour 8-bit at 64: widened", Spec(2, 8, 1, 1, {1, 2, 0xFF}), 64, {1, 1, 2, 2, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"colour 16-bit at 64: opaque",
         Spec(2, 16, 1, 1, {0x0102, 0x0304, 0x0506}),
         64,
         {2, 1, 4, 3, 6, 5, 0xFF, 0xFF}},
        {"colour and alpha, alpha bits 0, at 32: alpha dropped", Spec(6, 8, 1, 1, {1, 2, 3, 4}), 32, {3, 2, 1, 255}, 0},
        {"grey at 32", Spec(0, 8, 2, 1, {9, 200}), 32, {9, 9, 9, 255, 200, 200, 200, 255}},
        {"grey at 8, as described", Spec(0, 8, 2, 2, {9, 200, 0, 255}), 8, {9, 200, 0, 255}},
        {"grey 1-bit at 8: unscaled", Spec(0, 1, 3, 1, {1, 0, 1}), 8, {1, 0, 1}},
        {"grey 2-bit at 8: unscaled", Spec(0, 2, 4, 1, {0, 1, 2, 3}), 8, {0, 1, 2, 3}},
        {"grey 1-bit at 32: scaled", Spec(0, 1, 2, 1, {1, 0}), 32, {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey 4-bit at 32: scaled", Spec(0, 4, 2, 1, {5, 15}), 32, {85, 85, 85, 255, 255, 255, 255, 255}},
        {"grey 16-bit at 8: high byte", Spec(0, 16, 2, 1, {0x1234, 0xFF00}), 8, {0x12, 0xFF}},
        {"grey 16-bit at 16: little-endian", Spec(0, 16, 2, 1, {0x1234, 0xFF00}), 16, {0x34, 0x12, 0x00, 0xFF}},
        {"grey 16-bit at 64", Spec(0, 16, 1, 1, {0x1234}), 64, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0xFF, 0xFF}},
        {"grey and alpha at 32", Spec(4, 8, 2, 1, {10, 20, 30, 40}), 32, {10, 10, 10, 20, 30, 30, 30, 40}},
        {"grey and alpha at 8: alpha dropped", Spec(4, 8, 2, 1, {10, 20, 30, 40}), 8, {10, 30}},
        {"colour at 8: grey", Spec(2, 8, 2, 1, {255, 255, 255, 0, 0, 0}), 8, {255, 0}},
        // Colour with alpha at 8 and 16 bits: one grey value a pixel, alpha dropped whatever the alpha bits say;
        // 16-bit samples stay 16 bits at 16 bits per pixel only, and an 8-bit image at 16 leaves the second half
        // of its row as it was.
        {"colour and alpha at 8: grey", Spec(6, 8, 2, 1, {255, 255, 255, 7, 0, 0, 0, 9}), 8, {255, 0}},
        {"colour and alpha, alpha bits 0, at 8: grey",
         Spec(6, 8, 2, 1, {255, 255, 255, 7, 0, 0, 0, 9}),
         8,
         {255, 0},
         0},
        {"colour and alpha at 16: 8-bit grey",
         Spec(6, 8, 2, 1, {200, 200, 200, 7, 1, 1, 1, 9}),
         16,
         {200, 1, kGuard, kGuard}},
        {"colour and alpha 16-bit at 16: 16-bit grey",
         Spec(6, 16, 2, 1, {0x1234, 0x1234, 0x1234, 0x0708, 0xFFFF, 0xFFFF, 0xFFFF, 0}),
         16,
         {0x34, 0x12, 0xFF, 0xFF}},
        {"colour and alpha 16-bit at 8: high bytes of grey",
         Spec(6, 16, 2, 1, {0x1234, 0x1234, 0x1234, 0x0708, 0xFFFF, 0xFFFF, 0xFFFF, 0}),
         8,
         {0x12, 0xFF}},
        {"colour and alpha 16-bit, alpha bits 0, at 16: 16-bit grey",
         Spec(6, 16, 2, 1, {0x1234, 0x1234, 0x1234, 0x0708, 0xFFFF, 0xFFFF, 0xFFFF, 0}),
         16,
         {0x34, 0x12, 0xFF, 0xFF},
         0},
        {"palette 4-bit at 8: indices", Spec(3, 4, 3, 1, {3, 0, 2}, rgbPalette), 8, {3, 0, 2}},
        {"palette at 32: expanded with its transparency",
         Spec(3, 2, 3, 1, {0, 1, 3}, rgbPalette + Trns({10, 20})),
         32,
         {255, 0, 0, 10, 0, 255, 0, 20, 0x56, 0x34, 0x12, 255}},
        {"palette without transparency at 32: opaque",
         Spec(3, 8, 2, 1, {2, 1}, rgbPalette),
         32,
         {0, 0, 255, 255, 0, 255, 0, 255}},
        {"palette at 64: widened",
         Spec(3, 8, 1, 1, {3}, rgbPalette + Trns({1, 2, 3, 4})),
         64,
         {0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 4, 4}},
        {"colour key stays opaque at 32",
         Spec(2, 8, 2, 1, {1, 2, 3, 4, 5, 6}, PngChunk("tRNS", {0, 1, 0, 2, 0, 3})),
         32,
         {3, 2, 1, 255, 6, 5, 4, 255}},
        {"grey colour key stays opaque at 32",
         Spec(0, 8, 2, 1, {7, 8}, PngChunk("tRNS", {0, 7})),
         32,
         {7, 7, 7, 255, 8, 8, 8, 255}},
        {"grey 16-bit colour key stays opaque at 64",
         Spec(0, 16, 1, 1, {0x0102}, PngChunk("tRNS", {1, 2})),
         64,
         {2, 1, 2, 1, 2, 1, 0xFF, 0xFF}},
        {"grey 8-bit colour key stays opaque at 64",
         Spec(0, 8, 1, 1, {7}, PngChunk("tRNS", {0, 7})),
         64,
         {7, 7, 7, 7, 7, 7, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        // Capturing the case by reference is fine because Decode runs the lambda before it
        // returns. Both changes are made ahead of the read, which takes depth and alpha from the
        // description.
        const Decoded d = Decode(MakePng(c.spec), [&c](Info& info) {
            info.bitsPerPixel = c.bitsPerPixel;
            if (c.alphaBits != 99) info.alphaBits = c.alphaBits;
        });
        ASSERT_TRUE(d.read) << c.what;
        // Comparing whole vectors checks the row length too, so a missing or an extra byte fails
        // as well as a wrong one.
        EXPECT_EQ(Rows(d), c.expected) << c.what;
    }
}

TEST(PngModule, DamagedInputIsRefused) {
    const auto good = MakePng(Spec(2, 8, 4, 4, std::vector<uint16_t>(48, 77)));
    // Points at the chunk's kind. The chunk itself starts four bytes earlier with its length, and
    // its data starts four bytes later; the offsets below rest on that.
    const size_t idat = good.find("IDAT");
    std::string badCrc = good;
    // The signature takes 8 bytes, the length and kind 4 each and the header data 13, so the
    // checksum starts at 8 + 4 + 4 + 13 = 29.
    badCrc[29] ^= 0x01;  // a byte of the header's checksum
    std::string badData = good;
    // The data starts at idat + 4 with the two-byte zlib header, so this is the first byte after
    // that header. The chunk's checksum is left as it was and no longer matches either.
    badData[idat + 6] ^= 0x55;  // inside the compressed rows
    // The image data in two chunks; the checksum of the second (the last one) flipped.
    const uint32_t dataLength = static_cast<uint8_t>(good[idat - 4]) << 24 |
                                static_cast<uint8_t>(good[idat - 3]) << 16 | static_cast<uint8_t>(good[idat - 2]) << 8 |
                                static_cast<uint8_t>(good[idat - 1]);
    const std::string data = good.substr(idat + 4, dataLength);
    // Everything before the first image data chunk is kept. The compressed bytes are cut after the
    // third, so the decoder has to join the two pieces before it can unpack a row.
    std::string lastIdatCrcFlipped = good.substr(0, idat - 4) + PngChunk("IDAT", data.substr(0, 3)) +
                                     PngChunk("IDAT", data.substr(3)) + PngChunk("IEND", "");
    // An end chunk without data is 12 bytes long: length, kind and checksum. The byte at size - 13
    // is therefore the last checksum byte of the chunk in front of it. The two flips below count
    // the same way.
    lastIdatCrcFlipped[lastIdatCrcFlipped.size() - 13] ^= 0x01;
    std::string onlyIdatCrcFlipped = good;
    onlyIdatCrcFlipped[good.size() - 13] ^= 0x01;
    // An empty image data chunk after the one that ends the compressed rows: its checksum is met only after the
    // rows.
    std::string trailingIdatCrcFlipped = good.substr(0, good.size() - 12) + PngChunk("IDAT", "") + PngChunk("IEND", "");
    trailingIdatCrcFlipped[trailingIdatCrcFlipped.size() - 13] ^= 0x01;
    const std::string signature = good.substr(0, 8);
    // Swaps in another header but keeps the 4 x 4 image's compressed rows. Those rows don't fit
    // the new sizes, so such a case shows something about the header only if it is refused at
    // opening, as all of them are.
    const auto header = [&](uint32_t w, uint32_t h, int depth, int type) {
        return signature + qvtest::PngHeaderChunk(w, h, depth, type) + good.substr(idat - 4);
    };
    // The flag separates faults that must be found at opening from those found only while the
    // pixels are read. Both end in a failed decode, but a caller has a description in hand only in
    // the second kind.
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"not a PNG", "plain text, not an image", false},
        {"cut in the header", good.substr(0, 20), false},
        {"header checksum wrong", badCrc, false},
        {"wider than the cap", header(kMaxImageDimension + 1, 4, 8, 2), false},
        {"higher than the cap", header(4, kMaxImageDimension + 1, 8, 2), false},
        {"zero width", header(0, 4, 8, 2), false},
        {"colour at 4 bits", header(4, 4, 4, 2), false},
        {"palette without palette", header(4, 4, 8, 3), false},
        {"cut in the image data", good.substr(0, idat + 10), true},
        {"image data damaged", badData, true},
        {"no image data", good.substr(0, idat - 4) + PngChunk("IEND", ""), false},
        {"last image data checksum flipped", lastIdatCrcFlipped, true},
        {"only image data checksum flipped", onlyIdatCrcFlipped, true},
        {"trailing empty image data checksum flipped", trailingIdatCrcFlipped, true},
        {"no end chunk", good.substr(0, good.size() - 12), true},
        {"cut in the end chunk", good.substr(0, good.size() - 2), true},
    };
    for (const auto& c : cases) {
        // At 32 bits the 4-pixel rows are 16 bytes with a pitch of 19, so bytes 16 to 18 of each
        // row are the slack checked below.
        const Decoded d = DecodeAt(c.bytes, 32);
        EXPECT_EQ(d.begun, c.opens) << c.what;
        EXPECT_FALSE(d.read) << c.what;
        // A read that fails late has written rows, but nothing past them.
        for (size_t i = 0; i < d.pixels.size(); ++i)
            if (static_cast<int>(i % d.pitch) >= d.rowBytes) {
                // A refused opening leaves pixels empty, so this loop never runs with a pitch of
                // 0.
                ASSERT_EQ(d.pixels[i], kGuard) << c.what;
            }
    }
}

TEST(PngModule, ImageAtTheSizeCapIsDescribed) {
    AddPNGImport();
    const auto small = MakePng(Spec(6, 8, 1, 1, {1, 2, 3, 4}));
    // A header at the cap is joined to the image data of a single pixel. That is enough because
    // the test only asks for the description; reading the pixels would need a buffer of the full
    // size and would run out of data.
    const std::string png = small.substr(0, 8) + qvtest::PngHeaderChunk(kMaxImageDimension, kMaxImageDimension, 8, 6) +
                            small.substr(small.find("IDAT") - 4);
    Reader reader;
    reader.SetInput(qvtest::MemoryStreamOf(png));
    ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr));
    Info* info = reader.GetFrameInfo(0);
    ASSERT_NE(info, nullptr);
    // Starting with an unsigned factor keeps the product out of signed arithmetic, where a large
    // cap could overflow.
    EXPECT_EQ(info->dataSize, 4u * kMaxImageDimension * kMaxImageDimension);
    reader.FreeGInfo(info);
}

TEST(PngModule, ReadRefusesWhatWouldNotFitTheBuffer) {
    AddPNGImport();
    const auto png = MakePng(Spec(6, 8, 3, 2, std::vector<uint16_t>(24, 5)));
    const auto other = MakePng(Spec(6, 8, 5, 2, std::vector<uint16_t>(40, 5)));
    // Each fault is applied after a good opening and description, so GetFramePixels itself has to
    // notice it. The image needs rows of 3 x 4 = 12 bytes: a pitch of 11 is one short, and the
    // exchanged image, five pixels wide, would need 20.
    enum Fault { kBits24, kBits0, kPitchShort, kStreamChanged, kReadsFail, kWidthChanged };
    for (Fault fault : {kBits24, kBits0, kPitchShort, kStreamChanged, kReadsFail, kWidthChanged}) {
        auto* stream = new qvtest::FaultStream;  // holds a reference of its own, which the test gives back below
        stream->SetContents(png);
        Reader reader;
        ASSERT_TRUE(reader.SetInput(stream));
        ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr));
        Info* info = reader.GetFrameInfo(0);
        ASSERT_NE(info, nullptr);
        int pitch = 12;
        if (fault == kBits24) info->bitsPerPixel = 24;
        if (fault == kBits0) info->bitsPerPixel = 0;
        if (fault == kPitchShort) pitch = 11;
        if (fault == kStreamChanged) stream->SetContents(other);
        if (fault == kReadsFail) stream->mFailReads = true;
        if (fault == kWidthChanged) info->width = 2;
        // Far larger than the 24 bytes two rows need, so a write past them lands in guard bytes
        // and is reported without corrupting memory. The first 24 bytes are not checked, since a
        // refused read may have written rows.
        std::vector<uint8_t> buffer(64, kGuard);
        EXPECT_FALSE(reader.GetFramePixels(info, buffer.data(), pitch)) << fault;
        for (size_t i = 24; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << fault;
        reader.FreeGInfo(info);
        // The reader's input is cleared before the test gives up its own reference, so the reader,
        // which lives to the end of the loop body, isn't left with a stream that is gone.
        reader.SetInput(nullptr);
        stream->Release();
    }
}

// A 4 x 2 colour image with alpha read as 8-bit grey: rows of exactly four bytes end right before an inaccessible
// page, and a roomier pitch keeps its bytes after the fourth.
TEST(PngModule, ColourWithAlphaAsGreyTakesOneByteAPixel) {
    AddPNGImport();
    std::vector<uint16_t> samples;
    // Equal red, green and blue give the same grey whatever the weights are, so the test doesn't
    // depend on the conversion formula. The alpha of 99 is no expected grey and would show if it
    // were taken for one.
    for (uint16_t v : {0, 40, 80, 120, 160, 200, 240, 255}) samples.insert(samples.end(), {v, v, v, 99});
    const auto png = MakePng(Spec(6, 8, 4, 2, samples));
    const std::vector<uint8_t> grey = {0, 40, 80, 120, 160, 200, 240, 255};
    // The two pitches catch different mistakes. At 4 the second row ends at the guarded page, but
    // an overrun of the first row could be hidden when the second is written over it; at 11 that
    // overrun stays visible in the seven spare bytes.
    for (int pitch : {4, 11}) {
        qv_test::GuardedBuffer buffer(static_cast<size_t>(pitch) * 2, kGuard);
        Reader reader;
        reader.SetInput(qvtest::MemoryStreamOf(png));
        ASSERT_TRUE(reader.BeginRead(kModulePNG, nullptr));
        Info* info = reader.GetFrameInfo(0);
        ASSERT_NE(info, nullptr);
        info->bitsPerPixel = 8;
        EXPECT_TRUE(reader.GetFramePixels(info, buffer.data(), pitch)) << pitch;
        reader.FreeGInfo(info);
        reader.EndRead();
        for (int y = 0; y < 2; ++y) {
            const uint8_t* row = buffer.data() + y * pitch;
            EXPECT_EQ(std::vector<uint8_t>(row, row + 4),
                      std::vector<uint8_t>(grey.begin() + 4 * y, grey.begin() + 4 * y + 4))
                << "pitch " << pitch << " row " << y;
            for (int i = 4; i < pitch; ++i)
                EXPECT_EQ(row[i], kGuard) << "pitch " << pitch << " row " << y << " byte " << i;
        }
    }
}

TEST(PngModule, RegistersOnce) {
    AddPNGImport();
    AddPNGImport();
    int records = 0;
    // Counts the records in the shared list instead of checking the first one, because other
    // modules may be registered and other tests in the same process add this one too.
    for (Importer* importer = Importer::mpImports; importer; importer = importer->next)
        records += importer->moduleId == kModulePNG;
    EXPECT_EQ(records, 1);
}

TEST(PngModule, ModuleDescriptions) {
    About* png = PNG_about();
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->signature, 0x00504E47u);
    EXPECT_EQ(png->size, 256u);
    EXPECT_EQ(png->version, 345u);
    EXPECT_EQ(png->capabilities[0], 0xD7);
    EXPECT_EQ(png->capabilities[1], 0xA3);
    EXPECT_EQ(png->words[2], 100u);
    EXPECT_EQ(png->signature2, 0x00504E47u);
    EXPECT_STREQ(png->extensions[0], ".png");
    EXPECT_STREQ(png->extensions[1], "");
    EXPECT_STREQ(png->versionText, "1.11");
    EXPECT_STREQ(png->shortName, "PNG");
    EXPECT_STREQ(png->longName, "Portable Network Graphics");
    // Each call to the describing functions hands over a block that the caller has to free with
    // gfree.
    gfree(png);

    About* null = NULL_about();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->signature, 0x4E554C4Cu);
    EXPECT_EQ(null->capabilities[1], 0x10);
    EXPECT_EQ(null->signature2, 0u);
    EXPECT_STREQ(null->extensions[0], "");
    EXPECT_STREQ(null->versionText, "0");
    EXPECT_STREQ(null->shortName, "Null");
    EXPECT_STREQ(null->shortName2, "Not");
    EXPECT_STREQ(null->longName, "Not Rastle");
    gfree(null);

    // The null module answers 0 or null to every call here, even with null arguments, and closing
    // the PNG module without an instance returns 0 as well.
    GINSTANCE* instance = nullptr;
    EXPECT_EQ(NULL_is(nullptr), 0);
    EXPECT_EQ(NULL_open(&instance, nullptr, nullptr, true), 0);
    EXPECT_EQ(NULL_info(nullptr, 0), nullptr);
    EXPECT_EQ(PNG_close(nullptr), 0);
}
