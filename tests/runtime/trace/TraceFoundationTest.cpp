/*
 * Checks the memory and lifetime rules under the trace classes. Objects and character arrays come
 * from an allocator that records its blocks, so the tests can look at the header in front of an
 * object and count what is still alive. The reference-counting tests build on this: when the last
 * reference goes, the object's block must return to the allocator it came from. The package
 * allocator is global, so tests that set it put it back to null before their local allocators are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/trace/LogFormatterSimple.h"
#include "runtime/trace/TraceHelperTable.h"
#include "runtime/trace/Tracer.h"
#include "runtime/trace/ZoneObject.h"
#include "tests/runtime/trace/TraceTestSupport.h"

using namespace Qel::Trace;
using QvTest::RecordingAllocator;

namespace {

struct Probe : ZoneObject {
    // Counts constructor runs, so a test can tell whether an object was built at all.
    static int sConstructed;
    Probe() { ++sConstructed; }
    long long mValue = 0;
};
int Probe::sConstructed = 0;

}  // namespace

TEST(TraceZoneObject, BlockCarriesItsAllocatorInFront) {
    // Two allocators tell the sources apart: a is named in the new expression, b is only the
    // package default and must stay unused.
    RecordingAllocator a, b;
    SetAllocator(&b);
    Probe* p = new (&a, "Test/Probe") Probe;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(a.mAllocs.size(), 1u);
    const RecordingAllocator::Block& block = a.mAllocs[0];
    // A two-word header in front (the allocator in the first word), the object 16-byte aligned behind it.
    EXPECT_EQ(block.size, sizeof(Probe) + 16);
    EXPECT_EQ(block.name, "Test/Probe");
    EXPECT_EQ(static_cast<char*>(block.p) + 16, reinterpret_cast<char*>(p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    void* first;
    // Copies the header's first word out as raw bytes, since the block holds no object of a type
    // that could be read directly.
    std::memcpy(&first, block.p, sizeof(first));
    EXPECT_EQ(first, static_cast<void*>(&a));
    EXPECT_EQ(ZoneObject::GetAllocatorOf(p), &a);

    RecordingAllocator c;
    SetAllocator(&c);  // a later change of the package allocator does not move the object
    // Delete is given no allocator; it finds a through the header in front of the object.
    delete p;
    ASSERT_EQ(a.mFrees.size(), 1u);
    EXPECT_EQ(a.mFrees[0], block.p);
    EXPECT_TRUE(b.mFrees.empty());
    EXPECT_TRUE(c.mFrees.empty());

    Probe* q = new Probe;  // the plain form: package allocator, default tag
    ASSERT_EQ(c.mAllocs.size(), 1u);
    EXPECT_EQ(c.mAllocs[0].name, "QelTrace/ZoneObject");
    delete q;
    EXPECT_EQ(c.LiveCount(), 0u);
    SetAllocator(nullptr);
}

TEST(TraceZoneObject, FailedAllocationConstructsNothing) {
    RecordingAllocator a;
    a.mbFail = true;
    Probe::sConstructed = 0;
    // The constructor is skipped when an operator new that is declared not to throw returns null.
    // Without that declaration the constructor would run on a null address.
    EXPECT_EQ(new (&a) Probe, nullptr);
    EXPECT_EQ(Probe::sConstructed, 0);
    ZoneObject* none = nullptr;
    delete none;  // ignored
    EXPECT_EQ(create_array(&a, 10, "Test/Array"), nullptr);
}

TEST(TraceZoneObject, CharacterArraysCarryTheirCount) {
    RecordingAllocator a;
    char* text = create_array(&a, 10, "Test/Array");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(a.mAllocs.size(), 1u);
    // Ten characters follow a four-byte count, so the block has 14 bytes and the returned pointer
    // lies 4 bytes into it.
    EXPECT_EQ(a.mAllocs[0].size, 14u);
    EXPECT_EQ(static_cast<char*>(a.mAllocs[0].p) + 4, text);
    uint32_t count;
    std::memcpy(&count, text - 4, 4);
    EXPECT_EQ(count, 10u);
    delete_array(text, &a);
    // Null is ignored here and by delete_object below.
    delete_array(nullptr, &a);
    EXPECT_EQ(a.LiveCount(), 0u);
    delete_object(nullptr, &a);
}

TEST(TraceRefCount, AutoRefCountHoldsExactlyOneReference) {
    RecordingAllocator a;
    SetAllocator(&a);
    // A new object starts with a count of 0; the first holder makes it 1.
    LogFormatterSimple* f = new LogFormatterSimple("F");
    {
        AutoRefCount<ILogFormatter> holder(f);
        AutoRefCount<ILogFormatter> second;
        second = holder;
        // Adding and releasing at once is how the test reads the count: with two holders, AddRef
        // gives 3 and Release returns to 2.
        EXPECT_EQ(f->AddRef(), 3);
        EXPECT_EQ(f->Release(), 2);
        holder = f;  // the same pointer: no change
        EXPECT_EQ(f->AddRef(), 3);
        EXPECT_EQ(f->Release(), 2);
        second = nullptr;  // releases
        EXPECT_EQ(f->AddRef(), 2);
        EXPECT_EQ(f->Release(), 1);
        // Offers the holder's empty slot for a callee to fill. The old reference is released
        // first, and as it was the last one, f must not be used from here on.
        ILogFormatter** slot = holder.AsPPTypeParam();  // released and cleared: the formatter goes
        EXPECT_EQ(*slot, nullptr);
        EXPECT_EQ(a.LiveCount(), 0u);
    }
    // Plain counting: a count of 1 is deleted by the next Release, and so is a never-held object.
    LogFormatterSimple* g = new LogFormatterSimple("G");
    EXPECT_EQ(g->AddRef(), 1);
    EXPECT_EQ(g->Release(), 0);
    LogFormatterSimple* h = new LogFormatterSimple("H");
    // Releasing an object nobody held returns 0, not -1, and still deletes it.
    EXPECT_EQ(h->Release(), 0);
    EXPECT_EQ(a.LiveCount(), 0u);
    SetAllocator(nullptr);
}

TEST(TraceRefCount, InterfaceQueriesFollowTheIdTable) {
    RecordingAllocator a;
    SetAllocator(&a);
    AutoRefCount<ITracer> tracer(new Tracer);
    AutoRefCount<ITraceHelperTable> table(new TraceHelperTable);
    AutoRefCount<ILogFormatter> formatter(new LogFormatterSimple("F"));

    // The ids written as numbers belong to interfaces these objects do not offer, and 0x12345678
    // to none of those listed.
    struct Case {
        IUnknown32* object;
        InterfaceId iid;
        bool answered;
    } cases[] = {
        {tracer.get(), IUnknown32::kIID, true},
        {tracer.get(), ITracer::kIID, true},
        {tracer.get(), 0x23AB34A1 /* IServer */, false},
        {tracer.get(), ITraceHelperTable::kIID, false},
        {table.get(), IUnknown32::kIID, true},
        {table.get(), ITraceHelperTable::kIID, true},
        {table.get(), ITracer::kIID, false},
        {formatter.get(), IUnknown32::kIID, true},
        {formatter.get(), ILogFormatter::kIID, true},
        {formatter.get(), LogFormatterSimple::kIID, true},
        {formatter.get(), 0x0119ADC5 /* LogFormatterFancy */, false},
        {formatter.get(), 0x12345678, false},
    };
    for (const Case& c : cases) {
        void* p = c.object->AsInterface(c.iid);
        EXPECT_EQ(p != nullptr, c.answered) << std::hex << c.iid;
    }
    // Non-null is not enough: the untyped pointer must have the address of the interface asked
    // for, because callers cast it back.
    EXPECT_EQ(tracer->AsInterface(ITracer::kIID), static_cast<void*>(tracer.get()));
    EXPECT_EQ(formatter->AsInterface(LogFormatterSimple::kIID), static_cast<void*>(formatter.get()));
    tracer = nullptr;
    table = nullptr;
    formatter = nullptr;
    // The queries above took no references; otherwise the objects would outlive their only
    // holders.
    EXPECT_EQ(a.LiveCount(), 0u);
    SetAllocator(nullptr);
}

TEST(TraceRefCount, AtomicCountersDestroyOnceAtZero) {
    RecordingAllocator a;
    SetAllocator(&a);
    Tracer* t = new Tracer;
    EXPECT_EQ(t->AddRef(), 1);
    EXPECT_EQ(t->AddRef(), 2);
    EXPECT_EQ(t->Release(), 1);
    EXPECT_EQ(a.LiveCount(), 1u);
    // The last release destroys the tracer, so only the allocator is examined afterwards.
    EXPECT_EQ(t->Release(), 0);
    EXPECT_EQ(a.LiveCount(), 0u);
    SetAllocator(nullptr);
}
