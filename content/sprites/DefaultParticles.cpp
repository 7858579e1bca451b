// The content tool's writer of the default pack's particle effects: the common sheet and effects in
// "Quorvane/particles", and the token packs' effects in the default rules pack's "particles" folder, each with
// its own copy of the sheet (an effect's sheet is the one beside its listing).

#include <string>

#include "content/ContentWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/sprites/ParticlePack.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Particles {

namespace {

bool writeFolder(const Output& out, const std::string& folder, const std::vector<Catalogue::ParticleEffect>& effects) {
    std::vector<uint8_t> bytes;
    std::string error;
    const Pvr::Image image = SheetImage();
    // Sprites of the sheet may be painted with the 2D image draw as well as batched.
    if (!Sprites::FramesHaveClearRowAbove(SheetSprite(), image.width, image.height, image.rgba, error)) {
        Qel::Log::Error("particles: %s", error.c_str());
        return false;
    }
    if (!Pvr::WritePvr({image}, {}, bytes, error) || !out.WriteFile(folder + "/sprite/particles.pvr", bytes))
        return false;
    if (!Sprites::WriteSprite(SheetSprite(), false, bytes, error) ||
        !out.WriteFile(folder + "/sprite/particles.spr", bytes))
        return false;
    for (const Catalogue::ParticleEffect& e : effects)
        if (!WriteEffect(EffectNamed(e.name), bytes, error) || !out.WriteFile(folder + "/" + e.name + ".dat", bytes))
            return false;
    return true;
}

bool writeParticles(const Output& out) {
    return writeFolder(out, "Quorvane/particles", Catalogue::commonParticleEffects()) &&
           writeFolder(out, "Quorvane/content_full_zerirad/classic/rules/particles", Catalogue::tokenParticleEffects());
}

}  // namespace

QV_CONTENT_WRITER("particles", writeParticles);

}  // namespace Quorvane::Content::Particles
