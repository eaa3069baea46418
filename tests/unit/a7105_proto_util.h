#ifndef TESTS_UNIT_A7105_PROTO_UTIL_H
#define TESTS_UNIT_A7105_PROTO_UTIL_H
// Test bench of the A7105 protocol modules: a cleared model on the manual
// clock, the radio trace of the A7105, scripted chip answers, and the
// packets as they went on the air (time, channel, bytes).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "telemetry.h"

namespace a7105test {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

// A packet as written to the FIFO and sent.
struct Sent {
    u32 ms;          // clock time of the FIFO write
    u8 channel;      // the channel tuned for it
    Bytes bytes;
};

constexpr u8 FIFO_WRITE = A7105_RST_WRPTR;   // first byte of the FIFO fill bracket
constexpr u8 MODE_READ = 0x40 | A7105_00_MODE;
constexpr u8 FIFO_READ = 0x40 | A7105_05_FIFO_DATA;
constexpr u8 CALC_READ = 0x40 | A7105_02_CALC;

class A7105Bench : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Transmitter.txid = 0;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_150mW;
        PROTOCOL_SetBindState(0);
    }
    void TearDown() override
    {
        CLOCK_StopTimer();
        PROTOCOL_SetBindState(0);
    }

    // Runs cmd and returns the hex lines of the A7105 transactions it made.
    Lines command(ProtoCmdsFn fn, ProtoCmds cmd)
    {
        cap.clear();
        start_ms = CLOCK_getms();
        fn(cmd);
        return cap.hex(A7105);
    }

    // Lets ms milliseconds pass; returns the packets sent meanwhile (all transactions go to `xfers`).
    std::vector<Sent> run(u32 ms)
    {
        std::vector<Sent> sent;
        u32 left = ms;
        while (left) {
            const u32 step = left < 250 ? left : 250;
            CLOCK_AdvanceMs(step);
            left -= step;
            for (auto &x : cap.take()) {
                if (x.module != A7105 || x.out.empty())
                    continue;
                xfers.push_back(x);
                const bool fifo = x.out.size() >= 2 && x.out[0] == FIFO_WRITE && x.out[1] == A7105_05_FIFO_DATA;
                if (fifo)
                    sent.push_back({(u32)(x.time_us / 1000), 0, Bytes(x.out.begin() + 2, x.out.end())});
                else if (after_fifo && !sent.empty() && x.out.size() == 2 && x.out[0] == A7105_0F_PLL_I)
                    sent.back().channel = x.out[1];
                after_fifo = fifo;
            }
        }
        return sent;
    }

    // Hex lines of the transactions recorded by run() since the last call.
    Lines take_lines()
    {
        Lines out;
        for (const auto &x : xfers)
            out.push_back(radio::hex(x.out));
        xfers.clear();
        return out;
    }

    static std::string hex(const Bytes &b) { return radio::hex(b); }

    radio::Capture cap;
    radio::Script script;
    u32 start_ms = 0;
    std::vector<radio::Xfer> xfers;

private:
    bool after_fifo = false;
};

// Little-endian u16 at pos.
inline u16 le16(const Bytes &b, size_t pos) { return (u16)(b[pos] | (b[pos + 1] << 8)); }

}  // namespace a7105test

#endif
