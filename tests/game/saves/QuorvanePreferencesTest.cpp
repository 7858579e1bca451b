/*
 * Checks the preference wrapper against the raw bytes in the store beneath it. Records are written
 * through the wrapper and inspected with stored, or planted with storeRaw and read back with
 * loadBoth, which puts the fixed-size and the allocating load through the same record. The tests
 * share the fixture's preferences, and restart separates what reached the disk from what was only
 * held in memory. Older typed values carry no guard, so they are planted raw and read through
 * _load.
 */
#include <cstring>

#include "game/saves/QuorvanePreferences.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

// Returns the value with its guard still on, without checking it; a missing key gives an empty
// vector.
std::vector<unsigned char> stored(const char* k) {
    CFStringRef name = CFStringCreateWithCString(nullptr, k, 0);
    auto* d = Kestrin::dobj_cast<Kestrin::dData>(CFPreferencesCopyAppValue(name, nullptr));
    CFRelease(name);
    std::vector<unsigned char> out;
    if (d) {
        auto* b = static_cast<const unsigned char*>(d->bytes());
        out.assign(b, b + d->length());
    }
    CFRelease(d);
    return out;
}

// Bypasses save, so no CRC or length is added and the bytes may form a broken record. Nothing here
// synchronises the change to disk.
void storeRaw(const char* k, const std::vector<unsigned char>& bytes) {
    CFStringRef name = CFStringCreateWithCString(nullptr, k, 0);
    CFDataRef d = CFDataCreateWithBytesNoCopy(nullptr, bytes.data(), long(bytes.size()), nullptr);
    CFPreferencesSetAppValueData(name, d, nullptr);
    CFRelease(d);
    CFRelease(name);
}

bool loadBoth(const char* k, long fixedLength) {
    // The extra byte keeps the buffer non-empty when fixedLength is 0.
    std::vector<char> out(size_t(fixedLength) + 1);
    bool fixed = QuorvanePreferences::load(k, out.data(), fixedLength);
    // Starting from a non-null pointer and length 99 proves that a refused load itself resets both
    // to null and 0.
    char* data = reinterpret_cast<char*>(1);
    long length = 99;
    bool variable = QuorvanePreferences::load(k, &data, &length);
    if (variable)
        delete[] data;
    else
        EXPECT_TRUE(data == nullptr && length == 0);
    // A disagreement fails the test here, since the returned false alone could not tell it from
    // two refusals.
    EXPECT_EQ(fixed, variable);
    return fixed && variable;
}

}  // namespace

using QuorvanePreferencesTest = PrefsTestDir;

TEST_F(QuorvanePreferencesTest, GuardedRecordBytes) {
    ASSERT_TRUE(QuorvanePreferences::save("k", "abc", 3));
    EXPECT_EQ(stored("k"), (std::vector<unsigned char>{0xf9, 0x89, 0xfa, 0x5d, 3, 0, 0, 0, 'a', 'b', 'c'}));
    char out[4] = {};
    // The fixed-size load wants the exact payload length: for three stored bytes, 2 is refused and
    // so is 4, although the payload would fit.
    EXPECT_FALSE(QuorvanePreferences::load("k", out, 2));
    EXPECT_FALSE(QuorvanePreferences::load("k", out, 4));
    EXPECT_TRUE(QuorvanePreferences::load("k", out, 3));
    EXPECT_STREQ(out, "abc");
    restart();  // it was on disk when save returned
    EXPECT_TRUE(loadBoth("k", 3));

    // An empty payload can be saved from a null pointer and leaves just the eight guard bytes, yet
    // both loads refuse it.
    ASSERT_TRUE(QuorvanePreferences::save("zero", nullptr, 0));
    EXPECT_EQ(stored("zero"), (std::vector<unsigned char>{0x65, 0x67, 0xbc, 0xb8, 0, 0, 0, 0}));
    EXPECT_FALSE(loadBoth("zero", 0));
}

TEST_F(QuorvanePreferencesTest, EveryBitFlipAndEveryCutIsRefused) {
    const char payload[] = "payload of a record";
    ASSERT_TRUE(QuorvanePreferences::save("r", payload, sizeof payload));
    const auto good = stored("r");
    // Each refused load logs the record's key: one line for each of the two loads.
    const std::string line = "ERROR:  preferences: record r in " + preferences()->path() + " refused\n";
    const std::string refusedTwice = line + line;
    for (size_t bit = 0; bit < good.size() * 8; ++bit) {
        auto bad = good;
        // Bit 13, for example, is mask 0x20 in byte 1. The flips run through the CRC and the
        // length as well as the payload.
        bad[bit / 8] ^= uint8_t(1u << (bit % 8));
        storeRaw("r", bad);
        qv_test::StartLogCapture();
        EXPECT_FALSE(loadBoth("r", sizeof payload)) << "bit " << bit;
        EXPECT_EQ(qv_test::TakeLogCapture(), refusedTwice) << "bit " << bit;
    }
    // Cut 0 stores an empty value, and cuts below 8 leave an incomplete guard; these are refused
    // and logged like a shortened payload.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        storeRaw("r", std::vector<unsigned char>(good.begin(), good.begin() + long(cut)));
        qv_test::StartLogCapture();
        EXPECT_FALSE(loadBoth("r", sizeof payload)) << "cut " << cut;
        EXPECT_EQ(qv_test::TakeLogCapture(), refusedTwice) << "cut " << cut;
    }
    storeRaw("r", good);
    EXPECT_TRUE(loadBoth("r", sizeof payload));
}

TEST_F(QuorvanePreferencesTest, LargestPayloadMissingKeyAndErase) {
    std::vector<char> big(3900);
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    ASSERT_TRUE(QuorvanePreferences::save("big", big.data(), long(big.size())));
    // The buffer holds only 3900 bytes, so the length has to be refused before the payload is
    // read.
    EXPECT_FALSE(QuorvanePreferences::save("bigger", big.data(), 3901));
    restart();
    char* data = nullptr;
    long length = 0;
    ASSERT_TRUE(QuorvanePreferences::load("big", &data, &length));
    EXPECT_EQ(length, 3900);
    EXPECT_EQ(std::memcmp(data, big.data(), 3900), 0);
    delete[] data;

    EXPECT_FALSE(QuorvanePreferences::exists("missing"));
    EXPECT_FALSE(loadBoth("missing", 4));
    EXPECT_TRUE(QuorvanePreferences::exists("big"));
    ASSERT_TRUE(QuorvanePreferences::erase("big"));
    EXPECT_FALSE(QuorvanePreferences::exists("big"));
    restart();
    EXPECT_FALSE(QuorvanePreferences::exists("big"));
}

TEST_F(QuorvanePreferencesTest, FailedSynchroniseIsReported) {
    ASSERT_TRUE(QuorvanePreferences::save("a", "1", 1));
    // A non-empty directory occupying this path makes the next write fail.
    ASSERT_EQ(std::system("mkdir -p data/PrefCurApp.bin.new/x"), 0);
    EXPECT_FALSE(QuorvanePreferences::save("a", "2", 1));
    EXPECT_FALSE(QuorvanePreferences::erase("a"));
    restart();
    char v = 0;
    // The old value survives on disk after both the failed save and the failed erase.
    EXPECT_TRUE(QuorvanePreferences::load("a", &v, 1));
    EXPECT_EQ(v, '1');
}

// Legacy typed values: the stored bytes as they are, or read as a bool, float or int by the boxed value.
TEST_F(QuorvanePreferencesTest, LegacyTypedValuesAreReadThroughTheNumberConversions) {
    using P = QuorvanePreferences;
    const float half = 0.5f;
    std::vector<unsigned char> halfBytes(4);
    std::memcpy(halfBytes.data(), &half, 4);
    storeRaw("flag", {0, 1, 0, 0});  // a bool in four bytes: set, though its first byte is 0
    storeRaw("off", {0, 0, 0, 0});
    storeRaw("one", {1});
    storeRaw("half", halfBytes);
    storeRaw("int", {0xfe, 0xff, 0xff, 0xff, 9});
    storeRaw("short", {7, 0});
    const struct {
        const char* key;
        P::PreferenceVersion1Type type;
        // Bytes offered to _load. An int needs four, so "half" read as an int with 3 is refused.
        long capacity;
        bool ok;
        // Expected bytes, whose count is also the expected length; not looked at when ok is false.
        std::vector<unsigned char> out;
    } cases[] = {
        {"flag", P::kPrefV1Bool, 1, true, {1}},
        {"off", P::kPrefV1Bool, 1, true, {0}},
        {"one", P::kPrefV1Bool, 1, true, {1}},
        {"half", P::kPrefV1Float, 4, true, halfBytes},
        {"int", P::kPrefV1Int, 4, true, {0xfe, 0xff, 0xff, 0xff}},  // -2; the fifth byte is not the value's
        {"int", P::kPrefV1Data, 5, true, {0xfe, 0xff, 0xff, 0xff, 9}},
        {"int", P::kPrefV1Data, 4, false, {}},   // the whole value does not fit
        {"short", P::kPrefV1Int, 4, false, {}},  // two bytes are no int
        {"half", P::kPrefV1Int, 3, false, {}},
        {"missing", P::kPrefV1Bool, 1, false, {}},
        {"one", P::PreferenceVersion1Type(4), 8, false, {}},
    };
    for (const auto& c : cases) {
        // The filler differs from the expected bytes, so a load that reports success without
        // writing is caught.
        unsigned char out[8] = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
        long length = -1;
        EXPECT_EQ(P::_load(c.key, out, c.capacity, &length, c.type), c.ok) << c.key << " " << c.type;
        if (!c.ok) {
            // A refused _load leaves the caller's length alone, unlike the allocating load, which
            // zeroes it.
            EXPECT_EQ(length, -1) << c.key;
            continue;
        }
        EXPECT_EQ(length, long(c.out.size())) << c.key;
        EXPECT_EQ(std::vector<unsigned char>(out, out + c.out.size()), c.out) << c.key << " " << c.type;
    }
}
