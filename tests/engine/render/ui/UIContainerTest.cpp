// Containers: list layouts, fitting to the children, ownership moves, z-order, look-up by id, and the routing of
// touches, with the hold that lets a press on a scrolling container become a drag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/render/ui/TestElements.h"

namespace {

using pellix::PxTouchArgs;
using pellix::PxUIContainer;
using pellix::PxUIElement;
using qvtest::TestContainer;
using qvtest::TestElement;

// Builds small trees of containers and elements by hand and checks how they are laid out, owned,
// ordered, searched and sent touches. Child sets visibility and bounds before it adds the element,
// because a list container places a child as it is added. The Routing tests then play touches and
// update calls against one box whose button logs what reaches it. With a scroll direction set, a
// press is held back until enough update time passes, the finger lifts or the finger moves far
// enough to scroll, so the order of those calls decides what each test sees.
TestElement* Child(PxUIContainer& parent, int32_t x, int32_t y, int32_t w, int32_t h, bool visible = true) {
    auto* e = new TestElement;
    e->m_bVisible = visible;
    e->setLocalBounds(x, y, w, h);
    parent.addChildElement(e);
    return e;
}

TEST(PxUIContainer, ListsPlaceTheirChildrenWithPadding) {
    TestContainer vertical;
    vertical.setContainerType(PxUIContainer::CONTAINER_VERTICAL);
    vertical.setPadding(5);
    TestElement* a = Child(vertical, 3, 50, 10, 20);
    TestElement* hidden = Child(vertical, 0, 0, 10, 15, false);
    TestElement* b = Child(vertical, 4, 60, 10, 30);
    EXPECT_EQ(a->getLocalBounds().y, 0);
    // The first child's height of 20 plus the padding of 5 gives 25; the y of 60 given to Child is
    // replaced, while x is kept.
    EXPECT_EQ(b->getLocalBounds().y, 25) << "the hidden child takes no room";
    EXPECT_EQ(a->getLocalBounds().x, 3);
    EXPECT_EQ(b->getLocalBounds().x, 4);
    (void)hidden;

    TestContainer horizontal;
    horizontal.setContainerType(PxUIContainer::CONTAINER_HORIZONTAL);
    horizontal.setPadding(5);
    TestElement* c = Child(horizontal, 90, 7, 20, 10);
    TestElement* d = Child(horizontal, 0, 0, 10, 10, false);
    TestElement* e = Child(horizontal, 0, 8, 30, 10);
    EXPECT_EQ(c->getLocalBounds().x, 0);
    // The row counts hidden children: 20 + 5 puts d at 25, and its own 10 + 5 puts e at 40.
    EXPECT_EQ(d->getLocalBounds().x, 25) << "a hidden child keeps its place in a row";
    EXPECT_EQ(e->getLocalBounds().x, 40);
    EXPECT_EQ(e->getLocalBounds().y, 8);
}

TEST(PxUIContainer, RemovingAListChildLeavesTheGapUntilTheNextLayout) {
    TestContainer list;
    list.setContainerType(PxUIContainer::CONTAINER_VERTICAL);
    TestElement* a = Child(list, 0, 0, 10, 20);
    TestElement* b = Child(list, 0, 0, 10, 30);
    // With no padding set, b starts right where a ends.
    ASSERT_EQ(b->getLocalBounds().y, 20);
    EXPECT_TRUE(list.removeChildElement(a));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getLocalBounds().y, 20);
    // Removal only unlinks the child; the positions of those left change when the layout is run
    // again.
    list.adjustSpacing();
    EXPECT_EQ(b->getLocalBounds().y, 0);
    EXPECT_FALSE(list.removeChildElement(a)) << "no longer a child";
    // A removed child is no longer the container's to free, so the test deletes it.
    delete a;
}

TEST(PxUIContainer, SizeToChildrenMovesThemToTheCornerAndEnclosesThem) {
    TestContainer box;
    box.setLocalBounds(7, 8, 1, 1);
    box.setBorderPadding(2, 3);
    TestElement* a = Child(box, 10, 20, 50, 10);
    TestElement* b = Child(box, 40, 5, 10, 10);
    // The children's joint box runs from (10, 5) to (60, 30), so both shift by -10 and -5. Its 50
    // x 25 plus the border padding on both sides, 2 x 2 and 2 x 3, makes 54 x 31.
    box.sizeToChildren();
    EXPECT_EQ(a->getLocalBounds().x, 0);
    EXPECT_EQ(a->getLocalBounds().y, 15);
    EXPECT_EQ(b->getLocalBounds().x, 30);
    EXPECT_EQ(b->getLocalBounds().y, 0);
    EXPECT_EQ(box.getLocalBounds().width, 54);
    EXPECT_EQ(box.getLocalBounds().height, 31);
    EXPECT_EQ(box.getLocalBounds().x, 7) << "the container itself does not move";

    TestContainer empty;
    empty.setBorderPadding(4, 6);
    // With no children only the padding is left: 2 x 4 wide and 2 x 6 high.
    empty.sizeToChildren();
    EXPECT_EQ(empty.getLocalBounds().width, 8);
    EXPECT_EQ(empty.getLocalBounds().height, 12);
}

TEST(PxUIContainer, AChildBelongsToOneContainerAtATime) {
    TestContainer first, second;
    TestElement* a = Child(first, 0, 0, 10, 10);
    // Adding a child to the container it is already in must not list it twice.
    first.addChildElement(a);
    EXPECT_EQ(first.getChildren().getSize(), 1);
    // No removal is needed first: adding to a new container takes the child out of the old one.
    second.addChildElement(a);
    EXPECT_EQ(first.getChildren().getSize(), 0);
    EXPECT_EQ(second.getChildren().getSize(), 1);
    EXPECT_EQ(a->getParent(), &second);

    // Deleting a child still in its container takes it out of the list.
    TestElement* b = Child(second, 0, 0, 10, 10);
    delete a;
    ASSERT_EQ(second.getChildren().getSize(), 1);
    EXPECT_EQ(second.getChildren().getFirst(), b);

    // Forgotten children no longer name the container.
    second.removeAllChildren(false);
    EXPECT_EQ(b->getParent(), nullptr);
    delete b;
}

TEST(PxUIContainer, SortPutsTheHighestZIndexFirstAndItTakesTouchesFirst) {
    TestContainer root;
    root.setLocalBounds(0, 0, 100, 100);
    std::vector<std::string> log;
    // Neither ascending nor descending, so the expected order cannot come from insertion order or
    // its reverse.
    const uint16_t zs[] = {1, 3, 2};
    for (uint16_t z : zs) {
        TestElement* e = Child(root, 0, 0, 100, 100);
        e->setZIndex(z);
        e->name = "z" + std::to_string(z);
        e->log = &log;
    }
    auto* inner = new TestContainer;
    inner->setZIndex(0);
    for (uint16_t z : zs) {
        auto* e = new TestElement;
        e->setZIndex(z);
        inner->addChildElement(e);
    }
    root.addChildElement(inner);
    // One call on the root sorts the nested container's children too, as the second walk checks.
    root.sort();
    std::vector<int> order;
    for (auto* n = root.getChildren().getFirst(); n; n = n->getNext())
        order.push_back(static_cast<PxUIElement*>(n)->getZIndex());
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
    order.clear();
    for (auto* n = inner->getChildren().getFirst(); n; n = n->getNext())
        order.push_back(static_cast<PxUIElement*>(n)->getZIndex());
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));

    int32_t response = -1;
    PxTouchArgs at;
    at.x = at.y = 50;
    // All three elements cover this point. The first in the sorted list takes the press, so the
    // others never log it.
    EXPECT_TRUE(root.touchBegan(response, at));
    EXPECT_EQ(log, (std::vector<std::string>{"z3 began"}));
}

TEST(PxUIContainer, FindByIdSearchesDepthFirst) {
    TestContainer root;
    auto* branch = new TestContainer;
    auto* deep = new TestElement;
    auto* sibling = new TestElement;
    root.addChildElement(branch);
    root.addChildElement(sibling);
    branch->addChildElement(deep);
    root.setId(1);
    branch->setId(2);
    deep->setId(7);
    // The same id as deep, on purpose. The sibling is nearer the root, but branch was added before
    // it and its subtree is searched first.
    sibling->setId(7);
    EXPECT_EQ(PxUIContainer::findByID(&root, 1), &root);
    EXPECT_EQ(PxUIContainer::findByID(&root, 7), deep) << "the first met depth first";
    EXPECT_EQ(PxUIContainer::findByID(&root, 2), branch);
    EXPECT_EQ(PxUIContainer::findByID(&root, 8), nullptr);
}

// Touch routing.

struct Routing : testing::Test {
    TestContainer box;
    TestElement* button = nullptr;
    std::vector<std::string> log;
    int32_t response = -1;

    void SetUp() override {
        box.setLocalBounds(0, 0, 200, 200);
        // The button fills the box, so a press missing from the log was held or refused by the box
        // and did not simply miss the button.
        button = Child(box, 0, 0, 200, 200);
        button->name = "button";
        button->log = &log;
    }
    static PxTouchArgs At(int32_t x, int32_t y, double time, int32_t px = -1, int32_t py = -1) {
        PxTouchArgs a;
        a.x = x;
        a.y = y;
        // A negative previous coordinate means the same as the current one, so a move that should
        // carry a distance must pass both explicitly.
        a.prevX = px < 0 ? x : px;
        a.prevY = py < 0 ? y : py;
        a.time = time;
        return a;
    }
};

// No scroll direction is set here, so the box has no reason to hold the press and the button sees
// each event as it comes.
TEST_F(Routing, AStillContainerPassesEveryTouchStraightOn) {
    EXPECT_TRUE(box.touchBegan(response, At(10, 10, 0)));
    EXPECT_TRUE(box.touchMoved(response, At(12, 10, 0.1)));
    EXPECT_TRUE(box.touchEnded(response, At(12, 10, 0.2)));
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button ended"}));
    EXPECT_FALSE(box.touchBegan(response, At(250, 10, 0))) << "outside the clip bounds";
}

TEST_F(Routing, ATapOnAScrollingContainerReachesTheChildAtTheRelease) {
    // Direction 0 scrolls vertically and switches on the hold.
    box.m_iScrollDirection = 0;
    EXPECT_TRUE(box.touchBegan(response, At(50, 50, 0)));
    box.update(0.1f);
    EXPECT_TRUE(log.empty()) << "the press is held";
    // The finger lifts before the delay is over, having moved only 1 and 2 pixels, so the held
    // press is delivered now, right before its release.
    EXPECT_TRUE(box.touchEnded(response, At(51, 52, 0.15)));
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button ended"}));
    EXPECT_EQ(box.getHoldTimer(), 0.0f);
}

TEST_F(Routing, APressHeldForTheDelayReachesTheChildrenThenItsMovesFollow) {
    box.m_iScrollDirection = 0;
    box.touchBegan(response, At(50, 50, 0));
    // 0.125 is exact in binary, so two steps add up to exactly 0.25: the press is still held after
    // the first and delivered on the second.
    box.update(0.125f);
    EXPECT_TRUE(log.empty());
    box.update(0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"button began"}));
    EXPECT_TRUE(box.childrenHaveTouch());
    // Thirty pixels would be enough to start a scroll from a held press, but once the children
    // have the touch the move goes to them.
    box.touchMoved(response, At(50, 80, 0.3, 50, 50));
    EXPECT_EQ(box.getContentRect().y, 0) << "the children have the touch: no scroll";
    box.touchEnded(response, At(50, 80, 0.4));
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button ended"}));
}

TEST_F(Routing, APressThatMovesFivePixelsBecomesAScrollAndNeverReachesTheChildren) {
    box.m_iScrollDirection = 0;
    box.touchBegan(response, At(50, 50, 0));
    EXPECT_TRUE(box.touchMoved(response, At(50, 55, 0.05, 50, 50)));
    EXPECT_EQ(box.getHoldTimer(), 0.0f);
    // The content moves by the full 5 pixels, including the distance that was needed to recognise
    // the drag.
    EXPECT_EQ(box.getContentRect().y, 5);
    // Longer than the hold delay, to show that the scroll dropped the pending press and did not
    // merely postpone it.
    box.update(0.5f);
    EXPECT_TRUE(box.touchEnded(response, At(50, 55, 0.1)));
    EXPECT_TRUE(log.empty());
}

TEST_F(Routing, FourPixelsIsStillAPress) {
    box.m_iScrollDirection = 0;
    box.touchBegan(response, At(50, 50, 0));
    box.touchMoved(response, At(50, 54, 0.05, 50, 50));
    // The timer is still running, so this press can yet reach the button or turn into a scroll.
    EXPECT_GT(box.getHoldTimer(), 0.0f);
    EXPECT_EQ(box.getContentRect().y, 0);
}

TEST_F(Routing, ACancelReachesTheChildrenAndEndsTheScroll) {
    box.m_iScrollDirection = 0;
    box.touchBegan(response, At(50, 50, 0));
    // Forty pixels turn the held press into a scroll, so the button has seen no press when the
    // cancel comes.
    box.touchMoved(response, At(50, 90, 0.1, 50, 50));
    box.touchCancelled();
    // The cancel goes to the children even though they were never sent a press.
    EXPECT_EQ(log, (std::vector<std::string>{"button cancelled"}));
    EXPECT_EQ(box.getHoldTimer(), 0.0f);
    // -1 marks that no touch is in progress; TestElement checks for the same value before it
    // accepts a move or a release.
    EXPECT_EQ(box.getTouchStartX(), -1);
    // Dragged 40 past the start, the content springs back.
    EXPECT_EQ(box.getScrollPhase(), PxUIElement::ScrollSpringingBack);
}

}  // namespace
