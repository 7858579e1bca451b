#pragma once
// Autorelease pools: a pool takes references handed to it (autorelease) and releases them, in the order they
// came in, when it is drained by its last release. Pools nest: an initialised pool becomes the innermost one and
// its drain makes the pool around it innermost again; pools are released in the reverse order of their making
// (a dobj_ptr around a piece of work does that). With no pool innermost, objects go to the bottom pool, made on
// first need and drained only at shutdown (shutdown_dAutoPool, or at exit).
//
// Handed-in objects sit in pages of 512. An object autoreleased while a pool drains (by a dealloc the drain
// runs) goes into that pool and is released by the same drain. Main thread only.

#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dAutoPool : public dObject {
    D_DECLARE_CLASS(dAutoPool, dObject)

public:
    static constexpr int32_t kObjectsOnPage = 512;

    // The innermost pool, or the bottom pool; never null.
    static dAutoPool* currentPool();
    // The outermost initialised pool, or the bottom pool; never null.
    static dAutoPool* topPool();

    // Takes over one of the caller's references.
    void addObject(const dObject* object);
    // Links the pool in as the innermost one.
    dAutoPool* init() override;
    // The drain.
    void dealloc() override;

    // The pages of handed-in objects, oldest first; null until the first hand-in.
    const dArrayT<dArray*>* pages() const { return m_pages; }

    // For tests: drains every pool as shutdown does and lets pools be made again afterwards.
    static void _resetForTesting();

private:
    friend void shutdown_dAutoPool();
    static dAutoPool* _bottomPool();
    static void _staticPool_destroy();
    static void _staticPool_atExit();

    dArrayT<dArray*>* m_pages = nullptr;
    dAutoPool* m_parent = nullptr;
    dAutoPool* m_child = nullptr;
};

// Drains the bottom pool and drops the two slots; called once by the application's shutdown, after the thread
// objects' shutdown and before the strings'.
void shutdown_dAutoPool();

}  // namespace Kestrin
