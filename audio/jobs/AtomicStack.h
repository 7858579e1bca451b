// An intrusive last-in, first-out stack whose whole state is one 16-byte word {top node, modification counter},
// changed by compare-and-swap (16 bytes: a pointer alone fills 8 on x86_64, so the counter sits beside it rather
// than sharing one 8-byte word). Nodes are of any type: every operation is given the link position, the byte offset
// inside the node of the pointer-sized word that holds the next node's address. Any number of threads may push,
// pop and peel off at once. Nodes must stay valid memory while the stack is in use (a pop may read the link of a
// node another thread has just taken; the swap then rejects what it read).
#pragma once

#include <cstdint>

#include "audio/jobs/Atomic128.h"

namespace Qel::Jobs {

class AtomicStack {
public:
    // Empty, counter 0.
    AtomicStack() { mWord.Clear(); }
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    // Empties the stack and the counter; only while no other thread uses it.
    void Clear() { mWord.Clear(); }

    void Push(void* node, uintptr_t linkPosition) {
        Detail::Word128 seen = mWord.Load();
        for (;;) {
            Detail::StoreLink(node, linkPosition, seen.lo);
            if (mWord.CompareExchange(seen, {reinterpret_cast<uint64_t>(node), seen.hi + 1})) return;
        }
    }

    // The top node, with its link word cleared; null when empty.
    void* Pop(uintptr_t linkPosition) {
        Detail::Word128 seen = mWord.Load();
        for (;;) {
            if (seen.lo == 0) return nullptr;
            void* top = reinterpret_cast<void*>(seen.lo);
            // The taker writes the node's first line next (a job record's lists and count, a chunk's owner),
            // and a node pushed by another thread is in that thread's cache: fetch it alongside the link.
            __builtin_prefetch(top, 1);
            const uint64_t next = Detail::LoadLinkSpeculative(top, linkPosition);
            if (mWord.CompareExchange(seen, {next, seen.hi + 1})) {
                // The next pop will read the new top's link: start fetching it, since pooled chunks were last
                // written by other threads and their lines are usually in another core's cache.
                if (next) __builtin_prefetch(reinterpret_cast<const char*>(next) + linkPosition, 1);
                Detail::StoreLink(top, linkPosition, 0);
                return top;
            }
        }
    }

    // Pushes a chain already linked from first to last (through the link position) in one swap.
    void PushChain(void* first, void* last, uintptr_t linkPosition) {
        Detail::Word128 seen = mWord.Load();
        for (;;) {
            Detail::StoreLink(last, linkPosition, seen.lo);
            if (mWord.CompareExchange(seen, {reinterpret_cast<uint64_t>(first), seen.hi + 1})) return;
        }
    }

    // Detaches the whole chain (last pushed first, linked through the nodes' links); null when empty.
    void* PeelOff() {
        Detail::Word128 seen = mWord.Load();
        for (;;) {
            if (seen.lo == 0) return nullptr;
            if (mWord.CompareExchange(seen, {0, seen.hi + 1})) return reinterpret_cast<void*>(seen.lo);
        }
    }

    void* GetTop() const { return reinterpret_cast<void*>(mWord.LoadLo()); }
    bool IsEmpty() const { return mWord.LoadLo() == 0; }
    uint64_t GetCounter() const { return mWord.LoadHi(); }

private:
    Detail::Atomic128 mWord;
};

}  // namespace Qel::Jobs
