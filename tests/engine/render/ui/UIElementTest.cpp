// Elements: alignment to the parent and the previous sibling, alpha, animations, gesture responses and the
// layout records read through the tests' factory.

#include <gtest/gtest.h>

#include <memory>

#include "content/uilayout/LayoutRecordWriter.h"
#include "engine/render/PxUISettings.h"
#include "tests/engine/render/ui/TestElements.h"

namespace {

using pellix::PxUIElement;
using qvtest::TestContainer;
using qvtest::TestElement;
namespace UiLayout = Quorvane::Content::UiLayout;

// Alignment and anchor are plain integers, cast to the enums in the test, so a value outside the
// enum such as 9 can be tried. first is the x right after the alignment is set, second the x after
// it is calculated once more.
struct AlignCase {
    const char* what;
    int32_t align, anchor;
    int32_t parentWidth, parentPadding;
    int32_t localX, width;
    int32_t first, second;
};

TEST(PxUIElement, HorizontalAlignmentToTheParentAndAfterARepeat) {
    // Centre: 400 / 2 - 100 / 2 = 150, whatever x was before. With the left anchor the width is
    // not taken off and the old x is added: 10 + 200 = 210, then 210 + 200 = 410. Right: 400 - 100
    // - 20 / 2 = 290. Left of a previous sibling that does not exist: 0 - (100 - 1) = -99.
    const AlignCase cases[] = {
        {"centre, automatic anchor: starts afresh", 2, 0, 400, 0, 10, 100, 150, 150},
        {"centre, left anchor: the reference adds up", 2, 1, 400, 0, 10, 100, 210, 410},
        {"right keeps half the padding", 3, 0, 400, 20, 0, 100, 290, 290},
        {"left of a missing previous: anchor only", 4, 0, 400, 0, 0, 100, -99, -99},
        {"left: the parent's edge", 1, 0, 400, 0, 7, 100, 7, 7},
        {"an alignment past 6 adds nothing", 9, 0, 400, 0, 7, 100, 7, 7},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestContainer parent;
        parent.setLocalBounds(0, 0, c.parentWidth, 300);
        parent.setBorderPadding(c.parentPadding, 0);
        auto* child = new TestElement;
        child->setLocalBounds(c.localX, 0, c.width, 20);
        parent.addChildElement(child);
        // The anchor goes in before the alignment, because setAlignH recalculates the position at
        // once and the first expected x already depends on both.
        child->setAnchorH(PxUIElement::AnchorH(c.anchor));
        child->setAlignH(PxUIElement::AlignH(c.align));
        EXPECT_EQ(child->getLocalBounds().x, c.first);
        // Repeating the calculation shows whether the result feeds back into itself; of these
        // cases just the centre with a left anchor moves again.
        child->calculateAlignment();
        EXPECT_EQ(child->getLocalBounds().x, c.second);
    }
}

// The child's own y acts as the gap below its sibling: 30 + 40 + 5 = 75. The parent sits at 0
// without padding, so the world y is the same.
TEST(PxUIElement, VerticalAlignmentBelowThePreviousSibling) {
    TestContainer parent;
    parent.setLocalBounds(0, 0, 400, 300);
    auto* first = new TestElement;
    first->setLocalBounds(0, 30, 50, 40);
    parent.addChildElement(first);
    auto* second = new TestElement;
    second->setLocalBounds(0, 5, 50, 10);
    parent.addChildElement(second);
    second->setAnchorV(PxUIElement::ANCHOR_V_TOP);
    second->setAlignV(PxUIElement::ALIGN_V_BELOW_PREVIOUS);
    EXPECT_EQ(second->getLocalBounds().y, 75);
    EXPECT_EQ(second->getWorldBounds().y, 75);
    // The first child has no previous sibling: the same alignment leaves it where it is.
    first->setAnchorV(PxUIElement::ANCHOR_V_TOP);
    first->setAlignV(PxUIElement::ALIGN_V_BELOW_PREVIOUS);
    EXPECT_EQ(first->getLocalBounds().y, 30);
}

// World position is the parent's position plus its padding plus the local one: 100 + 10 + 150 =
// 260 and 50 + 5 + 20 = 75.
TEST(PxUIElement, WorldAndClipBoundsFollowTheParent) {
    TestContainer parent;
    parent.setLocalBounds(100, 50, 200, 100);
    parent.setBorderPadding(10, 5);
    auto* child = new TestElement;
    child->setLocalBounds(150, 20, 100, 30);
    parent.addChildElement(child);
    EXPECT_EQ(child->getWorldBounds().x, 260);
    EXPECT_EQ(child->getWorldBounds().y, 75);
    // Clipped to the parent's right edge at 300.
    EXPECT_EQ(child->getClipBounds().x, 260);
    // The parent ends at 100 + 200 = 300, and the clip reaches that edge without taking off the
    // padding: 300 - 260 = 40.
    EXPECT_EQ(child->getClipBounds().width, 40);
    // Moving the parent updates the children's stored world bounds in the same call; no update or
    // render comes between.
    parent.move(10, 0);
    EXPECT_EQ(child->getWorldBounds().x, 270);
}

// The element's own alpha is limited to the range 0 to 1 before it is multiplied by the parent's,
// so 1.5 under a parent at 0.5 gives 0.5 and not 0.75. An alpha of 0 makes isVisible false without
// touching m_bVisible.
TEST(PxUIElement, AlphaIsClampedAndMultipliesDownTheTree) {
    TestContainer parent;
    auto* child = new TestElement;
    parent.addChildElement(child);
    parent.setAlpha(0.5f);
    child->setAlpha(1.5f);
    EXPECT_EQ(child->getAlpha(), 1.0f);
    EXPECT_EQ(child->getEffectiveAlpha(), 0.5f);
    EXPECT_TRUE(child->isVisible());
    child->setAlpha(-1.0f);
    EXPECT_EQ(child->getAlpha(), 0.0f);
    EXPECT_FALSE(child->isVisible());
    // A hidden element takes no touches.
    int32_t response = -1;
    pellix::PxTouchArgs at;
    EXPECT_FALSE(child->touchBegan(response, at));
}

// The static default is copied into the element by its constructor: framed still has 4 after the
// default has gone to 0.
TEST(PxUIElement, EveryElementTakesTheDefaultFrameWidthWhenMade) {
    pellix::PxUISettings::m_iDefaultFrameWidth = 4;
    TestElement framed;
    pellix::PxUISettings::m_iDefaultFrameWidth = 0;
    TestElement plain;
    EXPECT_EQ(framed.getFrameWidth(), 4);
    EXPECT_EQ(plain.getFrameWidth(), 0);
}

// Counts the callbacks and keeps the last animation id passed. The callback is a plain function
// with a data pointer, so record is static and gets its object through data; the object must
// outlive the animation.
struct Completion {
    int calls = 0;
    unsigned long id = 0;
    static void record(unsigned long id, void* data) {
        auto* c = static_cast<Completion*>(data);
        ++c->calls;
        c->id = id;
    }
};

TEST(PxUIElement, ADelayedAnimationRunsAfterItsDelayAndCallsBackOnce) {
    TestElement e;
    Completion done;
    // Opens a definition: setters called from here until commitAnimation give the animation its
    // targets instead of changing the element.
    e.initAnimation(42, 1.0f, pellix::InterpolationLinear, 0.5f);
    e.setAlpha(0.0f);
    e.setAnimationCompleteCB(&Completion::record, &done);
    e.commitAnimation();
    EXPECT_EQ(e.getAlpha(), 1.0f) << "defining an animation applies nothing";

    // Frames of 1/8 s: the delay falls to one step after three frames, and the fourth frame runs.
    for (int frame = 1; frame <= 3; ++frame) {
        e.update(0.125f);
        EXPECT_EQ(e.getAlpha(), 1.0f) << "frame " << frame;
    }
    // The frame that uses up the delay already runs a full step: 1 - 0.125 = 0.875.
    e.update(0.125f);
    EXPECT_FLOAT_EQ(e.getAlpha(), 0.875f);
    // Frames 4 to 10 are seven steps of the animation, 0.875 s, so it is one step short of its end
    // and must not have called back yet.
    for (int frame = 5; frame <= 10; ++frame) e.update(0.125f);
    EXPECT_EQ(done.calls, 0);
    e.update(0.125f);
    EXPECT_EQ(e.getAlpha(), 0.0f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.id, 42u);
    EXPECT_EQ(e.getAnimationCount(), 0);
    // The finished animation has been removed from the element, so a further frame finds nothing
    // to complete a second time.
    e.update(0.125f);
    EXPECT_EQ(done.calls, 1);
}

// Width and height are not interpolated: they take their new values on commit, while x and y
// travel from 0. Half of the one second gives 50 and 25.
TEST(PxUIElement, APositionAnimationAppliesTheSizeAtOnceAndMovesLater) {
    TestElement e;
    e.setLocalBounds(0, 0, 10, 10);
    e.initAnimation(1, 1.0f, pellix::InterpolationLinear, 0.0f);
    e.setLocalBounds(100, 50, 30, 20);
    e.commitAnimation();
    EXPECT_EQ(e.getLocalBounds().x, 0);
    EXPECT_EQ(e.getLocalBounds().width, 30);
    EXPECT_EQ(e.getLocalBounds().height, 20);
    e.update(0.5f);
    EXPECT_EQ(e.getLocalBounds().x, 50);
    EXPECT_EQ(e.getLocalBounds().y, 25);
    e.update(0.5f);
    EXPECT_EQ(e.getWorldBounds().x, 100);
}

// An update during the definition must neither advance nor start the animation, so after the
// commit 0.5 s is exactly half way: from 1 to 3 gives 2.
TEST(PxUIElement, UncommittedAndCancelledAnimationsChangeNothing) {
    TestElement e;
    Completion done;
    e.initAnimation(1, 1.0f, pellix::InterpolationLinear, 0.0f);
    e.setScale(3.0f);
    e.update(0.5f);  // still being defined: not started
    EXPECT_EQ(e.getScale(), 1.0f);
    e.setAnimationCompleteCB(&Completion::record, &done);
    e.commitAnimation();
    e.update(0.5f);
    EXPECT_FLOAT_EQ(e.getScale(), 2.0f);
    // Cancelling leaves the scale where the last frame put it, neither back at 1 nor on at 3, and
    // removes the animation without calling its callback.
    e.cancelAnimation(1);
    e.update(1.0f);
    EXPECT_FLOAT_EQ(e.getScale(), 2.0f);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(e.getAnimationCount(), 0);
}

// An element has room for two gesture responses, searched by gesture when the touch ends. The
// response is written when the gesture matches and the touch lies inside the element; otherwise
// the caller's value stays.
TEST(PxUIElement, AGestureWritesTheResponseInstalledForIt) {
    struct Case {
        const char* what;
        int32_t gesture;
        int32_t x;
        int32_t expected;
    };
    const Case cases[] = {
        {"the second entry matches", pellix::GestureSwipeLeft, 5, 22},
        {"the first entry matches", pellix::GestureSwipeUp, 5, 11},
        {"a tap is no gesture", pellix::GestureTap, 5, -1},
        {"outside the element", pellix::GestureSwipeLeft, 500, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestElement e;
        e.setLocalBounds(0, 0, 50, 50);
        e.installGestureResponse(pellix::GestureSwipeUp, 11);
        e.installGestureResponse(pellix::GestureSwipeLeft, 22);
        e.installGestureResponse(pellix::GestureSwipeRight, 33);  // both entries are used: ignored
        pellix::PxTouchArgs args;
        args.x = c.x;
        args.y = 5;
        args.gesture = c.gesture;
        // No installed response has the value -1, so finding it afterwards means that nothing was
        // written.
        int32_t response = -1;
        e.touchEnded(response, args);
        EXPECT_EQ(response, c.expected);
    }
}

// Layout records.

std::vector<uint8_t> Record(const UiLayout::ElementRecord& r) {
    return UiLayout::elementRecordBytes(r);
}

// Class byte 0 asks the tests' factory for a plain element. The size is set here because several
// tests rely on 20 by 10.
UiLayout::ElementRecord Plain(uint32_t id) {
    UiLayout::ElementRecord r;
    r.classBytes = {0};
    r.id = id;
    r.width = 20;
    r.height = 10;
    return r;
}

// Class byte 1 and the container flag go together: one picks what the factory makes, the other
// marks the record as having children for the writer.
UiLayout::ElementRecord Container(uint32_t id, std::vector<UiLayout::ElementRecord> children) {
    UiLayout::ElementRecord r;
    r.classBytes = {1};
    r.container = true;
    r.id = id;
    r.width = 200;
    r.height = 100;
    r.children = std::move(children);
    return r;
}

// Gives the caller ownership, or null when the record is refused. The factory and the reader live
// just for this call. end receives the offset where reading stopped, which shows whether a record
// was consumed exactly.
std::unique_ptr<PxUIElement> Read(const std::vector<uint8_t>& bytes, float scale, size_t* end = nullptr) {
    qvtest::TestFactory factory;
    Qel::IO::ByteReader reader(bytes.data(), bytes.size());
    std::unique_ptr<PxUIElement> e(PxUIElement::readXmlElement(reader, &factory, scale));
    if (end) *end = reader.offset();
    return e;
}

// Position, size and padding are multiplied by the scale, so x 10 becomes 20 and y -3 becomes -6;
// alpha, z index and frame width are not. Colour bytes are divided by 255: 51 / 255 = 0.2.
TEST(PxUIElementRecord, ARecordIsScaledExceptItsFrameWidth) {
    UiLayout::ElementRecord r = Plain(7);
    r.x = 10;
    r.y = -3;
    r.paddingX = 3;
    r.alpha = 0.5f;
    r.zIndex = 9;
    r.fill[0] = 255;
    r.fill[3] = 51;
    r.frameWidth = 3;
    const std::vector<uint8_t> bytes = Record(r);
    // One class byte and 36 bytes of fields. A change in the layout of the record shows up here
    // before the values are compared.
    ASSERT_EQ(bytes.size(), 1u + 36u);
    size_t end = 0;
    auto e = Read(bytes, 2.0f, &end);
    ASSERT_TRUE(e);
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(e->getID(), 7u);
    EXPECT_EQ(e->getLocalBounds().x, 20);
    EXPECT_EQ(e->getLocalBounds().y, -6);
    EXPECT_EQ(e->getLocalBounds().width, 40);
    EXPECT_EQ(e->getLocalBounds().height, 20);
    EXPECT_EQ(e->getBorderPaddingX(), 6);
    EXPECT_EQ(e->getFrameWidth(), 3);
    EXPECT_EQ(e->getAlpha(), 0.5f);
    EXPECT_EQ(e->getZIndex(), 9);
    EXPECT_EQ(e->getFillColor().r, 1.0f);
    EXPECT_FLOAT_EQ(e->getFillColor().a, 0.2f);
}

// The inner container stands between two plain children, so the reader has to finish its nested
// list exactly where the next sibling begins; otherwise Plain(11) or the end offset would come out
// wrong.
TEST(PxUIElementRecord, AContainerRecordHoldsItsChildrenInOrder) {
    UiLayout::ElementRecord inner = Container(2, {Plain(3)});
    inner.containerType = pellix::PxUIContainer::CONTAINER_VERTICAL;
    const std::vector<uint8_t> bytes = Record(Container(1, {Plain(10), inner, Plain(11)}));
    size_t end = 0;
    auto root = Read(bytes, 1.0f, &end);
    ASSERT_TRUE(root);
    EXPECT_EQ(end, bytes.size());
    auto* c = dynamic_cast<pellix::PxUIContainer*>(root.get());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->getChildren().getSize(), 3);
    auto* second = static_cast<PxUIElement*>(c->getChildren().atIndex(1));
    EXPECT_EQ(second->getID(), 2u);
    EXPECT_EQ(static_cast<pellix::PxUIContainer*>(second)->getContainerType(),
              pellix::PxUIContainer::CONTAINER_VERTICAL);
    // Element 3 is a grandchild of the root, so finding it shows that the search goes below the
    // direct children.
    EXPECT_EQ(pellix::PxUIContainer::findByID(c, 3)->getParent(), second);
}

TEST(PxUIElementRecord, AContainerWithoutASizeFitsItsChildren) {
    UiLayout::ElementRecord child = Plain(2);
    child.x = 5;
    child.y = 5;
    UiLayout::ElementRecord root = Container(1, {child});
    // A width of 0 is enough for both dimensions to be refitted: the height of 100 is replaced as
    // well. The result is the extent of the child, 20 by 10, without its offset of 5.
    root.width = 0;
    auto e = Read(Record(root), 1.0f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getLocalBounds().width, 20);
    EXPECT_EQ(e->getLocalBounds().height, 10);
}

TEST(PxUIElementRecord, EveryCutOfARecordFailsWithoutReadingPastTheEnd) {
    const std::vector<uint8_t> whole = Record(Container(1, {Plain(2), Container(3, {Plain(4)}), Plain(5)}));
    // The uncut record has to be readable first; otherwise the failures below would say nothing
    // about the cuts.
    ASSERT_TRUE(Read(whole, 1.0f));
    testing::internal::CaptureStdout();
    // Starts at 0, so an empty buffer is refused too. A container whose children are cut short
    // gives null, not a tree with the children read so far.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A copy of exactly the cut length, so that AddressSanitizer sees any read past it.
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        EXPECT_FALSE(Read(part, 1.0f)) << "cut at " << cut;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR:  UI layout record:"), std::string::npos);
}

// An unknown class is treated differently from a cut record: the root survives with the children
// before it. Plain(4) is lost although its bytes are complete, since reading stops at the unknown
// child.
TEST(PxUIElementRecord, AChildTheFactoryDoesNotMakeEndsTheListButKeepsTheContainer) {
    UiLayout::ElementRecord unknown = Plain(3);
    unknown.classBytes = {9};
    const std::vector<uint8_t> bytes = Record(Container(1, {Plain(2), unknown, Plain(4)}));
    auto root = Read(bytes, 1.0f);
    ASSERT_TRUE(root);
    auto* c = static_cast<pellix::PxUIContainer*>(root.get());
    ASSERT_EQ(c->getChildren().getSize(), 1);
    EXPECT_EQ(static_cast<PxUIElement*>(c->getChildren().getFirst())->getID(), 2u);
    // The same list read on its own reports the stop.
    qvtest::TestFactory factory;
    // The list begins with its count in two bytes, low byte first: 3, 0 means three children.
    std::vector<uint8_t> list = {3, 0};
    for (const auto& r : {Plain(2), unknown, Plain(4)}) {
        const auto b = Record(r);
        list.insert(list.end(), b.begin(), b.end());
    }
    Qel::IO::ByteReader reader(list.data(), list.size());
    TestContainer holder;
    // False reports the early stop, yet the child read before it stays in the holder.
    EXPECT_FALSE(pellix::PxUIContainer::readXmlChildElements(reader, &holder, &factory, 1.0f));
    EXPECT_EQ(holder.getChildren().getSize(), 1);
}

TEST(PxUIElementRecord, ContainersNestedTooDeeplyAreRefused) {
    const auto nested = [](int depth) {
        UiLayout::ElementRecord r = Plain(99);
        // Wraps the plain element in depth containers, from the inside out. The element itself
        // does not count towards the limit, so exactly kMaxRecordDepth containers still pass.
        for (int i = 0; i < depth; ++i) r = Container(uint32_t(i), {r});
        return Record(r);
    };
    EXPECT_TRUE(Read(nested(pellix::PxUIContainer::kMaxRecordDepth), 1.0f));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Read(nested(pellix::PxUIContainer::kMaxRecordDepth + 1), 1.0f));
    // Checks the reason given, as a malformed record would also return null.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("nest deeper"), std::string::npos);
}

}  // namespace
