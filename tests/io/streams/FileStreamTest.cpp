/*
 * Exercises FileStream on real files, then the stack of file error handlers and the
 * allocator-aware zone objects. A stream is built from a path, does nothing until Open, and
 * records the outcome of its calls in a state that is either a named constant or an errno value.
 * The handler stack and the current allocator are global, so those tests put back what they change
 * before they end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "io/streams/FileStream.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;

namespace {

TEST(FileStream, OpenDispositionsAndStates) {
    qvtest::TempDir dir;
    std::string missing = dir / "missing.bin";

    FileStream none(missing.c_str());
    // Asking for no access fails without counting as an error: the state stays closed.
    EXPECT_FALSE(none.Open(kAccessNone));
    EXPECT_EQ(none.GetState(), kStateClosed);

    FileStream reader(missing.c_str());
    // With the default disposition a reader does not create a missing file. The errno value of the
    // failure becomes the state.
    EXPECT_FALSE(reader.Open(kAccessRead, kDispositionDefault, kShareRead, 0));
    EXPECT_EQ(reader.GetState(), ENOENT);
    EXPECT_EQ(reader.GetCreationDisposition(), 0);

    FileStream writer(missing.c_str());
    ASSERT_TRUE(writer.Open(kAccessWrite, kDispositionDefault, kShareRead, 0));
    // For write access the default turns into kOpenAlways, which creates the file. The two opens
    // further down rely on it being there.
    EXPECT_EQ(writer.GetCreationDisposition(), kOpenAlways);
    EXPECT_EQ(writer.GetAccessFlags(), kAccessWrite);
    EXPECT_EQ(writer.GetState(), kStateOk);
    // A second Open keeps the first file and its flags.
    EXPECT_TRUE(writer.Open(kAccessRead, kOpenExisting));
    EXPECT_EQ(writer.GetAccessFlags(), kAccessWrite);
    writer.Close();
    EXPECT_EQ(writer.GetState(), kStateClosed);
    EXPECT_EQ(writer.GetAccessFlags(), 0);

    FileStream exclusive(missing.c_str());
    // kCreateNew insists on making the file itself, so it fails on the one the writer left.
    EXPECT_FALSE(exclusive.Open(kAccessReadWrite, kCreateNew));
    EXPECT_EQ(exclusive.GetState(), EEXIST);

    // The same object whose Open failed above: a failure does not spoil the stream for a later
    // attempt.
    ASSERT_TRUE(reader.Open(kAccessRead, kDispositionDefault, kShareRead, 0));
    EXPECT_EQ(reader.GetAccessFlags(), kAccessRead);
}

TEST(FileStream, PositionsSizesAndClosedStream) {
    qvtest::TempDir dir;
    std::string path = dir / "ten.bin";
    qvtest::WriteFile(path, "0123456789");
    FileStream s(path.c_str());
    // On a closed stream each call fails in its own way: kSizeError for sizes and reads, false for
    // writes and seeks, -1 for the position.
    EXPECT_EQ(s.GetSize(), kSizeError);
    EXPECT_EQ(s.Read(nullptr, 1), kSizeError);
    EXPECT_FALSE(s.Write("x", 1));
    EXPECT_FALSE(s.SetPosition(0));
    EXPECT_EQ(s.GetPosition(), -1);

    ASSERT_TRUE(s.Open(kAccessReadWrite, kOpenExisting));
    EXPECT_EQ(s.GetAvailable(), 10u);
    EXPECT_EQ(s.GetSize(), 10u);
    EXPECT_EQ(s.GetPosition(kPositionCurrent), 0);
    // A seek to before the start is refused and leaves EINVAL as the state.
    EXPECT_FALSE(s.SetPosition(-1, kPositionBegin));
    EXPECT_EQ(s.GetState(), EINVAL);
    EXPECT_TRUE(s.Write(nullptr, 0));  // a successful write clears the error state
    EXPECT_EQ(s.GetState(), kStateOk);
    ASSERT_TRUE(s.SetPosition(0, kPositionEnd));
    EXPECT_EQ(s.GetPosition(kPositionEnd), 0);
    EXPECT_EQ(s.GetAvailable(), 0u);
    char buf[4];
    // Reading at the end gives 0 bytes, which is not the kSizeError of a closed stream.
    EXPECT_EQ(s.Read(buf, 4), 0u);
    ASSERT_TRUE(s.SetPosition(3));
    EXPECT_EQ(s.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    // Measured from the end, so it is zero or negative inside the file: 3 plus 4 bytes read is 7,
    // and 7 - 10 is -3.
    EXPECT_EQ(s.GetPosition(kPositionEnd), -3);
    EXPECT_TRUE(s.SetSize(4));
    EXPECT_EQ(s.GetSize(), 4u);
    EXPECT_EQ(s.GetPosition(), 7);  // SetSize leaves the position
}

TEST(FileStream, PathsInThreeWidths) {
    FileStream s("/abcdefghi");
    char small[4];
    // Returns the full length, 10, although the buffer holds only three characters and the
    // terminator.
    EXPECT_EQ(s.GetPath(small, 4), 10u);
    EXPECT_STREQ(small, "/ab");
    FileStream wide(u"/d\u00e9j\u00e0");
    char16_t back16[16];
    EXPECT_EQ(wide.GetPath(back16, 16), 5u);
    EXPECT_EQ(std::u16string(back16), u"/d\u00e9j\u00e0");
    char utf8[16];
    EXPECT_EQ(wide.GetPath(utf8, 16), 7u);  // two 2-byte characters
    FileStream wide32(qvtest::U32("/\xF0\x9F\x98\x80").data());
    unsigned int back32[4];
    // The length counts units of the requested width. The emoji takes four bytes in UTF-8 but one
    // 32-bit unit, so with the slash the length is 2.
    EXPECT_EQ(wide32.GetPath(back32, 4), 2u);
    EXPECT_EQ(back32[1], U'\U0001F600');

    qvtest::TempDir dir;
    std::string a = dir / "a", b = dir / "b";
    qvtest::WriteFile(a, "A");
    qvtest::WriteFile(b, "B");
    FileStream f(a.c_str());
    ASSERT_TRUE(f.Open());
    f.SetPath(b.c_str());  // ignored while open
    char c = 0;
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'A');
    f.Close();
    f.SetPath(b.c_str());
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'B');
}

TEST(FileStream, ReferenceCounting) {
    auto* s = new FileStream("/nonexistent");
    EXPECT_EQ(s->Release(), 0);  // count 0: deleted (ASan checks)
    s = new FileStream("/nonexistent");
    // The count starts at 0, so two AddRef calls need two Release calls, and the second one
    // deletes the stream.
    s->AddRef();
    s->AddRef();
    EXPECT_EQ(s->Release(), 1);
    EXPECT_EQ(s->Release(), 0);
}

// A write the file system cuts short (here by the file-size limit) must be reported as a failure.
TEST(FileStream, ShortAndFailedWritesAreReported) {
    qvtest::TempDir dir;
    std::string path = dir / "limited.bin";
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the stream can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileStream s(path.c_str());
    bool opened = s.Open(kAccessReadWrite, kCreateAlways);
    std::string data(100, 'x');
    bool wrote = opened && s.Write(data.data(), 100);
    int state = s.GetState();
    // The limit and the handler are restored before any further ASSERT or EXPECT. An early return
    // would otherwise leave the whole process limited to 64-byte files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(state, kStateFailed);
    EXPECT_EQ(s.GetSize(), 64u);  // the part that fitted is there
    s.Close();

    // On Linux this device refuses every write for lack of space. Where it cannot be opened, the
    // check is skipped.
    FileStream full("/dev/full");
    if (full.Open(kAccessWrite, kOpenExisting)) {
        EXPECT_FALSE(full.Write("abc", 3));
        EXPECT_EQ(full.GetState(), kStateFailed);
    }
}

TEST(FileStream, CopyAndAssignmentAreClosed) {
    qvtest::TempDir dir;
    std::string path = dir / "f";
    qvtest::WriteFile(path, "data");
    FileStream a(path.c_str());
    ASSERT_TRUE(a.Open());
    // A copy takes over the path but not the open file. It starts closed and can be opened on its
    // own while the first stream is still open.
    FileStream b(a);
    EXPECT_EQ(b.GetAccessFlags(), 0);
    EXPECT_TRUE(b.Open());
    FileStream c("/other");
    c = a;
    EXPECT_EQ(c.GetState(), kStateClosed);
    char buf[8];
    // The buffer is too short for the path, so only the returned full length is compared.
    EXPECT_EQ(c.GetPath(buf, 8), path.size());
}

// H1 and H2 are only stored and compared in these tests, never called, so what matters is that
// they are two different functions.
ErrorResponse H1(const FileErrorInfo&, void*) {
    return kErrorResponseRetry;
}
ErrorResponse H2(const FileErrorInfo&, void*) {
    return kErrorResponseCancel;
}

TEST(FileErrorHandlers, StackOrderAndLimits) {
    ErrorHandlingFunction h;
    void* ctx;
    GetFileErrorHandler(h, ctx);
    EXPECT_EQ(h, &ErrorHandlingFunctionDefault);
    EXPECT_EQ(ctx, nullptr);
    int c[9];
    // Eight handlers fit and the ninth is refused. Each gets its own context address, so the
    // entries can be told apart although the functions alternate.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(PushFileErrorHandler(i % 2 ? H2 : H1, &c[i]));
    EXPECT_FALSE(PushFileErrorHandler(H1, &c[8]));
    // An entry can be taken out of the middle. The newest handler, with c[7], stays the current
    // one.
    EXPECT_TRUE(RemoveFileErrorHandler(H2, &c[3]));
    EXPECT_FALSE(RemoveFileErrorHandler(H1, &c[3]));
    GetFileErrorHandler(h, ctx);
    EXPECT_EQ(ctx, &c[7]);
    // Emptying from the newest down shows that the order survived the removal; entry 3 is already
    // gone. With nothing left, the default handler is back.
    for (int i = 7; i >= 0; --i) {
        if (i == 3) continue;
        GetFileErrorHandler(h, ctx);
        EXPECT_EQ(ctx, &c[i]);
        EXPECT_TRUE(RemoveFileErrorHandler(h, ctx));
    }
    GetFileErrorHandler(h, ctx);
    EXPECT_EQ(h, &ErrorHandlingFunctionDefault);
}

class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    int allocs = 0, frees = 0;
    void* Alloc(size_t size, const char*, unsigned) override {
        ++allocs;
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to
        // 16: 17 becomes 32, and 16 stays 16.
        return aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    // Forwards to the shorter overload, so an allocation is counted once whichever form is called.
    void* Alloc(size_t size, const char* n, unsigned f, unsigned, unsigned) override { return Alloc(size, n, f); }
    void Free(void* p, size_t) override {
        ++frees;
        free(p);
    }
};

struct Zoned : Qel::Allocator::QelIOZoneObject {
    long long value = 42;
};

TEST(QelIOZoneObject, FreedThroughTheAllocatorItCameFrom) {
    CountingAllocator mine, other;
    Zoned* z = new (&mine) Zoned;
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(z) % 16, 0u);
    auto* saved = GetAllocator();
    // The current allocator is switched between new and delete. If delete used the current one and
    // not the one the object came from, the free would be counted in other.
    SetAllocator(&other);
    delete z;
    SetAllocator(saved);
    EXPECT_EQ(mine.allocs, 1);
    EXPECT_EQ(mine.frees, 1);
    EXPECT_EQ(other.frees, 0);
    Qel::Allocator::QelIOZoneObject::operator delete(nullptr);  // ignored
}

}  // namespace
