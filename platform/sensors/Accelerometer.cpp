/*
 * Delivers accelerometer samples to listeners in the axes of the current orientation. On an update
 * message AccelerometerQnx reads the device, posts the latest reading as a raw message when the
 * poll period has run out, and posts the orientation code when it changes. The raw message comes
 * back through HandleMessage, where Accelerometer flips z, rotates x and y, stores the result and
 * calls the listeners. Readings pass only while both enable flags are true, one set by the caller
 * and one by the life cycle; otherwise the device runs at its idle period and the stored reading
 * is zero.
 */
#include "platform/sensors/Accelerometer.h"

#include <fcntl.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "compat/accel/Accel.h"
#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/SystemQnx.h"
#include "platform/display/IDisplay.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

namespace {
// Init and Shutdown both walk this list, so an id added here is registered and removed in step; it
// also needs a case in HandleMessage.
constexpr Message::Id kAccelerometerIds[] = {Message::kMsgRawAcceleration, Message::kMsgStdHide, Message::kMsgStdShow,
                                             Message::kMsgStdDisplayOrientationChanged};

// The void pointer is taken to be an IMessageRC pointer, so it is cast back to that type first and
// only then down to Message. Casting straight to Message would give a wrong address if the base
// does not sit at the start of the object.
const Message* AsMessage(void* data) {
    return static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
}
}  // namespace

Accelerometer* Accelerometer::Create(ICoreAllocator* allocator) {
    return CreateObject<AccelerometerQnx>(allocator, "QelmCore::AccelerometerQnx", kFlagPermanent, 8);
}

// The device frame turns the opposite way to the display, so the quarter turns swap while 0 and
// 180 map to themselves. A display at Rotate90 gives Rotate270, which TransformToOrientation
// applies as (3, 4) to (-4, 3). A value outside the four gives kOrientationNone, which leaves
// readings unrotated.
Orientation Accelerometer::DisplayToDeviceOrientation(Orientation display) {
    switch (display) {
        case kOrientationNormal:
            return kOrientationNormal;
        case kOrientationRotate90:
            return kOrientationRotate270;
        case kOrientationRotate180:
            return kOrientationRotate180;
        case kOrientationRotate270:
            return kOrientationRotate90;
        default:
            return kOrientationNone;
    }
}

// Both SetUpdateFrequency and the sensor call behind SetEnabledFromLifeCycle are virtual, so this
// base method already drives the concrete device.
bool Accelerometer::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<IAccelerometer>::Init(system, info, allocator);
    mListeners.SetAllocator("QelmCore::Accelerometer::mListeners", allocator);
    // Picks up the orientation the display already has, since the handler added below only hears
    // of later changes. GetModule is paired with ReleaseModule even when the cast to IDisplay
    // fails.
    if (mModuleManager && mModuleManager->IsModuleLoaded(kModuleTypeIdDisplay, 0)) {
        IModule* module = mModuleManager->GetModule(kModuleTypeIdDisplay, 0);
        if (IDisplay* display = dynamic_cast<IDisplay*>(module)) OnDisplayOrientationChanged(display->GetOrientation());
        if (module) mModuleManager->ReleaseModule(module);
    }
    if (mMessageServer)
        for (Message::Id id : kAccelerometerIds) mMessageServer->AddHandler(this, id, false, 0);
    // The rate is stored before the life cycle flag is set because enabling sends mUpdatePeriodMs
    // to the device. While the caller's flag is still false, this last step leaves the device at
    // kIdlePeriodMs.
    SetUpdateFrequency(kDefaultUpdateFrequency);
    SetEnabledFromLifeCycle(true);
    return true;
}

// Disabling first slows the device and zeroes the stored reading before the handlers go.
bool Accelerometer::Shutdown() {
    SetEnabledFromLifeCycle(false);
    if (mMessageServer)
        for (Message::Id id : kAccelerometerIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    return ParametrizedModule<IAccelerometer>::Shutdown();
}

bool Accelerometer::HandleMessage(uint32_t id, void* data) {
    const Message* message = AsMessage(data);
    switch (id) {
        case Message::kMsgRawAcceleration:
            // The raw reading travels as floats 0 to 2 for x, y and z. A null payload is skipped,
            // while hide and show need no payload at all.
            if (message) OnRawAcceleration(message->GetFloat(0), message->GetFloat(1), message->GetFloat(2));
            break;
        case Message::kMsgStdHide:
            OnLifeCycleFocusLost();
            break;
        case Message::kMsgStdShow:
            OnLifeCycleFocusGained();
            break;
        case Message::kMsgStdDisplayOrientationChanged:
            if (message) OnDisplayOrientationChanged(static_cast<Orientation>(message->GetInt(0)));
            break;
        default:
            break;
    }
    return true;
}

void Accelerometer::GetAcceleration(float& x, float& y, float& z) const {
    x = mLastX;
    y = mLastY;
    z = mLastZ;
}

// Records the caller's wish even while the module is hidden; it takes effect once the life cycle
// flag is true as well.
void Accelerometer::SetEnabled(bool enabled) {
    mEnabledByCaller = enabled;
    UpdateEnabledState();
}

void Accelerometer::SetEnabledFromLifeCycle(bool enabled) {
    mEnabledByLifeCycle = enabled;
    UpdateEnabledState();
}

// Runs after either flag changes and works from their combination, so showing the application
// again does not turn on readings that the caller switched off. Zeroing on disable keeps
// GetAcceleration from returning an old reading.
void Accelerometer::UpdateEnabledState() {
    bool enabled = IsEnabled();
    SensorSetEnabled(enabled);
    if (!enabled) ResetAcceleration();
}

void Accelerometer::OnLifeCycleFocusLost() {
    SetEnabledFromLifeCycle(false);
}

// Sends the stored rate to the device again before enabling, so the period chosen by the enable
// state is the last one the device gets.
void Accelerometer::OnLifeCycleFocusGained() {
    SetUpdateFrequency(mUpdateFrequency);
    SetEnabledFromLifeCycle(true);
}

// The test is written as a negated comparison so that NaN fails it too. At 60 Hz the period is
// 16.67 ms, stored as 16, while mUpdateFrequency keeps the exact 60.
bool Accelerometer::StoreUpdateFrequency(float hertz) {
    // A rate that is not a positive finite number has no period; the previous rate stays.
    if (!(hertz > 0.0f) || !std::isfinite(hertz)) {
        Qel::Log::Error("accelerometer: update frequency %g ignored", static_cast<double>(hertz));
        return false;
    }
    float period = 1000.0f / hertz;
    // A very low rate gives a period too large for unsigned, and converting such a float is
    // undefined, so it is capped. For example 0.0000001 Hz would need about 10000000000 ms.
    mUpdatePeriodMs = period >= 4294967295.0f ? 4294967295u : static_cast<unsigned>(period);
    mUpdateFrequency = hertz;
    return true;
}

void Accelerometer::SetUpdateFrequency(float hertz) {
    StoreUpdateFrequency(hertz);
}

// A fixed orientation wins over the display. kOrientationFollowDisplay is only a marker and is
// replaced here by mDeviceOrientation, so it does not reach the rotation.
Orientation Accelerometer::GetOrientation() const {
    return mFixedOrientation == kOrientationFollowDisplay ? mDeviceOrientation : mFixedOrientation;
}

void Accelerometer::SetOrientation(Orientation orientation) {
    if (orientation == mFixedOrientation) return;
    mFixedOrientation = orientation;
    // The stored reading is in the old frame, so it is cleared rather than returned as if it were
    // in the new one.
    ResetAcceleration();
}

// mDeviceOrientation is kept current even under a fixed orientation, so that a return to following
// the display starts from the right value. The reading is cleared only if the frame in use really
// changed.
void Accelerometer::OnDisplayOrientationChanged(Orientation display) {
    Orientation device = DisplayToDeviceOrientation(display);
    if (device == mDeviceOrientation) return;
    mDeviceOrientation = device;
    if (mFixedOrientation == kOrientationFollowDisplay) ResetAcceleration();
}

void Accelerometer::RawToStdAcceleration(float&, float&, float&) const {
    // The portable readings are already in the standard axes; the tablet's class flips z.
}

// Rotates in the x-y plane; z stays as it is. Rotate90 turns (3, 4) into (4, -3), and Rotate270
// turns that back into (3, 4). Other values, kOrientationNone among them, change nothing.
void Accelerometer::TransformToOrientation(float& x, float& y, float&, Orientation orientation) {
    // Both inputs are copied first because each output needs the other axis's old value.
    float ox = x, oy = y;
    switch (orientation) {
        case kOrientationRotate90:
            x = oy;
            y = -ox;
            break;
        case kOrientationRotate180:
            x = -ox;
            y = -oy;
            break;
        case kOrientationRotate270:
            x = -oy;
            y = ox;
            break;
        default:
            break;
    }
}

// The parameters are local copies that both steps change in place. The orientation is looked up
// when the message is handled, not when the sample was read.
void Accelerometer::OnRawAcceleration(float x, float y, float z) {
    RawToStdAcceleration(x, y, z);
    TransformToOrientation(x, y, z, GetOrientation());
    OnStdAcceleration(x, y, z);
}

void Accelerometer::OnStdAcceleration(float x, float y, float z) {
    // A raw message that arrives while the module is disabled is dropped here; otherwise it would
    // overwrite the zeros left by ResetAcceleration.
    if (!IsEnabled()) return;
    mLastX = x;
    mLastY = y;
    mLastZ = z;
    NotifyAcceleration(x, y, z);
}

void Accelerometer::NotifyAcceleration(float x, float y, float z) {
    void* sender = AsIModule();
    mListeners.Notify([&](IAccelerationListener* listener) { listener->OnAcceleration(sender, x, y, z); });
}

void Accelerometer::ResetAcceleration() {
    mLastX = mLastY = mLastZ = 0.0f;
}

// -------------------------------------------------------------------------------------------------------------

bool AccelerometerQnx::IsSupported() {
    int fd = accel_open(kAccelDevicePath, O_RDWR);
    if (fd < 0) return false;
    // The answer is a float in the last four bytes. The buffer starts at zero, so if the request
    // fills in nothing, present reads as 0.0 and the device counts as absent.
    unsigned char record[8] = {};
    accel_devctl(fd, kAccelDcmdCapability, record, sizeof(record), nullptr);
    accel_close(fd);
    float present;
    memcpy(&present, record + 4, sizeof(present));
    return present == 1.0f;
}

// The device is opened before Init, and a failed open leaves mFd negative, which later reads and
// period changes test for. The stopwatch gets its limit when Init sets the rate.
AccelerometerQnx::AccelerometerQnx() : mPollStopwatch(Qel::StdC::Stopwatch::kUnitMilliseconds, 0, false) {
    mFd = accel_open(kAccelDevicePath, O_RDWR);
}

AccelerometerQnx::~AccelerometerQnx() {
    if (mFd >= 0) accel_close(mFd);
    mFd = -1;
}

// The update handler is added after the base Init has set the poll period, and Shutdown removes it
// before the base is taken down, so polling happens only on a set-up module.
bool AccelerometerQnx::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    Accelerometer::Init(system, info, allocator);
    if (mMessageServer) mMessageServer->AddHandler(this, Message::kMsgStdUpdate, false, 0);
    return true;
}

bool AccelerometerQnx::Shutdown() {
    if (mMessageServer) mMessageServer->RemoveHandler(this, Message::kMsgStdUpdate, Qel::Messaging::kPriorityAny);
    return Accelerometer::Shutdown();
}

// Update messages are consumed here; the base class handles the rest.
bool AccelerometerQnx::HandleMessage(uint32_t id, void* data) {
    if (id == Message::kMsgStdUpdate) {
        OnUpdate();
        return true;
    }
    return Accelerometer::HandleMessage(id, data);
}

// A rejected rate returns before the device or the stopwatch is touched, so both keep the period
// they had.
void AccelerometerQnx::SetUpdateFrequency(float hertz) {
    if (!StoreUpdateFrequency(hertz)) return;
    SensorSetUpdatePeriod(mUpdatePeriodMs);
    mPollStopwatch.SetTimeLimit(mUpdatePeriodMs, true);
}

// Disabling only slows the device, because OnUpdate still needs its records for the orientation
// code.
void AccelerometerQnx::SensorSetEnabled(bool enabled) {
    SensorSetUpdatePeriod(enabled ? mUpdatePeriodMs : kIdlePeriodMs);
}

void AccelerometerQnx::SensorSetUpdatePeriod(unsigned periodMs) {
    if (mFd < 0) return;
    // The first word has no meaning for the driver; it is sent as zero rather than as stack garbage.
    unsigned char record[8] = {};
    // The period goes out as a float in milliseconds in bytes 4 to 7; memcpy writes it without
    // alignment or aliasing trouble.
    float period = static_cast<float>(periodMs);
    memcpy(record + 4, &period, sizeof(period));
    accel_devctl(mFd, kAccelDcmdSetPeriod, record, sizeof(record), nullptr);
}

void AccelerometerQnx::RawToStdAcceleration(float&, float&, float& z) const {
    z = -z;
}

// Reads into a local buffer and copies to mRecord only after all checks, so mRecord keeps the last
// good record.
bool AccelerometerQnx::ReadRecord() {
    if (mFd < 0) return false;
    double record[4];
    ssize_t count = accel_read(mFd, record, sizeof(record));
    if (count == 0) return false;  // no new sample
    bool valid = count == static_cast<ssize_t>(sizeof(record));
    // The checks stop at the first failure, so a short or failed read never has its unset doubles
    // examined. The FLT_MAX limit exists because OnUpdate narrows these values to float.
    for (int i = 0; valid && i < 3; ++i) valid = std::isfinite(record[i]) && std::fabs(record[i]) <= FLT_MAX;
    // The code must be a whole number, since OnUpdate converts it to int; 2.5 would be cut to 2
    // and then differ from the stored code on each update.
    valid =
        valid && std::isfinite(record[3]) && record[3] >= 0.0 && record[3] <= 6.0 && record[3] == std::floor(record[3]);
    if (!valid) {
        // Logged once per object, as a faulty device could otherwise fill the log on each update.
        if (!mBadRecordReported) Qel::Log::Error("accelerometer: a bad device record (%zd bytes) was ignored", count);
        mBadRecordReported = true;
        return false;
    }
    memcpy(mRecord, record, sizeof(mRecord));
    return true;
}

void AccelerometerQnx::OnUpdate() {
    // The result is not needed: without a new sample mRecord still holds the last good one, and
    // that is posted again when the period ends. The device is read on each update, however low
    // the posting rate.
    ReadRecord();
    if (!mMessageServer) return;
    if (IsEnabled() && mPollStopwatch.IsTimeUp()) {
        if (Message* message = CreateMessage(mAllocator)) {
            message->SetFloat(0, static_cast<float>(mRecord[0]));
            message->SetFloat(1, static_cast<float>(mRecord[1]));
            message->SetFloat(2, static_cast<float>(mRecord[2]));
            mMessageServer->MessagePost(Message::kMsgRawAcceleration, message, 0, nullptr);
        }
        mPollStopwatch.SetTimeLimit(mUpdatePeriodMs, true);
    }
    // The orientation code is passed on regardless of IsEnabled and of the poll period. It starts
    // as 6 on both sides, so nothing is posted until the device reports another code.
    if (static_cast<double>(mLastOrientationCode) != mRecord[3]) {
        mLastOrientationCode = static_cast<int>(mRecord[3]);
        if (Message* message = CreateMessage(mAllocator)) {
            message->SetInt(0, mLastOrientationCode);
            mMessageServer->MessagePost(Message::kMsgRawDeviceOrientationChanged, message, 0, nullptr);
        }
    }
}

// Returns null when there is no system or its accelerometer count is not positive, so no module is
// created for a missing device.
Module* AllocAccelerometerModule(ICoreAllocator* allocator, ISystem* system, const void*) {
    if (!system || system->GetPropertyAsInt("sys.accelerometerCount") <= 0) return nullptr;
    return Accelerometer::Create(allocator);
}

void RegisterAccelerometerModule() {
    ModuleRegistryEntry entry(&AllocAccelerometerModule, kModuleTypeIdAccelerometer, 0, Accelerometer::kModuleName,
                              "accelerometer", ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(Accelerometer::kModuleName, entry);
}

namespace {
// The system asks once at start-up whether the device exists, to set "sys.accelerometerCount".
struct AccelerometerSupportHook {
    // The constructor of this global object installs the query during static initialisation, with
    // no explicit call.
    AccelerometerSupportHook() { SetAccelerometerSupportQuery(&AccelerometerQnx::IsSupported); }
} gAccelerometerSupportHook;
}  // namespace

}  // namespace Vimble
}  // namespace Qel
