// The read-only stream through which the program loads its resource files whole. In file mode it wraps a
// file stream that Open opens; in memory mode the constructor reads the whole file into a memory stream and
// closes the file at once. Its reference count is the inner stream's.
#pragma once

#include "io/paths/PathString.h"
#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

class AssetStream : public IStream {
public:
    enum Mode : int {
        kModeFile = 0,
        kModeMemory = 1,
    };

    AssetStream(const char* path8, Mode mode = kModeMemory, Allocator::ICoreAllocator* allocator = nullptr);
    AssetStream(const char16_t* path16, Mode mode = kModeMemory, Allocator::ICoreAllocator* allocator = nullptr);
    AssetStream(const AssetStream&) = delete;
    AssetStream& operator=(const AssetStream&) = delete;
    ~AssetStream() override;

    int AddRef() override;
    int Release() override;
    uint32_t GetType() const override;
    int GetAccessFlags() const override;
    int GetState() const override;
    bool Close() override;
    size_type GetSize() const override;
    bool SetSize(size_type) override { return false; }  // Assets are read-only.
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    size_type GetAvailable() const override;
    size_type Read(void* data, size_type size) override;
    bool Flush() override;
    bool Write(const void*, size_type) override { return false; }  // Assets are read-only.

    virtual bool Open();

    // Runs of '/' become one '/', runs of backslashes one backslash; nothing else changes.
    static Path::PathString16 CleanPath(const Path::PathString16& path);

protected:
    void Init(const Path::PathString16& path);
    IStream* CreateMemoryStreamFromFile(const Path::PathString16& path);

    Mode mMode;
    IStream* mpStream = nullptr;
    Allocator::ICoreAllocator* mpAllocator;
};

}  // namespace IO
}  // namespace Qel
