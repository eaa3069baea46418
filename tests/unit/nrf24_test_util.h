#ifndef TESTS_UNIT_NRF24_TEST_UTIL_H
#define TESTS_UNIT_NRF24_TEST_UTIL_H
// Fixture of the nRF24L01 protocol tests: manual clock, a clean model, and
// the radio trace cut into what a receiver would see (payloads with the time,
// channel, address width and data rate they went out with).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "misc.h"
#include "debuglog.h"
#include "music.h"
#include "support/firmware_reset.h"
#include "telemetry.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "support/radio_capture.h"
#include "target.h"

namespace nrftest {

using Bytes = std::vector<u8>;

// A payload as it went on the air.
struct Payload {
    u32 ms;            // clock time of the payload write
    u8 channel;        // RF_CH in force
    u8 aw;             // SETUP_AW in force (address width - 2)
    u8 rf_setup;       // RF_SETUP in force
    Bytes bytes;       // the chip payload
};

// The same with the XN297 frame taken apart: address and payload.
struct Xn297Frame {
    Bytes addr;
    Bytes payload;
    bool crc_ok;
};

inline u8 reverse(u8 v)
{
    u8 r = 0;
    for (int i = 0; i < 8; i++)
        if (v & (1 << i))
            r |= (u8)(0x80 >> i);
    return r;
}

constexpr u8 kScramble[35] = {
    0xE3, 0xB1, 0x4B, 0xEA, 0x85, 0xBC, 0xE5, 0x66, 0x0D, 0xAE, 0x8C, 0x88, 0x12, 0x69, 0xEE, 0x1F, 0xC7, 0x62,
    0x97, 0xD5, 0x0B, 0x79, 0xCA, 0xCC, 0x1B, 0x5D, 0x19, 0x10, 0x24, 0xD3, 0xDC, 0x3F, 0x8E, 0xC5, 0x2F,
};
constexpr u16 kXoroutScrambled[28] = {
    0x0000, 0x3448, 0x9BA7, 0x8BBB, 0x85E1, 0x3E8C, 0x451E, 0x18E6, 0x6B24, 0xE7AB, 0x3828, 0x814B, 0xD461, 0xF494,
    0x2503, 0x691D, 0xFE8B, 0x9BA7, 0x8B17, 0x2920, 0x8B5F, 0x61B1, 0xD391, 0x7401, 0x2138, 0x129F, 0xB3A0, 0x2988,
};
constexpr u16 kXoroutPlain[28] = {
    0x0000, 0x3D5F, 0xA6F1, 0x3A23, 0xAA16, 0x1CAF, 0x62B2, 0xE0EB, 0x0821, 0xBE07, 0x5F1A, 0xAF15, 0x4F0A, 0xAD24,
    0x5E48, 0xED34, 0x068C, 0xF2C9, 0x1852, 0xDF36, 0x129D, 0xB17C, 0xD5F5, 0x70D7, 0xB798, 0x5133, 0x67DB, 0xD94E,
};

// Bit-serial CRC-16 (0x1021, initial 0xB5D2) over the covered bytes.
inline u16 crc_bits(const Bytes &data, size_t from, size_t to)
{
    u16 crc = 0xB5D2;
    for (size_t n = from; n < to; n++)
        for (int bit = 7; bit >= 0; bit--) {
            const int top = (crc >> 15) & 1;
            crc = (u16)(crc << 1);
            if (((data[n] >> bit) & 1) ^ top)
                crc ^= 0x1021;
        }
    return crc;
}

// Takes an XN297 frame with CRC apart (address of alen bytes, as the receiver reads it).
inline Xn297Frame decode_xn297(const Bytes &frame, int alen, bool scrambled)
{
    Xn297Frame f;
    size_t start = alen == 3 ? 1 : 0;
    if (frame.size() < start + alen + 2)
        return {{}, {}, false};
    const size_t end = frame.size() - 2;
    for (int i = 0; i < alen; i++)
        f.addr.insert(f.addr.begin(), (u8)(frame[start + i] ^ (scrambled ? kScramble[i] : 0)));
    for (size_t i = start + alen; i < end; i++)
        f.payload.push_back(reverse((u8)(frame[i] ^ (scrambled ? kScramble[i - start] : 0))));
    const size_t idx = alen - 3 + f.payload.size();
    const u16 crc = crc_bits(frame, start, end) ^ (scrambled ? kXoroutScrambled[idx] : kXoroutPlain[idx]);
    f.crc_ok = frame[end] == (crc >> 8) && frame[end + 1] == (crc & 0xFF);
    return f;
}

// The shared ID derivation, worked from its description: the state after the
// fixed ID and four zero rounds, and (more) four more zero rounds.
inline u32 id_state(u32 fixed_id)
{
    u32 state = 0xB2C54A2F;
    if (fixed_id)
        for (int i = 0; i < 4; i++)
            rand32_r(&state, (u8)(fixed_id >> (8 * i)));
    for (int i = 0; i < 4; i++)
        rand32_r(&state, 0);
    return state;
}
inline u32 id_more(u32 state)
{
    for (int i = 0; i < 4; i++)
        rand32_r(&state, 0);
    return state;
}

class NrfFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        PROTOCOL_SetBindState(0);
        Model.num_channels = 12;
        Model.tx_power = TXPOWER_150mW;
    }
    void TearDown() override
    {
        CLOCK_StopTimer();
        PROTOCOL_SetBindState(0);
    }
    // Runs the clock ms milliseconds (protocol microseconds) and keeps the trace.
    void advance(u32 ms)
    {
        CLOCK_AdvanceMs(ms);
        collect();
    }
    void collect()
    {
        auto x = cap.take();
        for (auto &t : x)
            if (t.module == NRF24L01)
                trace.push_back(t);
    }
    // Payload writes of the trace, with the registers in force at each.
    std::vector<Payload> payloads(size_t from = 0) const
    {
        std::vector<Payload> out;
        u8 channel = 0, aw = 3, rf = 0x0F;
        for (size_t i = 0; i < trace.size(); i++) {
            const auto &o = trace[i].out;
            if (o.size() == 2 && o[0] == (0x20 | NRF24L01_05_RF_CH))
                channel = o[1];
            if (o.size() == 2 && o[0] == (0x20 | NRF24L01_03_SETUP_AW))
                aw = o[1];
            if (o.size() == 2 && o[0] == (0x20 | NRF24L01_06_RF_SETUP))
                rf = o[1];
            if (i >= from && !o.empty() && o[0] == W_TX_PAYLOAD)
                out.push_back({(u32)(trace[i].time_us / 1000), channel, aw, rf, Bytes(o.begin() + 1, o.end())});
        }
        return out;
    }
    // Hex strings of every transaction in the trace.
    std::vector<std::string> hex() const
    {
        std::vector<std::string> out;
        for (const auto &t : trace)
            out.push_back(radio::hex(t.out));
        return out;
    }
    bool wrote(const Bytes &out) const
    {
        for (const auto &t : trace)
            if (t.out == out)
                return true;
        return false;
    }
    // The newest console line.
    static std::string last_console_line()
    {
        u8 pos[DEBUGLOG_LINES];
        if (DEBUGLOG_BuildIndex(pos) == 0)
            return "";
        char line[DEBUGLOG_SIZE + 1];
        DEBUGLOG_GetLine(pos[0], line, sizeof(line));
        return line;
    }

    radio::Capture cap;
    std::vector<radio::Xfer> trace;
};

}  // namespace nrftest

#endif
