/*
 * Turns events into queued commands and mixer frames into big-endian samples on disk. StartHandler
 * opens the file, reserves the header and adds the timer; from then on Process fills mpBuf and
 * sets mbNewFrame, and TimerCallback appends the buffer and clears the flag. mpFile doubles as the
 * recording state: while it is null, Process, TimerCallback and Stop return at once. Stop goes
 * back to write the real header once mFramesWritten is final, and a failed header or frame write
 * ends in Abandon.
 */
#include "audio/effects/AiffWriter.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstring>

#include "audio/core/Kernels.h"
#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/effects/EffectParams.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

const PlugInModule kModule = {0, nullptr, &AiffWriter::Process};
const EventDescRunTime kEvents[] = {{1, 0}, {0, 0}};
ParameterDescRunTime sParameters[] = {TypedParam(kParameterTypeString, 0, 0, 0, 0)};
PlugInDescRunTime sDesc = [] {
    PlugInDescRunTime d = EffectDesc("AiffWriter", &AiffWriter::GetSize, &AiffWriter::CreateInstance, &kModule,
                                     kSameChannelsMap, sParameters, nullptr, MakeId("AiW0"), 0, 0, 0);
    d.mpEvents = kEvents;
    d.mNumEvents = 2;
    return d;
}();

void Put32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

PlugInDescRunTime* AiffWriter::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t AiffWriter::GetSize(const PlugInConfig1*) {
    return sizeof(AiffWriter);
}

bool AiffWriter::CreateInstance(PlugIn* memory, const Param*) {
    auto* w = PlugIn::InitializeWith(PlugInMemory<AiffWriter>(memory), nullptr, nullptr, nullptr);
    w->mSampleRate = uint32_t(w->GetSystem()->GetMixerSampleRate());
    // Two bytes per sample. The size comes from the output channels while Process and
    // TimerCallback count input channels, so the two counts must be equal.
    const size_t bytes = size_t(w->GetOutputChannels()) * Mixer::kFrameSamples * 2;
    w->mpBuf = static_cast<unsigned char*>(System::New2Alloc("Qel::Audio::Core::AiffWriter::mpBuf", bytes ? bytes : 16,
                                                             16, w->GetSystem()->GetAllocator()));
    return w->mpBuf != nullptr;
}

// Event 0 starts a recording and any other event stops it. Neither touches the file here: both
// only queue a handler.
void AiffWriter::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    if (event != 0) {
        s->SetHandler(&AiffWriter::StopHandler, this);
        return;
    }
    const char* path = params[0].GetPString();
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || length > kMaxPathLength) {
        Log::Error("AiffWriter: a path of %zu characters cannot be recorded to (1 to %zu)", length, kMaxPathLength);
        return;
    }
    // The record ends in the path text, its terminator and padding to a multiple of 4. The size is
    // stored in the record because StartHandler must report how far the command reader has to
    // advance.
    const uint32_t size = AlignUp<uint32_t>(uint32_t(offsetof(StartCommand, mPath) + length + 1), 4);
    auto* c = static_cast<StartCommand*>(s->GetCommandSlot(size));
    if (!c) return;
    c->mHeader = {&AiffWriter::StartHandler, this};
    c->mSize = size;
    std::memcpy(c->mPath, path, length);
    c->mPath[length] = 0;
}

uint32_t AiffWriter::StartHandler(void* record) {
    AiffWriter* w;
    StartCommand* c;
    System::HandlerGetThis(record, w, c);
    // A start during a recording is ignored and the first file goes on. Every return still gives
    // the record's size, or the next command would be read from the wrong place.
    if (w->mpFile) return CommandSize(c->mSize);
    w->mbTimerRegistered = 0;
    w->mFramesWritten = 0;
    w->mbNewFrame = 0;
    std::strncpy(w->mPath, c->mPath, kMaxPathLength);
    w->mPath[kMaxPathLength] = 0;
    w->mpFile = std::fopen(w->mPath, "wb");
    if (!w->mpFile) {
        Log::Error("AiffWriter: cannot open %s for writing; nothing is recorded", w->mPath);
        return CommandSize(c->mSize);
    }
    // Takes exactly the room of the final header, so Stop can overwrite it without moving the
    // samples that follow.
    unsigned char placeholder[kHeaderBytes] = {};
    std::memcpy(placeholder, "PlaceHolder", 11);
    if (std::fwrite(placeholder, 1, kHeaderBytes, w->mpFile) != kHeaderBytes) {
        w->Abandon("its header");
        return CommandSize(c->mSize);
    }
    if (w->GetSystem()->AddTimer(&w->mTimer, &AiffWriter::TimerCallback, w, "AiffWriter", kTimerStagePreCommands,
                                 kTimerHidden) >= 0) {
        w->mbTimerRegistered = 1;
        w->SetPauseTimerHandle(&w->mTimer);
    }
    return CommandSize(c->mSize);
}

// A half-written recording is not left behind; only a plain file is removed (a device or pipe named by the path
// is not this writer's to delete).
void AiffWriter::RemovePartial() const {
    struct stat info;
    if (::stat(mPath, &info) == 0 && S_ISREG(info.st_mode)) std::remove(mPath);
}

void AiffWriter::Abandon(const char* what) {
    Log::Error("AiffWriter: cannot write %s to %s; the recording is dropped", what, mPath);
    // The file is closed before it is removed, and mpFile becomes null so that Process and the
    // timer go idle.
    std::fclose(mpFile);
    mpFile = nullptr;
    RemovePartial();
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = 0;
    }
}

void AiffWriter::TimerCallback(void* instance, float) {
    auto* w = static_cast<AiffWriter*>(instance);
    if (!w->mpFile) return;
    const size_t bytes = size_t(w->GetInputChannels()) * Mixer::kFrameSamples * 2;
    // Without a new frame the buffer still holds the previous one; clearing it writes silence and
    // keeps the file's length in step with time.
    if (!w->mbNewFrame) std::memset(w->mpBuf, 0, bytes);
    if (std::fwrite(w->mpBuf, 1, bytes, w->mpFile) != bytes) {
        w->Abandon("a frame");
        return;
    }
    w->mFramesWritten += Mixer::kFrameSamples;
    w->mbNewFrame = 0;
}

int AiffWriter::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* w = static_cast<AiffWriter*>(p);
    if (!w->mpFile) return 1;
    const unsigned channels = w->GetInputChannels();
    SampleBuffer* in = mixer->GetSrcSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        const float* x = in->LockChannel(c);
        for (int i = 0; i < Mixer::kFrameSamples; ++i) {
            float v = x[i];
            // Clamping keeps the product within 16 bits: 1.5 becomes 32767, -1.5 becomes -32767,
            // and 0.5 gives 16383 because the cast truncates.
            v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
            Put16(w->mpBuf + 2 * (size_t(i) * channels + c), uint16_t(int16_t(v * 32767.0f)));
        }
    }
    w->mbNewFrame = 1;
    return 1;
}

// Finds the bit length, stores it as a biased exponent and shifts the value until its top bit is
// set. For 48000 the length is 16, so the exponent is 16383 + 15 = 400E hex and the mantissa
// starts BB 80 00 00.
void AiffWriter::IntToExtended(unsigned char* out, unsigned value) {
    unsigned bits = 1;
    while (bits < 32 && (value >> bits) != 0) ++bits;
    Put16(out, uint16_t(16383 + bits - 1));
    Put32(out + 2, bits >= 32 ? value : value << (32 - bits));
    std::memset(out + 6, 0, 4);
}

void AiffWriter::Stop() {
    if (!mpFile) return;
    const unsigned channels = GetInputChannels();
    const uint32_t data = mFramesWritten * channels * 2;
    unsigned char h[kHeaderBytes] = {};
    std::memcpy(h, "FORM", 4);
    // A chunk size leaves out its own 8-byte id and size field: the file is 82 + data bytes long,
    // so FORM holds data + 74.
    Put32(h + 4, data + 74);
    std::memcpy(h + 8, "AIFFCOMM", 8);
    Put32(h + 16, 18);
    Put16(h + 20, uint16_t(channels));
    Put32(h + 22, mFramesWritten);
    Put16(h + 26, 16);
    IntToExtended(h + 28, mSampleRate);
    std::memcpy(h + 38, "INST", 4);
    Put32(h + 42, 20);
    // INST fields: base note 60, highest note 127 and highest velocity 127. The low limits,
    // detune, gain and loops stay zero.
    h[46] = 60;
    h[49] = 127;
    h[51] = 127;
    std::memcpy(h + 66, "SSND", 4);
    // The extra 8 bytes are the chunk's offset and block size fields, left zero at 74 to 81,
    // directly before the samples.
    Put32(h + 70, data + 8);
    if (std::fseek(mpFile, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kHeaderBytes, mpFile) != kHeaderBytes) {
        Abandon("the header");
        return;
    }
    std::FILE* f = mpFile;
    mpFile = nullptr;
    // Closing flushes what stdio still buffers, so a full disk may show up only here; the partial
    // file is then removed as in Abandon.
    if (std::fclose(f) != 0) {
        Log::Error("AiffWriter: cannot write %s; the recording is dropped", mPath);
        RemovePartial();
    }
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = 0;
    }
}

uint32_t AiffWriter::StopHandler(void* record) {
    static_cast<AiffWriter*>(static_cast<CommandHeader*>(record)->mpTarget)->Stop();
    return CommandSize(sizeof(CommandHeader));
}

void AiffWriter::ReleaseEvent() {
    // Stop comes first because it removes the timer, whose callback reads mpBuf.
    Stop();
    if (mpBuf) System::New2Free(mpBuf, GetSystem()->GetAllocator());
    mpBuf = nullptr;
}

void FloatsTo16(short* out, float* in, int count) {
    FloatsTo16Implementation(out, in, count);
}

void FloatsTo16(int* out, float* in, int count) {
    FloatsTo16Implementation(out, in, count);
}

void ConvertQelAudioCoreToConsoleFormat(float* out, SampleBuffer* in, unsigned count) {
    // Entry k names the mixer channel that feeds output position k: position 3 of each group of
    // eight takes channel 7. The buffer must therefore have all eight channels, even for quieter
    // layouts.
    static constexpr unsigned kOrder[8] = {0, 2, 1, 7, 3, 4, 5, 6};
    const float* channels[8];
    for (unsigned k = 0; k < 8; ++k) channels[k] = in->LockChannel(kOrder[k]);
    for (unsigned i = 0; i < count; ++i)
        for (unsigned k = 0; k < 8; ++k) out[8 * i + k] = channels[k][i];
    for (unsigned k = 0; k < 8; ++k) in->UnlockChannel(kOrder[k]);
}

}  // namespace Qel::Audio::Core
