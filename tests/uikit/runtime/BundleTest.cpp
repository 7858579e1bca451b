// The application bundle: resource paths, plain and localised look-ups, the shared base folder, the info
// dictionary and the bounded resource listing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"

using namespace Kestrin;

namespace {

// Builds paths through the bundle class and compares them as plain text. The fixture sets up an
// autorelease pool before each test and drops it afterwards, while s and str convert between C
// strings and string objects. Bundles made by bundleWithPath share one base folder, so the latest
// such call decides what a look-up through any of them gives.
class Bundle : public ::testing::Test {
protected:
    void SetUp() override { m_pool.reset(dAutoPool::_alloc_impl()->init()); }
    void TearDown() override { m_pool.reset(); }
    static dString* s(const char* text) { return dString::stringWithCString(text); }
    // A null object or null characters become "(null)", so a failed look-up shows up as a
    // mismatch; building a std::string from a null pointer is undefined.
    static std::string str(dString* string) { return string && string->chars() ? string->chars() : "(null)"; }

    dobj_ptr<dAutoPool> m_pool;
};

TEST_F(Bundle, ResourcePathIsTheResourceFolderFollowedByTheProductName) {
    const std::string path = str(dBundle::mainBundle()->resourcePath());
    const std::string tail = "app/native/Quorvane";
    // Must stop the test here: with a shorter path the subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail) << path;
    EXPECT_EQ(str(dBundle::mainBundle()->versionResourcePath()), path);
    EXPECT_EQ(dBundle::mainBundle(), dBundle::mainBundle());
}

TEST_F(Bundle, LookUpsBuildPathsUnderTheLastBundlesFolder) {
    dBundle* ui = dBundle::bundleWithPath(s("F"));
    struct Case {
        const char* name;
        const char* type;
        const char* localisation;  // null: the plain look-up
        const char* want;
    };
    // A language folder goes in only for some types: bg.png moves into fr.lproj, fonts/x.ttf stays
    // put. With an empty type the plain look-up drops the dot, and the localised one gives just
    // the folder.
    const Case cases[] = {
        {"bg", "png", "fr", "F/fr.lproj/bg.png"},     {"bg", "png", nullptr, "F/bg.png"},
        {"fonts", "x.ttf", nullptr, "F/fonts/x.ttf"}, {"fonts", "x.ttf", "fr", "F/fonts/x.ttf"},
        {"readme", "", nullptr, "F/readme"},          {"readme", "", "fr", "F/"},
    };
    for (const Case& c : cases) {
        dString* got = c.localisation ? ui->pathForResource(s(c.name), s(c.type), nullptr, s(c.localisation))
                                      : ui->pathForResource(s(c.name), s(c.type));
        EXPECT_EQ(str(got), c.want) << c.name << " " << c.type;
    }
    // A leading slash or backslash serves as the separator; otherwise a slash is put in.
    EXPECT_EQ(ui->GetPathForResource("/a"), "F/a");
    EXPECT_EQ(ui->GetPathForResource("\\a"), "F\\a");
    EXPECT_EQ(ui->GetPathForResource("a"), "F/a");

    // Naming B after A moves the folder for both objects, so even a resolves to B/x.png.
    dBundle* a = dBundle::bundleWithPath(s("A"));
    dBundle* b = dBundle::bundleWithPath(s("B"));
    EXPECT_EQ(str(a->pathForResource(s("x"), s("png"))), "B/x.png");
    EXPECT_EQ(str(b->pathForResource(s("x"), s("png"))), "B/x.png");
    EXPECT_EQ(str(b->path()), "B");
}

TEST_F(Bundle, InfoDictionaryKnowsOnlyTheVersion) {
    dObject* version = dBundle::mainBundle()->objectForInfoDictionaryKey(s("CFBundleVersion"));
    ASSERT_NE(dobj_cast<dString>(version), nullptr);
    EXPECT_EQ(str(static_cast<dString*>(version)), "0.0.1");
    EXPECT_EQ(dBundle::mainBundle()->objectForInfoDictionaryKey(s("CFBundleName")), nullptr);
}

TEST_F(Bundle, ResourceListingStopsAtTen) {
    const char* data = std::getenv("QUORVANE_DATA_DIR");
    const std::string root = data ? data : ::testing::TempDir();
    ::mkdir(root.c_str(), 0755);
    const std::string folder = root + "/bundle-listing";
    ::mkdir(folder.c_str(), 0755);
    // Twelve matches are two more than the limit. Opening with "wb" empties leftovers, so a
    // repeated run sees the same twelve names.
    for (int i = 0; i < 12; ++i) {
        const std::string name = folder + "/f" + std::to_string(i) + ".png";
        if (FILE* f = std::fopen(name.c_str(), "wb")) std::fclose(f);
    }
    if (FILE* f = std::fopen((folder + "/other.txt").c_str(), "wb")) std::fclose(f);
    // Starts at a value the listing can't give, so the 10 below must have been written by the
    // call.
    int count = -1;
    NSMutableArray* paths = dBundle::pathsForResourcesOfType(s("*.png"), s(folder.c_str()), count);
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(paths->count(), 10);
    for (int32_t i = 0; i < paths->count(); ++i) {
        const std::string path = str(static_cast<dString*>(paths->objectAtIndex(i)));
        // rfind from position 0 matches only at the start, making this a prefix test. Which ten
        // files come back is left open.
        EXPECT_EQ(path.rfind(folder + "/f", 0), 0u) << path;
    }
    paths->release();

    NSMutableArray* none = dBundle::pathsForResourcesOfType(s("*.png"), s("/nonexistent-folder"), count);
    EXPECT_EQ(count, 0);
    none->release();
}

TEST_F(Bundle, NotProvidedOperationsPrintTheirSignature) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(dBundle::mainBundle()->bundleIdentifier(), nullptr);
    EXPECT_FALSE(dBundle::mainBundle()->load());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "not impl>> virtual NSString* Kestrin::dBundle::bundleIdentifier()\n"
              "not impl>> virtual BOOL Kestrin::dBundle::load()\n");
}

}  // namespace
