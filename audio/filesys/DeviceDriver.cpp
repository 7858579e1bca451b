/*
 * Gives drivers their list of root names and the default answers for operations that a medium may
 * lack. Roots live in the manager's memory, so AddRoot and Restore work only while a manager
 * exists, and Restore has to run before that manager goes.
 */
#include "audio/filesys/DeviceDriver.h"

#include <cstring>
#include <new>

#include "audio/filesys/Manager.h"

namespace vx::core::filesys {

// Its default constructor adds no root and allocates nothing, so this global can be built before
// any manager exists.
NullFileDriver NullFileDriverInst;

// Without a manager the driver is left with no root, and GetName then returns null.
DeviceDriver::DeviceDriver(const char* root) {
    AddRoot(root);
}

void DeviceDriver::Restore() {
    if (!Manager::GetInstance()) return;
    while (DeviceRoot* r = mRoots.PopFront()) {
        // The root was built by placement new, so its destructor is called by hand before the
        // memory goes back.
        r->~DeviceRoot();
        Manager::Free(r);
    }
}

bool DeviceDriver::AddRoot(const char* name) {
    void* memory = Manager::GetInstance() ? Manager::Allocate(sizeof(DeviceRoot)) : nullptr;
    if (!memory) return false;
    DeviceRoot* r = new (memory) DeviceRoot();
    // The array is cleared and one byte is held back from the copy, so a name of 20 characters
    // keeps 15 and stays terminated.
    std::memset(r->mName, 0, sizeof(r->mName));
    std::strncpy(r->mName, name, sizeof(r->mName) - 1);
    mRoots.PushBack(r);
    return true;
}

const char* DeviceDriver::GetName() const {
    return mRoots.Empty() ? nullptr : mRoots.Front()->mName;
}

// The base driver stands for a medium that can do none of what follows: nothing written, no file-system
// operations, no processing steps, no searches. A driver that can overrides them.
unsigned DeviceDriver::Write(void*, const void*, unsigned, DeviceDriver*, void*) {
    return 0;
}
bool DeviceDriver::Resize(void*, uint64_t) {
    return false;
}
// With 0 for each file, Device::LocationOf yields the plain position within the file.
uint64_t DeviceDriver::QueryLocation(void*) {
    return 0;
}
unsigned DeviceDriver::GetMaxReadSize() {
    return 0xFFFFFFFFu;
}
bool DeviceDriver::HasFailed(void*) {
    return false;
}
bool DeviceDriver::Delete(const char*) {
    return false;
}
bool DeviceDriver::Move(const char*, const char*) {
    return false;
}
void* DeviceDriver::GetReadProcessingContext() {
    return nullptr;
}
int DeviceDriver::ExecuteProcessingFunction(void*, unsigned*) {
    return 0;
}
Device* DeviceDriver::ReadProcessDevice() {
    return nullptr;
}
void* DeviceDriver::FindBegin(const char*, FindData*) {
    return nullptr;
}
bool DeviceDriver::FindNext(void*, FindData*) {
    return false;
}
bool DeviceDriver::FindEnd(void*) {
    return false;
}
bool DeviceDriver::DirectoryCreate(const char*) {
    return false;
}
bool DeviceDriver::DirectoryRemove(const char*) {
    return false;
}
bool DeviceDriver::GetNameFromHandle(void*, char*, unsigned) {
    return false;
}

}  // namespace vx::core::filesys
