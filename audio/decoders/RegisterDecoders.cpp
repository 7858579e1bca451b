#include "audio/decoders/RegisterDecoders.h"

#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/PcmDecoders.h"
#include "audio/decoders/Qas1Dec.h"
#include "audio/decoders/QelLayer3Dec.h"
#include "audio/decoders/QelSpeexDec.h"

namespace Qel::Audio::Core {

namespace {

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
    Register(r, QelSpeexDec::GetDecoderDesc());
}

void RegisterStandardRunTimeDecoders(DecoderRegistry* r) {
    Register(r, Qas1Dec::GetDecoderDesc());
}

}  // namespace Qel::Audio::Core
