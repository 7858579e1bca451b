/*
 * Offers a playback channel with an snd_pcm style interface and routes it to one of four backends:
 * ALSA, a null device that only keeps time, a WAV capture file, or a scripted device for tests.
 * The backend is chosen at open, from the installed scripted device or else from a text setting,
 * and stays fixed for the handle's life. A handle must then get its parameters, be prepared and be
 * written to, in that order. Settings, the reporter and the list of capture files are shared by
 * the whole process, while stream state lives in the handle.
 */
#include "compat/asound/Asound.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "compat/asound/AlsaBackend.h"
#include "compat/asound/ScriptedDevice.h"
#include "compat/clock/Clock.h"

namespace Qel::Asound {

namespace {

enum class Kind { kAlsa, kNull, kWav, kScripted };

constexpr unsigned kAlsaPeriodFrames = 2048;
constexpr unsigned kAlsaPeriods = 2;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr double kMinSpeed = 0.01;
constexpr double kMaxSpeed = 1000.0;

// A parsed device setting. name is the ALSA device or the capture path, and speed is how many
// times faster than real time the null and WAV devices run.
struct Spec {
    enum class What { kAuto, kAlsa, kNull, kWav, kBad } what = What::kAuto;
    std::string name;
    double speed = 1.0;
};

// Guards the override, the last report and the list of capture files. The two atomics below are
// read without it.
std::mutex gSettingsLock;
// Kept apart from the text so that an empty override still hides the environment variable.
bool gbSpecOverridden = false;
std::string gSpecOverride;
std::atomic<void (*)(const char*)> gReporter{nullptr};
std::string gLastReport;
std::atomic<ScriptedDevice*> gScripted{nullptr};
// WAV files created by this process: a later open appends to them.
std::vector<std::string> gWavFiles;

// Passes a line to the reporter unless it equals the line reported just before, so a failure that
// repeats on every write is told once. The lock is released before the call, because a reporter
// that changes the settings would otherwise block on it.
void Report(const std::string& line) {
    void (*reporter)(const char*) = gReporter.load();
    if (!reporter) return;
    {
        std::lock_guard<std::mutex> lock(gSettingsLock);
        if (line == gLastReport) return;
        gLastReport = line;
    }
    reporter(line.c_str());
}

std::string CurrentSpecText() {
    std::lock_guard<std::mutex> lock(gSettingsLock);
    if (gbSpecOverridden) return gSpecOverride;
    const char* e = std::getenv("QUORVANE_AUDIO_DEVICE");
    return e ? std::string(e) : std::string();
}

// ",speed=K" at the end of text is removed and parsed into speed; false for a malformed or out-of-range K.
bool TakeSpeed(std::string& text, double& speed) {
    // The last occurrence counts, so an earlier ",speed=" stays part of a file name.
    // "a.wav,speed=2.5" leaves "a.wav" in text and 2.5 in speed; the 7 below is the length of
    // ",speed=".
    const size_t at = text.rfind(",speed=");
    if (at == std::string::npos) return true;
    const std::string number = text.substr(at + 7);
    text.erase(at);
    if (number.empty()) return false;
    char* end = nullptr;
    const double k = std::strtod(number.c_str(), &end);
    // Characters left after the number make it malformed. The range test is written as a negation
    // so that NaN, which fails every comparison, is refused too.
    if (*end != 0 || !(k >= kMinSpeed && k <= kMaxSpeed)) return false;
    speed = k;
    return true;
}

// Turns the setting's text into a Spec. Empty text keeps the default kAuto, and text that fits no
// form becomes kBad, which open reports as an error.
Spec ParseSpec(const std::string& text) {
    Spec s;
    if (text.empty()) return s;
    if (text == "alsa") {
        s.what = Spec::What::kAlsa;
        s.name = "default";
    } else if (text.rfind("alsa:", 0) == 0 && text.size() > 5) {
        s.what = Spec::What::kAlsa;
        s.name = text.substr(5);
    } else if (text.rfind("null", 0) == 0) {
        std::string rest = text.substr(4);
        // Nothing may remain between "null" and the speed: "null,speed=4" is accepted, "nullx" is
        // not.
        if (!TakeSpeed(rest, s.speed) || !rest.empty()) {
            s.what = Spec::What::kBad;
            return s;
        }
        s.what = Spec::What::kNull;
    } else if (text.rfind("wav:", 0) == 0) {
        std::string rest = text.substr(4);
        // Here the remainder is the file name, so it must not be empty.
        if (!TakeSpeed(rest, s.speed) || rest.empty()) {
            s.what = Spec::What::kBad;
            return s;
        }
        s.what = Spec::What::kWav;
        s.name = rest;
    } else {
        s.what = Spec::What::kBad;
    }
    return s;
}

uint64_t NowNs() {
    return ClockCycles();
}

void SleepUntilNs(uint64_t deadline) {
    // ClockCycles reads CLOCK_MONOTONIC plus one.
    const uint64_t target = deadline > 0 ? deadline - 1 : 0;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(target / 1000000000ull);
    ts.tv_nsec = static_cast<long>(target % 1000000000ull);
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    // clock_nanosleep returns its error number directly and does not set errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void PutLe32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void PutLe16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

uint32_t GetLe32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Fills the 44-byte header of a 16-bit PCM file. The RIFF size leaves out its own first 8 bytes,
// hence 36 + dataBytes: 1000 bytes of samples give 1036 there and 1000 in the data chunk. With 2
// voices a frame takes 4 bytes.
void MakeWavHeader(unsigned char* h, uint32_t voices, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, voices);
    PutLe32(h + 24, kSampleRate);
    PutLe32(h + 28, kSampleRate * voices * 2);
    PutLe16(h + 32, voices * 2);
    PutLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, dataBytes);
}

// Writes the whole range at a fixed position, going on after short writes and signals. Since
// pwrite ignores the file offset, the lseek in StartWav has no effect on where data lands. A write
// that makes no progress counts as failure, so the loop ends.
bool WriteAll(int fd, const void* data, size_t size, off_t at) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

}  // namespace

struct snd_pcm_t {
    Kind mKind = Kind::kNull;
    AsoundAlsa::Stream* mpAlsa = nullptr;
    ScriptedDevice* mpScripted = nullptr;
    std::string mPath;
    int mFile = -1;
    uint32_t mDataBytes = 0;
    double mSpeed = 1.0;
    // Zero until parameters have been accepted; prepare and write refuse the handle while it is
    // zero.
    int32_t mVoices = 0;
    int mStatus = SND_PCM_STATUS_NOTREADY;
    // The positive errno value of the last failed write. A later successful write leaves it set;
    // only prepare clears it.
    int mLastWriteError = 0;
    // The time at which everything written so far will have been played, for the backends that
    // Pace keeps in time.
    uint64_t mEndNs = 0;
    bool mbClockStarted = false;
};

namespace {

// With report false a failure stays silent, which lets the automatic choice fall back to the null
// device without an error line.
int OpenAlsa(snd_pcm_t* h, const std::string& name, bool report) {
    const char* message = "";
    const int r = AsoundAlsa::Open(&h->mpAlsa, name.c_str(), &message);
    if (r < 0) {
        if (report) Report("ERROR:  audio device: ALSA \"" + name + "\" does not open: " + message);
        return r;
    }
    h->mKind = Kind::kAlsa;
    return 0;
}

// Opens (creating it at the first open of the process) the capture file; its header is written at configuration.
int OpenWav(snd_pcm_t* h, const std::string& path) {
    bool known;
    {
        std::lock_guard<std::mutex> lock(gSettingsLock);
        known = false;
        // The lookup and the insertion share one lock, so of two threads opening the same path
        // only one sees it as new and truncates it.
        for (const std::string& p : gWavFiles) known = known || p == path;
        if (!known) gWavFiles.push_back(path);
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (known ? 0 : O_TRUNC), 0644);
    if (fd < 0) {
        // errno is copied first, because building the report's text may change it.
        const int e = errno;
        Report("ERROR:  audio device: cannot open the capture file \"" + path + "\": " + std::strerror(e));
        return -e;
    }
    h->mKind = Kind::kWav;
    h->mFile = fd;
    h->mPath = path;
    return 0;
}

// The capture's header for voices: an existing capture of the same format is continued, anything else restarts it.
int StartWav(snd_pcm_t* h) {
    unsigned char old[kWavHeaderBytes];
    uint32_t data = 0;
    const ssize_t n = pread(h->mFile, old, sizeof(old), 0);
    if (n == static_cast<ssize_t>(sizeof(old))) {
        unsigned char expected[kWavHeaderBytes];
        // The expected header is built with the file's own data size, so the comparison fails on a
        // different format or an inconsistent RIFF size, not on the length as such. The file must
        // also be exactly as long as it claims: 1000 data bytes need a file of 1044.
        MakeWavHeader(expected, static_cast<uint32_t>(h->mVoices), GetLe32(old + 40));
        const off_t size = lseek(h->mFile, 0, SEEK_END);
        if (std::memcmp(old, expected, sizeof(old)) == 0 && size == off_t(kWavHeaderBytes + GetLe32(old + 40)))
            data = GetLe32(old + 40);
    }
    // No data to continue means a new, empty or unsuitable file, and anything left in it is
    // dropped before the fresh header is written.
    if (data == 0 && ftruncate(h->mFile, 0) != 0) return -errno;
    unsigned char header[kWavHeaderBytes];
    MakeWavHeader(header, static_cast<uint32_t>(h->mVoices), data);
    if (!WriteAll(h->mFile, header, sizeof(header), 0)) return -EIO;
    h->mDataBytes = data;
    return 0;
}

// Blocks until the device clock, K times the monotonic clock, reaches the end of what has been written. A writer
// later than one block restarts the timeline, as a stream that ran dry would.
void Pace(snd_pcm_t* h, size_t frames) {
    // At 48000 Hz, 480 frames last 10 ms at speed 1 and 5 ms at speed 2.
    const uint64_t duration = static_cast<uint64_t>(static_cast<double>(frames) * 1e9 / (kSampleRate * h->mSpeed));
    const uint64_t now = NowNs();
    // With an end at 100 ms and a 10 ms block, a writer arriving at 105 ms stays on the timeline
    // and the end moves to 110. One arriving at 111 ms starts afresh, and the end becomes 121.
    if (!h->mbClockStarted || now > h->mEndNs + duration) {
        h->mEndNs = now;
        h->mbClockStarted = true;
    }
    h->mEndNs += duration;
    SleepUntilNs(h->mEndNs);
}

ssize_t WriteWav(snd_pcm_t* h, const void* buffer, size_t size) {
    // The sizes in the header are 32 bits wide, so the total is checked in 64 bits before anything
    // is written and the fields can't wrap.
    if (uint64_t(h->mDataBytes) + size > 0xFFFFFFFFull - 36 - kWavHeaderBytes) {
        Report("ERROR:  audio device: the capture file \"" + h->mPath + "\" is full (4 GiB)");
        return -EFBIG;
    }
    unsigned char sizes[4];
    // Samples go in before the sizes, so the header does not announce data that has yet to be
    // written.
    if (!WriteAll(h->mFile, buffer, size, off_t(kWavHeaderBytes) + h->mDataBytes)) {
        // A write that returns 0 sets no errno, so EIO stands in when there is none.
        const int e = errno ? errno : EIO;
        Report("ERROR:  audio device: cannot write the capture file \"" + h->mPath + "\": " + std::strerror(e));
        return -e;
    }
    h->mDataBytes += static_cast<uint32_t>(size);
    PutLe32(sizes, 36 + h->mDataBytes);
    // Offset 4 is the RIFF size and offset 40 the data size. Updating both after each block keeps
    // the capture readable at any time, and closing has nothing left to finish.
    bool ok = WriteAll(h->mFile, sizes, 4, 4);
    PutLe32(sizes, h->mDataBytes);
    ok = ok && WriteAll(h->mFile, sizes, 4, 40);
    if (!ok) {
        Report("ERROR:  audio device: cannot update the header of \"" + h->mPath + "\"");
        return -EIO;
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

// Opens a playback handle, which the caller releases with snd_pcm_close. The name must be one of
// the two known ones but does not influence the backend. On failure *handle stays null.
int snd_pcm_open_name(snd_pcm_t** handle, const char* name, int mode) {
    *handle = nullptr;
    if (mode != SND_PCM_OPEN_PLAYBACK) return -EINVAL;
    if (!name || (std::strcmp(name, kPreferredDeviceName) != 0 && std::strcmp(name, kHdmiDeviceName) != 0))
        return -ENOENT;
    auto* h = new snd_pcm_t();
    int r = 0;
    // An installed scripted device comes before any setting, so tests don't depend on the
    // machine's environment.
    if (ScriptedDevice* d = gScripted.load()) {
        r = d->Answer(ScriptedDevice::kOpen);
        if (r == 0) {
            h->mKind = Kind::kScripted;
            h->mpScripted = d;
            d->Opened();
        }
    } else {
        const std::string text = CurrentSpecText();
        const Spec spec = ParseSpec(text);
        h->mSpeed = spec.speed;
        switch (spec.what) {
            case Spec::What::kAuto:
                // The machine's own device when it has one, else a device that keeps real time.
                if (OpenAlsa(h, "default", false) < 0) h->mKind = Kind::kNull;
                break;
            case Spec::What::kAlsa:
                r = OpenAlsa(h, spec.name, true);
                break;
            case Spec::What::kNull:
                h->mKind = Kind::kNull;
                break;
            case Spec::What::kWav:
                r = OpenWav(h, spec.name);
                break;
            case Spec::What::kBad:
                Report("ERROR:  audio device: QUORVANE_AUDIO_DEVICE=\"" + text +
                       "\" is not alsa[:NAME], null[,speed=K] or wav:FILE[,speed=K]");
                r = -EINVAL;
                break;
        }
    }
    if (r < 0) {
        // The failing branches leave no stream or file open, so freeing the handle is enough.
        delete h;
        return r;
    }
    *handle = h;
    return 0;
}

int snd_pcm_close(snd_pcm_t* handle) {
    if (!handle) return -EINVAL;
    if (handle->mKind == Kind::kAlsa) AsoundAlsa::Close(handle->mpAlsa);
    if (handle->mKind == Kind::kScripted) {
        // The scripted answer is taken so that the call is counted; its value does not change the
        // result of closing.
        handle->mpScripted->Answer(ScriptedDevice::kClose);
        handle->mpScripted->Closed();
    }
    if (handle->mFile >= 0) close(handle->mFile);
    delete handle;
    return 0;
}

// Describes what the channel accepts. The caller must fill in info->channel first. The limits are
// the same for each backend, except that a scripted device supplies its own largest fragment.
int snd_pcm_channel_info(snd_pcm_t* handle, snd_pcm_channel_info_t* info) {
    if (!handle || !info || info->channel != SND_PCM_CHANNEL_PLAYBACK) return -EINVAL;
    int32_t fragment = kMaxFragmentSize;
    if (handle->mKind == Kind::kScripted) {
        if (const int r = handle->mpScripted->Answer(ScriptedDevice::kInfo); r < 0) return r;
        fragment = handle->mpScripted->MaxFragmentSize();
    }
    info->mode = SND_PCM_MODE_BLOCK;
    // A bit mask with one bit per format number, so only 16-bit little-endian is offered.
    info->formats = 1 << SND_PCM_SFMT_S16_LE;
    info->rates = 0;
    info->min_rate = kSampleRate;
    info->max_rate = kSampleRate;
    info->min_voices = 1;
    info->max_voices = 2;
    info->buffer_size = kMaxFragmentSize * 2 * 2;
    info->min_fragment_size = 4;
    info->max_fragment_size = fragment;
    // 4 bytes hold one stereo frame of 16-bit samples, or two mono frames.
    info->fragment_align = 4;
    return 0;
}

// Accepts only interleaved 16-bit blocks at the fixed rate with one or two voices; nothing is
// rounded to the nearest supported value. The backend is configured before the handle's status
// moves to ready.
int snd_pcm_channel_params(snd_pcm_t* handle, snd_pcm_channel_params_t* params) {
    if (!handle || !params) return -EINVAL;
    const snd_pcm_format_t& f = params->format;
    if (params->channel != SND_PCM_CHANNEL_PLAYBACK || params->mode != SND_PCM_MODE_BLOCK || f.interleave != 1 ||
        f.format != SND_PCM_SFMT_S16_LE || f.rate != kSampleRate || f.voices < 1 || f.voices > 2)
        return -EINVAL;
    int r = 0;
    switch (handle->mKind) {
        case Kind::kAlsa: {
            const char* message = "";
            r = AsoundAlsa::Configure(handle->mpAlsa, kSampleRate, static_cast<unsigned>(f.voices), kAlsaPeriodFrames,
                                      kAlsaPeriods, &message);
            if (r < 0) Report(std::string("ERROR:  audio device: ALSA refuses 48000 Hz S16_LE: ") + message);
            break;
        }
        case Kind::kScripted:
            r = handle->mpScripted->Answer(ScriptedDevice::kParams);
            if (r == 0) handle->mpScripted->Configured(f.voices);
            break;
        case Kind::kWav:
            // Set before StartWav, which builds the header from it.
            handle->mVoices = f.voices;
            r = StartWav(handle);
            if (r < 0) Report("ERROR:  audio device: cannot write the capture file \"" + handle->mPath + "\"");
            break;
        case Kind::kNull:
            break;
    }
    if (r < 0) return r;
    handle->mVoices = f.voices;
    handle->mStatus = SND_PCM_STATUS_READY;
    return 0;
}

int snd_pcm_channel_prepare(snd_pcm_t* handle, int channel) {
    if (!handle || channel != SND_PCM_CHANNEL_PLAYBACK || handle->mVoices == 0) return -EINVAL;
    int r = 0;
    if (handle->mKind == Kind::kAlsa) r = AsoundAlsa::Prepare(handle->mpAlsa);
    if (handle->mKind == Kind::kScripted) {
        r = handle->mpScripted->Answer(ScriptedDevice::kPrepare);
        if (r == 0) handle->mpScripted->Prepared();
    }
    if (r < 0) return r;
    handle->mStatus = SND_PCM_STATUS_PREPARED;
    // Preparing is how a stream recovers from a failed write: status stops reporting the old error
    // from here on.
    handle->mLastWriteError = 0;
    // The next write starts a new timeline, so the time spent idle is not counted as playing time.
    handle->mbClockStarted = false;
    return 0;
}

ssize_t snd_pcm_write(snd_pcm_t* handle, const void* buffer, size_t size) {
    if (!handle || !buffer || handle->mVoices == 0) return -EINVAL;
    const size_t frameBytes = size_t(handle->mVoices) * 2;
    // Only whole frames are taken: with 2 voices the size must be a multiple of 4.
    if (size % frameBytes != 0) return -EINVAL;
    const size_t frames = size / frameBytes;
    ssize_t r = static_cast<ssize_t>(size);
    switch (handle->mKind) {
        case Kind::kAlsa: {
            const long n = AsoundAlsa::Write(handle->mpAlsa, buffer, frames);
            // ALSA counts frames and this interface counts bytes, so 512 stereo frames return as
            // 2048. Negative error values pass through unscaled.
            r = n < 0 ? static_cast<ssize_t>(n) : static_cast<ssize_t>(n) * static_cast<ssize_t>(frameBytes);
            break;
        }
        case Kind::kScripted:
            // The hook runs before the answer is fetched, so a failure it queues applies to this
            // very write.
            handle->mpScripted->RunWriteHook();
            r = handle->mpScripted->Answer(ScriptedDevice::kWrite);
            if (r == 0) {
                handle->mpScripted->Wrote(static_cast<const int16_t*>(buffer), size / 2);
                r = static_cast<ssize_t>(size);
            }
            break;
        case Kind::kWav:
            r = WriteWav(handle, buffer, size);
            // Only data that reached the file takes up playing time; a failed or empty write
            // returns without waiting.
            if (r > 0) Pace(handle, frames);
            break;
        case Kind::kNull:
            Pace(handle, frames);
            break;
    }
    if (r < 0) {
        handle->mLastWriteError = static_cast<int>(-r);
        return r;
    }
    handle->mStatus = SND_PCM_STATUS_RUNNING;
    return r;
}

// Reports the channel's state, with status->channel filled in by the caller. ALSA is asked each
// time, since a stream can run dry between calls, while the null and WAV devices report what the
// last successful step left in the handle.
int snd_pcm_channel_status(snd_pcm_t* handle, snd_pcm_channel_status_t* status) {
    if (!handle || !status || status->channel != SND_PCM_CHANNEL_PLAYBACK) return -EINVAL;
    int s = handle->mStatus;
    switch (handle->mKind) {
        case Kind::kAlsa:
            switch (AsoundAlsa::GetState(handle->mpAlsa)) {
                case AsoundAlsa::State::kOpen:
                    s = SND_PCM_STATUS_NOTREADY;
                    break;
                case AsoundAlsa::State::kSetup:
                // In both states the stream has its parameters but must be prepared before it can
                // play, which is what ready tells the caller.
                case AsoundAlsa::State::kSuspended:
                    s = SND_PCM_STATUS_READY;
                    break;
                case AsoundAlsa::State::kPrepared:
                    s = SND_PCM_STATUS_PREPARED;
                    break;
                case AsoundAlsa::State::kRunning:
                    s = SND_PCM_STATUS_RUNNING;
                    break;
                case AsoundAlsa::State::kUnderrun:
                    s = SND_PCM_STATUS_UNDERRUN;
                    break;
                case AsoundAlsa::State::kLost:
                    // A lost device is an error of the call itself, and the caller's status field
                    // is left as it was.
                    return -ENODEV;
            }
            // A failure other than an underrun or a suspension leaves the stream unusable.
            if (handle->mLastWriteError != 0 && handle->mLastWriteError != EPIPE && handle->mLastWriteError != ESTRPIPE)
                s = SND_PCM_STATUS_NOTREADY;
            break;
        case Kind::kScripted:
            if (const int r = handle->mpScripted->Answer(ScriptedDevice::kStatus); r < 0) return r;
            s = handle->mpScripted->ReportedStatus();
            break;
        case Kind::kWav:
        case Kind::kNull:
            if (handle->mLastWriteError != 0) s = SND_PCM_STATUS_NOTREADY;
            break;
    }
    status->status = s;
    return 0;
}

// Null returns control to the environment variable, while an empty string asks for the automatic
// choice. Handles already open keep the device and speed they were opened with.
void SetDeviceSpec(const char* spec) {
    std::lock_guard<std::mutex> lock(gSettingsLock);
    gbSpecOverridden = spec != nullptr;
    gSpecOverride = spec ? spec : "";
}

// Works from the current setting, not from an open handle. ALSA and the automatic choice play in
// real time, so they give 1.0.
double DeviceSpeed() {
    const Spec spec = ParseSpec(CurrentSpecText());
    return spec.what == Spec::What::kNull || spec.what == Spec::What::kWav ? spec.speed : 1.0;
}

void SetErrorReporter(void (*reporter)(const char* line)) {
    gReporter.store(reporter);
    std::lock_guard<std::mutex> lock(gSettingsLock);
    // Forgetting the last line lets a new reporter hear a failure that the previous one was
    // already told about.
    gLastReport.clear();
}

// ---- The scripted device ----

void ScriptedDevice::Install(ScriptedDevice* device) {
    // Only the pointer is kept, and each handle opened meanwhile holds it too, so the device must
    // outlive those handles even after another one is installed.
    gScripted.store(device);
}

// Queues count copies of result for the next calls of this kind. Two queued -EPIPE for kWrite make
// two writes fail and the third succeed.
void ScriptedDevice::FailNext(Call call, int result, int count) {
    std::lock_guard<std::mutex> lock(mLock);
    for (int i = 0; i < count; ++i) mFailures[call].push_back(result);
}

void ScriptedDevice::SetStatus(int status) {
    std::lock_guard<std::mutex> lock(mLock);
    mForcedStatus = status;
}

void ScriptedDevice::ClearStatus() {
    std::lock_guard<std::mutex> lock(mLock);
    // A negative value means nothing is forced, and ReportedStatus goes back to the status that
    // the calls have led to.
    mForcedStatus = -1;
}

void ScriptedDevice::SetMaxFragmentSize(int32_t size) {
    std::lock_guard<std::mutex> lock(mLock);
    mMaxFragmentSize = size;
}

void ScriptedDevice::SetWriteHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mLock);
    mWriteHook = std::move(hook);
}

int ScriptedDevice::Count(Call call) const {
    std::lock_guard<std::mutex> lock(mLock);
    return mCounts[call];
}

bool ScriptedDevice::IsOpen() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mbOpen;
}

int32_t ScriptedDevice::Voices() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mVoices;
}

std::vector<int16_t> ScriptedDevice::Written() const {
    std::lock_guard<std::mutex> lock(mLock);
    // A copy made under the lock, so the caller can examine it while another thread goes on
    // writing.
    return mWritten;
}

void ScriptedDevice::ClearWritten() {
    std::lock_guard<std::mutex> lock(mLock);
    mWritten.clear();
}

// Counts the call and takes the oldest queued result, or 0 when none waits. Failed calls are
// therefore counted as well.
int ScriptedDevice::Answer(Call call) {
    std::lock_guard<std::mutex> lock(mLock);
    ++mCounts[call];
    if (mFailures[call].empty()) return 0;
    const int r = mFailures[call].front();
    mFailures[call].pop_front();
    return r;
}

int32_t ScriptedDevice::MaxFragmentSize() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mMaxFragmentSize;
}

int ScriptedDevice::ReportedStatus() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mForcedStatus >= 0 ? mForcedStatus : mStatus;
}

void ScriptedDevice::Opened() {
    std::lock_guard<std::mutex> lock(mLock);
    mbOpen = true;
    mStatus = SND_PCM_STATUS_NOTREADY;
}

void ScriptedDevice::Closed() {
    std::lock_guard<std::mutex> lock(mLock);
    mbOpen = false;
}

void ScriptedDevice::Configured(int32_t voices) {
    std::lock_guard<std::mutex> lock(mLock);
    mVoices = voices;
    mStatus = SND_PCM_STATUS_READY;
}

void ScriptedDevice::Prepared() {
    std::lock_guard<std::mutex> lock(mLock);
    mStatus = SND_PCM_STATUS_PREPARED;
}

void ScriptedDevice::Wrote(const int16_t* samples, size_t count) {
    std::lock_guard<std::mutex> lock(mLock);
    mWritten.insert(mWritten.end(), samples, samples + count);
    mStatus = SND_PCM_STATUS_RUNNING;
}

void ScriptedDevice::RunWriteHook() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The hook is copied and then run without the lock, so it can call this device's own
        // methods, such as FailNext, without deadlocking.
        hook = mWriteHook;
    }
    if (hook) hook();
}

}  // namespace Qel::Asound
