// The shared UI resources: the player colours, the UI pack's pictures and the logo per language from the pack's
// bundle, and the token look-ups before any rule set is loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/content/ContentManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "runtime/codec/ByteCodec.h"
#include "screens/UIResources.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"

namespace {

class SharedResources : public Testing::Screens {
protected:
    void TearDown() override {
        if (m_resources) m_resources->release();
        m_resources = nullptr;
        Screens::TearDown();
    }
    UIResources* Resources() {
        if (!m_resources) m_resources = UIResources::resources();
        return m_resources;
    }
    // The default pack's bundle, beside the fonts below the application's resources.
    static Kestrin::dBundle* PackBundle() {
        std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
        const std::string native = fonts.substr(0, fonts.size() - std::string("Fonts/").size());
        return Kestrin::dBundle::bundleWithPath(
            Testing::S((native + "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle").c_str()));
    }
    UIResources* m_resources = nullptr;
};

TEST_F(SharedResources, PlayerColoursAndTheGreyForEveryOtherIndex) {
    struct Case {
        int32_t player;
        float r, g, b;
    };
    const Case cases[] = {{0, 0, 0, 1},           {1, 1, 1, 0},          {2, 1, 0, 1},           {3, 1, 0, 0},
                          {-1, 0.5f, 0.5f, 0.5f}, {4, 0.5f, 0.5f, 0.5f}, {100, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        UIColor* colour = Resources()->getPlayerColor(c.player);
        ASSERT_NE(colour, nullptr) << c.player;
        EXPECT_FLOAT_EQ(colour->red(), c.r) << c.player;
        EXPECT_FLOAT_EQ(colour->green(), c.g) << c.player;
        EXPECT_FLOAT_EQ(colour->blue(), c.b) << c.player;
    }
}

TEST_F(SharedResources, ThePacksPicturesAndTheLogoOfTheLanguage) {
    UIResources* r = Resources();
    r->loadResourcesFromBundle(PackBundle());
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(r->getPlayerBubblesNormal()[i], nullptr) << i;
        ASSERT_NE(r->getPlayerTabletop()[i], nullptr) << i;
    }
    EXPECT_NE(r->getPlayerBubblesNormal()[0]->path().find("bubble_blue.png"), std::string::npos);
    EXPECT_NE(r->getPlayerTabletop()[3]->path().find("tabletop_red.png"), std::string::npos);
    ASSERT_NE(r->getPlayerBubbleOut(), nullptr);
    EXPECT_NE(r->getPlayerBubbleOut()->path().find("bubble_blank.png"), std::string::npos);
    ASSERT_NE(r->getPlayerTabletopOut(), nullptr);
    ASSERT_NE(r->getTokenImageAllColors(), nullptr);
    struct Case {
        uint32_t language;
        const char* folder;  // in the logo's path
    };
    // Portuguese has no localisation: the logo outside the localisation folders.
    const Case cases[] = {{1, "/enus.lproj/"}, {4, "/frfr.lproj/"}, {64, "/jajp.lproj/"}, {256, "/ui.bundle/quorvane"}};
    for (const Case& c : cases) {
        pellix::PxUtil::setLanguage(c.language);
        r->resetLogoImage();
        ASSERT_NE(r->getQuorvaneLogoSmall(), nullptr) << c.language;
        EXPECT_NE(r->getQuorvaneLogoSmall()->path().find(c.folder), std::string::npos)
            << r->getQuorvaneLogoSmall()->path();
    }
    r->clearResourcesFromUI();
    EXPECT_EQ(r->getPlayerBubblesNormal()[0], nullptr);
    EXPECT_EQ(r->getQuorvaneLogoSmall(), nullptr);
}

TEST_F(SharedResources, TokenLookUpsBeforeAnyRuleSetGiveNothing) {
    UIResources* r = Resources();
    EXPECT_EQ(r->tokenIdToIndex(7), -1);
    EXPECT_EQ(r->getTokenImageForType(UIResources::kTokenImageLarge, int32_t(0)), nullptr);
    EXPECT_EQ(r->getTokenImageForType(UIResources::kTokenImageSmall, uint32_t(7), 0u), nullptr);
    EXPECT_EQ(r->getTokenNameFromId(7), 0u);
    EXPECT_EQ(r->getTokenNameFromIndex(-1), 0u);
    EXPECT_EQ(r->getTokenId(3), 0u);
}

// A language change looks the logo up again in the bundle, after whoever made the bundle (here a pool) let it
// go.
TEST_F(SharedResources, TheLogoIsFoundAgainAfterTheBundlesMakerLetItGo) {
    UIResources* r = Resources();
    Kestrin::dAutoPool* inner = Kestrin::dAutoPool::_alloc_impl();
    inner->init();
    r->loadResourcesFromBundle(PackBundle());
    inner->release();
    r->resetLogoImage();
    ASSERT_NE(r->getQuorvaneLogoSmall(), nullptr);
    EXPECT_NE(r->getQuorvaneLogoSmall()->path().find("quorvane_logo_small.png"), std::string::npos);
    r->clearResourcesFromUI();
}

// The default pack's classic tokens through the catalogue: the icons of each token's folder and the name's id
// its pack.bin ends with; a second rules load replaces the records, a UI reload leaves them.
TEST_F(SharedResources, TheRuleSetsTokensTheirIconsAndNames) {
    std::string fonts = UIFont::GetDefaultFontPathC();
    const std::string pack = fonts.substr(0, fonts.size() - std::string("Fonts/").size()) + "Quorvane";
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, pack.c_str());
    ContentManager* content = ContentManager::instantiate(pack.c_str(), pack.c_str());
    content->recomputeMaps();
    UIResources* r = Resources();
    r->loadResourcesFromRules(0x6246AD7Fu);  // the default rules pack
    ASSERT_EQ(r->getNumTokens(), 8u);
    std::vector<uint32_t> names;
    for (int32_t i = 0; i < 8; ++i) {
        const uint32_t id = r->getTokenId(i);
        EXPECT_EQ(r->tokenIdToIndex(id), i);
        UIImage* small = r->getTokenImageForType(UIResources::kTokenImageSmall, i);
        UIImage* large = r->getTokenImageForType(UIResources::kTokenImageLarge, id, 0u);
        ASSERT_NE(small, nullptr) << i;
        ASSERT_NE(large, nullptr) << i;
        EXPECT_NE(small->path().find("/images/icon_small.png"), std::string::npos) << small->path();
        EXPECT_NE(large->path().find("/images/icon.png"), std::string::npos) << large->path();
        EXPECT_TRUE(std::filesystem::exists(small->path())) << small->path();
        EXPECT_TRUE(std::filesystem::exists(large->path())) << large->path();
        // The name's id opens the token's description, after the pack's version and its particle ids (a 16-bit
        // version, a 16-bit count and that many 32-bit ids).
        const std::string file = large->path().substr(0, large->path().size() - std::string("images/icon.png").size());
        std::ifstream in(file + "pack.bin", std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 4u) << file;
        const size_t at = 4 + 4 * size_t(bytes[2] | bytes[3] << 8);
        ASSERT_GE(bytes.size(), at + 4) << file;
        const uint32_t expected = Qel::IO::LoadU32(&bytes[at]);
        EXPECT_EQ(r->getTokenNameFromIndex(i), expected) << i;
        EXPECT_EQ(r->getTokenNameFromId(id), expected) << i;
        EXPECT_NE(expected, 0u);
        names.push_back(expected);
    }
    UIImage* before = r->getTokenImageForType(UIResources::kTokenImageSmall, 0);
    before->retain();
    r->loadResourcesFromBundle(PackBundle());  // a UI reload keeps the tokens
    EXPECT_EQ(r->getTokenImageForType(UIResources::kTokenImageSmall, 0), before);
    r->loadResourcesFromRules(0x6246AD7Fu);  // a rules load makes them again
    EXPECT_EQ(r->getNumTokens(), 8u);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(r->getTokenNameFromIndex(i), names[size_t(i)]);
    before->release();
    r->clearResourcesFromRules();
    ContentManager::destroy();
    pellix::PxFileManager::shutdown();
}

}  // namespace
