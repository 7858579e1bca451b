// The process-wide object of the core file system. It owns the devices (each registered DeviceDriver behind a
// Device that runs its asynchronous operations on a thread of its own), the search path (the ordered locations
// relative names are looked up in), the working directory that makes relative names absolute, the device
// threads' parameters, the allocator of the whole library and the process-wide hooks: idle function, event
// profiler, error handler, error injection, open callback, read quantum and read schedule policy.
//
// Threads: any thread may call the manager. The device list and the search path have a recursive mutex each,
// only ever held nested device list first. The statics and hooks are atomics, since device threads read them
// while the application sets them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/filesys/FsList.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Thread.h"

namespace vx::core::filesys {

class AsyncOp;
class Device;
class DeviceDriver;
class FileSysProfiler;

class Manager {
public:
    struct Options {
        explicit Options(Qel::Allocator::ICoreAllocator* allocator);
        Options(Qel::Allocator::ICoreAllocator* allocator, unsigned, unsigned);
        Qel::Allocator::ICoreAllocator* mpAllocator;
        // Device threads ask for priority 2; without the right to real-time scheduling they run time-sharing.
        Qel::Thread::ThreadParameters mThreadParameters;
    };

    class SearchPathInfo {
    public:
        // Resolves the location's device; Create answers null when the copy cannot be allocated.
        static SearchPathInfo* Create(const char* text, unsigned length);
        static void Destroy(SearchPathInfo* info);
        const char* GetPath() const { return mpPath; }
        Device* GetDevice() const { return mpDevice; }
        unsigned GetPathLength() const { return mPathLength; }
        bool operator==(const SearchPathInfo& other) const;

        ListLinks<SearchPathInfo> mLinks;

    private:
        char* mpPath = nullptr;
        Device* mpDevice = nullptr;
        unsigned mPathLength = 0;
    };

    using ErrorHandler = bool (*)(int error, unsigned operation, DeviceDriver* driver, const char* path);
    using ErrorInjectionFunction = bool (*)(DeviceDriver* driver, const char* path);
    using AsyncOpOpenCallback = void (*)(AsyncOp* op, char* name, unsigned* flags);

    // Null when the allocator refuses the manager or its first devices.
    static Manager* CreateInstance(const Options& options);
    static Manager* GetInstance() { return sInstance.load(); }
    static bool IsInitialized() { return GetInstance() != nullptr; }
    static void DestroyInstance();
    // Blocks of the library, tagged "vx::core::filesystem::Manager::Allocate". Null when the allocator refuses.
    static void* Allocate(unsigned size);
    static void Free(void* p);
    static Qel::Allocator::ICoreAllocator* GetAllocator() { return sAllocator.load(); }

    Device* RegisterDevice(DeviceDriver* driver, unsigned flags);
    bool UnregisterDevice(Device* device);
    void RemoveDeviceFromSearchPath(const Device* device);
    Device* GetNullDevice() const { return mpNullDevice; }
    Qel::Thread::Mutex& GetDeviceListMutex() { return mDeviceListMutex; }
    const Qel::Thread::ThreadParameters& GetThreadParameters() const { return mThreadParameters; }
    const Qel::Thread::Thread* GetThread(const char* path) const;
    const List<Device>& GetDeviceList() const { return mDevices; }

    bool SetSearchPath(const char* text);
    // The characters written before the terminator, or the size needed when the buffer is too small (nothing
    // written then).
    unsigned GetSearchPath(char* buffer, unsigned size);
    unsigned GetMaxSearchPathLength();
    void AddSearchLocation(const char* path, unsigned atFront);
    bool RemoveSearchLocation(const char* path);
    void InsertSearchLocationBefore(const char* path, const char* before);
    const List<SearchPathInfo>& GetSearchPathList() const { return mSearchPath; }
    Qel::Thread::Mutex& GetSearchPathMutex() { return mSearchPathMutex; }

    // False, leaving the old directory, when the path does not fit 255 characters.
    bool SetCWD(const char* path);
    const char* GetCWD() const { return mCWD; }

    static void SetIdleFunction(Qel::Thread::IRunnable* runnable) { sIdleFunction.store(runnable); }
    static void Idle();
    static void Tick() {}  // Nothing to advance between waits on this machine.
    void SetEventProfiler(FileSysProfiler* profiler, void* context);
    FileSysProfiler* GetEventProfiler() const;
    void* GetEventProfilerContext() const { return sFileSysProfilerContext.load(); }

    // Answers true for EINTR and EAGAIN up to 3 times in one driver call, false for anything else: a failure
    // that lasts is given up, never retried for ever.
    static bool DefaultErrorHandler(int error, unsigned operation, DeviceDriver* driver, const char* path);
    // Drivers call this as each call starts, so that DefaultErrorHandler counts retries per call.
    static void BeginDriverCall();
    ErrorHandler GetErrorHandler() const { return mErrorHandler.load(); }
    void SetErrorHandler(ErrorHandler handler) { mErrorHandler.store(handler ? handler : &DefaultErrorHandler); }
    void SetErrorInjectionFunction(ErrorInjectionFunction fn);
    ErrorInjectionFunction GetErrorInjectionFunction() const { return sFileSysErrorInjectionFunc.load(); }
    static bool DefaultErrorInjectionFunction(DeviceDriver* driver, const char* path);

    // 0 or 0xFFFFFFFF: no limit.
    unsigned GetReadQuantumSize() const { return mReadQuantumSize.load(); }
    void SetReadQuantumSize(unsigned size) { mReadQuantumSize.store(size ? size : 0xFFFFFFFFu); }
    // 0: reads by priority and arrival; 1: reads of one priority also by their location on the medium.
    unsigned GetReadSchedulePolicy() const { return mReadSchedulePolicy.load(); }
    void SetReadSchedulePolicy(unsigned policy) { mReadSchedulePolicy.store(policy); }
    AsyncOpOpenCallback GetAsyncOpOpenCallback() const { return mOpenCallback.load(); }
    void SetAsyncOpOpenCallback(AsyncOpOpenCallback callback) { mOpenCallback.store(callback); }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

private:
    explicit Manager(const Options& options);
    ~Manager();
    bool Init();
    bool PlatformInit();
    void PlatformTeardown();
    void InternalClearSearchPath();
    bool InternalSetSearchPath(const char* text);
    bool InternalInsertSearchLocation(const char* text, unsigned length, SearchPathInfo* position);

    List<SearchPathInfo> mSearchPath;
    Qel::Thread::Mutex mSearchPathMutex;
    List<Device> mDevices;
    Qel::Thread::Mutex mDeviceListMutex;
    Qel::Thread::ThreadParameters mThreadParameters;
    std::atomic<unsigned> mReadQuantumSize{0xFFFFFFFFu};
    Device* mpNullDevice = nullptr;
    char mCWD[256] = {};
    std::atomic<unsigned> mReadSchedulePolicy{0};
    std::atomic<ErrorHandler> mErrorHandler{&DefaultErrorHandler};
    std::atomic<AsyncOpOpenCallback> mOpenCallback{nullptr};

    static std::atomic<Manager*> sInstance;
    static std::atomic<Qel::Allocator::ICoreAllocator*> sAllocator;
    static std::atomic<Qel::Thread::IRunnable*> sIdleFunction;
    static std::atomic<FileSysProfiler*> sFileSysProfiler;
    static std::atomic<void*> sFileSysProfilerContext;
    static std::atomic<ErrorInjectionFunction> sFileSysErrorInjectionFunc;
};

}  // namespace vx::core::filesys
