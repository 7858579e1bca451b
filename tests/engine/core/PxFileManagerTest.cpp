// The file manager: search order over folders and packages, the static buffer, aliases and names, and the
// documents-folder rules of copyFile and deleteFile.

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxFileStream.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "engine/core/PxUtil.h"
#include "tests/engine/core/EngineFilesFixture.h"

using pellix::PxFileManager;

namespace {

uint32_t crcOf(uint32_t seed, const std::string& s) {
    return pellix::PxUtil::crc32(seed, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

std::string streamText(pellix::PxStream* stream) {
    if (!stream) return "<null>";
    std::string out(stream->getSize(), '\0');
    out.resize(size_t(std::max(0, stream->read(out.data(), uint32_t(out.size())))));
    delete stream;
    return out;
}

}  // namespace

TEST_F(EngineFiles, WithoutSearchLocationsNothingIsFound) {
    write("a.txt", "a");
    PxFileManager* files = PxFileManager::getInstance();
    EXPECT_TRUE(files->getSearchLocations().empty());
    uint32_t size = 77;
    EXPECT_EQ(files->loadFile("a.txt", &size), nullptr);
    EXPECT_EQ(size, 77u);  // untouched when no location has the file
    EXPECT_EQ(files->loadFileAsStream("a.txt"), nullptr);
    EXPECT_EQ(files->loadFileIntoStaticBuffer("a.txt"), nullptr);
    EXPECT_FALSE(files->doesFileExist("a.txt"));
    EXPECT_EQ(files->getLocationKeyForFile("a.txt"), 0u);
    EXPECT_EQ(files->getPathForFile("a", "txt", false), nullptr);
    // The application asks for its packages before it adds any location: nothing can be loaded.
    package("r03.sca", {{"p.txt", "p"}});
    files->loadResourcePackage("r03.sca");
    files->addSearchLocation(PxFileManager::PackageLocation, m_dir.c_str());
    EXPECT_FALSE(files->doesFileExist("p.txt"));
}

// Folder A, the packages, folder B: B is searched first, then the packages, then A. The package lies in B, the
// last folder location, which is where the file manager looks for it.
TEST_F(EngineFiles, SearchOrderIsFolderBThenPackagesThenFolderA) {
    write("A/both.txt", "A both");
    write("B/both.txt", "B both");
    write("A/packed.txt", "A packed");
    write("A/a-only.txt", "A only");
    write("B/sub/deep.txt", "B deep");
    package("B/r03.sca", {{"packed.txt", "from the package"}, {"pkg-only.txt", "package only"}});
    PxFileManager* files = PxFileManager::getInstance();
    const std::string a = path("A"), b = path("B");
    files->addSearchLocation(PxFileManager::FolderLocation, a.c_str());
    files->addSearchLocation(PxFileManager::PackageLocation, a.c_str());
    files->addSearchLocation(PxFileManager::FolderLocation, b.c_str());
    files->loadResourcePackage("r03.sca");
    const uint32_t folderA = crcOf(3, a), folderB = crcOf(3, b), packages = crcOf(2, b + "/r03.sca");

    struct Case {
        const char* name;
        const char* text;
        uint32_t locationKey;
        bool streams;  // a package entry cannot be opened as a stream, and the search ends at the package
    } cases[] = {
        {"both.txt", "B both", folderB, true},
        {"packed.txt", "from the package", packages, false},
        {"PACKED.TXT", "from the package", packages, false},  // package names ignore letter case
        {"pkg-only.txt", "package only", packages, false},
        {"a-only.txt", "A only", folderA, true},
        {"sub/deep.txt", "B deep", folderB, true},
        {"missing.txt", "<null>", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t size = 0;
        unsigned char* data = files->loadFile(c.name, &size);
        EXPECT_EQ(text(data, size), c.text);
        delete[] data;
        EXPECT_EQ(files->getLocationKeyForFile(c.name), c.locationKey);
        EXPECT_EQ(files->doesFileExist(c.name), c.locationKey != 0);
        pellix::PxByteStream* fromStatic = files->loadFileIntoStaticBuffer(c.name, &size);
        EXPECT_EQ(fromStatic ? text(fromStatic->getBytes(), size) : "<null>", c.text);
        delete fromStatic;
        EXPECT_EQ(streamText(files->loadFileAsByteStream(c.name)), c.text);
        EXPECT_EQ(streamText(files->loadFileAsStream(c.name)), c.streams ? c.text : "<null>");
    }
    EXPECT_EQ(streamText(files->loadStreamHelper("sub/", "deep", "txt")), "B deep");
    EXPECT_STREQ(files->getPathForFile("x", "dat", false), (b + "/x.dat").c_str());

    files->unloadResourcePackage("r03.sca");
    uint32_t size = 0;
    unsigned char* data = files->loadFile("packed.txt", &size);
    EXPECT_EQ(text(data, size), "A packed");
    delete[] data;
}

TEST_F(EngineFiles, TheStaticBufferGrowsOnlyWhenALoadNeedsMore) {
    write("100.bin", std::string(100, 'a'));
    write("40.bin", std::string(40, 'b'));
    write("300.bin", std::string(300, 'c'));
    PxFileManager* files = PxFileManager::getInstance();
    files->addSearchLocation(PxFileManager::FolderLocation, m_dir.c_str());
    struct Case {
        const char* name;
        uint32_t size;
        int32_t capacity;
        bool sameBlock;
    } cases[] = {{"100.bin", 100, 100, false}, {"40.bin", 40, 100, true}, {"300.bin", 300, 300, false}};
    const uint8_t* block = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t size = 0;
        pellix::PxByteStream* s = files->loadFileIntoStaticBuffer(c.name, &size);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(s->getSize(), c.size);
        EXPECT_EQ(files->getStaticBufferCapacity(), c.capacity);
        if (c.sameBlock) {
            EXPECT_EQ(s->getBytes(), block);
        }
        EXPECT_EQ(s->getBytes()[c.size - 1], c.name[0] == '1' ? 'a' : c.name[0] == '4' ? 'b' : 'c');
        block = s->getBytes();
        delete s;  // the stream does not own the block
    }
    files->discardStaticBuffer();
    EXPECT_EQ(files->getStaticBufferCapacity(), 0);
}

TEST_F(EngineFiles, AliasesAndNames) {
    write("a.txt", "a");
    write("b.txt", "b");
    PxFileManager* files = PxFileManager::getInstance();
    files->addSearchLocation(PxFileManager::FolderLocation, m_dir.c_str());
    auto load = [&](const char* name) {
        uint32_t size = 0;
        unsigned char* data = files->loadFile(name, &size);
        std::string t = text(data, size);
        delete[] data;
        return t;
    };
    files->addAlias("x", "a.txt");
    files->addAlias("x", "b.txt");
    EXPECT_EQ(load("x"), "b");  // the later alias wins
    EXPECT_EQ(files->genFileNameKey("x"), crcOf(3, "b.txt"));
    EXPECT_EQ(files->getLocationKeyForFile("x"), 0u);  // existence and location keys take names as they are
    files->removeAlias("x", "b.txt");
    EXPECT_EQ(load("x"), "a");
    files->addAliasWithExtension("y", "b", "txt");
    EXPECT_EQ(load("y.txt"), "b");
    EXPECT_STREQ(files->resolveAlias("X"), "X");  // aliases are case-sensitive
    files->clearAliases();
    EXPECT_EQ(load("x"), "<null>");

    const char* first = files->getFileNameWithExtension("strings_enUS", "dat");
    EXPECT_STREQ(first, "strings_enUS.dat");
    const char* second = files->getFileNameWithExtension("other", "bin");
    EXPECT_EQ(first, second);  // the manager's one result buffer, overwritten
    EXPECT_STREQ(first, "other.bin");
    char small[8];
    EXPECT_STREQ(files->getFileNameWithExtension("longname", "dat", small, sizeof small), "longnam");

    // Package locations are skipped when asked; without a qualifying location there is no path.
    files->addSearchLocation(PxFileManager::PackageLocation, "/packages");
    EXPECT_STREQ(files->getPathForFile("n", nullptr, false), "/packages/n");
    EXPECT_STREQ(files->getPathForFile("n", "e", true), (m_dir + "/n.e").c_str());
}

TEST_F(EngineFiles, CopyAndDeleteStayInsideTheDocumentsFolder) {
    write("content/a.txt", "payload");
    write("docs/old.txt", "old");
    write("outside.txt", "outside");
    PxFileManager* files = PxFileManager::getInstance();
    files->addSearchLocation(PxFileManager::FolderLocation, path("content").c_str());
    // Nothing sets the documents folder in the game: both operations fail rather than act on the root.
    EXPECT_FALSE(files->copyFile("a.txt", "copy.txt"));
    EXPECT_FALSE(files->deleteFile("old.txt", false));
    files->setDocumentsFolderPath(path("docs").c_str());

    struct Case {
        const char* source;
        const char* destination;
        bool copied;
    } copies[] = {
        {"a.txt", "copy.txt", true},          {"a.txt", "sub-less/copy.txt", false},  // no such folder
        {"a.txt", "/tmp/qv-copy.txt", false}, {"a.txt", "../escaped.txt", false},    {"a.txt", "x/../../e.txt", false},
        {"../outside.txt", "o.txt", false},   {"missing.txt", "m.txt", false},       {"a.txt", "", false},
    };
    for (const Case& c : copies) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        EXPECT_EQ(files->copyFile(c.source, c.destination), c.copied);
    }
    EXPECT_TRUE(std::filesystem::exists(path("docs/copy.txt")));
    EXPECT_EQ(std::filesystem::file_size(path("docs/copy.txt")), 7u);
    EXPECT_FALSE(std::filesystem::exists(path("escaped.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("docs/sub-less/copy.txt")));

    EXPECT_FALSE(files->deleteFile("../outside.txt", false));
    EXPECT_FALSE(files->deleteFile(path("outside.txt").c_str(), false));  // absolute without the flag
    EXPECT_TRUE(std::filesystem::exists(path("outside.txt")));
    EXPECT_TRUE(files->deleteFile("old.txt", false));
    EXPECT_FALSE(files->deleteFile("old.txt", false));
    EXPECT_TRUE(files->deleteFile(path("outside.txt").c_str(), true));  // the flag means a full path
    EXPECT_FALSE(std::filesystem::exists(path("outside.txt")));
}
