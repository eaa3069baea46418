// CYRF6936 driver: register access, packet buffers, power, channel and the
// quiet-channel search, on top of the radio bus.
#include "protocol/spi/cyrf6936.h"

#include "config/tx.h"
#include "protocol/protocols.h"
#include "target.h"

namespace {

constexpr int NUM_RF_CHANNELS = 80;

void cs_lo() { PROTO_CS_LO(CYRF6936); }
void cs_hi() { PROTO_CS_HI(CYRF6936); }

// Burst write: one address byte, then the data (buffer registers do not advance).
void WriteRegisterMulti(u8 address, const u8 *data, u8 length)
{
    PROTOSPI_WriteBurst(CYRF6936, CYRF_WRITE | address, data, length);
}

// Burst read: one address byte, then a dummy 0x00 per byte wanted.
void ReadRegisterMulti(u8 address, u8 *data, u8 length)
{
    PROTOSPI_ReadBurst(CYRF6936, address, data, length, 0x00);
}

} // namespace

void CYRF_WriteRegister(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(CYRF_WRITE | address);
    PROTOSPI_xfer(data);
    cs_hi();
}

u8 CYRF_ReadRegister(u8 address)
{
    cs_lo();
    PROTOSPI_xfer(address);
    u8 data = PROTOSPI_xfer(0x00);
    cs_hi();
    return data;
}

int CYRF_ResetChip(void)
{
    // The reset line is pulsed by the target where there is one.
    _usleep(100);
    _usleep(100);
    CYRF_WriteRegister(CYRF_0C_XTAL_CTRL, 0xC0);   // XOUT is the PA/LNA switch output
    CYRF_WriteRegister(CYRF_0D_IO_CFG, 0x04);      // IRQ as a push-pull output
    CYRF_SetTxRxMode(TXRX_OFF);
    // FRAMING_CFG still holds its power-on value when the chip answers.
    return CYRF_ReadRegister(CYRF_10_FRAMING_CFG) == 0xA5;
}

void CYRF_SetTxRxMode(enum TXRX_State mode)
{
    // By TXRX_State: the end state of a transaction (idle, TX sync, RX) and the
    // amplifier (XOUT) or low-noise amplifier (PACTL) output; any other value is off.
    static constexpr u8 xact_cfg[3] = {0x24, 0x28, 0x2C};
    static constexpr u8 gpio_ctrl[3] = {0x00, 0x80, 0x20};
    const int m = (mode == TX_EN || mode == RX_EN) ? mode : TXRX_OFF;
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, xact_cfg[m]);
    CYRF_WriteRegister(CYRF_0E_GPIO_CTRL, gpio_ctrl[m]);
}

void CYRF_ConfigRFChannel(u8 ch)
{
    CYRF_WriteRegister(CYRF_00_CHANNEL, ch);
}

void CYRF_SetPower(u8 power)
{
    u8 val = CYRF_ReadRegister(CYRF_03_TX_CFG) & 0xF8;
    CYRF_WriteRegister(CYRF_03_TX_CFG, val | (power & 0x07));
}

void CYRF_ConfigCRCSeed(u16 crc)
{
    CYRF_WriteRegister(CYRF_15_CRC_SEED_LSB, crc & 0xFF);
    CYRF_WriteRegister(CYRF_16_CRC_SEED_MSB, crc >> 8);
}

void CYRF_ConfigSOPCode(const u8 *sopcodes)
{
    WriteRegisterMulti(CYRF_22_SOP_CODE, sopcodes, 8);
}

void CYRF_ConfigDataCode(const u8 *datacodes, u8 len)
{
    WriteRegisterMulti(CYRF_23_DATA_CODE, datacodes, len);
}

void CYRF_WritePreamble(u32 preamble)
{
    cs_lo();
    PROTOSPI_xfer(CYRF_WRITE | CYRF_24_PREAMBLE);
    PROTOSPI_xfer(preamble & 0xFF);
    PROTOSPI_xfer((preamble >> 8) & 0xFF);
    PROTOSPI_xfer((preamble >> 16) & 0xFF);
    cs_hi();
}

void CYRF_StartReceive(void)
{
    CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x80);
}

void CYRF_ReadDataPacketLen(u8 *buf, u8 length)
{
    ReadRegisterMulti(CYRF_21_RX_BUFFER, buf, length);
}

u8 CYRF_ReadRxPacket(u8 *buf, u8 max)
{
    CYRF_WriteRegister(CYRF_07_RX_IRQ_STATUS, 0x80);     // clear the receive status
    u8 len = CYRF_ReadRegister(CYRF_09_RX_COUNT);
    if (len > max)
        len = max;
    CYRF_ReadDataPacketLen(buf, len);
    return len;
}

void CYRF_WriteDataPacketLen(const u8 *buf, u8 len)
{
    CYRF_WriteRegister(CYRF_01_TX_LENGTH, len);
    CYRF_WriteRegister(CYRF_02_TX_CTRL, 0x40);     // clear the transmit buffer
    WriteRegisterMulti(CYRF_20_TX_BUFFER, buf, len);
    CYRF_WriteRegister(CYRF_02_TX_CTRL, 0x80);     // start transmission
}

void CYRF_WriteDataPacket(const u8 *buf)
{
    CYRF_WriteDataPacketLen(buf, 16);
}

u8 CYRF_ReadRSSI(u32 dodummyread)
{
    if (dodummyread)
        CYRF_ReadRegister(CYRF_13_RSSI);
    u8 result = CYRF_ReadRegister(CYRF_13_RSSI);
    if (result & 0x80)                            // latched at start of packet: read the live value
        result = CYRF_ReadRegister(CYRF_13_RSSI);
    return result & 0x1F;
}

void CYRF_GetMfgData(u8 *data)
{
    if (Transmitter.txid) {
        MCU_SerialNumber(data, 6);
        return;
    }
    // The manufacturing id is readable only while MFG_ID is 0xFF.
    CYRF_WriteRegister(CYRF_25_MFG_ID, 0xFF);
    ReadRegisterMulti(CYRF_25_MFG_ID, data, 6);
    CYRF_WriteRegister(CYRF_25_MFG_ID, 0x00);
}

void CYRF_FindBestChannels(u8 *channels, u8 len, u8 minspace, u8 min, u8 max)
{
    u8 rssi[NUM_RF_CHANNELS];

    if (min < 4)
        min = 4;
    if (max > NUM_RF_CHANNELS)
        max = NUM_RF_CHANNELS;
    if (min >= NUM_RF_CHANNELS)                   // keep the first pick inside the level table
        min = NUM_RF_CHANNELS - 1;
    for (u8 i = 0; i < len; i++)
        channels[i] = 0;

    CYRF_ConfigCRCSeed(0x0000);
    CYRF_SetTxRxMode(RX_EN);
    _usleep(1000);

    // Measure the level on every channel.
    for (int i = 0; i < NUM_RF_CHANNELS; i++) {
        CYRF_ConfigRFChannel(i);
        _usleep(270);
        if (!(CYRF_ReadRegister(CYRF_05_RX_CTRL) & 0x80)) {
            CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x80);     // start receiving
            _usleep(10);
            CYRF_ReadRegister(CYRF_13_RSSI);
            _usleep(15);
        }
        rssi[i] = CYRF_ReadRegister(CYRF_13_RSSI) & 0x1F;
    }

    // Take the quietest channel, the lowest number on a tie, then keep the others away from it.
    for (u8 k = 0; k < len; k++) {
        u8 pick = min;
        for (int j = min; j < max; j++) {
            if (rssi[j] < rssi[pick])
                pick = j;
        }
        channels[k] = pick;
        int from = pick - minspace;
        int to = pick + minspace;
        if (from < 0)
            from = 0;
        if (to > NUM_RF_CHANNELS)
            to = NUM_RF_CHANNELS;
        for (int j = from; j < to; j++)
            rssi[j] = 0xFF;
    }

    CYRF_SetTxRxMode(TX_EN);
}

u8 CYRF_MaxPower(void)
{
    // This target has no factory option byte that limits the power.
    return CYRF_PWR_100MW;
}
