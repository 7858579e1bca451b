// The driver of the platform's files: everything maps onto the POSIX file interface, with 64-bit positions.
//
// Failed system calls go to the manager's error handler. An open is reported once and not retried. A read that
// fails closes the descriptor and, while the handler agrees, reopens the file, seeks back and tries again; a
// write is tried again every 10 ms while the handler agrees. A read or write given up logs one error line (path,
// operation, errno) and returns what was moved before; the file is then marked failed. A failed seek or resize
// keeps the old position and returns the real one.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "audio/filesys/DeviceDriver.h"

namespace vx::core::filesys {

// The driver's file and search handle.
class DeviceFileHandle {
public:
    DeviceFileHandle(int descriptor, int flags, int mode);
    explicit DeviceFileHandle(DIR* directory);

    // False when the name does not fit 255 characters (nothing is kept then).
    bool SetFileName(const char* name);
    int GetHandle() const { return mDescriptor; }
    void SetHandle(int descriptor) { mDescriptor = descriptor; }
    DIR* GetDirectoryHandle() const { return mpDirectory; }
    const char* GetName() const { return mName; }
    int GetFlags() const { return mFlags; }
    int GetMode() const { return mMode; }
    void MovePointer(int64_t delta) { mPosition += delta; }
    void SetPos(int64_t position) { mPosition = position; }
    int64_t GetPos() const { return mPosition; }
    // Stored after the name's terminator; false when name and pattern together do not fit.
    bool SetPattern(const char* pattern);
    const char* GetPattern() const { return mpPattern; }
    bool HasFailed() const { return mbFailed; }
    void SetFailed() { mbFailed = true; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

private:
    int mDescriptor = -1;
    DIR* mpDirectory = nullptr;
    int mFlags = 0;
    int mMode = 0;
    int64_t mPosition = 0;
    const char* mpPattern = nullptr;
    bool mbFailed = false;
    char mName[256] = {};
};

// nameOffset = 0, or the index after the last "/" (not the first character), which is replaced by the terminator.
void SplitName(char* path, unsigned& nameOffset);

class PosixFileDeviceDriver : public DeviceDriver {
public:
    void* Open(const char* name, unsigned flags, Handle** outer) override;
    void Close(void* file) override;
    unsigned Read(void* file, void* buffer, unsigned size, DeviceDriver* ownerDriver, void* ownerFile) override;
    unsigned Write(void* file, const void* data, unsigned size, DeviceDriver* ownerDriver, void* ownerFile) override;
    uint64_t Seek(void* file, uint64_t position, int origin, DeviceDriver* ownerDriver, void* ownerFile) override;
    uint64_t GetSize(void* file) override;
    bool Resize(void* file, uint64_t size) override;
    // The most one read() moves on Linux: a step asked for more would come back short and end the read.
    unsigned GetMaxReadSize() override { return 0x7FFFF000u; }
    bool HasFailed(void* file) override;
    bool Delete(const char* path) override;
    bool Move(const char* from, const char* to) override;
    void* FindBegin(const char* pattern, FindData* data) override;
    bool FindNext(void* search, FindData* data) override;
    bool FindEnd(void* search) override;
    bool DirectoryCreate(const char* path) override;
    bool DirectoryRemove(const char* path) override;
    bool GetNameFromHandle(void* file, char* buffer, unsigned size) override;
};

extern PosixFileDeviceDriver gDeviceDriverImpl;

}  // namespace vx::core::filesys
