/*
 * Sits in front of the audio facade: play and stop hand each call on and write a line when a sound
 * has started or is cut short, and each update adds a line for new silence. The DAC's counters
 * give the frame numbers, and the sound bank's tables turn pointers into slots. open has to come
 * first, since without a file the calls are only passed on.
 */
#include "tools/quorvane/SoundLog.h"

#include <algorithm>

#include "audio/output/Dac.h"
#include "engine/core/SoundBank.h"

namespace Quorvane::Tools {

bool SoundLog::open(const std::string& path) {
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

SoundLog::~SoundLog() {
    if (m_file) std::fclose(m_file);
}

unsigned long long SoundLog::outputFrame() {
    // What the device has taken and what waits in the ring before the audio thread mixes the next frame.
    auto* dac = static_cast<Qel::Audio::Core::Dac*>(Qel::Audio::QelAudioCoreWrapper::GetDac());
    return dac ? dac->GetFramesWritten() + dac->GetOutputFrameCount() : 0;
}

void SoundLog::noteUnderruns() {
    auto* dac = static_cast<Qel::Audio::Core::Dac*>(Qel::Audio::QelAudioCoreWrapper::GetDac());
    if (!dac || !m_file) return;
    const unsigned underruns = dac->GetUnderrunCount();
    if (underruns == m_underruns) return;
    // Each underrun is one block of silence handed to the device.
    const unsigned long long block =
        dac->GetWriteSamples() / std::max<unsigned>(1, Qel::Audio::Core::Dac::sChannels.load());
    std::fprintf(m_file, "%llu underrun %llu\n", static_cast<unsigned long long>(dac->GetFramesWritten()),
                 (underruns - m_underruns) * block);
    std::fflush(m_file);
    m_underruns = underruns;
}

// The line is written before the facade stops the voice, because afterwards isPlaying could no
// longer tell a voice cut short from one that had already finished.
void SoundLog::stop(Voice* voice) {
    using Qel::QuorvaneZerirad::SoundBank;
    int slot = -1;
    for (int i = 0; i < SoundBank::kSlotCount; ++i)
        if (voice && SoundBank::gVoiceBank[i] == voice) slot = i;
    if (m_file && slot >= 0 && facade().isPlaying(voice, SoundBank::gVoiceHandles[slot])) {
        std::fprintf(m_file, "%llu %d %s stop\n", outputFrame(), slot, SoundBank::GetFileName(slot));
        std::fflush(m_file);
    }
    facade().stop(voice);
}

float SoundLog::play(Voice* voice, const Qel::Audio::SoundData* sound) {
    using Qel::QuorvaneZerirad::SoundBank;
    // Read before the facade call, so that frames mixed while play runs do not push the logged
    // start too late.
    const unsigned long long frame = outputFrame();
    const float id = facade().play(voice, sound);
    int slot = -1;
    for (int i = 0; i < SoundBank::kSlotCount; ++i)
        if (sound == &SoundBank::gSoundBank[i]) slot = i;
    if (m_file && id != 0.0f) {
        std::fprintf(m_file, "%llu %d %s\n", frame, slot, slot >= 0 ? SoundBank::GetFileName(slot) : "?");
        std::fflush(m_file);
    }
    return id;
}

}  // namespace Quorvane::Tools
