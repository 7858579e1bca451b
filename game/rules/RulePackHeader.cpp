/*
 * Parses the front of a rules pack from a byte buffer, and computes, checks or stores the checksum
 * that guards the file. A full read compares the checksum before it parses, then takes the
 * sections in file order, since the place of one follows from the length of those before it.
 * ruleSetOffset is set last, for whoever reads on from there. Fields are filled as they are read,
 * so a refused pack can leave the header half changed, and its contents count only after a true
 * result.
 */
#include "game/rules/RulePackHeader.h"

#include <cstdio>
#include <cstring>

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace {
// Pack strings become parts of texture paths: refuse anything that could leave the pack's folder.
bool safeFileName(const char* name) {
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

// The head both readers share; the reader stops where the head ends or where the data ran out.
bool readHeadFrom(Qel::IO::ByteReader& in, RulePackHeader& header) {
    header.version = in.u16();
    header.packValue = in.u32();
    header.shortMoney = in.u8();
    header.noMoneyStacks = in.u8();
    header.didYouKnow = in.u8();
    // Cleared so that a header used again for an older pack does not keep the last pack's name.
    header.name.clear();
    if (header.version > 2) {
        char name[RulePackHeader::kMaxName + 1];
        if (in.string(name, sizeof(name))) header.name = name;
    }
    for (uint16_t& c : header.currency) c = in.u16();
    return in.ok();
}
}  // namespace

// Skips the four bytes in between: for a pack of 100 bytes it sums bytes 0 to 1, then 6 to 99, the
// first result starting the second call.
uint32_t RulePackHeader::sealOf(const uint8_t* data, size_t length) {
    const uint32_t head = Qel::StdC::CRC32Reverse(data, kPackValueAt, Qel::StdC::kCRC32InitialValue, false);
    return Qel::StdC::CRC32Reverse(data + kSealedFrom, static_cast<uint32_t>(length - kSealedFrom), head, true);
}

void RulePackHeader::seal(uint8_t* data, size_t length) {
    if (length < kSealedFrom) return;
    Qel::IO::StoreU32(data + kPackValueAt, sealOf(data, length));
}

bool RulePackHeader::readHead(const uint8_t* data, size_t length) {
    Qel::IO::ByteReader in(data, length);
    return readHeadFrom(in, *this);
}

bool RulePackHeader::read(const uint8_t* data, size_t length, std::string& error) {
    Qel::IO::ByteReader in(data, length);
    // Reports the reader's place at the moment of the call, which is why some callers seek first.
    auto refuse = [&](const char* why) {
        char line[160];
        Qel::StdC::Snprintf(line, sizeof(line), "rules pack refused at byte %u: %s", static_cast<unsigned>(in.offset()),
                            why);
        error = line;
        Qel::Log::Error("%s", line);
        return false;
    };
    // Must come before sealOf, where length - kSealedFrom would wrap for a shorter pack.
    if (length < kSealedFrom) return refuse("shorter than its version and seal");
    {
        const uint32_t stored = Qel::IO::LoadU32(data + kPackValueAt);
        const uint32_t computed = sealOf(data, length);
        if (stored != computed) {
            char why[96];
            Qel::StdC::Snprintf(why, sizeof(why), "the contents' checksum %08X is not the seal %08X: damaged or cut",
                                static_cast<unsigned>(computed), static_cast<unsigned>(stored));
            in.seek(kPackValueAt);
            return refuse(why);
        }
    }
    if (!readHeadFrom(in, *this)) return refuse("header too short");
    if (version > kNewestVersion) {
        in.seek(0);
        char why[64];
        Qel::StdC::Snprintf(why, sizeof(why), "version %u is newer than %u", unsigned(version),
                            unsigned(kNewestVersion));
        return refuse(why);
    }
    for (auto& icon : mortgageIcon) {
        if (!in.string(icon, sizeof(icon))) return refuse("mortgage icon names run past the end");
        if (!safeFileName(icon)) return refuse("mortgage icon name leaves the pack folder");
    }
    for (uint32_t& id : houseRulesStringIDs) id = in.u32();
    for (uint32_t& id : helpStringIDs) id = in.u32();
    uint16_t faces = in.u16();
    // Tested before the loop, so that faces is not a count taken from data that ran out.
    if (!in.ok()) return refuse("string ids run past the end");
    cardImages.clear();
    for (uint16_t k = 0; k < faces; ++k) {
        // Starts at zero, so a face of a version 3 pack, which stores no placement, has 0 in its
        // six floats.
        CardImage image;
        if (!in.string(image.name, sizeof(image.name))) return refuse("card faces run past the end");
        if (!safeFileName(image.name)) return refuse("card face name leaves the pack folder");
        if (version > 3) {
            image.imageX = in.f32();
            image.imageY = in.f32();
            image.textX = in.f32();
            image.textY = in.f32();
            image.textWidth = in.f32();
            image.textHeight = in.f32();
        }
        if (!in.ok()) return refuse("card faces run past the end");
        cardImages.push_back(image);
    }
    if (didYouKnow) {
        in.u32();
        uint16_t m = in.u16();
        // The strings are stepped over, not kept; testing ok() here ends the loop early when the
        // count is more than the data holds.
        for (uint16_t k = 0; k < m && in.ok(); ++k) in.string(nullptr, 0);
        if (!in.ok()) return refuse("did-you-know block runs past the end");
    }
    for (float& f : board) f = in.f32();
    if (!in.ok()) return refuse("board block runs past the end");
    ruleSetOffset = in.offset();
    return true;
}
