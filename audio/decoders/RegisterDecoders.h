// The codecs the engine knows, registered by id.
#pragma once

namespace Qel::Audio::Core {

class DecoderRegistry;

// DecoderRegistry::RegisterAllDecoders and RegisterStandardRunTimeDecoders (Decoder.h) for callers that hold the
// registry as a pointer.
void RegisterAllDecoders(DecoderRegistry* registry);
void RegisterStandardRunTimeDecoders(DecoderRegistry* registry);

}  // namespace Qel::Audio::Core
