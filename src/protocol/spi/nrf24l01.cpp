// nRF24L01 driver and the XN297 frame emulation.
#include "protocol/spi/nrf24l01.h"

#include <cstring>

#include "protocol/protocols.h"
#include "target.h"

namespace {

// Size of one chip payload. XN297_WritePayload has to fit its whole emulated frame into it, and
// XN297_ReadPayload caps its reads at it.
constexpr int MAX_PAYLOAD = 32;

// The XN297's whitening sequence.
constexpr u8 xn297_scramble[] = {
    0xE3, 0xB1, 0x4B, 0xEA, 0x85, 0xBC, 0xE5, 0x66,
    0x0D, 0xAE, 0x8C, 0x88, 0x12, 0x69, 0xEE, 0x1F,
    0xC7, 0x62, 0x97, 0xD5, 0x0B, 0x79, 0xCA, 0xCC,
    0x1B, 0x5D, 0x19, 0x10, 0x24, 0xD3, 0xDC, 0x3F,
    0x8E, 0xC5, 0x2F,
};
static_assert(sizeof(xn297_scramble) == 35);

// Final CRC XOR by (address length - 3 + payload length), scrambled and plain frames.
constexpr u16 xn297_crc_xorout_scrambled[] = {
    0x0000, 0x3448, 0x9BA7, 0x8BBB, 0x85E1, 0x3E8C, 0x451E, 0x18E6,
    0x6B24, 0xE7AB, 0x3828, 0x814B, 0xD461, 0xF494, 0x2503, 0x691D,
    0xFE8B, 0x9BA7, 0x8B17, 0x2920, 0x8B5F, 0x61B1, 0xD391, 0x7401,
    0x2138, 0x129F, 0xB3A0, 0x2988,
};
constexpr u16 xn297_crc_xorout[] = {
    0x0000, 0x3D5F, 0xA6F1, 0x3A23, 0xAA16, 0x1CAF, 0x62B2, 0xE0EB,
    0x0821, 0xBE07, 0x5F1A, 0xAF15, 0x4F0A, 0xAD24, 0x5E48, 0xED34,
    0x068C, 0xF2C9, 0x1852, 0xDF36, 0x129D, 0xB17C, 0xD5F5, 0x70D7,
    0xB798, 0x5133, 0x67DB, 0xD94E,
};
// The index is address length - 3 + payload length. A full frame with CRC reaches 27 for a 4-byte
// or 5-byte address, so a table shorter than 28 entries would be read past its end.
static_assert(array_size(xn297_crc_xorout_scrambled) == 28 && array_size(xn297_crc_xorout) == 28);

constexpr u16 polynomial = 0x1021;
constexpr u16 initial = 0xB5D2;

// Shadow of RF_SETUP, so that data rate and power change independently.
u8 rf_setup;

// XN297 emulation state.
u8 xn297_scramble_enabled;
// Shared by sending and receiving: it gives the frame layout, the offset into the whitening
// sequence and the CRC table index.
int xn297_addr_len = 5;
// Kept in the caller's byte order and unwhitened; XN297_WritePayload reverses and whitens it for
// each frame.
u8 xn297_tx_addr[5];
u8 xn297_rx_addr[5];
u8 xn297_crc;

void cs_lo() { PROTO_CS_LO(NRF24L01); }
void cs_hi() { PROTO_CS_HI(NRF24L01); }

// The chip shifts out STATUS while the command byte is clocked in, so one exchange both sends the
// command and gives the result.
u8 command(u8 cmd)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(cmd);
    cs_hi();
    return res;
}

int clamp_addr_len(int len)
{
    if (len < 3)
        return 3;
    if (len > 5)
        return 5;
    return len;
}

} // namespace

void NRF24L01_Initialize(void)
{
    // Only the shadow changes here; the chip sees it with the next NRF24L01_SetBitrate or
    // NRF24L01_SetPower.
    rf_setup = 0x0F;
    XN297_SetScrambledMode(XN297_SCRAMBLED);
}

u8 NRF24L01_WriteReg(u8 reg, u8 data)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(W_REGISTER | (REGISTER_MASK & reg));
    PROTOSPI_xfer(data);
    cs_hi();
    return res;
}

u8 NRF24L01_WriteRegisterMulti(u8 reg, const u8 *data, u8 length)
{
    return PROTOSPI_WriteBurst(NRF24L01, W_REGISTER | (REGISTER_MASK & reg), data, length);
}

u8 NRF24L01_ReadReg(u8 reg)
{
    cs_lo();
    // The first exchange returns STATUS, so the register value comes with the dummy byte that
    // follows.
    PROTOSPI_xfer(R_REGISTER | (REGISTER_MASK & reg));
    u8 data = PROTOSPI_xfer(0xFF);
    cs_hi();
    return data;
}

u8 NRF24L01_ReadRegisterMulti(u8 reg, u8 *data, u8 length)
{
    return PROTOSPI_ReadBurst(NRF24L01, R_REGISTER | (REGISTER_MASK & reg), data, length, 0xFF);
}

u8 NRF24L01_WritePayload(u8 *data, u8 length)
{
    return PROTOSPI_WriteBurst(NRF24L01, W_TX_PAYLOAD, data, length);
}

u8 NRF24L01_ReadPayload(u8 *data, u8 length)
{
    return PROTOSPI_ReadBurst(NRF24L01, R_RX_PAYLOAD, data, length, 0xFF);
}

u8 NRF24L01_FlushTx(void) { return command(FLUSH_TX); }
u8 NRF24L01_FlushRx(void) { return command(FLUSH_RX); }
u8 NRF24L01_GetStatus(void) { return command(NOP); }

u8 NRF24L01_GetDynamicPayloadSize(void)
{
    cs_lo();
    PROTOSPI_xfer(R_RX_PL_WID);
    u8 res = PROTOSPI_xfer(0xFF);
    cs_hi();
    return res;
}

u8 NRF24L01_Activate(u8 code)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(ACTIVATE);
    PROTOSPI_xfer(code);
    cs_hi();
    return res;
}

u8 NRF24L01_SetBitrate(u8 bitrate)
{
    // RF_DR_LOW is bit 5 (250 kbit/s), RF_DR_HIGH bit 3 (2 Mbit/s).
    rf_setup = (rf_setup & 0xD7) | ((bitrate & 0x02) << 4) | ((bitrate & 0x01) << 3);
    return NRF24L01_WriteReg(NRF24L01_06_RF_SETUP, rf_setup);
}

// Only the low three bits of power count, so larger values wrap instead of being clamped. With the
// shadow at 0x0F, TXPOWER_30mW gives (0x0F & 0xF9) | (2 << 1) = 0x0D, leaving the data rate bits
// alone.
u8 NRF24L01_SetPower(u8 power)
{
    // RF_PWR (bits 1..2): 0 = -18 dBm .. 3 = 0 dBm.
    u8 level;
    switch (power & 0x07) {
    case TXPOWER_100uW:
    case TXPOWER_300uW:
    case TXPOWER_1mW:
        level = 0;
        break;
    case TXPOWER_3mW:
    case TXPOWER_10mW:
        level = 1;
        break;
    case TXPOWER_30mW:
        level = 2;
        break;
    default:
        level = 3;
        break;
    }
    rf_setup = (rf_setup & 0xF9) | (level << 1);
    return NRF24L01_WriteReg(NRF24L01_06_RF_SETUP, rf_setup);
}

u8 NRF24L01_SetTxRxMode(enum TXRX_State mode)
{
    if (mode == TX_EN || mode == RX_EN) {
        CE_lo();
        // The STATUS flags are cleared by writing ones to them, so this drops events left over
        // from the previous mode.
        NRF24L01_WriteReg(NRF24L01_07_STATUS,
                          (1 << NRF24L01_07_RX_DR) | (1 << NRF24L01_07_TX_DS) | (1 << NRF24L01_07_MAX_RT));
        // CONFIG is rebuilt from scratch with the chip's own CRC on: 0x0E to transmit, 0x0F to
        // receive. Call XN297_Configure after this function, or its setting is overwritten.
        u8 config = (1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO) | (1 << NRF24L01_00_PWR_UP);
        if (mode == RX_EN)
            config |= 1 << NRF24L01_00_PRIM_RX;
        u8 res = NRF24L01_WriteReg(NRF24L01_00_CONFIG, config);
        _usleep(130);                             // settling time of the synthesizer
        CE_hi();
        return res;
    }
    u8 res = NRF24L01_WriteReg(NRF24L01_00_CONFIG, 1 << NRF24L01_00_EN_CRC);   // powered down
    CE_lo();
    return res;
}

int NRF24L01_Reset(void)
{
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    NRF24L01_GetStatus();
    NRF24L01_ReadReg(NRF24L01_07_STATUS);
    NRF24L01_SetTxRxMode(TXRX_OFF);
    return 1;
}

void CE_lo(void) {}
void CE_hi(void) {}

// ---------------------------------------------------------------- XN297 emulation

u8 bit_reverse(u8 b_in)
{
    u8 b_out = 0;
    for (int i = 0; i < 8; i++) {
        b_out = (b_out << 1) | (b_in & 1);
        b_in >>= 1;
    }
    return b_out;
}

u16 crc16_update(u16 crc, u8 a)
{
    // The byte enters at the top of the register. Starting from 0, a = 0x01 is shifted out on the
    // eighth step and leaves 0x1021.
    crc ^= a << 8;
    for (int i = 0; i < 8; i++) {
        if (crc & 0x8000)
            crc = (crc << 1) ^ polynomial;
        else
            crc = crc << 1;
    }
    return crc;
}

// Payload calls look at this flag each time, but XN297_SetRXAddr whitens the address once, so set
// the mode before it.
void XN297_SetScrambledMode(const u8 mode)
{
    xn297_scramble_enabled = mode;
}

void XN297_Configure(u8 flags)
{
    xn297_crc = !!(flags & (1 << NRF24L01_00_EN_CRC));
    // The chip's CRC would be appended after the emulated frame, so both of its bits are stripped:
    // flags of 0x0E write 0x02 and set xn297_crc.
    flags &= ~((1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO));
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, flags);
}

void XN297_SetTXAddr(const u8 *addr, int len)
{
    // The chip listens for the XN297 preamble; a 3-byte width drops its first byte.
    static const u8 preamble[6] = {0x55, 0x0F, 0x71, 0x0C, 0x00, 0x00};
    len = clamp_addr_len(len);
    xn297_addr_len = len;
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, len - 2);
    // The real address travels inside the payload. With a 3-byte width the skipped 0x55 is sent by
    // XN297_WritePayload as its first byte; the sixth array element lets the shifted pointer still
    // supply five bytes.
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, len == 3 ? preamble + 1 : preamble, 5);
    memcpy(xn297_tx_addr, addr, len);
}

void XN297_SetRXAddr(const u8 *addr, int len)
{
    u8 buf[5] = {0, 0, 0, 0, 0};
    len = clamp_addr_len(len);
    memcpy(xn297_rx_addr, addr, len);
    memcpy(buf, addr, len);
    // The loop uses the length stored by XN297_SetTXAddr, so call that first with the same length.
    // The chip sends an address last byte first, hence the mirrored index: at length 5, buf[0] is
    // paired with whitening byte 4.
    for (int i = 0; i < xn297_addr_len; i++) {
        buf[i] = xn297_rx_addr[i];
        if (xn297_scramble_enabled)
            buf[i] ^= xn297_scramble[xn297_addr_len - i - 1];
    }
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, len - 2);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, buf, 5);
}

u8 XN297_WritePayload(u8 *msg, int len)
{
    u8 packet[MAX_PAYLOAD];
    int last = 0;

    if (xn297_addr_len == 3)
        packet[last++] = 0x55;
    // The leading 0x55 belongs to the preamble and stays out of the CRC.
    int crc_start = last;

    // The payload is cut so that address, payload and CRC fit one 32-byte chip payload.
    int room = MAX_PAYLOAD - last - xn297_addr_len - (xn297_crc ? 2 : 0);
    // With CRC on, a 5-byte address leaves 32 - 5 - 2 = 25 payload bytes, and a 3-byte one 32 - 1
    // - 3 - 2 = 26. Longer messages are truncated without any sign in the result.
    if (len > room)
        len = room;
    if (len < 0)
        len = 0;

    for (int i = 0; i < xn297_addr_len; i++) {
        packet[last] = xn297_tx_addr[xn297_addr_len - i - 1];
        if (xn297_scramble_enabled)
            packet[last] ^= xn297_scramble[i];
        last++;
    }
    // Whitening carries on from where the address stopped, so the first payload byte uses entry
    // xn297_addr_len.
    for (int i = 0; i < len; i++) {
        packet[last] = bit_reverse(msg[i]);
        if (xn297_scramble_enabled)
            packet[last] ^= xn297_scramble[xn297_addr_len + i];
        last++;
    }
    if (xn297_crc) {
        // The CRC runs over the bytes as they go on the air, already reversed and whitened, so it
        // must follow both loops.
        u16 crc = initial;
        for (int i = crc_start; i < last; i++)
            crc = crc16_update(crc, packet[i]);
        // A 5-byte address with 16 payload bytes gives 5 - 3 + 16 = 18, which selects 0x8B17 when
        // scrambling is on.
        int idx = xn297_addr_len - 3 + len;
        crc ^= xn297_scramble_enabled ? xn297_crc_xorout_scrambled[idx] : xn297_crc_xorout[idx];
        packet[last++] = crc >> 8;
        packet[last++] = crc & 0xFF;
    }
    return NRF24L01_WritePayload(packet, last);
}

u8 XN297_ReadPayload(u8 *msg, int len)
{
    if (len < 0)
        len = 0;
    if (len > MAX_PAYLOAD)
        len = MAX_PAYLOAD;
    u8 res = NRF24L01_ReadPayload(msg, len);
    // Sending reverses the bits and then whitens; here the reversal comes first, so the whitening
    // byte must be reversed too. The bound on k matters for long reads: with a 5-byte address,
    // bytes 30 and 31 lie beyond the sequence and are only reversed.
    for (int i = 0; i < len; i++) {
        msg[i] = bit_reverse(msg[i]);
        int k = i + xn297_addr_len;
        if (xn297_scramble_enabled && k < (int)sizeof(xn297_scramble))
            msg[i] ^= bit_reverse(xn297_scramble[k]);
    }
    return res;
}
