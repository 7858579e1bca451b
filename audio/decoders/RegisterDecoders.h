// The codecs the engine knows, registered by id.
#pragma once

namespace Qel::Audio::Core {

class DecoderRegistry;

// All fifteen, registered in this order (each in front of the list, so the list runs the other way): EL31, L32P,
// L32S, MP30, F3B0, F3L0, P6B0, P6L0, P2B0, P2L0, P8S0, P8U0, Qas1, PFN0, Esp0.
void RegisterAllDecoders(DecoderRegistry* registry);
// The standard run-time set: the QAS decoder.
void RegisterStandardRunTimeDecoders(DecoderRegistry* registry);

}  // namespace Qel::Audio::Core
