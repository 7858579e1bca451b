#pragma once
// The seeds of a fuzz target: sound inputs it makes with the content writers (or its format's own writer), so that
// a run starts from files the game reads instead of from nothing. A target defines QvFuzzSeeds; the driver runs
// its seeds first, and before a libFuzzer run they are written into $QV_FUZZ_SEEDS_DIR, a folder the run reads
// beside its corpus.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/trace/Log.h"

using QvFuzzSeedList = std::vector<std::vector<uint8_t>>;

// Defined by a target that has seeds (the declaration is weak: a target without them leaves it out).
__attribute__((weak)) void QvFuzzSeeds(QvFuzzSeedList& seeds);

namespace qv_fuzz {

// Writes the target's seeds into $QV_FUZZ_SEEDS_DIR when it is set. The default LLVMFuzzerInitialize calls it; a
// target with an initializer of its own calls it there.
void writeSeeds();

// Sends the log nowhere for the rest of the run. For targets whose inputs are refused by the thousand, each with
// its line: the run would spend its time writing them. What a run must show still shows, since the sanitizers and
// libFuzzer write their reports to standard error themselves.
inline void discardLog() {
    Qel::Log::SetSink({[](void*, const char*, size_t) {}, nullptr});
}

inline std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The bytes after a head of selector bytes that the target reads first.
inline std::vector<uint8_t> withHead(std::initializer_list<uint8_t> head, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(head.size() + body.size());
    std::copy(head.begin(), head.end(), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + std::ptrdiff_t(head.size()));
    return out;
}

// XML documents of the kinds the program reads: a declaration, comments, attributes, character and entity
// references, CDATA, namespaces, a processing instruction, and UTF-8 text.
inline std::vector<std::string> xmlDocuments() {
    return {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- rules -->\n<pack id=\"6246AD7F\" version='5'>\n"
        "  <square n=\"1\" cost=\"60\">Old Kent &amp; Co &#x263A;</square>\n  <empty/>\n</pack>\n",
        "<!DOCTYPE d [<!ENTITY e \"entity\">]><d xmlns:q=\"urn:q\"><q:x a='&e;'><![CDATA[<raw> & ]]></q:x>"
        "<?pi data?></d>",
        "<t>\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac</t>",
    };
}

}  // namespace qv_fuzz
