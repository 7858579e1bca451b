// Any bytes as string packs: each pack is refused or added, every text found ends inside the table, and removing
// packs again leaves the others' texts in place. Half the inputs start as a well-formed pack that is then damaged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxDictionary.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/fuzz_seeds.h"

namespace {

std::vector<uint8_t> wellFormedThenDamaged(const uint8_t* data, size_t size) {
    Qel::IO::ByteReader in(data, size);
    std::vector<std::pair<uint32_t, std::u16string>> strings;
    while (in.remaining() > 2 && strings.size() < 12) {
        const uint32_t id = in.u8() % 16;
        std::u16string text(in.u8() % 8, u'a' + char16_t(id));
        strings.emplace_back(id, text);
    }
    std::vector<uint8_t> pack;
    if (!Quorvane::Content::Strings::writeStringPack(strings, pack)) std::abort();
    while (in.remaining() >= 2 && !pack.empty()) {
        const uint8_t at = in.u8();
        pack[at % pack.size()] ^= in.u8();
    }
    return pack;
}

// Reads every unit of the text, so a text running past the table is caught by the sanitizers.
size_t touch(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // the refusals' lines
    (void)quiet;
    pellix::PxDictionary table;
    std::vector<uint32_t> numbers;
    // The input holds up to three packs, each preceded by a 16-bit length.
    Qel::IO::ByteReader in(data, size);
    for (int i = 0; i < 3 && in.remaining() >= 2; ++i) {
        const size_t length = in.u16();
        const size_t take = length < in.remaining() ? length : in.remaining();
        std::vector<uint8_t> pack(in.current(), in.current() + take);
        in.skip(take);
        if (!pack.empty() && (pack[0] & 0x80)) pack = wellFormedThenDamaged(pack.data() + 1, pack.size() - 1);
        const uint32_t number = table.addStrings(pack.data(), pack.size());
        if (number != pellix::PxDictionary::kPackRefused) numbers.push_back(number);
    }
    size_t units = 0;
    for (unsigned long id = 0; id < 20; ++id) units += touch(table.getString(id));
    if (!numbers.empty()) table.removeStrings(numbers.front());
    for (unsigned long id = 0; id < 20; ++id) units += touch(table.getString(id));
    return units == size_t(-1);
}

namespace {

// A pack in the target's framing: a 16-bit length ahead of it.
void framed(std::vector<uint8_t>& out, const std::vector<uint8_t>& pack) {
    out.push_back(uint8_t(pack.size()));
    out.push_back(uint8_t(pack.size() >> 8));
    out.insert(out.end(), pack.begin(), pack.end());
}

}  // namespace

// String packs as the content writer makes them: one alone, and three in a row of which the later ones reuse ids.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    using Quorvane::Content::Strings::utf16FromUtf8;
    using Quorvane::Content::Strings::writeStringPack;
    const std::vector<std::vector<std::pair<uint32_t, std::u16string>>> tables = {
        {{1, utf16FromUtf8("Go")}, {2, utf16FromUtf8("Jail")}, {0x58B2A1F6u, utf16FromUtf8("%s wins!")}},
        {{2, utf16FromUtf8("Gefängnis")}, {7, utf16FromUtf8("")}},
        {{1, utf16FromUtf8("日本語")}, {9, utf16FromUtf8("Free parking")}},
    };
    std::vector<uint8_t> all;
    for (size_t i = 0; i < tables.size(); ++i) {
        std::vector<uint8_t> pack;
        if (!writeStringPack(tables[i], pack)) std::abort();
        if (!pack.empty() && (pack[0] & 0x80)) std::abort();  // the target would take it for a recipe
        if (i == 0) {
            std::vector<uint8_t> one;
            framed(one, pack);
            seeds.push_back(one);
        }
        framed(all, pack);
    }
    seeds.push_back(all);
}
