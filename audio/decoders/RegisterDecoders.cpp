#include "audio/decoders/RegisterDecoders.h"

#include "audio/core/PlugInDesc.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/PcmDecoders.h"
#include "audio/decoders/Qas1Dec.h"
#include "audio/decoders/QelLayer3Dec.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

uint32_t UnbuiltGetSize(unsigned, uint32_t* pAlignment) {
    if (pAlignment) *pAlignment = 16;
    return sizeof(Decoder);
}

bool UnbuiltCreate(Decoder* d) {
    const uint32_t id = d->GetId();
    Log::Error("audio: the codec \"%c%c%c%c\" is not built yet; the sound does not play", char(id >> 24),
               char(id >> 16), char(id >> 8), char(id));
    return false;
}

int UnbuiltDecode(Decoder*, SampleBuffer*, int) {
    return 0;
}

void UnbuiltRelease(Decoder*) {}

// Stand-in until Speex is built.
DecoderDesc gUnbuiltSpeex = {&UnbuiltGetSize, &UnbuiltCreate, &UnbuiltRelease, &UnbuiltDecode, {}, MakeId("Esp0"), 640};

void Register(DecoderRegistry* r, const DecoderDesc* d) {
    r->RegisterDecoder(const_cast<DecoderDesc*>(d));
}

}  // namespace

void RegisterAllDecoders(DecoderRegistry* r) {
    Register(r, QelLayer31Dec::GetDecoderDesc());
    Register(r, QelLayer32PcmDec::GetDecoderDesc());
    Register(r, QelLayer32SpikeDec::GetDecoderDesc());
    Register(r, Layer3Dec::GetDecoderDesc());
    Register(r, Float32BigDec::GetDecoderDesc());
    Register(r, Float32LittleDec::GetDecoderDesc());
    Register(r, Pcm16BigDec::GetDecoderDesc());
    Register(r, Pcm16LittleDec::GetDecoderDesc());
    Register(r, Pcm24BigDec::GetDecoderDesc());
    Register(r, Pcm24LittleDec::GetDecoderDesc());
    Register(r, Pcm8SignedDec::GetDecoderDesc());
    Register(r, Pcm8UnsignedDec::GetDecoderDesc());
    Register(r, Qas1Dec::GetDecoderDesc());
    Register(r, PcmFloatNativeDec::GetDecoderDesc());
    Register(r, &gUnbuiltSpeex);
}

void RegisterStandardRunTimeDecoders(DecoderRegistry* r) {
    Register(r, Qas1Dec::GetDecoderDesc());
}

}  // namespace Qel::Audio::Core
