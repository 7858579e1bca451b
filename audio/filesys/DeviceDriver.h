// The interface through which the file system touches a storage medium: synchronous open, close, read, write,
// seek and size of files, the file-system operations (delete, move, directories, directory search) and the hooks
// that steer the asynchronous machinery (largest read, read location, processing steps). A driver has one or
// more roots, names such as "null:" or "/" that select it (Device::GetInstance).
//
// Threads: drivers are called on the device threads (asynchronous operations) and on client threads (queries,
// directories, delete); calls for one file are serialised by its device thread.
#pragma once

#include <cstdint>

#include "audio/filesys/FsList.h"

namespace vx::core::filesys {

class Device;
class Handle;

// Open flags.
enum : unsigned {
    kOpenWrite = 1,      // without it the file is read only
    kOpenExisting = 0,   // bits 1-2
    kOpenCreateNew = 2,  // fails when the file exists
    kOpenTruncateExisting = 4,
    kOpenCreateAlways = 6,  // creates, or truncates an existing file
    kOpenCreationMask = 6,
};

// Operation codes handed to the manager's error handler, with the errno (or 2 and 13 for the refusals Open
// decides itself; 0 and -1 tell the outcome of a retried read).
enum : unsigned {
    kErrorOpOpen = 1,
    kErrorOpSeek = 2,
    kErrorOpRead = 3,
    kErrorOpWrite = 4,
    kErrorOpResize = 5,
};

inline constexpr unsigned kReadProcessingStep = 0xFFFFFFFFu;

struct DeviceRoot {
    ListLinks<DeviceRoot> mLinks;
    char mName[16];
};

class DeviceDriver {
public:
    struct FindData {
        enum : unsigned { kReadOnly = 1, kDirectory = 2, kSymbolicLink = 4 };
        unsigned flags;
        uint64_t creationTime;
        uint64_t accessTime;
        uint64_t modificationTime;
        uint64_t size;
        char name[256];
    };

    DeviceDriver() = default;
    explicit DeviceDriver(const char* root);
    // The roots are freed by Restore, never here: the process's drivers outlive every manager.
    virtual ~DeviceDriver() = default;
    DeviceDriver(const DeviceDriver&) = delete;
    DeviceDriver& operator=(const DeviceDriver&) = delete;

    virtual bool Init() { return true; }  // A driver with nothing to set up starts at once.
    // Frees every root (through the manager's allocator; nothing happens without a manager).
    virtual void Restore();
    // The driver's file handle, or null. A driver whose files live inside a file of another device stores that
    // file's Handle in outer.
    virtual void* Open(const char* name, unsigned flags, Handle** outer) = 0;
    virtual void Close(void* file) = 0;
    // The bytes read, or kReadProcessingStep to ask for a processing step.
    virtual unsigned Read(void* file, void* buffer, unsigned size, DeviceDriver* ownerDriver, void* ownerFile) = 0;
    virtual unsigned Write(void* file, const void* data, unsigned size, DeviceDriver* ownerDriver, void* ownerFile);
    // The position the file stands at afterwards.
    virtual uint64_t Seek(void* file, uint64_t position, int origin, DeviceDriver* ownerDriver, void* ownerFile) = 0;
    virtual uint64_t GetSize(void* file) = 0;
    virtual bool Resize(void* file, uint64_t size);
    virtual uint64_t QueryLocation(void* file);
    virtual unsigned GetMaxReadSize();
    // True once the driver gave up on the file after an error: a short read is then a failure, not an end of file.
    virtual bool HasFailed(void* file);
    virtual bool Delete(const char* path);
    virtual bool Move(const char* from, const char* to);
    virtual void* GetReadProcessingContext();
    virtual int ExecuteProcessingFunction(void* context, unsigned* count);
    virtual Device* ReadProcessDevice();
    // pattern is a directory, "/" and a wildcard pattern for the names; data gets the first match.
    virtual void* FindBegin(const char* pattern, FindData* data);
    virtual bool FindNext(void* search, FindData* data);
    virtual bool FindEnd(void* search);
    virtual bool DirectoryCreate(const char* path);
    virtual bool DirectoryRemove(const char* path);
    // False when the name and its terminator do not fit.
    virtual bool GetNameFromHandle(void* file, char* buffer, unsigned size);

    // At most 15 characters are kept; false when the root could not be allocated.
    bool AddRoot(const char* name);
    const char* GetName() const;
    const List<DeviceRoot>& GetRootList() const { return mRoots; }

private:
    List<DeviceRoot> mRoots;
};

// No files: stands for a lookup along the search path, so it opens nothing and every file operation is empty.
class NullFileDriver : public DeviceDriver {
public:
    void* Open(const char*, unsigned, Handle**) override { return nullptr; }
    void Close(void*) override {}
    unsigned Read(void*, void*, unsigned, DeviceDriver*, void*) override { return 0; }
    uint64_t Seek(void*, uint64_t, int, DeviceDriver*, void*) override { return 0; }
    uint64_t GetSize(void*) override { return 0; }
};

extern NullFileDriver NullFileDriverInst;

}  // namespace vx::core::filesys
