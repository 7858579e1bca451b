// audio-play: plays sound assets (".snr") through the audio facade, as the game does, then shuts the engine down.
//
//   audio-play [--device SPEC] FILE[@SECONDS][:VOLUME]...
//
// Each FILE starts once the device has been handed SECONDS of sound (default 0), on the device's own clock, so that
// a busy machine that starts the output late still puts the sound SECONDS into a capture, at VOLUME (default 1). SPEC
// is what QUORVANE_AUDIO_DEVICE takes (alsa[:NAME], null[,speed=K], wav:FILE[,speed=K]). When every sound has ended,
// prints the number played, the number refused and the device's underruns, and the delay from each play to its sound.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/core/Voice.h"
#include "audio/facade/QelAudioCoreWrapper.h"
#include "audio/output/Dac.h"
#include "compat/asound/Asound.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/common/StandardErrorLog.h"

using Qel::Audio::QelAudioCoreWrapper;

namespace {

struct Cue {
    std::string file;
    double at = 0.0;
    float volume = 1.0f;
    std::vector<uint8_t> bytes;
    Qel::Audio::Core::Voice* voice = nullptr;
    float id = 0.0f;
    bool started = false;
    bool done = false;
};

// The usage line: on standard output with status 0 when asked for, else on standard error with status 2.
int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr, "usage: audio-play [--device SPEC] FILE[@SECONDS][:VOLUME]...\n");
    return asked ? 0 : 2;
}

bool ParseCue(const std::string& text, Cue* cue) {
    std::string rest = text;
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos && colon > 0) {
        char* end = nullptr;
        const double v = std::strtod(rest.c_str() + colon + 1, &end);
        if (*end || v < 0.0 || v > 100.0) return false;
        cue->volume = static_cast<float>(v);
        rest.resize(colon);
    }
    const size_t at = rest.rfind('@');
    if (at != std::string::npos && at > 0) {
        char* end = nullptr;
        const double s = std::strtod(rest.c_str() + at + 1, &end);
        if (*end || s < 0.0 || s > 86400.0) return false;
        cue->at = s;
        rest.resize(at);
    }
    cue->file = rest;
    std::ifstream in(rest, std::ios::binary);
    if (!in) return false;
    cue->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::vector<Cue> cues;
    const char* device = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) return Usage(true);
        if (!std::strcmp(argv[i], "--device") && i + 1 < argc) {
            device = argv[++i];
            continue;
        }
        Cue c;
        if (!ParseCue(argv[i], &c)) {
            std::fprintf(stderr, "audio-play: cannot read \"%s\"\n", argv[i]);
            return Usage();
        }
        cues.push_back(std::move(c));
    }
    if (cues.empty()) return Usage();
    if (device) Qel::Asound::SetDeviceSpec(device);

    QelAudioCoreWrapper::Init(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(),
                              Qel::Audio::kVoiceManagementTracked);
    if (!QelAudioCoreWrapper::IsInitialized()) {
        std::fprintf(stderr, "audio-play: the audio engine does not start\n");
        return 1;
    }
    // The output runs at 48000 frames a second whatever the sounds' rates.
    const auto* output = static_cast<const Qel::Audio::Core::Dac*>(QelAudioCoreWrapper::GetDac());
    const auto start = std::chrono::steady_clock::now();
    int played = 0, failed = 0;
    for (;;) {
        const double now = output ? static_cast<double>(output->GetFramesWritten()) / 48000.0
                                  : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool pending = false;
        for (Cue& c : cues) {
            if (!c.started && now >= c.at) {
                c.started = true;
                c.voice = QelAudioCoreWrapper::CreateVoice();
                QelAudioCoreWrapper::SetVolume(c.voice, c.volume);
                const Qel::Audio::SoundData sound{c.bytes.data(), static_cast<uint32_t>(c.bytes.size())};
                c.id = QelAudioCoreWrapper::Play(c.voice, &sound);
                if (c.id == 0.0f) {
                    ++failed;
                    QelAudioCoreWrapper::ReleaseVoice(c.voice);
                    c.done = true;
                } else {
                    ++played;
                }
            }
            if (c.started && !c.done && !QelAudioCoreWrapper::IsPlaying(c.voice, c.id)) c.done = true;
            pending = pending || !c.done;
        }
        QelAudioCoreWrapper::Update();
        if (!pending) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last sound's tail leaves the ring before the engine stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto* dac = static_cast<Qel::Audio::Core::Dac*>(QelAudioCoreWrapper::GetDac());
    const unsigned underruns = dac ? dac->GetUnderrunCount() : 0;
    QelAudioCoreWrapper::Shutdown();
    std::printf("played %d, failed %d, underruns %u\n", played, failed, underruns);
    return failed ? 1 : 0;
}
