// Layers and the view stack through the frame loop's steps: deletions, updates and drawing back to front,
// touches front to back from the tracker's queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxTouchManager.h"
#include "engine/render/PxLayer.h"
#include "engine/render/PxViewStack.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

using pellix::PxLayer;
using pellix::PxTouchArgs;
using pellix::PxViewStack;

namespace {

std::vector<std::string> g_log;

// Records what the frame loop asks of it and takes touches as the base layer does.
class TestLayer : public PxLayer {
public:
    explicit TestLayer(std::string name, bool visible = true) : m_name(std::move(name)) { setVisible(visible); }
    ~TestLayer() override { g_log.push_back(m_name + " deleted"); }

    bool touchBegan(int32_t& result, const PxTouchArgs& args) override {
        return note("began", result, args, PxLayer::touchBegan(result, args));
    }
    bool touchMoved(int32_t& result, const PxTouchArgs& args) override {
        return note("moved", result, args, PxLayer::touchMoved(result, args));
    }
    bool touchEnded(int32_t& result, const PxTouchArgs& args) override {
        return note("ended", result, args, PxLayer::touchEnded(result, args));
    }
    void touchCancelled() override {
        g_log.push_back(m_name + " cancelled");
        PxLayer::touchCancelled();
    }
    void render() override { g_log.push_back(m_name + " render"); }
    void update(float elapsed) override { g_log.push_back(m_name + " update " + std::to_string(int(elapsed * 1000))); }

    int32_t m_result = -1;  // set while taking a touch

private:
    bool note(const char* what, int32_t& result, const PxTouchArgs& args, bool taken) {
        g_log.push_back(m_name + " " + what + " " + std::to_string(args.touchId) + (taken ? " taken" : ""));
        if (taken) result = m_result;
        return taken;
    }
    std::string m_name;
};

class ViewStack : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        ASSERT_TRUE(PxViewStack::getViewStack().isEmpty());
        pellix::PxTouchManager::init();
        pellix::PxTouchManager::setMaxTouches(10);
        while (pellix::PxTouchInfo* info = pellix::PxTouchManager::popTouchInfo()) delete info;
    }
    void TearDown() override {
        while (PxViewStack::getViewStack().getFirst())
            delete static_cast<PxLayer*>(PxViewStack::getViewStack().getFirst());
        PxViewStack::scheduleDeletions(false);
        pellix::PxTouchManager::cancelAllTouches();
        while (pellix::PxTouchInfo* info = pellix::PxTouchManager::popTouchInfo()) delete info;
    }
    using PxTouchManager = pellix::PxTouchManager;

    static bool offer(pellix::PxTouchEventType type, int32_t id, int32_t& result) {
        PxTouchArgs args;
        args.touchId = id;
        return PxViewStack::offerTouch(type, args, result);
    }
    static std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }
};

}  // namespace

TEST_F(ViewStack, NewLayersGoInFrontAndAreDrawnLast) {
    auto* back = new TestLayer("back");
    auto* hidden = new TestLayer("hidden", false);
    auto* front = new TestLayer("front");
    EXPECT_EQ(PxViewStack::getViewStack().getFirst(), front);
    EXPECT_EQ(PxViewStack::getViewStackSize(), 3);
    PxViewStack::updateLayers(0.016f);
    PxViewStack::renderLayers();
    EXPECT_EQ(take(), (std::vector<std::string>{"back update 16", "front update 16", "back render", "front render"}));

    // Moving a layer that already is in that place changes nothing; moving it elsewhere does.
    PxViewStack::bringToFront(front);
    PxViewStack::sendToBack(back);
    EXPECT_EQ(PxViewStack::getViewStack().getFirst(), front);
    EXPECT_EQ(PxViewStack::getViewStack().getLast(), back);
    PxViewStack::sendToBack(front);
    PxViewStack::bringToFront(hidden);
    PxViewStack::renderLayers();
    EXPECT_EQ(take(), (std::vector<std::string>{"front render", "back render"}));

    // A layer that is not in the stack is left alone.
    PxViewStack::removeFromViewStack(hidden);
    EXPECT_EQ(PxViewStack::getViewStackSize(), 2);
    PxViewStack::removeFromViewStack(hidden);
    PxViewStack::bringToFront(hidden);
    EXPECT_EQ(PxViewStack::getViewStackSize(), 2);
    EXPECT_FALSE(PxViewStack::getViewStack().contains(hidden));
    delete hidden;
    EXPECT_EQ(PxViewStack::getViewStackSize(), 2);
}

TEST_F(ViewStack, TouchesGoFrontToBackAndALayerFollowsOneAtATime) {
    auto* back = new TestLayer("back");
    auto* hidden = new TestLayer("hidden", false);
    auto* front = new TestLayer("front");
    front->m_result = 42;
    int32_t result = 0;
    EXPECT_TRUE(offer(pellix::TouchBegan, 1, result));
    EXPECT_EQ(result, 42);
    // The front layer follows touch 1 and refuses touch 2, which falls through to the back; the hidden layer is
    // never offered anything but a cancel.
    EXPECT_TRUE(offer(pellix::TouchBegan, 2, result));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(offer(pellix::TouchMoved, 2, result));
    EXPECT_FALSE(offer(pellix::TouchBegan, 3, result));
    EXPECT_TRUE(offer(pellix::TouchEnded, 1, result));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(offer(pellix::TouchEnded, 1, result));  // no longer followed by anyone
    EXPECT_EQ(take(), (std::vector<std::string>{"front began 1 taken", "front began 2", "back began 2 taken",
                                                "front moved 2", "back moved 2 taken", "front began 3", "back began 3",
                                                "front ended 1 taken", "front ended 1", "back ended 1"}));
    EXPECT_EQ(front->getTrackedTouch(), -1);
    EXPECT_EQ(back->getTrackedTouch(), 2);
    // A cancel reaches every layer, visible or not, and frees the followed touches.
    EXPECT_FALSE(offer(pellix::TouchCancelled, 0, result));
    EXPECT_EQ(take(), (std::vector<std::string>{"front cancelled", "hidden cancelled", "back cancelled"}));
    EXPECT_EQ(back->getTrackedTouch(), -1);
    EXPECT_EQ(hidden->getTrackedTouch(), -1);
}

TEST_F(ViewStack, AScheduledDeleteHidesAtOnceAndDeletesNextFrame) {
    auto* back = new TestLayer("back");
    auto* front = new TestLayer("front");
    front->scheduleDelete();
    EXPECT_TRUE(PxViewStack::pendingDeletions());
    EXPECT_FALSE(front->isVisible());
    int32_t result = 0;
    // The same frame: no drawing, no touches, but still in the list.
    PxViewStack::renderLayers();
    EXPECT_TRUE(offer(pellix::TouchBegan, 5, result));
    EXPECT_TRUE(PxViewStack::getViewStack().contains(front));
    EXPECT_EQ(take(), (std::vector<std::string>{"back render", "back began 5 taken"}));
    // Visible again but pending: still skipped by the update and the touches.
    front->setVisible(true);
    PxViewStack::updateLayers(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"back update 20"}));
    // The next frame starts with the deletions.
    PxViewStack::deletePendingLayers();
    EXPECT_FALSE(PxViewStack::pendingDeletions());
    EXPECT_EQ(take(), (std::vector<std::string>{"front deleted"}));
    EXPECT_EQ(PxViewStack::getViewStack().getFirst(), back);
    EXPECT_EQ(PxViewStack::getViewStackSize(), 1);
    PxViewStack::deletePendingLayers();  // nothing pending
    EXPECT_TRUE(take().empty());
}

// The frame's touch step: the tracker's queue drained in order, each record offered, the results of taken ends
// handed on.
TEST_F(ViewStack, QueuedTouchesReachTheLayers) {
    auto* front = new TestLayer("front");
    front->m_result = 7;
    UIView* root = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1024, 600));
    auto feed = [&](pellix::PxTouchEventType type, int x, int y, int px, int py) {
        UITouch* t = UITouch::_alloc_impl();
        t->m_location = {x, y};
        t->m_previousLocation = {px, py};
        if (type == pellix::TouchBegan) PxTouchManager::processTouchBegan(root, t);
        if (type == pellix::TouchMoved) PxTouchManager::processTouchMoved(root, t);
        if (type == pellix::TouchEnded) PxTouchManager::processTouchEnded(root, t);
        t->release();
    };
    feed(pellix::TouchBegan, 10, 10, 0, 0);
    feed(pellix::TouchMoved, 12, 10, 10, 10);
    feed(pellix::TouchEnded, 12, 10, 12, 10);
    std::vector<int32_t> ends;
    PxViewStack::offerQueuedTouches([](int32_t r, void* c) { static_cast<std::vector<int32_t>*>(c)->push_back(r); },
                                    &ends);
    EXPECT_EQ(ends, (std::vector<int32_t>{7}));
    EXPECT_EQ(PxTouchManager::getQueueSize(), 0);
    const std::vector<std::string> log = take();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("front began", 0), 0u);
    EXPECT_EQ(log[2].substr(log[2].size() - 5), "taken");
    root->release();
}

TEST_F(ViewStack, ModalityIsGivenAtConstruction) {
    auto* plain = new TestLayer("plain");
    PxLayer::setDefaultModality(1);
    auto* modal = new TestLayer("modal");
    PxLayer::setDefaultModality(0);
    EXPECT_FALSE(plain->isModal());
    EXPECT_TRUE(modal->isModal());
    EXPECT_FALSE(modal->allowInterrupts());
}
