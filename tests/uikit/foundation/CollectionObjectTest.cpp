// The object collections: arrays, sets and dictionaries that retain what they hold.
#include <gtest/gtest.h>

#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dDict.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"

using namespace Kestrin;

namespace {

// Owned strings, so a test sees when a key object goes.
dString* text(const char* bytes) {
    return dString::_alloc_impl()->initWithCString(bytes);
}

std::vector<int> ids(const dArray* array) {
    std::vector<int> out;
    for (int32_t i = 0; i < array->count(); ++i) out.push_back(dobj_cast<Probe>(array->objectAtIndex(i))->id());
    return out;
}

}  // namespace

using ArrayObjects = PoolScope;
using SetObjects = PoolScope;
using DictionaryObjects = PoolScope;

TEST_F(ArrayObjects, FactoriesRetainTheirMembersInOrder) {
    dobj_ptr<Probe> a(Probe::make(1)), b(Probe::make(2)), c(Probe::make(3));
    NSArray* listed = NSArray::arrayWithObjects(a.get(), b.get(), c.get(), static_cast<dObject*>(nullptr));
    NSArray* marked = NSArray::arrayWithObjects(a.get(), b.get(), c.get(), reinterpret_cast<const dObject*>(&__kNull));
    for (NSArray* array : {listed, marked}) {
        EXPECT_EQ(ids(array), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(int(array->retainCount), 1);  // held by the pool only
    }
    EXPECT_EQ(int(a->retainCount), 3);
    dObject* const objects[] = {c.get(), a.get()};
    EXPECT_EQ(ids(NSArray::arrayWithObjects(objects, 2)), (std::vector<int>{3, 1}));
    NSArray* one = NSArray::arrayWithObject(b.get());
    EXPECT_EQ(one->count(), 1);
    EXPECT_EQ(one->objectAtIndex(0), b.get());
    drain();
    EXPECT_EQ(int(a->retainCount), 1);
    EXPECT_TRUE(Probe::deallocated().empty());
}

TEST_F(ArrayObjects, MembersAreFoundByIdentity) {
    NSMutableArray* array = NSMutableArray::_alloc_impl()->init();
    dString* first = text("same");
    dString* second = text("same");
    array->addObject(first);
    EXPECT_EQ(array->indexOfObject(first), 0);
    EXPECT_EQ(array->indexOfObject(second), -1);  // equal, but not the same object
    for (int i = 0; i < 2; ++i) array->addObject(first);
    array->insertObject(second, 1);
    array->removeObject(first, dMakeRange(0, array->count()));
    EXPECT_EQ(array->count(), 1);
    EXPECT_EQ(array->objectAtIndex(0), second);
    EXPECT_EQ(int(first->retainCount), 1);
    first->release();
    second->release();
    array->release();  // the array held the last reference to second
}

TEST_F(ArrayObjects, ReleasingAnArrayFreesWhatOnlyItHeld) {
    NSMutableArray* array = NSMutableArray::_alloc_impl()->initWithCapacity(4);
    for (int id : {1, 2, 3}) {
        Probe* p = Probe::make(id);
        array->addObject(p);
        p->release();
    }
    array->replaceObjectAtIndex(1, array->objectAtIndex(1));  // replaced by itself: stays
    EXPECT_TRUE(Probe::deallocated().empty());
    array->release();
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ArrayObjects, OperationsNotProvidedPrintAndChangeNothing) {
    NSMutableArray* array = NSMutableArray::_alloc_impl()->init();
    dobj_ptr<Probe> a(Probe::make(1)), b(Probe::make(2));
    array->addObject(a.get());
    array->addObject(b.get());
    testing::internal::CaptureStdout();
    array->exchangeObjectAtIndex(0, 1);
    array->removeObjectIdenticalTo(a.get());
    EXPECT_EQ(array->initWithCoder(nullptr), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids(array), (std::vector<int>{1, 2}));
    EXPECT_NE(out.find("not impl>> "), std::string::npos) << out;
    EXPECT_NE(out.find("exchangeObjectAtIndex"), std::string::npos) << out;
    EXPECT_NE(out.find("removeObjectIdenticalTo"), std::string::npos) << out;
    EXPECT_NE(out.find("initWithCoder"), std::string::npos) << out;
    array->release();
}

TEST_F(SetObjects, EqualMembersAreOne) {
    dSet* set = dSet::_alloc_impl();
    set->init();
    EXPECT_EQ(set->count(), 0);
    EXPECT_EQ(set->bucketCount(), 16);
    dobj_ptr<Probe> touch(Probe::make(1));
    set->addObject(touch.get());
    set->addObject(touch.get());
    EXPECT_EQ(set->count(), 1);
    EXPECT_EQ(int(touch->retainCount), 2);
    dString* a = text("key");
    dString* b = text("key");
    set->addObject(a);
    set->addObject(b);  // equal to a: replaces it
    EXPECT_EQ(set->count(), 2);
    EXPECT_EQ(int(a->retainCount), 1);
    EXPECT_TRUE(set->containsObject(a));
    set->addObject(nullptr);
    EXPECT_FALSE(set->containsObject(nullptr));
    EXPECT_EQ(set->count(), 2);
    set->removeObject(touch.get());
    EXPECT_EQ(set->anyObject(), b);
    a->release();
    b->release();
    set->release();
}

TEST_F(DictionaryObjects, EqualKeysAreOneEntryHoldingTheLatestKey) {
    dDict* dict = dDict::_alloc_impl();
    dict->init();
    dString* firstKey = text("name");
    dString* secondKey = text("name");
    Probe* firstValue = Probe::make(1);
    Probe* secondValue = Probe::make(2);
    dict->setObjectForKey(firstValue, firstKey);
    dict->setObjectForKey(secondValue, secondKey);
    EXPECT_EQ(dict->count(), 1);
    EXPECT_EQ(dict->objectForKey(firstKey), secondValue);
    EXPECT_EQ(int(firstKey->retainCount), 1);  // the first key object went with its entry
    EXPECT_EQ(int(firstValue->retainCount), 1);
    dDict::Iterator it(*dict);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.key(), secondKey);
    firstKey->release();
    firstValue->release();
    secondValue->release();
    secondKey->release();
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{1});
    // The entry holds the only references: storing the same value under the same key keeps both alive.
    dict->setObjectForKey(secondValue, secondKey);
    EXPECT_EQ(dict->objectForKey(secondKey), secondValue);
    EXPECT_EQ(int(secondValue->retainCount), 1);
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{1});
    dict->release();  // releases the value and the key it held, once each
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{1, 2}));
}

TEST_F(DictionaryObjects, BoxedIntegerKeysAndGrowth) {
    NSMutableDictionary* dict = NSMutableDictionary::_alloc_impl();
    dict->init();
    for (int i = 0; i < 16; ++i) dict->setObject(dNumber::numberWithInteger(i * 10), dValue::valueWithInt(i));
    EXPECT_EQ(dict->bucketCount(), 16);
    dict->setValue(dNumber::numberWithInteger(160), dValue::valueWithInt(16));
    EXPECT_EQ(dict->bucketCount(), 33);
    for (int i = 0; i <= 16; ++i) {
        // A new boxed integer of the same value finds the entry.
        auto* found = dobj_cast<dValue>(dict->objectForKey(dValue::valueWithInt(i)));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->intValue(), i * 10);
    }
    EXPECT_EQ(dict->objectForKey(dValue::valueWithInt(99)), nullptr);
    EXPECT_EQ(dict->objectForKey(dValue::valueWithFloat(1.0f)), nullptr);  // another kind is another key
    dict->removeObjectForKey(dValue::valueWithInt(99));
    dict->removeObjectForKey(dValue::valueWithInt(3));
    EXPECT_EQ(dict->count(), 16);
    dict->setObjectForKey(nullptr, dValue::valueWithInt(1));
    dict->setObjectForKey(dValue::valueWithInt(1), nullptr);
    EXPECT_EQ(dict->count(), 16);
    EXPECT_EQ(dict->objectForKey(nullptr), nullptr);
    dict->release();
}

TEST_F(DictionaryObjects, FactoriesAndReplacingTheContents) {
    dString* k1 = dString::stringWithCString("a");
    dString* k2 = dString::stringWithCString("b");
    dobj_ptr<Probe> v1(Probe::make(1)), v2(Probe::make(2));
    NSDictionary* two =
        NSDictionary::dictionaryWithObjectsAndKeys(v1.get(), k1, v2.get(), k2, static_cast<dObject*>(nullptr));
    EXPECT_EQ(two->count(), 2);
    EXPECT_EQ(two->objectForKey(k2), v2.get());
    EXPECT_EQ(NSDictionary::dictionaryWithObjectsAndKeys(nullptr)->count(), 0);
    NSMutableDictionary* empty = NSMutableDictionary::dictionaryWithCapacity(0);
    EXPECT_EQ(empty->bucketCount(), 1);
    empty->setObject(v1.get(), k2);
    empty->setObject(v2.get(), k1);
    EXPECT_EQ(empty->objectForKey(k2), v1.get());
    NSMutableDictionary* mutableDict = NSMutableDictionary::dictionaryWithCapacity(10);
    EXPECT_EQ(mutableDict->bucketCount(), 10);
    mutableDict->setObject(v1.get(), dString::stringWithCString("c"));
    mutableDict->setDictionary(two);
    EXPECT_EQ(mutableDict->count(), 2);
    EXPECT_EQ(mutableDict->objectForKey(k1), v1.get());
    EXPECT_EQ(mutableDict->objectForKey(dString::stringWithCString("c")), nullptr);
    EXPECT_TRUE(mutableDict->isEqualToHashTable(two));
    mutableDict->setDictionary(nullptr);
    EXPECT_EQ(mutableDict->count(), 0);
    mutableDict->addEntriesFromDictionary(nullptr);
    EXPECT_EQ(mutableDict->count(), 0);
}
