// The chunked stream: requests read through the device thread into a ring buffer, cut by parsers, handed out
// through taps and given back in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/filesys/Stream.h"
#include "tests/audio/filesys/FsFixture.h"

namespace fs_test {
namespace {

using Stream = fs::Stream;

// Follows chunks through the stream from queueing to release. A test builds a stream with Make
// over memory that the fixture owns, queues files or memory, and takes chunks with GetChunk; each
// chunk occupies ring space until ReleaseChunk. A full ring puts the stream in the waiting state,
// and an idle stream with nothing ready is at its end, which is what Drain waits for. The parsers
// get their state through the request's user pointer, so that state must live until the request is
// parsed. StreamBytes is seeded, so a failing case repeats with the same data.
std::string StreamBytes(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::string s(n, 0);
    for (char& c : s) c = static_cast<char>(g());
    return s;
}

// Parsers that cut chunks of sizes drawn from the request's user data (a seed): 1 to 3000 bytes, or the rest.
struct RandomCut {
    std::mt19937 g;
    explicit RandomCut(unsigned seed) : g(seed) {}
};

// Declines when fewer bytes are offered than the drawn size; the stream then offers again once it
// has more, or hands out the rest as the final chunk when the data ends.
Stream::ParseReturnValue RandomParser(void*, unsigned size, int, void* user, Stream::FilterFunction, void*,
                                      unsigned* chunk) {
    auto* cut = static_cast<RandomCut*>(user);
    // The 1 added keeps the size above zero, because a zero size would end the parsing of the
    // request, as BadSizeParser shows.
    const unsigned want = 1 + cut->g() % 3000;
    if (size < want) return Stream::kParseNone;
    *chunk = want;
    return Stream::kParseChunk;
}

struct StreamTest : FsTest {
    // The stream must go before the base class destroys the manager and counts live blocks. Tests
    // that destroy the stream themselves set the pointer to null so that it is not destroyed
    // twice.
    void TearDown() override {
        if (stream) stream->Destroy();
        stream = nullptr;
        FsTest::TearDown();
    }
    // Creates a stream over a fresh buffer aligned to 16 bytes. A previous stream must be
    // destroyed first, since assign overwrites or replaces the memory it works in.
    void Make(int bufferSize, int readSize = 0, int requests = 4, unsigned flags = 1) {
        // Rounding up moves the start by at most 15 bytes, for example from a hexadecimal address
        // ending in 8 to the next one ending in 0, and the 16 spare bytes absorb that.
        buffer.assign(static_cast<size_t>(bufferSize) + 16, 0);
        auto* aligned =
            reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(buffer.data()) + 15) & ~uintptr_t{15});
        stream = Stream::Create(requests, aligned, bufferSize, readSize, nullptr, nullptr, flags);
        ASSERT_NE(stream, nullptr);
    }
    // Takes chunks until the stream is idle and nothing is ready; each released at once.
    std::vector<std::string> Drain(Stream* tap = nullptr, std::vector<int>* ids = nullptr) {
        if (!tap) tap = stream;
        std::vector<std::string> out;
        EXPECT_TRUE(qv_test::Eventually([&] {
            while (Stream::ChunkInfo* c = tap->GetChunk()) {
                // The bytes are copied before the release, after which the ring may reuse their
                // place.
                out.emplace_back(reinterpret_cast<const char*>(c->mpData), c->mSize);
                if (ids) ids->push_back(c->mRequestId);
                // Chunks go back through the main stream even when another tap handed them out.
                stream->ReleaseChunk(c);
            }
            return tap->IsEndOfStream();
        }));
        return out;
    }
    static std::vector<size_t> Sizes(const std::vector<std::string>& chunks) {
        std::vector<size_t> r;
        for (const std::string& c : chunks) r.push_back(c.size());
        return r;
    }

    std::vector<unsigned char> buffer;
    Stream* stream = nullptr;
};

TEST_F(StreamTest, TheDefaultParserCutsWholeChunksAndTheRestUnlessTheRequestDropsIt) {
    const std::string bytes = StreamBytes(5000, 1);
    ASSERT_TRUE(Write("a.bin", bytes));
    Make(64 * 1024);
    ASSERT_NE(stream->QueueFile(Path("a.bin").c_str(), 0, nullptr, nullptr, 0), 0);
    std::vector<std::string> chunks = Drain();
    // The default parser cuts 2048 bytes at a time: 5000 = 2048 + 2048 + 904, the 904 being the
    // unparsed rest that kDropUnparsedTail discards below.
    EXPECT_EQ(Sizes(chunks), (std::vector<size_t>{2048, 2048, 904}));
    std::string joined;
    for (const std::string& c : chunks) joined += c;
    EXPECT_EQ(joined, bytes);

    ASSERT_NE(stream->QueueFile(Path("a.bin").c_str(), 0, nullptr, nullptr, Stream::kDropUnparsedTail), 0);
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 2048}));

    // The same from memory.
    std::string copy = bytes;
    ASSERT_NE(stream->QueueMem(copy.data(), 5000, nullptr, nullptr), 0);
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 2048, 904}));
    EXPECT_EQ(stream->BufferUsage(), 0);
}

TEST_F(StreamTest, ReadSizesFollowTheBuffer) {
    struct Case {
        int buffer, asked, read;
    } cases[] = {{96 * 1024, 0, 16384}, {100000, 0, 18432}, {100000, 2050, 2048}, {6000, 0, 2000}, {4096, 65536, 1360}};
    // With no size asked, 98304 bytes give a sixth, 16384; for 100000 a sixth is 16666 and the
    // result is the next multiple of 2048, 18432. An asked 2050 goes down to 2048. Small buffers
    // are held to a third: 6000 gives 2000, and 4096 gives 1365, cut to the multiple of 16 below
    // it, 1360.
    for (const Case& c : cases) {
        Make(c.buffer, c.asked);
        EXPECT_EQ(stream->GetReadSize(), c.read) << c.buffer << " " << c.asked;
        EXPECT_EQ(stream->GetGreedyLevel(), c.buffer / 3);
        EXPECT_EQ(stream->BufferSize(), c.buffer);
        stream->Destroy();
        stream = nullptr;
    }
}

// Every byte arrives once and in order, whatever the cut, the read size, the start offset or the order in which a
// consumer on another thread gives chunks back.
TEST_F(StreamTest, BytesArriveWholeThroughASmallRingReleasedOutOfOrder) {
    const std::string bytes = StreamBytes(300000, 2);
    ASSERT_TRUE(Write("r.bin", bytes));
    struct Case {
        int buffer, read;
        long long offset;
        bool memory;
    } cases[] = {{16384, 0, 0, false}, {16384, 2048, 3, false}, {20000, 4096, 4097, false},
                 {65536, 0, 1, false}, {16384, 0, 0, true},     {12000, 2048, 5, true}};
    unsigned seed = 10;
    for (const Case& c : cases) {
        Make(c.buffer, c.read);
        RandomCut cut(++seed);
        std::string source = bytes;
        const int id = c.memory ? stream->QueueMem(source.data() + c.offset,
                                                   static_cast<unsigned>(source.size() - c.offset), &RandomParser, &cut)
                                : stream->QueueFile(Path("r.bin").c_str(), c.offset, &RandomParser, &cut, 0);
        ASSERT_NE(id, 0);
        // joined and held belong to the consumer thread until the join, so they need no lock.
        std::string joined;
        std::vector<Stream::ChunkInfo*> held;
        std::mt19937 g(seed);
        std::thread consumer([&] {
            // A stalled stream ends the loop after 30 seconds and shows up as missing bytes
            // instead of a hang.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (;;) {
                while (Stream::ChunkInfo* info = stream->GetChunk()) {
                    joined.append(reinterpret_cast<const char*>(info->mpData), info->mSize);
                    held.push_back(info);
                }
                // Give back a random half of what is held, in random order.
                std::shuffle(held.begin(), held.end(), g);
                // Integer halving lets go of the larger half: 5 held keep 2, and a single chunk is
                // always released. Keeping it would leave the oldest space taken, and a full ring
                // could then wait without end.
                const size_t keep = held.size() / 2;
                for (size_t i = keep; i < held.size(); ++i) stream->ReleaseChunk(held[i]);
                held.resize(keep);
                if (stream->IsEndOfStream() || std::chrono::steady_clock::now() > end) break;
                if (stream->GetState() == Stream::kWaiting && held.empty()) std::this_thread::yield();
            }
            for (Stream::ChunkInfo* info : held) stream->ReleaseChunk(info);
        });
        consumer.join();
        EXPECT_TRUE(joined == bytes.substr(static_cast<size_t>(c.offset)))
            << "buffer " << c.buffer << " read " << c.read << " offset " << c.offset << " memory " << c.memory << ": "
            << joined.size() << " bytes";
        EXPECT_EQ(stream->BufferUsage(), 0);
        stream->Destroy();
        stream = nullptr;
    }
}

// A parser answer of size 0, or more than it was offered, makes the rest of the data one last chunk.
Stream::ParseReturnValue BadSizeParser(void*, unsigned size, int, void* user, Stream::FilterFunction, void*,
                                       unsigned* chunk) {
    const int mode = *static_cast<int*>(user);
    if (size < 1000) return Stream::kParseNone;
    *chunk = mode == 0 ? 0 : size + 1;
    return Stream::kParseChunk;
}

TEST_F(StreamTest, AParserSizeOfNothingOrTooMuchEndsTheRequestWithTheRest) {
    const std::string bytes = StreamBytes(3000, 3);
    for (int mode : {0, 1}) {
        Make(32768);
        std::string source = bytes;
        ASSERT_NE(stream->QueueMem(source.data(), 3000, &BadSizeParser, &mode), 0);
        EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{3000})) << mode;
        stream->Destroy();
        stream = nullptr;
    }
}

struct Offers {
    std::vector<unsigned> sizes;
};

Stream::ParseReturnValue RecordingParser(void* data, unsigned size, int id, void* user, Stream::FilterFunction f,
                                         void* fu, unsigned* chunk) {
    static_cast<Offers*>(user)->sizes.push_back(size);
    return Stream::stream_default_parser(data, size, id, user, f, fu, chunk);
}

TEST_F(StreamTest, ParserThresholdsHoldParsingBackUntilEnoughIsBuffered) {
    ASSERT_TRUE(Write("t.bin", StreamBytes(20000, 4)));
    Make(96 * 1024, 2048);
    // Parsing starts at 8192 buffered bytes and goes on while at least 1024 are left. With exactly
    // 8192 in, the offers are 8192, 6144, 4096 and 2048, which makes four chunks. Two such runs
    // take 16384 of the 20000 bytes.
    stream->SetParserThresholdValues(8192, 1024);
    Offers offers;
    ASSERT_NE(stream->QueueFile(Path("t.bin").c_str(), 0, &RecordingParser, &offers, 0), 0);
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kIdle; }));
    // Parsed in runs of four once 8192 bytes are in; the last 3616 bytes never reach the threshold.
    EXPECT_EQ(Sizes(Drain()), std::vector<size_t>(8, 2048));
    ASSERT_FALSE(offers.sizes.empty());
    EXPECT_GE(offers.sizes.front(), 8192u);
    for (unsigned s : offers.sizes) EXPECT_GE(s, 1024u);
}

TEST_F(StreamTest, GivingBackAChunkFreesRoomOnlyFromTheOldest) {
    ASSERT_TRUE(Write("w.bin", StreamBytes(200000, 5)));
    Make(32768, 2048);
    ASSERT_NE(stream->QueueFile(Path("w.bin").c_str(), 0, nullptr, nullptr, 0), 0);
    // A waiting stream has more to read and no room, so the ready count stands still while the
    // checks below compare it.
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kWaiting; }));
    Stream::ChunkInfo* first = stream->GetChunk();
    Stream::ChunkInfo* second = stream->GetChunk();
    ASSERT_TRUE(first && second);
    const int ready = stream->Gettable();
    // The second chunk lies behind the first in the ring, so its space stays blocked until the
    // first goes back too.
    stream->ReleaseChunk(second);
    EXPECT_EQ(stream->GetState(), Stream::kWaiting);
    EXPECT_EQ(stream->Gettable(), ready);
    stream->ReleaseChunk(first);
    EXPECT_TRUE(qv_test::Eventually([&] { return stream->Gettable() > ready; }));
}

int gLowCalls = 0;
void OnLow(Stream*, void*) {
    ++gLowCalls;
}

TEST_F(StreamTest, TheBufferLowCallbackFiresOncePerArmingWhileReading) {
    manager->SetErrorInjectionFunction(&Gate::Injection);
    ASSERT_TRUE(Write("low.bin", StreamBytes(1 << 20, 6)));
    Make(65536, 2048);
    // 25 is a percentage of the ring: a quarter of 65536 is 16384 bytes.
    stream->SetBufferLowCallback(&OnLow, nullptr, 25);
    gLowCalls = 0;
    ASSERT_NE(stream->QueueFile(Path("low.bin").c_str(), 0, nullptr, nullptr, 0), 0);
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kWaiting; }));
    ASSERT_GE(stream->BufferUsage(), 32768);
    // The next read is held in the driver, so the stream stays reading while the chunks go back.
    Gate::Instance().Arm("low.bin");
    // Two released chunks make room for the stream to read again, and the gate catches that read
    // in the driver.
    for (int i = 0; i < 2; ++i) stream->ReleaseChunk(stream->GetChunk());
    ASSERT_TRUE(qv_test::Eventually([] { return Gate::Instance().Held(); }));
    int firedFrom = -1;
    // No new chunk can arrive while the read is held, so the loop stops with some bytes left and
    // GetChunk does not return null.
    while (stream->Gettable() > 2048) {
        const int before = stream->BufferUsage();
        stream->ReleaseChunk(stream->GetChunk());
        if (gLowCalls == 1 && firedFrom < 0) firedFrom = before;
    }
    Gate::Instance().Open();
    EXPECT_EQ(gLowCalls, 1);
    // The usage before the release that fired must be the first below 16384. Each release frees
    // 2048 bytes, so that value lies from 14336 up to 16384, the upper end excluded.
    EXPECT_LT(firedFrom, 16384);
    EXPECT_GE(firedFrom, 16384 - 2048);
}

TEST_F(StreamTest, TapsReceiveWhatTheirFiltersRoute) {
    const std::string bytes = StreamBytes(5000, 7);
    Make(32768);
    Stream* second = stream->CreateTap();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->TapNum(), 2);
    std::string source = bytes;
    ASSERT_NE(stream->QueueMem(source.data(), 5000, nullptr, nullptr), 0);
    EXPECT_EQ(second->GetChunk(), nullptr);  // no filter routes to tap 2
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 2048, 904}));

    // With a filter for tap 2, parsed chunks go there; the leftover final chunk to tap 1.
    second->SetFilter([](void*, void*) { return true; }, nullptr);
    ASSERT_NE(stream->QueueMem(source.data(), 5000, nullptr, nullptr), 0);
    // Read without waiting: a memory request is already parsed when QueueMem returns.
    EXPECT_EQ(stream->Gettable(), 904);
    EXPECT_EQ(second->Gettable(), 4096);
    EXPECT_NE(second->TapRequestId(), 0);
    // End of stream is judged for each tap, so tap 2 finishes although tap 1 still holds its 904
    // bytes.
    EXPECT_EQ(Sizes(Drain(second)), (std::vector<size_t>{2048, 2048}));
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{904}));
}

TEST_F(StreamTest, RequestIdsAreNeverZeroAndAFullTableRefuses) {
    Make(32768, 0, 2);
    // An id is a count in the upper 24 bits and a record index in the low 8. From 0xFFFFFF00 the
    // next step of 0x100 wraps to 0, which is skipped, so the counts are 0x100 and then 0x200.
    Stream::SetRequestIdCounterForTest(0xFFFFFF00u);
    std::string a(100, 'a');
    const int first = stream->QueueMem(a.data(), 100, nullptr, nullptr);
    const int second = stream->QueueMem(a.data(), 100, nullptr, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(first) & 0xFFFFFF00u, 256u);  // wrapped past 0
    EXPECT_EQ(static_cast<uint32_t>(second) & 0xFFFFFF00u, 512u);
    EXPECT_EQ(stream->QueueMem(a.data(), 100, nullptr, nullptr), 0);
    EXPECT_EQ(stream->GetRequestState(0), 0);
    // Flipping bit 8 keeps the index but changes the count, so the record no longer matches.
    EXPECT_EQ(stream->GetRequestState(first ^ 0x100), 0);  // a stale id
    stream->Destroy();
    stream = nullptr;

    // Request counts are held to 1 ... 256: ids keep 8 bits of index.
    for (const auto& [asked, held] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{1000, 256}}) {
        Make(32768, 0, asked);
        // The loop bound allows one request past the expected count, so a stream that accepts too
        // many fails the check instead of looping on.
        int accepted = 0;
        while (accepted <= held && stream->QueueMem(a.data(), 1, nullptr, nullptr) != 0) ++accepted;
        EXPECT_EQ(accepted, held) << asked;
        stream->Destroy();
        stream = nullptr;
    }
}

// Finished requests are retired when the stream next reads; an idle stream retires them when a new request needs
// their record.
TEST_F(StreamTest, AnIdleStreamRetiresFinishedRequestsForANewOne) {
    Make(32768, 0, 2);
    std::string a(3000, 'a');
    ASSERT_NE(stream->QueueMem(a.data(), 3000, nullptr, nullptr), 0);
    ASSERT_NE(stream->QueueMem(a.data(), 3000, nullptr, nullptr), 0);
    // Each 3000-byte request gives 2048 and 952, hence four chunks; both requests are then
    // finished but still hold the two records.
    EXPECT_EQ(Drain().size(), 4u);
    const int third = stream->QueueMem(a.data(), 3000, nullptr, nullptr);
    EXPECT_NE(third, 0);
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 952}));
}

TEST_F(StreamTest, CancelFreesAQueuedRequestAndDropsTheReadyChunksOfAnActiveOne) {
    manager->SetErrorInjectionFunction(&Gate::Injection);
    ASSERT_TRUE(Write("c1.bin", StreamBytes(10000, 8)));
    ASSERT_TRUE(Write("c2.bin", StreamBytes(10000, 9)));
    Make(32768, 2048);
    // Armed before queueing, otherwise the read of c1.bin could pass before the gate is set. With
    // that read held, b is sure to be still queued.
    Gate::Instance().Arm("c1.bin");
    const int a = stream->QueueFile(Path("c1.bin").c_str(), 0, nullptr, nullptr, 0);
    const int b = stream->QueueFile(Path("c2.bin").c_str(), 0, nullptr, nullptr, 0);
    ASSERT_TRUE(qv_test::Eventually([] { return Gate::Instance().Held(); }));
    EXPECT_EQ(stream->GetRequestState(b), Stream::kRequestQueued);
    stream->CancelRequest(b);
    EXPECT_EQ(stream->GetRequestState(b), 0);
    Gate::Instance().Open();
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->Gettable(a) >= 4096; }));
    stream->CancelRequest(a);
    EXPECT_EQ(stream->Gettable(a), 0);
    EXPECT_EQ(stream->GetChunk(), nullptr);
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kIdle; }));
    EXPECT_EQ(stream->BufferUsage(), 0);
}

TEST_F(StreamTest, KillMakesAWaitingStreamIdleAndKeepsTakenChunks) {
    ASSERT_TRUE(Write("k.bin", StreamBytes(200000, 10)));
    Make(32768, 4096);
    const int id = stream->QueueFile(Path("k.bin").c_str(), 0, nullptr, nullptr, 0);
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kWaiting; }));
    Stream::ChunkInfo* held = stream->GetChunk();
    ASSERT_NE(held, nullptr);
    const std::string before(reinterpret_cast<const char*>(held->mpData), held->mSize);
    stream->Kill();
    // A waiting stream has no read in the driver, so it is idle as soon as Kill returns and needs
    // no polling.
    EXPECT_EQ(stream->GetState(), Stream::kIdle);
    EXPECT_EQ(stream->Gettable(), 0);
    EXPECT_EQ(stream->BufferUsage(), 2048);  // the taken chunk is still the client's
    // A new request does not read over the held chunk, which is the oldest: it waits for it.
    const int again = stream->Requeue(0, nullptr, nullptr, 0);
    ASSERT_NE(again, 0);
    ASSERT_TRUE(qv_test::Eventually([&] { return stream->GetState() == Stream::kWaiting; }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->mpData), held->mSize), before);
    stream->ReleaseChunk(held);
    // 200000 bytes are 97 chunks of 2048 and a rest of 1344.
    EXPECT_EQ(Drain().size(), 98u);
    EXPECT_EQ(stream->BufferUsage(), 0);
    EXPECT_EQ(stream->GetRequestState(id), 0);
    EXPECT_EQ(stream->GetRequestState(again), Stream::kRequestComplete);
}

TEST_F(StreamTest, FilesOpenOnceForRepeatedNamesAndSuppliedHandlesAreNotClosed) {
    Recorder recorder;
    manager->SetEventProfiler(&recorder, nullptr);
    ASSERT_TRUE(Write("s.bin", StreamBytes(3000, 11)));
    ASSERT_TRUE(Write("h.bin", StreamBytes(5000, 12)));
    Make(32768);
    ASSERT_NE(stream->QueueFile(Path("s.bin").c_str(), 0, nullptr, nullptr, 0), 0);
    ASSERT_NE(stream->QueueFile(Path("s.bin").c_str(), 1000, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 952, 2000}));
    EXPECT_EQ(recorder.Of(fs::kEventStreamFileOpen).size(), 1u);

    fs::Handle* h = OpenFile(Path("h.bin"));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(stream->QueueFile(h, 4, nullptr, nullptr, 0), 0);
    // From offset 4 there are 4996 bytes: 2048 + 2048 + 900. Moving to the supplied handle closes
    // s.bin, the stream's own file, which is the one close event.
    EXPECT_EQ(Sizes(Drain()), (std::vector<size_t>{2048, 2048, 900}));
    EXPECT_EQ(recorder.Of(fs::kEventStreamFileClose).size(), 1u);  // its own handle of s.bin
    EXPECT_EQ(stream->GetFileSize(), 5000);
    stream->Destroy();
    stream = nullptr;
    // The supplied handle is still open and ours to close.
    fs::AsyncOp op;
    std::vector<char> back(16);
    op.Read(h, back.data(), 0, 16, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    CloseFile(h);
    manager->SetEventProfiler(nullptr, nullptr);
}

TEST_F(StreamTest, AFileThatCannotBeOpenedIsDroppedAndTheNextRuns) {
    ASSERT_TRUE(Write("n.bin", StreamBytes(100, 13)));
    Make(32768);
    const int missing = stream->QueueFile(Path("missing.bin").c_str(), 0, nullptr, nullptr, 0);
    const int next = stream->QueueFile(Path("n.bin").c_str(), 0, nullptr, nullptr, 0);
    std::vector<int> ids;
    // The missing file yields no chunk, not even an empty one, and its record is freed (state 0),
    // while the finished request can still be asked for.
    EXPECT_EQ(Sizes(Drain(nullptr, &ids)), (std::vector<size_t>{100}));
    EXPECT_EQ(ids, (std::vector<int>{next}));
    EXPECT_EQ(stream->GetRequestState(missing), 0);
    EXPECT_EQ(stream->GetRequestState(next), Stream::kRequestComplete);
}

}  // namespace
}  // namespace fs_test
