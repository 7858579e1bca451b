/*
 * Answers questions about a file through a Handle. The path overloads build a handle that lives
 * for one call and give false or 0 when it does not open; the overloads that take a Handle read
 * one the caller already holds.
 */
#include "audio/filesys/Query.h"

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"

namespace vx::core::filesys {

namespace {

// The handle lives on the stack: a query allocates nothing.
struct TemporaryHandle {
    explicit TemporaryHandle(const char* path) : handle(path, 0, Device::GetInstance(path, nullptr)) {}
    Handle handle;
};

}  // namespace

bool Exists(const char* path) {
    return TemporaryHandle(path).handle.IsOpen();
}

// A file that does not open and an empty file both give 0; Exists or GetLocationAndSize tells them
// apart.
uint64_t GetSize(const char* path) {
    TemporaryHandle t(path);
    return t.handle.IsOpen() ? t.handle.GetSize() : 0;
}

bool GetLocationAndSize(const char* path, uint64_t* location, uint64_t* size) {
    TemporaryHandle t(path);
    if (!t.handle.IsOpen()) return false;
    if (location) *location = t.handle.GetDriver()->QueryLocation(t.handle.GetFileHandle());
    if (size) *size = t.handle.GetSize();
    return true;
}

uint64_t GetSize(const Handle* handle) {
    return handle->GetSize();
}

uint64_t GetLocation(const Handle* handle) {
    return handle->GetDriver() ? handle->GetDriver()->QueryLocation(handle->GetFileHandle()) : 0;
}

bool GetNameFromHandle(const Handle* handle, char* buffer, unsigned size) {
    return handle->GetDriver() && handle->GetDriver()->GetNameFromHandle(handle->GetFileHandle(), buffer, size);
}

}  // namespace vx::core::filesys
