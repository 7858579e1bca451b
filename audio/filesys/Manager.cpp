/*
 * Creates and tears down the one file-system manager, and keeps its devices and its search path.
 * CreateInstance installs the allocator, publishes the manager and lets Init register the null
 * device and the platform device, then makes the working directory the first search path. A search
 * location is a heap copy of its text tied to the device found for it, made before the search-path
 * mutex is taken and linked in under it. DestroyInstance takes all this down and clears the
 * allocator last, because the blocks freed on the way go back through it.
 */
#include "audio/filesys/Manager.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/PosixFileDeviceDriver.h"
#include "audio/filesys/Profiler.h"
#include "runtime/stdc/Memory.h"
#include "runtime/stdc/String.h"

namespace vx::core::filesys {

std::atomic<Manager*> Manager::sInstance{nullptr};
std::atomic<Qel::Allocator::ICoreAllocator*> Manager::sAllocator{nullptr};
std::atomic<Qel::Thread::IRunnable*> Manager::sIdleFunction{nullptr};
std::atomic<FileSysProfiler*> Manager::sFileSysProfiler{&sDefaultProfilerInstance};
std::atomic<void*> Manager::sFileSysProfilerContext{nullptr};
std::atomic<Manager::ErrorInjectionFunction> Manager::sFileSysErrorInjectionFunc{
    &Manager::DefaultErrorInjectionFunction};

namespace {

constexpr const char* kAllocationTag = "vx::core::filesystem::Manager::Allocate";
// Every object of the library holds pointers and 64-bit counts.
constexpr unsigned kAllocationAlignment = 16;
constexpr unsigned kTransientRetries = 3;
// Counted per thread, so device threads retrying at the same time don't use up each other's tries.
thread_local unsigned tRetriesThisCall = 0;

// Locations are found by their stored text, case-sensitively.
struct PathEquals {
    const char* path;
    unsigned length;
    bool operator()(const Manager::SearchPathInfo* info) const {
        return info->GetPathLength() == length && Qel::StdC::Memcmp(info->GetPath(), path, length) == 0;
    }
};

// One separator at the end is dropped, never the only character.
unsigned StoredLength(const char* text, unsigned length) {
    // "/sounds/" is stored as 7 characters, "/" stays 1, and "a//" keeps one separator.
    if (length > 1 && (text[length - 1] == '/' || text[length - 1] == '\\')) --length;
    return length;
}

}  // namespace

Manager::Options::Options(Qel::Allocator::ICoreAllocator* allocator) : mpAllocator(allocator) {
    mThreadParameters.mnPriority = Qel::Thread::kThreadPriorityDefault + 2;
}
Manager::Options::Options(Qel::Allocator::ICoreAllocator* allocator, unsigned, unsigned) : Options(allocator) {}

// ---- Search locations ----

Manager::SearchPathInfo* Manager::SearchPathInfo::Create(const char* text, unsigned length) {
    void* memory = Manager::Allocate(sizeof(SearchPathInfo));
    if (!memory) return nullptr;
    char* path = static_cast<char*>(Manager::Allocate(length + 1));
    if (!path) {
        Manager::Free(memory);
        return nullptr;
    }
    std::memcpy(path, text, length);
    path[length] = 0;
    // Placement new on a block from Allocate; Destroy therefore runs the destructor by hand and
    // returns both blocks with Free.
    SearchPathInfo* info = new (memory) SearchPathInfo();
    info->mpPath = path;
    info->mPathLength = length;
    // Resolved now, before the search-path mutex is taken: the lookup takes the device-list mutex.
    info->mpDevice = Device::GetInstance(path, nullptr);
    return info;
}

void Manager::SearchPathInfo::Destroy(SearchPathInfo* info) {
    if (!info) return;
    Manager::Free(info->mpPath);
    info->mpPath = nullptr;
    info->mpDevice = nullptr;
    info->mPathLength = 0;
    info->~SearchPathInfo();
    Manager::Free(info);
}

bool Manager::SearchPathInfo::operator==(const SearchPathInfo& other) const {
    if (!mpPath || !other.mpPath) return !mpPath && !other.mpPath;
    return Qel::StdC::Strcmp(mpPath, other.mpPath) == 0;
}

// ---- Life cycle ----

void* Manager::operator new(size_t size) noexcept {
    // Because this is noexcept, a null from Allocate makes the new expression yield null without
    // running the constructor; CreateInstance tests for that.
    return Allocate(static_cast<unsigned>(size));
}
void Manager::operator delete(void* p) {
    Free(p);
}

void* Manager::Allocate(unsigned size) {
    Qel::Allocator::ICoreAllocator* a = sAllocator.load();
    return a ? a->Alloc(size, kAllocationTag, 0, kAllocationAlignment, 0) : nullptr;
}

void Manager::Free(void* p) {
    Qel::Allocator::ICoreAllocator* a = sAllocator.load();
    if (a && p) a->Free(p, 0);
}

Manager::Manager(const Options& options) : mThreadParameters(options.mThreadParameters) {}

Manager* Manager::CreateInstance(const Options& options) {
    // Must come first: the new below gets its memory from Allocate, which answers null until an
    // allocator is stored.
    sAllocator.store(options.mpAllocator);
    Manager* m = new Manager(options);
    if (!m) {
        sAllocator.store(nullptr);
        return nullptr;
    }
    // Published before Init so that code Init reaches can already use GetInstance; when Init
    // fails, DestroyInstance takes down whatever was set up.
    sInstance.store(m);
    if (!m->Init()) {
        DestroyInstance();
        return nullptr;
    }
    return m;
}

void Manager::DestroyInstance() {
    Manager* m = sInstance.load();
    if (m) {
        m->SetEventProfiler(nullptr, nullptr);
        // Both statics are still set here: the destructor and operator delete free through
        // sAllocator, and Free does nothing once that is null.
        delete m;
    }
    sInstance.store(nullptr);
    sAllocator.store(nullptr);
}

bool Manager::Init() {
    if (!NullFileDriverInst.AddRoot("null:")) return false;
    mpNullDevice = RegisterDevice(&NullFileDriverInst, 0);
    if (!mpNullDevice || !PlatformInit()) return false;
    // Uses the mCWD that PlatformInit filled, so it has to follow it.
    return SetSearchPath(mCWD);
}

bool Manager::PlatformInit() {
    // getcwd fails when the directory and its terminator exceed 256 bytes; mCWD is then empty, and
    // Init sets a search path of one empty location.
    if (!getcwd(mCWD, sizeof(mCWD))) mCWD[0] = 0;
    if (!gDeviceDriverImpl.AddRoot("/")) return false;
    return RegisterDevice(&gDeviceDriverImpl, 0) != nullptr;
}

void Manager::PlatformTeardown() {
    gDeviceDriverImpl.Restore();
}

Manager::~Manager() {
    InternalClearSearchPath();
    {
        Qel::Thread::AutoMutex lock(mDeviceListMutex);
        // All devices are told to unregister before any is waited for, so they can wind down side
        // by side. UnregisterDevice does not take the device out of mDevices, which keeps Next
        // valid. It locks the device-list mutex again, which works because the mutex is recursive.
        for (Device* d = mDevices.Front(); d; d = List<Device>::Next(d)) UnregisterDevice(d);
        // A device is deleted only once it has stopped running, polled with short sleeps; a
        // virtual device is deleted without waiting.
        while (Device* d = mDevices.Front()) {
            while (!d->IsVirtual() && d->IsRunning()) Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1LL));
            mDevices.Remove(d);
            delete d;
        }
    }
    NullFileDriverInst.Restore();
    mpNullDevice = nullptr;
    PlatformTeardown();
    mCWD[0] = 0;
}

// ---- Devices ----

Device* Manager::RegisterDevice(DeviceDriver* driver, unsigned flags) {
    Qel::Thread::AutoMutex lock(mDeviceListMutex);
    Device* d = new Device(driver, flags);
    if (d) mDevices.PushBack(d);
    return d;
}

bool Manager::UnregisterDevice(Device* device) {
    Qel::Thread::AutoMutex lock(mDeviceListMutex);
    // Only a device in the list is touched; anything else, null included, answers false. The
    // search-path mutex is taken further down while the device list is held, which is the
    // permitted nesting order.
    if (!mDevices.Contains(device)) return false;
    device->Unregister();
    RemoveDeviceFromSearchPath(device);
    return true;
}

void Manager::RemoveDeviceFromSearchPath(const Device* device) {
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    for (SearchPathInfo* info = mSearchPath.Front(); info; info = List<SearchPathInfo>::Next(info)) {
        if (info->GetDevice() == device) {
            mSearchPath.Remove(info);
            SearchPathInfo::Destroy(info);
            return;
        }
    }
}

const Qel::Thread::Thread* Manager::GetThread(const char* path) const {
    Device* d = Device::GetInstance(path, nullptr);
    return d ? d->GetThread() : nullptr;
}

// ---- Search path ----

void Manager::InternalClearSearchPath() {
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    while (SearchPathInfo* info = mSearchPath.PopFront()) SearchPathInfo::Destroy(info);
}

bool Manager::InternalInsertSearchLocation(const char* text, unsigned length, SearchPathInfo* position) {
    // Comes before the lock: taking the device-list mutex inside the search-path mutex would
    // reverse the nesting order and could deadlock with UnregisterDevice.
    SearchPathInfo* info = SearchPathInfo::Create(text, StoredLength(text, length));
    if (!info) return false;
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    mSearchPath.InsertBefore(info, position);
    return true;
}

bool Manager::InternalSetSearchPath(const char* text) {
    InternalClearSearchPath();
    // The locations are made (and their devices resolved) outside the search-path mutex; each is appended under it.
    const char* piece = text;
    // The terminator closes the last piece as ";" closes the others. "a;;b" gives "a", an empty
    // location and "b"; "" gives a single empty one. If a piece fails, the earlier pieces stay
    // linked and the old path is gone.
    for (const char* p = text;; ++p) {
        if (*p != ';' && *p != 0) continue;
        if (!InternalInsertSearchLocation(piece, static_cast<unsigned>(p - piece), nullptr)) return false;
        if (*p == 0) break;
        piece = p + 1;
    }
    return true;
}

bool Manager::SetSearchPath(const char* text) {
    return InternalSetSearchPath(text ? text : "");
}

unsigned Manager::GetSearchPath(char* buffer, unsigned size) {
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    unsigned needed = 0;
    for (SearchPathInfo* i = mSearchPath.Front(); i; i = List<SearchPathInfo>::Next(i))
        needed += i->GetPathLength() + 1;
    // needed counts one byte per location for its ";", and the last of these serves the
    // terminator: "a" and "bc" need 2 + 3 = 5 bytes, written as "a;bc", and the answer is 4. A
    // null buffer just asks for the size.
    if (!buffer || size == 0 || size < needed) return needed;
    unsigned w = 0;
    for (SearchPathInfo* i = mSearchPath.Front(); i; i = List<SearchPathInfo>::Next(i)) {
        std::memcpy(buffer + w, i->GetPath(), i->GetPathLength());
        w += i->GetPathLength();
        buffer[w++] = ';';
    }
    if (w == 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[w - 1] = 0;
    return w - 1;
}

unsigned Manager::GetMaxSearchPathLength() {
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    unsigned sum = 0;
    for (SearchPathInfo* i = mSearchPath.Front(); i; i = List<SearchPathInfo>::Next(i)) sum += i->GetPathLength() + 1;
    // The sum has the terminator's byte in it already. Short paths are rounded up: 5 gives 4096,
    // while 5000 stays 5000.
    return sum <= 4095 ? 4096 : sum;
}

void Manager::AddSearchLocation(const char* path, unsigned atFront) {
    if (!path || !*path) return;
    SearchPathInfo* info = SearchPathInfo::Create(path, StoredLength(path, std::strlen(path)));
    if (!info) return;
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    mSearchPath.InsertBefore(info, atFront ? mSearchPath.Front() : nullptr);
}

bool Manager::RemoveSearchLocation(const char* path) {
    Qel::Thread::AutoMutex lock(mSearchPathMutex);
    const PathEquals equals{path, static_cast<unsigned>(std::strlen(path))};
    for (SearchPathInfo* i = mSearchPath.Front(); i; i = List<SearchPathInfo>::Next(i)) {
        if (!equals(i)) continue;
        // Returning right after the removal matters: Destroy frees i, and another turn of the loop
        // would read its links.
        mSearchPath.Remove(i);
        SearchPathInfo::Destroy(i);
        return true;
    }
    return false;
}

void Manager::InsertSearchLocationBefore(const char* path, const char* before) {
    SearchPathInfo* info = SearchPathInfo::Create(path, StoredLength(path, std::strlen(path)));
    if (!info) return;
    {
        Qel::Thread::AutoMutex lock(mSearchPathMutex);
        const PathEquals equals{before, static_cast<unsigned>(std::strlen(before))};
        for (SearchPathInfo* i = mSearchPath.Front(); i; i = List<SearchPathInfo>::Next(i)) {
            if (equals(i)) {
                mSearchPath.InsertBefore(info, i);
                return;
            }
        }
    }
    // Reached when before isn't on the path: the new location is dropped and the path stays as it
    // was.
    SearchPathInfo::Destroy(info);
}

// ---- Working directory and hooks ----

bool Manager::SetCWD(const char* path) {
    const size_t length = std::strlen(path);
    if (length >= sizeof(mCWD)) return false;
    std::memcpy(mCWD, path, length + 1);
    return true;
}

void Manager::Idle() {
    // Loaded once, so a change to null from another thread can't slip in between the test and the
    // call.
    if (Qel::Thread::IRunnable* r = sIdleFunction.load()) r->Run(nullptr);
    Tick();
}

void Manager::SetEventProfiler(FileSysProfiler* profiler, void* context) {
    sFileSysProfiler.store(profiler ? profiler : &sDefaultProfilerInstance);
    sFileSysProfilerContext.store(context);
}

FileSysProfiler* Manager::GetEventProfiler() const {
    return sFileSysProfiler.load();
}

void Manager::BeginDriverCall() {
    tRetriesThisCall = 0;
}

// Retries only the transient errors, and a few times a call: answering true to every error, a missing file or a
// full disk would have the driver retry for ever.
bool Manager::DefaultErrorHandler(int error, unsigned, DeviceDriver*, const char*) {
    if (error != EINTR && error != EAGAIN) return false;
    // With an EINTR that keeps coming, the count goes 0, 1, 2, 3: three answers of true, then
    // false until BeginDriverCall clears it.
    if (tRetriesThisCall >= kTransientRetries) return false;
    ++tRetriesThisCall;
    return true;
}

void Manager::SetErrorInjectionFunction(ErrorInjectionFunction fn) {
    sFileSysErrorInjectionFunc.store(fn ? fn : &DefaultErrorInjectionFunction);
}

bool Manager::DefaultErrorInjectionFunction(DeviceDriver*, const char*) {
    // No faults injected: every read goes ahead.
    return true;
}

}  // namespace vx::core::filesys
