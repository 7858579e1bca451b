// Command records of the System's command buffer. A record is {handler, target, payload}; the handler takes the
// record's address and returns its size in bytes, which is always a multiple of 8 here (records hold pointers).
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

using CommandHandler = uint32_t (*)(void* record);

struct CommandHeader {
    CommandHandler mpHandler;
    void* mpTarget;
};

// The size a poster reserves, and its handler returns, for a record of n bytes.
constexpr uint32_t CommandSize(uint32_t n) {
    return (n + 7u) & ~7u;
}

// A record with a header and one value of type V.
template <typename V>
struct ValueCommand {
    CommandHeader mHeader;
    V mValue;
};

}  // namespace Qel::Audio::Core
