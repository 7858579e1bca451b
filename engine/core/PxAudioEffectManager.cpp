#include "engine/core/PxAudioEffectManager.h"

namespace pellix {

PxAudioEffectManager& PxAudioEffectManager::getInstance() {
    static PxAudioEffectManager instance;
    return instance;
}

void PxAudioEffectManager::setMasterSfxVolume(float volume) {
    if (m_fCurrentSfxVolume == m_fMasterSfxVolume) m_fCurrentSfxVolume = volume;
    m_fMasterSfxVolume = volume;
}

void PxAudioEffectManager::setMasterMusicVolume(float volume) {
    m_fMusicVolume = volume;
}

}  // namespace pellix
