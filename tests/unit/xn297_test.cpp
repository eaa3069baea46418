// XN297 emulation on the nRF24L01: frames checked against an independent
// construction (bit-serial CRC-16, polynomial 0x1021, initial value 0xB5D2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/spi/nrf24l01.h"
#include "support/radio_capture.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

// The XN297 chip's whitening sequence and final CRC XOR values.
const u8 scramble[35] = {
    0xE3, 0xB1, 0x4B, 0xEA, 0x85, 0xBC, 0xE5, 0x66, 0x0D, 0xAE, 0x8C, 0x88, 0x12, 0x69, 0xEE, 0x1F, 0xC7, 0x62,
    0x97, 0xD5, 0x0B, 0x79, 0xCA, 0xCC, 0x1B, 0x5D, 0x19, 0x10, 0x24, 0xD3, 0xDC, 0x3F, 0x8E, 0xC5, 0x2F,
};
// Indexed by address length minus 3 plus payload length, so entry 0 stands for 3 covered bytes and
// entry 27 for 30, the most that fits in 32 bytes beside the two CRC bytes.
const u16 xorout_scrambled[28] = {
    0x0000, 0x3448, 0x9BA7, 0x8BBB, 0x85E1, 0x3E8C, 0x451E, 0x18E6, 0x6B24, 0xE7AB, 0x3828, 0x814B, 0xD461, 0xF494,
    0x2503, 0x691D, 0xFE8B, 0x9BA7, 0x8B17, 0x2920, 0x8B5F, 0x61B1, 0xD391, 0x7401, 0x2138, 0x129F, 0xB3A0, 0x2988,
};
const u16 xorout_plain[28] = {
    0x0000, 0x3D5F, 0xA6F1, 0x3A23, 0xAA16, 0x1CAF, 0x62B2, 0xE0EB, 0x0821, 0xBE07, 0x5F1A, 0xAF15, 0x4F0A, 0xAD24,
    0x5E48, 0xED34, 0x068C, 0xF2C9, 0x1852, 0xDF36, 0x129D, 0xB17C, 0xD5F5, 0x70D7, 0xB798, 0x5133, 0x67DB, 0xD94E,
};

u8 reverse_bits(u8 v)
{
    // Bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x35 becomes 0xAC.
    u8 r = 0;
    for (int i = 0; i < 8; i++) {
        if (v & (1 << i))
            r |= 0x80 >> i;
    }
    return r;
}

// CRC over a bit stream, one bit at a time, most significant bit of each byte first.
u16 crc_bitwise(const Bytes &data)
{
    u16 crc = 0xB5D2;
    for (u8 byte : data) {
        for (int bit = 7; bit >= 0; bit--) {
            int in = (byte >> bit) & 1;
            int top = (crc >> 15) & 1;
            crc = (u16)(crc << 1);
            // The data bit is compared with the bit just shifted out, so the message needs no 16
            // trailing zero bits to flush the register.
            if (in ^ top)
                crc ^= 0x1021;
        }
    }
    return crc;
}

// The frame an XN297 receiver expects, built from the description of the format.
Bytes expected_frame(const Bytes &addr, const Bytes &payload, bool scrambled, bool with_crc)
{
    Bytes frame;
    size_t alen = addr.size();
    // This leading byte stays out of covered: it is neither whitened nor counted in the CRC.
    if (alen == 3)
        frame.push_back(0x55);
    Bytes covered;
    // The address goes out last byte first, but its bits are not mirrored.
    for (size_t i = 0; i < alen; i++)
        covered.push_back(addr[alen - 1 - i] ^ (scrambled ? scramble[i] : 0));
    // The payload keeps its byte order and has each byte mirrored. Whitening carries on where the
    // address stopped, at scramble[alen].
    for (size_t i = 0; i < payload.size(); i++)
        covered.push_back(reverse_bits(payload[i]) ^ (scrambled ? scramble[alen + i] : 0));
    for (u8 b : covered)
        frame.push_back(b);
    if (with_crc) {
        // The CRC runs over the bytes after whitening, and the XOR value depends on how many there
        // are: 5 address and 15 payload bytes give entry 17.
        size_t idx = alen - 3 + payload.size();
        u16 crc = crc_bitwise(covered) ^ (scrambled ? xorout_scrambled[idx] : xorout_plain[idx]);
        frame.push_back(crc >> 8);
        frame.push_back(crc & 0xFF);
    }
    return frame;
}

// 0xA0 is the nRF24L01 command that writes the transmit payload, so it precedes the frame on the
// bus.
std::string payload_line(const Bytes &frame)
{
    return "a0 " + radio::hex(frame);
}

class Xn297 : public ::testing::Test {
protected:
    void SetUp() override
    {
        NRF24L01_Initialize();
        XN297_Configure(0);                      // no XN297 CRC unless a test asks for one
        // Drops the setup traffic, so a test sees just what it causes itself.
        cap.clear();
    }

    // Sends one frame and returns what went on the bus for it.
    std::string send(Bytes addr, Bytes payload, bool scrambled, bool crc)
    {
        XN297_SetScrambledMode(scrambled ? XN297_SCRAMBLED : XN297_UNSCRAMBLED);
        XN297_Configure(crc ? 0x0E : 0x02);
        XN297_SetTXAddr(addr.data(), (int)addr.size());
        // The mode, configuration and address writes must not count as part of the frame.
        cap.clear();
        XN297_WritePayload(payload.data(), (int)payload.size());
        Lines l = cap.hex();
        // Anything but exactly one transfer yields an empty string, which matches no expected
        // line.
        return l.size() == 1 ? l[0] : "";
    }
    radio::Capture cap;
};

TEST_F(Xn297, BitReverseMirrorsEveryByte)
{
    // The counter is an int because a u8 would wrap from 255 to 0 and the loop would never end.
    for (int v = 0; v < 256; v++)
        ASSERT_EQ(bit_reverse((u8)v), reverse_bits((u8)v)) << v;
}

TEST_F(Xn297, CrcUpdateMatchesABitSerialCrc)
{
    Bytes data{0x12, 0x34, 0xA5, 0xFF, 0x00};
    u16 crc = 0xB5D2;
    for (u8 b : data)
        crc = crc16_update(crc, b);
    EXPECT_EQ(crc, crc_bitwise(data));
}

TEST_F(Xn297, FramesMatchTheIndependentConstruction)
{
    const Bytes addr5{0x24, 0x11, 0xAF, 0x80, 0x5B};
    const Bytes addr4{0xC1, 0x02, 0x73, 0x9E};
    const Bytes addr3{0x65, 0x66, 0x67};
    const Bytes payload{0x00, 0x01, 0x7F, 0x80, 0xFE, 0x35, 0x42, 0x10, 0xC3};
    for (const Bytes *addr : {&addr3, &addr4, &addr5}) {
        for (bool scrambled : {false, true}) {
            for (bool crc : {false, true}) {
                EXPECT_EQ(send(*addr, payload, scrambled, crc), payload_line(expected_frame(*addr, payload, scrambled, crc)))
                    << "address length " << addr->size() << " scrambled " << scrambled << " crc " << crc;
            }
        }
    }
}

TEST_F(Xn297, FiveByteAddressAndFifteenBytePayloadUseXoroutEntry17)
{
    Bytes addr{1, 2, 3, 4, 5};
    Bytes payload(15, 0x5A);
    std::string line = send(addr, payload, true, true);
    // With a five-byte address there is no leading 0x55, so the frame without its CRC is exactly
    // the CRC's input.
    Bytes covered = expected_frame(addr, payload, true, false);
    u16 raw = crc_bitwise(covered);
    // Each byte prints as two digits plus a separating space, less one space at the end: 23 bytes
    // make 68 characters.
    ASSERT_EQ(line.size(), 3 * (1 + 5 + 15 + 2) - 1);
    unsigned hi = std::stoul(line.substr(line.size() - 5, 2), nullptr, 16);
    unsigned lo = std::stoul(line.substr(line.size() - 2, 2), nullptr, 16);
    // XORing the plain CRC back out leaves the table value alone.
    EXPECT_EQ((u16)(((hi << 8) | lo) ^ raw), 0x9BA7);   // entry 17 of the scrambled table
}

TEST_F(Xn297, ThreeByteAddressShiftsThePreambleAndLeadsEveryFrameWith55)
{
    Bytes addr{0xAA, 0xBB, 0xCC};
    XN297_SetTXAddr(addr.data(), 3);
    // The width register holds the length minus 2. The five-byte transmit address register gets
    // the preamble without its 0x55, which moves to the front of the payload.
    EXPECT_EQ(cap.hex(), (Lines{"23 01", "30 0f 71 0c 00 00"}));
    u8 p[2] = {1, 2};
    XN297_WritePayload(p, 2);
    // No clear() comes between, so this relies on the earlier hex() call having emptied the
    // capture.
    Lines l = cap.hex();
    ASSERT_EQ(l.size(), 1u);
    // Further bytes depend on the scrambling mode, which this test does not set.
    EXPECT_EQ(l[0].substr(0, 5), "a0 55");
}

TEST_F(Xn297, FiveByteAddressWritesTheFullPreambleAndNoExtraByte)
{
    Bytes addr{0, 0, 0, 0, 0};
    XN297_SetScrambledMode(XN297_UNSCRAMBLED);
    XN297_SetTXAddr(addr.data(), 5);
    EXPECT_EQ(cap.hex(), (Lines{"23 03", "30 55 0f 71 0c 00"}));
    u8 p[1] = {0x80};
    XN297_WritePayload(p, 1);
    // Zero address bytes pass through unscrambled, and 0x80 arrives mirrored as 0x01.
    EXPECT_EQ(cap.hex(), (Lines{"a0 00 00 00 00 00 01"}));
}

TEST_F(Xn297, AddressLengthsOutsideThreeToFiveAreClamped)
{
    Bytes addr{1, 2, 3, 4, 5, 6, 7};
    XN297_SetTXAddr(addr.data(), 2);
    XN297_SetTXAddr(addr.data(), 7);
    // Length 2 must give the same writes as 3, and length 7 the same as 5.
    EXPECT_EQ(cap.hex(), (Lines{"23 01", "30 0f 71 0c 00 00", "23 03", "30 55 0f 71 0c 00"}));
}

TEST_F(Xn297, ConfigureTurnsTheChipCrcOffAndKeepsItForTheFrame)
{
    XN297_Configure(0x0E);      // EN_CRC, CRCO, PWR_UP
    // 0x0E loses EN_CRC (0x08) and CRCO (0x04), leaving PWR_UP (0x02).
    EXPECT_EQ(cap.hex(), (Lines{"20 02"}));
    Bytes addr{1, 2, 3, 4, 5};
    Bytes payload{7};
    EXPECT_EQ(send(addr, payload, false, true), payload_line(expected_frame(addr, payload, false, true)));
}

TEST_F(Xn297, ReceiveAddressIsScrambledAgainstTheTransmitAddressLength)
{
    Bytes tx{1, 2, 3, 4, 5};
    Bytes rx{0x10, 0x20, 0x30, 0x40, 0x50};
    XN297_SetTXAddr(tx.data(), 5);
    cap.clear();
    XN297_SetRXAddr(rx.data(), 5);
    Bytes expect{0x2A};
    // The address is written in array order but whitened from its far end, as in a sent frame:
    // rx[0] pairs with scramble[4], giving 0x10 ^ 0x85 = 0x95.
    for (int i = 0; i < 5; i++)
        expect.push_back(rx[i] ^ scramble[5 - i - 1]);
    EXPECT_EQ(cap.hex(), (Lines{"23 03", radio::hex(expect)}));
}

TEST_F(Xn297, ReadPayloadUnscramblesAndMirrorsEachByte)
{
    Bytes tx{1, 2, 3, 4, 5};
    XN297_SetTXAddr(tx.data(), 5);
    Bytes sent{0x12, 0x34, 0x56};
    Bytes air;
    // Builds the bytes as a sender would, past the five whitening bytes used by the address: 0x12
    // mirrors to 0x48, and 0x48 ^ 0xBC is 0xF4.
    for (size_t i = 0; i < sent.size(); i++)
        air.push_back(reverse_bits(sent[i]) ^ scramble[5 + i]);
    radio::Script script;
    script.answer(NRF24L01, 0x61, air);
    u8 msg[3] = {};
    XN297_ReadPayload(msg, 3);
    EXPECT_EQ(Bytes(msg, msg + 3), sent);
}

TEST_F(Xn297, OversizedPayloadIsCutToOneChipPayload)
{
    Bytes addr{1, 2, 3, 4, 5};
    Bytes payload(40, 0x33);
    std::string line = send(addr, payload, true, true);
    EXPECT_EQ(line.size(), 3 * (1 + 32) - 1u);   // command byte plus 32 bytes
    // Of 32 bytes, the address takes 5 and the CRC 2, leaving 25 for the payload. The CRC must
    // cover the shortened payload, using entry 27, the last in the table.
    Bytes cut(payload.begin(), payload.begin() + 25);
    EXPECT_EQ(line, payload_line(expected_frame(addr, cut, true, true)));
}

} // namespace
