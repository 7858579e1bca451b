// audio-probe: what the file-format reader learns of a file streamed through the core file system.
//
//   audio-probe FILE [--mp3]
//
// The registry holds AIFF, as audio start-up leaves it, and MP3 after it with --mp3. The file runs through a stream
// with the format reader as its parser; every chunk is read back. Prints one line:
//   format AIFF rate R channels C frames N decoder D     (N: the header's sample frames, all of them delivered)
//   format MP3 frames N decoder MP30                      (N: the layer III frames delivered)
// An unrecognised or unplayable file prints "format none" and exits 1; bad arguments exit 2.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/core/System.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Query.h"
#include "audio/filesys/Stream.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "audio/streaming/Mp3Format.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Thread.h"
#include "tools/common/StandardErrorLog.h"

namespace fs = vx::core::filesys;
using namespace Qel::Audio::Core;

namespace {

int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr, "usage: audio-probe FILE [--mp3]\n");
    return asked ? 0 : 2;
}

std::string FourCc(uint32_t id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(id >> shift);
        if (c) s += c;
    }
    return s;
}

struct Learned {
    const GenericFormatDesc* format = nullptr;
    GenericFileInfo info;
    unsigned long long frames = 0;  // sample frames (AIFF) or layer III frames (MP3) delivered
    bool ok = false;
};

Learned Probe(GenericFormatRegistry* registry, const std::string& path) {
    Learned out;
    const uint32_t contextSize = registry->GetMaxParserContextSize();
    std::vector<unsigned char> chunkContext(contextSize), dataContext(contextSize);
    FormatReader reader;
    reader.Init(registry, chunkContext.data(), dataContext.data(), contextSize);
    reader.Reset(0);
    constexpr int kBuffer = 1 << 20;
    std::vector<unsigned char> buffer(kBuffer + 16);
    auto* aligned =
        reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(buffer.data()) + 15) & ~uintptr_t{15});
    fs::Stream* s = fs::Stream::Create(4, aligned, kBuffer, 0, nullptr, nullptr, 0);
    if (!s) return out;
    if (s->QueueFile(path.c_str(), 0, &FormatReader::ChunkParser, &reader, 0) == 0) {
        s->Destroy();
        return out;
    }
    for (;;) {
        fs::Stream::ChunkInfo* c = s->GetChunk();
        if (!c) {
            if (s->IsEndOfStream()) break;
            Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutImmediate);
            continue;
        }
        const void* data = nullptr;
        uint32_t bytes = 0, samples = 0, first = 0, flag = 0;
        reader.ReadChunk(c->mpData, c->mSize, &data, &bytes, &samples, &first, &flag);
        if (data) {
            if (reader.GetFormatDesc() && reader.GetFormatDesc()->mFormatId == Mp3Format::kFormatId) {
                // Frames one by one: MPEG-1 frames hold 1152 samples, the others 576.
                const auto* p = static_cast<const unsigned char*>(data);
                for (uint32_t at = 0; at + 4 <= bytes;) {
                    uint32_t word;
                    Mp3Format::ReadHeader(&word, p + at, p + bytes);
                    const uint32_t length = Mp3Format::ParseFrameHeader(word, nullptr);
                    if (!length) break;
                    ++out.frames;
                    at += length;
                }
            } else {
                out.frames += samples;
            }
        }
        s->ReleaseChunk(c);
    }
    s->Destroy();
    out.format = reader.GetFormatDesc();
    out.info = reader.GetFileInfo();
    out.ok = out.format && out.info.mDecoderId != 0;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string file;
    bool mp3 = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") return Usage(true);
        if (a == "--mp3") {
            mp3 = true;
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();

    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    fs::Manager* m = fs::Manager::CreateInstance(fs::Manager::Options(allocator));
    if (!m) {
        std::fprintf(stderr, "audio-probe: cannot start the file system\n");
        return 1;
    }
    if (!fs::Exists(file.c_str())) {
        std::fprintf(stderr, "audio-probe: cannot open %s\n", file.c_str());
        fs::Manager::DestroyInstance();
        return 1;
    }
    System* system = System::CreateInstance(allocator, 0x4000);
    GenericFormatRegistry* registry = system ? GenericFormatRegistry::GetInstance(system) : nullptr;
    bool registered = registry && registry->RegisterFormat(AiffFormat::GetFormatDesc()) == 0;
    if (registered && mp3) registered = registry->RegisterFormat(Mp3Format::GetFormatDesc()) == 0;
    int result = 1;
    if (!registered) {
        std::fprintf(stderr, "audio-probe: cannot make the format registry\n");
    } else {
        const Learned l = Probe(registry, file);
        if (!l.ok) {
            std::printf("format none\n");
        } else if (l.format->mFormatId == Mp3Format::kFormatId) {
            std::printf("format MP3 frames %llu decoder %s\n", l.frames, FourCc(l.info.mDecoderId).c_str());
            result = 0;
        } else {
            std::printf("format %s rate %g channels %u frames %d decoder %s", FourCc(l.format->mFormatId).c_str(),
                        static_cast<double>(l.info.mSampleRate), l.info.mChannels, l.info.mSamples,
                        FourCc(l.info.mDecoderId).c_str());
            if (l.frames != static_cast<unsigned long long>(l.info.mSamples)) std::printf(" delivered %llu", l.frames);
            std::printf("\n");
            result = l.frames == static_cast<unsigned long long>(l.info.mSamples) ? 0 : 1;
        }
    }
    if (system) system->Release();
    fs::Manager::DestroyInstance();
    return result;
}
