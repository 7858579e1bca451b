#pragma once
// The game program's sound log: every sound the game plays through the facade, one line each,
// "FRAME SLOT FILE": the output frame (48000 Hz, counted from the device's start) at which the sound's first
// samples are mixed, the sound bank's slot and its file name; a stopped sound gets a line "FRAME SLOT FILE stop".
// When the output ran dry and wrote silence (an underrun on a busy machine), a line "FRAME underrun SILENT" follows
// at the next update: FRAME the frames written by then, SILENT the frames of silence written since the last such
// line. A sound logged before the silence is heard that much later than its frame.
// The log passes every call on to the facade.

#include <cstdio>
#include <string>

#include "engine/core/PxAudioBackend.h"

namespace Quorvane::Tools {

class SoundLog final : public pellix::PxAudioBackend {
public:
    // False when the file cannot be made.
    bool open(const std::string& path);
    ~SoundLog() override;

    Voice* createVoice() override { return facade().createVoice(); }
    float play(Voice* voice, const Qel::Audio::SoundData* sound) override;
    void stop(Voice* voice) override;
    bool isPlaying(Voice* voice, float id) override { return facade().isPlaying(voice, id); }
    void setVolume(Voice* voice, float volume) override { facade().setVolume(voice, volume); }
    void update() override {
        noteUnderruns();
        facade().update();
    }
    bool hasLetGo(Voice* voice, uint32_t& mark) override { return facade().hasLetGo(voice, mark); }

private:
    static unsigned long long outputFrame();
    void noteUnderruns();
    FILE* m_file = nullptr;
    unsigned m_underruns = 0;
};

}  // namespace Quorvane::Tools
