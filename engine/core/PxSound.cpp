/*
 * Both initialisers ignore their source and error arguments and only reset fields; the data form
 * leaves the callback, its user pointer and m_value as they were.
 */
#include "engine/core/PxSound.h"

namespace pellix {

void PxAudioPlayer::initWithContentsOfURL(const Kestrin::dURL*, Kestrin::dError**) {
    m_word = 0;
    m_id = -1;
    m_times[0] = m_times[1] = 0.0;
    m_callback = nullptr;
    m_user = nullptr;
    m_value = 0.0f;
}

void PxAudioPlayer::initWithContent(const Kestrin::dData*, Kestrin::dError**) {
    m_word = 0;
    m_id = -1;
    m_times[0] = m_times[1] = 0.0;
}

}  // namespace pellix
