// The screen manager object: the singleton, slot access, the font records, the scratch-buffer conversion and
// the orientation handling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "screens/IMainViewController.h"
#include "screens/UIManager.h"
#include "services/content/ContentManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/WidgetFixture.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

using Testing::RecordingMainViewController;
using Testing::RecordingRootView;

namespace {

class ManagerObject : public Testing::Screens {
protected:
    UIView* MainView() { return UIManager::getInstance()->getMainViewController()->controller()->view; }
};

TEST_F(ManagerObject, IsMadeOnceAndGoneAfterDestroyWithItsMainViewUnderTheRootView) {
    EXPECT_EQ(UIManager::getInstance(), nullptr);
    RecordingRootView root;
    UIManager* manager = UIManager::instantiate(&root, nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(UIManager::instantiate(nullptr, nullptr), manager);
    EXPECT_EQ(UIManager::getInstance(), manager);
    ASSERT_NE(manager->getMainViewController(), nullptr);
    EXPECT_EQ(root.m_main, manager->getMainViewController());
    UIView* main = MainView();
    EXPECT_EQ(main->superview(), root.m_view);
    EXPECT_EQ(main->m_hidden, 0);
    EXPECT_EQ(manager->getPermittedInterfaceOrientations(), 255u);
    EXPECT_EQ(manager->getCurrentOrientation(), pellix::PxDeviceInfo::getOrientation());
    EXPECT_EQ(manager->getEventQueue(), manager);
    UIManager::destroy();
    EXPECT_EQ(UIManager::getInstance(), nullptr);
    EXPECT_EQ(root.m_main, nullptr);
    EXPECT_EQ(root.m_view->subviewCount(), 0);
}

TEST_F(ManagerObject, SlotsOutsideTheTableAreNull) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    for (int slot : {-1, 0, 38, 39, 1000}) {
        EXPECT_EQ(manager->getViewController(slot), nullptr) << slot;
        EXPECT_EQ(manager->getScreen(slot), nullptr) << slot;
    }
}

TEST_F(ManagerObject, NearestOrientationTriesTheNextBitsDown) {
    struct Case {
        int32_t from;
        uint32_t mask;
        int32_t nearest;
    };
    // From 8 the order is 8, 4, 2, 1; from 1 it is 1, 8, 4, 2; from 0 it is 8, 4, 2; nothing permitted gives 2.
    const Case cases[] = {
        {8, 8, 8}, {8, 4, 4},  {8, 2, 2}, {8, 1, 1}, {8, 5, 4}, {8, 3, 2},  {1, 1, 1}, {1, 8, 8}, {1, 4, 4},
        {1, 2, 2}, {1, 12, 8}, {1, 6, 4}, {2, 9, 1}, {4, 8, 8}, {0, 15, 8}, {0, 1, 2}, {8, 0, 2}, {1, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIManager::getNearestOrientation(c.from, c.mask), c.nearest) << c.from << " in " << c.mask;
    EXPECT_EQ(UIManager::screenOrientationToUIInterfaceOrientation(1), 3);
    EXPECT_EQ(UIManager::screenOrientationToUIInterfaceOrientation(2), 1);
    EXPECT_EQ(UIManager::screenOrientationToUIInterfaceOrientation(4), 4);
    EXPECT_EQ(UIManager::screenOrientationToUIInterfaceOrientation(8), 2);
    EXPECT_EQ(UIManager::screenOrientationToUIInterfaceOrientation(3), 1);
    EXPECT_FLOAT_EQ(UIManager::screenOrientationToRadians(1), 1.5707964f);
    EXPECT_FLOAT_EQ(UIManager::screenOrientationToRadians(4), 4.712389f);
    EXPECT_FLOAT_EQ(UIManager::screenOrientationToRadians(8), 3.1415927f);
    EXPECT_FLOAT_EQ(UIManager::screenOrientationToRadians(6), 0.0f);
}

TEST_F(ManagerObject, PermittedMasksMoveTheUIToTheNearestOrientation) {
    struct Case {
        int32_t at;
        uint32_t mask;
        int32_t after;
        int interface;
    };
    const Case cases[] = {{8, 0, 2, 1}, {8, 1, 1, 3}, {1, 8, 8, 2}, {2, 255, 2, 1}, {4, 2, 2, 1}};
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    for (const Case& c : cases) {
        manager->changeOrientation(c.at);
        RecordingMainViewController::calls().clear();
        manager->handleEventSetPermittedOrientations(c.mask, false);
        EXPECT_EQ(manager->getCurrentOrientation(), c.after) << c.at << " " << c.mask;
        EXPECT_EQ(manager->getPermittedInterfaceOrientations(), c.mask);
        ASSERT_FALSE(RecordingMainViewController::calls().empty());
        EXPECT_EQ(RecordingMainViewController::calls().back(), "willAnimateRotation " + std::to_string(c.interface));
    }
}

TEST_F(ManagerObject, RotationResizesAndTurnsTheViewsOutsideTableTopOnly) {
    RecordingRootView root;
    UIManager* manager = UIManager::instantiate(&root, nullptr);
    const float nw = float(pellix::PxDeviceInfo::getUnscaledNativeScreenWidth());
    const float nh = float(pellix::PxDeviceInfo::getUnscaledNativeScreenHeight());
    UIView* main = MainView();

    // The views take the orientation's shape, as the engine's screen does, and turn only by the half turn of the
    // reversed orientations: their drawn frame is the screen's, never turned a quarter on top of it.
    const float small = std::min(nw, nh), large = std::max(nw, nh);
    const struct {
        int32_t orientation;
        float width, height, cosine;
    } turns[] = {
        {1, large, small, 1}, {2, small, large, 1}, {4, large, small, -1}, {8, small, large, -1}, {1, large, small, 1}};
    int updates = 0;
    for (const auto& t : turns) {
        SCOPED_TRACE(t.orientation);
        EXPECT_EQ(manager->updateRotationAndBounds(t.orientation), t.orientation);
        EXPECT_EQ(root.m_orientationUpdates, ++updates);
        EXPECT_EQ(main->bounds->size.width, t.width);
        EXPECT_EQ(main->bounds->size.height, t.height);
        const CGAffineTransform turned = main->transform;
        EXPECT_NEAR(turned.a, t.cosine, 1e-6f);
        EXPECT_NEAR(turned.b, 0.0f, 1e-6f);
        const CGRect drawn = main->frame;
        EXPECT_NEAR(drawn.size.width, t.width, 0.01f);
        EXPECT_NEAR(drawn.size.height, t.height, 0.01f);
        EXPECT_EQ(root.m_view->bounds->size.width, t.width);
        EXPECT_EQ(root.m_view->bounds->size.height, t.height);
    }

    // Table-top: the nearest permitted orientation comes back and no view changes.
    manager->setHudType(IScreenManager::HudTabletop);
    ASSERT_TRUE(manager->isTabletopMode());
    const CGRect mainBounds = main->bounds, rootBounds = root.m_view->bounds;
    const CGAffineTransform mainTransform = main->transform;
    manager->handleEventSetPermittedOrientations(2 | 4, false);
    EXPECT_EQ(manager->updateRotationAndBounds(1), 4);
    EXPECT_EQ(manager->updateRotationAndBounds(2), 2);
    EXPECT_EQ(std::memcmp(&mainBounds, &static_cast<const CGRect&>(CGRect(main->bounds)), sizeof mainBounds), 0);
    const CGRect after = root.m_view->bounds;
    EXPECT_EQ(after.size.width, rootBounds.size.width);
    EXPECT_EQ(after.size.height, rootBounds.size.height);
    const CGAffineTransform still = main->transform;
    EXPECT_EQ(std::memcmp(&still, &mainTransform, sizeof still), 0);
    EXPECT_EQ(root.m_orientationUpdates, updates);
    manager->setHudType(IScreenManager::HudNormal);
    EXPECT_FALSE(manager->isTabletopMode());
    UIManager::destroy();  // the manager calls its root view as it goes, and the root view lives on this stack
}

// UTF-8 of the first units of a text of one- to three-byte units, made here by hand.
std::string Utf8Prefix(const std::u16string& text, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

TEST_F(ManagerObject, ConvertedTextsStayInsideTheScratchBufferAndKeepWholeCharacters) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    struct Case {
        std::u16string text;
        size_t units;  // converted
    };
    const Case cases[] = {
        {std::u16string(600, u'\u20AC'), 341},  // 1023 bytes of three-byte characters, then the terminator
        {std::u16string(600, u'a'), 512},       // at most 512 units
        {std::u16string(300, u'\u00E9'), 300},  // two bytes each, all of them
        {std::u16string(512, u'\u00E9'), 512},  // 1024 bytes and the terminator fill the buffer exactly
        {u"ab" + std::u16string(400, u'\u20AC'),
         343},  // 2 + 1023 bytes and the terminator fill the buffer; a 342nd euro would not fit
        {u"", 0},
    };
    for (const Case& c : cases) {
        Kestrin::dString* s = manager->convertToNSString(c.text.c_str());
        ASSERT_NE(s, nullptr);
        const char* bytes = s->cStringUsingEncoding(0);
        EXPECT_EQ(std::string(bytes ? bytes : ""), Utf8Prefix(c.text, c.units)) << c.text.size();
    }
    EXPECT_EQ(manager->convertToNSString(static_cast<const char16_t*>(nullptr)), nullptr);
}

TEST_F(ManagerObject, FontRecordsByLanguageAndByName) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    EXPECT_EQ(manager->getFontDataByName(nullptr), nullptr);  // no table yet
    EXPECT_EQ(manager->getFontDataById(0), nullptr);
    struct Case {
        uint32_t language;
        unsigned records;
        unsigned byName;  // the record a name without a match gives
    };
    // English (US and UK), French, German, Spanish, Italian, Portuguese, then Japanese, Korean, Chinese.
    const Case cases[] = {{1, 1, 0},  {2, 1, 0},   {4, 1, 0},  {8, 1, 0},   {16, 1, 0},
                          {32, 1, 0}, {256, 1, 0}, {64, 2, 1}, {128, 3, 1}, {512, 2, 1}};
    for (const Case& c : cases) {
        manager->setFontTableForLanguage(c.language);
        EXPECT_EQ(manager->getFontCount(), c.records) << c.language;
        EXPECT_EQ(manager->getFontDataByName(nullptr), manager->getFontDataById(c.byName)) << c.language;
        EXPECT_EQ(manager->getFontDataByName("Quorvane Sans"), manager->getFontDataById(c.byName));
        EXPECT_EQ(manager->getFontDataById(c.records), nullptr);
        for (unsigned i = 0; i < c.records; ++i) EXPECT_EQ(manager->getFontDataById(i)->m_pFont, nullptr);
    }
}

TEST_F(ManagerObject, LanguageAndSetupRecordsAreTheProcesssOwn) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    EXPECT_EQ(manager->getSetupData(), UIManager::getGameSetupData());
    const LanguageSelectionData saved = *UIManager::getLanguageData();
    LanguageSelectionData chosen;
    chosen.m_uiLanguage = 4;
    chosen.m_bAskLanguage = 0;
    manager->setLanguageSelection(&chosen);
    EXPECT_EQ(manager->getLanguageSelection()->m_uiLanguage, 4u);
    EXPECT_EQ(manager->getLanguageSelection()->m_bAskLanguage, 0);
    manager->setLanguageSelection(nullptr);
    EXPECT_EQ(UIManager::getLanguageData()->m_uiLanguage, 4u);
    UIManager::setLanguageData(&saved);
}

class ManagerPacks : public Testing::Widgets {};

// The catalogue's one UI pack is chosen whatever the draw answers, even a draw out of range: its bundle becomes
// the base of the look-ups each time.
TEST_F(ManagerPacks, TheOnlyUIPackIsAlwaysChosen) {
    UIManager* manager = ManagerWithPack();
    const std::string expected = Kestrin::dBundle::basePath();
    EXPECT_NE(expected.find("/ui_zerirad/ui.bundle"), std::string::npos) << expected;
    for (int answer : {0, 1, 2, -1, 32767}) {
        Kestrin::dBundle::InitializeBasePath("/nowhere");
        pellix::PxUtil::setRandomSource([](int, void* c) { return *static_cast<int*>(c); }, &answer);
        manager->init();
        pellix::PxUtil::setRandomSource(nullptr, nullptr);
        EXPECT_NE(manager->getUIBundle(), nullptr) << answer;
        EXPECT_EQ(Kestrin::dBundle::basePath(), expected) << answer;
    }
}

// The manager gives the catalogue its maker of images: a picture of the active UI pack's folder by name, and none
// for a name that holds no picture.
TEST_F(ManagerPacks, TheCatalogueMakesImagesOfTheActiveUIPack) {
    ManagerWithPack();
    ContentManager* content = ContentManager::getInstance();
    ASSERT_NE(content, nullptr);
    Kestrin::dObject* image = content->getImage("ui.bundle/TellAFriend.png");
    ASSERT_NE(image, nullptr);
    UIImage* picture = Kestrin::dobj_cast<UIImage>(image);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->GetSize()->width, 0.0f);
    EXPECT_EQ(content->allocateImage("ui.bundle/none.png"), nullptr);
}

}  // namespace
