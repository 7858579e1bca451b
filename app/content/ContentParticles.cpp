// The lists of 3D particle effects: the effects each folder offers and the ids the chosen token packs need.

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/content/ContentManager.h"
#include "runtime/codec/BufferFields.h"
#include "runtime/trace/Log.h"

// The listing's path is built from folder and subfolder, then the file is read, parsed and handed
// to m_particleListings. A missing, empty or malformed listing is reported and gives null, with
// nothing added. The pointer returned is the one the list holds, so the caller must not delete it.
ContentManager::Particle_Listing* ContentManager::addParticlesToList(const char* folder, const char* subfolder) {
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", folder ? folder : "");
    if (subfolder && *subfolder) appendToDir(path, sizeof path, subfolder);
    // Copied before the file name is appended to path: the effect files and the sprite sheet are
    // later looked up under this bare folder.
    const std::string listingFolder = path;
    appendToDir(path, sizeof path, "particle_listing.bin");

    uint32_t size = 0;
    unsigned char* data = readFileFromSearchPath("%s%s", path, "", &size);
    if (!data || size == 0) {
        // The base listing and every rules pack's own hold the effects the board starts by id.
        miss(path, data ? "empty: its effects do not play" : "missing: its effects do not play");
        delete[] data;
        return nullptr;
    }
    auto listing = std::make_unique<Particle_Listing>();
    listing->m_folder = listingFolder;
    // The result is kept so that the file buffer is freed on both outcomes; the entries hold their
    // own copies of the names.
    const bool ok = readParticleListing(data, size, *listing);
    delete[] data;
    if (!ok) {
        refuse(path, "an effect runs past the end of the listing");
        return nullptr;
    }
    Particle_Listing* added = listing.release();
    m_particleListings.insertLast(added);
    return added;
}

bool ContentManager::readParticleListing(const unsigned char* data, unsigned long size, Particle_Listing& listing) {
    unsigned long at = 0;
    uint16_t unused = 0, count = 0;
    // The first field is read only to step over it. With the 4 header bytes gone, a count of 100
    // needs 600 more bytes, so a 604-byte listing passes the check below and a 603-byte one fails
    // it.
    if (!pellix::READUINT16(unused, data, size, at) || !pellix::READUINT16(count, data, size, at)) return false;
    // Every entry takes at least 6 bytes: a count that cannot fit fails before the first entry is made.
    if (static_cast<unsigned long>(count) * 6 > size - at) return false;
    for (uint16_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<ParticleEffectEntry>();
        char name[kMaxString + 1];
        if (!pellix::READUINT32(entry->m_id, data, size, at) ||
            !pellix::READSTRING(name, data, size, kMaxString + 1, at))
            return false;
        entry->m_name = name;
        // The entry finds its folder through this pointer, so the listing must keep its address;
        // the caller's release into the list does not move it.
        entry->m_listing = &listing;
        listing.m_entries.insertLast(entry.release());
        ++listing.m_numEntries;
    }
    return true;
}

void ContentManager::initParticleEffectList() {
    m_activeParticles.clear(true);
}

bool ContentManager::isParticleInActiveList(unsigned long effectId) const {
    for (auto* n = m_activeParticles.getFirst(); n; n = n->getNext())
        if (static_cast<const ActiveParticle*>(n)->m_id == effectId) return true;
    return false;
}

// An id above 32 bits is dropped, since the cast would turn 0x100000005 into 5, another effect.
// Repeats are ignored, so each id takes one node, in order of first request.
void ContentManager::addParticleToActiveList(unsigned long effectId) {
    if (effectId > 0xFFFFFFFFul || isParticleInActiveList(effectId)) return;
    auto* particle = new ActiveParticle();
    particle->m_id = static_cast<uint32_t>(effectId);
    m_activeParticles.insertLast(particle);
}

// Listings are searched in the order they were added, so for an id found in two of them the
// earlier one wins.
const ContentManager::ParticleEffectEntry* ContentManager::getParticleEffectEntry(unsigned long effectId) const {
    for (auto* l = m_particleListings.getFirst(); l; l = l->getNext()) {
        const auto* listing = static_cast<const Particle_Listing*>(l);
        for (auto* e = listing->m_entries.getFirst(); e; e = e->getNext()) {
            const auto* entry = static_cast<const ParticleEffectEntry*>(e);
            if (entry->m_id == effectId) return entry;
        }
    }
    return nullptr;
}

// Fills the sink's slots from the pending ids first and then from the base listing, so a shortage
// of slots falls on the base effects first. Returns how many were loaded; the pending list is
// empty afterwards.
int ContentManager::finalizeAndLoadParticleEffects(ParticleEffectSink& sink) {
    const long slots = sink.resetEffects();
    int filled = 0;
    if (slots <= 0) {
        // No particle system (a program that draws nothing): nothing to load, and nothing left pending.
        m_activeParticles.clear(true);
        return 0;
    }
    // filled is both the count and the next slot, and moves only on success: if the second effect
    // is refused, the third gets slot 1 and no gap stays.
    auto load = [&](uint32_t id, const ParticleEffectEntry* entry) {
        if (!entry || !entry->m_listing) {
            Qel::Log::Error("content: particle effect %08X is in no listing", id);
            return;
        }
        const std::string& folder = entry->m_listing->m_folder;
        if (filled >= slots) {
            Qel::Log::Error("content: particle effect %08X (%s/%s) left out: all %ld slots are taken", id,
                            folder.c_str(), entry->m_name.c_str(), slots);
            return;
        }
        uint32_t size = 0;
        std::unique_ptr<unsigned char[]> data(
            readFileFromSearchPath("%s/%s.dat", folder.c_str(), entry->m_name.c_str(), &size));
        // The listing is named too: a damaged listing shows as a name that no file has.
        if (!data) {
            Qel::Log::Error(
                "content: particle effect %08X: %s/%s.dat (listed in %s/particle_listing.bin) cannot be "
                "loaded",
                id, folder.c_str(), entry->m_name.c_str(), folder.c_str());
            return;
        }
        const std::string sheet = folder + "/sprite/particles";
        if (sink.loadEffect(filled, id, data.get(), size, sheet.c_str()))
            ++filled;
        else
            Qel::Log::Error("content: particle effect %08X: %s/%s.dat (listed in %s/particle_listing.bin) refused", id,
                            folder.c_str(), entry->m_name.c_str(), folder.c_str());
    };
    for (auto* n = m_activeParticles.getFirst(); n; n = n->getNext()) {
        const uint32_t id = static_cast<const ActiveParticle*>(n)->m_id;
        load(id, getParticleEffectEntry(id));
    }
    m_activeParticles.clear(true);
    // Entries are passed directly, without a look-up by id, so the base listing's own entry is
    // used even where an earlier listing has the same id.
    if (m_pBaseListing)
        for (auto* e = m_pBaseListing->m_entries.getFirst(); e; e = e->getNext()) {
            const auto* entry = static_cast<const ParticleEffectEntry*>(e);
            load(entry->m_id, entry);
        }
    else
        Qel::Log::Error("content: no common particle listing (particles/particle_listing.bin)");
    return filled;
}
