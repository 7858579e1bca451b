// Reference counts, smart pointers and the intrusive list with its stable merge sort.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxLinkedList.h"
#include "engine/core/PxRefObject.h"
#include "engine/core/PxSmartPointer.h"
#include "tests/support/LogCapture.h"

using pellix::PxLinkedList;
using pellix::PxRefObject;

namespace {

// The counter lives outside the object, so a test can still read it after the object has deleted
// itself.
struct Resource : PxRefObject {
    explicit Resource(int* destroyed) : m_destroyed(destroyed) {}
    ~Resource() override { ++*m_destroyed; }
    int* m_destroyed;
};

struct Item : PxLinkedList::Node {
    Item(int key_, int tag_, int* destroyed_ = nullptr) : key(key_), tag(tag_), destroyed(destroyed_) {}
    // A node given no counter is destroyed silently, which lets stack items and counted heap items
    // share one type.
    ~Item() override {
        if (destroyed) ++*destroyed;
    }
    int key;
    int tag;
    int* destroyed;
};

std::vector<int> tags(const PxLinkedList& list) {
    std::vector<int> out;
    // The cast is valid because these tests put nothing but Item nodes into their lists.
    for (auto* n = list.getFirst(); n; n = n->getNext()) out.push_back(static_cast<Item*>(n)->tag);
    return out;
}

// Walks both ways and checks the list's invariants.
void expectConsistent(const PxLinkedList& list) {
    int forward = 0;
    const PxLinkedList::Node* last = nullptr;
    for (auto* n = list.getFirst(); n; n = n->getNext()) {
        // The back link must name the node just visited, and for the first node it must be null.
        // On an empty list last stays null, so getLast must return null too.
        EXPECT_EQ(n->getPrevious(), last);
        last = n;
        ++forward;
    }
    EXPECT_EQ(last, list.getLast());
    EXPECT_EQ(forward, list.getSize());
    EXPECT_EQ(list.isEmpty(), forward == 0);
}

// The sign is the reverse of strcmp: it is negative when b's key is the smaller. With keys 1 for a
// and 3 for b it returns 1, meaning the pair is already in order, so the list ends up ascending.
int32_t byKey(void*, PxLinkedList::Node* a, PxLinkedList::Node* b) {
    int ka = static_cast<Item*>(a)->key, kb = static_cast<Item*>(b)->key;
    return kb < ka ? -1 : kb > ka ? 1 : 0;
}

}  // namespace

TEST(PxRefObject, CountsFromZeroAndTheLastReleaseDeletes) {
    int destroyed = 0;
    auto* r = new Resource(&destroyed);
    EXPECT_EQ(r->getRefCount(), 0);
    {
        // The raw object starts with no holder; the first smart pointer brings the count to 1 and
        // the copy to 2.
        PxSmartPointer<Resource> a(r);
        PxSmartPointer<Resource> b(a);
        EXPECT_EQ(r->getRefCount(), 2);
        PxSmartPointer<Resource> c;
        c = b;
        EXPECT_EQ(r->getRefCount(), 3);
        c = nullptr;
        EXPECT_EQ(r->getRefCount(), 2);
        EXPECT_TRUE(a == r);
        EXPECT_FALSE(a != r);
        EXPECT_EQ(&*a, r);
        EXPECT_EQ(static_cast<Resource*>(a), r);
    }
    // Leaving the block released a and b, so r now dangles and just the outside counter may be
    // read.
    EXPECT_EQ(destroyed, 1);
}

TEST(PxRefObject, SelfAssignmentAndReassignment) {
    int destroyed = 0;
    auto* r = new Resource(&destroyed);
    PxSmartPointer<Resource> only(r);
    // The count is 1 here, so releasing the old pointer before taking the new one would destroy
    // the object being assigned.
    only = r;  // its own pointer: no count changes, never destroyed
    PxSmartPointer<Resource>& alias = only;
    only = alias;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(r->getRefCount(), 1);

    int destroyed2 = 0;
    auto* s = new Resource(&destroyed2);
    only = s;  // the old object loses its only holder
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(s->getRefCount(), 1);
    only = nullptr;
    EXPECT_EQ(destroyed2, 1);
}

TEST(PxRefObject, AWrappingCountAssertsWithAnErrorLineAndIsRefused) {
    int destroyed = 0;
    Resource* r = new Resource(&destroyed);
    {
        qv_test::LogCapture log;
        // While this object lives, a failed assertion is counted and execution goes on; without a
        // handler it aborts.
        qv_test::AssertCapture asserts;
        r->release();
        ASSERT_EQ(asserts.count(), 1u);
        EXPECT_EQ(r->getRefCount(), 0) << "the over-release is refused";
        ASSERT_EQ(log.errors().size(), 1u);
        // rfind with position 0 can match just at the start, so this tests for a prefix.
        EXPECT_EQ(log.errors()[0].rfind("ERROR:  Assertion failed: release of an object that holds no reference (", 0),
                  0u)
            << log.text();
        EXPECT_NE(log.errors()[0].find("PxRefObject.cpp:"), std::string::npos) << log.text();
        // 65535 is the largest 16-bit value. One more addRef must be refused: a count that wrapped
        // to 0 would let a later release misjudge how many holders remain.
        for (int i = 0; i < 65535; ++i) r->addRef();
        EXPECT_EQ(r->getRefCount(), 65535);
        r->addRef();
        EXPECT_EQ(asserts.count(), 2u);
        EXPECT_EQ(r->getRefCount(), 65535) << "the count does not wrap to 0";
        EXPECT_TRUE(log.contains("ERROR:  Assertion failed: addRef on an object already holding 65535 references"));
    }
    // The captures are gone by now, so a failed assertion here would abort the test. The 65535
    // releases match the references taken, and the last one deletes the object.
    for (int i = 0; i < 65535; ++i) r->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(PxRefObjectDeathTest, AnAssertionWithoutAHandlerAborts) {
    int destroyed = 0;
    Resource* r = new Resource(&destroyed);
    EXPECT_DEATH(
        {
            qv_test::LogToStandardError log;
            r->release();
        },
        "ERROR:  Assertion failed: release of an object that holds no reference");
    // The release above ran in the child process, so here the object still exists with a count of
    // 0. Taking and dropping one reference deletes it.
    r->addRef();
    r->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(PxLinkedList, InsertRemoveAndIndex) {
    // The items live on the stack and the list does not own them. They are declared first, so they
    // outlive the list.
    Item a(0, 1), b(0, 2), c(0, 3), d(0, 4);
    PxLinkedList list;
    list.insertLast(&b);
    list.insertFirst(&a);
    // The new node comes first and its neighbour second. The order grows from a, b to a, b, d and
    // then a, b, c, d.
    list.insertAfter(&d, &b);  // after the last: becomes last
    list.insertBefore(&c, &d);
    EXPECT_EQ(tags(list), (std::vector<int>{1, 2, 3, 4}));
    expectConsistent(list);
    // A negative index yields the first node, whereas an index equal to the size yields null.
    EXPECT_EQ(list.atIndex(-5), &a);
    EXPECT_EQ(list.atIndex(2), &c);
    EXPECT_EQ(list.atIndex(list.getSize()), nullptr);
    EXPECT_TRUE(list.contains(&c));

    list.remove(&a);  // the successor becomes first
    EXPECT_EQ(list.getFirst(), &b);
    list.remove(nullptr);
    EXPECT_EQ(list.removeLast(), &d);
    EXPECT_EQ(list.removeFirst(), &b);
    EXPECT_FALSE(list.contains(&b));
    expectConsistent(list);
    // Removing the sole node has to reset both ends as well as the size.
    list.remove(&c);  // the only node
    EXPECT_EQ(list.getFirst(), nullptr);
    EXPECT_EQ(list.getLast(), nullptr);
    EXPECT_EQ(list.getSize(), 0);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
}

TEST(PxLinkedList, ClearForgetsOrDestroys) {
    int destroyed = 0;
    Item a(0, 1), b(0, 2), c(0, 3);
    PxLinkedList kept;
    kept.insertLast(&a);
    kept.insertLast(&b);
    kept.insertLast(&c);
    kept.clear(false);
    EXPECT_TRUE(kept.isEmpty());
    // clear(false) resets the list without touching the nodes, so their links are stale and say
    // nothing about membership.
    EXPECT_EQ(a.getNext(), &b);  // the nodes keep their old links
    EXPECT_EQ(c.getPrevious(), &b);

    PxLinkedList owned;
    for (int i = 0; i < 3; ++i) owned.insertLast(new Item(0, i, &destroyed));
    // clear(true) deletes the nodes, so they must come from new; stack items must not be in such a
    // list.
    owned.clear(true);
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(owned.isEmpty());
}

TEST(PxLinkedList, SortIsAStableMergeSort) {
    // Sizes around the run widths, duplicate keys, and the degenerate lists.
    std::mt19937 rng(7);
    for (int size : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 100}) {
        std::vector<std::unique_ptr<Item>> items;
        // With just five different keys, the larger sizes are bound to hold duplicates, which
        // stability needs to be visible.
        for (int i = 0; i < size; ++i) items.push_back(std::make_unique<Item>(static_cast<int>(rng() % 5), i));
        PxLinkedList list;
        for (auto& item : items) list.insertLast(item.get());
        list.sort(nullptr, byKey);
        // Sorting relinks the nodes, so the back links, the last node and the size are checked
        // along with the order.
        expectConsistent(list);
        std::vector<Item*> expected;
        for (auto& item : items) expected.push_back(item.get());
        std::stable_sort(expected.begin(), expected.end(), [](Item* x, Item* y) { return x->key < y->key; });
        std::vector<Item*> got;
        for (auto* n = list.getFirst(); n; n = n->getNext()) got.push_back(static_cast<Item*>(n));
        // Comparing pointers instead of keys catches two equal-keyed nodes that traded places.
        EXPECT_EQ(got, expected) << "size " << size;
    }
    // A comparator that always answers 0 keeps the order.
    Item a(3, 1), b(1, 2), c(2, 3);
    PxLinkedList list;
    list.insertLast(&a);
    list.insertLast(&b);
    list.insertLast(&c);
    list.sort(nullptr, [](void*, PxLinkedList::Node*, PxLinkedList::Node*) { return 0; });
    EXPECT_EQ(tags(list), (std::vector<int>{1, 2, 3}));
}
