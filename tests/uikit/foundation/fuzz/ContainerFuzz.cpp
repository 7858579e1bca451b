// Any bytes as a program of array and hash-table operations, run on the toolkit's cores and on the standard
// library side by side: after every operation both hold the same items, whatever the indices and ranges (the
// cores refuse those outside their items and change nothing).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "tests/fuzz_seeds.h"
#include "uikit/foundation/CArray.h"
#include "uikit/foundation/CHashTable.h"

using namespace Kestrin;

namespace {

struct Program {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    int next() { return at < size ? data[at++] : 0; }
    // A small index around the current count, negative and past the end included.
    int32_t index(int32_t count) { return next() % (count + 4) - 2; }
};

void check(bool ok) {
    if (!ok) std::abort();
}

bool inside(int32_t location, int32_t length, size_t count) {
    return location >= 0 && length >= 0 && size_t(location) + size_t(length) <= count;
}

void arrays(Program& p) {
    CArrayT<int> a;
    std::vector<int> model;
    while (p.more()) {
        const int op = p.next() % 8;
        const int32_t n = int32_t(model.size());
        const int32_t i = p.index(n), len = p.index(n);
        const int value = p.next();
        switch (op) {
            case 0:
                a.addObject(value);
                model.push_back(value);
                break;
            case 1:
                a.insertObjectAtIndex(value, i);
                if (i >= 0 && i <= n) model.insert(model.begin() + i, value);
                break;
            case 2:
                a.removeObjectAtIndex(i);
                if (i >= 0 && i < n) model.erase(model.begin() + i);
                break;
            case 3:
                a.removeObjectsInRange(dMakeRange(i, len));
                if (len != 0 && inside(i, len, model.size())) model.erase(model.begin() + i, model.begin() + i + len);
                break;
            case 4:
                a.replaceObjectAtIndexWithObject(i, value);
                if (i >= 0 && i < n) model[size_t(i)] = value;
                break;
            case 5:
                a.removeObject(value % 8);
                model.erase(std::remove(model.begin(), model.end(), value % 8), model.end());
                break;
            case 6: {
                // A range of the array replaced by a range of itself.
                const int32_t j = p.index(n), otherLen = p.index(n);
                a.replaceObjectsInRangeWithObjectsFromArrayRange(dMakeRange(i, len), &a, dMakeRange(j, otherLen));
                if (inside(i, len, model.size()) && inside(j, otherLen, model.size())) {
                    std::vector<int> source(model.begin() + j, model.begin() + j + otherLen);
                    model.erase(model.begin() + i, model.begin() + i + len);
                    model.insert(model.begin() + i, source.begin(), source.end());
                }
                break;
            }
            default:
                check(a.indexOfObject(value % 8) ==
                      (std::find(model.begin(), model.end(), value % 8) == model.end()
                           ? -1
                           : int32_t(std::find(model.begin(), model.end(), value % 8) - model.begin())));
                break;
        }
        check(a.count() == int32_t(model.size()));
        check(a.capacity() >= a.count());
        for (size_t k = 0; k < model.size(); ++k) check(a.objectAtIndex(int32_t(k)) == model[k]);
    }
}

struct SmallHash {
    // Few buckets' worth of hashes, so entries share buckets.
    static uint32_t hashValueForKey(const int* k) { return uint32_t(*k) % 7; }
    static bool isEqualKeys(const int* a, const int* b, const void*) { return *a == *b; }
};

void sets(Program& p) {
    CSetT<int, SmallHash> set;
    std::set<int> model;
    if (p.next() % 2) set.initWithCapacity(sizeof(int), p.next() % 4);
    while (p.more()) {
        const int op = p.next() % 3;
        const int value = p.next() % 64;
        if (op == 0) {
            set.addObject(value);
            model.insert(value);
        } else if (op == 1) {
            set.removeObject(value);
            model.erase(value);
        } else {
            check(set.containsObject(value) == (model.count(value) == 1));
        }
        check(set.count() == int32_t(model.size()));
        check(set.bucketCount() >= set.count());
        std::set<int> walked;
        for (CSetT<int, SmallHash>::Iterator it(set); it.next();) check(walked.insert(it.object()).second);
        check(walked == model);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Program program{data + 1, size - 1};
    if (data[0] % 2)
        arrays(program);
    else
        sets(program);
    return 0;
}

// Programs of array operations (odd first byte) and of set operations: adds, inserts and removals at and beside
// the ends, and ranges.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    seeds.push_back({1, 0, 2, 2, 5, 0, 2, 2, 6, 1, 0, 0, 7, 1, 9, 9, 8, 2, 3, 3, 0,
                     3, 2, 4, 0, 4, 1, 1, 0, 5, 0, 0, 0, 6, 3, 3, 0, 7, 1, 2, 0});
    seeds.push_back({0, 0, 2, 2, 5, 0, 2, 2, 6, 0, 2, 2, 5, 1, 0, 0, 5, 2, 1, 1, 6, 3, 0, 0, 0, 4, 4, 4, 4});
}
