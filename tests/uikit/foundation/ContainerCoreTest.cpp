// The array and hash-table cores and the algorithm kit under every container of the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/CArray.h"
#include "uikit/foundation/CCocoaPolicies.h"
#include "uikit/foundation/CHashTable.h"

using namespace Kestrin;

namespace {

typedef CArrayT<int> IntArray;

std::vector<int> items(const IntArray& a) {
    std::vector<int> out;
    for (int32_t i = 0; i < a.count(); ++i) out.push_back(a.objectAtIndex(i));
    return out;
}

void fill(IntArray& a, int n) {
    for (int i = 0; i < n; ++i) a.addObject(i);
}

// Integers hashed as themselves, so a test chooses the bucket of each entry.
struct IdentityPolicy {
    static uint32_t hashValueForKey(const int* k) { return uint32_t(*k); }
    static bool isEqualKeys(const int* a, const int* b, const void*) { return *a == *b; }
};
typedef CSetT<int, IdentityPolicy> IntSet;

std::vector<int> members(const IntSet& set) {
    std::vector<int> out;
    for (IntSet::Iterator it(set); it.next();) out.push_back(it.object());
    return out;
}

int compareInts(const void* item, const void* key, void*) {
    const int a = *static_cast<const int*>(item), b = *static_cast<const int*>(key);
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

TEST(uALGO, Hashes) {
    struct Case {
        const char* text;
        size_t length;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 1, 97},
        {"ab", 2, 97 * 257 + 98},
        {"abc", 3, 6432038},
        {"\xff", 1, 4294967295u},  // bytes are signed: 0xFF adds -1
        {"a\0b", 3, (97u * 257 + 0) * 257 + 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(uALGO::hashFromByteSequence(c.text, int32_t(c.length)), c.hash);
        if (std::strlen(c.text) == c.length) {
            EXPECT_EQ(uALGO::hashFromString(c.text), c.hash);
        }
    }
    EXPECT_EQ(uALGO::hashFromString(nullptr), 0u);
}

TEST(uALGO, QuickSortAgreesWithTheStandardSort) {
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 3, 10, 1000}) {
        for (int spread : {3, 1000000}) {  // many equal keys, then nearly all distinct
            SCOPED_TRACE(testing::Message() << n << " items up to " << spread);
            std::vector<int> v(static_cast<size_t>(n));
            for (int& x : v) x = int(rng() % unsigned(spread));
            for (int order = 0; order < 3; ++order) {
                std::vector<int> expected = v;
                std::sort(expected.begin(), expected.end());
                if (order == 1) v = expected;                      // already sorted
                if (order == 2) std::reverse(v.begin(), v.end());  // reversed
                uALGO::qSort(v.data(), n, sizeof(int), compareInts, nullptr);
                EXPECT_EQ(v, expected);
            }
        }
    }
}

TEST(uALGO, QuickSortMovesWholeItemsOfOddSizes) {
    // 7-byte items: one word and three single bytes move per swap.
    struct Item {
        char bytes[7];
    };
    std::vector<Item> v(200);
    std::mt19937 rng(3);
    for (Item& item : v) {
        const int key = int(rng() % 50);
        std::memset(item.bytes, key, sizeof item.bytes);
    }
    auto byFirst = [](const void* a, const void* b, void*) {
        const int x = static_cast<const Item*>(a)->bytes[0], y = static_cast<const Item*>(b)->bytes[0];
        return x < y ? -1 : x > y ? 1 : 0;
    };
    uALGO::qSort(v.data(), int32_t(v.size()), sizeof(Item), byFirst, nullptr);
    for (size_t i = 0; i < v.size(); ++i) {
        for (char byte : v[i].bytes) EXPECT_EQ(byte, v[i].bytes[0]) << "item " << i << " was torn";
        if (i) {
            EXPECT_LE(v[i - 1].bytes[0], v[i].bytes[0]);
        }
    }
}

TEST(uALGO, Searches) {
    const int v[] = {1, 3, 5, 7, 9, 3};
    const int three = 3, nine = 9, two = 2;
    EXPECT_EQ(uALGO::linearSearch(v, &three, 0, true, 6, sizeof(int), compareInts, nullptr), 1);
    EXPECT_EQ(uALGO::linearSearch(v, &three, 2, true, 6, sizeof(int), compareInts, nullptr), 5);
    EXPECT_EQ(uALGO::linearSearch(v, &three, 4, false, 6, sizeof(int), compareInts, nullptr), 1);
    EXPECT_EQ(uALGO::linearSearch(v, &three, 6, true, 6, sizeof(int), compareInts, nullptr), -1);
    EXPECT_EQ(uALGO::linearSearch(v, &three, 7, true, 6, sizeof(int), compareInts, nullptr), -1);
    EXPECT_EQ(uALGO::linearSearch(v, &three, 6, false, 6, sizeof(int), compareInts, nullptr), -1);
    EXPECT_EQ(uALGO::binarySearch(v, &nine, 0, true, 5, sizeof(int), compareInts, nullptr), 4);
    EXPECT_EQ(uALGO::binarySearch(v, &three, 3, false, 5, sizeof(int), compareInts, nullptr), 1);
    EXPECT_EQ(uALGO::binarySearch(v, &two, 0, true, 5, sizeof(int), compareInts, nullptr), -1);
    EXPECT_EQ(uALGO::binarySearch(nullptr, &two, 0, true, 5, sizeof(int), compareInts, nullptr), -1);
}

TEST(CArray, GrowsByFourThenByAnEighthOfTheCount) {
    IntArray a;
    EXPECT_EQ(a.GetBuffer(), nullptr);
    const int32_t expected[] = {1, 5, 5, 5, 5, 9, 9, 9, 9, 13};
    for (int i = 0; i < 10; ++i) {
        a.addObject(i);
        EXPECT_EQ(a.capacity(), expected[i]) << "after " << i + 1 << " items";
    }
    const std::vector<int32_t> steps = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72};
    IntArray b;
    std::vector<int32_t> seen;
    for (int i = 0; i < 72; ++i) {
        b.addObject(i);
        if (seen.empty() || seen.back() != b.capacity()) seen.push_back(b.capacity());
    }
    EXPECT_EQ(seen, steps);
    // The step never exceeds 1024 places.
    IntArray c;
    fill(c, 20000);
    const int32_t before = c.capacity();
    while (c.count() < before) c.addObject(0);
    c.addObject(0);
    EXPECT_EQ(c.capacity() - before, 1024);
}

TEST(CArray, ShrinksToTheCountWhenLessThanHalfIsUsed) {
    IntArray a;
    fill(a, 10);  // capacity 13
    a.removeObjectAtIndex(9);
    a.removeObjectAtIndex(8);
    a.removeObjectAtIndex(7);
    EXPECT_EQ(a.capacity(), 13);  // 7 of 13 still at least half
    a.removeObjectAtIndex(0);
    EXPECT_EQ(a.capacity(), 6);  // 6 of 13: the block shrinks to exactly the count
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    a.removeObjectsInRange(dMakeRange(0, 6));
    EXPECT_EQ(a.GetBuffer(), nullptr);
    EXPECT_EQ(a.capacity(), 0);
    fill(a, 3);
    a.setCapacity(0, -1);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.GetBuffer(), nullptr);
    fill(a, 5);
    a.setCapacity(2, -1);  // below the count: the items past it go, the block stays
    EXPECT_EQ(items(a), (std::vector<int>{0, 1}));
    EXPECT_EQ(a.capacity(), 5);
}

TEST(CArray, RemovalsAndReplacements) {
    IntArray a;
    fill(a, 7);
    const int32_t indices[] = {1, 2, 5};
    a.removeObjectsFromIndices(indices, 3);
    EXPECT_EQ(items(a), (std::vector<int>{0, 3, 4, 6}));

    IntArray b, three;
    fill(b, 10);
    for (int v : {100, 101, 102}) three.addObject(v);
    b.replaceObjectsInRangeWithObjectsFromArray(dMakeRange(2, 5), &three);
    EXPECT_EQ(items(b), (std::vector<int>{0, 1, 100, 101, 102, 7, 8, 9}));
    b.replaceObjectsInRangeWithObjectsFromArrayRange(dMakeRange(0, 1), &three, dMakeRange(1, 2));
    EXPECT_EQ(items(b), (std::vector<int>{101, 102, 1, 100, 101, 102, 7, 8, 9}));
    b.replaceObjectsInRangeWithObjectsFromArrayRange(dMakeRange(0, 3), &b, dMakeRange(6, 3));  // from itself
    EXPECT_EQ(items(b), (std::vector<int>{7, 8, 9, 100, 101, 102, 7, 8, 9}));

    IntArray c;
    for (int v : {4, 1, 4, 2, 4}) c.addObject(v);
    c.removeObject(4);
    EXPECT_EQ(items(c), (std::vector<int>{1, 2}));
    c.insertObjectAtIndex(9, 1);
    c.insertObjectAtIndex(8, 3);
    EXPECT_EQ(items(c), (std::vector<int>{1, 9, 2, 8}));
    c.removeObjectInRange(9, dMakeRange(2, 2));  // 9 lies before the range
    EXPECT_EQ(items(c), (std::vector<int>{1, 9, 2, 8}));
    EXPECT_EQ(c.indexOfObjectInRange(8, dMakeRange(0, 3)), -1);  // the only match lies after the range
    EXPECT_EQ(c.indexOfObjectInRange(8, dMakeRange(1, 3)), 3);

    IntArray d;
    fill(d, 3);
    const int two[] = {50, 51};
    d.setObjectsToRange(two, dMakeRange(1, 2), false);
    EXPECT_EQ(items(d), (std::vector<int>{0, 50, 51}));
    d.setObjectsToRange(two, dMakeRange(2, 2), false);  // past the end: grows
    EXPECT_EQ(items(d), (std::vector<int>{0, 50, 50, 51}));
    d.setObjectsToRange(two, dMakeRange(0, 1), true);  // truncated after the written item
    EXPECT_EQ(items(d), (std::vector<int>{50}));

    // setArray copies this array's items over all of the other's.
    IntArray e, f;
    fill(e, 4);
    fill(f, 2);
    f.addObject(7);
    e.setArray(&f);
    EXPECT_EQ(items(e), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(items(f), (std::vector<int>{0, 1, 2, 3}));
    e.setArray(nullptr);
    EXPECT_EQ(items(e), (std::vector<int>{0, 1, 2, 3}));
}

// Every index or range outside the items is refused with nothing changed.
TEST(CArray, OutOfRangeArgumentsChangeNothing) {
    struct Case {
        const char* name;
        void (*run)(IntArray&);
    };
    static const int32_t outside[] = {0, 3};
    static const int32_t descending[] = {2, 1};
    static const int two[] = {7, 7};
    const Case cases[] = {
        {"insert past the end", [](IntArray& a) { a.insertObjectAtIndex(9, 4); }},
        {"insert at -1", [](IntArray& a) { a.insertObjectAtIndex(9, -1); }},
        {"remove at count", [](IntArray& a) { a.removeObjectAtIndex(3); }},
        {"remove at -1", [](IntArray& a) { a.removeObjectAtIndex(-1); }},
        {"remove a range past the end", [](IntArray& a) { a.removeObjectsInRange(dMakeRange(2, 2)); }},
        {"remove a negative range", [](IntArray& a) { a.removeObjectsInRange(dMakeRange(1, -1)); }},
        {"replace at count", [](IntArray& a) { a.replaceObjectAtIndexWithObject(3, 9); }},
        {"write past the end", [](IntArray& a) { a.setObjectsToRange(two, dMakeRange(4, 2), false); }},
        {"indices past the end", [](IntArray& a) { a.removeObjectsFromIndices(outside, 2); }},
        {"indices out of order", [](IntArray& a) { a.removeObjectsFromIndices(descending, 2); }},
        {"replace a range past the end",
         [](IntArray& a) { a.replaceObjectsInRangeWithObjectsFromArrayRange(dMakeRange(2, 5), &a, dMakeRange(0, 1)); }},
        {"negative capacity", [](IntArray& a) { a.setCapacity(-1, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntArray a;
        fill(a, 3);
        c.run(a);
        EXPECT_EQ(items(a), (std::vector<int>{0, 1, 2}));
    }
    IntArray a;
    fill(a, 3);
    EXPECT_EQ(a.CArray::objectAtIndex(3), nullptr);
    EXPECT_EQ(a.CArray::objectAtIndex(-1), nullptr);
    EXPECT_EQ(a.objectAtIndex(3), 0);
    EXPECT_EQ(a.objectAtIndexNoException(-5), nullptr);
    EXPECT_EQ(a.indexOfObjectInRange(1, dMakeRange(2, 5)), -1);
    IntArray empty;
    EXPECT_EQ(empty.CArray::lastObject(), nullptr);
    EXPECT_EQ(empty.objectAtIndexNoException(0), nullptr);
    empty.removeAllObjects();
    EXPECT_EQ(empty.count(), 0);
}

class CArrayObjects : public PoolScope {};

// Stored objects are retained and dropped ones released; an object replaced by itself stays alive.
TEST_F(CArrayObjects, RetainOnStoreReleaseOnDropAndSelfReplacement) {
    typedef CArrayT<dObject*, dObject*, CCopyDeleteCocoaArrayPolicyT<dObject*>> ObjectArray;
    {
        ObjectArray a;
        Probe* p = Probe::make(1);
        a.addObject(p);
        EXPECT_EQ(int(p->retainCount), 2);
        p->release();  // the array holds the only reference now
        a.replaceObjectAtIndexWithObject(0, p);
        EXPECT_TRUE(Probe::deallocated().empty()) << "an object replaced by itself was freed";
        EXPECT_EQ(int(p->retainCount), 1);
        for (int id : {2, 3, 4}) {
            Probe* q = Probe::make(id);
            a.addObject(q);
            q->release();
        }
        a.removeObjectAtIndex(1);
        EXPECT_EQ(Probe::deallocated(), std::vector<int>{2});
        a.setCapacity(1, -1);
        EXPECT_EQ(Probe::deallocated(), (std::vector<int>{2, 3, 4}));
    }
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{2, 3, 4, 1}));
}

TEST(CHashTable, GrowsToTwiceItsBucketsPlusOne) {
    IntSet set;
    EXPECT_EQ(set.bucketCount(), 16);
    for (int i = 1; i <= 16; ++i) set.addObject(i);
    EXPECT_EQ(set.bucketCount(), 16);
    set.addObject(17);
    EXPECT_EQ(set.bucketCount(), 33);
    for (int i = 18; i <= 34; ++i) set.addObject(i);
    EXPECT_EQ(set.bucketCount(), 67);
    EXPECT_EQ(set.count(), 34);
    for (int i = 1; i <= 34; ++i) EXPECT_TRUE(set.containsObject(i)) << i;
    EXPECT_FALSE(set.containsObject(35));
    set.addObject(5);  // equal to a stored entry: replaced, not added
    EXPECT_EQ(set.count(), 34);
    set.removeObject(5);
    set.removeObject(99);
    EXPECT_EQ(set.count(), 33);
    EXPECT_FALSE(set.containsObject(5));
    set.removeAllObjects();
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.bucketCount(), 67);  // the table never shrinks
}

// What a rebuild does to each entry: hashed again, stored again through the policy, the old one dropped.
struct Counts {
    static inline int hashes = 0, copies = 0, drops = 0;
    static void clear() { hashes = copies = drops = 0; }
};
struct CountingHash {
    static uint32_t hashValueForKey(const int* k) {
        ++Counts::hashes;
        return uint32_t(*k);
    }
    static bool isEqualKeys(const int* a, const int* b, const void*) { return *a == *b; }
};
struct CountingCopies {
    template <class Context>
    static void copyItem(int* destination, const int* source, Context) {
        ++Counts::copies;
        *destination = *source;
    }
    template <class Context>
    static void destroyItem(int*, Context) {
        ++Counts::drops;
    }
};

TEST(CHashTable, ARebuildHashesAndStoresEveryEntryAgainAndDropsTheOldOnes) {
    typedef CSetT<int, CountingHash, int, CountingCopies> CountedSet;
    Counts::clear();
    {
        CountedSet set;
        for (int i = 1; i <= 16; ++i) set.addObject(i);
        EXPECT_EQ(Counts::hashes, 16);
        EXPECT_EQ(Counts::copies, 16);
        EXPECT_EQ(Counts::drops, 0);
        set.addObject(17);  // the 17th entry rebuilds the table with 33 buckets
        EXPECT_EQ(set.bucketCount(), 33);
        EXPECT_EQ(Counts::hashes, 17 + 17);
        EXPECT_EQ(Counts::copies, 17 + 17);
        EXPECT_EQ(Counts::drops, 17);
        for (int i = 1; i <= 17; ++i) EXPECT_TRUE(set.containsObject(i)) << i;
    }
    EXPECT_EQ(Counts::drops, 17 + 17);  // and the set's end drops the stored ones
}

// Each entry keeps the hash its key had when stored, and a lookup compares it first: a rebuild must take a
// key's hash afresh, for its bucket and for the hash kept beside it.
TEST(CHashTable, ARebuildTakesTheHashOfAKeyChangedWhileStored) {
    struct ByPointee {
        static uint32_t hashValueForKey(int* const* k) { return uint32_t(**k); }
        static bool isEqualKeys(int* const* a, int* const* b, const void*) { return **a == **b; }
    };
    CSetT<int*, ByPointee> set;
    int keys[17];
    for (int i = 0; i < 16; ++i) set.addObject(&(keys[i] = i + 1));
    keys[2] = 40;                     // stored as 3, in bucket 3 of 16
    set.addObject(&(keys[16] = 17));  // the rebuild to 33 buckets: 40 goes to bucket 7
    ASSERT_EQ(set.bucketCount(), 33);
    int probe = 40, old = 3;
    EXPECT_TRUE(set.containsObject(&probe));
    EXPECT_FALSE(set.containsObject(&old));
    set.removeObject(&probe);
    EXPECT_EQ(set.count(), 16);
    EXPECT_FALSE(set.containsObject(&probe));
    for (int i : {0, 1, 3, 15, 16}) EXPECT_TRUE(set.containsObject(&keys[i])) << keys[i];
}

// Empty buckets hold the address of __kNull; a bucket's list stays once made, also when it empties.
TEST(CHashTable, EmptyBucketsAreMarkedAndEmptiedListsStay) {
    IntSet set;
    for (int32_t b = 0; b < set.bucketCount(); ++b) EXPECT_EQ(set.bucketAt(b), IntSet::emptyBucket()) << b;
    EXPECT_EQ(static_cast<const void*>(IntSet::emptyBucket()), static_cast<const void*>(&__kNull));
    set.addObject(3);
    set.addObject(19);  // bucket 3 as well
    CHashTable::BucketList* list = set.bucketAt(3);
    ASSERT_NE(list, IntSet::emptyBucket());
    EXPECT_EQ(list->count(), 2);
    set.removeObject(3);
    set.removeObject(19);
    EXPECT_EQ(set.bucketAt(3), list);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(set.containsObject(3));
    set.removeAllObjects();
    for (int32_t b = 0; b < set.bucketCount(); ++b) EXPECT_EQ(set.bucketAt(b), IntSet::emptyBucket()) << b;
}

TEST(CHashTable, IteratesFromTheLastBucketAndTheLastEntry) {
    IntSet set;
    // 3 and 19 share bucket 3, 9 and 25 bucket 9 (of 16).
    for (int v : {3, 9, 19, 25}) set.addObject(v);
    EXPECT_EQ(members(set), (std::vector<int>{25, 9, 19, 3}));
    EXPECT_EQ(set.anyObject(), 25);
    IntSet empty;
    EXPECT_TRUE(members(empty).empty());
    EXPECT_EQ(empty.anyObject(), 0);
}

TEST(CHashTable, ACapacityOfZeroStillHoldsEntries) {
    IntSet set;
    set.initWithCapacity(sizeof(int), 0);
    EXPECT_EQ(set.bucketCount(), 1);
    set.addObject(4);
    EXPECT_EQ(set.bucketCount(), 1);
    set.addObject(8);
    EXPECT_EQ(set.bucketCount(), 3);
    EXPECT_TRUE(set.containsObject(4));
    EXPECT_TRUE(set.containsObject(8));
    // A fresh table for a set that holds entries keeps them.
    set.initWithCapacity(sizeof(int), 40);
    EXPECT_EQ(set.bucketCount(), 40);
    EXPECT_EQ(members(set).size(), 2u);
}

TEST(CHashTable, DictionaryOfPlainValues) {
    struct TextPolicy {
        typedef SPair<int, const char*> Pair;
        static uint32_t hashValueForKey(const Pair* p) { return uALGO::hashFromString(*p->key); }
        static bool isEqualKeys(const Pair* a, const Pair* b, const void*) { return !std::strcmp(*a->key, *b->key); }
        static bool isEqualObjects(const Pair* a, const Pair* b, const void*) { return *a->value == *b->value; }
    };
    typedef CDictT<int, const char*, TextPolicy> Dict;
    Dict a, b;
    char key[] = "one";
    a.setObjectForKey(1, key);
    a.setObjectForKey(2, "two");
    EXPECT_EQ(a.objectForKey("one"), 1);  // another pointer, the same text
    EXPECT_EQ(a.objectForKey("three"), 0);
    a.setObjectForKey(11, "one");
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.objectForKey("one"), 11);
    b.addEntriesFromDictionary(&a);
    EXPECT_TRUE(a.isEqualToHashTable(&b));
    b.setObjectForKey(12, "one");
    EXPECT_FALSE(a.isEqualToHashTable(&b));
    b.removeObjectForKey("one");
    EXPECT_EQ(b.count(), 1);
    EXPECT_EQ(b.objectForKey("one"), 0);
}
