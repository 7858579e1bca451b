// An open file of the library: the driver's file handle with the device and driver that serve it, the file's
// size and position, and the root it was found under. Constructing a handle opens the file: directly on a given
// device, or, when the given device is the null device, by trying each search location in turn.
//
// Threads: construction on any thread (the search-path walk holds the search-path mutex); a handle is used by one
// operation at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::core::filesys {

class Device;
class DeviceDriver;

class Handle {
public:
    Handle(const char* name, unsigned flags, Device* device);
    // Closes the driver's file; an outer handle is neither closed nor freed.
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool IsOpen() const { return mpFileHandle != nullptr; }
    // The owner's device name: "/" for a file found along the search path, empty when opened on a device.
    const char* GetDeviceName() const;
    static void GetRootFromPath(char* root, const char* path);

    Handle* GetOwner() const { return mpOwner; }
    void* GetFileHandle() const { return mpFileHandle; }
    Device* GetDevice() const { return mpDevice; }
    DeviceDriver* GetDriver() const { return mpDriver; }
    uint64_t GetSize() const { return mSize; }
    void SetSize(uint64_t size) { mSize = size; }
    uint64_t GetPosition() const { return mPosition; }
    void SetPosition(uint64_t position) { mPosition = position; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

private:
    Handle* mpOwner = nullptr;
    void* mpFileHandle = nullptr;
    Device* mpDevice = nullptr;
    DeviceDriver* mpDriver = nullptr;
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
    char mDeviceName[16] = {};
};

}  // namespace vx::core::filesys
