// Core allocators over a general heap, container adapters, array and object helpers, the heap factory and zone
// objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/allocator/CoreAllocator.h"
#include "runtime/allocator/SharedAllocator.h"

using namespace Qel::Allocator;

namespace {

// Records every request and serves it from a private heap.
class RecordingAllocator : public ICoreAllocator {
public:
    // Every request is logged, even one the heap refuses, with result null then. Alignment and
    // offset are 0 when it came through the plain overload.
    struct Request {
        size_t size;
        unsigned alignment, offset;
        void* result;
    };
    void* Alloc(size_t size, const char*, unsigned flags) override {
        void* p = mHeap.Malloc(size, static_cast<int>(flags));
        requests.push_back({size, 0, 0, p});
        return p;
    }
    void* Alloc(size_t size, const char*, unsigned flags, unsigned alignment, unsigned offset) override {
        void* p = mHeap.MallocAligned(size, alignment, offset, static_cast<int>(flags));
        requests.push_back({size, alignment, offset, p});
        return p;
    }
    // The size passed in is dropped, since the heap frees by address alone.
    void Free(void* p, size_t) override {
        frees.push_back(p);
        mHeap.Free(p);
    }
    std::vector<Request> requests;
    std::vector<void*> frees;

private:
    GeneralAllocator mHeap{nullptr, 0x10000};
};

// Shared by Counted and Derived. A test sets it to 0 before counting, because earlier tests leave
// their total in it.
int gDestroyed = 0;
struct Counted {
    int value = 7;
    ~Counted() { ++gDestroyed; }
};

// The virtual destructor is what lets delete_object reach ~Derived through a Base pointer.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {
    ~Derived() override { ++gDestroyed; }
};

}  // namespace

TEST(CoreAllocator, ArraysKeepTheirCountInFront) {
    RecordingAllocator allocator;
    // A 4-byte count and three 4-byte ints make one request of 4 + 3 x 4 = 16 bytes, with the
    // array starting 4 bytes in.
    int* ints = create_array<int>(&allocator, 3, "test");
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].size, 16u);
    EXPECT_EQ(reinterpret_cast<char*>(ints), static_cast<char*>(allocator.requests[0].result) + 4);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(ints)[-1], 3u);
    delete_array(ints, &allocator);
    ASSERT_EQ(allocator.frees.size(), 1u);
    // What is freed must be the start of the block, 4 bytes before the pointer the caller holds.
    EXPECT_EQ(allocator.frees[0], allocator.requests[0].result);

    gDestroyed = 0;
    Counted* objects = create_array<Counted>(&allocator, 5, "test");
    ASSERT_NE(objects, nullptr);
    // The last element holding 7 shows that the constructor ran for the whole array.
    EXPECT_EQ(objects[4].value, 7);
    delete_array(objects, &allocator);
    EXPECT_EQ(gDestroyed, 5);

    // Pointers need 8-byte alignment, so a 4-byte count at the start of the block cannot simply be
    // followed by the array. The count still sits directly in front of the first element.
    char** pointers = create_array<char*>(&allocator, 2, "test");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers) % alignof(char*), 0u);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(pointers)[-1], 2u);
    delete_array(pointers, &allocator);
    // Null is accepted and does nothing. The element type has to be spelled out, as nullptr gives
    // nothing to deduce it from.
    delete_array<int>(nullptr, &allocator);
    // With a 64-bit size_t, (2^63 - 1) x 4 + 4 wraps around to 0, so unchecked arithmetic would
    // ask for an empty block and then write far past it.
    EXPECT_EQ(create_array<int>(&allocator, SIZE_MAX / 2, "huge"), nullptr);
}

TEST(CoreAllocator, DeleteObjectRunsTheDestructor) {
    RecordingAllocator allocator;
    gDestroyed = 0;
    // The block is sized for Derived, but the pointer kept is a Base, so the single destruction
    // counted below proves virtual dispatch.
    Base* object = new (allocator.Alloc(sizeof(Derived), "test", 0)) Derived;
    delete_object(object, &allocator);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(allocator.frees.size(), 1u);
    Counted local;
    delete_object(&local, static_cast<ICoreAllocator*>(nullptr));  // destructor only, nothing freed
    EXPECT_EQ(gDestroyed, 2);
    // Scope exit destroys local once more, so a live object has to be put back into its storage
    // first.
    new (&local) Counted;
    EXPECT_EQ(allocator.frees.size(), 1u);
}

TEST(CoreAllocator, AdaptersCompareByAllocatorAndFlags) {
    RecordingAllocator a, b;
    // The three names all differ, yet x equals y: only the allocator and the flags take part in
    // the comparison.
    CoreAllocatorAdapter<ICoreAllocator> x("x", &a), y("y", &a), z("z", &b);
    EXPECT_TRUE(x == y);
    EXPECT_FALSE(x == z);
    y.set_flags(1);
    EXPECT_FALSE(x == y);
    void* p = x.allocate(100);
    ASSERT_EQ(a.requests.size(), 1u);
    x.deallocate(p, 100);
    EXPECT_EQ(a.frees[0], p);
    void* q = x.allocate(100, 64, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
    x.deallocate(q, 100);
    // An adapter built without arguments falls back to the default allocator instead of holding
    // null.
    CoreAllocatorAdapter<ICoreAllocator> d;
    EXPECT_EQ(d.get_allocator(), ICoreAllocator::GetDefaultAllocator());
}

TEST(CoreAllocator, GeneralAllocatorAdapterFreesWhateverSizeIsPassed) {
    GeneralAllocator heap(nullptr, 0x10000);
    CoreAllocatorGeneral core(&heap);
    void* p = core.Alloc(200, "test", 0);
    ASSERT_NE(p, nullptr);
    // 12345 is deliberately not the 200 requested. The heap goes by its own chunk header, so the
    // size has no effect.
    core.Free(p, 12345);
    EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr);
    void* q = core.Alloc(100, "test", 0, 128, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 128, 0u);
    core.Free(q);
    // Without a heap behind it the adapter answers null to a request and accepts a null free.
    core.SetAllocator(nullptr);
    EXPECT_EQ(core.Alloc(10, "none", 0), nullptr);
    core.Free(nullptr);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

namespace {
int gReleases = 0;
// Called when the owning adapter is destroyed. It has to end the heap itself, and the counter
// shows that this happens exactly once.
unsigned Release(CoreAllocatorGeneral*, GeneralAllocator* heap, void*) {
    ++gReleases;
    DestroyHeap(heap, nullptr);
    return 0;
}
}  // namespace

TEST(CoreAllocator, OwningAdapterEndsItsHeap) {
    gReleases = 0;
    {
        CoreAllocatorGeneral core(CreateHeap(nullptr, 0, nullptr, 0x10000, false, false, "owned"), true, Release,
                                  nullptr);
        EXPECT_NE(core.Alloc(10, "x", 0), nullptr);
    }
    EXPECT_EQ(gReleases, 1);
    {
        // Owning, but with no release function: the adapter must then dispose of the heap on its
        // own.
        CoreAllocatorGeneral core(CreateHeap(nullptr, 0, nullptr, 0x10000, false, false, nullptr), true);
        EXPECT_NE(core.Alloc(10, "x", 0), nullptr);
    }  // destroyed and freed with the global operator delete; a leak or mismatch shows under the sanitizers
}

TEST(CoreAllocator, CreateHeapPlacesTheHeapWhenThereIsRoom) {
    // Both size and alignment must suit a GeneralAllocator for the heap to be built in place.
    alignas(GeneralAllocator) static unsigned char room[sizeof(GeneralAllocator)];
    GeneralAllocator* placed = CreateHeap(room, sizeof room, nullptr, 0x10000, false, false, "placed");
    EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(room));
    EXPECT_STREQ(placed->GetName(), "placed");
    // The second argument names the memory the heap was placed in. A heap that was put elsewhere
    // is destroyed with null there, as below.
    DestroyHeap(placed, room);
    unsigned char small[2000];
    GeneralAllocator* elsewhere = CreateHeap(small, sizeof small, nullptr, 0, false, false, nullptr);
    EXPECT_NE(static_cast<void*>(elsewhere), static_cast<void*>(small));
    EXPECT_EQ(elsewhere->GetName(), nullptr);
    DestroyHeap(elsewhere, nullptr);
}

TEST(CoreAllocator, ContextCallbacks) {
    RecordingAllocator allocator;
    ContextCoreAllocator context{nullptr, &allocator};
    void* p = ContextCoreAllocator::allocate1(50, &context);
    // Starts at a value neither call should report, so 70 and later 0 can only have been written
    // by allocate2.
    size_t got = 1;
    void* q = ContextCoreAllocator::allocate2(70, &got, &context);
    EXPECT_EQ(got, 70u);
    ContextCoreAllocator::deallocate1(p, &context);
    ContextCoreAllocator::deallocate1(q, &context);
    EXPECT_EQ(allocator.frees.size(), 2u);
    // The largest size_t cannot be served: the result is null and the reported size is 0, not the
    // size asked for.
    EXPECT_EQ(ContextCoreAllocator::allocate2(~size_t(0), &got, &context), nullptr);
    EXPECT_EQ(got, 0u);
}

namespace {
struct Zoned : ZoneObject {
    double value = 1.5;
};
struct alignas(64) WideZoned : ZoneObject {
    char bytes[64];
};
}  // namespace

TEST(CoreAllocator, ZoneObjectsRememberTheirAllocator) {
    RecordingAllocator allocator;
    Zoned* z = new (&allocator, "zoned") Zoned;
    ASSERT_EQ(allocator.requests.size(), 1u);
    // The header is part of the same request, in front of the object.
    EXPECT_EQ(allocator.requests[0].size, sizeof(Zoned) + ZoneObject::kHeaderSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(z) % 16, 0u);
    // The allocator's address is stored at the start of the header. A plain delete names no
    // allocator, so this is where it has to come from.
    EXPECT_EQ(*reinterpret_cast<ICoreAllocator**>(reinterpret_cast<char*>(z) - ZoneObject::kHeaderSize), &allocator);
    delete z;
    ASSERT_EQ(allocator.frees.size(), 1u);
    EXPECT_EQ(allocator.frees[0], allocator.requests[0].result);

    // The alignment is passed by hand as the first argument and must match the type's alignas(64).
    WideZoned* w = new (size_t(64), &allocator, "wide") WideZoned;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    EXPECT_EQ(allocator.requests[1].alignment, 64u);
    delete w;

    // A null allocator is allowed here, and the object can still be deleted in the ordinary way.
    Zoned* d = new (static_cast<ICoreAllocator*>(nullptr), "default") Zoned;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 16, 0u);
    delete d;
}

TEST(CoreAllocator, NewDeleteAllocatorUsesTheRootHeap) {
    CoreAllocatorNewDelete nd;
    void* p = nd.Alloc(100, "nd", 0);
    ASSERT_NE(p, nullptr);
    // A non-null answer means the address is a live block of the root heap, which ties this
    // allocator to it.
    EXPECT_NE(GetQelGeneralAllocator()->ValidateAddress(p, 1), nullptr);
    void* q = nd.Alloc(100, "nd", 0, 256, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 256, 0u);
    // Plain and aligned blocks go back through the same call, with no alignment to pass along.
    nd.Free(p);
    nd.Free(q);
    nd.Free(nullptr);
}
