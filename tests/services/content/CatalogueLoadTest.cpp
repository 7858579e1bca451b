#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "content/strings/StringPackWriter.h"
#include "engine/core/PxDictionary.h"

namespace CatalogueTest {
namespace {

using CM = ContentManager;
using V = std::vector<uint32_t>;

Bytes stringTable(uint32_t id, const std::u16string& text) {
    Bytes out;
    EXPECT_TRUE(Quorvane::Content::Strings::writeStringPack({{id, text}}, out));
    return out;
}

std::vector<uint32_t> pending(const CM* cm) {
    std::vector<uint32_t> out;
    for (auto* n = cm->getActiveParticles().getFirst(); n; n = n->getNext())
        out.push_back(static_cast<const CM::ActiveParticle*>(n)->m_id);
    return out;
}

class Load : public Tree {
protected:
    void SetUp() override {
        Tree::SetUp();
        resources = pellix::PxResourceManager::instantiate();
        resources->loadDictionary(nullptr, nullptr);  // an empty table to add the packs' tables to
    }
    const pellix::PxDictionary* strings() const { return resources->getStrings(); }
    std::u16string text(uint32_t id) const {
        const char16_t* t = strings()->getString(id);
        return t ? t : u"";
    }
    pellix::PxResourceManager* resources = nullptr;
};

TEST_F(Load, TablesOfRulesPacksPreloadOnScanAndHelpOnceOnRequest) {
    const uint16_t none[9] = {};
    const Bytes head = rulesHead(2, "", none);
    item("rules", 5, Cat::kRules, &head);
    write("content_full_zerirad/rules/strings/preload/strings_enUS.dat", stringTable(0x100, u"preloaded"));
    write("content_full_zerirad/rules/strings/help/strings_enUS.dat", stringTable(0x200, u"help"));
    write("content_full_zerirad/rules/strings/help/strings_frFR.dat", stringTable(0x200, u"aide"));
    write("content_full_zerirad/rules/strings/strings_enUS.dat", stringTable(0x300, u"pack"));
    scan();
    const CM::Content_Rules* rules = cm->getRuleSet(5);
    EXPECT_NE(rules->m_preloadStrings, CM::kNoStrings);
    EXPECT_EQ(text(0x100), u"preloaded");
    EXPECT_EQ(text(0x200), u"");

    const int before = strings()->getPacks().getSize();
    cm->loadHelpStringsForRulePack(5);
    const uint32_t handle = rules->m_helpStrings;
    cm->loadHelpStringsForRulePack(5);
    EXPECT_EQ(rules->m_helpStrings, handle);
    EXPECT_EQ(strings()->getPacks().getSize(), before + 1);  // added once
    EXPECT_EQ(text(0x200), u"help");
    cm->unloadHelpStringsForRulePack(5);
    EXPECT_EQ(rules->m_helpStrings, CM::kNoStrings);
    EXPECT_EQ(text(0x200), u"");
    cm->unloadHelpStringsForRulePack(5);  // nothing to remove
    EXPECT_EQ(strings()->getPacks().getSize(), before);
    // The next load adds it again, in the language current then.
    pellix::PxUtil::setLanguage(uint32_t(4));
    cm->loadHelpStringsForRulePack(5);
    EXPECT_EQ(text(0x200), u"aide");
    cm->loadHelpStringsForRulePack(99);  // no such pack: nothing
    // A language change replaces the dictionary, and the help table goes with it: the next request loads it in
    // the new language.
    pellix::PxUtil::setLanguage(uint32_t(1));
    resources->loadDictionary(nullptr, nullptr);
    cm->loadHelpStringsForRulePack(5);
    EXPECT_EQ(text(0x200), u"help");
    pellix::PxUtil::setLanguage(uint32_t(4));

    // The pack table comes with each load; no French one exists and none is taken instead.
    unsigned short version = 0;
    unsigned long offset = 0;
    delete[] cm->loadContent(CM::DLC_RULES, 5, version, offset);
    EXPECT_EQ(text(0x300), u"");
    pellix::PxUtil::setLanguage(uint32_t(1));
    delete[] cm->loadContent(CM::DLC_RULES, 5, version, offset);
    EXPECT_EQ(text(0x300), u"pack");
    // A language change takes the pack table away too; the next request brings it back, once.
    resources->loadDictionary(nullptr, nullptr);
    EXPECT_EQ(text(0x300), u"");
    cm->loadHelpStringsForRulePack(5);
    EXPECT_EQ(text(0x300), u"pack");
    const int packs = strings()->getPacks().getSize();
    cm->loadHelpStringsForRulePack(5);
    EXPECT_EQ(strings()->getPacks().getSize(), packs);
}

TEST_F(Load, RulesAndTokenPacksLoadWithTheirOffsetsAndEffects) {
    const uint16_t none[9] = {};
    const Bytes head = rulesHead(3, "Name", none);
    item("rules", 5, Cat::kRules, &head);
    write("content_full_zerirad/rules/particles/particle_listing.bin",
          Cat::writeParticleListing({{7, "seven"}, {8, "eight"}}));
    const Bytes tokenA = Cat::writeTokenPack(4, {7, 9}, {0xDE, 0xAD});
    const Bytes tokenB = Cat::writeTokenPack(4, {9, 7, 7});
    item("a", 1, Cat::kToken, &tokenA);
    item("b", 2, Cat::kToken, &tokenB);
    item("nopack", 3, Cat::kToken);
    const Bytes cut = {4, 0, 3, 0, 7, 0, 0, 0};  // three effects announced, one there
    item("cut", 4, Cat::kToken, &cut);
    scan();
    ASSERT_EQ(cm->getNumberOfContentForType(CM::DLC_TOKEN), 4);  // a token's pack is read only on load

    unsigned short version = 0;
    unsigned long offset = 99, size = 0;
    std::unique_ptr<unsigned char[]> data(cm->loadContent(CM::DLC_RULES, 5, version, offset, &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(size, head.size());
    EXPECT_EQ(Bytes(data.get(), data.get() + size), head);
    // Its particle listing is appended on every load; the first is found.
    ASSERT_EQ(cm->getParticleListings().getSize(), 1);
    const CM::ParticleEffectEntry* seven = cm->getParticleEffectEntry(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->m_name, "seven");
    EXPECT_EQ(seven->m_listing->m_folder, "content_full_zerirad/rules/particles");
    delete[] cm->loadContent(CM::DLC_RULES, 5, version, offset);
    EXPECT_EQ(cm->getParticleListings().getSize(), 2);
    EXPECT_EQ(cm->getParticleEffectEntry(7), seven);

    cm->initParticleEffectList();
    data.reset(cm->loadContent(CM::DLC_TOKEN, 1, version, offset, &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(offset, 8u + 4u);  // the description begins behind the two ids
    EXPECT_EQ(data[offset], 0xDE);
    data.reset(cm->loadContent(CM::DLC_TOKEN, 2, version, offset));
    EXPECT_EQ(offset, 4u + 12u);
    EXPECT_EQ(pending(cm), (V{7, 9}));  // effect 7 of both players queued once
    EXPECT_TRUE(cm->isParticleInActiveList(9));
    EXPECT_FALSE(cm->isParticleInActiveList(8));

    // A missing or short pack gives no data and queues nothing; kinds without pack data give none.
    for (uint32_t id : {3u, 4u, 77u}) {
        SCOPED_TRACE(id);
        offset = 5;
        EXPECT_EQ(cm->loadContent(CM::DLC_TOKEN, id, version, offset, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(pending(cm), (V{7, 9}));
    EXPECT_EQ(cm->loadContent(CM::DLC_SET, 1, version, offset), nullptr);
    EXPECT_EQ(cm->loadContent(CM::DLC_ENVIRONMENT, 1, version, offset), nullptr);
    EXPECT_EQ(cm->loadContent(CM::DLC_RULES, 1, version, offset), nullptr);
    cm->initParticleEffectList();
    EXPECT_TRUE(pending(cm).empty());
}

TEST_F(Load, ParticleListings) {
    write("particles/particle_listing.bin", Cat::writeParticleListing({{1, "common"}, {7, "shadowed"}}));
    write("other/sub/particle_listing.bin", Cat::writeParticleListing({{7, "later"}, {2, std::string(600, 'n')}}));
    write("short/particle_listing.bin", {1, 0, 2, 0, 7, 0, 0, 0, 1, 0, 'x'});  // two announced, one there
    write("huge/particle_listing.bin", {1, 0, 0xFF, 0xFF, 1, 2, 3, 4});
    write("empty/particle_listing.bin", {});
    scan();
    const CM::Particle_Listing* base = cm->getBaseParticleListing();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_folder, "particles");  // an empty subfolder names the folder itself
    EXPECT_EQ(base->m_numEntries, 2);
    const CM::Particle_Listing* other = cm->addParticlesToList("other", "sub");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_folder, "other/sub");
    EXPECT_EQ(cm->getParticleEffectEntry(7)->m_listing, base);  // the first listing in list order
    EXPECT_EQ(cm->getParticleEffectEntry(2)->m_name, std::string(511, 'n'));
    EXPECT_EQ(cm->getParticleEffectEntry(3), nullptr);
    for (const char* folder : {"short", "huge", "empty", "missing"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(cm->addParticlesToList(folder, ""), nullptr);
    }
    EXPECT_EQ(cm->getParticleListings().getSize(), 2);
    EXPECT_EQ(cm->getRefusedFiles(),
              (std::vector<std::string>{"short/particle_listing.bin", "huge/particle_listing.bin"}));
    // A rebuild drops every listing but the base one, made again.
    cm->recomputeMaps();
    EXPECT_EQ(cm->getParticleListings().getSize(), 1);
}

// What the catalogue hands the particle system: slot, id, the block's bytes and the sprite sheet.
struct RecordingSink : CM::ParticleEffectSink {
    struct Loaded {
        long slot;
        uint32_t id;
        std::string data, sheet;
        bool operator==(const Loaded&) const = default;
    };
    long resetEffects() override {
        ++resets;
        loaded.clear();
        return slots;
    }
    bool loadEffect(long slot, uint32_t id, const unsigned char* data, unsigned long size, const char* sheet) override {
        const std::string block(reinterpret_cast<const char*>(data), size);
        if (block == "refused") return false;
        loaded.push_back({slot, id, block, sheet});
        return true;
    }
    long slots = 32;
    int resets = 0;
    std::vector<Loaded> loaded;
};

TEST_F(Load, PendingEffectsThenTheCommonOnesFillTheSlotsFromZero) {
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    write("particles/particle_listing.bin", Cat::writeParticleListing({{1, "dust"}, {2, "puff"}, {3, "gone"}}));
    write("particles/dust.dat", bytes("d"));
    write("particles/puff.dat", bytes("p"));
    write("rules/particles/particle_listing.bin",
          Cat::writeParticleListing({{7, "seven"}, {8, "eight"}, {9, "bad"}, {2, "puff"}}));
    write("rules/particles/seven.dat", bytes("7"));
    write("rules/particles/eight.dat", bytes("8"));
    write("rules/particles/bad.dat", bytes("refused"));
    write("rules/particles/puff.dat", bytes("P"));
    scan();
    ASSERT_NE(cm->addParticlesToList("rules", "particles"), nullptr);
    cm->initParticleEffectList();
    // Two tokens' packs both ask for 8 (queued once); 5 is in no listing; 9's block is refused; 2 is asked for
    // too, and the common listing's 2 comes first, so the pending 2 is the common effect.
    for (uint32_t id : {8u, 7u, 8u, 5u, 9u, 2u}) cm->addParticleToActiveList(id);
    RecordingSink sink;
    EXPECT_EQ(cm->finalizeAndLoadParticleEffects(sink), 5);
    using L = RecordingSink::Loaded;
    const std::string common = "particles/sprite/particles", rules = "rules/particles/sprite/particles";
    EXPECT_EQ(sink.loaded, (std::vector<L>{{0, 8, "8", rules},
                                           {1, 7, "7", rules},
                                           {2, 2, "p", common},
                                           // the common ones, in file order; "gone" has no data file
                                           {3, 1, "d", common},
                                           {4, 2, "p", common}}));
    EXPECT_EQ(sink.resets, 1);
    EXPECT_TRUE(pending(cm).empty());

    // A table too small keeps the first effects; a sink without slots (nothing to draw with) loads none.
    cm->addParticleToActiveList(7);
    sink.slots = 2;
    EXPECT_EQ(cm->finalizeAndLoadParticleEffects(sink), 2);
    EXPECT_EQ(sink.loaded, (std::vector<L>{{0, 7, "7", rules}, {1, 1, "d", common}}));
    cm->addParticleToActiveList(7);
    sink.slots = 0;
    EXPECT_EQ(cm->finalizeAndLoadParticleEffects(sink), 0);
    EXPECT_TRUE(sink.loaded.empty());
    EXPECT_TRUE(pending(cm).empty());
}

TEST_F(Load, FilesThroughTheSearchLocations) {
    write("a/b.txt", {'h', 'i'});
    scan();
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> data(cm->readFileFromSearchPath("%s/%s", "a", "b.txt", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(cm->readFileFromSearchPath("%s/%s", "a", "missing", &size), nullptr);
    EXPECT_EQ(size, 0u);
    char path[256];
    ASSERT_EQ(cm->getSystemFilePath(path, sizeof path, "ui.bundle", "content/ui"), path);
    EXPECT_EQ(std::string(path), root.string() + "/content/ui/ui.bundle");
    pellix::PxFileManager::shutdown();
    EXPECT_EQ(cm->getSystemFilePath(path, sizeof path, "ui.bundle", "content/ui"), nullptr);
}

// Images of the active UI pack come from the maker the screens install, at the path in the pack's folder.
std::vector<std::string> gImagePaths;
Kestrin::dObject* recordImagePath(const char* path) {
    gImagePaths.push_back(path);
    return reinterpret_cast<Kestrin::dObject*>(&gImagePaths);  // stands for an image; never used as one
}

TEST_F(Load, ImagesComeFromTheActiveUIPacksFolderThroughTheScreensMaker) {
    item("ui", 42, Cat::kUI);
    scan();
    gImagePaths.clear();
    CM::setImageMaker(&recordImagePath);
    EXPECT_EQ(cm->getImage("button.png"), nullptr);  // no active pack yet
    unsigned short version = 0;
    unsigned long offset = 0;
    cm->loadContent(CM::DLC_UI, 42, version, offset);
    EXPECT_NE(cm->getImage("button.png"), nullptr);
    EXPECT_NE(cm->allocateImage("icon.png"), nullptr);
    EXPECT_EQ(gImagePaths, (std::vector<std::string>{root.string() + "/content_full_zerirad/ui/button.png",
                                                     root.string() + "/content_full_zerirad/ui/icon.png"}));
    CM::setImageMaker(nullptr);
    EXPECT_EQ(cm->getImage("button.png"), nullptr);  // nothing to make images with
    EXPECT_EQ(gImagePaths.size(), 2u);
}

// The pack the content tool writes into the build.
TEST(DefaultPack, TheClassicSetIsInstalled) {
    const char* build = std::getenv("QV_BINARY_DIR");
    if (!build) GTEST_SKIP() << "run through ctest";
    const std::string resources = std::string(build) + "/app/native/Quorvane";
    ContentManager::destroy();
    pellix::PxFileManager::shutdown();
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, resources.c_str());
    CM* cm = CM::instantiate(resources.c_str(), resources.c_str());
    cm->recomputeMaps();
    EXPECT_TRUE(cm->getRefusedFiles().empty());
    const CM::Content_Set* set = cm->getSet(CM::kZeriradSetId);
    ASSERT_NE(set, nullptr);
    // The set lists the classic content in classic order, and every id it lists is installed.
    for (unsigned long n = 0; n < 8; ++n) {
        EXPECT_EQ(set->m_tokens[n], CM::getTokenPackForZeriradToken(n));
        EXPECT_NE(cm->getToken(set->m_tokens[n]), nullptr);
    }
    std::vector<CM::Content_Environment*> envs(cm->getNumberOfContentForType(CM::DLC_ENVIRONMENT));
    ASSERT_EQ(envs.size(), 5u);
    cm->getEnvironments(envs.data());
    for (unsigned long n = 0; n < 5; ++n) {
        EXPECT_EQ(set->m_environments[n], CM::getEnvPackForZeriradEnv(n));
        EXPECT_EQ(envs[n]->m_id, CM::getEnvPackForZeriradEnv(n));  // found in classic order
        EXPECT_FALSE(envs[n]->m_model.empty());
    }
    EXPECT_EQ(set->m_rules, V{CM::kDefaultRulesId});
    ASSERT_EQ(set->m_uiPacks.size(), 1u);
    const CM::Content_UI* ui = cm->getUI(set->m_uiPacks[0]);
    ASSERT_NE(ui, nullptr);
    // The UI pack sits beside the set with its bundle inside, where the toolkit's image look-up finds it.
    EXPECT_EQ(ui->m_folder, "content_full_zerirad/ui_zerirad");
    EXPECT_TRUE(std::filesystem::is_regular_file(resources + "/" + ui->m_folder + "/ui.bundle/panel_nine.png"));
    EXPECT_EQ(cm->getParentSetofContent(CM::DLC_RULES, CM::kDefaultRulesId), CM::kZeriradSetId);

    // Every token's effects are found once the rules pack is loaded, and all effects fit the particle system.
    ASSERT_NE(cm->getBaseParticleListing(), nullptr);
    unsigned short version = 0;
    unsigned long offset = 0;
    delete[] cm->loadContent(CM::DLC_RULES, CM::kDefaultRulesId, version, offset);
    cm->initParticleEffectList();
    for (uint32_t token : set->m_tokens) delete[] cm->loadContent(CM::DLC_TOKEN, token, version, offset);
    int effects = cm->getBaseParticleListing()->m_numEntries;
    for (auto* n = cm->getActiveParticles().getFirst(); n; n = n->getNext(), ++effects)
        EXPECT_NE(cm->getParticleEffectEntry(static_cast<const CM::ActiveParticle*>(n)->m_id), nullptr);
    EXPECT_EQ(effects, 15);
    EXPECT_LE(effects, CM::kMaxParticleEffects);
    ContentManager::destroy();
    pellix::PxFileManager::shutdown();
}

}  // namespace
}  // namespace CatalogueTest
