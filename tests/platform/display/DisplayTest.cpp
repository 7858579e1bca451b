// The portable display module: graphics-context creation rules, orientation support, raw-to-standard size and
// orientation with their notifications, raw message filtering by display index; the tablet's angle tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Message.h"
#include "platform/display/DisplayQnx.h"

namespace {

using namespace Qel::Vimble;

// Runs the shared Display logic on a platform subclass that makes views without a screen and
// records each raw angle it is told to set. The fixture initialises the display first and
// registers its listener afterwards, so what Init does shows up in nativeCalls but not among the
// notifications. From then on a test either calls the display directly or hands it raw messages,
// and compares the ordered text of what was announced. The angle conversions come from DisplayQnx,
// whose two tables the last test checks without a fixture.
class TestDisplay : public Display {
public:
    bool IsNativeViewTypeSupported(NativeViewType type) override { return type == kNativeViewTypeDSA; }
    bool CreateView(NativeViewType type) override {
        // The type stored here is all that differs between the refused and the accepted DSA
        // context in the context test: the base class looks at it to decide whether a fitting view
        // exists.
        mNativeViewType = type;
        return true;
    }
    void DestroyView() override { mNativeViewType = kNativeViewTypeNone; }
    void SetNativeOrientation(int raw) override { nativeCalls.push_back(raw); }
    int StdToRawOrientation(Orientation o) override { return DisplayQnx::StdToRaw(o); }
    Orientation RawToStdOrientation(int raw) override { return DisplayQnx::RawToStd(raw); }
    unsigned GetDefaultWidth() const override { return 1024; }
    unsigned GetDefaultHeight() const override { return 600; }
    std::vector<int> nativeCalls;
};

// Both interfaces write into one list, so the order of size, orientation and context events can be
// compared as well as their content. Orientations appear as their enum numbers: 2 for a rotation
// by 90 degrees, 8 for 270.
struct Listener : IDisplayListener, IDisplayContextListener {
    std::vector<std::string> calls;
    void OnDisplayResize(void*, unsigned w, unsigned h) override {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    void OnDisplayOrientationChange(void*, Orientation o) override {
        calls.push_back("orientation " + std::to_string(o));
    }
    void OnDisplayContextLost(void*) override { calls.push_back("lost"); }
    void OnDisplayContextReset(void*) override { calls.push_back("reset"); }
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.Init(nullptr, &info, nullptr);
        display.AddDisplayListener(&listener);
        display.AddDisplayContextListener(&listener);
    }
    void TearDown() override { display.Shutdown(); }
    using Calls = std::vector<std::string>;
    // Declared before the display because Init receives its address: members are destroyed in
    // reverse order, so the info outlives the display that was given it.
    ModuleInfo info{0, "Display0", "display 0", kModuleTypeIdDisplay, nullptr};
    TestDisplay display;
    Listener listener;
};

TEST_F(DisplayTest, InitSetsTheNaturalOrientationAndDefaultSize) {
    EXPECT_EQ(display.GetOrientation(), kOrientationNormal);
    EXPECT_EQ(display.GetWidth(), 1024u);
    EXPECT_EQ(display.GetHeight(), 600u);
    // Init passes the natural orientation to the platform exactly once, as raw angle 0.
    EXPECT_EQ(display.nativeCalls, std::vector<int>{0});
    float x = 1, y = 1;
    display.GetDpi(x, y);
    EXPECT_EQ(x, IDisplay::kDpiUnknown);
    EXPECT_FALSE(display.Resize(10, 10));
}

// A context needs a view of the matching type and no context already in place. The steps go from
// no view, through the wrong types, to one success, a refused second context and a destroy that is
// repeated with nothing left to destroy.
TEST_F(DisplayTest, GraphicsContextNeedsTheMatchingViewAndOnlyOneExists) {
    EXPECT_FALSE(display.CreateGraphicsContext(kGraphicsImplementationOpenGLES20));  // no view of type 6
    EXPECT_EQ(display.GetGraphicsInterface("Qel::Graphics::IOpenGLES20"), nullptr);
    EXPECT_FALSE(display.CreateGraphicsContext(kGraphicsImplementationDSA));
    ASSERT_TRUE(display.CreateView(kNativeViewTypeDSA));
    // The DSA view exists now, so these refusals come from the type alone. They must also leave no
    // context behind, or the DSA creation after the loop would be refused as a second one.
    for (GraphicsImplementationType type : {kGraphicsImplementationOpenGLES11, kGraphicsImplementationOpenGLES20And11,
                                            kGraphicsImplementationNone, kGraphicsImplementationOpenGLES20})
        EXPECT_FALSE(display.CreateGraphicsContext(type)) << type;
    ASSERT_TRUE(display.CreateGraphicsContext(kGraphicsImplementationDSA));
    EXPECT_FALSE(display.CreateGraphicsContext(kGraphicsImplementationDSA));
    EXPECT_EQ(display.GetGraphicsContextImplementationType(), kGraphicsImplementationDSA);
    // Having a context is not enough: the interface asked for by name must belong to its
    // implementation.
    EXPECT_EQ(display.GetGraphicsInterface("Qel::Graphics::IOpenGLES20"), nullptr);
    display.DestroyGraphicsContext();
    EXPECT_EQ(display.GetGraphicsContextImplementationType(), kGraphicsImplementationNone);
    display.DestroyGraphicsContext();
}

TEST_F(DisplayTest, OrientationsAreSubsetsOfTheFourRotations) {
    // The value is a set of bits within 15. 3 is 1 + 2 and passes, 0 is the empty set and passes,
    // while 17 is 16 + 1 and fails because of the 16.
    for (int o : {0, 1, 3, 15}) EXPECT_TRUE(display.IsSupportedOrientation(static_cast<Orientation>(o))) << o;
    for (int o : {16, 17, 32}) EXPECT_FALSE(display.IsSupportedOrientation(static_cast<Orientation>(o))) << o;
    EXPECT_EQ(display.GetSupportedOrientations(), 15);
    // Drops the 0 that Init recorded, so that the next checks see only the calls made by this
    // test.
    display.nativeCalls.clear();
    EXPECT_FALSE(display.SetOrientation(kOrientationFaceUp));
    EXPECT_TRUE(display.nativeCalls.empty());
    EXPECT_TRUE(display.SetOrientation(kOrientationNormal));  // reaches the platform, notifies nobody
    EXPECT_EQ(display.nativeCalls, std::vector<int>{0});
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(display.SetOrientation(kOrientationRotate270));
    EXPECT_EQ(listener.calls, Calls{"orientation 8"});
}

// Slot 0 holds the width and slot 1 the height, so the 1024x600 default becomes 600x1024. Nine
// messages give four notifications: repeats, another display's messages and an unknown id add
// none.
TEST_F(DisplayTest, RawMessagesForThisIndexBecomeNotifications) {
    Message size, other, rotation;
    size.SetInt(0, 600);
    size.SetInt(1, 1024);
    other.mSourceId = 1;
    other.SetInt(0, 800);
    other.SetInt(1, 480);
    rotation.SetInt(0, 90);
    EXPECT_TRUE(display.HandleMessage(Message::kMsgRawDisplaySizeChanged, &size));
    display.HandleMessage(Message::kMsgRawDisplaySizeChanged, &size);   // same size: nobody
    display.HandleMessage(Message::kMsgRawDisplaySizeChanged, &other);  // another display's
    display.HandleMessage(Message::kMsgRawDisplayOrientationChanged, &rotation);
    display.HandleMessage(Message::kMsgRawDisplayOrientationChanged, &rotation);
    // A null message carries no source to compare and is taken as meant for this display; the same
    // event from source 1 is dropped, which leaves a single "lost".
    display.HandleMessage(Message::kMsgRawDisplayContextLost, nullptr);
    display.HandleMessage(Message::kMsgRawDisplayContextLost, &other);
    display.HandleMessage(Message::kMsgRawDisplayContextReset, &size);
    // An unknown id also returns true, so the result does not tell whether a message was acted on.
    EXPECT_TRUE(display.HandleMessage(0x12345, nullptr));
    EXPECT_EQ(listener.calls, (Calls{"resize 600x1024", "orientation 2", "lost", "reset"}));
    EXPECT_EQ(display.GetWidth(), 600u);
}

// The list of listeners must survive a removal made from inside a callback. Both sizes differ from
// the one before, so each would reach a registered listener: self hears only 1x2, the fixture's
// listener hears 1x2 and 3x4. The removal also keeps no pointer to self in the display once the
// test body has ended.
TEST_F(DisplayTest, AListenerRemovedDuringANotificationIsSkippedAfterIt) {
    struct SelfRemoving : IDisplayListener {
        Display* display = nullptr;
        int calls = 0;
        void OnDisplayResize(void*, unsigned, unsigned) override {
            ++calls;
            display->RemoveDisplayListener(this);
        }
        void OnDisplayOrientationChange(void*, Orientation) override {}
    } self;
    self.display = &display;
    display.AddDisplayListener(&self);
    Message a, b;
    a.SetInt(0, 1);
    a.SetInt(1, 2);
    b.SetInt(0, 3);
    b.SetInt(1, 4);
    display.HandleMessage(Message::kMsgRawDisplaySizeChanged, &a);
    display.HandleMessage(Message::kMsgRawDisplaySizeChanged, &b);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(listener.calls, (Calls{"resize 1x2", "resize 3x4"}));
}

TEST(DisplayQnxAngles, StandardAndRawOrientations) {
    struct Case {
        Orientation orientation;
        int degrees;
    } cases[] = {{kOrientationNormal, 0},
                 {kOrientationRotate90, 90},
                 {kOrientationRotate180, 180},
                 {kOrientationRotate270, 270}};
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayQnx::StdToRaw(c.orientation), c.degrees);
        EXPECT_EQ(DisplayQnx::RawToStd(c.degrees), c.orientation);
    }
    // Values outside the four rotations have no angle and give -1. Going back, only exact angles
    // count: 45 is not rounded, 360 is not wrapped to 0, and the -1 itself turns into
    // kOrientationNone.
    EXPECT_EQ(DisplayQnx::StdToRaw(kOrientationNone), -1);
    EXPECT_EQ(DisplayQnx::StdToRaw(kOrientationFaceUp), -1);
    EXPECT_EQ(DisplayQnx::RawToStd(45), kOrientationNone);
    EXPECT_EQ(DisplayQnx::RawToStd(-1), kOrientationNone);
    EXPECT_EQ(DisplayQnx::RawToStd(360), kOrientationNone);
}

}  // namespace
