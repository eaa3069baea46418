#ifndef PROTOCOL_SPI_CC2500_H
#define PROTOCOL_SPI_CC2500_H
// Driver of the CC2500 transceiver (FrSky, S-FHSS, Skyartec).

#include "common.h"
#include "protocol/spi/spi.h"

enum {
    CC2500_00_IOCFG2 = 0x00,
    CC2500_01_IOCFG1 = 0x01,
    CC2500_02_IOCFG0 = 0x02,
    CC2500_03_FIFOTHR = 0x03,
    CC2500_04_SYNC1 = 0x04,
    CC2500_05_SYNC0 = 0x05,
    CC2500_06_PKTLEN = 0x06,
    CC2500_07_PKTCTRL1 = 0x07,
    CC2500_08_PKTCTRL0 = 0x08,
    CC2500_09_ADDR = 0x09,
    CC2500_0A_CHANNR = 0x0A,
    CC2500_0B_FSCTRL1 = 0x0B,
    CC2500_0C_FSCTRL0 = 0x0C,
    CC2500_0D_FREQ2 = 0x0D,
    CC2500_0E_FREQ1 = 0x0E,
    CC2500_0F_FREQ0 = 0x0F,
    CC2500_10_MDMCFG4 = 0x10,
    CC2500_11_MDMCFG3 = 0x11,
    CC2500_12_MDMCFG2 = 0x12,
    CC2500_13_MDMCFG1 = 0x13,
    CC2500_14_MDMCFG0 = 0x14,
    CC2500_15_DEVIATN = 0x15,
    CC2500_16_MCSM2 = 0x16,
    CC2500_17_MCSM1 = 0x17,
    CC2500_18_MCSM0 = 0x18,
    CC2500_19_FOCCFG = 0x19,
    CC2500_1A_BSCFG = 0x1A,
    CC2500_1B_AGCCTRL2 = 0x1B,
    CC2500_1C_AGCCTRL1 = 0x1C,
    CC2500_1D_AGCCTRL0 = 0x1D,
    CC2500_1E_WOREVT1 = 0x1E,
    CC2500_1F_WOREVT0 = 0x1F,
    CC2500_20_WORCTRL = 0x20,
    CC2500_21_FREND1 = 0x21,
    CC2500_22_FREND0 = 0x22,
    CC2500_23_FSCAL3 = 0x23,
    CC2500_24_FSCAL2 = 0x24,
    CC2500_25_FSCAL1 = 0x25,
    CC2500_26_FSCAL0 = 0x26,
    CC2500_27_RCCTRL1 = 0x27,
    CC2500_28_RCCTRL0 = 0x28,
    CC2500_29_FSTEST = 0x29,
    CC2500_2A_PTEST = 0x2A,
    CC2500_2B_AGCTEST = 0x2B,
    CC2500_2C_TEST2 = 0x2C,
    CC2500_2D_TEST1 = 0x2D,
    CC2500_2E_TEST0 = 0x2E,
    // Status registers (read with the burst bit set).
    CC2500_30_PARTNUM = 0x30,
    CC2500_31_VERSION = 0x31,
    CC2500_32_FREQEST = 0x32,
    CC2500_33_LQI = 0x33,
    CC2500_34_RSSI = 0x34,
    CC2500_35_MARCSTATE = 0x35,
    CC2500_36_WORTIME1 = 0x36,
    CC2500_37_WORTIME0 = 0x37,
    CC2500_38_PKTSTATUS = 0x38,
    CC2500_39_VCO_VC_DAC = 0x39,
    CC2500_3A_TXBYTES = 0x3A,
    CC2500_3B_RXBYTES = 0x3B,
    // Multi-byte registers.
    CC2500_3E_PATABLE = 0x3E,
    CC2500_3F_TXFIFO = 0x3F,
    CC2500_3F_RXFIFO = 0x3F,
};

// Command strobes.
enum {
    CC2500_SRES = 0x30,     // reset chip
    CC2500_SFSTXON = 0x31,  // enable and calibrate the synthesizer
    CC2500_SXOFF = 0x32,    // crystal oscillator off
    CC2500_SCAL = 0x33,     // calibrate the synthesizer
    CC2500_SRX = 0x34,      // receive
    CC2500_STX = 0x35,      // transmit
    CC2500_SIDLE = 0x36,    // idle
    CC2500_SWOR = 0x38,     // wake-on-radio
    CC2500_SPWD = 0x39,     // power down
    CC2500_SFRX = 0x3A,     // flush RX FIFO
    CC2500_SFTX = 0x3B,     // flush TX FIFO
    CC2500_SWORRST = 0x3C,  // reset the real-time clock
    CC2500_SNOP = 0x3D,     // no operation
};

// Header bits of the CC2500 address byte.
#define CC2500_WRITE_SINGLE 0x00
#define CC2500_WRITE_BURST 0x40
#define CC2500_READ_SINGLE 0x80
#define CC2500_READ_BURST 0xC0

// Writes one register: address, data.
void CC2500_WriteReg(u8 address, u8 data);
// Reads one register: 0x80 | address, dummy 0x00.
u8 CC2500_ReadReg(u8 address);
// Burst write: 0x40 | address, the bytes.
void CC2500_WriteRegisterMulti(u8 address, const u8 *data, u8 length);
// Burst read: 0xC0 | address, length dummy 0x00.
void CC2500_ReadRegisterMulti(u8 address, u8 *data, u8 length);
// Sends one command strobe.
void CC2500_Strobe(u8 state);
// Sends a packet: flush TX FIFO, fill the FIFO, transmit.
void CC2500_WriteData(u8 *dpbuffer, u8 len);
// Reads len bytes of the receive FIFO.
void CC2500_ReadData(u8 *dpbuffer, int len);
// Sets the amplifier switches through GDO0/GDO2 (swapped by module_config).
void CC2500_SetTxRxMode(enum TXRX_State mode);
// Sets PATABLE for a TxPower level (levels above 7 use level 7).
void CC2500_SetPower(int power);
// Writes count register/value pairs, in order.
void CC2500_WriteRegs(const u8 (*regs)[2], size_t count);
// Transmit mode at power (TxPower), both FIFOs flushed, then crystal off and idle.
void CC2500_StartTx(int power);
// Chip reset; the emulated target supplies one that only reports success (1).
int CC2500_Reset(void);
// The driver's chip reset for real hardware: 1 when FREQ1 reads its power-on 0xC4.
int CC2500_ResetChip(void);

// The Skyartec set-up (41 register/value pairs, in order); the RF test sends with it too.
inline constexpr u8 CC2500_SKYARTEC_REGS[][2] = {
    {CC2500_16_MCSM2, 0x07},   {CC2500_17_MCSM1, 0x30},   {CC2500_1E_WOREVT1, 0x87},
    {CC2500_1F_WOREVT0, 0x6B}, {CC2500_20_WORCTRL, 0xF8}, {CC2500_2A_PTEST, 0x7F},
    {CC2500_2B_AGCTEST, 0x3F}, {CC2500_0B_FSCTRL1, 0x09}, {CC2500_0C_FSCTRL0, 0x00},
    {CC2500_0D_FREQ2, 0x5D},   {CC2500_0E_FREQ1, 0x93},   {CC2500_0F_FREQ0, 0xB1},
    {CC2500_10_MDMCFG4, 0x2D}, {CC2500_11_MDMCFG3, 0x20}, {CC2500_12_MDMCFG2, 0x73},
    {CC2500_13_MDMCFG1, 0x22}, {CC2500_14_MDMCFG0, 0xF8}, {CC2500_0A_CHANNR, 0xCD},
    {CC2500_15_DEVIATN, 0x50}, {CC2500_21_FREND1, 0xB6},  {CC2500_22_FREND0, 0x10},
    {CC2500_18_MCSM0, 0x18},   {CC2500_19_FOCCFG, 0x1D},  {CC2500_1A_BSCFG, 0x1C},
    {CC2500_1B_AGCCTRL2, 0xC7}, {CC2500_1C_AGCCTRL1, 0x00}, {CC2500_1D_AGCCTRL0, 0xB2},
    {CC2500_23_FSCAL3, 0xEA},  {CC2500_24_FSCAL2, 0x0A},  {CC2500_25_FSCAL1, 0x00},
    {CC2500_26_FSCAL0, 0x11},  {CC2500_29_FSTEST, 0x59},  {CC2500_2C_TEST2, 0x88},
    {CC2500_2D_TEST1, 0x31},   {CC2500_2E_TEST0, 0x0B},   {CC2500_07_PKTCTRL1, 0x05},
    {CC2500_08_PKTCTRL0, 0x05}, {CC2500_09_ADDR, 0x43},   {CC2500_06_PKTLEN, 0xFF},
    {CC2500_04_SYNC1, 0x13},   {CC2500_05_SYNC0, 0x18},
};
static_assert(sizeof(CC2500_SKYARTEC_REGS) / sizeof(CC2500_SKYARTEC_REGS[0]) == 41);

#endif
