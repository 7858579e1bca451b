/*
 * Turns catalogue items into the bytes of their listing and pack files. Each function fills a
 * vector through a ByteWriter and returns it; nothing here touches the disk. Fields carry no tags,
 * so the order of the calls is the file format.
 */
#include "content/catalogue/CatalogueFormats.h"

#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::Catalogue {

namespace {

// Writes a 16-bit count and then the ids, so an empty list still takes its two bytes and the next
// list can be found.
void ids(Qel::IO::ByteWriter& out, const std::vector<uint32_t>& list) {
    out.u16(static_cast<uint16_t>(list.size()));
    for (uint32_t id : list) out.u32(id);
}

}  // namespace

std::vector<uint8_t> writeListing(uint32_t contentId, uint8_t kind, uint16_t version) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(version);
    out.u32(contentId);
    out.u8(kind);
    return bytes;
}

std::vector<uint8_t> writeSetPack(const SetPack& pack) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(pack.version);
    out.u16(0);
    // A pack with 1 rules id, 5 environments, 8 tokens and 1 UI pack takes 4 bytes of header, 8 of
    // counts and 60 of ids, 72 in all.
    ids(out, pack.rules);
    ids(out, pack.environments);
    ids(out, pack.tokens);
    ids(out, pack.uiPacks);
    return bytes;
}

std::vector<uint8_t> writeEnvironmentPack(const EnvironmentPack& pack) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(pack.version);
    // A version 1 file has no place for this string, not even an empty one, so a filled extra is
    // dropped there.
    if (pack.version >= 2) out.string(pack.extra);
    out.string(pack.buttonImage);
    out.string(pack.previewImage);
    out.string(pack.model);
    return bytes;
}

std::vector<uint8_t> writeTokenPack(uint16_t version, const std::vector<uint32_t>& effects,
                                    const std::vector<uint8_t>& description) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(version);
    ids(out, effects);
    // Appended without a length: the description runs to the end of the file.
    out.bytes(description.data(), description.size());
    return bytes;
}

std::vector<uint8_t> writeParticleListing(const std::vector<std::pair<uint32_t, std::string>>& effects) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(1);
    out.u16(static_cast<uint16_t>(effects.size()));
    for (const auto& [id, name] : effects) {
        out.u32(id);
        out.string(name);
    }
    return bytes;
}

}  // namespace Quorvane::Content::Catalogue
