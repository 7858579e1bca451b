/*
 * Hands decoder descriptions to a DecoderRegistry, either the whole table of fifteen or the
 * Qas1Dec one alone. The free functions forward to the members of the same name and drop the
 * description those return, so their registry pointer must not be null.
 */
#include "audio/decoders/RegisterDecoders.h"

#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/PcmDecoders.h"
#include "audio/decoders/Qas1Dec.h"
#include "audio/decoders/QelLayer3Dec.h"
#include "audio/decoders/QelSpeexDec.h"

namespace Qel::Audio::Core {

const DecoderDesc* DecoderRegistry::RegisterAllDecoders() {
    const DecoderDesc* const all[] = {
        QelLayer31Dec::GetDecoderDesc(),  QelLayer32PcmDec::GetDecoderDesc(),  QelLayer32SpikeDec::GetDecoderDesc(),
        Layer3Dec::GetDecoderDesc(),      Float32BigDec::GetDecoderDesc(),     Float32LittleDec::GetDecoderDesc(),
        Pcm16BigDec::GetDecoderDesc(),    Pcm16LittleDec::GetDecoderDesc(),    Pcm24BigDec::GetDecoderDesc(),
        Pcm24LittleDec::GetDecoderDesc(), Pcm8SignedDec::GetDecoderDesc(),     Pcm8UnsignedDec::GetDecoderDesc(),
        Qas1Dec::GetDecoderDesc(),        PcmFloatNativeDec::GetDecoderDesc(), QelSpeexDec::GetDecoderDesc()};
    const DecoderDesc* last = nullptr;
    // Registration follows the table's order and each result overwrites the one before, so the
    // caller gets what the call for QelSpeexDec, the last entry, returned.
    for (const DecoderDesc* d : all) last = RegisterDecoder(const_cast<DecoderDesc*>(d));
    return last;
}

const DecoderDesc* DecoderRegistry::RegisterStandardRunTimeDecoders() {
    return RegisterDecoder(const_cast<DecoderDesc*>(Qas1Dec::GetDecoderDesc()));
}

void RegisterAllDecoders(DecoderRegistry* r) {
    r->RegisterAllDecoders();
}

void RegisterStandardRunTimeDecoders(DecoderRegistry* r) {
    r->RegisterStandardRunTimeDecoders();
}

}  // namespace Qel::Audio::Core
