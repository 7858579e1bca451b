/*
 * Tracks battery level and power state and reports changes as standard messages and listener
 * calls. On update messages BatteryQnx reads two power service objects, the level at the poll
 * period and the charger on each update, and posts what it finds as raw messages. HandleMessage
 * takes those back in, and Battery scales the level, drops values equal to the stored ones and
 * notifies about the rest. The stored level also feeds the low level warning and decides whether a
 * connected charger counts as charging or full.
 */
#include "platform/sensors/Battery.h"

#include <fcntl.h>

#include <cstring>

#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"

namespace Qel {
namespace Vimble {

namespace {
// Init and Shutdown share this list, which keeps adding and removing handlers in step.
constexpr Message::Id kBatteryIds[] = {Message::kMsgRawBatteryLevelLow, Message::kMsgRawBatteryLevelChanged,
                                       Message::kMsgRawBatteryStateChanged, Message::kMsgStdUpdate};
}

Battery* Battery::Create(ICoreAllocator* allocator) {
    return CreateObject<BatteryQnx>(allocator, "QelmCore::BatteryQnx", kFlagPermanent, 8);
}

Battery::Battery() : mPollStopwatch(Qel::StdC::Stopwatch::kUnitMilliseconds, 0, false) {}

bool Battery::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<IBattery>::Init(system, info, allocator);
    mListeners.SetAllocator("QelmCore::Battery::mListeners", allocator);
    // Fetched here and not in the constructor, where a virtual call would not reach a derived
    // class's override.
    mLowLevelThreshold = GetDefaultLowLevelThreshold();
    RestartTimer();
    if (mMessageServer)
        for (Message::Id id : kBatteryIds) mMessageServer->AddHandler(this, id, false, 0);
    // The first polls come after the handlers are added, so the raw messages they post have a
    // receiver. Without them the level would stay unknown until the first poll period ends, 60
    // seconds by default.
    PollPlatformBatteryLevel();
    PollPlatformPowerState();
    return true;
}

bool Battery::Shutdown() {
    mPollStopwatch.Stop();
    if (mMessageServer)
        for (Message::Id id : kBatteryIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    return ParametrizedModule<IBattery>::Shutdown();
}

bool Battery::HandleMessage(uint32_t id, void* data) {
    const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
    switch (id) {
        case Message::kMsgStdUpdate:
            OnUpdate();
            break;
        case Message::kMsgRawBatteryLevelLow:
            // Needs no payload, as the warning carries the stored level.
            OnRawBatteryLevelLow();
            break;
        case Message::kMsgRawBatteryLevelChanged:
            if (message) OnRawBatteryLevelChanged(message->GetFloat(0));
            break;
        case Message::kMsgRawBatteryStateChanged:
            if (message) OnRawPowerStateChanged(static_cast<PowerState>(message->GetInt(0)));
            break;
        default:
            break;
    }
    return true;
}

// The new threshold is tested at once: with the level at 0.15, raising it from 0.1 to 0.2 warns
// now rather than at the next level change.
void Battery::SetLowLevelThreshold(float threshold) {
    mLowLevelThreshold = threshold;
    CheckLowLevel();
}

void Battery::SetLevelPollPeriodMs(unsigned periodMs) {
    // Setting the same period again leaves the running timer alone; restarting it on each call
    // could put off the poll for ever.
    if (periodMs == mLevelPollPeriodMs) return;
    mLevelPollPeriodMs = periodMs;
    if (periodMs == 0)
        mPollStopwatch.Stop();
    else
        RestartTimer();
}

void Battery::SetLevelPollFrequency(float hertz) {
    // A rate that is not a positive finite number turns polling off instead of dividing into garbage.
    if (!(hertz > 0.0f) || hertz != hertz) {
        SetLevelPollPeriodMs(0);
        return;
    }
    // For example 0.5 Hz gives 2000 ms. The cap avoids an undefined conversion when a tiny rate
    // gives a period beyond the range of unsigned.
    float period = 1000.0f / hertz;
    SetLevelPollPeriodMs(period >= 4294967295.0f ? 4294967295u : static_cast<unsigned>(period));
}

// Zero stands for polling switched off and avoids a division by zero. The result comes from the
// truncated period, so 3 Hz is stored as 333 ms and read back as about 3.003.
float Battery::GetLevelPollFrequency() const {
    return mLevelPollPeriodMs == 0 ? 0.0f : 1000.0f / static_cast<float>(mLevelPollPeriodMs);
}

// Does nothing unless the derived class has declared polling support, which must therefore happen
// before Init.
void Battery::RestartTimer() {
    if (mPollingSupported) mPollStopwatch.SetTimeLimit(mLevelPollPeriodMs, true);
}

void Battery::OnUpdate() {
    // The period is tested first, so a stopped timer is not consulted while polling is off.
    if (mLevelPollPeriodMs != 0 && mPollStopwatch.IsTimeUp()) {
        PollPlatformBatteryLevel();
        RestartTimer();
    }
}

void Battery::OnRawBatteryLevelLow() {
    OnStdBatteryLevelLow();
}

// The conversion is virtual: the base returns the raw value, while BatteryQnx turns 85 per cent
// into 0.85.
void Battery::OnRawBatteryLevelChanged(float rawLevel) {
    OnStdBatteryLevelChanged(RawToStdBatteryLevel(rawLevel));
}

void Battery::OnRawPowerStateChanged(PowerState state) {
    OnStdPowerStateChanged(state);
}

void Battery::OnStdBatteryLevelLow() {
    NotifyLevelLow();
}

void Battery::OnStdBatteryLevelChanged(float level) {
    // Exact comparison is enough because equal percentages give the same float. It also means that
    // polling an unchanged level notifies nobody.
    if (level == mLevel) return;
    // Stored before notifying, so a listener that calls GetLevel sees the new value. The low level
    // check comes last, so the change is announced before any warning about it.
    mLevel = level;
    NotifyLevelChanged();
    CheckLowLevel();
}

void Battery::OnStdPowerStateChanged(PowerState state) {
    if (state == mPowerState) return;
    mPowerState = state;
    NotifyPowerStateChanged();
}

// Warns once per fall and arms again when the level rises above the threshold. With a threshold of
// 0.1, the levels 0.11, 0.10, 0.09, 0.20, 0.10 warn at the first 0.10 and at the last. The unknown
// level -1 lies below any normal threshold, so it is excluded by name.
void Battery::CheckLowLevel() {
    if (mLevel > mLowLevelThreshold || mLevel == -1.0f) {
        mLowLevelNotified = false;
    } else if (!mLowLevelNotified) {
        NotifyLevelLow();
        mLowLevelNotified = true;
    }
}

void Battery::NotifyLevelChanged() {
    // This message is a stack object, so no handler may keep a pointer to it after the send. The
    // raw messages, which are posted, come from CreateMessage instead.
    Message message(mAllocator);
    message.SetFloat(0, mLevel);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdBatteryLevelChanged, &message);
    void* sender = AsIModule();
    // A copy gives each listener in this round the same level, even if one of them causes mLevel
    // to change.
    float level = mLevel;
    mListeners.Notify([&](IBatteryListener* listener) { listener->OnBatteryLevelChange(sender, level); });
}

// Also reached straight from a raw low message, without a threshold test; the level sent is then
// the last one stored, or -1 if none has arrived.
void Battery::NotifyLevelLow() {
    Message message(mAllocator);
    message.SetFloat(0, mLevel);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdBatteryLevelLow, &message);
    void* sender = AsIModule();
    float level = mLevel;
    mListeners.Notify([&](IBatteryListener* listener) { listener->OnBatteryLevelLow(sender, level); });
}

void Battery::NotifyPowerStateChanged() {
    Message message(mAllocator);
    message.SetInt(0, mPowerState);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdBatteryStateChanged, &message);
    void* sender = AsIModule();
    PowerState state = mPowerState;
    mListeners.Notify([&](IBatteryListener* listener) { listener->OnPowerStateChange(sender, state); });
}

// -------------------------------------------------------------------------------------------------------------

BatteryQnx::BatteryQnx() {
    memset(mReadBuffer, 0, sizeof(mReadBuffer));
    mBatteryFd = pps_open(kBatteryPpsInputPath, O_RDONLY);
    pps_decoder_initialize(&mBatteryDecoder, nullptr);
    mChargerFd = pps_open(kChargerPpsInputPath, O_RDONLY);
    pps_decoder_initialize(&mChargerDecoder, nullptr);
    // Set in the constructor because Init calls RestartTimer, which starts the timer only when
    // this is true.
    mPollingSupported = true;
}

// Both decoders are initialised whether or not their object opened, so they are cleaned up
// unconditionally, while only valid descriptors are closed.
BatteryQnx::~BatteryQnx() {
    pps_decoder_cleanup(&mBatteryDecoder);
    if (mBatteryFd >= 0) pps_close(mBatteryFd);
    pps_decoder_cleanup(&mChargerDecoder);
    if (mChargerFd >= 0) pps_close(mChargerFd);
}

// The charger is checked on each update and not just when the level timer ends, so plugging in is
// noticed quickly. ReadObject returns early when nothing is pending.
void BatteryQnx::OnUpdate() {
    Battery::OnUpdate();
    PollPlatformPowerState();
}

// On success the decoder is left inside the parsed object, so the caller must pop it once; after
// false there is nothing to pop. Both objects share mReadBuffer, so each read overwrites the text
// of the one before.
bool BatteryQnx::ReadObject(int fd, pps_decoder_t& decoder) {
    // An object that failed to open, or a failed pending-input test, is no news.
    if (fd < 0 || ionotify(fd, _NOTIFY_ACTION_POLL, _NOTIFY_COND_INPUT, nullptr) <= 0) return false;
    ssize_t count = pps_read(fd, mReadBuffer, sizeof(mReadBuffer) - 1);
    if (count <= 0) return false;
    // The parser expects a C string, which is why the read above leaves one byte free: at most
    // 1023 bytes of text plus the terminator.
    mReadBuffer[count] = '\0';
    pps_decoder_parse_pps_str(&decoder, mReadBuffer);
    pps_decoder_push(&decoder, nullptr);
    return true;
}

void BatteryQnx::PollPlatformBatteryLevel() {
    if (!ReadObject(mBatteryFd, mBatteryDecoder)) return;
    int percent = 0;
    bool found = pps_decoder_get_int(&mBatteryDecoder, "StateOfCharge", &percent) == PPS_DECODER_OK;
    // Popped before any of the returns below, so the decoder is balanced on each path.
    pps_decoder_pop(&mBatteryDecoder);
    // An object without the attribute reports nothing rather than a made-up level.
    if (!found || !mMessageServer) return;
    Message* message = CreateMessage(mAllocator);
    if (!message) return;
    message->SetFloat(0, static_cast<float>(percent));
    mMessageServer->MessagePost(Message::kMsgRawBatteryLevelChanged, message, 0, nullptr);
}

void BatteryQnx::PollPlatformPowerState() {
    if (!ReadObject(mChargerFd, mChargerDecoder)) return;
    const char* info = nullptr;
    bool found = pps_decoder_get_string(&mChargerDecoder, "ChargerInfo", &info) == PPS_DECODER_OK && info;
    int state = kPowerStateUnplugged;
    // Full means plugged in with a stored level of exactly 1.0, which 100 per cent divided by 100
    // yields. Any text other than "PLUGGED" counts as unplugged, but a missing attribute posts
    // nothing.
    if (found && strcmp(info, "PLUGGED") == 0) state = mLevel == 1.0f ? kPowerStateFull : kPowerStateCharging;
    pps_decoder_pop(&mChargerDecoder);
    if (!found || !mMessageServer) return;
    Message* message = CreateMessage(mAllocator);
    if (!message) return;
    message->SetInt(0, state);
    mMessageServer->MessagePost(Message::kMsgRawBatteryStateChanged, message, 0, nullptr);
}

// Returns null unless the system reports battery state as available, so callers must expect no
// module.
Module* AllocBatteryModule(ICoreAllocator* allocator, ISystem* system, const void*) {
    if (!system || !system->GetPropertyAsBool("sys.batteryStateAvailable")) return nullptr;
    return Battery::Create(allocator);
}

void RegisterBatteryModule() {
    ModuleRegistryEntry entry(&AllocBatteryModule, kModuleTypeIdBattery, 0, Battery::kModuleName, "battery",
                              ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(Battery::kModuleName, entry);
}

}  // namespace Vimble
}  // namespace Qel
