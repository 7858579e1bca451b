// Resource packages: override and unload chains, entry loads (whole, into the growing buffer, by seeking), the
// CRC against zlib's own, and the refusal of damaged packages.

#include <zlib.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxSatchelPackageManager.h"
#include "engine/core/PxUtil.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/engine/core/EngineFilesFixture.h"

using pellix::PxSatchelPackageManager;

namespace {

// A package laid out by hand, so that any field can be wrong.
struct RawEntry {
    std::string name;
    std::vector<uint8_t> data;  // what lies in the file
    uint32_t compression = 0;
    uint32_t unpacked = 0;
    int64_t offsetDelta = 0;  // added to the true offset
    int64_t nameLengthDelta = 0;
};

std::vector<uint8_t> rawPackage(const std::vector<RawEntry>& entries, uint32_t version = 2, uint32_t countDelta = 0) {
    std::vector<uint8_t> out;
    Qel::IO::ByteWriter w(out);
    uint32_t dataOffset = (version == 1 ? 12 : 20) + 20 * uint32_t(entries.size());
    for (const RawEntry& e : entries) dataOffset += uint32_t(e.name.size());
    w.u32(version);
    w.u32(uint32_t(entries.size()) + countDelta);
    w.u32(dataOffset);
    if (version != 1) {
        w.u32(0);
        w.u32(0);
    }
    uint32_t at = 0;
    for (const RawEntry& e : entries) {
        w.u32(uint32_t(at + e.offsetDelta));
        w.u32(e.compression);
        w.u32(e.unpacked);
        w.u32(uint32_t(e.data.size()));
        w.u32(uint32_t(int64_t(e.name.size()) + e.nameLengthDelta));
        at += uint32_t(e.data.size());
    }
    for (const RawEntry& e : entries) w.bytes(e.name.data(), e.name.size());
    for (const RawEntry& e : entries) w.bytes(e.data.data(), e.data.size());
    return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& data) {
    uLongf length = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(length);
    EXPECT_EQ(compress2(out.data(), &length, data.data(), uLong(data.size()), 9), Z_OK);
    out.resize(length);
    return out;
}

RawEntry stored(const std::string& name, const std::string& text) {
    return {name, bytesOf(text), 0, uint32_t(text.size())};
}

RawEntry zipped(const std::string& name, const std::string& text) {
    return {name, deflate(bytesOf(text)), 1, uint32_t(text.size())};
}

std::string load(PxSatchelPackageManager& packages, const char* name) {
    uint32_t size = 0;
    unsigned char* data = packages.loadFile(name, &size);
    std::string out = data ? std::string(reinterpret_cast<char*>(data), size) : "<null>";
    delete[] data;
    return out;
}

// Everything printed to standard output while the function runs.
template <typename F>
std::string printed(F&& f) {
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(EngineFiles, LaterPackagesOverrideAndUnloadingBringsTheOlderEntryBack) {
    write("a.sca", rawPackage({stored("data/file.txt", "from A"), stored("a-only.txt", "A")}));
    const std::string fromB = "from B, " + std::string(60, 'b');  // long enough to be stored as a zlib stream
    write("b.sca", rawPackage({zipped("DATA/FILE.TXT", fromB), stored("b-only.txt", "B")}));
    const std::string a = path("a.sca"), b = path("b.sca");
    struct Case {
        const char* firstUnload;
        std::string afterFirst;  // what "Data/File.txt" gives after the first unload
    } cases[] = {{"b", "from A"}, {"a", fromB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("unload ") + c.firstUnload + " first");
        PxSatchelPackageManager packages;
        ASSERT_TRUE(packages.loadResourceFile(a.c_str(), false));
        ASSERT_TRUE(packages.loadResourceFile(b.c_str(), false));
        for (const char* name : {"data/file.txt", "DATA/FILE.TXT", "Data/File.txt"})
            EXPECT_EQ(load(packages, name), fromB) << name;
        EXPECT_EQ(packages.getLocationKeyForFile("data/file.txt"),
                  pellix::PxUtil::crc32(2, reinterpret_cast<const unsigned char*>(b.data()), b.size()));
        const std::string first = c.firstUnload[0] == 'a' ? a : b, second = c.firstUnload[0] == 'a' ? b : a;
        packages.unloadResourceFile(first.c_str());
        EXPECT_EQ(load(packages, "Data/File.txt"), c.afterFirst);
        EXPECT_EQ(packages.doesFileExist("a-only.txt"), c.firstUnload[0] == 'b');
        packages.unloadResourceFile(second.c_str());
        EXPECT_FALSE(packages.doesFileExist("data/file.txt"));
        EXPECT_EQ(packages.getLocationKeyForFile("data/file.txt"), 0u);
        EXPECT_EQ(load(packages, "data/file.txt"), "<null>");
    }

    // The same path in other letter case is loaded once, so one unload removes it.
    PxSatchelPackageManager packages;
    ASSERT_TRUE(packages.loadResourceFile(a.c_str(), false));
    std::string upper = a;
    for (size_t i = upper.size() - 5; i < upper.size(); ++i) upper[i] = char(std::toupper(upper[i]));
    EXPECT_TRUE(packages.loadResourceFile(upper.c_str(), false));
    packages.unloadResourceFile(upper.c_str());
    EXPECT_FALSE(packages.doesFileExist("a-only.txt"));

    // Two records of one name inside one package: the later wins, and unloading leaves nothing behind.
    write("twice.sca", rawPackage({stored("same", "first"), stored("SAME", "second")}));
    ASSERT_TRUE(packages.loadResourceFile(path("twice.sca").c_str(), false));
    EXPECT_EQ(load(packages, "same"), "second");
    packages.unloadResourceFile(path("twice.sca").c_str());
    EXPECT_FALSE(packages.doesFileExist("same"));
    EXPECT_EQ(packages.loadFileStream("same", nullptr), nullptr);
}

// Entry loads: the growing buffer makes room for the unpacked size rounded up to 4, plus the stored bytes when the
// entry is compressed, and the file's bytes end up at its start.
TEST_F(EngineFiles, EntriesLoadIntoTheGrowingBuffer) {
    const std::string hundred(100, 'h');
    const std::string repeated = std::string(200, 'r') + "end";
    std::vector<RawEntry> entries = {stored("stored100", hundred), stored("stored10", "0123456789"),
                                     zipped("zipped", repeated)};
    RawEntry damaged{"damaged", bytesOf("1234567"), 1, 10};  // unpacked 10, stored 7: not a zlib stream
    entries.push_back(damaged);
    write("p.sca", rawPackage(entries));
    PxSatchelPackageManager packages;
    ASSERT_TRUE(packages.loadResourceFile(path("p.sca").c_str(), false));
    EXPECT_EQ(load(packages, "stored100"), hundred);
    EXPECT_EQ(load(packages, "zipped"), repeated);

    const uint32_t zippedStored = uint32_t(deflate(bytesOf(repeated)).size());
    struct Case {
        const char* name;
        int32_t capacity;
        bool loads;
        std::string content;
    } cases[] = {
        {"stored10", 12, true, "0123456789"},
        {"damaged", 19, false, ""},  // 12 + 7: the room is made before the stream fails to inflate
        {"zipped", int32_t(204 + zippedStored), true, repeated},
        {"stored100", 100, true, hundred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char* buffer = nullptr;
        int32_t capacity = 0;
        uint32_t size = 99;
        std::string out;
        const std::string log = printed([&] {
            EXPECT_EQ(packages.loadFileIntoBufferExpandAsRequired(c.name, &buffer, &capacity, &size), c.loads);
        });
        EXPECT_EQ(capacity, c.capacity);
        EXPECT_EQ(size, c.loads ? c.content.size() : 0u);
        if (c.loads) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.content);
        } else {
            EXPECT_NE(log.find("ERROR:  "), std::string::npos);
        }
        // A buffer large enough already is used as it is.
        unsigned char* before = buffer;
        if (c.loads) {
            EXPECT_TRUE(packages.loadFileIntoBufferExpandAsRequired("stored10", &buffer, &capacity, &size));
            EXPECT_EQ(buffer, before);
        }
        delete[] buffer;
    }
    EXPECT_EQ(load(packages, "damaged"), "<null>");
}

// zlib must give exactly the size the table promises: a stream that ends early or would give more is refused.
TEST_F(EngineFiles, EntriesInflateToExactlyTheirUnpackedSize) {
    const std::string body(64, 'z');
    RawEntry shorter = zipped("longer-than-the-stream", body);
    shorter.unpacked = 65;
    RawEntry longer = zipped("shorter-than-the-stream", body);
    longer.unpacked = 63;
    write("p.sca", rawPackage({shorter, longer, zipped("exact", body)}));
    PxSatchelPackageManager packages;
    ASSERT_TRUE(packages.loadResourceFile(path("p.sca").c_str(), false));
    for (const char* name : {"longer-than-the-stream", "shorter-than-the-stream"}) {
        SCOPED_TRACE(name);
        std::string log = printed([&] { EXPECT_EQ(load(packages, name), "<null>"); });
        EXPECT_NE(log.find("ERROR:  "), std::string::npos);
        unsigned char* buffer = nullptr;
        int32_t capacity = 0;
        uint32_t size = 1;
        printed([&] { EXPECT_FALSE(packages.loadFileIntoBufferExpandAsRequired(name, &buffer, &capacity, &size)); });
        EXPECT_EQ(size, 0u);
        delete[] buffer;
    }
    EXPECT_EQ(load(packages, "exact"), body);
}

// A small entry of a large package costs about its own size in reads, not the package's.
TEST_F(EngineFiles, AnEntryIsReadBySeekingToIt) {
    std::ifstream io("/proc/self/io");
    if (!io) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
    auto bytesRead = [] {
        std::ifstream in("/proc/self/io");
        std::string key;
        uint64_t value = 0;
        while (in >> key >> value)
            if (key == "rchar:") return value;
        return uint64_t(0);
    };
    std::mt19937 rng(5);
    std::string big(4 << 20, '\0');
    for (char& c : big) c = char(rng());
    write("big.sca", rawPackage({stored("big.bin", big), stored("small.txt", "small")}));
    PxSatchelPackageManager packages;
    ASSERT_TRUE(packages.loadResourceFile(path("big.sca").c_str(), false));
    const uint64_t before = bytesRead();
    EXPECT_EQ(load(packages, "small.txt"), "small");
    EXPECT_LT(bytesRead() - before, uint64_t(64 << 10));
}

TEST_F(EngineFiles, PackageCrcMatchesZlibAndValidationTellsWhy) {
    Quorvane::Content::Packages::PackageOptions v1{1, false}, v2NoCrc{2, false};
    const std::vector<uint8_t> good = package("good.sca", {{"a", "alpha"}, {"b", std::string(300, 'b')}});
    package("v1.sca", {{"a", "alpha"}}, v1);
    package("nocrc.sca", {{"a", "alpha"}}, v2NoCrc);
    // zlib's CRC-32 inverts the register before and after; without those inversions it is the package CRC.
    std::vector<uint8_t> zeroed = good;
    Qel::IO::StoreU32(zeroed.data() + 16, 0);
    const uint32_t reference = ~uint32_t(crc32(0xFFFFFFFFul, zeroed.data(), uInt(zeroed.size())));
    EXPECT_EQ(Qel::IO::LoadU32(good.data() + 16), reference);

    std::vector<uint8_t> flipped = good;
    flipped[good.size() - 3] ^= 0x10;
    write("flipped.sca", flipped);
    std::vector<uint8_t> v3 = good;
    v3[0] = 3;
    write("v3.sca", v3);
    char expected[96];
    std::snprintf(expected, sizeof expected, "\tExpected CRC:  %x\n\tActual CRC:  %x\n", reference, reference);

    struct Case {
        const char* file;
        bool valid;
        std::string message;
    } cases[] = {
        {"good.sca", true, std::string("Satchel package CRC result:\n") + expected},
        {"flipped.sca", false, "ERROR:  CRC mismatch!\n"},
        {"v1.sca", false, "because the package version was out of date or the package did not contain a CRC"},
        {"nocrc.sca", false, "because the package version was out of date or the package did not contain a CRC"},
        {"v3.sca", false, "ERROR:  Unknown satchel file version 3\n"},
        {"missing.sca", false, "because the file could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxSatchelPackageManager packages;
        const std::string log =
            printed([&] { EXPECT_EQ(packages.validateResourceFile(path(c.file).c_str()), c.valid); });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    // Version 1 loads as version 2 without a CRC; version 3 is not loaded.
    PxSatchelPackageManager packages;
    EXPECT_TRUE(packages.loadResourceFile(path("v1.sca").c_str(), false));
    EXPECT_EQ(load(packages, "a"), "alpha");
    printed([&] { EXPECT_FALSE(packages.loadResourceFile(path("v3.sca").c_str(), false)); });
    // With the validate flag, a package that fails its check is not loaded.
    printed([&] { EXPECT_FALSE(packages.loadResourceFile(path("flipped.sca").c_str(), true)); });
    EXPECT_TRUE(packages.loadResourceFile(path("good.sca").c_str(), true));
}

// Each damage is refused with an "ERROR:  " line and leaves no entry of the package behind; a package loaded
// before stays as it was.
TEST_F(EngineFiles, DamagedPackagesAreRefusedWhole) {
    auto with = [](std::vector<RawEntry> entries, auto change) {
        change(entries);
        return rawPackage(entries);
    };
    const std::vector<RawEntry> good = {stored("one", "first entry"), zipped("two", std::string(80, '2'))};
    const std::string longName(2048, 'n');
    const std::vector<uint8_t> whole = rawPackage(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"good", rawPackage(good), true},
        {"a name of 2047 bytes", with(good, [](auto& e) { e[0].name = std::string(2047, 'n'); }), true},
        {"a name of 2048 bytes", with(good, [&](auto& e) { e[0].name = longName; }), false},
        {"a name past the end", with(good, [](auto& e) { e[1].nameLengthDelta = 500; }), false},
        {"a table past the end", rawPackage(good, 2, 1000), false},
        {"an entry past the end", with(good, [](auto& e) { e[1].offsetDelta = 4; }), false},
        {"stored above unpacked", with(good, [](auto& e) { e[1].unpacked = uint32_t(e[1].data.size() - 1); }), false},
        {"a stored entry short of its size", with(good, [](auto& e) { e[0].unpacked += 1; }), false},
        {"an unpacked size no stream can reach", with(good, [](auto& e) { e[1].unpacked = 0x7FFFFFFF; }), false},
        {"compression byte 2", with(good, [](auto& e) { e[1].compression = 2; }), false},
        {"compression word 0x101", with(good, [](auto& e) { e[1].compression = 0x101; }), true},  // one byte read
        {"a cut header", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), false},
        {"an empty file", {}, false},
    };
    write("earlier.sca", rawPackage({stored("earlier", "still here"), stored("one", "earlier one")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("case.sca", c.bytes);
        PxSatchelPackageManager packages;
        ASSERT_TRUE(packages.loadResourceFile(path("earlier.sca").c_str(), false));
        bool loaded = false;
        const std::string log = printed([&] { loaded = packages.loadResourceFile(path("case.sca").c_str(), false); });
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(packages.doesFileExist("two"), c.loads);
        EXPECT_EQ(load(packages, "earlier"), "still here");
        if (!c.loads) {
            EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;
            EXPECT_EQ(load(packages, "one"), "earlier one");
        } else {
            EXPECT_EQ(load(packages, "two"), std::string(80, '2'));
        }
    }

    // Any cut of a good package loses table, names or data: every one is refused.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        write("cut.sca", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        PxSatchelPackageManager packages;
        bool loaded = true;
        printed([&] { loaded = packages.loadResourceFile(path("cut.sca").c_str(), false); });
        EXPECT_FALSE(loaded) << "cut at " << cut;
    }
}
