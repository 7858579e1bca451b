/*
 * Puts one stream interface over a resource file by passing calls to the inner stream held in
 * mpStream. Both constructors reduce their path to 16-bit form and hand it to Init, which picks
 * the inner stream by mode. File mode needs a call to Open before reading, while in memory mode
 * the loading is over when the constructor returns. mpStream stays null when the path is empty or
 * the load fails, and the forwarding methods then return fixed fallback values.
 */
#include "io/AssetStream.h"

#include <cstring>

#include "io/paths/PathConvert.h"
#include "io/streams/FileStream.h"
#include "io/streams/MemoryStream.h"

namespace Qel {
namespace IO {

AssetStream::AssetStream(const char* path8, Mode mode, Allocator::ICoreAllocator* allocator)
    : mMode(mode), mpAllocator(allocator) {
    Path::PathString16 path;
    ConvertPath(path, path8);
    Init(path);
}

AssetStream::AssetStream(const char16_t* path16, Mode mode, Allocator::ICoreAllocator* allocator)
    : mMode(mode), mpAllocator(allocator) {
    Init(Path::PathString16(path16));
}

AssetStream::~AssetStream() {
    if (mpStream) mpStream->Release();
    mpStream = nullptr;
}

// A separator is dropped only when it equals the character kept just before it: a//b gives a/b,
// but a slash followed by a backslash keeps both.
Path::PathString16 AssetStream::CleanPath(const Path::PathString16& path) {
    Path::PathString16 out;
    for (char16_t c : path) {
        if ((c == '/' || c == '\\') && !out.empty() && out.back() == c) continue;
        out.push_back(c);
    }
    return out;
}

void AssetStream::Init(const Path::PathString16& path) {
    Path::PathString16 cleaned = CleanPath(path);
    if (cleaned.empty()) return;  // nothing to open
    if (mMode == kModeFile)
        mpStream = new FileStream(cleaned.c_str());
    else if (mMode == kModeMemory)
        mpStream = CreateMemoryStreamFromFile(cleaned);
}

// Copies the file chunk by chunk into a growing memory stream and returns it rewound. A null
// result leaves mpStream null, which Open later reports as false.
IStream* AssetStream::CreateMemoryStreamFromFile(const Path::PathString16& path) {
    auto* block = new (mpAllocator) SharedPointer(1024, nullptr, nullptr);
    if (!block) return nullptr;
    if (!block->GetPointer()) {
        block->Release();
        return nullptr;
    }
    memset(block->GetPointer(), 0, 1024);
    auto* memory = new MemoryStream(block, 1024, nullptr);
    // The first block holds 1024 bytes, so a longer file fits only if the stream may grow.
    memory->SetOption(MemoryStream::kOptionResizeEnabled, 1.0f);
    FileStream file(path.c_str());
    if (!file.Open(kAccessRead, kDispositionDefault, kShareRead, 0)) {
        delete memory;
        return nullptr;
    }
    char chunk[10000];
    size_type total = 0;
    for (;;) {
        size_type n = file.Read(chunk, sizeof(chunk));
        // A failed read or a copy that cannot grow would leave a truncated asset that looks loaded.
        if (n == kSizeError || (n && !memory->Write(chunk, n))) {
            delete memory;
            return nullptr;
        }
        total += n;
        // A short read marks the end: 25000 bytes arrive as 10000, 10000 and 5000, while 20000
        // bytes take a third read that returns 0.
        if (n != sizeof(chunk)) break;
    }
    memory->SetPosition(0, kPositionBegin);
    // The stream was built over 1024 bytes, so its size is set to what was read: 300 for a
    // 300-byte file.
    memory->SetSize(total);
    return memory;
}

bool AssetStream::Open() {
    if (mMode == kModeFile)
        return mpStream && static_cast<FileStream*>(mpStream)->Open(kAccessRead, kDispositionDefault, kShareRead, 0);
    // Memory mode has nothing left to open; the result tells whether the constructor obtained a
    // stream.
    return mpStream != nullptr;
}

int AssetStream::AddRef() {
    return mpStream ? mpStream->AddRef() : 0;
}

// Once the inner count drops below 1, the pointer is cleared before the delete, or the destructor
// would release the inner stream a second time. Without an inner stream there is no count, so the
// first call destroys the object.
int AssetStream::Release() {
    if (!mpStream) {
        delete this;
        return 0;
    }
    int r = mpStream->Release();
    if (r < 1) {
        mpStream = nullptr;
        delete this;
    }
    return r;
}

uint32_t AssetStream::GetType() const {
    return mpStream ? mpStream->GetType() : 0;
}
int AssetStream::GetAccessFlags() const {
    return mpStream ? mpStream->GetAccessFlags() : kAccessNone;
}
int AssetStream::GetState() const {
    return mpStream ? mpStream->GetState() : kStateClosed;
}
bool AssetStream::Close() {
    return mpStream ? mpStream->Close() : true;
}
size_type AssetStream::GetSize() const {
    return mpStream ? mpStream->GetSize() : kSizeError;
}
off_type AssetStream::GetPosition(PositionType t) const {
    return mpStream ? mpStream->GetPosition(t) : -1;
}
bool AssetStream::SetPosition(off_type p, PositionType t) {
    return mpStream && mpStream->SetPosition(p, t);
}
size_type AssetStream::GetAvailable() const {
    return mpStream ? mpStream->GetAvailable() : 0;
}
size_type AssetStream::Read(void* data, size_type size) {
    return mpStream ? mpStream->Read(data, size) : kSizeError;
}
bool AssetStream::Flush() {
    return mpStream && mpStream->Flush();
}

}  // namespace IO
}  // namespace Qel
