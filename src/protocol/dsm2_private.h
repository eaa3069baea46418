#ifndef PROTOCOL_DSM2_PRIVATE_H
#define PROTOCOL_DSM2_PRIVATE_H
// Internals of the DSM2/DSMX module that its tests look at: the transmitter
// identity and the pn-code table shared with the receivers.

#include <array>

#include "common.h"

namespace dsm2 {

constexpr int PN_ROWS = 5;
constexpr int PN_COLS = 9;
constexpr int PN_LEN = 8;
using PnCode = std::array<u8, PN_LEN>;
using PnRow = std::array<PnCode, PN_COLS>;
using PnTable = std::array<PnRow, PN_ROWS>;

// Our transmitter identity, used in place of the chip's own; only the first
// four bytes go into the codes. (0x3A + 0xC5 + 0x77 + 2) & 7 = 0 puts the data
// code in column 7, where the OrangeRx variant differs.
constexpr u8 cyrfmfg_id[6] = {0x3A, 0xC5, 0x77, 0x1E, 0x94, 0x0B};

// The first row of the DSM code table, as the receivers know it.
constexpr PnRow PN_ROW0 = {{
    {0x03, 0xBC, 0x6E, 0x8A, 0xEF, 0xBD, 0xFE, 0xF8},
    {0x88, 0x17, 0x13, 0x3B, 0x2D, 0xBF, 0x06, 0xD6},
    {0xF1, 0x94, 0x30, 0x21, 0xA1, 0x1C, 0x88, 0xA9},
    {0xD0, 0xD2, 0x8E, 0xBC, 0x82, 0x2F, 0xE3, 0xB4},
    {0x8C, 0xFA, 0x47, 0x9B, 0x83, 0xA5, 0x66, 0xD0},
    {0x07, 0xBD, 0x9F, 0x26, 0xC8, 0x31, 0x0F, 0xB8},
    {0xEF, 0x03, 0x95, 0x89, 0xB4, 0x71, 0x61, 0x9D},
    {0x40, 0xBA, 0x97, 0xD5, 0x86, 0x4F, 0xCC, 0xD1},
    {0xD7, 0xA1, 0x54, 0xB1, 0x5E, 0x89, 0xAE, 0x86},
}};

// Rows 1 to 4 are not available to us: they are made here by a small
// deterministic generator (xorshift64) in the same form, each row starting
// with the last code of the row before. Receivers expect the published codes;
// to use them, replace this function's result by the literal table.
constexpr PnTable make_pncodes()
{
    PnTable t{};
    t[0] = PN_ROW0;
    u64 x = 0x44534D2D504E3031ull;   // "DSM-PN01"
    for (int r = 1; r < PN_ROWS; r++) {
        t[r][0] = t[r - 1][PN_COLS - 1];
        for (int c = 1; c < PN_COLS; c++) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            for (int i = 0; i < PN_LEN; i++)
                t[r][c][i] = (u8)(x >> (8 * i));
        }
    }
    return t;
}

constexpr PnTable pncodes = make_pncodes();

// Second half of the data code of row 3, column 7 for OrangeRx receivers.
constexpr PnCode PN_ORANGERX = {0x03, 0xA3, 0xF8, 0x68, 0x40, 0x7D, 0xAE, 0x19};

}  // namespace dsm2

#endif
