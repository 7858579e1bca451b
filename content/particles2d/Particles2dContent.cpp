// The content tool's writer of the screens' 2D particle effects: the listing and one file per effect in
// "Quorvane/particles2d", where the game's file manager finds them below the resources, and their sprites in
// the default UI pack's bundle.

#include <filesystem>
#include <string>

#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/particles2d/Particles2dWriter.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Particles2d {

namespace {

bool WriteParticles2d(const Output& out) {
    std::vector<uint8_t> bytes;
    std::vector<ListingEntry> listing;
    for (const NamedEffect& e : DefaultEffects()) {
        // The listing's name without its leading character is the path below the resources.
        const std::string file = "Quorvane/" + e.name.substr(1) + ".bin";
        if (!WriteSealedEffect(e.effect, bytes) || !out.WriteFile(file, bytes)) {
            Qel::Log::Error("particles2d: cannot write %s", file.c_str());
            return false;
        }
        listing.push_back({e.id, e.name});
    }
    if (!WriteListing(listing, bytes) || !out.WriteFile(kListingPath, bytes)) return false;
    // The bundle's own writer may run after this one.
    std::error_code error;
    std::filesystem::create_directories(out.PathOf(UIBundle::kBundleFolder), error);
    if (error) {
        Qel::Log::Error("particles2d: cannot make %s: %s", UIBundle::kBundleFolder, error.message().c_str());
        return false;
    }
    for (const Sprite& s : DefaultSprites()) {
        const std::string path = out.PathOf(std::string(UIBundle::kBundleFolder) + "/" + s.name + ".png");
        if (!FontFiles::WritePngRgba(path, s.width, s.height, s.rgba)) {
            Qel::Log::Error("particles2d: cannot write %s", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("particles2d", WriteParticles2d);

}  // namespace Quorvane::Content::Particles2d
