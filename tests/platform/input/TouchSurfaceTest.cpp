// Touch surface: standard ids, move filtering, cancels on size, orientation and hide, orientation transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Message.h"
#include "platform/input/Touchscreen.h"

namespace {

using namespace Qel::Vimble;

// Feeds raw touches to a TouchSurface and compares the pointer calls that come out, written as
// text. A raw id stands for a touch only until that touch ends, while listeners get a standard id
// that starts at 1 and is not used again. Positions are turned into the current orientation before
// they are stored and reported. A change of size or orientation, or a hide, cancels what is
// active. The last test reaches the surface through TouchScreenQnx and its messages instead of
// direct calls.
struct Recorder : IPointerListener {
    std::vector<std::string> calls;
    void Add(const char* kind, unsigned id, float x, float y) {
        calls.push_back(std::string(kind) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)));
    }
    void OnPointerDown(void*, unsigned id, float x, float y) override { Add("down", id, x, y); }
    void OnPointerMove(void*, unsigned id, float x, float y) override { Add("move", id, x, y); }
    void OnPointerUp(void*, unsigned id, float x, float y) override { Add("up", id, x, y); }
    void OnPointerCancel(void*, unsigned id, float x, float y) override { Add("cancel", id, x, y); }
};

class TouchSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.Init(nullptr, nullptr, nullptr);
        surface.AddPointerListener(&recorder);
        // The size is needed for mirroring positions in the rotated orientations. It is set before
        // any touch, since a change would cancel active pointers.
        surface.SetSize(1024, 600);
        surface.SetEnabled(true);
    }
    using Calls = std::vector<std::string>;
    TouchSurface surface;
    Recorder recorder;
};

TEST_F(TouchSurfaceTest, EveryTouchGetsANewStandardId) {
    surface.OnRawTouchDown(7, 10, 20);
    surface.OnRawTouchDown(9, 30, 40);
    surface.OnRawTouchUp(7, 11, 21);
    // Raw id 7 is free again after its up, so this is a new touch with id 3 and not a return of
    // pointer 1.
    surface.OnRawTouchDown(7, 50, 60);
    EXPECT_EQ(recorder.calls, (Calls{"down 1 10 20", "down 2 30 40", "up 1 11 21", "down 3 50 60"}));
    EXPECT_EQ(surface.GetActivePointerCount(), 2u);
    EXPECT_FALSE(surface.IsPointerActive(1));
    // Pointer 3 lies exactly on the corner of the zone, and the edge counts as inside. In the next
    // check pointer 2 has x 30, one short of 31.
    EXPECT_TRUE(surface.IsPointerInZone(3, 50, 60, 50, 60));
    EXPECT_FALSE(surface.IsPointerInZone(2, 31, 0, 100, 100));
    // Without an id any active pointer will do: pointer 2 at 30, 40 is inside, pointer 3 at 50, 60
    // is not.
    EXPECT_TRUE(surface.IsPointerInZone(0, 0, 40, 60));
}

TEST_F(TouchSurfaceTest, RepeatedDownIsAMoveOnlyWhenThePositionChanges) {
    surface.OnRawTouchDown(0, 100, 120);
    surface.OnRawTouchDown(0, 100, 120);
    surface.OnRawTouchMove(0, 300, 200);
    surface.OnRawTouchUp(5, 1, 1);  // not active: ignored
    surface.OnRawTouchCancel(5, 1, 1);
    surface.OnRawTouchMove(4, 1, 2);  // a move of an unknown id starts a touch
    // Six raw events give three calls. The ignored up and cancel of raw id 5 use up no standard id
    // either, so the next touch gets 2.
    EXPECT_EQ(recorder.calls, (Calls{"down 1 100 120", "move 1 300 200", "down 2 1 2"}));
    float x = -5, y = -5;
    EXPECT_FALSE(surface.GetPosition(9, x, y));
    // A failed lookup leaves the caller's variables as they were.
    EXPECT_EQ(x, -5);
    ASSERT_TRUE(surface.GetPosition(1, x, y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

TEST_F(TouchSurfaceTest, SizeOrientationAndHideCancelActivePointers) {
    surface.OnRawTouchDown(0, 5, 6);
    surface.OnRawTouchDown(1, 7, 8);
    surface.SetSize(1024, 600);  // unchanged: nothing
    EXPECT_EQ(recorder.calls.size(), 2u);
    surface.SetSize(600, 1024);
    EXPECT_EQ(recorder.calls, (Calls{"down 1 5 6", "down 2 7 8", "cancel 1 5 6", "cancel 2 7 8"}));

    recorder.calls.clear();
    // The size change ended the earlier touch of raw id 0, so this down starts pointer 3 instead
    // of counting as a move.
    surface.OnRawTouchDown(0, 1, 1);
    surface.SetOrientation(kOrientationRotate180);
    // The cancel repeats the position as it was reported, 1, 1, and does not turn it into the new
    // orientation.
    EXPECT_EQ(recorder.calls, (Calls{"down 3 1 1", "cancel 3 1 1"}));

    recorder.calls.clear();
    // Mirrored on both axes: x is 600 - 1 - 1 = 598 and y is 1024 - 1 - 1 = 1022. The last touch,
    // at 3, 3, gives 596 and 1020 the same way.
    surface.OnRawTouchDown(0, 1, 1);
    surface.HandleMessage(Message::kMsgStdHide, nullptr);
    surface.OnRawTouchDown(0, 2, 2);
    surface.HandleMessage(Message::kMsgStdShow, nullptr);
    surface.OnRawTouchDown(0, 3, 3);
    // Rotated by 180 on a 600 x 1024 surface; the touch dropped while hidden still used up id 5.
    EXPECT_EQ(recorder.calls, (Calls{"down 4 598 1022", "cancel 4 598 1022", "down 6 596 1020"}));
}

// On 1024 x 600, the point 10, 20 turned by 90 gives x = 20 and y = 1024 - 1 - 10 = 1013; by 270
// it gives x = 600 - 1 - 20 = 579 and y = 10. Face up is no rotation and leaves the point alone.
TEST_F(TouchSurfaceTest, PositionsAreTurnedIntoTheOrientation) {
    struct Case {
        Orientation orientation;
        float x, y, expectX, expectY;
    } cases[] = {
        {kOrientationNormal, 10, 20, 10, 20},     {kOrientationRotate90, 10, 20, 20, 1013},
        {kOrientationRotate180, 0, 0, 1023, 599}, {kOrientationRotate270, 10, 20, 579, 10},
        {kOrientationFaceUp, 10, 20, 10, 20},
    };
    for (const Case& c : cases) {
        surface.SetOrientation(c.orientation);
        recorder.calls.clear();
        surface.OnRawTouchDown(0, c.x, c.y);
        float x = 0, y = 0;
        unsigned id = 0;
        // The standard id grows with each case, so it is searched for. The up that closes each
        // round leaves only one active pointer to find.
        for (unsigned candidate = 1; candidate < 100; ++candidate)
            if (surface.IsPointerActive(candidate)) id = candidate;
        ASSERT_TRUE(surface.GetPosition(id, x, y));
        EXPECT_EQ(x, c.expectX) << c.orientation;
        EXPECT_EQ(y, c.expectY) << c.orientation;
        surface.OnRawTouchUp(0, c.x, c.y);
    }
}

TEST(TouchScreenModule, TakesRawPointerMessagesOnlyFromTheTouchScreenSource) {
    TouchScreenQnx screen;
    screen.Init(nullptr, nullptr, nullptr);
    screen.GetTouchSurface().SetEnabled(true);
    Recorder recorder;
    screen.AddPointerListener(&recorder);
    Message fromTouch, fromElsewhere;
    fromTouch.mSourceTypeId = kModuleTypeIdTouchScreen;
    fromElsewhere.mSourceTypeId = kModuleTypeIdVirtualKeyboard;
    // Both messages get the same position and raw id, so the source type is the only difference
    // between them.
    for (Message* m : {&fromTouch, &fromElsewhere}) {
        m->SetFloat(0, 100);
        m->SetFloat(1, 120);
        m->SetUInt(2, 0);
    }
    // Returns true although the touch is ignored; only the missing call in the recorder shows
    // that.
    EXPECT_TRUE(screen.HandleMessage(Message::kMsgRawPointerDown, &fromElsewhere));
    EXPECT_TRUE(screen.HandleMessage(Message::kMsgRawPointerDown, &fromTouch));
    Message size;
    size.SetUInt(0, 600);
    size.SetUInt(1, 1024);
    screen.HandleMessage(Message::kMsgStdDisplaySizeChanged, &size);
    screen.HandleMessage(Message::kMsgRawPointerDown, &fromTouch);
    // The message has no content, yet its arrival alone cancels the active pointer.
    screen.HandleMessage(Message::kMsgStdDisplayOrientationChanged, nullptr);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"down 1 100 120", "cancel 1 100 120", "down 2 100 120", "cancel 2 100 120"}));
    EXPECT_EQ(screen.GetPointerCountMax(), 0xFFFFFFFFu);
    screen.Shutdown();
}

}  // namespace
