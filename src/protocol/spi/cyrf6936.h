#ifndef PROTOCOL_SPI_CYRF6936_H
#define PROTOCOL_SPI_CYRF6936_H
// Driver of the CYRF6936 transceiver (DEVO, DSM2/DSMX, WK, J6Pro).

#include "common.h"
#include "protocol/spi/spi.h"

enum {
    CYRF_00_CHANNEL = 0x00,
    CYRF_01_TX_LENGTH = 0x01,
    CYRF_02_TX_CTRL = 0x02,
    CYRF_03_TX_CFG = 0x03,
    CYRF_04_TX_IRQ_STATUS = 0x04,
    CYRF_05_RX_CTRL = 0x05,
    CYRF_06_RX_CFG = 0x06,
    CYRF_07_RX_IRQ_STATUS = 0x07,
    CYRF_08_RX_STATUS = 0x08,
    CYRF_09_RX_COUNT = 0x09,
    CYRF_0A_RX_LENGTH = 0x0A,
    CYRF_0B_PWR_CTRL = 0x0B,
    CYRF_0C_XTAL_CTRL = 0x0C,
    CYRF_0D_IO_CFG = 0x0D,
    CYRF_0E_GPIO_CTRL = 0x0E,
    CYRF_0F_XACT_CFG = 0x0F,
    CYRF_10_FRAMING_CFG = 0x10,
    CYRF_11_DATA32_THOLD = 0x11,
    CYRF_12_DATA64_THOLD = 0x12,
    CYRF_13_RSSI = 0x13,
    CYRF_14_EOP_CTRL = 0x14,
    CYRF_15_CRC_SEED_LSB = 0x15,
    CYRF_16_CRC_SEED_MSB = 0x16,
    CYRF_17_TX_CRC_LSB = 0x17,
    CYRF_18_TX_CRC_MSB = 0x18,
    CYRF_19_RX_CRC_LSB = 0x19,
    CYRF_1A_RX_CRC_MSB = 0x1A,
    CYRF_1B_TX_OFFSET_LSB = 0x1B,
    CYRF_1C_TX_OFFSET_MSB = 0x1C,
    CYRF_1D_MODE_OVERRIDE = 0x1D,
    CYRF_1E_RX_OVERRIDE = 0x1E,
    CYRF_1F_TX_OVERRIDE = 0x1F,
    CYRF_20_TX_BUFFER = 0x20,
    CYRF_21_RX_BUFFER = 0x21,
    CYRF_22_SOP_CODE = 0x22,
    CYRF_23_DATA_CODE = 0x23,
    CYRF_24_PREAMBLE = 0x24,
    CYRF_25_MFG_ID = 0x25,
    CYRF_26_XTAL_CFG = 0x26,
    CYRF_27_CLK_OVERRIDE = 0x27,
    CYRF_28_CLK_EN = 0x28,
    CYRF_29_RX_ABORT = 0x29,
    CYRF_32_AUTO_CAL_TIME = 0x32,
    CYRF_35_AUTOCAL_OFFSET = 0x35,
    CYRF_39_ANALOG_CTRL = 0x39,
};

// Write bit of the CYRF6936 address byte.
#define CYRF_WRITE 0x80

// Power settings of CYRF_MaxPower.
enum {
    CYRF_PWR_100MW = 0,
    CYRF_PWR_10MW = 1,
};

// Writes one register: 0x80 | address, data.
void CYRF_WriteRegister(u8 address, u8 data);
// Reads one register: address, one dummy 0x00 whose answer is the value.
u8 CYRF_ReadRegister(u8 address);
// Chip reset; the emulated target supplies one that only reports success (1).
int CYRF_Reset(void);
// The driver's chip reset for hardware with a reset line: 1 when FRAMING_CFG reads its power-on 0xA5.
int CYRF_ResetChip(void);
// Sets the amplifier switches: XACT_CFG, then GPIO_CTRL.
void CYRF_SetTxRxMode(enum TXRX_State mode);
// Tunes channel ch.
void CYRF_ConfigRFChannel(u8 ch);
// Sets the low three bits of TX_CFG to power & 7.
void CYRF_SetPower(u8 power);
// Writes the CRC seed, low byte first.
void CYRF_ConfigCRCSeed(u16 crc);
// Writes the 8 SOP code bytes.
void CYRF_ConfigSOPCode(const u8 *sopcodes);
// Writes len data code bytes.
void CYRF_ConfigDataCode(const u8 *datacodes, u8 len);
// Writes the 3-byte preamble register (low, middle, high byte) in one transaction.
void CYRF_WritePreamble(u32 preamble);
// Starts receiving (RX_CTRL = 0x80).
void CYRF_StartReceive(void);
// Reads length bytes of the receive buffer.
void CYRF_ReadDataPacketLen(u8 *buf, u8 length);
// A packet has arrived: clears the receive interrupt status and reads the bytes
// the chip counted, at most max (never past buf); returns how many were read.
u8 CYRF_ReadRxPacket(u8 *buf, u8 max);
// Sends len bytes: TX_LENGTH, clear buffer, fill TX_BUFFER, start.
void CYRF_WriteDataPacketLen(const u8 *buf, u8 len);
// Sends a 16-byte packet.
void CYRF_WriteDataPacket(const u8 *buf);
// Signal level (low five bits of RSSI), optionally after a discarded read.
u8 CYRF_ReadRSSI(u32 dodummyread);
// Six bytes of chip identity (the transmitter's serial number when a txid is set).
void CYRF_GetMfgData(u8 *data);
// Picks len quiet channels in min..max, at least minspace apart.
void CYRF_FindBestChannels(u8 *channels, u8 len, u8 minspace, u8 min, u8 max);
// Highest power setting the hardware allows (CYRF_PWR_100MW on this target).
u8 CYRF_MaxPower(void);

// The SOP codes the DEVO (rows 0-9), J6Pro and RF test modules choose from.
inline constexpr u8 CYRF_SOP_CODES[11][8] = {
    {0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91},
    {0x9B, 0xC5, 0xA1, 0x0F, 0xAD, 0x39, 0xA2, 0x0F},
    {0xEF, 0x64, 0xB0, 0x2A, 0xD2, 0x8F, 0xB1, 0x2A},
    {0x66, 0xCD, 0x7C, 0x50, 0xDD, 0x26, 0x7C, 0x50},
    {0x5C, 0xE1, 0xF6, 0x44, 0xAD, 0x16, 0xF6, 0x44},
    {0x5A, 0xCC, 0xAE, 0x46, 0xB6, 0x31, 0xAE, 0x46},
    {0xA1, 0x78, 0xDC, 0x3C, 0x9E, 0x82, 0xDC, 0x3C},
    {0xB9, 0x8E, 0x19, 0x74, 0x6F, 0x65, 0x18, 0x74},
    {0xDF, 0xB1, 0xC0, 0x49, 0x62, 0xDF, 0xC1, 0x49},
    {0x97, 0xE5, 0x14, 0x72, 0x7F, 0x1A, 0x14, 0x72},
    {0x82, 0xC7, 0x90, 0x36, 0x21, 0x03, 0xFF, 0x17},
};

#endif
