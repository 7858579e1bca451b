// A stream over a file descriptor: no buffering, each Read is one read(2), each Write loops write(2)
// until every byte went out.
#pragma once

#include "io/paths/PathString.h"
#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

// Owns its descriptor from a successful Open until Close or destruction. Lifetime can be managed
// through AddRef and Release, or by scope if Release is not used.
class FileStream : public IStream {
public:
    static constexpr uint32_t kTypeFileStream = 0x34722300;

    // With no argument the path stays empty and has to be set before Open. None of the
    // constructors opens the file.
    explicit FileStream(const char* path8 = nullptr);
    explicit FileStream(const char16_t* path16);
    explicit FileStream(const unsigned int* path32);
    FileStream(const FileStream& other);
    FileStream& operator=(const FileStream& other);
    ~FileStream() override;

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    uint32_t GetType() const override { return kTypeFileStream; }
    // Gives 0 while the stream is closed, since Close resets the flags.
    int GetAccessFlags() const override { return mnAccessFlags; }
    int GetState() const override { return mnState; }
    bool Close() override;
    size_type GetSize() const override;
    bool SetSize(size_type size) override;
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    size_type GetAvailable() const override;
    [[nodiscard]] size_type Read(void* data, size_type size) override;
    bool Flush() override { return true; }  // Writes go straight to the descriptor: nothing is held back.
    bool Write(const void* data, size_type size) override;

    // The three forms ignore a null path and do nothing while the file is open, without telling
    // the caller.
    virtual void SetPath(const char* path8);
    virtual void SetPath(const char16_t* path16);
    virtual void SetPath(const unsigned int* path32);
    virtual size_t GetPath(char* path8, size_t capacity);
    virtual size_t GetPath(char16_t* path16, size_t capacity);
    virtual size_t GetPath(unsigned int* path32, size_t capacity);
    virtual bool Open(int accessFlags = kAccessRead, int creationDisposition = kDispositionDefault,
                      int sharing = kShareRead, int usageHints = 0);

    int GetCreationDisposition() const { return mnCD; }
    // The descriptor stays the stream's property: closing it elsewhere would leave mnFileHandle
    // pointing at a number the system may reuse.
    int GetDescriptor() const { return mnFileHandle; }

protected:
    // -1 means closed; the methods test the sign of this field rather than mnState.
    int mnFileHandle = -1;
    Path::PathString8 mPath8;
    int mnRefCount = 0;
    int mnAccessFlags = 0;
    int mnCD = 0;
    int mnSharing = 0;
    int mnUsageHints = 0;
    // Mutable because GetSize is const but records the errno of a failed seek.
    mutable int mnState = kStateClosed;
};

}  // namespace IO
}  // namespace Qel
