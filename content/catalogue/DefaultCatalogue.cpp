// The content tool's writer of the classic set's catalogue files: the set's listing and pack, the token packs,
// the environments, the UI pack's listing and the particle effect listings.

#include "content/catalogue/DefaultCatalogue.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/catalogue/CatalogueFormats.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/models/TokenPackFormat.h"
#include "content/models/TokenPicture.h"
#include "content/rules/RulesPackWriter.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Catalogue {

namespace {

// Each icon is the token drawn from its model on a light plate (content/models/TokenPicture.h). The small
// icon's plate fills its square. The large one is the set-up's and the roll-off's, drawn
// centred in a 99 x 96 frame that also holds the token's plate (a 45-point band across the frame's middle) and
// the token's name below the plate: 4 rows taller than the frame and drawn from a texel offset of 1 or 2 rows,
// the picture's row 51.5 lands on the plate's middle. Its badge sits on the plate, a little smaller than the
// band, and leaves the name clear.
bool writeTokenIcons(const Output& out, const std::string& folder, size_t token) {
    std::error_code error;
    std::filesystem::create_directories(out.PathOf(folder), error);
    return !error &&
           FontFiles::WritePngRgba(out.PathOf(folder + "/icon_small.png"), 48, 48,
                                   Models::DrawTokenBadge(static_cast<int>(token % 8), 48, 48, 48, 24)) &&
           FontFiles::WritePngRgba(out.PathOf(folder + "/icon.png"), 96, 100,
                                   Models::DrawTokenBadge(static_cast<int>(token % 8), 96, 100, 40, 51.5f));
}

constexpr const char* kSetFolder = "Quorvane/content_full_zerirad/classic";
// Where the rules writer puts the default rules pack.
constexpr const char* kRulesFolder = "Quorvane/content_full_zerirad/classic/rules";
constexpr const char* kCommonParticles = "Quorvane/particles";
constexpr const char* kUIFolder = "Quorvane/content_full_zerirad/ui_zerirad";

std::vector<std::pair<uint32_t, std::string>> listingOf(const std::vector<ParticleEffect>& effects) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const ParticleEffect& e : effects) out.emplace_back(e.id, e.name);
    return out;
}

bool writeCatalogue(const Output& out) {
    const std::string set = kSetFolder;
    SetPack pack;
    pack.rules = {Rules::kDefaultRulesPackId};
    for (const ClassicEnvironment& e : classicEnvironments()) pack.environments.push_back(e.id);
    for (const ClassicToken& t : classicTokens()) pack.tokens.push_back(t.id);
    pack.uiPacks = {kClassicUIPackId};
    if (!out.WriteFile(set + "/listing.bin", writeListing(Rules::kClassicSetId, kSet)) ||
        !out.WriteFile(set + "/pack.bin", writeSetPack(pack)))
        return false;

    for (const ClassicEnvironment& e : classicEnvironments()) {
        const std::string folder = set + "/boards/" + e.folder;
        EnvironmentPack env;
        env.buttonImage = "button.png";
        env.previewImage = "preview.png";
        env.model = "level";  // the level model in the environment's "models"
        if (!out.WriteFile(folder + "/listing.bin", writeListing(e.id, kEnvironment)) ||
            !out.WriteFile(folder + "/pack.bin", writeEnvironmentPack(env)))
            return false;
    }

    const auto& tokens = classicTokens();
    const auto& effects = tokenParticleEffects();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string folder = set + "/tokens/" + tokens[i].name;
        // The description after the header and the particle ids begins with the name's string id, which the
        // rules pack's string tables resolve: the two tables must agree.
        const std::vector<uint8_t> description = Models::TokenDescriptionBytes(static_cast<int>(i));
        if (Models::ClassicTokenLook(static_cast<int>(i)).nameId != tokens[i].nameStringId) {
            Qel::Log::Error("catalogue: token %s has name id %08X in its description, %08X in the string tables",
                            tokens[i].name, Models::ClassicTokenLook(static_cast<int>(i)).nameId,
                            tokens[i].nameStringId);
            return false;
        }
        if (!out.WriteFile(folder + "/listing.bin", writeListing(tokens[i].id, kToken)) ||
            !out.WriteFile(folder + "/pack.bin", writeTokenPack(1, {effects[i].id}, description)) ||
            !writeTokenIcons(out, folder + "/images", i))
            return false;
    }

    // The UI pack sits beside the set, its bundle inside it (where the screens and imageNamed look). Packs made
    // before it moved there kept it below the set: that copy goes, so the catalogue finds one.
    std::error_code ignored;
    std::filesystem::remove_all(out.PathOf(set + "/ui"), ignored);
    if (!out.WriteFile(std::string(kUIFolder) + "/listing.bin", writeListing(kClassicUIPackId, kUI))) return false;

    return out.WriteFile(std::string(kCommonParticles) + "/particle_listing.bin",
                         writeParticleListing(listingOf(commonParticleEffects()))) &&
           out.WriteFile(std::string(kRulesFolder) + "/particles/particle_listing.bin",
                         writeParticleListing(listingOf(effects)));
}

}  // namespace

const std::vector<ParticleEffect>& commonParticleEffects() {
    // The board, the dice and the tokens start these by their fixed keys.
    static const std::vector<ParticleEffect> effects = {
        {0xBA6049A7u, "dice_dust"},      {0xFF5900D3u, "landing_puff"}, {0x8669227Fu, "house_rise"},
        {0xC6B57AE4u, "hotel_rise"},     {0xB6FCDE74u, "build_settle"}, {0xC1666733u, "owner_marker"},
        {0x9A757A90u, "quorvane_burst"},
    };
    return effects;
}

const std::vector<ParticleEffect>& tokenParticleEffects() {
    static const std::vector<ParticleEffect> effects = {
        {0x7A000001u, "anchor_splash"},  {0x7A000002u, "lantern_glow"}, {0x7A000003u, "cat_paws"},
        {0x7A000004u, "bell_ring"},      {0x7A000005u, "bicycle_dust"}, {0x7A000006u, "crown_sparkle"},
        {0x7A000007u, "rocket_exhaust"}, {0x7A000008u, "kettle_steam"},
    };
    return effects;
}

const std::vector<ClassicToken>& classicTokens() {
    static const std::vector<ClassicToken> tokens = {
        {0x48097F82u, "anchor", 0xED90DAFCu, "Anchor"},   {0xB75C0EFBu, "lantern", 0x93447CBAu, "Lantern"},
        {0x350D8A5Cu, "cat", 0x2C4B7D89u, "Cat"},         {0xCAAEB198u, "bell", 0x10ADF348u, "Bell"},
        {0x8CCAC289u, "bicycle", 0xF87B2317u, "Bicycle"}, {0xB74D81E4u, "crown", 0xD0954701u, "Crown"},
        {0x526A442Fu, "rocket", 0x3CF4B25Eu, "Rocket"},   {0x414DD11Bu, "kettle", 0xE477CAECu, "Kettle"},
    };
    return tokens;
}

const std::vector<ClassicEnvironment>& classicEnvironments() {
    static const std::vector<ClassicEnvironment> environments = {
        {0x4F0DFAFCu, "0_harbour"}, {0x19575D7Au, "1_orchard"},  {0x327A0EB9u, "2_glacier"},
        {0x79443D5Eu, "3_dunes"},   {0x0433C91Bu, "4_lanterns"},
    };
    return environments;
}

QV_CONTENT_WRITER("catalogue", writeCatalogue);

}  // namespace Quorvane::Content::Catalogue
