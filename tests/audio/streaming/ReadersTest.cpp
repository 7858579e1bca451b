// The sample readers of sound assets: the factory's choice, release callbacks, the in-memory reader's walk and its
// bounds, and the streamed reader through a pool's stream handing out the same chunks at the same positions.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SamplePlayer.h"
#include "audio/streaming/RamSpsReader.h"
#include "audio/streaming/SndReaderFactory.h"
#include "audio/streaming/StreamPool.h"
#include "audio/streaming/StreamSpsReader.h"
#include "content/snd/SndWriter.h"
#include "tests/audio/streaming/StreamingFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempFolder.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

// A layout-1 asset of mono 16-bit PCM in data chunks of 1024 samples, with an "H" chunk first; looping from
// loopStart (a chunk boundary) when it is not negative.
std::vector<uint8_t> MakeAsset(unsigned chunks, int32_t loopStart) {
    std::vector<Snd::SndBlock> blocks;
    for (unsigned c = 0; c < chunks; ++c) {
        std::vector<int16_t> pcm(1024);
        // Chunk c starts at the value c * 1000, so its bytes differ from every other chunk's and a
        // wrong or repeated chunk shows in a byte comparison.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(c * 1000 + i);
        blocks.push_back({1024, Snd::packPcm16Big(pcm)});
    }
    Snd::SndHeader h;
    h.layout = 1;
    h.headChunk = true;
    h.playType = loopStart < 0 ? 0 : 1;  // type 1 carries the loop offset
    h.loopStart = loopStart;
    // This write only measures the layout. playType is already 1, so the chunks lie where the
    // second write will put them, provided the value of loopOffset does not change the header's
    // size.
    std::vector<uint8_t> asset = Snd::writeSndAsset(h, blocks);
    if (loopStart < 0) return asset;
    // The loop offset is where the loop's chunk begins, counted from the asset's first chunk.
    uint32_t at = 0, samples = 0;
    // A chunk is a type byte, then a 24-bit big-endian size that includes the chunk's own header,
    // so adding it lands on the next chunk. For loopStart 4096 the walk passes four D chunks (4 *
    // 1024 samples) and stops at the fifth.
    while (at < asset.size()) {
        const uint32_t size = uint32_t(asset[at + 1]) << 16 | uint32_t(asset[at + 2]) << 8 | asset[at + 3];
        if (asset[at] == 'D') {
            if (samples == static_cast<uint32_t>(loopStart)) break;
            samples += 1024;
        }
        at += size;
    }
    h.loopOffset = at;
    return Snd::writeSndAsset(h, blocks);
}

struct Step {
    std::string what;  // "S" segment (with its first sample), "C" chunk (its first sample and bytes)
    uint32_t at = 0;
    std::string bytes;
    bool operator==(const Step& o) const { return what == o.what && at == o.at && bytes == o.bytes; }
};

// The sample player's feed loop over a reader, until the reader ends or maxChunks chunks came (0: no limit);
// EndStream when the endAfter-th segment starts past sample 0. "Not yet" is polled with a deadline.
std::vector<Step> Play(ISampleReader* r, size_t maxChunks = 0, int endAfter = 0) {
    std::vector<Step> steps;
    uint32_t position = 0;
    int loops = 0;
    // False at the start, so each run asks for a segment before any chunk. To go on with a reader
    // in a second Play, the first must have stopped where a segment ended.
    bool open = false;
    size_t chunks = 0;
    for (int guard = 0; guard < 100000 && (!maxChunks || chunks < maxChunks); ++guard) {
        EncodedChunkInfo chunk;
        int got = ISampleReader::kEnded;
        // Leaves the first answer other than kNotYet in got. If the deadline passes, the run just
        // ends with the steps so far, and the caller's checks have to notice.
        if (open && !qv_test::Eventually([&] { return (got = r->GetEncodedChunk(&chunk)) != ISampleReader::kNotYet; }))
            break;
        if (!open || got == ISampleReader::kEnded) {
            EncodedSegmentInfo seg;
            int s = ISampleReader::kNotYet;
            EXPECT_TRUE(
                qv_test::Eventually([&] { return (s = r->GetEncodedSegmentInfo(&seg)) != ISampleReader::kNotYet; }));
            if (s != ISampleReader::kReady) break;
            position = seg.mSegmentPosition;
            // Only segments past sample 0 are counted. The first makes loops 1, so an endAfter of
            // 0 never matches and EndStream is not called.
            if (position != 0 && ++loops == endAfter) r->EndStream();
            steps.push_back({"S", position, ""});
            open = true;
            continue;
        }
        // Without a data handle mDataOffset is itself the address; with one it counts from the
        // handle's buffer. The bytes are copied before ReleaseEncodedChunk, so the steps do not
        // depend on the reader's memory.
        const char* data = chunk.mpDataHandle
                               ? static_cast<const char*>(chunk.mpDataHandle->GetBuffer()) + chunk.mDataOffset
                               : reinterpret_cast<const char*>(chunk.mDataOffset);
        steps.push_back({"C", position, std::string(data, chunk.mBytes)});
        ++chunks;
        position += chunk.mSamples;
        r->ReleaseEncodedChunk(&chunk);
    }
    return steps;
}

// Chunks with the sample at which each starts; segment marks dropped (the readers place them differently).
std::vector<Step> ChunksOnly(const std::vector<Step>& steps) {
    std::vector<Step> r;
    for (const Step& s : steps)
        if (s.what == "C") r.push_back(s);
    return r;
}

// A mark counts only if a chunk follows it or the run ends there; one followed directly by another
// mark is an empty segment. The run S0 S0 C0 C1024 thus gives {0}.
std::vector<uint32_t> SegmentStarts(const std::vector<Step>& steps) {
    std::vector<uint32_t> r;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].what == "S" && (i + 1 == steps.size() || steps[i + 1].what == "C")) r.push_back(steps[i].at);
    return r;
}

class Readers : public StreamingFiles {
protected:
    void SetUp() override {
        StreamingFiles::SetUp();
        ASSERT_FALSE(folder.path().empty());
    }
    void TearDown() override {
        // The pool has to be gone before the base TearDown, which destroys the file manager,
        // releases the System and expects no live blocks. No audio thread runs here, so the wait
        // must call Pass itself.
        if (pool) {
            system->Lock();
            pool->Release();
            system->Unlock();
            // The pool goes once its stream is idle, on an audio-thread pass.
            EXPECT_TRUE(qv_test::Eventually([&] {
                Pass();
                return StreamPool::GetInstance(kPoolId) == nullptr;
            }));
        }
        StreamingFiles::TearDown();
    }
    void MemoryAsset(const std::vector<uint8_t>& asset) {
        // Copied into the fixture because ref takes a plain pointer that the reader walks while it
        // plays. A second call overwrites the bytes, so release the earlier reader first.
        bytes = asset;
        ref.SetBuffer(bytes.data());
        factory.mpAssetReference = &ref;
        factory.mAssetDataOffset = 0;
        factory.mAssetSize = static_cast<uint32_t>(bytes.size());
    }
    void FileAsset(const std::vector<uint8_t>& asset) {
        path = folder / "asset.snr";
        ASSERT_TRUE(folder.Write("asset.snr", std::string(asset.begin(), asset.end())));
        factory.mpStreamFilePath = path.c_str();
        factory.mStreamPoolId = kPoolId;
        if (!pool) pool = StreamPool::CreateInstance(kPoolId, 1, 64 * 1024, 1, system, nullptr, 2048);
        ASSERT_NE(pool, nullptr);
    }
    ISampleReader* Reader() {
        // Every reader is given the same room, so the one before must have been released by then.
        ISampleReader* r = factory.CreateReader(system, nullptr, room, sizeof(room));
        EXPECT_NE(r, nullptr);
        return r;
    }

    static constexpr uint32_t kPoolId = 0x53545231;
    alignas(16) unsigned char room[SamplePlayer::kReaderRoom];
    SndReaderFactory factory;
    BufferReference ref;
    std::vector<uint8_t> bytes;
    std::string path;
    StreamPool* pool = nullptr;
    qv_test::TempFolder folder{"qv-readers"};
};

TEST_F(Readers, TheFactoryBuildsTheReaderTheAssetNeedsInRoomLargeEnough) {
    // An asset in memory wins over a file path; with neither, or with an empty path, no reader is
    // built. Below the table, room one byte short is refused too.
    struct Case {
        bool reference;
        const char* path;
        const char* kind;
    } cases[] = {{true, "a.snr", "ram"}, {false, "a.snr", "stream"}, {false, "", "none"}, {false, nullptr, "none"}};
    for (const Case& c : cases) {
        SndReaderFactory f;
        f.mpAssetReference = c.reference ? &ref : nullptr;
        f.mpStreamFilePath = c.path;
        ISampleReader* r = f.CreateReader(system, nullptr, room, sizeof(room));
        const char* kind = !r ? "none" : dynamic_cast<RamSpsReader*>(r) ? "ram" : "stream";
        EXPECT_STREQ(kind, c.kind) << c.path;
        if (r) r->Release();
    }
    SndReaderFactory f;
    f.mpAssetReference = &ref;
    EXPECT_EQ(f.CreateReader(system, nullptr, room, sizeof(RamSpsReader) - 1), nullptr);
    f.mpAssetReference = nullptr;
    f.mpStreamFilePath = "a.snr";
    EXPECT_EQ(f.CreateReader(system, nullptr, room, sizeof(StreamSpsReader) - 1), nullptr);
}

std::vector<int> gCalled;
// Records in a global because the callback gets nothing but its context. The low 16 bits of the
// address tell the two contexts apart, as they lie close together on the stack; -1 marks one still
// linked when called.
void Called(SampleReaderReleaseCallbackContext* c) {
    gCalled.push_back(c->mpNext == nullptr ? static_cast<int>(reinterpret_cast<uintptr_t>(c) & 0xFFFF) : -1);
}

// Both readers: release callbacks run once each, newest first, and the debug text is empty (its buffer is written).
TEST_F(Readers, ReleaseCallbacksRunOnceInTheReverseOrderAndTheDebugTextIsEmpty) {
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "in memory" : "streamed");
        // Drops the asset reference left by the in-memory round, which would otherwise win over
        // the file path and give a RamSpsReader again.
        factory = SndReaderFactory{};
        if (inMemory) {
            MemoryAsset(MakeAsset(2, -1));
            factory.mpAssetName = "copied";
            factory.mbCopyAssetName = true;
        } else {
            factory.mpStreamFilePath = "none.snr";
            factory.mStreamPoolId = 12345;
        }
        ISampleReader* r = Reader();
        ASSERT_NE(r, nullptr);
        char text[8] = "unset";
        EXPECT_EQ(r->GetDebugDetails(text, sizeof(text)), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(r->GetDebugDetails(nullptr, 0), 0);
        SampleReaderReleaseCallbackContext a, b;
        a.mpCallback = b.mpCallback = &Called;
        r->AddOnReleaseCallback(&a);
        r->AddOnReleaseCallback(&b);
        gCalled.clear();
        r->Release();
        const int ia = static_cast<int>(reinterpret_cast<uintptr_t>(&a) & 0xFFFF);
        const int ib = static_cast<int>(reinterpret_cast<uintptr_t>(&b) & 0xFFFF);
        EXPECT_EQ(gCalled, (std::vector<int>{ib, ia}));
        EXPECT_EQ(a.mpNext, nullptr);
    }
}

TEST_F(Readers, InMemoryANonLoopingAssetRunsItsChunksBetweenTwoSegmentsAtZero) {
    MemoryAsset(MakeAsset(2, -1));
    ISampleReader* r = Reader();
    r->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    ASSERT_EQ(r->GetSampleInfo(&info), ISampleReader::kReady);
    EXPECT_EQ(info.mCodecId, 0x50364230u);
    EXPECT_EQ(info.mTotalSamples, 2048);
    EncodedChunkInfo chunk;
    EXPECT_EQ(r->GetEncodedChunk(&chunk), ISampleReader::kEnded);  // no segment yet
    const std::vector<Step> steps = Play(r);
    // The steps are S0 S0 C0 C1024: the first segment is empty and the second carries both chunks.
    // The header chunk takes 12 bytes and the D chunk's own header 8, so the samples start at byte
    // 20, 1024 of them filling 2048 bytes.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].what + steps[1].what + steps[2].what + steps[3].what, "SSCC");
    EXPECT_EQ(steps[0].at + steps[1].at + steps[2].at, 0u);
    EXPECT_EQ(steps[3].at, 1024u);
    // Chunk data are offsets into the asset memory.
    EXPECT_EQ(std::memcmp(steps[2].bytes.data(), bytes.data() + 12 + 8, 2048), 0);
    r->Release();
}

TEST_F(Readers, InMemoryALoopAt4096StartsASegmentThereOnEveryPass) {
    MemoryAsset(MakeAsset(6, 4096));
    ISampleReader* r = Reader();
    r->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    ASSERT_EQ(r->GetSampleInfo(&info), ISampleReader::kReady);
    // The loop covers the last two of six chunks. One segment runs from 0 to 4096, then three from
    // 4096 to 6144. EndStream comes as the third of these starts, and that pass still plays out: 4
    // + 3 * 2 = 10 chunks.
    const std::vector<Step> steps = Play(r, 0, 3);
    // The first pass closes a segment at the loop start, then every pass after each end chunk; EndStream after
    // the third makes its end final.
    EXPECT_EQ(SegmentStarts(steps), (std::vector<uint32_t>{0, 4096, 4096, 4096}));
    EXPECT_EQ(ChunksOnly(steps).size(), 6u + 2 * 2);
    r->Release();
}

TEST_F(Readers, InMemoryBadChunksEndTheAsset) {
    // Each tail replaces the end chunk behind one good data chunk. The sizes read 2, 6, 256 with
    // only 8 bytes present, nothing at all, and 0, which would hold a walk on the same spot for
    // ever. The good chunk must still come out, and the reader then stays ended.
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"size under 4", {'U', 0, 0, 2}},
        {"a D under 8", {'D', 0, 0, 6, 0, 0}},
        {"past the end", {'D', 0, 1, 0, 0, 0, 0, 1}},
        {"no end chunk", {}},
        {"size 0", {'U', 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> asset = MakeAsset(1, -1);
        asset.resize(asset.size() - 4);  // the end chunk
        asset.insert(asset.end(), c.tail.begin(), c.tail.end());
        MemoryAsset(asset);
        ISampleReader* r = Reader();
        r->Prepare(nullptr, 1.0f, 0.0);
        EncodedSampleInfo info;
        ASSERT_EQ(r->GetSampleInfo(&info), ISampleReader::kReady);
        const std::vector<Step> steps = Play(r);
        EXPECT_EQ(ChunksOnly(steps).size(), 1u) << c.what;
        EXPECT_EQ(static_cast<RamSpsReader*>(r)->GetReadOffset(), -1) << c.what;
        EncodedSegmentInfo seg;
        EXPECT_EQ(r->GetEncodedSegmentInfo(&seg), ISampleReader::kEnded) << c.what;
        r->Release();
    }
}

TEST_F(Readers, StreamedAndInMemoryHandOutTheSameChunksAtTheSamePositions) {
    const std::vector<uint8_t> asset = MakeAsset(6, 4096);
    MemoryAsset(asset);
    ISampleReader* ram = Reader();
    ram->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    ASSERT_EQ(ram->GetSampleInfo(&info), ISampleReader::kReady);
    // The loop does not end by itself, so the run is capped. 14 chunks are a first pass of 6 and
    // four more of 2, which stops both readers exactly at the end of a pass.
    const std::vector<Step> fromMemory = Play(ram, 14);
    ram->Release();

    factory = SndReaderFactory{};
    FileAsset(asset);
    auto* streamed = static_cast<StreamSpsReader*>(Reader());
    streamed->Prepare(nullptr, 1.0f, 0.0);
    ASSERT_NE(streamed->GetStream(), nullptr);
    EncodedSampleInfo sinfo;
    int got = 1;
    ASSERT_TRUE(qv_test::Eventually([&] { return (got = streamed->GetSampleInfo(&sinfo)) != ISampleReader::kNotYet; }));
    ASSERT_EQ(got, ISampleReader::kReady);
    EXPECT_EQ(sinfo.mTotalSamples, info.mTotalSamples);
    // Checked again after 14 chunks: the count must still be three, so played passes have been
    // replaced by new requests.
    EXPECT_EQ(streamed->GetOutstandingRequests(), 3);
    const std::vector<Step> fromFile = Play(streamed, 14);
    EXPECT_TRUE(ChunksOnly(fromFile) == ChunksOnly(fromMemory)) << ChunksOnly(fromFile).size() << " chunks";
    // The streamed reader gives the first pass as one segment of 6 chunks, where the in-memory one
    // splits it at 4096. Only the four later passes start there: 6 + 4 * 2 = 14.
    EXPECT_EQ(SegmentStarts(fromFile), (std::vector<uint32_t>{0, 4096, 4096, 4096, 4096}));
    EXPECT_EQ(streamed->GetOutstandingRequests(), 3);
    // After EndStream the queued passes play out and the asset ends.
    const std::vector<Step> rest = Play(streamed, 0, 1);
    // The pass whose start triggers EndStream still has its two chunks. How many more were queued
    // is left open, so this is a lower bound.
    EXPECT_GE(ChunksOnly(rest).size(), 2u);
    EXPECT_EQ(streamed->GetOutstandingRequests(), 0);
    uint32_t buffered = 1;
    bool complete = false;
    streamed->GetBufferState(&buffered, &complete);
    EXPECT_TRUE(complete);
    streamed->Release();
    EXPECT_EQ(pool->GetFreeCount(), 1u);
}

TEST_F(Readers, StreamedANonLoopingAssetIsOneRequest) {
    FileAsset(MakeAsset(3, -1));
    auto* r = static_cast<StreamSpsReader*>(Reader());
    r->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    int got = 1;
    ASSERT_TRUE(qv_test::Eventually([&] { return (got = r->GetSampleInfo(&info)) != ISampleReader::kNotYet; }));
    ASSERT_EQ(got, ISampleReader::kReady);
    EXPECT_EQ(r->GetOutstandingRequests(), 1);
    const std::vector<Step> steps = Play(r);
    EXPECT_EQ(ChunksOnly(steps).size(), 3u);
    EXPECT_EQ(SegmentStarts(steps), std::vector<uint32_t>{0});
    r->Release();
}

TEST_F(Readers, StreamedWithoutAPoolOrAFileAnswersNothing) {
    factory.mpStreamFilePath = "none.snr";
    factory.mStreamPoolId = 12345;
    ISampleReader* r = Reader();
    r->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    // Without a pool the answer is final at once, so nothing is polled. With a pool but a file
    // that cannot be opened, as below, kNotYet may come first, until the failure is known.
    EXPECT_EQ(r->GetSampleInfo(&info), ISampleReader::kEnded);
    r->Release();

    // Called for the pool it creates and the id it sets; the path is then replaced by one in a
    // missing folder.
    FileAsset(MakeAsset(1, -1));
    factory.mpStreamFilePath = "/no/such/folder/a.snr";
    r = Reader();
    r->Prepare(nullptr, 1.0f, 0.0);
    int got = 1;
    EXPECT_TRUE(qv_test::Eventually([&] { return (got = r->GetSampleInfo(&info)) != ISampleReader::kNotYet; }));
    EXPECT_EQ(got, ISampleReader::kEnded);
    r->Release();
}

}  // namespace
}  // namespace QvTest
