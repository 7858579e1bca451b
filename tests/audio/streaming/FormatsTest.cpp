// The file-format registry and format reader, and the AIFF and MP3 parsers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/core/System.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "audio/streaming/Mp3Format.h"
#include "tests/audio/streaming/StreamingFixture.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;
using Bytes = std::vector<unsigned char>;

// Writes the most significant byte first, the order of AIFF fields. MP3 frame headers are written
// with it too, so 0xFFFB9064 lands in the data as FF FB 90 64.
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}
// Keeps only the low 16 bits of v. The parameter is wide so that the 32-bit fields of AiffSpec can
// be passed as they are.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
// Copies exactly four bytes and no terminator, so t must hold at least four characters.
void PutText(Bytes& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// An 80-bit extended value, most significant byte first.
void PutExtended(Bytes& b, double v) {
    // Zero has no leading one bit to normalise, so it skips the branch and stays ten zero bytes.
    unsigned char x[10] = {};
    if (v != 0.0) {
        int e;
        const double m = std::frexp(std::fabs(v), &e);  // v = m * 2^e, m in [0.5, 1)
        // With m in [0.5, 1) the product lies in [2^63, 2^64): it fits 64 bits and has the top bit
        // set, which this format stores explicitly.
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        // For 44100, frexp gives e = 16, so the exponent is 16 - 1 + 16383 = 0x400E. The mantissa
        // begins with AC 44, and the bytes are 40 0E AC 44 and zeros, as in the first case of the
        // conversion test.
        const int exponent = e - 1 + 16383;
        x[0] = static_cast<unsigned char>((v < 0 ? 0x80 : 0) | (exponent >> 8));
        x[1] = static_cast<unsigned char>(exponent);
        for (int i = 0; i < 8; ++i) x[2 + i] = static_cast<unsigned char>(mantissa >> (56 - 8 * i));
    }
    b.insert(b.end(), x, x + 10);
}

// What MakeAiff() writes. The defaults describe a valid file, so a test sets only the value it is
// about. The values are not checked here, as the header test needs bad ones.
struct AiffSpec {
    double rate = 44100.0;
    uint32_t channels = 2, bits = 16, frames = 1000;
    // The number of filler bytes between the SSND fields and the first sample.
    uint32_t ssndOffset = 0;
    std::vector<std::pair<std::string, uint32_t>> extra;  // chunks before COMM: id, size
    bool comm = true;
};

AiffSpec Spec(double rate, uint32_t channels = 2, uint32_t bits = 16, uint32_t frames = 10, uint32_t offset = 0,
              uint32_t extraSize = 0, bool comm = true) {
    AiffSpec s;
    s.rate = rate;
    s.channels = channels;
    s.bits = bits;
    s.frames = frames;
    s.ssndOffset = offset;
    // A size of 0 means no extra chunk, so an empty chunk can be had only by filling
    // AiffSpec::extra directly.
    if (extraSize) s.extra = {{"NAME", extraSize}};
    s.comm = comm;
    return s;
}

// Builds the file in the order FORM, extra chunks, COMM, SSND, and can hand back the sample bytes
// alone for comparing with what a reader returns.
Bytes MakeAiff(const AiffSpec& s, Bytes* samplesOut = nullptr) {
    Bytes b;
    PutText(b, "FORM");
    // The size of the whole form stays 0. Files built this way still count as valid, so the parser
    // does not go by this field.
    Put32(b, 0);
    PutText(b, "AIFF");
    for (const auto& [id, size] : s.extra) {
        PutText(b, id.c_str());
        Put32(b, size);
        // The size field above gives the true length, while the data are padded to an even one: a
        // chunk of 5 says 5 and takes 6 bytes.
        b.insert(b.end(), size + (size & 1), 0x5A);
    }
    if (s.comm) {
        PutText(b, "COMM");
        // 18 bytes: 2 for the channels, 4 for the frames, 2 for the bits and 10 for the extended
        // rate.
        Put32(b, 18);
        Put16(b, s.channels);
        Put32(b, s.frames);
        Put16(b, s.bits);
        PutExtended(b, s.rate);
    }
    PutText(b, "SSND");
    // Sample widths round up to whole bytes: 12 bits take 2 bytes, and 33 take 5.
    const uint32_t bytes = s.frames * s.channels * ((s.bits + 7) / 8);
    // The chunk size covers the offset and block size fields, 8 bytes together, then the filler
    // and the samples.
    Put32(b, 8 + s.ssndOffset + bytes);
    Put32(b, s.ssndOffset);
    Put32(b, 0);
    b.insert(b.end(), s.ssndOffset, 0);
    Bytes samples(bytes);
    // The pattern repeats only after 256 bytes, so data that are off by a few bytes do not compare
    // equal.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<unsigned char>(i * 7 + 1);
    b.insert(b.end(), samples.begin(), samples.end());
    if (samplesOut) *samplesOut = samples;
    return b;
}

TEST(FormatsAiff, ExtendedFloatsConvert) {
    struct Case {
        unsigned char b[10];
        double value;
    } cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
        {{0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, -44100.0},
        {{0x7F, 0xFF, 0x12, 0, 0, 0, 0, 0, 0, 0}, INFINITY},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {{0x40, 0x0F, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 96000.0},
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}, 1.0 + std::ldexp(1.0, -63)},
    };
    // The values must match exactly. In the last case the lowest mantissa bit is worth 2^-63, too
    // little for a double near 1, so both sides come out as 1.0.
    for (const Case& c : cases) EXPECT_EQ(ConvertFromIeeeExtended(c.b), c.value);
    Bytes b;
    PutExtended(b, 192000.5);
    // The half must survive the conversion, because the header test tells 192000 Hz, which is
    // accepted, from 192000.5 Hz, which is not.
    EXPECT_EQ(ConvertFromIeeeExtended(b.data()), 192000.5);
}

TEST(FormatsAiff, IdentifiesFormAiffOnly) {
    const unsigned char aiff[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'A', 'I', 'F', 'F'};
    const unsigned char aifc[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'A', 'I', 'F', 'C'};
    EXPECT_EQ(AiffFormat::IdentifyFn(aiff, 12), 0);
    // -1 means too few bytes to decide and -2 a definite no. With 11 bytes the last letter, which
    // tells AIFF from AIFC, has not arrived yet.
    EXPECT_EQ(AiffFormat::IdentifyFn(aiff, 11), -1);
    EXPECT_EQ(AiffFormat::IdentifyFn(aifc, 12), -2);
}

TEST(FormatsAiff, TheHeaderChecksItsValues) {
    // Limits come in pairs, the last value accepted and the first refused. With the chunk of 4000,
    // COMM starts at 12 + 8 + 4000 = 4020 and the header ends at 4062, within 4096; with 4096,
    // COMM would start only at 4116.
    struct Case {
        const char* what;
        AiffSpec spec;
        bool valid;
    } cases[] = {
        {"192000 Hz", Spec(192000.0), true},
        {"192000.5 Hz", Spec(192000.5), false},
        {"0 Hz", Spec(0.0), false},
        {"64 channels", Spec(44100.0, 64), true},
        {"65 channels", Spec(44100.0, 65), false},
        {"0 channels", Spec(44100.0, 0), false},
        {"33 bits", Spec(44100.0, 1, 33), false},
        {"offset 4096", Spec(44100.0, 2, 16, 10, 4096), true},
        {"offset 4097", Spec(44100.0, 2, 16, 10, 4097), false},
        {"no frames", Spec(44100.0, 2, 16, 0), false},
        {"a chunk of 4000", Spec(44100.0, 2, 16, 10, 0, 4000), true},
        {"a chunk of 4096 (COMM then past 4096)", Spec(44100.0, 2, 16, 10, 0, 4096), false},
        {"a chunk of 4097", Spec(44100.0, 2, 16, 10, 0, 4097), false},
        {"no COMM", Spec(44100.0, 2, 16, 10, 0, 0, false), false},
    };
    for (const Case& c : cases) {
        const Bytes b = MakeAiff(c.spec);
        float rate = 0;
        uint32_t frames = 0, channels = 0, bits = 0;
        const int h =
            AiffFormat::ParseHeaderChunk(b.data(), static_cast<uint32_t>(b.size()), &rate, &frames, &channels, &bits);
        if (c.valid) {
            EXPECT_GT(h, 0) << c.what;
            EXPECT_EQ(rate, static_cast<float>(c.spec.rate)) << c.what;
            EXPECT_EQ(channels, c.spec.channels) << c.what;
        } else {
            EXPECT_EQ(h, -1) << c.what;
        }
    }
    // Too few bytes for a decision: 0, at every cut of a valid header.
    const Bytes b = MakeAiff(AiffSpec{});
    const int full =
        AiffFormat::ParseHeaderChunk(b.data(), static_cast<uint32_t>(b.size()), nullptr, nullptr, nullptr, nullptr);
    // 12 bytes of FORM, 26 of COMM (8 + 18) and 16 of SSND (8 + 8). The result is the offset of
    // the first sample when there is no filler.
    EXPECT_EQ(full, 12 + 26 + 16);
    // Each cut has to give 0 and not -1, or a file whose first bytes are still arriving would be
    // refused as invalid.
    for (int cut = 0; cut < full; ++cut)
        EXPECT_EQ(AiffFormat::ParseHeaderChunk(b.data(), cut, nullptr, nullptr, nullptr, nullptr), 0) << cut;
}

// An odd-sized chunk is followed by its pad byte, as AIFF says.
TEST(FormatsAiff, AnOddSizedChunkIsFollowedByItsPad) {
    AiffSpec s;
    s.extra = {{"ANNO", 5}, {"NAME", 3}};
    const Bytes b = MakeAiff(s);
    float rate = 0;
    uint32_t channels = 0;
    // The two odd chunks take 8 + 5 + 1 = 14 and 8 + 3 + 1 = 12 bytes. Without the pads the next
    // id would be read one byte early, starting on the filler.
    EXPECT_EQ(
        AiffFormat::ParseHeaderChunk(b.data(), static_cast<uint32_t>(b.size()), &rate, nullptr, &channels, nullptr),
        12 + 14 + 12 + 26 + 16);
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(channels, 2u);
}

// chunkBytes has an entry for each chunk, but frames and first only for those that gave samples,
// so a header chunk makes them shorter. data joins the samples of all chunks.
struct ReaderRun {
    std::vector<uint32_t> chunkBytes, frames, first;
    GenericFileInfo info;
    Bytes data;
};

// The whole file through one reader: chunks cut from what is left, each read back.
ReaderRun RunReader(GenericFormatRegistry* r, const Bytes& file, uint32_t preferred = 2048, uint32_t limit = 0) {
    // The reader works in two context buffers supplied by the caller, sized for the largest
    // context of the registered formats. So the formats must be registered before this runs, and
    // the buffers are declared first to outlive the reader.
    std::vector<unsigned char> a(r->GetMaxParserContextSize()), b(r->GetMaxParserContextSize());
    FormatReader reader;
    reader.Init(r, a.data(), b.data(), r->GetMaxParserContextSize());
    reader.Reset(limit);
    reader.SetPreferredChunkSize(preferred);
    ReaderRun run;
    size_t at = 0;
    while (at < file.size()) {
        unsigned length = 0;
        const int result =
            FormatReader::ChunkParser(const_cast<unsigned char*>(file.data() + at),
                                      static_cast<unsigned>(file.size() - at), 0, &reader, nullptr, nullptr, &length);
        // 0 asks for more data, but all the rest was already offered, so that rest becomes the
        // last chunk.
        if (result == 0) length = static_cast<unsigned>(file.size() - at);  // the stream's end: the rest
        run.chunkBytes.push_back(length);
        const void* data = nullptr;
        // flag starts at 7 so that the check below can see whether ReadChunk touched it: with a
        // format that has its own data parser, it must not.
        uint32_t bytes = 0, samples = 0, first = 0, flag = 7;
        reader.ReadChunk(file.data() + at, length, &data, &bytes, &samples, &first, &flag);
        if (reader.GetFormatDesc() && reader.GetFormatDesc()->mpParseData) {
            EXPECT_EQ(flag, 7u);
        }
        if (data) {
            run.frames.push_back(samples);
            run.first.push_back(first);
            run.data.insert(run.data.end(), static_cast<const unsigned char*>(data),
                            static_cast<const unsigned char*>(data) + bytes);
        }
        at += length;
        // Only 1 promises another chunk. 2 marks the last one, even if bytes are left in the file.
        if (result != 1) break;
    }
    run.info = reader.GetFileInfo();
    return run;
}

class Formats : public StreamingSystem {};

TEST_F(Formats, AiffFilesCutIntoWholeFramesUpToThePreferredSize) {
    GenericFormatRegistry* r = GenericFormatRegistry::GetInstance(system);
    ASSERT_EQ(r->RegisterFormat(AiffFormat::GetFormatDesc()), 0);
    AiffSpec s;
    s.frames = 1200;
    Bytes samples;
    const Bytes file = MakeAiff(s, &samples);
    // 2047 is no multiple of the 4-byte frame, so chunks must shrink to 511 frames or 2044 bytes;
    // a cut at 2047 would split a frame.
    for (uint32_t preferred : {2048u, 2047u}) {
        const ReaderRun run = RunReader(r, file, preferred);
        const uint32_t per = preferred / 4;  // 512 or 511 frames
        std::vector<uint32_t> frames;
        // 1200 frames become 512, 512 and 176, or 511, 511 and 178. Both give three chunks, which
        // the check of run.first relies on.
        for (uint32_t left = 1200; left; left -= std::min(left, per)) frames.push_back(std::min(left, per));
        EXPECT_EQ(run.frames, frames) << preferred;
        EXPECT_EQ(run.chunkBytes.front(), 54u);
        // Only the first chunk with samples is marked as the start; the header chunk before it has
        // no entry.
        EXPECT_EQ(run.first, (std::vector<uint32_t>{1, 0, 0}));
        EXPECT_TRUE(run.data == samples);
        EXPECT_EQ(run.info.mDecoderId, 0x50364230u);  // P6B0
        EXPECT_EQ(run.info.mChannels, 2u);
        EXPECT_EQ(run.info.mSamples, 1200);
        EXPECT_EQ(run.info.mSampleRate, 44100.0f);
    }
    struct Width {
        uint32_t bits, decoder;
    } widths[] = {{8, 0x50385330u}, {24, 0x50324230u}, {12, 0}, {32, 0}};
    for (const Width& w : widths) {
        AiffSpec ws;
        ws.bits = w.bits;
        const ReaderRun run = RunReader(r, MakeAiff(ws));
        // Widths of 12 and 32 bits pass the header check but have no decoder, which shows as an id
        // of 0.
        EXPECT_EQ(run.info.mDecoderId, w.decoder) << w.bits;
        if (!w.decoder) {
            EXPECT_EQ(run.chunkBytes.size(), 1u);  // the header is the last chunk
        }
    }
}

TEST_F(Formats, TheRegistryKeepsTheFirstOfAnIdAndAiffAloneGivesMp3Up) {
    GenericFormatRegistry* r = GenericFormatRegistry::GetInstance(system);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GenericFormatRegistry::GetInstance(system), r);
    ASSERT_EQ(r->RegisterFormat(AiffFormat::GetFormatDesc()), 0);
    // Registering the same id again also returns 0, so success does not mean that an entry was
    // added; the count shows that it was not.
    ASSERT_EQ(r->RegisterFormat(AiffFormat::GetFormatDesc()), 0);
    EXPECT_EQ(r->GetCount(), 1);
    EXPECT_EQ(r->GetMaxIdentifySize(), 12u);

    Bytes mp3;
    for (int i = 0; i < 10; ++i) {
        // Each frame is 417 bytes, 4 of header and 413 of filler, so the ten make 4170, just more
        // than the 4096 that identification may need once MP3 is registered.
        const unsigned char h[4] = {0xFF, 0xFB, 0x90, 0x64};
        mp3.insert(mp3.end(), h, h + 4);
        mp3.insert(mp3.end(), 413, 0);
    }
    std::vector<unsigned char> a(8), b(8);
    FormatReader reader;
    reader.Init(r, a.data(), b.data(), 8);
    reader.Reset(0);
    unsigned length = 99;
    // 11 bytes are one short of what AIFF needs to decide. length starts at 99, so the 0 checked
    // next was written by the call.
    EXPECT_EQ(FormatReader::ChunkParser(mp3.data(), 11, 0, &reader, nullptr, nullptr, &length), 0);
    EXPECT_EQ(length, 0u);
    // At 12 bytes the only registered format has refused, so nothing can match any more: all the
    // bytes are handed out as the last chunk, and no format is set.
    EXPECT_EQ(FormatReader::ChunkParser(mp3.data(), 12, 0, &reader, nullptr, nullptr, &length), 2);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(reader.GetFormatDesc(), nullptr);

    // Before identification, ReadChunk gives nothing and zeroes the information.
    reader.Reset(0);
    // Every output starts as something other than null or zero, so the checks prove that ReadChunk
    // cleared it.
    const void* data = &length;
    uint32_t bytes = 9, samples = 9, first = 9, flag = 9;
    reader.ReadChunk(mp3.data(), 100, &data, &bytes, &samples, &first, &flag);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes + samples + first + flag, 0u);
    EXPECT_EQ(reader.GetNumSamples(), 0);

    ASSERT_EQ(r->RegisterFormat(Mp3Format::GetFormatDesc()), 0);
    EXPECT_EQ(r->GetCount(), 2);
    // The maximum follows the neediest format, so with MP3 registered a file that no format
    // accepts early is held back up to 4096 bytes.
    EXPECT_EQ(r->GetMaxIdentifySize(), 4096u);
    EXPECT_EQ(r->GetMaxParserContextSize(), 8u);
    const ReaderRun run = RunReader(r, mp3);
    EXPECT_EQ(run.info.mDecoderId, 0x4D503330u);
    uint32_t total = 0;
    for (uint32_t f : run.frames) total += f;
    EXPECT_EQ(total, 10u * 1152);
}

TEST_F(Formats, AByteLimitEndsTheFileWithTheRestAsOneChunk) {
    GenericFormatRegistry* r = GenericFormatRegistry::GetInstance(system);
    // A format that accepts any data and cuts 60-byte chunks, so only the reader's own handling of
    // the limit is tested. It is static because the registry is given its address, which must not
    // end with the test body.
    static const GenericFormatDesc sixty = {nullptr,
                                            [](const void*, uint32_t) { return 0; },
                                            [](void*, const void*, uint32_t bytes, uint32_t, uint32_t* length) {
                                                if (bytes < 60) return GenericFormatDesc::kMoreData;
                                                *length = 60;
                                                return GenericFormatDesc::kChunk;
                                            },
                                            nullptr,
                                            0x54455354u,
                                            4,
                                            4};
    ASSERT_EQ(r->RegisterFormat(&sixty), 0);
    Bytes file(300, 1);
    // After the first 60 bytes only 40 are left below the limit. The parser asks for more, but the
    // reader knows that the file ends there and hands out the 40 as the last chunk, leaving the
    // other 200 bytes alone.
    EXPECT_EQ(RunReader(r, file, 2048, 100).chunkBytes, (std::vector<uint32_t>{60, 40}));
    // No limit: chunks until the data end (the stream then hands the rest out).
    EXPECT_EQ(RunReader(r, file, 2048, 0).chunkBytes, (std::vector<uint32_t>{60, 60, 60, 60, 60}));
}

TEST(FormatsMp3, FrameHeadersGiveLengthsAndDetails) {
    struct Case {
        uint32_t header, length, samples, rate, channels, crc;
    } cases[] = {
        {0xFFFB9064, 417, 1152, 44100, 2, 0}, {0xFFFB9264, 418, 1152, 44100, 2, 0},
        {0xFFF39064, 261, 576, 22050, 2, 0},  {0xFFE39064, 522, 576, 11025, 2, 0},
        {0xFFFA90C4, 417, 1152, 44100, 1, 1}, {0xFFFB9084, 417, 1152, 44100, 2, 0},
        {0xFFFB0064, 0, 0, 0, 0, 0},          {0xFFFBF064, 0, 0, 0, 0, 0},
        {0xFFFB9C64, 0, 0, 0, 0, 0},          {0xFFEB9064, 0, 0, 0, 0, 0},
        {0xFFFD9064, 0, 0, 0, 0, 0},
    };
    // A length of 0 means that the header is refused, and the details are then not looked at.
    // Lengths round down: 144 x 128000 / 44100 is 417.96 and gives 417, and the padding bit in the
    // second row adds one byte.
    for (const Case& c : cases) {
        Mp3FrameDetails d{};
        EXPECT_EQ(Mp3Format::ParseFrameHeader(c.header, &d), c.length) << std::hex << c.header;
        if (!c.length) continue;
        EXPECT_EQ(d.mSamplesPerFrame, c.samples);
        EXPECT_EQ(d.mSampleRate, c.rate);
        EXPECT_EQ(d.mChannels, c.channels);
        EXPECT_EQ(d.mCrc, c.crc);
    }
    EXPECT_TRUE(Mp3Format::IsId3Tag(0x49443304));
    EXPECT_FALSE(Mp3Format::IsId3Tag(0x49443204));
}

// Makes n frames with the same header. The header must be one that ParseFrameHeader accepts, since
// its 0 for a bad one would wrap around in length - 4. The filler 0x11 cannot be taken for the
// start of a frame, which needs 0xFF.
Bytes Frames(int n, uint32_t header = 0xFFFB9064) {
    Bytes b;
    const uint32_t length = Mp3Format::ParseFrameHeader(header, nullptr);
    for (int i = 0; i < n; ++i) {
        Put32(b, header);
        b.insert(b.end(), length - 4, 0x11);
    }
    return b;
}

TEST(FormatsMp3, IdentifiesThreeFramesOrAnId3TagAnywhere) {
    Bytes three = Frames(3);
    // The zeros bring the data past 4096 bytes, so the answer rests on the contents and not on a
    // lack of data. Two frames in the same padding give a definite no, but only -1 when just 2000
    // bytes are there.
    three.insert(three.end(), 4096, 0);
    EXPECT_EQ(Mp3Format::IdentifyFn(three.data(), static_cast<uint32_t>(three.size())), 0);
    Bytes two = Frames(2);
    two.insert(two.end(), 4096, 0);
    EXPECT_EQ(Mp3Format::IdentifyFn(two.data(), static_cast<uint32_t>(two.size())), -2);
    EXPECT_EQ(Mp3Format::IdentifyFn(two.data(), 2000), -1);
    Bytes tagged(4096, 0);
    std::memcpy(tagged.data() + 3000, "ID3", 3);
    EXPECT_EQ(Mp3Format::IdentifyFn(tagged.data(), 4096), 0);
    // Three bytes do not fill the four-byte word a tag is looked for in, so even a matching start
    // gives -1.
    EXPECT_EQ(Mp3Format::IdentifyFn("ID3", 3), -1);
    EXPECT_EQ(Mp3Format::IdentifyFn("ID3\x04\x00", 5), 0);
}

TEST(FormatsMp3, ChunksAreRunsOfFramesOrTheBytesBeforeTheNextPair) {
    uint32_t length = 7;
    Bytes garbage(4000, 0);
    // Without a frame, the last 1443 bytes are held back and the rest is handed out. Up to 1443
    // bytes that leaves nothing, and of 4000 it leaves 4000 - 1443 = 2557.
    for (uint32_t bytes : {1442u, 1443u})
        EXPECT_EQ(Mp3Format::ParseChunkFn(nullptr, garbage.data(), bytes, 2048, &length), 0) << bytes;
    EXPECT_EQ(Mp3Format::ParseChunkFn(nullptr, garbage.data(), 4000, 2048, &length), 1);
    EXPECT_EQ(length, 2557u);

    Bytes stream = Frames(10);
    EXPECT_EQ(Mp3Format::ParseChunkFn(nullptr, stream.data(), static_cast<uint32_t>(stream.size()), 2048, &length), 1);
    // Four frames are 1668 bytes; a fifth would make 2085, over the preferred 2048.
    EXPECT_EQ(length, 4u * 417);  // the fifth frame would end past the preferred size
    // The last frames of the data, ending exactly at its end, are taken.
    EXPECT_EQ(Mp3Format::ParseChunkFn(nullptr, stream.data(), 3 * 417, 2048, &length), 1);
    EXPECT_EQ(length, 3u * 417);

    // Frames, garbage, frames: the data parser starts a new run after the garbage.
    Bytes mixed = Frames(2);
    mixed.insert(mixed.end(), 300, 0x22);
    const Bytes more = Frames(6, 0xFFF39064);
    mixed.insert(mixed.end(), more.begin(), more.end());
    // Carries the data parser's state from chunk to chunk, so it is zeroed once before the loop;
    // clearing it for each chunk would lose track of the run.
    uint32_t context = 0;
    std::vector<uint32_t> firsts, samples;
    size_t at = 0;
    GenericFileInfo info;
    while (at < mixed.size()) {
        uint32_t chunk = 0;
        if (Mp3Format::ParseChunkFn(nullptr, mixed.data() + at, static_cast<uint32_t>(mixed.size() - at), 2048,
                                    &chunk) == 0)
            chunk = static_cast<uint32_t>(mixed.size() - at);
        // Left without a value on purpose of the check below: ParseDataFn must set it for each
        // chunk, to null where there are no samples.
        const void* data;
        uint32_t bytes = 0, n = 0, first = 5;
        Mp3Format::ParseDataFn(&context, mixed.data() + at, chunk, &data, &bytes, &n, &first, &info);
        if (data) {
            firsts.push_back(first);
            samples.push_back(n);
        }
        at += chunk;
    }
    EXPECT_EQ(info.mSampleRate, 44100.0f);  // from the first frame
    // -1 stands for a length that is not known.
    EXPECT_EQ(info.mSamples, -1);
    uint32_t total = 0;
    for (uint32_t n : samples) total += n;
    // 2 x 1152 + 6 x 576 = 5760: no frame is lost or counted twice, however the chunks were cut
    // around the garbage.
    EXPECT_EQ(total, 2u * 1152 + 6 * 576);
    ASSERT_GE(firsts.size(), 2u);
    EXPECT_EQ(firsts.front(), 1u);
    // One mark for each run: the first frames, and those after the garbage. A chunk that carries
    // on a run must not be marked.
    EXPECT_EQ(std::count(firsts.begin(), firsts.end(), 1u), 2);
}

}  // namespace
}  // namespace QvTest
