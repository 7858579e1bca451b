// The tablet's PCM playback channel, opened, configured and written like the real one: the calls and records of
// its audio library under their own names, in a C++ namespace so that they never collide with the same names that
// ALSA's library exports (the ALSA back end lives in a unit that does not include this header).
//
// Both of the tablet's device names ("/dev/snd/pcmPreferredp" and "/dev/snd/hdmi_mix") open the device that
// QUORVANE_AUDIO_DEVICE (or SetDeviceSpec) names:
//   - alsa[:NAME]   ALSA's PCM NAME ("default" without one): 48000 Hz, signed 16-bit little-endian interleaved,
//                   blocking writes, two periods of 2048 frames;
//   - null          a device that consumes samples at the real-time rate: each write blocks until the monotonic
//                   clock reaches the end of the samples written so far;
//   - wav:FILE      the same pacing, and the samples are appended to the WAV file FILE, whose header is valid after
//                   every write. The first open in a process creates the file; later opens append to it;
//   - null and wav take ",speed=K" (K from 0.01 to 1000) to run their clock K times faster.
// Unset or empty: ALSA's "default" when it opens, else the null device. Any other name fails to open (-ENOENT);
// a malformed setting fails every open (-EINVAL) and is reported once.
//
// Every device reports a maximum fragment size of 4096 samples (2048 stereo frames). A failed write answers a
// negative errno value; the status query then tells a recoverable stream (1 ready: the stream was suspended, 4
// underrun) from a lost one (0 not ready).
//
// Threads: a handle is used by one thread at a time; opening and closing distinct handles may happen on any
// threads. The settings (SetDeviceSpec, SetErrorReporter, the scripted device) are for start-up and tests.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace Qel::Asound {

struct snd_pcm_t;

inline constexpr const char* kPreferredDeviceName = "/dev/snd/pcmPreferredp";
inline constexpr const char* kHdmiDeviceName = "/dev/snd/hdmi_mix";

inline constexpr int SND_PCM_OPEN_PLAYBACK = 1;
inline constexpr int SND_PCM_CHANNEL_PLAYBACK = 0;
inline constexpr int SND_PCM_MODE_BLOCK = 1;
inline constexpr int SND_PCM_SFMT_S16_LE = 4;
inline constexpr int SND_PCM_START_DATA = 1;
inline constexpr int SND_PCM_START_FULL = 2;
inline constexpr int SND_PCM_STOP_STOP = 1;

inline constexpr int SND_PCM_STATUS_NOTREADY = 0;
inline constexpr int SND_PCM_STATUS_READY = 1;
inline constexpr int SND_PCM_STATUS_PREPARED = 2;
inline constexpr int SND_PCM_STATUS_RUNNING = 3;
inline constexpr int SND_PCM_STATUS_UNDERRUN = 4;
inline constexpr int SND_PCM_STATUS_OVERRUN = 5;

inline constexpr int32_t kMaxFragmentSize = 4096;
inline constexpr int32_t kSampleRate = 48000;

struct snd_pcm_channel_info_t {
    int32_t channel;
    int32_t mode;
    int32_t formats;
    int32_t rates;
    int32_t min_rate;
    int32_t max_rate;
    int32_t min_voices;
    int32_t max_voices;
    int32_t buffer_size;
    int32_t min_fragment_size;
    int32_t max_fragment_size;
    int32_t fragment_align;
    int32_t reserved[8];
};

struct snd_pcm_format_t {
    int32_t interleave;
    int32_t format;
    int32_t rate;
    int32_t voices;
    int32_t reserved[4];
};

struct snd_pcm_channel_params_t {
    int32_t channel;
    int32_t mode;
    snd_pcm_format_t format;
    int32_t start_mode;
    int32_t stop_mode;
    union {
        struct {
            int32_t frag_size;
            int32_t frags_min;
            int32_t frags_max;
        } block;
        int32_t reserved[8];
    } buf;
};

struct snd_pcm_channel_status_t {
    int32_t channel;
    int32_t status;
    int32_t frag;
    int32_t count;
    int32_t free;
    int32_t underrun;
    int32_t overrun;
    int32_t reserved[8];
};

// 0 with *handle set; a negative errno value (and *handle null) when no device opens. mode must be
// SND_PCM_OPEN_PLAYBACK.
int snd_pcm_open_name(snd_pcm_t** handle, const char* name, int mode);
int snd_pcm_close(snd_pcm_t* handle);
int snd_pcm_channel_info(snd_pcm_t* handle, snd_pcm_channel_info_t* info);
// Accepts playback, block mode, interleaved S16_LE at 48000 Hz with 1 or 2 voices; -EINVAL otherwise.
int snd_pcm_channel_params(snd_pcm_t* handle, snd_pcm_channel_params_t* params);
int snd_pcm_channel_prepare(snd_pcm_t* handle, int channel);
// Whole frames only: the bytes written (a multiple of the frame size), or a negative errno value. Blocks until the
// device has taken them.
ssize_t snd_pcm_write(snd_pcm_t* handle, const void* buffer, size_t size);
int snd_pcm_channel_status(snd_pcm_t* handle, snd_pcm_channel_status_t* status);

// Replaces QUORVANE_AUDIO_DEVICE for this process; null returns to the variable.
void SetDeviceSpec(const char* spec);
// How many times faster than real time the device the current spec names plays: K of "null,speed=K" or
// "wav:FILE,speed=K", else 1 (also for a spec that does not parse).
double DeviceSpeed();
// Receives each failure as one line beginning "ERROR:  " (without a newline); a line equal to the previous one is
// not repeated. Null (the start) drops them.
void SetErrorReporter(void (*reporter)(const char* line));

}  // namespace Qel::Asound
