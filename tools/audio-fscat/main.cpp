// audio-fscat: a file through the core file system, as the streaming reader sees it.
//
//   audio-fscat FILE [--quantum N] [--offset K]     FILE from byte K to standard output
//   audio-fscat --write OUT [--offset K]            standard input into OUT (created or emptied) from byte K
//   audio-fscat FILE --stream [--read-size R] [--mem] [--offset K]
//                                                   FILE from byte K in chunks through a stream (1 MiB buffer,
//                                                   reads of R bytes, 0: the stream's choice); with --mem the file
//                                                   is read into memory first and streamed from there
//
// FILE is looked up along the search path (the working directory) when relative. The whole transfer is one
// asynchronous operation, read in steps of N bytes at most (0: no limit) on the POSIX device thread. A failure
// prints one line on standard error and exits with status 1.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Query.h"
#include "audio/filesys/Stream.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Thread.h"
#include "runtime/trace/Log.h"
#include "tools/common/StandardErrorLog.h"

namespace fs = vx::core::filesys;

namespace {

// The library's error lines count as the failure's one line: the program adds none of its own after them.
Qel::Log::SinkEntry gStandardError;
int gLibraryErrors = 0;

void CountingSink(void*, const char* text, size_t length) {
    if (std::strncmp(text, "ERROR:  ", 8) == 0) ++gLibraryErrors;
    gStandardError.sink(gStandardError.context, text, length);
}

int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: audio-fscat FILE [--quantum N] [--offset K]\n"
                 "       audio-fscat --write OUT [--offset K]\n"
                 "       audio-fscat FILE --stream [--read-size R] [--mem] [--offset K]\n");
    return asked ? 0 : 2;
}

int Fail(const char* what, const std::string& name) {
    if (gLibraryErrors == 0) std::fprintf(stderr, "audio-fscat: %s %s\n", what, name.c_str());
    return 1;
}

bool ParseCount(const char* text, unsigned long long* out) {
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    errno = 0;
    *out = std::strtoull(text, &end, 10);
    return errno == 0 && *end == 0;
}

fs::Handle* OpenFile(const std::string& name, unsigned flags) {
    fs::AsyncOp op;
    op.Open(name.c_str(), flags, nullptr, nullptr, 0);
    return op.Wait() == 1 ? op.GetResultHandle() : nullptr;
}

void CloseFile(fs::Handle* handle) {
    fs::AsyncOp op;
    op.Close(handle, nullptr, nullptr, 0);
    op.Wait();
}

int Read(const std::string& name, unsigned long long offset) {
    fs::Handle* h = OpenFile(name, 0);
    if (!h) return Fail("cannot open", name);
    const unsigned long long size = h->GetSize() > offset ? h->GetSize() - offset : 0;
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        CloseFile(h);
        return Fail("no memory to hold", name);
    }
    fs::AsyncOp op;
    op.Read(h, buffer.data(), offset, size, nullptr, nullptr, 0);
    const int status = op.Wait();
    const unsigned long long got = op.GetResultSize();
    CloseFile(h);
    if (status != 1) return Fail("cannot read", name);
    if (got != size) return Fail("file changed size while it was read:", name);
    if (got && std::fwrite(buffer.data(), 1, got, stdout) != got) return Fail("cannot write", "standard output");
    if (std::fflush(stdout) != 0) return Fail("cannot write", "standard output");
    return 0;
}

// The whole of what the stream hands out, chunk by chunk, to standard output.
int StreamRead(const std::string& name, unsigned long long offset, unsigned readSize, bool memory) {
    const unsigned long long size = fs::GetSize(name.c_str());
    if (!fs::Exists(name.c_str())) return Fail("cannot open", name);
    const unsigned long long want = size > offset ? size - offset : 0;
    std::vector<char> source;
    if (memory) {
        if (want > 0x7FFFFFFFull) return Fail("too large to stream from memory:", name);
        fs::Handle* h = OpenFile(name, 0);
        if (!h) return Fail("cannot open", name);
        source.resize(want);
        fs::AsyncOp op;
        op.Read(h, source.data(), offset, want, nullptr, nullptr, 0);
        const int status = op.Wait();
        const unsigned long long got = op.GetResultSize();
        CloseFile(h);
        if (status != 1 || got != want) return Fail("cannot read", name);
    }
    constexpr int kBuffer = 1 << 20;
    std::vector<unsigned char> buffer(kBuffer + 16);
    auto* aligned =
        reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(buffer.data()) + 15) & ~uintptr_t{15});
    fs::Stream* s = fs::Stream::Create(4, aligned, kBuffer, static_cast<int>(readSize), nullptr, nullptr, 0);
    if (!s) return Fail("cannot make a stream for", name);
    const int id = memory ? s->QueueMem(source.data(), static_cast<unsigned>(want), nullptr, nullptr)
                          : s->QueueFile(name.c_str(), static_cast<long long>(offset), nullptr, nullptr, 0);
    unsigned long long written = 0;
    bool ok = id != 0;
    while (ok) {
        fs::Stream::ChunkInfo* c = s->GetChunk();
        if (!c) {
            if (s->IsEndOfStream()) break;
            Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutImmediate);
            continue;
        }
        ok = std::fwrite(c->mpData, 1, c->mSize, stdout) == c->mSize;
        written += c->mSize;
        s->ReleaseChunk(c);
    }
    s->Destroy();
    if (!ok) return Fail("cannot write", "standard output");
    if (written != want) return Fail("cannot read", name);
    if (std::fflush(stdout) != 0) return Fail("cannot write", "standard output");
    return 0;
}

int Write(const std::string& name, unsigned long long offset) {
    std::vector<char> bytes;
    char chunk[65536];
    for (ssize_t n; (n = ::read(0, chunk, sizeof(chunk))) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot read", "standard input");
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    fs::Handle* h = OpenFile(name, fs::kOpenWrite | fs::kOpenCreateAlways);
    if (!h) return Fail("cannot create", name);
    fs::AsyncOp op;
    op.Write(h, bytes.data(), offset, bytes.size(), nullptr, nullptr, 0);
    const int status = op.Wait();
    const unsigned long long written = op.GetResultSize();
    CloseFile(h);
    if (status != 1 || written != bytes.size()) return Fail("cannot write", name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    gStandardError = Qel::Log::SetSink({&CountingSink, nullptr});
    std::string file, out;
    unsigned long long quantum = 0, offset = 0, readSize = 0;
    bool stream = false, memory = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") return Usage(true);
        if (a == "--quantum" && i + 1 < argc && ParseCount(argv[i + 1], &quantum) && quantum <= 0xFFFFFFFFull) {
            ++i;
        } else if (a == "--offset" && i + 1 < argc && ParseCount(argv[i + 1], &offset)) {
            ++i;
        } else if (a == "--stream") {
            stream = true;
        } else if (a == "--mem") {
            memory = true;
        } else if (a == "--read-size" && i + 1 < argc && ParseCount(argv[i + 1], &readSize) &&
                   readSize <= 0x7FFFFFFFull) {
            ++i;
        } else if (a == "--write" && i + 1 < argc && out.empty()) {
            out = argv[++i];
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return Usage();
        }
    }
    if (file.empty() == out.empty()) return Usage();
    if ((memory || readSize) && !stream) return Usage();
    if (stream && !out.empty()) return Usage();

    fs::Manager* m =
        fs::Manager::CreateInstance(fs::Manager::Options(Qel::Allocator::ICoreAllocator::GetDefaultAllocator()));
    if (!m) return Fail("cannot start", "the file system");
    m->SetReadQuantumSize(static_cast<unsigned>(quantum));
    const int result = stream        ? StreamRead(file, offset, static_cast<unsigned>(readSize), memory)
                       : out.empty() ? Read(file, offset)
                                     : Write(out, offset);
    fs::Manager::DestroyInstance();
    return result;
}
