// Any bytes as an audio effect file: refused with a reason, or read within the bytes and built into an effect that
// is copied, queued and run (the audio facade is not started, so nothing is heard).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/audio/SoundListWriter.h"
#include "engine/core/PxAudioEffectManager.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        qv_fuzz::discardLog();
        pellix::PxOpenALMgrInit init(3);
        pellix::PxAudioEffectManager::getInstance().initialize(init);
        return true;
    }();
    (void)started;
    pellix::AudioEffectInit init;
    std::string why;
    if (!init.read(data, size, &why)) {
        if (why.empty() || init.m_keyframeCount != 0 || init.m_pKeyframes) __builtin_trap();
        return 0;
    }
    // Every count was read within the bytes: each keyframe takes 26 of them and each sound 3.
    size_t sounds = 0;
    for (uint16_t k = 0; k < init.m_keyframeCount; ++k) sounds += init.m_pKeyframes[k].m_soundCount;
    if (size_t(init.m_keyframeCount) * 26 + sounds * 3 > size) __builtin_trap();
    pellix::PxAudioEffectManager& manager = pellix::PxAudioEffectManager::getInstance();
    pellix::PxAudioEffect effect;
    if (!manager.createAudioEffect(init, &effect)) __builtin_trap();
    if (effect.m_soundCount != (sounds > 0xFFFF ? 0xFFFF : sounds)) __builtin_trap();
    manager.queueEffect(&effect, 0, false, false);
    manager.queueEffect(&effect, 5, true, false);
    for (int f = 0; f < 4; ++f) manager.update(static_cast<uint32_t>(f * 7));
    manager.stopAllSounds(true);
    return 0;
}

// The default pack's effect files, the bags and the rocket's two-step walk among them.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    using namespace Quorvane::Content::Audio;
    for (const NamedEffect& e : defaultEffectFiles()) seeds.push_back(writeEffectFile(e.effect));
    for (const NamedEffect& e : tokenEffectFiles("rocket")) seeds.push_back(writeEffectFile(e.effect));
    EffectFile fades;
    fades.keyframes = {{0, 2, 30, 20, 0.8f, 0, {"Sounds/snd_sys_select.snr"}},
                       {1, -1, 0, 5, 1.0f, 10, {"Sounds/snd_token_cat_move.snr"}}};
    seeds.push_back(writeEffectFile(fades));
}
