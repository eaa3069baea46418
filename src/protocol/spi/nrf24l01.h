#ifndef PROTOCOL_SPI_NRF24L01_H
#define PROTOCOL_SPI_NRF24L01_H
// Driver of the nRF24L01 transceiver (and the BK2421 clone), with the
// emulation of the XN297 packet format on top of it.

#include "common.h"
#include "protocol/spi/spi.h"

enum {
    NRF24L01_00_CONFIG = 0x00,
    NRF24L01_01_EN_AA = 0x01,
    NRF24L01_02_EN_RXADDR = 0x02,
    NRF24L01_03_SETUP_AW = 0x03,
    NRF24L01_04_SETUP_RETR = 0x04,
    NRF24L01_05_RF_CH = 0x05,
    NRF24L01_06_RF_SETUP = 0x06,
    NRF24L01_07_STATUS = 0x07,
    NRF24L01_08_OBSERVE_TX = 0x08,
    NRF24L01_09_CD = 0x09,
    NRF24L01_0A_RX_ADDR_P0 = 0x0A,
    NRF24L01_0B_RX_ADDR_P1 = 0x0B,
    NRF24L01_0C_RX_ADDR_P2 = 0x0C,
    NRF24L01_0D_RX_ADDR_P3 = 0x0D,
    NRF24L01_0E_RX_ADDR_P4 = 0x0E,
    NRF24L01_0F_RX_ADDR_P5 = 0x0F,
    NRF24L01_10_TX_ADDR = 0x10,
    NRF24L01_11_RX_PW_P0 = 0x11,
    NRF24L01_12_RX_PW_P1 = 0x12,
    NRF24L01_13_RX_PW_P2 = 0x13,
    NRF24L01_14_RX_PW_P3 = 0x14,
    NRF24L01_15_RX_PW_P4 = 0x15,
    NRF24L01_16_RX_PW_P5 = 0x16,
    NRF24L01_17_FIFO_STATUS = 0x17,
    NRF24L01_1C_DYNPD = 0x1C,
    NRF24L01_1D_FEATURE = 0x1D,
};

// Bit numbers of CONFIG.
enum {
    NRF24L01_00_PRIM_RX = 0,
    NRF24L01_00_PWR_UP = 1,
    NRF24L01_00_CRCO = 2,
    NRF24L01_00_EN_CRC = 3,
    NRF24L01_00_MASK_MAX_RT = 4,
    NRF24L01_00_MASK_TX_DS = 5,
    NRF24L01_00_MASK_RX_DR = 6,
};

// Bit numbers of STATUS.
enum {
    NRF24L01_07_TX_FULL = 0,
    NRF24L01_07_MAX_RT = 4,
    NRF24L01_07_TX_DS = 5,
    NRF24L01_07_RX_DR = 6,
};

// Command bytes.
enum {
    R_REGISTER = 0x00,
    W_REGISTER = 0x20,
    REGISTER_MASK = 0x1F,
    ACTIVATE = 0x50,
    R_RX_PL_WID = 0x60,
    R_RX_PAYLOAD = 0x61,
    W_TX_PAYLOAD = 0xA0,
    W_ACK_PAYLOAD = 0xA8,
    FLUSH_TX = 0xE1,
    FLUSH_RX = 0xE2,
    REUSE_TX_PL = 0xE3,
    NOP = 0xFF,
};

// Data rates of NRF24L01_SetBitrate.
enum {
    NRF24L01_BR_1M = 0,
    NRF24L01_BR_2M = 1,
    NRF24L01_BR_250K = 2,
};

// Modes of XN297_SetScrambledMode.
enum {
    XN297_UNSCRAMBLED = 0,
    XN297_SCRAMBLED = 1,
};

// Resets the RF_SETUP shadow (2 Mbit/s, highest power, LNA on) and turns XN297 scrambling on.
void NRF24L01_Initialize(void);
// Writes one register: 0x20 | reg, data; returns STATUS.
u8 NRF24L01_WriteReg(u8 reg, u8 data);
// Writes a multi-byte register; returns STATUS.
u8 NRF24L01_WriteRegisterMulti(u8 reg, const u8 *data, u8 length);
// Reads one register (reg, dummy 0xFF); returns its value.
u8 NRF24L01_ReadReg(u8 reg);
// Reads a multi-byte register; returns STATUS.
u8 NRF24L01_ReadRegisterMulti(u8 reg, u8 *data, u8 length);
// Writes the transmit payload (0xA0, the bytes); returns STATUS.
u8 NRF24L01_WritePayload(u8 *data, u8 length);
// Reads the receive payload (0x61, dummy 0xFF each); returns STATUS.
u8 NRF24L01_ReadPayload(u8 *data, u8 length);
// Flushes the transmit FIFO; returns STATUS.
u8 NRF24L01_FlushTx(void);
// Flushes the receive FIFO; returns STATUS.
u8 NRF24L01_FlushRx(void);
// No operation; returns STATUS.
u8 NRF24L01_GetStatus(void);
// Width of the received dynamic payload.
u8 NRF24L01_GetDynamicPayloadSize(void);
// ACTIVATE with code (0x73 feature registers, 0x53 BK2421 bank toggle); returns STATUS.
u8 NRF24L01_Activate(u8 code);
// Sets the data rate (NRF24L01_BR_*) in RF_SETUP; returns STATUS.
u8 NRF24L01_SetBitrate(u8 bitrate);
// Sets the power for a TxPower level in RF_SETUP; returns STATUS.
u8 NRF24L01_SetPower(u8 power);
// Switches between transmit, receive and powered down; returns STATUS of the last write.
u8 NRF24L01_SetTxRxMode(enum TXRX_State mode);
// Flushes both FIFOs and powers the chip down; always 1.
int NRF24L01_Reset(void);
// Chip-enable line (not wired to a processor pin on this hardware).
void CE_lo(void);
void CE_hi(void);

// Reverses the bit order of a byte.
u8 bit_reverse(u8 b_in);
// One byte of the CRC-16 with polynomial 0x1021, most significant bit first.
u16 crc16_update(u16 crc, u8 a);
// XN297 scrambling on (1) or off (0).
void XN297_SetScrambledMode(const u8 mode);
// Writes CONFIG without the nRF24L01's own CRC; EN_CRC of flags enables the XN297 CRC.
void XN297_Configure(u8 flags);
// Sets the XN297 transmit address (3..5 bytes) and the preamble address of the chip.
void XN297_SetTXAddr(const u8 *addr, int len);
// Sets the XN297 receive address (3..5 bytes).
void XN297_SetRXAddr(const u8 *addr, int len);
// Sends msg as an XN297 frame (address, payload, optional CRC); returns STATUS.
u8 XN297_WritePayload(u8 *msg, int len);
// Reads and unscrambles an XN297 payload into msg; returns STATUS.
u8 XN297_ReadPayload(u8 *msg, int len);

#endif
