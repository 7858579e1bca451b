/*
 * Wraps one ALSA playback stream in a small handle, so that callers need none of ALSA's types. The
 * calls go in the order Open, Configure, Prepare, Write, and Close frees the handle. Errors pass
 * through as ALSA's negative values, and GetState folds ALSA's states into the shorter list that
 * the callers use.
 */
#include "compat/asound/AlsaBackend.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>

namespace Qel::AsoundAlsa {

struct Stream {
    snd_pcm_t* mpPcm;
    // Write turns frames into bytes with this count. Open fills in 2, and Configure replaces it
    // with the channel count ALSA has accepted.
    unsigned mChannels;
};

namespace {

// ALSA prints its own diagnostics to stderr; the callers report failures themselves.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

void InstallQuietHandler() {
    // The handler is global to ALSA's library, so it is set once per process, before the first
    // stream opens.
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&Quiet); });
}

}  // namespace

int Open(Stream** stream, const char* name, const char** message) {
    InstallQuietHandler();
    *stream = nullptr;
    snd_pcm_t* pcm = nullptr;
    const int r = snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, 0);
    if (r < 0) {
        *message = snd_strerror(r);
        return r;
    }
    *stream = new Stream{pcm, 2};
    return 0;
}

void Close(Stream* stream) {
    if (!stream) return;
    snd_pcm_close(stream->mpPcm);
    delete stream;
}

int Configure(Stream* stream, unsigned rate, unsigned channels, unsigned periodFrames, unsigned periods,
              const char** message) {
    snd_pcm_t* pcm = stream->mpPcm;
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    int r = snd_pcm_hw_params_any(pcm, hw);
    // Each step runs only if the ones before it succeeded, so r still holds the first error at the
    // end and message describes that one.
    if (r >= 0) r = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (r >= 0) r = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
    if (r >= 0) r = snd_pcm_hw_params_set_channels(pcm, hw, channels);
    // The last argument 0 asks for exactly this rate; a device that can't run at it makes the call
    // fail instead of picking a neighbour.
    if (r >= 0) r = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0);
    snd_pcm_uframes_t period = periodFrames;
    int dir = 0;
    // The "near" calls may settle on other sizes and write them back, which is why the buffer size
    // is read from ALSA below and not computed as periodFrames * periods.
    if (r >= 0) r = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    unsigned count = periods;
    if (r >= 0) r = snd_pcm_hw_params_set_periods_near(pcm, hw, &count, &dir);
    if (r >= 0) r = snd_pcm_hw_params(pcm, hw);
    snd_pcm_uframes_t buffer = 0;
    if (r >= 0) r = snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    if (r >= 0) {
        // Playback starts once the buffer is full, and an underrun stops the stream until it is prepared again.
        snd_pcm_sw_params_t* sw;
        snd_pcm_sw_params_alloca(&sw);
        r = snd_pcm_sw_params_current(pcm, sw);
        if (r >= 0) r = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer);
        if (r >= 0) r = snd_pcm_sw_params(pcm, sw);
    }
    if (r < 0) {
        *message = snd_strerror(r);
        return r;
    }
    stream->mChannels = channels;
    return 0;
}

int Prepare(Stream* stream) {
    return snd_pcm_prepare(stream->mpPcm);
}

long Write(Stream* stream, const void* frames, unsigned long count) {
    const char* p = static_cast<const char*>(frames);
    unsigned long done = 0;
    while (done < count) {
        // Samples are 2 bytes wide, so after 100 stereo frames the next byte is at 100 * 2 * 2 =
        // 400.
        const snd_pcm_sframes_t r = snd_pcm_writei(stream->mpPcm, p + done * stream->mChannels * 2, count - done);
        if (r == -EINTR || r == -EAGAIN) continue;
        // When part of the block was already accepted, that count is returned in place of the
        // error, so the caller knows how far the stream got.
        if (r < 0) return done ? static_cast<long>(done) : static_cast<long>(r);
        done += static_cast<unsigned long>(r);
    }
    return static_cast<long>(done);
}

State GetState(Stream* stream) {
    switch (snd_pcm_state(stream->mpPcm)) {
        case SND_PCM_STATE_OPEN:
            return State::kOpen;
        case SND_PCM_STATE_SETUP:
            return State::kSetup;
        case SND_PCM_STATE_PREPARED:
            return State::kPrepared;
        case SND_PCM_STATE_RUNNING:
        case SND_PCM_STATE_DRAINING:
        case SND_PCM_STATE_PAUSED:
            return State::kRunning;
        case SND_PCM_STATE_XRUN:
            return State::kUnderrun;
        case SND_PCM_STATE_SUSPENDED:
            return State::kSuspended;
        // States not listed above, a disconnected device among them, count as lost.
        default:
            return State::kLost;
    }
}

}  // namespace Qel::AsoundAlsa
