// The package writer against the engine's reader: every version and compression reads back, the CRC validates,
// bad requests are refused; the default packages hold the loose string tables byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "content/packages/PackageWriter.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using Quorvane::Content::Packages::PackageEntry;
using Quorvane::Content::Packages::PackageOptions;
using Quorvane::Content::Packages::writePackage;

namespace {

// The braces stand for the end-of-stream iterator, so the whole file is read, byte for byte. A
// file that cannot be opened gives an empty vector and no error, which is why the callers check
// the size before they compare contents.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Old contents are dropped because each read-back case writes the same p.sca, and a shorter
// package must not keep the tail of a longer one. The stream closes on return, so the bytes are on
// disk before the reader opens the file.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The buffer from loadFile belongs to the caller and is freed here. Null means no such entry,
// while an empty entry must come back as a non-null buffer of size 0; both give an empty vector,
// so found tells them apart.
std::vector<uint8_t> load(pellix::PxSatchelPackageManager& packages, const std::string& name, bool* found) {
    uint32_t size = 0;
    unsigned char* data = packages.loadFile(name.c_str(), &size);
    *found = data != nullptr;
    std::vector<uint8_t> out(data, data + (data ? size : 0));
    delete[] data;
    return out;
}

// Quiet: the reader's validation lines are not this test's subject.
bool validates(pellix::PxSatchelPackageManager& packages, const std::string& path) {
    // gtest allows one capture of stdout at a time, so it is ended before returning, whatever the
    // verdict.
    testing::internal::CaptureStdout();
    const bool valid = packages.validateResourceFile(path.c_str());
    testing::internal::GetCapturedStdout();
    return valid;
}

class PackageFiles : public ::testing::Test {
protected:
    // Must stay declared before m_dir, which is initialised from it; members are initialised in
    // the order of their declaration.
    qv_test::TempFolder m_folder{"qv-package-writer"};
    const std::string& m_dir = m_folder.path();
};

}  // namespace

TEST_F(PackageFiles, EveryVersionAndCompressionReadsBack) {
    // The fixed seed gives the same noise on every run, so whether it compresses cannot change
    // between runs.
    std::mt19937 rng(3);
    std::vector<uint8_t> noise(5000);
    for (auto& b : noise) b = uint8_t(rng());
    const std::string text = "the same words again and again, " + std::string(400, '.');
    const std::vector<PackageEntry> entries = {
        {"strings/strings_enUS.dat", std::vector<uint8_t>(text.begin(), text.end()), true},
        {"noise.bin", noise, true},  // does not compress: stored
        {"empty", {}, true},
        {"Deep/Folder/Name With Spaces.txt", {'x'}, true},
        {std::string(2047, 'n'), {1, 2, 3}, true},
    };
    // The last field is the expected verdict of the validation: true just for the packages written
    // with a CRC. Those without one must fail it and still load and read back in full.
    struct Case {
        PackageOptions options;
        bool compress;
        bool validates;
    } cases[] = {
        {{1, false}, true, false}, {{1, false}, false, false}, {{2, false}, true, false},
        {{2, true}, true, true},   {{2, true}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.options.version << " crc " << c.options.crc << " compress "
                                        << c.compress);
        std::vector<PackageEntry> list = entries;
        for (auto& e : list) e.compress = c.compress;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writePackage(list, c.options, bytes));
        EXPECT_EQ(Qel::IO::LoadU32(bytes.data()), c.options.version);
        const std::string path = m_dir + "/p.sca";
        writeFile(path, bytes);
        pellix::PxSatchelPackageManager packages;
        ASSERT_TRUE(packages.loadResourceFile(path.c_str(), false));
        EXPECT_EQ(validates(packages, path), c.validates);
        for (const PackageEntry& e : list) {
            bool found = false;
            EXPECT_EQ(load(packages, e.name, &found), e.data) << e.name.substr(0, 40);
            EXPECT_TRUE(found);
        }
        // Compression flags as the table records them: only the text shrinks.
        const size_t table = c.options.version == 2 ? 20 : 12;
        // The table follows the header, 20 bytes an entry with the flag at offset 4. In version 2
        // the first three flags are at 24, 44 and 64, in version 1 at 16, 36 and 56. The noise and
        // the empty entry keep 0 even when compression was asked for.
        EXPECT_EQ(bytes[table + 4], c.compress ? 1 : 0);
        EXPECT_EQ(bytes[table + 20 + 4], 0);
        EXPECT_EQ(bytes[table + 40 + 4], 0);
    }
}

TEST_F(PackageFiles, BadRequestsAreRefused) {
    // A sentinel shared by the cases: a refusal must leave the output as it was, so the 9 has to
    // survive all of them. Each case has a single fault; the name of 2048 bytes is one longer than
    // the longest name read back above.
    std::vector<uint8_t> out = {9};
    struct Case {
        const char* what;
        std::vector<PackageEntry> entries;
        PackageOptions options;
    } cases[] = {
        {"version 3", {{"a", {1}, true}}, {3, false}},
        {"a CRC in version 1", {{"a", {1}, true}}, {1, true}},
        {"an empty name", {{"", {1}, true}}, {2, true}},
        {"a name of 2048 bytes", {{std::string(2048, 'n'), {1}, true}}, {2, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv_test::StartLogCapture();
        EXPECT_FALSE(writePackage(c.entries, c.options, out));
        EXPECT_FALSE(qv_test::TakeLogCapture().empty());
        EXPECT_EQ(out, std::vector<uint8_t>{9});
    }
}

// The packages of the default content hold the rules pack's string tables under the names of the loose files,
// which the game reads instead.
TEST(DefaultPackages, HoldTheLooseStringTables) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    const std::string native = std::string(dir ? dir : ".") + "/app/native/";
    struct Case {
        const char* package;
        size_t entries;
        const char* folder;  // every entry lies in it
    } cases[] = {{"r03.sca", 18, "/strings/"}, {"r04.sca", 9, "/strings/help/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        const std::string path = native + c.package;
        const std::vector<uint8_t> bytes = readFile(path);
        // A missing package reads as empty and stops here, before the 20 header bytes are parsed
        // by hand: version, count and 12 bytes passed over.
        ASSERT_GE(bytes.size(), 20u);
        pellix::PxSatchelPackageManager packages;
        EXPECT_TRUE(validates(packages, path));
        ASSERT_TRUE(packages.loadResourceFile(path.c_str(), false));
        Qel::IO::ByteReader r(bytes.data(), bytes.size());
        EXPECT_EQ(r.u32(), 2u);
        const uint32_t count = r.u32();
        EXPECT_EQ(count, c.entries);
        r.skip(12);
        // The names lie end to end after the whole table, without terminators, so every length is
        // collected first. In each 20-byte entry the length is the last word, after 16 bytes that
        // are skipped.
        std::vector<uint32_t> lengths(count);
        for (auto& length : lengths) {
            r.skip(16);
            length = r.u32();
        }
        for (uint32_t length : lengths) {
            std::string name(length, '\0');
            ASSERT_TRUE(r.bytes(name.data(), length));
            EXPECT_NE(name.find(c.folder), std::string::npos) << name;
            bool found = false;
            const std::vector<uint8_t> loose = readFile(native + name);
            // The entry's name is also the loose file's path under the native folder. An absent
            // loose file would read as empty and could match an empty entry, so it fails here
            // first.
            ASSERT_FALSE(loose.empty()) << name;
            EXPECT_EQ(load(packages, name, &found), loose) << name;
        }
    }
}
