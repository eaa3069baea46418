// FrSky X: the calibration at start, bind and data frames byte by byte with
// their CRC, hop order, channel scaling, failsafe rounds, the receive slot's
// recorded answers and the S.Port sensor stream into the telemetry record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target/common/emu/devices.h"
#include "target.h"
#include "telemetry.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

constexpr u32 kModelId = 0x00BEEF01;
// The CC2500 takes a burst write to its transmit FIFO under this header byte (0x3F plus the burst
// bit 0x40), so run() recognises a frame by it.
constexpr u8 kFifoWrite = 0x7F;
// One frame to the next takes 90: the receive slot test steps through the 55, the 2 and the 30,
// and the last 3 lead up to the next frame.
constexpr u32 kCycle = 55 + 2 + 30 + 3;

// Rebuilds the transmitter id independently of the driver. rand32_r carries its state in s from
// call to call, so the order matters: the 12 serial bytes, then the model id from its low byte up,
// then one round with 0 whose return value is the id. The frames carry its low 16 bits, while the
// whole value seeds the hop step.
u32 expected_tx_id(u32 model_id)
{
    const u8 serial[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    u32 s = 0x7649ECA9;
    for (u8 b : serial)
        rand32_r(&s, b);
    for (int i = 0; i < 4; i++)
        rand32_r(&s, (u8)(model_id >> (8 * i)));
    return rand32_r(&s, 0);
}

// Gives entry i (0 to 49) of the hop table. The first 47 step down by 25 modulo 235: 2, then 2 -
// 25 = -23, which becomes 212, then 187. C++ keeps the sign of a negative dividend in %, hence the
// added 235 and the second modulo. Entries 47 to 49 come from the fixed tail, and a larger i would
// read past it.
u8 hop(int i)
{
    if (i < 47)
        return (u8)(((2 - 25 * i) % 235 + 235) % 235);
    const u8 tail[3] = {0, 29, 3};
    return tail[i - 47];
}

// The frame CRC bit by bit: the reflected CCITT step on the index byte, used in a left-shifting update.
u16 crc_bitwise(const Bytes &d, size_t from, size_t to)
{
    // The range is half open, [from, to), and the register starts at 0. From there a single byte
    // 0x01 gives 0x1189, as the eight shifts run 8408, 4204, 2102, 1081, 8C48, 4624, 2312, 1189.
    u16 crc = 0;
    for (size_t i = from; i < to; i++) {
        u16 r = (u16)(((crc >> 8) ^ d[i]) & 0xFF);
        for (int b = 0; b < 8; b++)
            r = (r & 1) ? (u16)((r >> 1) ^ 0x8408) : (u16)(r >> 1);
        crc = (u16)((crc << 8) ^ r);
    }
    return crc;
}

// One frame as run() saw it: the time in whole milliseconds, the channel register value in force
// at that moment, and the FIFO bytes without the 0x7F header, so bytes[0] is the length byte.
struct Sent {
    u32 ms;
    u8 channel;
    Bytes bytes;
};

// Runs the driver against captured SPI traffic. A test sets up Model and Channels, calls start()
// once and then lets time pass with run() or frames(); what it checks is the bytes that reached
// the chip.
class FrskyxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_FRSKYX;
        Model.num_channels = 8;
        Model.fixed_id = kModelId;
        Model.tx_power = TXPOWER_150mW;
        Model.proto_opts[1] = 100;         // AD2GAIN
        const u32 tx = expected_tx_id(kModelId);
        // The frames hold two id bytes, low byte first, so the upper half of the 32-bit value is
        // dropped here.
        id = (u16)tx;
        u32 seed = tx;
        chanskip = 0;
        // The seed goes on from the id, and draws are repeated until one is not 0, since a step of
        // 0 would keep the hop on one channel. The result lies between 1 and 46.
        while (!chanskip)
            chanskip = (u8)((rand32_r(&seed, 0) & 0xFEFEFEFE) % 47);
    }
    void TearDown() override
    {
        // Ends the driver and clears the bind state, so a test that stops in the middle of binding
        // leaves nothing running for the next one.
        FRSKYX_Cmds(PROTOCMD_DEINIT);
        PROTOCOL_SetBindState(0);
    }
    // Issues the bind or init command on an empty capture. What the chip receives during the
    // command goes to init_xfers, and t0 marks the moment from which the frame times are counted.
    void start(bool bind)
    {
        cap.clear();
        FRSKYX_Cmds(bind ? PROTOCMD_BIND : PROTOCMD_INIT);
        t0 = CLOCK_getms();
        init_xfers = cap.take();
    }
    // Lets ms pass, keeps the raw transfers in last for tests that look at registers or strobes,
    // and returns just the FIFO writes as frames.
    std::vector<Sent> run(u32 ms)
    {
        last = cap.run(ms, 50);
        std::vector<Sent> sent;
        for (const auto &x : last) {
            if (x.module != CC2500 || x.out.empty())
                continue;
            // A plain register write is two bytes, address and value. The value is kept in a
            // member, so a channel set during one run() still labels a frame sent in a later one.
            if (x.out.size() == 2 && x.out[0] == CC2500_0A_CHANNR)
                channel = x.out[1];
            if (x.out[0] == kFifoWrite)
                sent.push_back({(u32)(x.time_us / 1000), channel, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }
    // Data frames: the first comes 100 after the start, then one per cycle.
    std::vector<Sent> frames(int n) { return run(n == 0 ? 0 : 100 + kCycle * (n - 1)); }

    radio::Capture cap;
    radio::Script script;
    u16 id = 0;
    u8 chanskip = 0;
    u32 t0 = 0;
    // No hop entry equals 0xFF. Since run() does not scan the writes made during start(), a frame
    // sent without a fresh channel write would show up with this value.
    u8 channel = 0xFF;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> last;
};

Lines hex_lines(const std::vector<radio::Xfer> &xs)
{
    Lines l;
    for (const auto &x : xs)
        l.push_back(radio::hex(x.out));
    return l;
}

std::string h2(u8 a, u8 b)
{
    char s[8];
    snprintf(s, sizeof(s), "%02x %02x", a, b);
    return s;
}

TEST_F(FrskyxTest, StartSetsUpTheChipAndCalibratesEveryHopChannelThenTheBindChannel)
{
    // Each register gets 48 answers in calibration order. The offsets 0, 100 and 200 make a value
    // tell both its register and its channel, and the largest, 247, still fits a byte.
    for (int c = 0; c < 48; c++) {
        script.answer(CC2500, 0x80 | CC2500_23_FSCAL3, {(u8)c});
        script.answer(CC2500, 0x80 | CC2500_24_FSCAL2, {(u8)(c + 100)});
        script.answer(CC2500, 0x80 | CC2500_25_FSCAL1, {(u8)(c + 200)});
    }
    // As a byte -4 is 0xFC, which is why "0c fc" appears both at the end of the register table and
    // again after the calibration.
    Model.proto_opts[2] = -4;                      // Freq-Fine
    start(false);
    // The exact order counts here: the whole start is compared as one sequence, including
    // registers such as 07 and 0c that are written more than once.
    Lines expect = {"00 06", "02 06", "17 0c", "18 18", "06 1e", "07 04", "08 01", "3e ff", "0b 0a", "0c 00",
                    "0d 5c", "0e 76", "0f 27", "10 7b", "11 61", "12 13", "13 23", "14 7a", "15 51", "19 16",
                    "1a 6c", "1b 43", "1c 40", "1d 91", "21 56", "22 10", "23 a9", "24 0a", "25 00", "26 11",
                    "29 59", "2c 88", "2d 31", "2e 0b", "03 07", "09 00", "07 04", "0c fc", "36"};
    // One calibration pass per channel: idle strobe 36, channel number, calibrate strobe 33, then
    // reads of the three result registers (address plus the read bit 0x80, with a dummy byte). The
    // 48th pass is the bind channel 0, which hop(47) would give as well.
    for (int c = 0; c < 48; c++) {
        expect.push_back("36");
        expect.push_back(h2(0x0A, c == 47 ? 0 : hop(c)));
        expect.push_back("33");
        expect.push_back("a3 00");
        expect.push_back("a4 00");
        expect.push_back("a5 00");
    }
    // After the calibration, "18 08" switches off the chip's automatic calibration that "18 18" in
    // the table had on, so that the stored results can be used on each hop. The low id byte
    // becomes the chip's address, and "07 05" turns on the address check.
    for (const char *l : {"00 2f", "02 6f", "0c fc", "18 08"})
        expect.push_back(l);
    expect.push_back(h2(0x09, (u8)id));
    expect.push_back("07 05");
    EXPECT_EQ(hex_lines(init_xfers), expect);

    // The first hop writes the stored calibration of hop channel 0 back
    run(100);
    Lines first(5);
    int found = 0;
    // Looks for the idle strobe followed by the first calibration register and copies five
    // transfers from there. The i + 4 bound keeps the copy inside the capture, and counting the
    // hits shows that the hop happened exactly once in this span.
    for (size_t i = 0; i + 4 < last.size(); i++) {
        if (radio::hex(last[i].out) == "36" && radio::hex(last[i + 1].out) == "23 00") {
            for (int k = 0; k < 5; k++)
                first[k] = radio::hex(last[i + k].out);
            found++;
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(first, (Lines{"36", "23 00", "24 64", "25 c8", "0a 02"}));
}

TEST_F(FrskyxTest, FiftyBindPacketsOnTheBindChannelCarryTheHopTableAndTheirCrc)
{
    start(true);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    // The first packet comes at 100 and the other 49 follow 90 apart, so this span ends on the
    // fiftieth.
    auto sent = run(100 + 49 * 90);
    ASSERT_EQ(sent.size(), 50u);
    for (int n = 0; n < 50; n++) {
        // The length byte 0x1D is 29, the number of bytes after it. Byte 5 is the index of the
        // first of five table entries, so ten packets (0, 5, ... 45) carry the whole 50-entry
        // table and fifty packets send it five times.
        Bytes expect = {0x1D, 0x03, 0x01, (u8)id, (u8)(id >> 8), (u8)(n % 10 * 5)};
        for (int i = 0; i < 5; i++)
            expect.push_back(hop(n % 10 * 5 + i));
        expect.push_back(0x02);
        expect.push_back(0x10);
        expect.resize(28, 0);
        // The CRC skips the length byte and the two bytes after it and covers 3 to 27, zero
        // padding included; it is sent high byte first.
        const u16 c = crc_bitwise(expect, 3, 28);
        expect.push_back((u8)(c >> 8));
        expect.push_back((u8)c);
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(expect)) << n;
        EXPECT_EQ(sent[n].channel, 0) << n;
        EXPECT_EQ(sent[n].ms, t0 + 100 + 90 * n) << n;
    }
    // The tenth packet ends with hop_data 45..49: 52 27 0 29 3
    EXPECT_EQ(radio::hex(Bytes(sent[9].bytes.begin() + 5, sent[9].bytes.begin() + 11)), "2d 34 1b 00 1d 03");
    // The fiftieth packet does not end the bind by itself: the state is still set here and is
    // cleared within the following 90.
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    run(90);                                // bind done
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    sent = run(1);                          // the first data frame follows at once, on hop channel 0
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 0x1D);
    EXPECT_EQ(sent[0].channel, hop(0));
}

TEST_F(FrskyxTest, DataFrameCarriesEightChannelsAndItsCrc)
{
    // 10000 lies 751 steps above the middle of 1024. By the same scale -20000 would be 1024 - 1502
    // = -478, which is held at the lowest value, 1; 5000 gives 1024 + 375 with the half dropped.
    const s32 v[4] = {0, 10000, -20000, 5000};    // 1024 1775 1 1399
    for (int i = 0; i < 4; i++)
        Channels[i] = v[i];
    start(false);
    auto sent = frames(2);
    ASSERT_EQ(sent.size(), 2u);
    // Bytes 4 and 5 hold the hop step split over two bytes, with hop index 0 in the low six bits
    // of byte 4. From byte 9 two 12-bit values share three bytes: 1024 (0x400) and 1775 (0x6EF)
    // become 00 F4 6E. Byte 21 is the telemetry sequence.
    Bytes expect = {0x1D, (u8)id, (u8)(id >> 8), 0x02, (u8)((chanskip % 4) << 6), (u8)(chanskip / 4), 0x10, 0x00, 0x00,
                    0x00, 0xF4, 0x6E, 0x01, 0x70, 0x57, 0x00, 0x04, 0x40, 0x00, 0x04, 0x40, 0x08};
    expect.resize(28, 0);
    const u16 c = crc_bitwise(expect, 3, 28);
    expect.push_back((u8)(c >> 8));
    expect.push_back((u8)c);
    EXPECT_EQ(radio::hex(sent[0].bytes), radio::hex(expect));
    // Channels 9-16 of an eight-channel model carry channels 1-8 again, without the upper mark
    EXPECT_EQ(radio::hex(Bytes(sent[1].bytes.begin() + 9, sent[1].bytes.begin() + 21)),
              radio::hex(Bytes(expect.begin() + 9, expect.begin() + 21)));
    EXPECT_EQ(sent[0].ms, t0 + 100);
    EXPECT_EQ(sent[1].ms, t0 + 100 + kCycle);
}

TEST_F(FrskyxTest, UpperChannelsOfATwelveChannelModelAreMarked)
{
    Model.num_channels = 12;
    Channels[8] = 10000;
    Channels[4] = -10000;             // 273, sent again as channel 13
    start(false);
    // The first frame carries channels 1-8, so the upper set is looked for in the second. A value
    // of the upper set has 2048 added, which is how the receiver can tell channel 9 from channel
    // 1.
    auto sent = frames(2);
    ASSERT_EQ(sent.size(), 2u);
    // 1775 + 2048 = 0xEEF, 3072 = 0xC00 twice more, then channels 5-8 again: 273 = 0x111 and 1024
    EXPECT_EQ(radio::hex(Bytes(sent[1].bytes.begin() + 9, sent[1].bytes.begin() + 21)),
              "ef 0e c0 00 0c c0 11 01 40 00 04 40");
}

TEST_F(FrskyxTest, HopsAdvanceByChanskipOverTheCalibratedChannels)
{
    start(false);
    // Sixty frames are more than the 47 hop channels, so the sequence wraps. As 47 is prime, any
    // step from 1 to 46 visits each channel once before one repeats.
    auto sent = frames(60);
    ASSERT_EQ(sent.size(), 60u);
    int channr = 0;
    for (int n = 0; n < 60; n++) {
        EXPECT_EQ(sent[n].channel, hop(channr)) << n;
        // The hop index stays below 47 and needs six bits, so it never runs into the two low bits
        // of chanskip above it.
        EXPECT_EQ(sent[n].bytes[4], (u8)(((chanskip % 4) << 6) + channr)) << n;
        EXPECT_EQ(sent[n].ms, t0 + 100 + kCycle * n) << n;
        channr = (channr + chanskip) % 47;
    }
}

TEST_F(FrskyxTest, ReceiveSlotListensBetweenFrames)
{
    start(false);
    frames(1);
    run(55);
    // By the time the slot begins, the two pin registers have been rewritten and the radio is
    // idle. The strobe 34 that starts reception is sent 2 later.
    EXPECT_EQ(hex_lines(last), (Lines{"02 2f", "00 6f", "36"}));
    run(2);
    EXPECT_EQ(hex_lines(last), (Lines{"34"}));
    run(30);
    // 0xFB is the burst read of the chip's count of received bytes, with a dummy byte behind it.
    EXPECT_EQ(hex_lines(last), (Lines{"fb 00"}));
}

// Value carried by 12-bit slot s (0..7) of a frame.
u16 slot(const Bytes &f, int s)
{
    // Each pair of slots takes three bytes from byte 9 on. The even slot is the first byte plus
    // the low nibble of the second, the odd slot the high nibble plus the third byte: 00 F4 6E
    // gives 0x400 and 0x6EF.
    const int k = 9 + (s / 2) * 3;
    if (s % 2 == 0)
        return (u16)(f[k] | ((f[k + 1] & 0x0F) << 8));
    return (u16)((f[k + 1] >> 4) | (f[k + 2] << 4));
}

TEST_F(FrskyxTest, FailsafeRoundSendsEachChannelsPositionAfterSixtyFourFrames)
{
    // Just the second channel has a failsafe position. The rest have none and must be sent as
    // 0x7FF, the value for hold.
    Model.limits[1].flags = CH_FAILSAFE_EN;
    Model.limits[1].failsafe = 50;            // 5000: 1399
    start(false);
    auto sent = frames(80);
    ASSERT_EQ(sent.size(), 80u);
    // The first 66 frames, 0 to 65, carry no failsafe mark in byte 7.
    for (int n = 0; n < 66; n++)
        EXPECT_EQ(sent[n].bytes[7], 0) << n;
    for (int f = 0; f < 8; f++) {
        // Round frame f names its channel in byte 7 (0x10, 0x12, ... 0x1E) and replaces slot f
        // alone. The other seven slots must go on carrying the live 1024, or the controls would
        // jump during a round.
        const Bytes &b = sent[66 + f].bytes;
        EXPECT_EQ(b[7], 0x10 + 2 * f) << f;
        EXPECT_EQ(slot(b, f), f == 1 ? 1399 : 0x7FF) << f;     // others hold
        for (int s = 0; s < 8; s++) {
            if (s != f) {
                EXPECT_EQ(slot(b, s), 1024) << f << " " << s;
            }
        }
    }
    for (int n = 74; n < 80; n++)
        EXPECT_EQ(sent[n].bytes[7], 0) << n;
}

TEST_F(FrskyxTest, NoPulseSendsZeroAndRxNeverSendsFailsafe)
{
    Model.proto_opts[0] = 1;                 // NoPulse
    start(false);
    auto sent = frames(68);
    EXPECT_EQ(sent[66].bytes[7], 0x10);
    // Frame 66 opens the round with channel 1. A live channel does not go below 1, so 0 stands
    // apart as the no-pulse value.
    EXPECT_EQ(slot(sent[66].bytes, 0), 0);
    FRSKYX_Cmds(PROTOCMD_DEINIT);

    Model.proto_opts[0] = 2;                 // RX
    start(false);
    // 200 frames reach far beyond frame 66, where the other modes send their round, so a round
    // sent by mistake would be seen.
    sent = frames(200);
    ASSERT_EQ(sent.size(), 200u);
    for (const auto &s : sent) {
        EXPECT_EQ(s.bytes[7], 0);
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(slot(s.bytes, k), 1024);
    }
}

TEST_F(FrskyxTest, FreqFineChangeIsWrittenOnceBeforeTheNextFrame)
{
    start(false);
    frames(1);
    Model.proto_opts[2] = 9;
    run(kCycle);
    // The comparison adds 1 for each matching write. One cycle must bring exactly one, and the
    // next cycle must not touch the register at all, which shows that the driver remembers the
    // value it wrote last.
    int writes = 0;
    for (const auto &x : last)
        writes += radio::hex(x.out) == "0c 09";
    EXPECT_EQ(writes, 1);
    run(kCycle);
    for (const auto &x : last)
        EXPECT_NE(x.out[0], CC2500_0C_FSCTRL0);
}

TEST_F(FrskyxTest, RecordedAnswersFillTheTelemetryAndTheSequenceGoesBack)
{
    // The echo counter is compared by difference, so what was sent before this test does not
    // matter.
    const u32 echoes_before = uart_sent.count;
    start(false);
    // The lowest cell starts at the largest possible value, so the first real cell voltage takes
    // its place.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], TELEMETRY_GetMaxValue(TELEM_FRSKY_MIN_CELL));
    auto sent = frames(21);                   // 20 receive slots: all 19 answers and the first again
    ASSERT_EQ(sent.size(), 21u);
    // Receiver start, then frames in sequence 1, 2, 3, 0, ...
    const u8 seq21[] = {0x08, 0x80, 0x11, 0x22, 0x33, 0x00, 0x11};
    // Frame 0 sends 08 and frame 1 sends 80; from then on both nibbles carry the same count, which
    // runs 1, 2, 3, 0 and starts over.
    for (int n = 0; n < 7; n++)
        EXPECT_EQ(sent[n].bytes[21], seq21[n]) << n;

    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLTA], 1110);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CURRENT], 150);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL1], 410);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL2], 405);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL3], 400);
    // 410 + 405 + 400 = 1215, and the lowest of the three is 400.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 1215);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 400);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 0);       // the first reading is the ground level
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_FRSKY_ALTITUDE));
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VARIO], -50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 3000);
    EXPECT_EQ(Telemetry.gps.longitude, 30600000);
    EXPECT_EQ(Telemetry.gps.latitude, 170100000);
    // Year, month, day, hour, minute and second are packed from the top down. Month has 4 bits,
    // day and hour 5 each, minute and second 6 each.
    EXPECT_EQ(Telemetry.gps.time, (24u << 26) | (3u << 22) | (14u << 17) | (15u << 12) | (42u << 6) | 7u);
    // Link values of the last two answers: A1 from the odd one, RSSI from the even ones
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT1], 1170);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RSSI], 60);           // the first answer again
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_LQI], 40);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_LRSSI], -90);

    // Every S.Port frame went out on the serial port with its checksum
    const u8 *echo = uart_sent.data;
    EXPECT_EQ(uart_sent.count - echoes_before, 11u);
    EXPECT_EQ(uart_sent.len, 10u);
    // The last echoed frame is the time frame, id 0x0850 low byte first, with the value bytes 00,
    // 07, 2A, 0F for 15:42:07.
    const Bytes p = {0x1B, 0x10, 0x50, 0x08, 0x00, 0x07, 0x2A, 0x0F};
    u32 sum = 0;
    // The sum starts at the data id and folds each carry back into the low byte. Here it reaches
    // 0x98, so the check byte is 0xFF - 0x98 = 0x67.
    for (int i = 2; i < 8; i++) {
        sum += p[i];
        sum = (sum + (sum >> 8)) & 0xFF;
    }
    Bytes expect = {0x7E};
    for (u8 b : p)
        expect.push_back(b);
    expect.push_back((u8)(0xFF - sum));
    EXPECT_EQ(radio::hex(Bytes(echo, echo + 10)), radio::hex(expect));
}

TEST_F(FrskyxTest, CommandAnswers)
{
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kModelId);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_FRSKY);
    EXPECT_EQ(FRSKYX_Cmds(PROTOCMD_DEINIT), 1);
    // Asking for the options also writes to the model: a gain of 0 would turn the scaled voltage
    // into 0.
    Model.proto_opts[1] = 0;
    const char *const *opts = (const char *const *)FRSKYX_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[1], 100);        // an unset gain becomes 100
    std::vector<std::string> got;
    // The table is three lists that each end in a null pointer, with one more null at the end, 15
    // entries in all. A null is shown as "-" so that the ends are compared too.
    for (int i = 0; i < 15; i++)
        got.push_back(opts[i] ? opts[i] : "-");
    EXPECT_EQ(got, (std::vector<std::string>{"Failsafe", "Hold", "NoPulse", "RX", "-", "AD2GAIN", "0", "2000",
                                             "655361", "-", "Freq-Fine", "-127", "127", "-", "-"}));
    Model.proto_opts[1] = 7;
    FRSKYX_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[1], 7);
}

TEST_F(FrskyxTest, DeinitStopsTheFrames)
{
    start(false);
    // This is long enough for several frames before the stop, and the same span afterwards would
    // show a timer that was still running.
    run(500);
    FRSKYX_Cmds(PROTOCMD_DEINIT);
    EXPECT_TRUE(run(500).empty());
}

// ---------------------------------------------------------------- S.Port stream

class SportStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        memset(&t, 0, sizeof(t));
        // With the other factor of 132 / 100 applied, a gain of 100 leaves a value unscaled, so
        // expected results can be worked out by hand.
        t.ad2gain = 100;
    }
    void feed(const Bytes &bytes)
    {
        for (u8 b : bytes)
            frsky_parse_sport_stream(&t, b);
    }
    // Builds a frame of start byte, sensor id, kind, data id and value, both low byte first. No
    // check byte is added, and the tests read the result straight away, so the parser has to act
    // on the eighth payload byte.
    void frame(u16 data_id, u32 value, u8 kind = 0x10)
    {
        Bytes b = {0x7E};
        const u8 p[8] = {0x1B, kind, (u8)data_id, (u8)(data_id >> 8), (u8)value, (u8)(value >> 8),
                         (u8)(value >> 16), (u8)(value >> 24)};
        for (u8 x : p) {
            // 0x7E marks a frame start, so inside a frame it goes out as 7D 5E, and 0x7D itself as
            // 7D 5D.
            if (x == 0x7E || x == 0x7D) {
                b.push_back(0x7D);
                b.push_back(x ^ 0x20);
            } else {
                b.push_back(x);
            }
        }
        feed(b);
    }
    bool untouched() const
    {
        for (int i = 0; i < TELEM_UPDATE_WORDS; i++)
            if (Telemetry.updated[i])
                return false;
        return true;
    }
    FrskyTelem t;
};

TEST_F(SportStreamTest, CoordinatesAreMinutesInTenThousandthsWithSignAndAxisBits)
{
    // Bit 31 selects longitude and bit 30 the negative sign. 6000000 ten-thousandths of a minute
    // are 600 minutes or 10 degrees, stored as 36000000 thousandths of an arc second, a factor of
    // 6.
    frame(0x0800, 0x80000000u + 6000000);
    EXPECT_EQ(Telemetry.gps.longitude, 36000000);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_GPS_LONG));
    frame(0x0800, 0xC0000000u + 6000000);
    EXPECT_EQ(Telemetry.gps.longitude, -36000000);
    frame(0x0801, 0x40000000u + 100);          // any id of the group
    EXPECT_EQ(Telemetry.gps.latitude, -600);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_GPS_LAT));
}

TEST_F(SportStreamTest, DateAloneChangesNoFieldAndTheTimeCompletesIt)
{
    // The low byte tells the two halves apart: 0xFF here marks the date, 0 below the time. A date
    // without its time must not show, nor raise an update flag.
    frame(0x0850, (24u << 24) | (3u << 16) | (14u << 8) | 0xFF);
    EXPECT_EQ(Telemetry.gps.time, 0u);
    EXPECT_TRUE(untouched());
    frame(0x0850, (15u << 24) | (42u << 16) | (7u << 8));
    EXPECT_EQ(Telemetry.gps.time, (24u << 26) | (3u << 22) | (14u << 17) | (15u << 12) | (42u << 6) | 7u);
}

TEST_F(SportStreamTest, ValuesByGroupAndExactId)
{
    frame(0x0110, (u32)-120);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VARIO], -120);
    frame(0x0210, 1260);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLTA], 1260);
    frame(0x0400, 31);
    frame(0x0410, (u32)-4);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP1], 31);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP2], -4);
    frame(0x0500, 12000);
    frame(0x0600, 60);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 12000);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_FUEL], 60);
    frame(0xF102, 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT3], 132);
    frame(0xF103, 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT2], 132);        // 100 * 132 * 100 / 10000
    // 50 * 132 / 100 = 66. This id does not use the adjustable gain, and it lands in the same
    // field as 0x0210 above.
    frame(0xF104, 50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLTA], 66);
    // The value comes in hundredths and is kept in thousandths, hence 1500 to 15000.
    frame(0x0820, 1500);
    EXPECT_EQ(Telemetry.gps.altitude, 15000);
    // 10000 is ten knots in thousandths, and 5144 is the same speed in millimetres per second.
    frame(0x0830, 10000);
    EXPECT_EQ(Telemetry.gps.velocity, 5144u);
    frame(0x0005, 22);                                         // a hub value inside S.Port
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP2], 22);
}

TEST_F(SportStreamTest, AltitudeIsRelativeToTheFirstReading)
{
    frame(0x0100, 5000);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 0);
    frame(0x0100, 5250);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 250);
}

TEST_F(SportStreamTest, CellFrameCarriesOneOrTwoCells)
{
    // The low byte holds the cell count in its high nibble and the index of the first cell in its
    // low one. Two 12-bit voltages follow, the lower one first, in units of 1/500 V: 2100 / 5 =
    // 420 hundredths of a volt.
    frame(0x0300, (2000u << 20) | (2100u << 8) | 0x40 | 0);    // 4 cells, cells 1 and 2
    frame(0x0300, (1900u << 20) | (2050u << 8) | 0x40 | 2);    // cells 3 and 4
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL1], 420);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL2], 400);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL3], 410);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL4], 380);
    // 420 + 400 + 410 + 380 = 1610, so both frames count towards one sum.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 1610);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 380);
    frame(0x0300, (1000u << 20) | (2000u << 8) | 0x50 | 4);    // cell 5 of 5: the sixth is not there
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL5], 400);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL6], 0);
}

// Guards against a signed overflow of the cell sum when the stored values are extreme.
TEST_F(SportStreamTest, CellSumOfExtremeStoredValuesStaysInRange)
{
    Telemetry.value[TELEM_FRSKY_ALL_CELL] = INT32_MAX;
    // Cell 1 goes from 0 to 410, which would push a sum already at its maximum past the range; it
    // has to stay there.
    frame(0x0300, (2050u << 8) | 0x20 | 0);                   // 2 cells: cell 1 = 410
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL1], 410);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], INT32_MAX);
    // The sum changes by the new cell value minus the old one. Replacing INT32_MIN by 410 adds
    // 2147484058, more than an s32 holds, so the result stops at the maximum. The last case is the
    // mirror image and stops at the minimum.
    Telemetry.value[TELEM_FRSKY_CELL1] = INT32_MIN;
    Telemetry.value[TELEM_FRSKY_ALL_CELL] = 0;
    frame(0x0300, (2050u << 8) | 0x20 | 0);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], INT32_MAX);
    Telemetry.value[TELEM_FRSKY_CELL1] = INT32_MAX;
    Telemetry.value[TELEM_FRSKY_ALL_CELL] = INT32_MIN;
    frame(0x0300, (2050u << 8) | 0x20 | 0);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], INT32_MIN);
}

TEST_F(SportStreamTest, StuffedBytesAndRestartsAndOtherFrameKinds)
{
    frame(0x0500, 0x7E7D);                                     // both stuffed
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 0x7E7D);
    // Four payload bytes and then a fresh start byte: the parser must drop the fragment, or its
    // bytes would shift the fuel frame that follows.
    feed({0x7E, 0x1B, 0x10, 0x00, 0x05});                      // cut short by a new frame
    frame(0x0600, 33);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_FUEL], 33);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 0x7E7D);
    frame(0x0500, 1, 0x32);                                    // not a data frame
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 0x7E7D);
}

TEST_F(SportStreamTest, EveryFrameIsEchoedUnlessThePpmInputIsInUse)
{
    const u32 before = uart_sent.count;
    frame(0x0500, 1, 0x32);
    const u32 after = uart_sent.count;
    EXPECT_EQ(after, before + 1);
    // The top two bits of num_ppmin select the input mode. With the trainer input on, nothing may
    // go out on the serial port, but decoding must continue.
    Model.num_ppmin = (u8)((PPM_IN_TRAIN1 << 6) | 8);
    frame(0x0500, 1);
    EXPECT_EQ(uart_sent.count, after);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 1);           // still decoded
}

TEST_F(SportStreamTest, CurrentIntegratesIntoDischargedCapacity)
{
    CLOCK_AdvanceMs(5);
    // The first reading starts the measurement; the second closes an interval of 72 s at 5 A,
    // which is 360 As or 0.1 Ah, counted as 100 mAh.
    frame(0x0200, 50);
    CLOCK_AdvanceMs(72000);
    frame(0x0200, 50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_DISCHARGE], 100);    // 5 A for 72 s
}

}  // namespace
