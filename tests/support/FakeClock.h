#pragma once
// A clock a test moves by hand, for the code that reads time through a function and a context (the delegate's
// setClock and the like).

#include <cstdint>

namespace qv_test {

struct FakeClock {
    uint64_t ns = 1000000000;  // not 0: some readers take 0 for "never read"

    // The reading function: pass FakeClock::Read and the clock's address.
    static uint64_t Read(void* self) { return static_cast<FakeClock*>(self)->ns; }
    void Advance(double seconds) { ns += static_cast<uint64_t>(seconds * 1e9 + 0.5); }
    void AdvanceNs(uint64_t nanoseconds) { ns += nanoseconds; }
};

}  // namespace qv_test
