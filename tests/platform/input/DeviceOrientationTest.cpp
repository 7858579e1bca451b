// Device orientation handler: the tablet's code table, repeated codes, codes while unfocused, focus return.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Message.h"
#include "platform/input/DeviceOrientationHandler.h"

namespace {

using namespace Qel::Vimble;

// Sends raw orientation codes to the tablet's handler and collects the standard orientations it
// announces. The fixture sends a show message after Init, since codes that arrive while the
// application is hidden are dropped. Tests compare the whole sequence, so an extra announcement
// fails as surely as a missing one.
struct Heard : IDeviceOrientationListener {
    std::vector<int> orientations;
    void OnDeviceOrientationChange(void*, Orientation o) override { orientations.push_back(o); }
};

class DeviceOrientationTest : public ::testing::Test {
protected:
    void SetUp() override {
        handler.Init(nullptr, nullptr, nullptr);
        handler.AddDeviceOrientationListener(&heard);
        handler.HandleMessage(Message::kMsgStdShow, nullptr);
    }
    void Code(int code) {
        Message message;
        message.SetInt(0, code);
        handler.HandleMessage(Message::kMsgRawDeviceOrientationChanged, &message);
    }
    DeviceOrientationQnx handler;
    Heard heard;
};

TEST_F(DeviceOrientationTest, CodeTable) {
    const int expected[] = {2, 8, 1, 4, 16, 32, 0, 0, 0};
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(handler.RawToStdOrientation(codes[i]), expected[i]) << codes[i];
    for (int o : {0, 1, 2, 4, 8, 16, 32})
        EXPECT_TRUE(DeviceOrientationHandler::IsValidOrientation(static_cast<Orientation>(o))) << o;
    // Here a value is a single bit or 0. 3 has two bits and is refused, although a display accepts
    // it as a set of orientations.
    for (int o : {3, 64, -1})
        EXPECT_FALSE(DeviceOrientationHandler::IsValidOrientation(static_cast<Orientation>(o))) << o;
}

TEST_F(DeviceOrientationTest, RepeatsAreDroppedAndCodeSixIsNone) {
    Code(2);
    Code(2);
    Code(0);
    Code(2);
    Code(6);
    // Five codes give four calls: the second 2 maps to 1 again and is dropped, and 6 maps to 0.
    EXPECT_EQ(heard.orientations, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(handler.GetDeviceOrientation(), kOrientationNone);
}

TEST_F(DeviceOrientationTest, CodesWhileHiddenAreLostAndFocusReturnReportsNone) {
    Code(1);
    handler.HandleMessage(Message::kMsgStdHide, nullptr);
    EXPECT_FALSE(handler.IsEnabled());
    Code(3);
    handler.HandleMessage(Message::kMsgStdShow, nullptr);
    // Code 1 gave the 8. Code 3 would give 4 but came while hidden, and it is not delivered later;
    // the 0 is the reset to no orientation.
    EXPECT_EQ(heard.orientations, (std::vector<int>{8, 0}));
    handler.Shutdown();
    Code(2);
    EXPECT_EQ(heard.orientations.size(), 2u);
}

}  // namespace
