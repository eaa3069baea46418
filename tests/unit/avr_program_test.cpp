// AVR programmer: the serial programming instructions it sends and how it
// reads the answers of a microcontroller on the radio bus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/protocols.h"
#include "protocol/spi/avr_program.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/radio_bus.h"

namespace {

using Lines = std::vector<std::string>;

// A small AVR in programming mode: 4-byte instructions, program memory, page buffer and low fuse.
struct FakeAvr {
    int sync_after = 0;          // Programming Enable attempts that fail before it answers
    // Counts over the life of the object and is not reset between calls.
    int enable_attempts = 0;
    u8 signature[3] = {0x1E, 0x95, 0x0F};
    u8 flash[512];
    // 0xFF in a slot means that nothing was loaded there.
    u8 page[256];
    u8 low_fuse = 0x62;
    bool erase_works = true;
    bool fuse_writes = true;
    int stuck_byte = -1;         // a flash byte that keeps its value when a page is written
    // The instruction being received; each byte is stored at its index as it arrives.
    u8 cmd[4];

    // Flash starts at 0x00 rather than blank 0xFF, so an erase that does nothing can be noticed.
    FakeAvr() { memset(flash, 0x00, sizeof(flash)); memset(page, 0xFF, sizeof(page)); }

    u8 respond(u32 index, u8 out)
    {
        if (index > 3)
            return 0;
        cmd[index] = out;
        // Word address from bytes 1 and 2, used below only once the fourth byte is in.
        unsigned word = (cmd[1] << 8) | cmd[2];
        // The answer comes while the third byte is clocked. With sync_after = 2, attempts 0 and 1
        // fail and the third one gets the echo.
        if (index == 2 && cmd[0] == 0xAC && cmd[1] == 0x53)
            return enable_attempts++ >= sync_after ? 0x53 : 0x00;   // echo of the second byte when in sync
        if (index != 3)
            return 0;
        switch (cmd[0]) {
        case 0x30:
            return cmd[2] < 3 ? signature[cmd[2]] : 0;
        case 0x20:
        case 0x28:
            // 256 words cover the 512 bytes; 0x20 reads the low byte of a word and 0x28 the high
            // byte.
            return word < 256 ? flash[word * 2 + (cmd[0] == 0x28)] : 0xFF;
        case 0x40:
        case 0x48:
            // 128 words fill the 256-byte page buffer; addresses beyond it are ignored.
            if (word < 128)
                page[word * 2 + (cmd[0] == 0x48)] = out;
            return 0;
        case 0x4C:
            // Slots still at 0xFF leave the flash as it was, and the second condition keeps a page
            // near the end inside the array.
            for (unsigned i = 0; i < 256 && word * 2 + i < sizeof(flash); i++) {
                if ((int)(word * 2 + i) != stuck_byte && page[i] != 0xFF)
                    flash[word * 2 + i] = page[i];
            }
            // The buffer is used up by the write, so the next page starts empty.
            memset(page, 0xFF, sizeof(page));
            return 0;
        case 0x50:
            return cmd[1] == 0x00 ? low_fuse : 0;
        case 0xAC:
            if (cmd[1] == 0x80 && erase_works)
                memset(flash, 0xFF, sizeof(flash));
            if (cmd[1] == 0xA0 && fuse_writes)
                low_fuse = out;
            return 0;
        default:
            return 0;
        }
    }
};

u8 avr_responder(void *ctx, int module, u32 index, int three_wire, u8 out)
{
    (void)module;
    (void)three_wire;
    // ctx is the FakeAvr that SetUp registered along with this function.
    return static_cast<FakeAvr *>(ctx)->respond(index, out);
}

class AvrProgram : public ::testing::Test {
protected:
    // The reset comes first, then the responder, and the capture is emptied last so that sent()
    // starts with the test's own traffic.
    void SetUp() override
    {
        test_reset_firmware();
        PROTOSPI_SetResponder(avr_responder, &avr);
        cap.clear();
    }
    // Unhooks the responder, because avr is a member and is gone after the test.
    void TearDown() override { PROTOSPI_SetResponder(nullptr, nullptr); }

    // Every instruction is one chip-select bracket of four bytes.
    Lines sent()
    {
        Lines l;
        for (const radio::Xfer &x : cap.take()) {
            EXPECT_EQ(x.out.size(), 4u) << radio::hex(x.out);
            l.push_back(radio::hex(x.out));
        }
        return l;
    }
    FakeAvr avr;
    radio::Capture cap;
};

TEST_F(AvrProgram, StartReturnsTheSignatureOnceInSync)
{
    avr.sync_after = 2;
    // The signature bytes sit above the sync echo: 0F, 95, 1E from the top, and 0x53 in the low
    // byte.
    EXPECT_EQ(AVR_StartProgram(), 0x0F951E53u);
    EXPECT_EQ(sent(), (Lines{"ac 53 00 00", "ac 53 00 00", "ac 53 00 00", "30 00 00 00", "30 00 01 00",
                             "30 00 02 00"}));
}

TEST_F(AvrProgram, StartGivesUpAfterFiveAttemptsWithoutSync)
{
    avr.sync_after = 5;
    EXPECT_EQ(AVR_StartProgram(), 0u);
    EXPECT_EQ(sent(), Lines(5, "ac 53 00 00"));
}

TEST_F(AvrProgram, StartWaitsFortyMillisecondsBeforeEachAttempt)
{
    avr.sync_after = 1;
    u32 start = CLOCK_getms();
    AVR_StartProgram();
    // One failed and one successful attempt, 2 * 40 ms.
    EXPECT_EQ(CLOCK_getms() - start, 80u);
}

TEST_F(AvrProgram, EraseChecksTheFirstSixtyFourBytes)
{
    EXPECT_EQ(AVR_Erase(), 1);
    Lines l = sent();
    // One erase instruction, then 64 reads: 32 words with two bytes each, so the last address is
    // 0x1f.
    ASSERT_EQ(l.size(), 1u + 64);
    EXPECT_EQ(l[0], "ac 80 00 00");
    EXPECT_EQ(l[1], "20 00 00 00");
    EXPECT_EQ(l[2], "28 00 00 00");
    EXPECT_EQ(l[63], "20 00 1f 00");
    EXPECT_EQ(l[64], "28 00 1f 00");
}

TEST_F(AvrProgram, EraseFailsWhenAByteIsNotBlank)
{
    // The flash then keeps the zeros from the constructor, which are not blank.
    avr.erase_works = false;
    EXPECT_EQ(AVR_Erase(), 0);
}

TEST_F(AvrProgram, ProgramLoadsThePageWritesItAndReadsItBack)
{
    u8 data[4] = {0x0C, 0x94, 0x34, 0x00};
    // Four bytes are two words. Loading counts words from 0 within the page, while the write and
    // the read-back use the real address 0x20, byte 0x40 in the flash.
    EXPECT_EQ(AVR_Program(0x20, data, 4), 1);
    EXPECT_EQ(sent(), (Lines{"40 00 00 0c", "48 00 00 94", "40 00 01 34", "48 00 01 00", "4c 00 20 00",
                             "20 00 20 00", "28 00 20 00", "20 00 21 00", "28 00 21 00"}));
    EXPECT_EQ(avr.flash[0x40], 0x0C);
    EXPECT_EQ(avr.flash[0x43], 0x00);
}

TEST_F(AvrProgram, ProgramReportsTheFirstDifference)
{
    u8 data[4] = {0x11, 0x22, 0x33, 0x44};
    // Byte 67 keeps its 00 from the constructor where 44 was sent; the message names word 0021 and
    // then 1 for the high byte.
    avr.stuck_byte = 0x21 * 2 + 1;               // word 0x21, high byte
    testing::internal::CaptureStdout();
    EXPECT_EQ(AVR_Program(0x20, data, 4), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "@0021.1: 00 != 44\n");
}

TEST_F(AvrProgram, VerifyReadsFromWordZero)
{
    for (int i = 0; i < 6; i++)
        avr.flash[i] = 0xA0 + i;
    u8 good[6] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    EXPECT_EQ(AVR_Verify(good, 6), 1);
    // One read per byte and no write: verifying leaves the chip unchanged.
    EXPECT_EQ(sent().size(), 6u);
    u8 bad[6] = {0xA0, 0xA1, 0xA2, 0x00, 0xA4, 0xA5};
    testing::internal::CaptureStdout();
    EXPECT_EQ(AVR_Verify(bad, 6), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "@0001.1: a3 != 00\n");
}

TEST_F(AvrProgram, ResetFusesWritesTheFactoryLowFuse)
{
    avr.low_fuse = 0xE2;
    EXPECT_EQ(AVR_ResetFuses(), 1);
    EXPECT_EQ(sent(), (Lines{"ac a0 00 62", "50 00 00 00"}));
    // With the write ignored, the read-back still finds 0xE2, so the call reports failure.
    avr.fuse_writes = false;
    avr.low_fuse = 0xE2;
    EXPECT_EQ(AVR_ResetFuses(), 0);
}

TEST_F(AvrProgram, SetFusesProgramsOnlyFromTheFactoryValue)
{
    // 0xE2 is accepted without a write, 0x62 is programmed and read back, and another value such
    // as 0x42 is refused without touching the fuse.
    const struct {
        u8 fuse;
        bool writes;
        int result;
        Lines bytes;
    } cases[] = {
        {0xE2, true, 1, {"50 00 00 00"}},
        {0x62, true, 1, {"50 00 00 00", "ac a0 00 e2", "50 00 00 00"}},
        {0x62, false, 0, {"50 00 00 00", "ac a0 00 e2", "50 00 00 00"}},
        {0x42, true, 0, {"50 00 00 00"}},
    };
    for (const auto &c : cases) {
        avr.low_fuse = c.fuse;
        avr.fuse_writes = c.writes;
        EXPECT_EQ(AVR_SetFuses(), c.result) << std::hex << int(c.fuse);
        EXPECT_EQ(sent(), c.bytes) << std::hex << int(c.fuse);
    }
}

TEST_F(AvrProgram, VerifyFusesAcceptsOnlyTheProgrammedLowFuse)
{
    avr.low_fuse = 0xE2;
    EXPECT_EQ(AVR_VerifyFuses(), 1);
    avr.low_fuse = 0x62;
    EXPECT_EQ(AVR_VerifyFuses(), 0);
}

} // namespace
