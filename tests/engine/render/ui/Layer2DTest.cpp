// 2D layers in the view stack: the tree's base container, forgetting a rejected touch, and modality.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxLayer2D.h"
#include "engine/render/PxUISettings.h"
#include "engine/render/PxViewStack.h"
#include "tests/engine/render/ui/TestElements.h"

namespace {

using pellix::PxLayer2D;
using pellix::PxTouchArgs;
using pellix::PxViewStack;

// Hands every touch to its tree, as a subclass drawing buttons would; a button covers the top-left 100 x 100.
class TestLayer : public PxLayer2D {
public:
    // The layer keeps only the pointer to the log, so the log must outlive it; the fixture's
    // member does, since the layers are locals of the test bodies.
    explicit TestLayer(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {
        setVisible(true);
        auto* button = new qvtest::TestElement;
        button->setLocalBounds(0, 0, 100, 100);
        button->name = m_name + " button";
        button->log = log;
        m_pBaseContainer->addChildElement(button);
    }
    void update(float) override {}
    void myRender() override { m_log->push_back(m_name + " render"); }

protected:
    // What the tree answers is what the layer answers, so a touch that misses the button counts as
    // unhandled.
    bool myTouchBegan(int32_t& r, const PxTouchArgs& a) override { return m_pBaseContainer->touchBegan(r, a); }
    bool myTouchMoved(int32_t& r, const PxTouchArgs& a) override { return m_pBaseContainer->touchMoved(r, a); }
    bool myTouchEnded(int32_t& r, const PxTouchArgs& a) override { return m_pBaseContainer->touchEnded(r, a); }
    // Not passed to the tree, so a cancel logs one line for the layer and none for its button.
    void myTouchCancelled() override { m_log->push_back(m_name + " cancelled"); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

struct Layer2D : testing::Test {
    std::vector<std::string> log;
    int32_t result = -1;

    void SetUp() override {
        // The view stack is shared by the whole process, and a layer left on it could take touches
        // meant for this test. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(PxViewStack::getViewStack().isEmpty());
        // Has to come before a layer is built, since the base container takes its 1024 x 600 from
        // the screen size.
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationLandscape, 1024, 600);
    }
    // Both settings are static and would otherwise carry over into the next test.
    void TearDown() override {
        pellix::PxUISettings::resetForTests();
        pellix::PxLayer::setDefaultModality(0);
    }
    static PxTouchArgs Touch(int32_t id, int32_t x, int32_t y) {
        PxTouchArgs a;
        a.touchId = id;
        // The previous position equals the current one, so a touch made here reports no movement
        // of its own, even in a move.
        a.x = a.prevX = x;
        a.y = a.prevY = y;
        return a;
    }
};

TEST_F(Layer2D, TheTreeStartsAsATransparentScreenSizedContainer) {
    TestLayer layer(&log, "a");
    const pellix::PxUIContainer* base = layer.getBaseContainer();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getLocalBounds().width, 1024);
    EXPECT_EQ(base->getLocalBounds().height, 600);
    EXPECT_EQ(base->getFillColor().a, 0.0f);
    // The base container answers to id 0, so a search for 0 finds the root of the tree.
    EXPECT_EQ(layer.findByID(0), base);
    // The reset also drops the button that the constructor added, which leaves the tree empty.
    layer.resetBaseContainer();
    EXPECT_EQ(layer.getBaseContainer()->getChildren().getSize(), 0);
}

TEST_F(Layer2D, ARejectedTouchIsForgottenUnlessTheAlternateSettingIsOn) {
    struct Case {
        const char* what;
        bool alternate;
        bool forget;
        int32_t tracked;
    };
    const Case cases[] = {
        {"forgotten", false, true, -1},
        {"alternate setting: followed", true, true, 5},
        {"the layer keeps unhandled touches", false, false, 5},
    };
    // The layer is built afresh in each pass, so the touch tracked in one case cannot reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pellix::PxUISettings::m_bAlternateButtonFunctionality = c.alternate;
        TestLayer layer(&log, "a");
        layer.m_bForgetUnhandledTouch = c.forget;
        EXPECT_FALSE(layer.touchBegan(result, Touch(5, 500, 500))) << "no button there";
        // In the first case touch 5 is dropped, tracking is back at -1 and touch 6 on the button
        // is taken. In the other two the layer still follows 5 and turns 6 away, although it lands
        // on the button.
        EXPECT_EQ(layer.getTrackedTouch(), c.tracked);
        // A forgotten touch frees the layer for the next one at once.
        EXPECT_EQ(layer.touchBegan(result, Touch(6, 50, 50)), c.tracked == -1);
    }
}

TEST_F(Layer2D, ATakenTouchIsFollowedToItsEnd) {
    TestLayer layer(&log, "a");
    EXPECT_TRUE(layer.touchBegan(result, Touch(3, 50, 50)));
    // Only the id followed since the press is accepted: 4 is refused though it lies on the button,
    // and it leaves no line in the log.
    EXPECT_FALSE(layer.touchMoved(result, Touch(4, 60, 50))) << "another finger";
    EXPECT_TRUE(layer.touchMoved(result, Touch(3, 60, 50)));
    EXPECT_TRUE(layer.touchEnded(result, Touch(3, 60, 50)));
    EXPECT_EQ(layer.getTrackedTouch(), -1);
    // The layer's cancel hook runs even with no touch being followed, hence the last line expected
    // in the log.
    layer.touchCancelled();
    EXPECT_EQ(log, (std::vector<std::string>{"a button began", "a button moved", "a button ended", "a cancelled"}));
}

TEST_F(Layer2D, AModalLayerTakesEveryTouchSoTheLayerBehindSeesNone) {
    TestLayer behind(&log, "behind");
    // Changed between the two constructions, so only the second layer is built with modality on.
    pellix::PxLayer::setDefaultModality(1);
    TestLayer modal(&log, "modal");
    // The newest layer stands first in the stack and is offered touches before the one behind.
    ASSERT_EQ(PxViewStack::getViewStack().getFirst(), &modal);
    // A press on the modal layer's empty area and one on the spot of the button behind.
    EXPECT_TRUE(PxViewStack::offerTouch(pellix::TouchBegan, Touch(1, 500, 500), result));
    EXPECT_TRUE(PxViewStack::offerTouch(pellix::TouchMoved, Touch(1, 50, 50), result));
    EXPECT_TRUE(PxViewStack::offerTouch(pellix::TouchEnded, Touch(1, 50, 50), result));
    EXPECT_TRUE(PxViewStack::offerTouch(pellix::TouchBegan, Touch(2, 50, 50), result));
    // rfind with position 0 can match only at the start of the line, so it works as a prefix test;
    // lines from the modal layer's own button may appear.
    for (const std::string& line : log) EXPECT_EQ(line.rfind("behind", 0), std::string::npos) << line;
}

}  // namespace
