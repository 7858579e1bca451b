// audio-dac-demo: plays a test tone (or silence) through the engine's output stage for a number of seconds of
// device time, then shuts the engine down.
//
//   audio-dac-demo [--device SPEC] [--tone HZ] [--amplitude A] [--seconds S] [--silent]
//
// SPEC is what QUORVANE_AUDIO_DEVICE takes (alsa[:NAME], null[,speed=K], wav:FILE[,speed=K]). Prints the frames the
// device received and the underruns, the wall time, the processor time of the output threads and how long the
// shutdown took.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/plugins/Send.h"
#include "audio/plugins/SubMix.h"
#include "compat/asound/Asound.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/audio/support/TonePlugIn.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Audio::Core;

namespace {

// The usage line: on standard output with status 0 when asked for, else on standard error with status 2.
int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: audio-dac-demo [--device SPEC] [--tone HZ] [--amplitude A] [--seconds S] [--silent]\n");
    return asked ? 0 : 2;
}

// Accepts a number that fills the whole text and lies in low to high, both included. "2s" fails
// because strtod stops at the s, and NaN fails because the range test is written as a negated
// "inside". On failure *out keeps its value.
bool ParseNumber(const char* text, double low, double high, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!text[0] || *end || !(v >= low && v <= high)) return false;
    *out = v;
    return true;
}

// User plus system time of all threads of the process. Taking ThreadCpuSeconds of the main thread
// away leaves the time of the other threads.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    const char* device = nullptr;
    double frequency = 1000.0, amplitude = 0.5, seconds = 2.0;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch and ends in the usage
        // line.
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--help")) return Usage(true);
        if (!std::strcmp(argv[i], "--device") && more) {
            device = argv[++i];
        } else if (!std::strcmp(argv[i], "--tone") && more) {
            // The upper limit is half the mixer rate of 22050 set below, the highest frequency
            // that rate can represent.
            if (!ParseNumber(argv[++i], 0.0, 11025.0, &frequency)) return Usage();
        } else if (!std::strcmp(argv[i], "--amplitude") && more) {
            if (!ParseNumber(argv[++i], 0.0, 1000.0, &amplitude)) return Usage();
        } else if (!std::strcmp(argv[i], "--seconds") && more) {
            if (!ParseNumber(argv[++i], 0.0, 86400.0, &seconds)) return Usage();
        } else if (!std::strcmp(argv[i], "--silent")) {
            silent = true;
        } else {
            return Usage();
        }
    }
    // Chosen before the output stage is created further down; without --device the setting is left
    // alone.
    if (device) Qel::Asound::SetDeviceSpec(device);

    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    Qel::Jobs::SetAllocatorPtr(allocator);
    // The system is handed a pointer to this scheduler, so the scheduler has to outlive it: at the
    // end system->Release() comes before scheduler.Destroy().
    Qel::Jobs::JobScheduler scheduler;
    Qel::Jobs::JobScheduler::Parameters p;
    p.SetCallingThreadMayRunJobsImmediate(true);
    p.SetCallingThreadMayRunJobsDeferred(true);
    p.SetProfilingEnabled(false);
    if (!scheduler.Initialize(p)) {
        std::fprintf(stderr, "audio-dac-demo: the job scheduler does not start\n");
        return 1;
    }
    System* system = System::CreateInstance(allocator, 0x20000);
    if (!system) {
        std::fprintf(stderr, "audio-dac-demo: no audio system\n");
        return 1;
    }
    system->SetMixerJobScheduler(&scheduler);
    system->SetMixerSampleRate(22050.0f);
    PlugInRegistry* registry = system->GetPlugInRegistry();
    // Registration comes before the first voice is made. The tone voice below is built from the
    // Send and tone descriptors registered here.
    registry->RegisterPlugInRunTime(SubMix::GetPlugInDescRunTime());
    registry->RegisterPlugInRunTime(Send::GetPlugInDescRunTime());
    registry->RegisterPlugInRunTime(Dac::GetPlugInDescRunTime());
    registry->RegisterPlugInRunTime(QvTest::ToneDesc());

    // The clocks start before the output stage is created, so its set-up counts in the wall and
    // processor times.
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds() - ThreadCpuSeconds();
    Dac* dac = static_cast<Dac*>(Util::CreateBasicMasteringVoice());
    if (!dac) {
        std::fprintf(stderr, "audio-dac-demo: the output stage could not be created\n");
        system->Release();
        return 1;
    }
    if (!silent) {
        Param params[2];
        params[0].SetFloat(static_cast<float>(frequency));
        params[0].SetTypeInfo(kParameterTypeFloat);
        params[1].SetFloat(static_cast<float>(amplitude));
        params[1].SetTypeInfo(kParameterTypeFloat);
        // The chain in order: the tone generator, whose parameters are frequency and then
        // amplitude, followed by a send, both with 2 channels.
        const PlugInConfig1 configs[] = {{params, QvTest::ToneDesc(), 2}, {nullptr, Send::GetPlugInDescRunTime(), 2}};
        // One lock spans creation and connection, so nothing else that takes it finds the voice
        // without its route to the mastering submix.
        system->Lock();
        Voice* tone = Voice::CreateInstance(system, 2, configs);
        // Plug-in 1 is the send, the second entry of configs; its signal carries the tone into the
        // mastering submix.
        if (tone) tone->GetPlugIn(1)->GetSignal(0)->Connect(system->GetMasteringSubMix()->GetSignal(0));
        system->Unlock();
        if (!tone) std::fprintf(stderr, "audio-dac-demo: the tone voice could not be created\n");
    }

    // Waits for frames, not for time: 2 seconds mean 96000 frames at 48000 a second, and a device
    // that takes them faster than real time ends the run sooner. The count is polled about once a
    // millisecond, so the final figure can lie past the target.
    const uint64_t target = static_cast<uint64_t>(seconds * 48000.0);
    while (dac->GetFramesWritten() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The counters are read before system->Release(), after which dac is no longer used.
    const uint64_t frames = dac->GetFramesWritten();
    const uint32_t underruns = dac->GetUnderrunCount();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Subtracting the main thread's own time keeps the polling loop out of the figure; cpu0 is the
    // same difference taken at the start.
    const double cpu = ProcessCpuSeconds() - ThreadCpuSeconds() - cpu0;

    // Times the release of the system alone; destroying the scheduler is not included.
    const auto stop = std::chrono::steady_clock::now();
    system->Release();
    const double shutdown = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
    scheduler.Destroy();

    std::printf("frames %llu, underruns %u\n", static_cast<unsigned long long>(frames), underruns);
    // The percentage is processor time over wall time, so 0.1 s in a run of 2 s gives 5 % and
    // several busy threads can pass 100 %. A wall time of 0 prints 0 instead of dividing.
    std::printf("wall %.3f s, output threads %.3f s of processor (%.2f %% of a core), shutdown %.1f ms\n", wall, cpu,
                wall > 0 ? 100.0 * cpu / wall : 0.0, 1000.0 * shutdown);
    return 0;
}
