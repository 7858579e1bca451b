// The resource cache: keys, references, allocation groups, clean and delete; the string table of the current
// language, found through the file manager.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxRefObject.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxUtil.h"
#include "tests/engine/core/EngineFilesFixture.h"
#include "tests/engine/core/StringPackBuilder.h"

using pellix::PxFileManager;
using pellix::PxResourceManager;

namespace {

// A null string becomes the text "<null>", so a missing entry can be compared like any other
// value, and no std::u16string is built from a null pointer.
std::u16string utf16(const char16_t* s) {
    return s ? std::u16string(s) : std::u16string(u"<null>");
}

// Counts finished Resource destructors, those of derived types included. It only ever rises within
// a test, so every expected value is a running total since the last reset.
int g_destroyed = 0;

// The tag only tells instances apart when the cache hands them back as plain PxRefObject pointers.
struct Resource : pellix::PxRefObject {
    explicit Resource(int tag = 0) : tag(tag) {}
    ~Resource() override { ++g_destroyed; }
    int tag;
};

// The string gets id 1, which is the id the language test looks up.
std::vector<uint8_t> tableOf(const char16_t* s) {
    StringPackBuilder b;
    b.strings = {{1, s}};
    return b.bytes();
}

class ResourceCache : public EngineFiles {
protected:
    // The language is set through static functions and so outlives a test. It is saved here before
    // a test changes it, and TearDown puts it back.
    void SetUp() override {
        EngineFiles::SetUp();
        m_language = pellix::PxUtil::getLanguage();
        g_destroyed = 0;
        m_cache = PxResourceManager::instantiate();
    }
    void TearDown() override {
        pellix::PxUtil::setLanguage(m_language);
        EngineFiles::TearDown();
    }
    uint32_t m_language = 1;
    PxResourceManager* m_cache = nullptr;
};

}  // namespace

TEST_F(ResourceCache, StringTableOfTheLanguageFallsBackToEnglish) {
    // A second instantiate hands out the existing cache, so the pointer kept by the fixture stays
    // the right one.
    EXPECT_EQ(PxResourceManager::instantiate(), m_cache);
    EXPECT_EQ(m_cache->getStrings(), nullptr);
    // The languages are single bits, apart from 3, which combines two. Both 3 and 1024 give the
    // code of English, enUS.
    struct Locale {
        uint32_t language;
        const char* code;
    } codes[] = {{1, "enUS"},  {2, "enUK"},  {3, "enUS"},   {4, "frFR"},   {8, "deDE"},   {16, "esES"},
                 {32, "itIT"}, {64, "jaJP"}, {128, "koKR"}, {256, "ptPT"}, {512, "zhCN"}, {1024, "enUS"}};
    for (const Locale& c : codes) {
        pellix::PxUtil::setLanguage(c.language);
        EXPECT_STREQ(PxResourceManager::getLocaleString(), c.code) << c.language;
    }

    // Each table holds a different word, so the text found tells which file was read. The German
    // table exists only inside the package.
    write("res/strings/strings_enUS.dat", tableOf(u"hello"));
    write("res/strings/strings_ptPT.dat", tableOf(u"ol\u00e1"));
    package("res/r03.sca",
            {{"strings/strings_deDE.dat",
              std::string(reinterpret_cast<const char*>(tableOf(u"hallo").data()), tableOf(u"hallo").size())}});
    // In the first case both the Portuguese and the English file are out of reach. The English
    // name is still the last one asked for, and getStrings then gives a table without string 1,
    // not null.
    struct Case {
        uint32_t language;
        bool locations;
        const char16_t* found;
        const char* file;  // the last file asked for
    } cases[] = {
        {256, false, u"<null>", "strings/strings_enUS.dat"},  // no search location: an empty table
        {256, true, u"ol\u00e1", "strings/strings_ptPT.dat"},
        {4, true, u"hello", "strings/strings_enUS.dat"},  // no French table: the English one
        {8, true, u"hallo", "strings/strings_deDE.dat"},  // from the package
        {1, true, u"hello", "strings/strings_enUS.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Locations and packages belong to the file manager, so each case starts with a new one.
        // Otherwise the French case, say, would run with whatever the cases before it had added.
        PxFileManager::shutdown();
        PxFileManager* files = PxFileManager::getInstance();
        if (c.locations) {
            files->addSearchLocation(PxFileManager::FolderLocation, path("res").c_str());
            files->addSearchLocation(PxFileManager::PackageLocation, path("res").c_str());
            files->addSearchLocation(PxFileManager::FolderLocation, path("res").c_str());
            files->loadResourcePackage("r03.sca");
        }
        // The language must be set before the load, because its code fills the %s: 256 turns the
        // pattern into "strings/strings_ptPT.dat".
        pellix::PxUtil::setLanguage(c.language);
        m_cache->loadDictionary("strings/strings_%s", "dat");
        ASSERT_NE(m_cache->getStrings(), nullptr);
        EXPECT_EQ(utf16(m_cache->getStrings()->getString(1)), c.found);
        EXPECT_STREQ(m_cache->getStringFileName(), c.file);
    }
}

TEST_F(ResourceCache, KeysAndReferences) {
    // The file has to exist below a search location, or "tex.pvr" would get location key 0 just
    // like a name without a file.
    write("res/tex.pvr", "texture");
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, path("res").c_str());
    // New objects start without a reference. Nothing but the cache will hold sprite and ghost, so
    // their count is 1 once they are added.
    auto* texture = new Resource(1);
    auto* sprite = new Resource(2);
    auto* ghost = new Resource(3);
    {
        // The holder and the cache make the texture's count 2. At the end of the block the cache's
        // reference is the only one left.
        PxSmartPointer<Resource> holder(texture);
        m_cache->resCacheAdd(pellix::ResCacheTexture, "tex.pvr", texture);
        m_cache->resCacheAdd(pellix::ResCacheSpriteData, "tex.pvr", sprite);  // same name, another kind
        m_cache->resCacheAdd(pellix::ResCacheTexture, "__sysDefault__", ghost);
        // A refused add must not take a reference either. Had it replaced the entry, the texture
        // would drop to 1 and the sprite would rise to 2.
        m_cache->resCacheAdd(pellix::ResCacheTexture, "tex.pvr", sprite);  // the key is taken: no change
        EXPECT_EQ(texture->getRefCount(), 2);
        EXPECT_EQ(sprite->getRefCount(), 1);
        EXPECT_EQ(m_cache->resCacheGet(pellix::ResCacheTexture, "tex.pvr"), texture);
        EXPECT_EQ(m_cache->resCacheGet(pellix::ResCacheSpriteData, "tex.pvr"), sprite);
        EXPECT_EQ(texture->getRefCount(), 2);  // a look-up takes no reference
        EXPECT_EQ(m_cache->resCacheGet(pellix::ResCacheBitmapFont, "tex.pvr"), nullptr);
        // A name that is no file of any location has location key 0 and is found again by the same name.
        EXPECT_EQ(m_cache->resCacheGenKey(pellix::ResCacheTexture, "__sysDefault__", nullptr).locationKey, 0u);
        EXPECT_NE(m_cache->resCacheGenKey(pellix::ResCacheTexture, "tex.pvr", nullptr).locationKey, 0u);
        EXPECT_EQ(m_cache->resCacheGet(pellix::ResCacheTexture, "__sysDefault__"), ghost);
    }
    EXPECT_EQ(g_destroyed, 0);  // the cache keeps them alive
    std::vector<int> textures;
    // The callback captures nothing, so that it can convert to a plain function pointer. It
    // reaches the local vector through this static pointer instead.
    static std::vector<int>* seen;
    seen = &textures;
    m_cache->resCacheForEach(pellix::ResCacheTexture,
                             [](pellix::PxRefObject* r) { seen->push_back(static_cast<Resource*>(r)->tag); });
    // Tag 2 is absent because the sprite was stored under another kind, although its name is the
    // same as the texture's.
    EXPECT_EQ(textures, (std::vector<int>{3, 1}));  // key order: location key 0 first
    // The holder is gone by now, so giving up the cache's reference destroys the texture at once.
    m_cache->resCacheDelete(pellix::ResCacheTexture, "tex.pvr");
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(m_cache->resCacheGet(pellix::ResCacheTexture, "tex.pvr"), nullptr);
    // This releases the sprite and the ghost, which brings the total from 1 to 3. m_cache points
    // to a destroyed object from here on and must not be used again in this test.
    PxResourceManager::destroy();  // cleanup gives up the rest
    EXPECT_EQ(g_destroyed, 3);
}

TEST_F(ResourceCache, AllocationGroupsDecideWhatACleanDrops) {
    using pellix::ResCacheTexture;
    auto* boardOnly = new Resource(1);
    auto* shared = new Resource(2);
    auto* held = new Resource(3);
    // An entry belongs to the group on top of the stack when it is added, so these three start
    // with 0x1.
    m_cache->pushAllocationGroup(0x1);  // the board
    m_cache->resCacheAdd(ResCacheTexture, "board", boardOnly);
    m_cache->resCacheAdd(ResCacheTexture, "shared", shared);
    m_cache->resCacheAdd(ResCacheTexture, "held", held);
    m_cache->popAllocationGroup();
    m_cache->pushAllocationGroup(0x2);  // the menus use one of them too
    // A look-up also marks the entry with the current group. "shared" now belongs to 0x1 and 0x2,
    // and a clean of either one alone does not drop it.
    EXPECT_EQ(m_cache->resCacheGet(ResCacheTexture, "shared"), shared);
    m_cache->popAllocationGroup();
    {
        // The smart pointer is needed here: the cache takes no reference under group 0, so nothing
        // else would free the object.
        PxSmartPointer<Resource> loader(new Resource(4));
        m_cache->pushAllocationGroup(0);  // group 0 adds nothing
        m_cache->resCacheAdd(ResCacheTexture, "never", loader);
        m_cache->popAllocationGroup();
        EXPECT_EQ(loader->getRefCount(), 1);
    }
    EXPECT_EQ(m_cache->resCacheSize(), 3u);
    EXPECT_EQ(g_destroyed, 1);  // went with its loader's reference

    // The second reference makes "held" count as in use, which is what protects its entry from the
    // cleans below.
    PxSmartPointer<Resource> holder(held);
    // The steps build on each other, and the destroyed count starts at 1 from the loader's
    // resource. Cleaning 0x1 drops "board" (2 destroyed), cleaning 0x2 then drops "shared" (3),
    // and "held" survives even the full mask.
    struct Step {
        const char* what;
        uint32_t mask;
        size_t left;
        int destroyed;
    } steps[] = {
        {"clean the board: only unused board entries go", 0x1, 2, 2},
        {"clean the menus: the shared one goes too", 0x2, 1, 3},
        {"clean everything: a held resource keeps its entry", 0xFFFFFFFF, 1, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(m_cache->resCacheClean(s.mask), 0);
        EXPECT_EQ(m_cache->resCacheSize(), s.left);
        EXPECT_EQ(g_destroyed, s.destroyed);
    }
    holder = nullptr;  // the cache's is now the only reference
    EXPECT_EQ(held->getRefCount(), 1);
    m_cache->resCacheClean(0xFFFFFFFF);
    EXPECT_EQ(m_cache->resCacheSize(), 0u);
    EXPECT_EQ(g_destroyed, 4);

    // Delete releases an entry left without groups at once, whoever else holds the resource.
    auto* kept = new Resource(5);
    // With this reference the count is 2. A clean would keep such an entry, whereas the delete
    // below drops it and leaves the object alive with a count of 1.
    PxSmartPointer<Resource> outside(kept);
    m_cache->resCacheAdd(ResCacheTexture, "kept", kept);
    m_cache->resCacheDelete(0xFFFFFFFFu);
    EXPECT_EQ(m_cache->resCacheSize(), 0u);
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(g_destroyed, 4);
}

// A resource's destructor may reach the cache: a model gives up the textures it holds, say. A clean (like a
// delete) releases what it takes out only once its walk is done, so such a destructor finds the walk over, and may
// take another entry out of the cache.
TEST_F(ResourceCache, ACleanReleasesOnlyAfterItsWalk) {
    using pellix::ResCacheTexture;
    // Both variables are static because a local struct cannot use the automatic variables of the
    // function around it.
    static size_t seen;
    static std::string alsoDelete;
    struct Reaching : Resource {
        explicit Reaching(PxResourceManager* cache) : cache(cache) {}
        ~Reaching() override {
            // Taken inside the destructor: 0 shows that the other two entries had left the cache
            // as well before the first release.
            seen = cache->resCacheSize();
            // The named entry is already out of the cache at this point, so this nested delete
            // finds nothing to remove. Its resource must still be destroyed exactly once.
            if (!alsoDelete.empty()) cache->resCacheDelete(ResCacheTexture, alsoDelete.c_str());
        }
        PxResourceManager* cache;
    };
    // The walk goes in key order: the reaching resource comes first, the entry it deletes right after it.
    std::vector<std::string> names = {"a", "b", "c"};
    // The sort uses the cache's own key comparison, since the order of the keys need not be that
    // of the letters.
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
        return m_cache->resCacheGenKey(ResCacheTexture, x.c_str(), nullptr) <
               m_cache->resCacheGenKey(ResCacheTexture, y.c_str(), nullptr);
    });
    struct Case {
        bool clean, deletesNext;
    } const cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.clean ? "clean" : "delete") << (k.deletesNext ? ", deleting" : ""));
        g_destroyed = 0;
        // The static string keeps its value between cases, so it is emptied explicitly when the
        // destructor should delete nothing.
        alsoDelete = k.deletesNext ? names[1] : "";
        m_cache->resCacheAdd(ResCacheTexture, names[0].c_str(), new Reaching(m_cache));
        m_cache->resCacheAdd(ResCacheTexture, names[1].c_str(), new Resource(1));
        m_cache->resCacheAdd(ResCacheTexture, names[2].c_str(), new Resource(2));
        ASSERT_EQ(m_cache->resCacheSize(), 3u);
        // With three entries the destructor cannot record 99, so a destructor that did not run
        // would show up as well.
        seen = 99;
        if (k.clean)
            m_cache->resCacheClean(0xFFFFFFFFu);
        else
            m_cache->resCacheDelete(0xFFFFFFFFu);
        EXPECT_EQ(seen, 0u) << "a destructor ran while the walk still held entries";
        EXPECT_EQ(m_cache->resCacheSize(), 0u);
        // Three means that each resource was destroyed once: a leak would give fewer, a double
        // release more.
        EXPECT_EQ(g_destroyed, 3);
    }
}

TEST_F(ResourceCache, TheGroupStackHoldsSixteen) {
    // Only the last push counts as the current group: the masks run from 1 to 1 << 15, and the top
    // is 32768.
    for (uint32_t i = 0; i < 16; ++i) m_cache->pushAllocationGroup(1u << i);
    EXPECT_EQ(m_cache->getAllocationGroup(), 1u << 15);
    testing::internal::CaptureStdout();
    // The seventeenth push is refused with a message, and the top stays as it was.
    m_cache->pushAllocationGroup(0x12345);
    std::string log = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the very start, so the log must begin with the error
    // prefix.
    EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;
    EXPECT_EQ(m_cache->getAllocationGroup(), 1u << 15);
    // Sixteen pops empty the stack exactly, because the refused push took no slot. An empty stack
    // stands for the mask with every bit set.
    for (int i = 0; i < 16; ++i) m_cache->popAllocationGroup();
    EXPECT_EQ(m_cache->getAllocationGroup(), 0xFFFFFFFFu);
    testing::internal::CaptureStdout();
    m_cache->popAllocationGroup();
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;
    EXPECT_EQ(m_cache->getAllocationGroup(), 0xFFFFFFFFu);
    // The pop on the empty stack must not have moved the stack below its start, or this push would
    // not become the top.
    m_cache->pushAllocationGroup(0x4);
    EXPECT_EQ(m_cache->getAllocationGroup(), 0x4u);
    m_cache->popAllocationGroup();
}
