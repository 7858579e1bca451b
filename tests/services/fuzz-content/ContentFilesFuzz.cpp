// The catalogue's readers of listings and of the four pack forms on arbitrary bytes: the first byte picks the
// reader, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/content/ContentManager.h"

// Runs one reader per input and aborts, which the fuzzer reports as a crash, when the result
// breaks a limit. A refused file is a normal outcome and returns 0. Listings, sets and token
// headers are held to a byte count that must fit the input, environments and rules to a string
// length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no data[0], and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    using CM = ContentManager;
    const uint8_t form = data[0] % 5;
    const unsigned char* file = data + 1;
    const unsigned long length = size - 1;
    bool ok = false;
    unsigned long consumed = 0;
    switch (form) {
        case 0: {
            uint32_t id = 0;
            uint8_t kind = 0;
            ok = CM::readListing(file, length, id, kind);
            consumed = ok ? 7 : 0;
            break;
        }
        case 1: {
            CM::Content_Set set;
            ok = CM::readSetPack(file, length, set);
            // With 1 rules id, 5 environments, 8 tokens and 1 UI pack, this gives 10 + 4 * 15 = 70
            // bytes.
            if (ok)
                consumed = 10 + 4 * (set.m_rules.size() + set.m_environments.size() + set.m_tokens.size() +
                                     set.m_uiPacks.size());
            break;
        }
        case 2: {
            CM::Content_Environment environment;
            ok = CM::readEnvironmentPack(file, length, environment);
            // Checked even after a refusal, so a partly filled record must keep the limit too.
            for (const auto* text :
                 {&environment.m_extra, &environment.m_buttonImage, &environment.m_previewImage, &environment.m_model})
                if (text->size() > CM::kMaxString) std::abort();
            break;
        }
        case 3: {
            CM::Content_Rules rules;
            ok = CM::readRulesHeader(file, length, rules);
            if (rules.m_name.size() > CM::kMaxString) std::abort();
            break;
        }
        case 4: {
            uint16_t version = 0;
            std::vector<uint32_t> effects;
            unsigned long offset = 0;
            ok = CM::readTokenHeader(file, length, version, effects, offset);
            // Three effects must leave offset at 4 + 4 * 3 = 16.
            if (ok && offset != 4 + 4 * effects.size()) std::abort();
            consumed = offset;
            break;
        }
    }
    // What a reader accepted lies inside the file.
    if (ok && consumed > length) std::abort();
    return 0;
}
