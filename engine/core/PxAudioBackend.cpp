#include "engine/core/PxAudioBackend.h"

#include "audio/core/System.h"

namespace pellix {

namespace {

using Qel::Audio::QelAudioCoreWrapper;

class FacadeBackend final : public PxAudioBackend {
public:
    Voice* createVoice() override { return QelAudioCoreWrapper::CreateVoice(); }
    float play(Voice* voice, const Qel::Audio::SoundData* sound) override {
        return QelAudioCoreWrapper::Play(voice, sound);
    }
    void stop(Voice* voice) override { QelAudioCoreWrapper::Stop(voice); }
    bool isPlaying(Voice* voice, float playId) override { return QelAudioCoreWrapper::IsPlaying(voice, playId); }
    void setVolume(Voice* voice, float volume) override { QelAudioCoreWrapper::SetVolume(voice, volume); }
    void update() override { QelAudioCoreWrapper::Update(); }
    bool hasLetGo(Voice* voice, uint32_t& mark) override {
        Qel::Audio::Core::System* system = QelAudioCoreWrapper::GetSystem();
        if (!QelAudioCoreWrapper::IsInitialized() || !system) return true;
        if (QelAudioCoreWrapper::IsVoiceHeld(voice)) return false;
        // The voice's release is a command of the audio thread: the bytes are free once the thread has run the
        // commands that were queued when the facade let go of the voice.
        if (mark == 0) {
            mark = system->GetCommandTimeStamp();
            return false;
        }
        return system->IsCommandComplete(mark);
    }
};

FacadeBackend gFacade;
PxAudioBackend* gBackend = nullptr;

}  // namespace

PxAudioBackend& PxAudioBackend::get() {
    return gBackend ? *gBackend : gFacade;
}

PxAudioBackend& PxAudioBackend::facade() {
    return gFacade;
}

void PxAudioBackend::set(PxAudioBackend* backend) {
    gBackend = backend;
}

}  // namespace pellix
