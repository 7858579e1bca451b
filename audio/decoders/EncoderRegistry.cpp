#include "audio/decoders/EncoderRegistry.h"

#include "audio/core/System.h"

namespace Qel::Audio::Core {

EncoderRegistry* EncoderRegistry::CreateInstance(System* system) {
    EncoderRegistry* r = nullptr;
    system->New2(r, "Qel::Audio::Core::EncoderRegistry", 0, 16);
    if (r) r->mpSystem = system;
    return r;
}

void EncoderRegistry::Release() {
    mpSystem->Delete(this);
}

namespace {

void* CreateEncoderRegistryForSystem(System* system) {
    return EncoderRegistry::CreateInstance(system);
}

void ReleaseEncoderRegistryOfSystem(System*, void* registry) {
    static_cast<EncoderRegistry*>(registry)->Release();
}

}  // namespace

void EncoderRegistry::Install() {
    RegistryFunctions f;
    f.mpCreate = &CreateEncoderRegistryForSystem;
    f.mpRelease = &ReleaseEncoderRegistryOfSystem;
    System::InstallEncoderRegistry(f);
}

}  // namespace Qel::Audio::Core
