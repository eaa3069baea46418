// Decoding of transceiver transactions for the radio trace.
#include "protocol/spi/spi_decode.h"

#include "protocol/protocols.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"

namespace {

// Turns one recorded transceiver transaction into text such as "read NRF24L01_07_STATUS = 0x0e".
// SPITEXT_Init binds a caller's buffer to a SpiText, then SPI_Decode picks the decoder for the
// module and appends to it. The decoders split the command byte into direction and register
// number, look the name up in the chip's table and print the sent bytes for a write or the
// received ones for a read. All output passes through put, which cuts the text at the end of the
// buffer.
struct RegName {
    u8 reg;
    const char *name;
};

// The numbers have gaps, such as 0x29 to 0x32, so the tables are searched by reg and not indexed.
constexpr RegName cyrf_names[] = {
    {0x00, "CYRF_00_CHANNEL"}, {0x01, "CYRF_01_TX_LENGTH"}, {0x02, "CYRF_02_TX_CTRL"},
    {0x03, "CYRF_03_TX_CFG"}, {0x04, "CYRF_04_TX_IRQ_STATUS"}, {0x05, "CYRF_05_RX_CTRL"},
    {0x06, "CYRF_06_RX_CFG"}, {0x07, "CYRF_07_RX_IRQ_STATUS"}, {0x08, "CYRF_08_RX_STATUS"},
    {0x09, "CYRF_09_RX_COUNT"}, {0x0A, "CYRF_0A_RX_LENGTH"}, {0x0B, "CYRF_0B_PWR_CTRL"},
    {0x0C, "CYRF_0C_XTAL_CTRL"}, {0x0D, "CYRF_0D_IO_CFG"}, {0x0E, "CYRF_0E_GPIO_CTRL"},
    {0x0F, "CYRF_0F_XACT_CFG"}, {0x10, "CYRF_10_FRAMING_CFG"}, {0x11, "CYRF_11_DATA32_THOLD"},
    {0x12, "CYRF_12_DATA64_THOLD"}, {0x13, "CYRF_13_RSSI"}, {0x14, "CYRF_14_EOP_CTRL"},
    {0x15, "CYRF_15_CRC_SEED_LSB"}, {0x16, "CYRF_16_CRC_SEED_MSB"}, {0x17, "CYRF_17_TX_CRC_LSB"},
    {0x18, "CYRF_18_TX_CRC_MSB"}, {0x19, "CYRF_19_RX_CRC_LSB"}, {0x1A, "CYRF_1A_RX_CRC_MSB"},
    {0x1B, "CYRF_1B_TX_OFFSET_LSB"}, {0x1C, "CYRF_1C_TX_OFFSET_MSB"}, {0x1D, "CYRF_1D_MODE_OVERRIDE"},
    {0x1E, "CYRF_1E_RX_OVERRIDE"}, {0x1F, "CYRF_1F_TX_OVERRIDE"}, {0x20, "CYRF_20_TX_BUFFER"},
    {0x21, "CYRF_21_RX_BUFFER"}, {0x22, "CYRF_22_SOP_CODE"}, {0x23, "CYRF_23_DATA_CODE"},
    {0x24, "CYRF_24_PREAMBLE"}, {0x25, "CYRF_25_MFG_ID"}, {0x26, "CYRF_26_XTAL_CFG"},
    {0x27, "CYRF_27_CLK_OVERRIDE"}, {0x28, "CYRF_28_CLK_EN"}, {0x29, "CYRF_29_RX_ABORT"},
    {0x32, "CYRF_32_AUTO_CAL_TIME"}, {0x35, "CYRF_35_AUTOCAL_OFFSET"}, {0x39, "CYRF_39_ANALOG_CTRL"},
};

constexpr RegName a7105_names[] = {
    {0x00, "A7105_00_MODE"}, {0x01, "A7105_01_MODE_CONTROL"}, {0x02, "A7105_02_CALC"},
    {0x03, "A7105_03_FIFOI"}, {0x04, "A7105_04_FIFOII"}, {0x05, "A7105_05_FIFO_DATA"},
    {0x06, "A7105_06_ID_DATA"}, {0x07, "A7105_07_RC_OSC_I"}, {0x08, "A7105_08_RC_OSC_II"},
    {0x09, "A7105_09_RC_OSC_III"}, {0x0A, "A7105_0A_CK0_PIN"}, {0x0B, "A7105_0B_GPIO1_PIN1"},
    {0x0C, "A7105_0C_GPIO2_PIN_II"}, {0x0D, "A7105_0D_CLOCK"}, {0x0E, "A7105_0E_DATA_RATE"},
    {0x0F, "A7105_0F_PLL_I"}, {0x10, "A7105_10_PLL_II"}, {0x11, "A7105_11_PLL_III"},
    {0x12, "A7105_12_PLL_IV"}, {0x13, "A7105_13_PLL_V"}, {0x14, "A7105_14_TX_I"},
    {0x15, "A7105_15_TX_II"}, {0x16, "A7105_16_DELAY_I"}, {0x17, "A7105_17_DELAY_II"},
    {0x18, "A7105_18_RX"}, {0x19, "A7105_19_RX_GAIN_I"}, {0x1A, "A7105_1A_RX_GAIN_II"},
    {0x1B, "A7105_1B_RX_GAIN_III"}, {0x1C, "A7105_1C_RX_GAIN_IV"}, {0x1D, "A7105_1D_RSSI_THOLD"},
    {0x1E, "A7105_1E_ADC"}, {0x1F, "A7105_1F_CODE_I"}, {0x20, "A7105_20_CODE_II"},
    {0x21, "A7105_21_CODE_III"}, {0x22, "A7105_22_IF_CALIB_I"}, {0x23, "A7105_23_IF_CALIB_II"},
    {0x24, "A7105_24_VCO_CURCAL"}, {0x25, "A7105_25_VCO_SBCAL_I"}, {0x26, "A7105_26_VCO_SBCAL_II"},
    {0x27, "A7105_27_BATTERY_DET"}, {0x28, "A7105_28_TX_TEST"}, {0x29, "A7105_29_RX_DEM_TEST_I"},
    {0x2A, "A7105_2A_RX_DEM_TEST_II"}, {0x2B, "A7105_2B_CPC"}, {0x2C, "A7105_2C_XTAL_TEST"},
    {0x2D, "A7105_2D_PLL_TEST"}, {0x2E, "A7105_2E_VCO_TEST_I"}, {0x2F, "A7105_2F_VCO_TEST_II"},
    {0x30, "A7105_30_IFAT"}, {0x31, "A7105_31_RSCALE"}, {0x32, "A7105_32_FILTER_TEST"},
};

constexpr RegName cc2500_names[] = {
    {0x00, "CC2500_00_IOCFG2"}, {0x01, "CC2500_01_IOCFG1"}, {0x02, "CC2500_02_IOCFG0"},
    {0x03, "CC2500_03_FIFOTHR"}, {0x04, "CC2500_04_SYNC1"}, {0x05, "CC2500_05_SYNC0"},
    {0x06, "CC2500_06_PKTLEN"}, {0x07, "CC2500_07_PKTCTRL1"}, {0x08, "CC2500_08_PKTCTRL0"},
    {0x09, "CC2500_09_ADDR"}, {0x0A, "CC2500_0A_CHANNR"}, {0x0B, "CC2500_0B_FSCTRL1"},
    {0x0C, "CC2500_0C_FSCTRL0"}, {0x0D, "CC2500_0D_FREQ2"}, {0x0E, "CC2500_0E_FREQ1"},
    {0x0F, "CC2500_0F_FREQ0"}, {0x10, "CC2500_10_MDMCFG4"}, {0x11, "CC2500_11_MDMCFG3"},
    {0x12, "CC2500_12_MDMCFG2"}, {0x13, "CC2500_13_MDMCFG1"}, {0x14, "CC2500_14_MDMCFG0"},
    {0x15, "CC2500_15_DEVIATN"}, {0x16, "CC2500_16_MCSM2"}, {0x17, "CC2500_17_MCSM1"},
    {0x18, "CC2500_18_MCSM0"}, {0x19, "CC2500_19_FOCCFG"}, {0x1A, "CC2500_1A_BSCFG"},
    {0x1B, "CC2500_1B_AGCCTRL2"}, {0x1C, "CC2500_1C_AGCCTRL1"}, {0x1D, "CC2500_1D_AGCCTRL0"},
    {0x1E, "CC2500_1E_WOREVT1"}, {0x1F, "CC2500_1F_WOREVT0"}, {0x20, "CC2500_20_WORCTRL"},
    {0x21, "CC2500_21_FREND1"}, {0x22, "CC2500_22_FREND0"}, {0x23, "CC2500_23_FSCAL3"},
    {0x24, "CC2500_24_FSCAL2"}, {0x25, "CC2500_25_FSCAL1"}, {0x26, "CC2500_26_FSCAL0"},
    {0x27, "CC2500_27_RCCTRL1"}, {0x28, "CC2500_28_RCCTRL0"}, {0x29, "CC2500_29_FSTEST"},
    {0x2A, "CC2500_2A_PTEST"}, {0x2B, "CC2500_2B_AGCTEST"}, {0x2C, "CC2500_2C_TEST2"},
    {0x2D, "CC2500_2D_TEST1"}, {0x2E, "CC2500_2E_TEST0"}, {0x30, "CC2500_30_PARTNUM"},
    {0x31, "CC2500_31_VERSION"}, {0x32, "CC2500_32_FREQEST"}, {0x33, "CC2500_33_LQI"},
    {0x34, "CC2500_34_RSSI"}, {0x35, "CC2500_35_MARCSTATE"}, {0x36, "CC2500_36_WORTIME1"},
    {0x37, "CC2500_37_WORTIME0"}, {0x38, "CC2500_38_PKTSTATUS"}, {0x39, "CC2500_39_VCO_VC_DAC"},
    {0x3A, "CC2500_3A_TXBYTES"}, {0x3B, "CC2500_3B_RXBYTES"}, {0x3E, "CC2500_3E_PATABLE"},
    {0x3F, "CC2500_3F_FIFO"},
};

// Holds each number from 0x30 to 0x3D, the range decode_cc2500 tests. Widening that range needs
// new entries here, as a missing name prints nothing.
constexpr RegName cc2500_strobes[] = {
    {0x30, "CC2500_SRES"}, {0x31, "CC2500_SFSTXON"}, {0x32, "CC2500_SXOFF"}, {0x33, "CC2500_SCAL"},
    {0x34, "CC2500_SRX"}, {0x35, "CC2500_STX"}, {0x36, "CC2500_SIDLE"}, {0x37, "CC2500_SAFC"},
    {0x38, "CC2500_SWOR"}, {0x39, "CC2500_SPWD"}, {0x3A, "CC2500_SFRX"}, {0x3B, "CC2500_SFTX"},
    {0x3C, "CC2500_SWORRST"}, {0x3D, "CC2500_SNOP"},
};

constexpr RegName nrf_names[] = {
    {0x00, "NRF24L01_00_CONFIG"}, {0x01, "NRF24L01_01_EN_AA"}, {0x02, "NRF24L01_02_EN_RXADDR"},
    {0x03, "NRF24L01_03_SETUP_AW"}, {0x04, "NRF24L01_04_SETUP_RETR"}, {0x05, "NRF24L01_05_RF_CH"},
    {0x06, "NRF24L01_06_RF_SETUP"}, {0x07, "NRF24L01_07_STATUS"}, {0x08, "NRF24L01_08_OBSERVE_TX"},
    {0x09, "NRF24L01_09_CD"}, {0x0A, "NRF24L01_0A_RX_ADDR_P0"}, {0x0B, "NRF24L01_0B_RX_ADDR_P1"},
    {0x0C, "NRF24L01_0C_RX_ADDR_P2"}, {0x0D, "NRF24L01_0D_RX_ADDR_P3"}, {0x0E, "NRF24L01_0E_RX_ADDR_P4"},
    {0x0F, "NRF24L01_0F_RX_ADDR_P5"}, {0x10, "NRF24L01_10_TX_ADDR"}, {0x11, "NRF24L01_11_RX_PW_P0"},
    {0x12, "NRF24L01_12_RX_PW_P1"}, {0x13, "NRF24L01_13_RX_PW_P2"}, {0x14, "NRF24L01_14_RX_PW_P3"},
    {0x15, "NRF24L01_15_RX_PW_P4"}, {0x16, "NRF24L01_16_RX_PW_P5"}, {0x17, "NRF24L01_17_FIFO_STATUS"},
    {0x1C, "NRF24L01_1C_DYNPD"}, {0x1D, "NRF24L01_1D_FEATURE"},
};

constexpr RegName a7105_strobes[] = {
    {0x80, "A7105_SLEEP"}, {0x90, "A7105_IDLE"}, {0xA0, "A7105_STANDBY"}, {0xB0, "A7105_PLL"},
    {0xC0, "A7105_RX"}, {0xD0, "A7105_TX"}, {0xE0, "A7105_RST_WRPTR"}, {0xF0, "A7105_RST_RDPTR"},
};

// Returns the first match, or null when the number is not listed. N is deduced, so a table can
// grow without other edits.
template <size_t N>
const char *lookup(const RegName (&table)[N], u8 reg)
{
    for (const RegName &r : table) {
        if (r.reg == reg)
            return r.name;
    }
    return nullptr;
}

// "NAME", or "reg 0xNN" for a register the table does not know.
void reg(SpiText *t, int module, u8 r)
{
    // The lookup depends on the module: 0x2A has no CYRF6936 entry and prints as "reg 0x2a", while
    // the A7105 and CC2500 both name it.
    const char *name = SPI_RegisterName(module, r);
    if (name) {
        SPITEXT_Str(t, name);
    } else {
        SPITEXT_Str(t, "reg 0x");
        SPITEXT_Hex2(t, r);
    }
}

// " = 0xNN" for one byte, " = nn nn .." for several.
void value(SpiText *t, const u8 *bytes, int n)
{
    // A transaction of just a command byte has no data, so not even the equals sign is printed.
    if (n <= 0)
        return;
    SPITEXT_Str(t, " = ");
    if (n == 1) {
        SPITEXT_Str(t, "0x");
        SPITEXT_Hex2(t, bytes[0]);
        return;
    }
    for (int i = 0; i < n; i++) {
        if (i)
            SPITEXT_Str(t, " ");
        SPITEXT_Hex2(t, bytes[i]);
    }
}

void len_of(SpiText *t, int n)
{
    SPITEXT_Str(t, " len ");
    // A negative count would become a huge number in the u64 parameter, so it prints as 0.
    SPITEXT_Dec(t, n < 0 ? 0 : n);
}

// A register access: write/read, the name, and the value or (for a FIFO) the length.
void reg_access(SpiText *t, int module, int is_write, u8 r, int fifo, const u8 *data, int n)
{
    SPITEXT_Str(t, is_write ? "write " : "read ");
    reg(t, module, r);
    if (fifo)
        len_of(t, n);
    else
        value(t, data, n);
}

void decode_cyrf(SpiText *t, const u8 *out, const u8 *in, int count)
{
    u8 cmd = out[0];
    // The mask drops the direction bit and bit 6, leaving the register: bytes 0x85 0x80 decode as
    // "write CYRF_05_RX_CTRL = 0x80".
    u8 r = cmd & 0x3F;
    int is_write = cmd & CYRF_WRITE;
    // Buffer transfers show a length instead of their bytes: 0xA0 followed by 16 bytes gives
    // "write CYRF_20_TX_BUFFER len 16".
    int fifo = r == CYRF_20_TX_BUFFER || r == CYRF_21_RX_BUFFER;
    // out and in share one index per transferred byte. Index 0 belongs to the command, so data
    // starts at 1 in both and count - 1 bytes remain.
    reg_access(t, CYRF6936, is_write, r, fifo, is_write ? out + 1 : in + 1, count - 1);
}

void decode_a7105(SpiText *t, const u8 *out, const u8 *in, int count)
{
    int i = 0;
    // A strobe may lead a transaction (reset of the FIFO pointer before its data).
    if (out[0] & 0x80) {
        SPITEXT_Str(t, "strobe ");
        const char *name = lookup(a7105_strobes, out[0] & 0xF0);
        SPITEXT_Str(t, name ? name : "?");
        // The register access now starts at the second byte. A lone strobe has none, so the return
        // below keeps out[1] from being read.
        i = 1;
        if (count == 1)
            return;
        SPITEXT_Str(t, "; ");
    }
    u8 cmd = out[i];
    u8 r = cmd & 0x3F;
    int is_write = !(cmd & A7105_READ);
    // Both the strobe and the command byte are taken off the count: 0xE0, 0x05 and four data bytes
    // give "strobe A7105_RST_WRPTR; " and then a FIFO access with length 6 - 1 - 1 = 4.
    reg_access(t, A7105, is_write, r, r == A7105_05_FIFO_DATA, is_write ? out + i + 1 : in + i + 1, count - i - 1);
}

void decode_cc2500(SpiText *t, const u8 *out, const u8 *in, int count)
{
    u8 cmd = out[0];
    u8 r = cmd & 0x3F;
    // In this range the length separates strobes from status registers: 0x36 alone is "strobe
    // CC2500_SIDLE", but with more bytes it is an access to CC2500_36_WORTIME1.
    if (count == 1 && r >= 0x30 && r <= 0x3D) {
        SPITEXT_Str(t, "strobe ");
        SPITEXT_Str(t, lookup(cc2500_strobes, r));
        return;
    }
    int is_write = !(cmd & CC2500_READ_SINGLE);
    reg_access(t, CC2500, is_write, r, r == 0x3F, is_write ? out + 1 : in + 1, count - 1);
}

void decode_nrf(SpiText *t, const u8 *out, const u8 *in, int count)
{
    u8 cmd = out[0];
    // Below 0x40 the command byte contains the register number: 0x00 to 0x1F read, 0x20 to 0x3F
    // write. Bytes 0x25 0x3C give "write NRF24L01_05_RF_CH = 0x3c".
    if (cmd < 0x40) {
        int is_write = cmd & W_REGISTER;
        reg_access(t, NRF24L01, is_write, cmd & REGISTER_MASK, 0, is_write ? out + 1 : in + 1, count - 1);
        return;
    }
    switch (cmd) {
    case ACTIVATE:
        SPITEXT_Str(t, "command ACTIVATE");
        value(t, out + 1, count - 1);
        return;
    case R_RX_PL_WID:
        SPITEXT_Str(t, "read R_RX_PL_WID");
        value(t, in + 1, count - 1);
        return;
    case R_RX_PAYLOAD:
        SPITEXT_Str(t, "read payload");
        len_of(t, count - 1);
        return;
    case W_TX_PAYLOAD:
        SPITEXT_Str(t, "write payload");
        len_of(t, count - 1);
        return;
    case 0xB0:
        SPITEXT_Str(t, "write payload no-ack");
        len_of(t, count - 1);
        return;
    case FLUSH_TX:
        SPITEXT_Str(t, "command FLUSH_TX");
        return;
    case FLUSH_RX:
        SPITEXT_Str(t, "command FLUSH_RX");
        return;
    case REUSE_TX_PL:
        SPITEXT_Str(t, "command REUSE_TX_PL");
        return;
    case NOP:
        SPITEXT_Str(t, "command NOP");
        return;
    default:
        break;
    }
    // The low three bits hold the pipe, so eight command bytes match here and a single case label
    // would not do: 0xA9 prints pipe 1.
    if ((cmd & 0xF8) == W_ACK_PAYLOAD) {
        SPITEXT_Str(t, "write ack payload pipe ");
        SPITEXT_Dec(t, cmd & 0x07);
        len_of(t, count - 1);
        return;
    }
    SPITEXT_Str(t, "command 0x");
    SPITEXT_Hex2(t, cmd);
}

} // namespace

// Just the pointer is stored, so the buffer stays the caller's and must outlive t. With len 0 or
// less nothing is written, here or in put.
void SPITEXT_Init(SpiText *t, char *buf, int len)
{
    t->buf = buf;
    t->len = len;
    t->pos = 0;
    if (len > 0)
        buf[0] = '\0';
}

static void put(SpiText *t, char c)
{
    // One place stays reserved for the terminator: with len 4, three characters fit and a fourth
    // is dropped without notice.
    if (t->pos + 1 >= t->len)
        return;
    t->buf[t->pos++] = c;
    // Terminating after each character keeps the buffer a complete string, so callers need no
    // closing step.
    t->buf[t->pos] = '\0';
}

void SPITEXT_Str(SpiText *t, const char *s)
{
    while (s && *s)
        put(t, *s++);
}

void SPITEXT_Hex2(SpiText *t, u8 v)
{
    static const char digits[] = "0123456789abcdef";
    put(t, digits[v >> 4]);
    put(t, digits[v & 0x0F]);
}

void SPITEXT_Dec(SpiText *t, u64 v)
{
    // Twenty digits hold the largest u64, 18446744073709551615.
    char tmp[20];
    int n = 0;
    // Testing after the step lets 0 print one digit. Digits come out lowest first: 16 is stored as
    // '6', '1', and the loop below reverses it.
    do {
        tmp[n++] = '0' + v % 10;
        v /= 10;
    } while (v);
    while (n)
        put(t, tmp[--n]);
}

// Expects a bare register number, without direction or burst bits. Null means an unknown module or
// register; reg then prints the number. For the CC2500 it names registers, not strobes.
const char *SPI_RegisterName(int module, u8 reg)
{
    switch (module) {
    case CYRF6936:
        return lookup(cyrf_names, reg);
    case A7105:
        return lookup(a7105_names, reg);
    case CC2500:
        return lookup(cc2500_names, reg);
    case NRF24L01:
        return lookup(nrf_names, reg);
    default:
        return nullptr;
    }
}

// Appends to t without resetting it, so SPITEXT_Init must have run first.
void SPI_Decode(SpiText *t, int module, const u8 *out, const u8 *in, const u8 *three_wire, int count)
{
    (void)three_wire;
    // The decoders read out[0] unchecked, so an empty transaction has to stop here. count includes
    // the command byte.
    if (count <= 0) {
        SPITEXT_Str(t, "empty");
        return;
    }
    switch (module) {
    case CYRF6936:
        decode_cyrf(t, out, in, count);
        break;
    case A7105:
        decode_a7105(t, out, in, count);
        break;
    case CC2500:
        decode_cc2500(t, out, in, count);
        break;
    case NRF24L01:
        decode_nrf(t, out, in, count);
        break;
    default:
        SPITEXT_Str(t, "instruction");
        break;
    }
}
