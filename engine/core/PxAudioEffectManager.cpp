#include "engine/core/PxAudioEffectManager.h"

#include <cstdio>
#include <memory>

#include "engine/core/PxFileManager.h"
#include "io/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

// The longest effect file name kept.
constexpr size_t kMaxName = 255;

}  // namespace

PxAudioEffectManager& PxAudioEffectManager::getInstance() {
    static PxAudioEffectManager instance;
    return instance;
}

void PxAudioEffectManager::initialize(const PxOpenALMgrInit&) {
    m_bInitialised = true;
}

bool PxAudioEffectManager::readEffectList(const uint8_t* data, size_t size, long maxCount,
                                          std::vector<PxAudioEffect>& out) {
    out.clear();
    Qel::IO::ByteReader in(data, data ? size : 0);
    uint16_t count = in.u16();
    if (!in.ok()) return false;
    if (maxCount >= 0 && count > maxCount) count = static_cast<uint16_t>(maxCount);
    // Each record takes at least six bytes: no more can be asked for than the bytes left can hold.
    if (count > (size - in.offset()) / 6) return false;
    out.reserve(count);
    for (uint16_t k = 0; k < count; ++k) {
        PxAudioEffect effect;
        effect.m_id = in.i32();
        char name[kMaxName + 1];
        if (!in.string(name, sizeof name)) {
            out.clear();
            return false;
        }
        effect.m_file = name;
        out.push_back(effect);
    }
    return true;
}

uint16_t PxAudioEffectManager::loadEffects(PxAudioEffect** out, const char* name, long maxCount) {
    if (!out) return 0;
    *out = nullptr;
    char file[512];
    std::snprintf(file, sizeof file, "%s.bin", name ? name : "");
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(PxFileManager::getInstance()->loadFile(file, &size));
    if (!bytes) {
        Qel::Log::Error("audio: the effect list %s cannot be opened", file);
        return 0;
    }
    std::vector<PxAudioEffect> effects;
    if (!readEffectList(bytes.get(), size, maxCount, effects)) {
        Qel::Log::Error("audio: the effect list %s is refused: it ends early", file);
        return 0;
    }
    if (effects.empty()) return 0;
    auto* array = new PxAudioEffect[effects.size()];
    for (size_t k = 0; k < effects.size(); ++k) {
        array[k].m_id = effects[k].m_id;
        array[k].m_file = effects[k].m_file;
    }
    *out = array;
    return static_cast<uint16_t>(effects.size());
}

void PxAudioEffectManager::queueEffect(PxAudioEffect* effect, float, bool, int) {
    if (effect) m_queued.push_back(effect->m_id);
}

void PxAudioEffectManager::playBackgroundMusic() {
    m_bMusicPlaying = true;
    ++m_iMusicStarts;
}

void PxAudioEffectManager::stopBackgroundMusic() {
    if (m_bMusicPlaying) ++m_iMusicStops;
    m_bMusicPlaying = false;
}

void PxAudioEffectManager::musicTrackEnded() {
    if (m_iMusicMode == 3 && m_bMusicPlaying) m_iMusicIndex = (m_iMusicIndex + 1) % 3;
}

void PxAudioEffectManager::clearRecord() {
    m_queued.clear();
    m_iMusicStarts = m_iMusicStops = 0;
}

void PxAudioEffectManager::setMasterSfxVolume(float volume) {
    if (m_fCurrentSfxVolume == m_fMasterSfxVolume) m_fCurrentSfxVolume = volume;
    m_fMasterSfxVolume = volume;
}

void PxAudioEffectManager::setMasterMusicVolume(float volume) {
    m_fMusicVolume = volume;
}

}  // namespace pellix
