/*
 * Supplies plug-in descriptors for the core's tests, with the callbacks that make each plug-in do
 * something a test can observe. A descriptor starts as a plain one from MakeDesc; the functions
 * with more to offer then replace its size, create, process or table fields. The size and create
 * callbacks of a descriptor have to speak of the same class, because one reports the bytes and the
 * other constructs the object in them. What the plug-ins see and do goes through three objects
 * shared by the whole process: the counters, the source's settings and progress, and the
 * recorder's log. ResetCounters therefore has to run before a test that relies on fresh values.
 */
#include "tests/audio/support/TestPlugIns.h"

#include <cstddef>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"

namespace QvTest {

namespace {

PlugInCounters gCounters;

int NoPreProcess(PlugIn*, Mixer*, bool, int requested) {
    return requested;
}
int CountProcess(PlugIn*, Mixer*, bool) {
    ++gCounters.processed;
    // A non-zero result keeps the plug-in going; SourceProcess returns 0 when it has nothing left
    // to play.
    return 1;
}
const PlugInModule kModule = {0, &NoPreProcess, &CountProcess};
const PlugInModule kEffectModule = {0, nullptr, &CountProcess};
const ChannelMapPair kAnyMap[] = {{-2, -4}, {-1, 0}};

// A plug-in class with nothing of its own beyond its signals.
template <int Signals>
class Plain : public PlugIn {
public:
    // C++ has no arrays of length zero, so a class without signals still carries one spare
    // element, which PlainCreate<0> never hands over.
    Signal mSignals[Signals > 0 ? Signals : 1];
};

template <int Signals>
uint32_t PlainSize(const PlugInConfig1*) {
    return sizeof(Plain<Signals>);
}
template <int Signals>
bool PlainCreate(PlugIn* memory, const Param*) {
    if constexpr (Signals > 0)
        PlugIn::InitializeWith(PlugInMemory<Plain<Signals>>(memory), nullptr, &Plain<Signals>::mSignals, nullptr);
    else
        PlugIn::Initialize(PlugInMemory<Plain<Signals>>(memory), 0, 0, nullptr);
    return true;
}

PlugInDescRunTime MakeDesc(const char* name, uint32_t id, uint8_t type) {
    // The empty braces clear what is not set below, so a plain descriptor has no parameters,
    // events or signals until a caller adds both the table and its count.
    PlugInDescRunTime d{};
    d.mpName = name;
    d.mpGetSize = &PlainSize<0>;
    d.mpCreateInstance = &PlainCreate<0>;
    // Types above the time base get the module without a PreProcess; the lower ones get one that
    // accepts the requested sample count as it is.
    d.mpModule = type <= kPlugInTypeTimeBase ? &kModule : &kEffectModule;
    d.mpChannelMaps = kAnyMap;
    d.mId = id;
    d.mType = type;
    return d;
}

}  // namespace

PlugInCounters& Counters() {
    return gCounters;
}

void ResetCounters() {
    gCounters = PlugInCounters();
    // The source and the recorder are reached through their accessors because their objects are
    // defined further down. Assigning a new SourceControl also rewinds `delivered` and `passes`
    // and empties `requests`, so the next source starts at sample 1 again.
    Source() = SourceControl();
    Recorded() = RecorderLog();
}

PlugInDescRunTime* TypeDesc(int type) {
    // The index in the array equals the type number, so `type` has to be 0 to 6.
    static PlugInDescRunTime descs[7] = {MakeDesc("Type0", MakeId("Ty00"), 0), MakeDesc("Type1", MakeId("Ty01"), 1),
                                         MakeDesc("Type2", MakeId("Ty02"), 2), MakeDesc("Type3", MakeId("Ty03"), 3),
                                         MakeDesc("Type4", MakeId("Ty04"), 4), MakeDesc("Type5", MakeId("Ty05"), 5),
                                         MakeDesc("Type6", MakeId("Ty06"), 6)};
    return &descs[type];
}

void TestEffect::ReleaseEvent() {
    ++gCounters.releaseEvents;
    // The system was given the address of mTimer, a member of this object, so the timer has to be
    // taken out before the object goes. mbTimer is set only after AddTimer succeeded, so a timer
    // that was never added is not removed.
    if (mbTimer) {
        GetSystem()->RemoveTimer(&mTimer);
        SetPauseTimerHandle(nullptr);
    }
}

void TestEffect::EventEvent(unsigned event, Param* params) {
    // The result goes into the second parameter, and the cast cuts towards zero: the default input
    // 2.0 gives 20, and 2.57 gives 25. Other events leave their parameters alone.
    if (event == 1) params[1].SetInt(static_cast<int32_t>(params[0].GetFloat() * 10.0f));
}

void TestEffect::OnAttribute(int index, Param*) {
    ++gCounters.attributeCallbacks;
    gCounters.lastAttributeIndex = index;
}

void TestEffect::TimerTick(void*, float) {
    ++gCounters.timerRuns;
}

namespace {

// Constructor parameter 0 (bool: own a pause timer), attributes 0 to 6, event 1's two parameters.
ParameterDescRunTime gEffectParams[] = {
    {0, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},   {0, kParameterTypeFloat, 0, Param(1.0), 0.0, 100000.0, 0},
    {0, kParameterTypeBool, 0, Param(1.0), 0.0, 1.0, 0},   {0, kParameterTypeInt, 0, Param(-3.7), -10.0, 10.0, 0},
    {0, kParameterTypeUInt, 0, Param(7.9), 0.0, 10.0, 0},  {0, kParameterTypeDouble, 0, Param(0.25), 0.0, 1.0, 0},
    {0, kParameterTypeString, 0, Param(5.0), 0.0, 0.0, 0}, {0, kParameterTypePointer, 0, Param(6.0), 0.0, 0.0, 0},
    {0, kParameterTypeFloat, 0, Param(2.0), 0.0, 10.0, 0}, {1, kParameterTypeInt32, 0, Param(0.0), -100.0, 100.0, 0},
};
// The first number is the event's parameter count. Event 1's two parameters are the last two rows
// of gEffectParams, after one constructor parameter and seven attributes.
const EventDescRunTime gEffectEvents[] = {{0, 0}, {2, 0}};

uint32_t EffectSize(const PlugInConfig1*) {
    return sizeof(TestEffect);
}

bool EffectCreate(PlugIn* memory, const Param* params) {
    auto* e = PlugIn::InitializeWith(PlugInMemory<TestEffect>(memory), &TestEffect::mAttributes, nullptr, nullptr);
    // A pointer to a member of the derived class does not convert to one of the base class by
    // itself, hence the cast.
    e->SetAttributeEvent(static_cast<PlugIn::AttributeCallback>(&TestEffect::OnAttribute));
    Param defaults[1];
    // Without parameters from the caller the defaults come from the descriptor. There the flag is
    // 0.0, so an effect made that way has no timer.
    if (!params) {
        InitConstructorParams(e->GetSystem(), e->GetPlugInHandle(), defaults);
        params = defaults;
    }
    if (params[0].GetBool()) {
        // Creation fails when the timer cannot be added, and it does so before mbTimer is set, so
        // ReleaseEvent will not try to remove it.
        if (e->GetSystem()->AddTimer(&e->mTimer, &TestEffect::TimerTick, e, "TestEffect", 0, 0) != 0) return false;
        e->mbTimer = true;
        e->SetPauseTimerHandle(&e->mTimer);
    }
    return true;
}

void SendDisconnected(PlugIn*, Signal* s) {
    ++gCounters.disconnects;
    const float last[2] = {0.8f, 0.8f};
    MixBuffer* b = s->GetMixBuffer();
    // The declick is added while the buffer is locked; a new early return between the two calls
    // would leave it locked.
    b->LockUnshared();
    b->AddDeclick(last);
    b->UnlockUnshared();
}

const SignalDescRunTime kOutputSignal[] = {{0, kSignalTypeOutput}};
const SignalDescRunTime kInputSignal[] = {{0, kSignalTypeInput}};

// Differs from PlainCreate<1> only in passing the disconnect handler. The class is the same, which
// is why SendDesc can use PlainSize<1>.
bool SendCreate(PlugIn* memory, const Param*) {
    PlugIn::InitializeWith(PlugInMemory<Plain<1>>(memory), nullptr, &Plain<1>::mSignals, &SendDisconnected);
    return true;
}

// Counts its release event and its destructor separately, so a test can see which of the two a
// failed creation led to.
class Failing : public PlugIn {
public:
    ~Failing() override { ++gCounters.destructors; }
    void ReleaseEvent() override { ++gCounters.releaseEvents; }
};
uint32_t FailingSize(const PlugInConfig1*) {
    return sizeof(Failing);
}
bool FailingCreate(PlugIn* memory, const Param*) {
    PlugIn::Initialize(PlugInMemory<Failing>(memory), 0, 0, nullptr);
    return false;
}

}  // namespace

PlugInDescRunTime* EffectDesc() {
    // The lambda runs once, on the first call. Later calls return the same writable object, so a
    // change made through the pointer stays for the tests that follow in the process.
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestEffect", MakeId("TEf0"), kPlugInTypeEffect);
        x.mpGetSize = &EffectSize;
        x.mpCreateInstance = &EffectCreate;
        x.mpParameters = gEffectParams;
        x.mpEvents = gEffectEvents;
        x.mNumConstructorParameters = 1;
        // The three counts divide gEffectParams between them: 1 + 7 rows, then the two rows of
        // event 1. A row added to the table needs its count changed too.
        x.mNumAttributes = 7;
        x.mNumEvents = 2;
        return x;
    }();
    return &d;
}

PlugInDescRunTime* SendDesc() {
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestSend", MakeId("TSn0"), kPlugInTypeEffect);
        x.mpGetSize = &PlainSize<1>;
        x.mpCreateInstance = &SendCreate;
        x.mpSignals = kOutputSignal;
        x.mNumSignals = 1;
        return x;
    }();
    return &d;
}

PlugInDescRunTime* SubMixDesc() {
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestSubMix", MakeId("TSb0"), kPlugInTypeMixInput);
        x.mpGetSize = &PlainSize<1>;
        x.mpCreateInstance = &PlainCreate<1>;
        x.mpSignals = kInputSignal;
        x.mNumSignals = 1;
        return x;
    }();
    return &d;
}

PlugInDescRunTime* DacDesc() {
    static PlugInDescRunTime d = MakeDesc("TestDac", MakeId("Dac0"), kPlugInTypeOutput);
    return &d;
}

PlugInDescRunTime* FailingDesc() {
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestFailing", MakeId("TFl0"), kPlugInTypeEffect);
        x.mpGetSize = &FailingSize;
        x.mpCreateInstance = &FailingCreate;
        return x;
    }();
    return &d;
}

namespace {

SourceControl gSource;
RecorderLog gRecorded;

int SourcePreProcess(PlugIn*, Mixer*, bool, int requested) {
    gSource.requests.push_back(requested);
    return requested;
}

// With chunks {100, 300}, a total of 450 and requests of 256, the passes deliver 100, then 256
// (300 cut to the request), then 94 (100 cut to what is left), and the next call returns 0.
int SourceProcess(PlugIn*, Mixer* mixer, bool) {
    const int left = gSource.total - gSource.delivered;
    if (left <= 0) return 0;
    // `passes` picks the size in turn, so chunkCount has to be 1 to 8, the length of `chunks`.
    int n = gSource.chunks[gSource.passes % gSource.chunkCount];
    if (n > left) n = left;
    if (!gSource.requests.empty() && n > gSource.requests.back()) n = gSource.requests.back();
    ++gSource.passes;
    for (int c = 0; c < gSource.channels; ++c) {
        float* x = mixer->GetSrcSampleBuffer()->LockChannel(static_cast<unsigned>(c));
        // `delivered` moves on only after the channel loop, so the channels carry the same
        // numbers. After 100 delivered samples the next one is 101.
        for (int i = 0; i < n; ++i) x[i] = static_cast<float>(gSource.delivered + i + 1);
    }
    gSource.delivered += n;
    mixer->SetSrcNumSamples(n);
    mixer->SetSrcNumChannels(gSource.channels);
    mixer->SetSrcSampleRate(gSource.rate);
    return 1;
}

int RecorderProcess(PlugIn*, Mixer* mixer, bool bFirstRun) {
    ++gRecorded.runs;
    if (bFirstRun) ++gRecorded.firstRuns;
    const float* x = mixer->GetSrcSampleBuffer()->LockChannel(0);
    // A whole frame is copied on each run, so `samples` grows by kFrameSamples however few samples
    // the source delivered.
    gRecorded.samples.insert(gRecorded.samples.end(), x, x + Mixer::kFrameSamples);
    return 1;
}

const PlugInModule kSourceModule = {0, &SourcePreProcess, &SourceProcess};
const PlugInModule kRecorderModule = {0, nullptr, &RecorderProcess};

}  // namespace

SourceControl& Source() {
    return gSource;
}

RecorderLog& Recorded() {
    return gRecorded;
}

PlugInDescRunTime* SourceDesc() {
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestSource", MakeId("TSo0"), kPlugInTypeSource);
        // Only the module is replaced. Size and creation stay those of Plain<0>, since the
        // progress lives in gSource; two sources playing at once would share it.
        x.mpModule = &kSourceModule;
        return x;
    }();
    return &d;
}

PlugInDescRunTime* RecorderDesc() {
    static PlugInDescRunTime d = [] {
        PlugInDescRunTime x = MakeDesc("TestRecorder", MakeId("TRe0"), kPlugInTypeEffect);
        x.mpModule = &kRecorderModule;
        return x;
    }();
    return &d;
}

}  // namespace QvTest
