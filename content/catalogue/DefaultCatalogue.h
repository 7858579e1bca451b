#pragma once
// The classic content's items as the content tool writes them: the classic set, its eight token packs, five
// environments and UI pack, and the 3D particle effects they name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Catalogue {

constexpr uint32_t kClassicUIPackId = 0x3C1D7A52u;

struct ParticleEffect {
    uint32_t id;
    const char* name;  // its data file is "<listing folder>/<name>.dat"
};

// The effects every game loads, in "Quorvane/particles/".
const std::vector<ParticleEffect>& commonParticleEffects();
// The effects of the token packs' animations, in the default rules pack's "particles" folder; token pack i of
// the classic order uses effect i.
const std::vector<ParticleEffect>& tokenParticleEffects();

struct ClassicToken {
    uint32_t id;
    const char* name;
    uint32_t nameStringId;    // its token description begins with it; the rules pack's string tables hold the name
    const char* displayName;  // the name the string tables give, in every language
};
// The eight classic token packs in classic order (number 0 to 7).
const std::vector<ClassicToken>& classicTokens();

struct ClassicEnvironment {
    uint32_t id;
    const char* folder;  // the folders sort in classic order
};
const std::vector<ClassicEnvironment>& classicEnvironments();

}  // namespace Quorvane::Content::Catalogue
