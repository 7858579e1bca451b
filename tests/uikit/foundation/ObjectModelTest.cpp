// Objects, class records, the registry, casts, holders, the placeholder object and property proxies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dNull.h"
#include "uikit/foundation/dString.h"

using namespace Kestrin;

namespace {

class ModelBase : public dObject {
    D_DECLARE_CLASS(ModelBase, dObject)
};
class ModelDerived : public ModelBase {
    D_DECLARE_CLASS(ModelDerived, ModelBase)
};
class ModelUnrelated : public dObject {
    D_DECLARE_CLASS(ModelUnrelated, dObject)
};

// A structure-valued property whose setter a subclass may change.
struct Size {
    int width = 0, height = 0;
};
class Sized : public dObject {
    D_DECLARE_CLASS(Sized, dObject)

public:
    // Reads of size go through _get_size and assignments through _set_size. Both are virtual, so a
    // subclass changes what the property stores by overriding the setter alone.
    D_PROPERTY(Sized, Size, size);
    virtual Size _get_size() const { return m_size; }
    virtual void _set_size(const Size& value) { m_size = value; }

private:
    Size m_size;
};
class SquareSized : public Sized {
    D_DECLARE_CLASS(SquareSized, Sized)

public:
    // The width is used for both sides, so Size{5, 9} is stored as 5 by 5. The base setter does
    // the storing because m_size is private to Sized.
    void _set_size(const Size& value) override { Sized::_set_size(Size{value.width, value.width}); }
};

}  // namespace

D_IMPLEMENT_CLASS(ModelBase);
D_IMPLEMENT_CLASS(ModelDerived);
D_IMPLEMENT_CLASS(ModelUnrelated);
D_IMPLEMENT_CLASS(Sized);
D_IMPLEMENT_CLASS(SquareSized);

using ObjectModel = PoolScope;

// The count runs 1, 2, 1, 0, and the id 7 may show up in the deallocated list only after the last
// step.
TEST_F(ObjectModel, CountsDeallocOnceAndRejectsAssignedCounts) {
    Probe* p = Probe::make(7);
    EXPECT_EQ(int(p->retainCount), 1);
    EXPECT_EQ(p->retain(), p);
    EXPECT_EQ(int(p->retainCount), 2);
    {
        // Assigning the read-only count changes nothing, and neither stops the program nor reports: no assertion
        // handler is installed here, so a hook that failed would abort the test.
        qv_test::LogCapture log;
        p->retainCount = 40;
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(int(p->retainCount), 2);
    // release_check returns the count left after the release, so 1 here means the object is still
    // alive and 0 below means it was deallocated.
    EXPECT_EQ(p->release_check(), 1);
    EXPECT_TRUE(Probe::deallocated().empty());
    EXPECT_EQ(p->release_check(), 0);
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{7});
}

// An object that releases itself once more while it is deallocated: an over-release the toolkit catches while
// the memory is still the object's.
class SelfReleasing : public Probe {
    D_DECLARE_CLASS(SelfReleasing, Probe)

public:
    void dealloc() override {
        // The extra release has to come before Probe::dealloc, which notes the id and passes on to
        // dObject::dealloc. After that the object may no longer be touched.
        release();
        Probe::dealloc();
    }
};
D_IMPLEMENT_CLASS(SelfReleasing);

TEST_F(ObjectModel, AnOverReleaseIsRefusedSilentlyAndTheProgramGoesOn) {
    // Made without Probe::make, so m_id keeps its initial 0 and a deallocation is noted as id 0.
    SelfReleasing* p = SelfReleasing::_alloc_impl();
    p->init();
    qv_test::LogCapture log;
    p->release();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Probe::deallocated().size(), 1u) << "deallocated once, the refused release frees nothing";

    // The same inside a frame's pool, as the game meets it: the drain that runs the over-release finishes, and the
    // next frames make, autorelease and drain their objects as before (no assertion handler is installed, so a
    // hook that stopped the program would end the test here).
    Probe::deallocated().clear();
    for (int frame = 0; frame < 3; ++frame) {
        // The holder goes out of scope at the end of each turn and drains the frame's pool there,
        // so every frame's objects are gone before the next frame starts.
        Kestrin::dobj_ptr<dAutoPool> pool(dAutoPool::_alloc_impl()->init());
        SelfReleasing* s = SelfReleasing::_alloc_impl();
        s->init();
        s->autorelease();
        Probe::make(10 + frame)->autorelease();
    }
    // Each drain deallocates in the order of the autorelease calls: the id 0 of the self-releasing
    // object, then 10 plus the frame number. A second 0 within a frame would mean the refused
    // release had run dealloc again.
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{0, 10, 0, 11, 0, 12}));
    EXPECT_EQ(log.text(), "");
}

TEST_F(ObjectModel, MemoryComesZeroFilledFromTheRecordsCreateFunction) {
    const dClass* record = __assemblyKestrin()->classByName("Probe");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->instanceSize(), sizeof(Probe));
    dObject* made = record->_alloc_impl();
    ASSERT_NE(dobj_cast<Probe>(made), nullptr);
    // Read before init has run: the id is already 0 and the count already 1, so the caller owns
    // the object as soon as it is allocated.
    EXPECT_EQ(dobj_cast<Probe>(made)->id(), 0);
    EXPECT_EQ(int(made->retainCount), 1);
    made->release();
    EXPECT_EQ(dObject::staticClass()->_alloc_impl(), nullptr);  // no dObject is made by name
}

TEST_F(ObjectModel, HashIsTheAddressShiftedAndEqualityIsIdentity) {
    Probe* a = Probe::make(1);
    Probe* b = Probe::make(1);
    // The low two bits of the address are dropped and the rest is cut to 32 bits, so an object at
    // 0x1000 hashes to 0x400. Two probes with the same id are still different objects.
    EXPECT_EQ(a->hash(), uint32_t(reinterpret_cast<uintptr_t>(a) >> 2));
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(nullptr));
    a->release();
    b->release();
}

TEST_F(ObjectModel, CastsAndSubclassTests) {
    ModelDerived* d = ModelDerived::_alloc_impl();
    d->init();
    dObject* object = d;
    EXPECT_EQ(dobj_cast<ModelBase>(object), d);
    EXPECT_EQ(dobj_cast<ModelDerived>(object), d);
    EXPECT_EQ(dobj_cast<dObject>(object), object);
    EXPECT_EQ(dobj_cast<ModelUnrelated>(object), nullptr);
    EXPECT_EQ(dobj_cast<ModelBase>(static_cast<dObject*>(nullptr)), nullptr);
    const dClass* derived = ModelDerived::staticClass();
    // A class counts as a subclass of itself, which is what lets dobj_cast succeed for an object's
    // exact class.
    EXPECT_TRUE(derived->isSubclassOfClass(derived));
    EXPECT_TRUE(derived->isSubclassOfClass(dObject::staticClass()));
    EXPECT_FALSE(derived->isSubclassOfClass(nullptr));
    EXPECT_FALSE(ModelBase::staticClass()->isSubclassOfClass(derived));
    EXPECT_TRUE(dObject::staticClass()->isSubclassOfClass(dObject::staticClass()));
    EXPECT_FALSE(dObject::staticClass()->isSubclassOfClass(ModelBase::staticClass()));
    EXPECT_EQ(derived->superClass(), ModelBase::staticClass());
    EXPECT_EQ(dObject::staticClass()->superClass(), nullptr);
    // The container templates report their base's record.
    dArray* array = dArray::_alloc_impl();
    array->init();
    EXPECT_EQ(std::string(array->runtimeClass()->name()), "dArray");
    EXPECT_EQ(array->runtimeClass()->superClass(), dObject::staticClass());
    array->release();
    d->release();
}

TEST_F(ObjectModel, RegistryFindsExactNamesAndTheLaterOfTwoRecords) {
    dAssembly* assembly = __assemblyKestrin();
    EXPECT_EQ(std::string(assembly->name()), "Kestrin");
    for (const char* name : {"dObject", "dNull", "dArray", "NSArray", "NSMutableArray", "dAutoPool", "dTLS", "dString",
                             "dStringDataHolder", "dValue", "dNumber", "dData", "dError", "dSet", "dDict",
                             "NSDictionary", "NSMutableDictionary", "dInvocation", "ModelDerived"}) {
        const dClass* record = assembly->classByName(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(std::string(record->name()), name);
        EXPECT_EQ(record->version(), 0);
    }
    // Lookup is case-sensitive, and a null name finds nothing.
    EXPECT_EQ(assembly->classByName("dstring"), nullptr);
    EXPECT_EQ(assembly->classByName("NSARRAY"), nullptr);
    EXPECT_EQ(assembly->classByName(nullptr), nullptr);

    const int32_t before = assembly->classCount();
    {
        // The constructor registers the record with the assembly it is given. A second record of
        // the same name takes over the lookup, but the class count stays as it was.
        dClass later(assembly, "ModelDerived", 8, 0, nullptr, &dObject::staticClass, nullptr, nullptr);
        EXPECT_EQ(assembly->classByName("ModelDerived"), &later);
        EXPECT_EQ(assembly->classCount(), before);
        // The record lives on the stack, so it is taken out of the registry before the closing
        // brace ends its life.
        assembly->removeClass(&later);
    }
    // Puts the real record back, since other code looks ModelDerived up by name, and the count
    // must end where it began.
    assembly->addClass(ModelDerived::staticClass());
    EXPECT_EQ(assembly->classByName("ModelDerived"), ModelDerived::staticClass());
    EXPECT_EQ(assembly->classCount(), before);
}

TEST_F(ObjectModel, LongClassNamesAreCut) {
    const std::string name(300, 'n');
    dClass record(nullptr, name.c_str(), 8, 0, nullptr, nullptr, nullptr, nullptr);
    // Of the 300 characters the first 255 are kept.
    EXPECT_EQ(std::string(record.name()), name.substr(0, 255));
    record.setVersion(3);
    EXPECT_EQ(record.version(), 3);
}

TEST_F(ObjectModel, StaticHooksRunOnceEach) {
    // The counters are static because the hooks are lambdas without captures, which could not
    // reach ordinary local variables.
    static int made = 0, destroyed = 0;
    {
        dClass record(
            nullptr, "Hooked", 8, 0, nullptr, nullptr, [] { ++made; }, [] { ++destroyed; });
        record._runStaticConstructor();
        record._runStaticConstructor();
        EXPECT_EQ(made, 1);
        EXPECT_EQ(destroyed, 0);
    }
    // The second hook runs when the record is destroyed at the closing brace, not when the first
    // hook runs.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ObjectModel, HoldersReleaseExactlyOnce) {
    {
        dobj_ptr<Probe> held(Probe::make(1));
        held.reset(held.get());  // the same pointer: nothing released
        EXPECT_EQ(int(held->retainCount), 1);
        dobj_ptr<Probe> other(Probe::make(2));
        // Assignment looks like a copy but transfers ownership: the source is left empty, so two
        // holders never release the same count.
        other = held;  // 2 goes, 1 moves over
        EXPECT_EQ(held.get(), nullptr);
        EXPECT_EQ(Probe::deallocated(), std::vector<int>{2});
        // release here gives up the pointer without lowering the object's count. The holder made
        // from it below takes over that count and drops it at the closing brace, which adds the 1
        // to the list.
        Probe* given = other.release();
        EXPECT_EQ(other.get(), nullptr);
        dobj_ptr<Probe> last(given);
    }
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{2, 1}));
}

TEST_F(ObjectModel, OneNullPlaceholderOwnedByTheBottomPool) {
    dObject* placeholder = dNull::_singleton_impl();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(dNull::_singleton_impl(), placeholder);
    // Allocating through the class record gives the same placeholder instead of a new object.
    EXPECT_EQ(dNull::staticClass()->_alloc_impl(), placeholder);
    EXPECT_NE(dobj_cast<dNull>(placeholder), nullptr);
    drain();  // the test's pool does not own it
    EXPECT_EQ(dNull::_singleton_impl(), placeholder);
    // Fetching the placeholder several times has not raised its count, so callers hold no count of
    // their own to give back.
    EXPECT_EQ(int(placeholder->retainCount), 1);
}

TEST_F(ObjectModel, PropertyProxiesCallTheVirtualAccessors) {
    Sized* plain = Sized::_alloc_impl();
    plain->init();
    plain->size = Size{3, 4};
    EXPECT_EQ(plain->size->width, 3);
    EXPECT_EQ(Size(plain->size).height, 4);
    SquareSized* square = SquareSized::_alloc_impl();
    square->init();
    // The property is declared in Sized, yet the assignment reaches the setter of SquareSized, so
    // the height reads back as 5 and not 9.
    square->size = Size{5, 9};
    EXPECT_EQ(square->size->height, 5);
    // The 3 by 4 value is read through one getter and stored through the other object's setter,
    // which makes it 3 by 3.
    square->size = plain->size;  // one property from another copies the value, not the owner
    EXPECT_EQ(square->size->height, 3);
    // A later change to the first object must not show through in the second.
    plain->size = Size{1, 1};
    EXPECT_EQ(square->size->width, 3);
    square->release();
    plain->release();
}
