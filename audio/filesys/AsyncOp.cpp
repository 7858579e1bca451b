/*
 * Carries one file request (open, close, read or write) through a device's queue. A request method
 * fills in the fields, stores the matching Do function in mpStep and inserts the op; the step
 * later returns 1 when finished, 0 when it has queued the op again, or -2 on failure. A long read
 * goes through the queue in several steps, and a driver may divert a step to a processing device.
 * The status is atomic, and the result getters wait on the device before they read fields that the
 * steps write.
 */
#include "audio/filesys/AsyncOp.h"

#include <cstring>
#include <new>

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Profiler.h"

namespace vx::core::filesys {

namespace {

// Gives an empty string when the device, its driver or the name is missing, so the log calls get a
// usable string.
const char* DriverName(const Device* device) {
    const DeviceDriver* d = device ? device->GetDriver() : nullptr;
    const char* name = d ? d->GetName() : nullptr;
    return name ? name : "";
}

const char* HandleDeviceName(const Handle* handle) {
    return handle && handle->GetOwner() ? handle->GetDeviceName() : "";
}

}  // namespace

// Stands in for a null callback in the constructor and in the four request methods, so mpCallback
// is not null after any of them.
void DefaultAsyncOpCallback(AsyncOp*) {
    // For a client that gave no callback: nobody to tell.
}

AsyncOp::AsyncOp() : mpCallback(&DefaultAsyncOpCallback) {}

// Clears the pointers and deletes nothing: a handle from Open stays open until it is given to a
// Close request, and the buffer remains the caller's.
AsyncOp::~AsyncOp() {
    mpHandle = nullptr;
    mpContext = nullptr;
    mpBuffer = nullptr;
    mpDevice = nullptr;
}

// Each new request calls this, so that an op used again does not carry the processing device of an
// earlier read.
void AsyncOp::ClearProcessing() {
    mpProcessingContext = nullptr;
    mpProcessingDevice = nullptr;
}

// Gives the device whose queue holds the op. Open puts ops for a virtual device on the manager's
// null device, so waiting, cancelling and changing priority must look there too. Null means there
// is no queue to ask.
Device* AsyncOp::EffectiveDevice() const {
    if (mpDevice && mpDevice.load()->IsVirtual()) {
        Manager* m = Manager::GetInstance();
        return m ? m->GetNullDevice() : nullptr;
    }
    return mpDevice;
}

int InsertOpWithStatusUpdate(AsyncOp* op) {
    if (op->mpDevice && op->mpDevice.load()->IsRegistered() && op->mpDevice.load()->GetDriver()) {
        // The status becomes 0 before the insertion: once queued, the op may run on another
        // thread, and a later store could overwrite its result. For the same reason the value
        // returned below may already differ from 0.
        op->mStatus.store(0);
        op->mpDevice.load()->InsertOp(op, false);
    } else {
        // The op was not queued, so no step will run; the caller sees the failure through the
        // status.
        op->mStatus.store(-2);
    }
    return op->mStatus.load();
}

// Resets the whole request, so one op object can serve several requests in turn, one after the
// other.
void AsyncOp::Open(const char* name, unsigned flags, Callback callback, void* context, int priority) {
    mbIsRead = false;
    mPriority = priority;
    mpHandle = nullptr;
    mpContext = context;
    mOpenFlags = flags;
    mPosition = 0;
    mRemaining = 0;
    mBytesDone = 0;
    mpBuffer = nullptr;
    mpCallback = callback ? callback : &DefaultAsyncOpCallback;
    mpStep = &AsyncOp::DoOpen;
    ClearProcessing();
    mpDevice = Device::GetInstance(name, nullptr);
    // A name that does not fit is refused, never shortened into the name of another file.
    const size_t length = name ? std::strlen(name) : 0;
    // The longest accepted name has sizeof(mName) - 1 characters, which leaves one byte for the
    // terminator copied below.
    if (!mpDevice || length >= sizeof(mName)) {
        mName[0] = 0;
        mStatus.store(-2);
        return;
    }
    std::memcpy(mName, name, length + 1);
    mStatus.store(0);
    // Runs before the op is queued and receives the address of mOpenFlags, so a change it makes
    // there reaches DoOpen.
    if (Manager* m = Manager::GetInstance())
        if (Manager::AsyncOpOpenCallback openCallback = m->GetAsyncOpOpenCallback())
            openCallback(this, mName, &mOpenFlags);
    LogGenericEvent(kEventOpenRequest, DriverName(mpDevice), mName);
    if (mpDevice.load()->IsVirtual()) {
        Manager* m = Manager::GetInstance();
        Device* null = m ? m->GetNullDevice() : nullptr;
        if (null)
            null->InsertOp(this, false);
        else
            mStatus.store(-2);
    } else {
        InsertOpWithStatusUpdate(this);
    }
}

// Opens the file on the queue's side. On success the op holds the new handle for GetResultHandle;
// on failure the unopened handle is deleted and mpHandle stays null.
int AsyncOp::DoOpen(AsyncOp* op) {
    Handle* handle = new Handle(op->mName, op->mOpenFlags, op->mpDevice);
    int result = -2;
    const char* deviceName = DriverName(op->mpDevice);
    if (handle && handle->IsOpen()) {
        op->mpHandle = handle;
        // The handle knows the device it really opened on, which may differ from the one found by
        // name; later waits use this one.
        op->mpDevice = handle->GetDevice();
        deviceName = handle->GetDeviceName();
        result = 1;
    } else {
        delete handle;
        op->mpHandle = nullptr;
    }
    LogOpenCompleteEvent(deviceName, HandleIdentity(op->mpHandle), op->mName,
                         op->mpHandle ? op->mpHandle->GetFileHandle() : nullptr);
    return result;
}

void AsyncOp::Close(Handle* handle, Callback callback, void* context, int priority) {
    LogGenericEvent(kEventCloseRequest, HandleDeviceName(handle), &handle);
    mbIsRead = false;
    mPriority = priority;
    mpHandle = handle;
    mpContext = context;
    mpCallback = callback ? callback : &DefaultAsyncOpCallback;
    mOpenFlags = 0;
    mPosition = 0;
    mRemaining = 0;
    mpBuffer = nullptr;
    mBytesDone = 0;
    mpDevice = handle ? handle->GetDevice() : nullptr;
    mpStep = &AsyncOp::DoClose;
    ClearProcessing();
    // An op that could not be queued will not reach DoClose, so the handle is deleted here instead
    // of being leaked. A null handle also comes this way, and deleting null does nothing.
    if (InsertOpWithStatusUpdate(this) == -2) {
        delete handle;
        mpHandle = nullptr;
    }
}

int AsyncOp::DoClose(AsyncOp* op) {
    // Logged before the delete because the event needs the handle and its device name.
    LogGenericEvent(kEventCloseComplete, HandleDeviceName(op->mpHandle), op->mpHandle);
    delete op->mpHandle;
    op->mpHandle = nullptr;
    op->mName[0] = 0;
    return 1;
}

// The buffer is kept as a raw pointer and filled by later steps, so it must stay valid until the
// request has ended. A null handle gives no device and therefore status -2.
void AsyncOp::Read(Handle* handle, void* buffer, uint64_t position, uint64_t size, Callback callback, void* context,
                   int priority) {
    LogReadEvent(kEventReadRequest, HandleDeviceName(handle), HandleIdentity(handle), position, size, buffer);
    mbIsRead = true;
    mpDevice = handle ? handle->GetDevice() : nullptr;
    mPriority = priority;
    mpHandle = handle;
    mPosition = position;
    mpBuffer = static_cast<uint8_t*>(buffer);
    mRemaining = size;
    mBytesDone = 0;
    mpContext = context;
    mpCallback = callback ? callback : &DefaultAsyncOpCallback;
    mpStep = &AsyncOp::DoRead;
    ClearProcessing();
    InsertOpWithStatusUpdate(this);
}

void AsyncOp::Write(Handle* handle, const void* data, uint64_t position, uint64_t size, Callback callback,
                    void* context, int priority) {
    LogReadEvent(kEventWriteRequest, HandleDeviceName(handle), HandleIdentity(handle), position, size, data);
    mbIsRead = false;
    mpDevice = handle ? handle->GetDevice() : nullptr;
    mPriority = priority;
    mpHandle = handle;
    mPosition = position;
    // The const is cast away because reads and writes share mpBuffer; DoWrite just hands it to the
    // driver's Write.
    mpBuffer = static_cast<uint8_t*>(const_cast<void*>(data));
    mRemaining = size;
    mBytesDone = 0;
    mpContext = context;
    mpCallback = callback ? callback : &DefaultAsyncOpCallback;
    mpStep = &AsyncOp::DoWrite;
    ClearProcessing();
    InsertOpWithStatusUpdate(this);
}

// Takes the smallest of the bytes left, the driver's largest read and the manager's quantum. With
// 100000 left, a driver limit of 65536 and a quantum of 32768, the step is 32768. It gives 0 when
// the device is gone, which DoRead turns into a failure if bytes are still due.
unsigned AsyncOp::GetNumberOfBytesToRead(AsyncOp* op) {
    Device* device = op->mpHandle ? op->mpHandle->GetDevice() : nullptr;
    if (!device || !device->IsRegistered()) return 0;
    uint64_t n = op->mpHandle->GetDriver()->GetMaxReadSize();
    if (op->mRemaining < n) n = op->mRemaining;
    if (Manager* m = Manager::GetInstance())
        if (m->GetReadQuantumSize() < n) n = m->GetReadQuantumSize();
    // A whole step of 0xFFFFFFFF bytes would read as a request for a processing step.
    if (n >= kReadProcessingStep) n = kReadProcessingStep - 1;
    return static_cast<unsigned>(n);
}

// Performs one step: seek, read at most one step's worth, advance the fields, then queue again or
// finish. The position is kept on the owner handle, while the driver gets the files of both the
// handle and its owner.
int AsyncOp::DoRead(AsyncOp* op) {
    Handle* handle = op->mpHandle;
    Handle* owner = handle->GetOwner();
    DeviceDriver* driver = handle->GetDriver();
    DeviceDriver* ownerDriver = owner->GetDriver();
    void* file = handle->GetFileHandle();
    void* ownerFile = owner->GetFileHandle();
    const char* deviceName = handle->GetDeviceName();
    const int identity = HandleIdentity(handle);
    // mpBuffer moves forward with each step, so taking back the bytes done gives the start of the
    // caller's buffer: after two steps of 4096 it goes back 8192. The log events use it to name
    // the same read throughout.
    void* origin = op->mpBuffer - static_cast<uint32_t>(op->mBytesDone);

    LogSeekEvent2(kEventReadSeekStart, deviceName, identity, owner->GetPosition(), origin);
    // Repeated in each step, since other requests may have moved the file while this op was back
    // in the queue.
    owner->SetPosition(driver->Seek(file, op->mPosition, 0, ownerDriver, ownerFile));
    LogSeekEvent2(kEventReadSeekEnd, deviceName, identity, owner->GetPosition(), origin);

    const unsigned n = GetNumberOfBytesToRead(op);
    LogReadOrWriteEvent(kEventReadStart, deviceName, identity, op->mRemaining, driver->QueryLocation(file), origin,
                        op->mPriority);
    unsigned t = 0;
    // The owner stands at the asked position unless the seek failed; reading elsewhere would misplace the bytes.
    if (n > 0 && owner->GetPosition() == op->mPosition) t = driver->Read(file, op->mpBuffer, n, ownerDriver, ownerFile);
    LogReadOrWriteEvent(kEventReadEnd, deviceName, identity, op->mRemaining, driver->QueryLocation(file), origin,
                        op->mPriority);

    // This value is a marker and not a count. It must be tested before the clamp below, which
    // would turn it into an ordinary full step.
    if (t == kReadProcessingStep) {
        // The step and the processing fields are set before the insertion, because the processing
        // device may run the op as soon as it has it.
        op->mpStep = &AsyncOp::ProcessRead;
        op->mpProcessingContext = driver->GetReadProcessingContext();
        op->mpProcessingDevice = driver->ReadProcessDevice();
        if (!op->mpProcessingDevice) return -2;
        op->mpProcessingDevice->InsertOp(op, false);
        return 0;
    }
    // A count above the request would make the unsigned mRemaining wrap round to a huge value and
    // move mpBuffer past its end.
    if (t > n) t = n;
    op->mRemaining -= t;
    op->mPosition += t;
    op->mBytesDone += t;
    op->mpBuffer += t;
    owner->SetPosition(owner->GetPosition() + t);
    // Another step follows only a full one. A read of 100000 in steps of 32768 takes three full
    // steps and a last one of 1696; a step shorter than asked ends the read. After the insertion
    // the op may already be running elsewhere, so it is not touched again.
    if (op->mRemaining != 0 && t == n && n != 0) {
        op->mpDevice.load()->InsertOp(op, true);
        return 0;
    }
    LogReadCompleteEvent(kEventReadComplete, deviceName, op->mRemaining, identity, origin);
    // A short step after the driver gave up on the file is a failure, not an end of file.
    if (op->mRemaining != 0 && (n == 0 || driver->HasFailed(file) || owner->GetPosition() != op->mPosition)) return -2;
    // An end of file also arrives here: the status is success and mBytesDone is below the size
    // asked for. A read of zero bytes ends the same way.
    return 1;
}

int AsyncOp::ProcessRead(AsyncOp* op) {
    Handle* handle = op->mpHandle;
    // Starts at 0, so a processing function that reports nothing moves nothing forward.
    unsigned count = 0;
    handle->GetDriver()->ExecuteProcessingFunction(op->mpProcessingContext, &count);
    op->mRemaining -= count;
    op->mPosition += count;
    op->mBytesDone += count;
    op->mpBuffer += count;
    if (op->mRemaining != 0 && GetNumberOfBytesToRead(op) == count) {
        // The next step reads from the file again, so the op returns to its own device with DoRead
        // as its step and without the old processing fields.
        op->mpStep = &AsyncOp::DoRead;
        op->ClearProcessing();
        if (!op->mpDevice || !op->mpDevice.load()->IsRegistered()) return -2;
        op->mpDevice.load()->InsertOp(op, true);
        return 0;
    }
    void* origin = op->mpBuffer - static_cast<uint32_t>(op->mBytesDone);
    LogReadCompleteEvent(kEventReadComplete, handle->GetDeviceName(), op->mRemaining, HandleIdentity(handle), origin);
    return 1;
}

// Writes in a single step, without going back to the queue. It returns 1 whatever the driver
// wrote, and writes nothing if the seek missed the position, so a caller has to compare
// GetResultSize with the size it asked for.
int AsyncOp::DoWrite(AsyncOp* op) {
    Handle* handle = op->mpHandle;
    Handle* owner = handle->GetOwner();
    DeviceDriver* driver = handle->GetDriver();
    void* file = handle->GetFileHandle();
    const char* deviceName = handle->GetDeviceName();
    const int identity = HandleIdentity(handle);
    owner->SetPosition(driver->Seek(file, op->mPosition, 0, owner->GetDriver(), owner->GetFileHandle()));
    // One step for the whole size; more than a driver call can take is written short, never cut to its low bits.
    const unsigned size = op->mRemaining > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(op->mRemaining);
    void* origin = op->mpBuffer - static_cast<uint32_t>(op->mBytesDone);
    LogReadOrWriteEvent(kEventWriteStart, deviceName, identity, op->mRemaining, driver->QueryLocation(file), origin,
                        op->mPriority);
    unsigned written = 0;
    if (owner->GetPosition() == op->mPosition)
        written = driver->Write(file, op->mpBuffer, size, owner->GetDriver(), owner->GetFileHandle());
    op->mRemaining = written;
    LogReadOrWriteEvent(kEventWriteEnd, deviceName, identity, written, driver->QueryLocation(file), origin,
                        op->mPriority);
    owner->SetPosition(owner->GetPosition() + written);
    // A write may have made the file longer, so the size held by the handle is read again from the
    // driver.
    handle->SetSize(driver->GetSize(file));
    op->mBytesDone += written;
    LogReadCompleteEvent(kEventWriteComplete, deviceName, written, identity, origin);
    return 1;
}

// Leaves the change to the device that holds the op and does not write mPriority itself. An equal
// priority is skipped.
void AsyncOp::SetPriority(int priority) {
    Device* d = EffectiveDevice();
    if (d && d->IsRegistered() && priority != mPriority.load()) d->ChangeOpPriority(this, priority);
}

// Asks the device to remove the op only while its status is 0; a finished or failed request keeps
// its result.
void AsyncOp::Cancel() {
    Device* d = EffectiveDevice();
    if (d && d->IsRegistered() && mStatus.load() == 0) d->RemoveOp(this);
}

// With the immediate timeout it reads the status without touching the device. Otherwise it waits
// up to the timeout, and the status may still be 0 afterwards. With no registered device there is
// nothing to wait on, so the status becomes -2.
int AsyncOp::GetStatus(const Qel::Thread::ThreadTime& timeout) {
    if (timeout == Qel::Thread::kTimeoutImmediate) return mStatus.load();
    Device* d = EffectiveDevice();
    if (d && d->IsRegistered()) {
        d->Wait(this, timeout);
        return mStatus.load();
    }
    mStatus.store(-2);
    return -2;
}

// Waits first because DoOpen sets mpHandle from the queue. The result is null after a failed open.
Handle* AsyncOp::GetResultHandle() const {
    Device* d = EffectiveDevice();
    if (d && d->IsRegistered()) d->Wait(this, Qel::Thread::kTimeoutNone);
    return mpHandle;
}

// mBytesDone grows with each step, so reading it without the wait could give the count of a
// half-finished read.
uint64_t AsyncOp::GetResultSize() const {
    Device* d = EffectiveDevice();
    if (d && d->IsRegistered()) d->Wait(this, Qel::Thread::kTimeoutNone);
    return mBytesDone;
}

}  // namespace vx::core::filesys
