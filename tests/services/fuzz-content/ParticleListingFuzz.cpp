// The catalogue's reader of particle effect listings on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/content/ContentManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ContentManager::Particle_Listing listing;
    const bool ok = ContentManager::readParticleListing(data, size, listing);
    int entries = 0;
    for (auto* n = listing.m_entries.getFirst(); n; n = n->getNext(), ++entries) {
        const auto* entry = static_cast<const ContentManager::ParticleEffectEntry*>(n);
        if (entry->m_listing != &listing || entry->m_name.size() > ContentManager::kMaxString) std::abort();
    }
    // Each entry takes at least six bytes of the file.
    if (entries != listing.m_numEntries || (ok && size < 4 + 6ul * entries)) std::abort();
    return 0;
}
