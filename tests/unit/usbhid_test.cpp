// USB HID: the joystick report handed to HID_Write and its timing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/model.h"
#include "mixer.h"
#include "protocol/ppmout.h"
#include "protocol/protocol.h"
#include "protocol/usbhid.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/devices.h"

namespace {

// The last report the USB joystick was handed, as signed bytes.
std::vector<int> report()
{
    // hid_written keeps only the latest report, so a test that needs an earlier one must read it
    // before advancing the clock. The cast to s8 makes a negative axis byte compare as a negative
    // number.
    EXPECT_EQ(hid_written.len, USBHID_REPORT_LEN);
    return std::vector<int>((const s8 *)hid_written.data, (const s8 *)hid_written.data + USBHID_REPORT_LEN);
}

u32 reports()
{
    return hid_written.count;
}

class UsbHidTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_USBHID;
        // Eight axes plus four buttons use all twelve channels.
        Model.num_channels = 12;
    }
    // Deinitialising stops the timer, which would otherwise still be armed when the next test
    // starts.
    void TearDown() override { USBHID_Cmds(PROTOCMD_DEINIT); }
};

TEST_F(UsbHidTest, ReportCarriesEightAxesInPercentAndFourButtons)
{
    // Values are hundredths of a percent divided by 100 toward zero, then limited to 127 either
    // way: -20000 becomes -127, 5050 becomes 50, -99 becomes 0 and -101 becomes -1.
    const s32 values[12] = {-20000, 12750, 10000, -10000, 5050, -99, 100, -101, 100, 99, 5000, -5000};
    for (int i = 0; i < 12; i++)
        Channels[i] = values[i];
    USBHID_Cmds(PROTOCMD_INIT);
    EXPECT_EQ(trainer::num_channels, 12);
    EXPECT_EQ(PrevXferComplete, 1);
    CLOCK_AdvanceMs(1000);
    EXPECT_EQ(reports(), 1u);
    // Buttons: channel 9 at 1 %, channel 10 at 0.99 % (0), channel 11 at 50 %, channel 12 negative
    EXPECT_EQ(report(), (std::vector<int>{-127, 127, 100, -100, 50, 0, 1, -1, 0x05}));
}

TEST_F(UsbHidTest, ChannelsBeyondTheModelsCountReadZero)
{
    Model.num_channels = 3;
    // With all twelve inputs at full, a zero in the report can only come from the channel limit.
    for (int i = 0; i < 12; i++)
        Channels[i] = 10000;
    USBHID_Cmds(PROTOCMD_INIT);
    CLOCK_AdvanceMs(1000);
    // Button i counts while i is below the channel count
    EXPECT_EQ(report(), (std::vector<int>{100, 100, 100, 0, 0, 0, 0, 0, 0x07}));
}

TEST_F(UsbHidTest, ReportsFollowEveryFiftyThousand)
{
    USBHID_Cmds(PROTOCMD_INIT);
    CLOCK_AdvanceMs(1000);
    EXPECT_EQ(reports(), 1u);
    Channels[0] = 3000;
    // One tick short of the period must not send. The value 30 afterwards shows that Channels is
    // read when the report is built.
    CLOCK_AdvanceMs(50000 - 1);
    EXPECT_EQ(reports(), 1u);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(reports(), 2u);
    EXPECT_EQ(report()[0], 30);
}

TEST_F(UsbHidTest, WaitsWhileThePreviousTransferIsPending)
{
    USBHID_Cmds(PROTOCMD_INIT);
    // This must follow INIT, which sets the flag to 1.
    PrevXferComplete = 0;
    CLOCK_AdvanceMs(1000 + 50000 * 3);
    EXPECT_EQ(reports(), 0u);
    PrevXferComplete = 1;
    // Periods that passed while waiting are not made up: a single report goes out at the next
    // timer call.
    CLOCK_AdvanceMs(50000);
    EXPECT_EQ(reports(), 1u);
}

TEST_F(UsbHidTest, DeinitStopsTheReports)
{
    USBHID_Cmds(PROTOCMD_INIT);
    CLOCK_AdvanceMs(1000);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_DEINIT), 0);
    CLOCK_AdvanceMs(200000);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(USBHID_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
}

} // namespace
