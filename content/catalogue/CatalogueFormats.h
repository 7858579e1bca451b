#pragma once
// Writers of the files through which content items make themselves known to the catalogue: the listing of every
// item, the pack files of sets, environments and token packs (the rules pack's is written by the rules writer),
// and the listing of a folder's 3D particle effects. Little-endian; a string is an i16 length and its bytes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Catalogue {

enum Kind : uint8_t { kSet = 0, kToken = 1, kEnvironment = 2, kRules = 3, kUI = 4 };

std::vector<uint8_t> writeListing(uint32_t contentId, uint8_t kind, uint16_t version = 1);

struct SetPack {
    uint16_t version = 1;
    std::vector<uint32_t> rules, environments, tokens, uiPacks;
};
// The lists go in the order rules, environments, tokens, UI.
std::vector<uint8_t> writeSetPack(const SetPack& pack);

struct EnvironmentPack {
    uint16_t version = 1;
    std::string extra;  // written from version 2 on
    std::string buttonImage, previewImage, model;
};
std::vector<uint8_t> writeEnvironmentPack(const EnvironmentPack& pack);

// The version, the particle effect ids the token's animations use, then the token description as given.
std::vector<uint8_t> writeTokenPack(uint16_t version, const std::vector<uint32_t>& effects,
                                    const std::vector<uint8_t>& description = {});

// Effects by id and name: "<folder>/<name>.dat" is an effect's data.
std::vector<uint8_t> writeParticleListing(const std::vector<std::pair<uint32_t, std::string>>& effects);

}  // namespace Quorvane::Content::Catalogue
