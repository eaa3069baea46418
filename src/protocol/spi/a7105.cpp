// A7105 driver: register access over the 3-wire bus, FIFO, strobes, power.
#include "protocol/spi/a7105.h"

#include "protocol/protocols.h"
#include "target.h"

namespace {

void cs_lo() { PROTO_CS_LO(A7105); }
void cs_hi() { PROTO_CS_HI(A7105); }

// TX_TEST power amplifier current (PAC) and buffer gain (TBG) by TxPower level.
struct PowerSetting {
    u8 pac;
    u8 tbg;
};
// Packed by A7105_SetPower() as pac << 3 | tbg: level 4 gives 0x0D and level 5 gives 0x17. The
// last two levels are equal.
constexpr PowerSetting power_table[TXPOWER_LAST] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 4}, {1, 5}, {2, 7}, {3, 7}, {3, 7},
};

} // namespace

void A7105_WriteReg(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(address);
    PROTOSPI_xfer(data);
    cs_hi();
}

u8 A7105_ReadReg(u8 address)
{
    cs_lo();
    PROTOSPI_xfer(A7105_READ | address);
    // The address goes out and the data comes back on the same wire, hence a separate read call
    // instead of a dummy transfer.
    u8 data = PROTOSPI_read3wire();
    cs_hi();
    return data;
}

void A7105_Strobe(enum A7105_State state)
{
    cs_lo();
    PROTOSPI_xfer(state);
    cs_hi();
}

void A7105_WriteID(u32 id)
{
    // All four bytes share one chip-select bracket, since the ID sits behind a single register
    // address.
    cs_lo();
    PROTOSPI_xfer(A7105_06_ID_DATA);
    PROTOSPI_xfer((id >> 24) & 0xFF);
    PROTOSPI_xfer((id >> 16) & 0xFF);
    PROTOSPI_xfer((id >> 8) & 0xFF);
    PROTOSPI_xfer(id & 0xFF);
    cs_hi();
}

void A7105_WriteData(u8 *dpbuffer, u8 len, u8 channel)
{
    cs_lo();
    // The pointer reset goes first so the packet starts at the beginning of the FIFO; channel and
    // TX strobe follow once it is filled.
    PROTOSPI_xfer(A7105_RST_WRPTR);
    PROTOSPI_xfer(A7105_05_FIFO_DATA);
    for (u8 i = 0; i < len; i++)
        PROTOSPI_xfer(dpbuffer[i]);
    cs_hi();
    A7105_WriteReg(A7105_0F_PLL_I, channel);
    A7105_Strobe(A7105_TX);
}

void A7105_ReadData(u8 *dpbuffer, u8 len)
{
    // One pointer reset serves the whole loop: each read of the FIFO register moves on to the next
    // byte.
    A7105_Strobe(A7105_RST_RDPTR);
    for (u8 i = 0; i < len; i++)
        dpbuffer[i] = A7105_ReadReg(A7105_05_FIFO_DATA);
}

void A7105_SetTxRxMode(enum TXRX_State mode)
{
    // GPIO1 drives the receive switch, GPIO2 the transmit switch: 0x31 on, 0x33 off.
    A7105_WriteReg(A7105_0B_GPIO1_PIN1, mode == RX_EN ? 0x31 : 0x33);
    A7105_WriteReg(A7105_0C_GPIO2_PIN_II, mode == TX_EN ? 0x31 : 0x33);
}

void A7105_SetPower(int power)
{
    PowerSetting s = {0, 0};                      // out of range: the lowest setting
    if (power >= 0 && power < (int)TXPOWER_LAST)
        s = power_table[power];
    A7105_WriteReg(A7105_28_TX_TEST, (s.pac << 3) | s.tbg);
}

int A7105_ResetChip(void)
{
    A7105_WriteReg(A7105_00_MODE, 0x00);          // software reset
    _usleep(1000);
    A7105_SetTxRxMode(TXRX_OFF);
    // This compares a power-on value, so it must be read before a protocol writes PLL_II.
    int ok = A7105_ReadReg(A7105_10_PLL_II) == 0x9E;
    A7105_Strobe(A7105_STANDBY);
    return ok;
}
