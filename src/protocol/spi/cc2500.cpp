// CC2500 driver: register access, burst transfers, FIFO, strobes, power.
#include "protocol/spi/cc2500.h"

#include "config/tx.h"
#include "protocol/protocols.h"
#include "target.h"

namespace {

void cs_lo() { PROTO_CS_LO(CC2500); }
void cs_hi() { PROTO_CS_HI(CC2500); }

// PATABLE value by TxPower level.
constexpr u8 patable[TXPOWER_LAST] = {0xC6, 0x97, 0x6E, 0x7F, 0xA9, 0xBB, 0xFE, 0xFF};

} // namespace

void CC2500_WriteReg(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(address);
    PROTOSPI_xfer(data);
    cs_hi();
}

u8 CC2500_ReadReg(u8 address)
{
    cs_lo();
    // Status registers need the burst bit from the caller: 0xC0 | 0x30 stays 0xF0 here, whereas
    // plain 0x30 would become 0xB0, which the chip takes as the reset strobe.
    PROTOSPI_xfer(CC2500_READ_SINGLE | address);
    u8 data = PROTOSPI_xfer(0x00);
    cs_hi();
    return data;
}

void CC2500_WriteRegisterMulti(u8 address, const u8 *data, u8 length)
{
    PROTOSPI_WriteBurst(CC2500, CC2500_WRITE_BURST | address, data, length);
}

void CC2500_ReadRegisterMulti(u8 address, u8 *data, u8 length)
{
    PROTOSPI_ReadBurst(CC2500, CC2500_READ_BURST | address, data, length, 0x00);
}

void CC2500_Strobe(u8 state)
{
    cs_lo();
    PROTOSPI_xfer(state);
    cs_hi();
}

void CC2500_WriteData(u8 *dpbuffer, u8 len)
{
    // The flush works in idle or after a FIFO error, so the caller must have idled the chip;
    // leftovers would otherwise precede the new packet.
    CC2500_Strobe(CC2500_SFTX);
    CC2500_WriteRegisterMulti(CC2500_3F_TXFIFO, dpbuffer, len);
    CC2500_Strobe(CC2500_STX);
}

void CC2500_ReadData(u8 *dpbuffer, int len)
{
    if (len <= 0)
        return;
    if (len > 0xFF)                               // the FIFO holds 64 bytes; never loop past a byte count
        len = 0xFF;
    CC2500_ReadRegisterMulti(CC2500_3F_RXFIFO, dpbuffer, (u8)len);
}

void CC2500_SetTxRxMode(enum TXRX_State mode)
{
    // GDO0 and GDO2 drive the amplifier switches; some modules wire them the other way round.
    u8 r0 = CC2500_02_IOCFG0;
    u8 r2 = CC2500_00_IOCFG2;
    if (Transmitter.module_config[CC2500] == 1) {
        r0 = CC2500_00_IOCFG2;
        r2 = CC2500_02_IOCFG0;
    }
    // 0x6F turns a switch on, 0x2F off; the switch that goes off is written first.
    if (mode == RX_EN) {
        CC2500_WriteReg(r0, 0x2F);
        CC2500_WriteReg(r2, 0x6F);
    } else {
        CC2500_WriteReg(r2, 0x2F);
        CC2500_WriteReg(r0, mode == TX_EN ? 0x6F : 0x2F);
    }
}

void CC2500_SetPower(int power)
{
    // The cast lets one comparison bound the index: 9 and -1 (0xFFFFFFFF) both end at the top
    // level.
    unsigned level = (unsigned)power;
    if (level > TXPOWER_150mW)
        level = TXPOWER_150mW;
    CC2500_WriteReg(CC2500_3E_PATABLE, patable[level]);
}

void CC2500_WriteRegs(const u8 (*regs)[2], size_t count)
{
    for (size_t i = 0; i < count; i++)
        CC2500_WriteReg(regs[i][0], regs[i][1]);
}

void CC2500_StartTx(int power)
{
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(power);
    CC2500_Strobe(CC2500_SFTX);
    CC2500_Strobe(CC2500_SFRX);
    CC2500_Strobe(CC2500_SXOFF);
    CC2500_Strobe(CC2500_SIDLE);
}

int CC2500_ResetChip(void)
{
    CC2500_Strobe(CC2500_SRES);
    _usleep(1000);
    CC2500_SetTxRxMode(TXRX_OFF);
    // Switching the amplifier off touches just the GDO registers, so FREQ1 still shows its reset
    // value; a protocol's own setting, such as Skyartec's 0x93, would show that no reset took
    // place.
    return CC2500_ReadReg(CC2500_0E_FREQ1) == 0xC4;
}
