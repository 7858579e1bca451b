// The core file system's read path beside the plain system call: a 256 MiB file in the page cache, read by one
// asynchronous read in 256 KiB quanta on the POSIX device thread (Ours), and by a read() loop of 256 KiB into the
// same buffer (Loop). Read the bytes per second; ours should keep at least 0.95 of the loop's. Stream_ reads the
// same file through a stream (a 1 MiB ring, 256 KiB reads, a parser that takes all it is offered, every chunk
// given back as soon as it is taken); it should keep at least 0.8 of the loop's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Stream.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Thread.h"

namespace fs = vx::core::filesys;

namespace {

constexpr size_t kFileSize = size_t(256) << 20;
constexpr unsigned kQuantum = 256 << 10;

// The file, written once per run below the temporary folder and read once so that it sits in the page cache; the
// destination buffer, touched once so that neither side pays for its page faults.
struct Fixture {
    Fixture() {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/qv-bench-fs-XXXXXX";
        if (!::mkdtemp(folder.data())) std::abort();
        path = folder + "/file";
        std::vector<uint64_t> block(kQuantum / 8);
        uint64_t x = 88172645463325252ull;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        for (size_t written = 0; written < kFileSize; written += kQuantum) {
            for (uint64_t& w : block) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                w = x;
            }
            if (::write(fd, block.data(), kQuantum) != static_cast<ssize_t>(kQuantum)) std::abort();
        }
        ::close(fd);
        buffer.resize(kFileSize, 1);
        const int in = ::open(path.c_str(), O_RDONLY);
        while (::read(in, buffer.data(), kQuantum) > 0) {
        }
        ::close(in);
    }
    ~Fixture() {
        std::remove(path.c_str());
        ::rmdir(folder.c_str());
    }
    std::string folder;
    std::string path;
    std::vector<char> buffer;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// state.range(0): the device thread's priority. 2 is the library's own, real time where the process may have it,
// which wins the processor on a loaded machine; 0 runs it time-sharing like the loop, for the even comparison.
void Ours_AsyncRead256KiBQuanta(benchmark::State& state) {
    Fixture& f = Shared();
    fs::Manager::Options options(Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
    options.mThreadParameters.mnPriority = static_cast<int>(state.range(0));
    fs::Manager::CreateInstance(options);
    fs::Manager::GetInstance()->SetReadQuantumSize(kQuantum);
    fs::AsyncOp open;
    open.Open(f.path.c_str(), 0, nullptr, nullptr, 0);
    if (open.Wait() != 1) {
        state.SkipWithError("cannot open the file");
        fs::Manager::DestroyInstance();
        return;
    }
    fs::Handle* h = open.GetResultHandle();
    for (auto _ : state) {
        fs::AsyncOp read;
        read.Read(h, f.buffer.data(), 0, kFileSize, nullptr, nullptr, 0);
        if (read.Wait() != 1 || read.GetResultSize() != kFileSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(f.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    fs::AsyncOp close;
    close.Close(h, nullptr, nullptr, 0);
    close.Wait();
    fs::Manager::DestroyInstance();
}

void Loop_Read256KiB(benchmark::State& state) {
    Fixture& f = Shared();
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    for (auto _ : state) {
        ::lseek(fd, 0, SEEK_SET);
        size_t done = 0;
        for (ssize_t n; done < kFileSize && (n = ::read(fd, f.buffer.data() + done, kQuantum)) > 0;)
            done += static_cast<size_t>(n);
        if (done != kFileSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(f.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    ::close(fd);
}

fs::Stream::ParseReturnValue TakeAll(void*, unsigned size, int, void*, fs::Stream::FilterFunction, void*,
                                     unsigned* chunk) {
    *chunk = size;
    return fs::Stream::kParseChunk;
}

void Stream_Read256KiBInto1MiB(benchmark::State& state) {
    Fixture& f = Shared();
    fs::Manager::Options options(Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
    options.mThreadParameters.mnPriority = 0;
    fs::Manager::CreateInstance(options);
    constexpr int kRing = 1 << 20;
    std::vector<unsigned char> ring(kRing + 16);
    auto* aligned = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(ring.data()) + 15) & ~uintptr_t{15});
    fs::Stream* s = fs::Stream::Create(4, aligned, kRing, static_cast<int>(kQuantum), &TakeAll, nullptr, 0);
    for (auto _ : state) {
        if (s->QueueFile(f.path.c_str(), 0, nullptr, nullptr, 0) == 0) state.SkipWithError("cannot queue");
        size_t done = 0;
        for (;;) {
            if (fs::Stream::ChunkInfo* c = s->GetChunk()) {
                done += c->mSize;
                s->ReleaseChunk(c);
                continue;
            }
            if (s->IsEndOfStream()) break;
            Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutImmediate);
        }
        if (done != kFileSize) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    s->Destroy();
    fs::Manager::DestroyInstance();
}

}  // namespace

// Alternated, so that both sides see the same machine load.
BENCHMARK(Loop_Read256KiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Ours_AsyncRead256KiBQuanta)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Ours_AsyncRead256KiBQuanta)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Stream_Read256KiBInto1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
