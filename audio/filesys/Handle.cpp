/*
 * Opens a file when a Handle is constructed and closes it when the Handle is destroyed. A handle
 * made on the null device walks the Manager's search path in order and keeps the first file a
 * driver opens; one made on another device asks just that device's driver. A failed open shows as
 * a null mpFileHandle, with no owner and a size of 0.
 */
#include "audio/filesys/Handle.h"

#include <cstdio>
#include <cstring>

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Manager.h"

namespace vx::core::filesys {

void* Handle::operator new(size_t size) noexcept {
    return Manager::Allocate(static_cast<unsigned>(size));
}
void Handle::operator delete(void* p) {
    Manager::Free(p);
}

Handle::Handle(const char* name, unsigned flags, Device* device) : mpDevice(device) {
    mpDriver = device ? device->GetDriver() : nullptr;
    // One leading "./" goes, so "./a.wav" is looked up as "a.wav"; "../a.wav" stays whole.
    if (name[0] == '.' && (name[1] == '/' || name[1] == '\\')) name += 2;
    Manager* m = Manager::GetInstance();
    Handle* outer = nullptr;
    Device* opener = nullptr;
    if (m && device && device == m->GetNullDevice()) {
        // Held over the whole walk, each Open included, so no location can be removed and freed
        // under the loop.
        Qel::Thread::AutoMutex lock(m->GetSearchPathMutex());
        const bool rooted = name[0] == '/' || name[0] == '\\';
        for (const Manager::SearchPathInfo* info = m->GetSearchPathList().Front(); info;
             info = List<Manager::SearchPathInfo>::Next(info)) {
            Device* d = info->GetDevice();
            if (!d || d == m->GetNullDevice() || !d->GetDriver()) continue;
            if (!d->IsRunning()) d->Start();
            char path[256];
            const int n = rooted ? std::snprintf(path, sizeof(path), "%s", name)
                                 : std::snprintf(path, sizeof(path), "%s/%s", info->GetPath(), name);
            // A joined path that does not fit names no file here; a shortened one would name another.
            if (n < 0 || n >= static_cast<int>(sizeof(path))) continue;
            mpFileHandle = d->GetDriver()->Open(path, flags, &outer);
            if (mpFileHandle) {
                GetRootFromPath(mDeviceName, path);
                opener = d;
                break;
            }
        }
    } else if (device && mpDriver) {
        mpFileHandle = mpDriver->Open(name, flags, &outer);
        if (mpFileHandle) opener = device;
    }
    if (!mpFileHandle) return;
    mpDevice = opener;
    mpDriver = opener->GetDriver();
    mSize = mpDriver->GetSize(mpFileHandle);
    mpOwner = this;
    // mpDriver stays the one that opened mpFileHandle, since the destructor closes the file
    // through it.
    if (outer) {
        mpOwner = outer;
        mpDevice = outer->GetDevice();
    }
}

Handle::~Handle() {
    if (mpFileHandle && mpDriver) mpDriver->Close(mpFileHandle);
    mpOwner = nullptr;
    mpFileHandle = nullptr;
    mpDevice = nullptr;
    mpDriver = nullptr;
}

const char* Handle::GetDeviceName() const {
    return mpOwner ? mpOwner->mDeviceName : mDeviceName;
}

void Handle::GetRootFromPath(char* root, const char* path) {
    const char* colon = std::strchr(path, ':');
    if (!colon) {
        std::strcpy(root, "/");
        return;
    }
    // Keeps the colon: "data:/a.wav" gives "data:". Fifteen characters and the terminator fill the
    // 16 bytes of mDeviceName.
    size_t n = static_cast<size_t>(colon - path) + 1;
    if (n > 15) n = 15;
    std::memcpy(root, path, n);
    root[n] = 0;
}

}  // namespace vx::core::filesys
