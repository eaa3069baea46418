#ifndef PROTOCOL_SPI_SPI_H
#define PROTOCOL_SPI_SPI_H
// The radio bus as the transceiver drivers see it. The target supplies these
// (target/common/emu/radio_bus.cpp in this build); every driver transaction
// is one chip-select bracket: PROTO_CS_LO, the bytes, PROTO_CS_HI.

#include "common.h"

// Radio direction: drives the amplifier and low-noise-amplifier switches.
enum TXRX_State {
    TXRX_OFF = 0,
    TX_EN = 1,
    RX_EN = 2,
};

// One full-duplex byte transfer; returns the byte clocked in.
u8 PROTOSPI_xfer(u8 byte);
// One byte read on the shared data line (3-wire bus, A7105).
u8 PROTOSPI_read3wire(void);
// Asserts the chip select of radio module `module` (a TxModule number).
void PROTO_CS_LO(int module);
// Releases the chip select of radio module `module`.
void PROTO_CS_HI(int module);
// Drives the chip-select lines of a module switch board; 1 on success.
int SPI_ConfigSwitch(unsigned csn_high, unsigned csn_low);
// Pin configuration of a module's amplifier switch for a state; 0 when none.
int SPI_ProtoGetPinConfig(int module, int state);

// One chip-select bracket on `module`: the command byte, then length bytes out.
// Returns the byte clocked in with the command (a status byte on some chips).
inline u8 PROTOSPI_WriteBurst(int module, u8 command, const u8 *data, u8 length)
{
    PROTO_CS_LO(module);
    u8 res = PROTOSPI_xfer(command);
    for (u8 i = 0; i < length; i++)
        PROTOSPI_xfer(data[i]);
    PROTO_CS_HI(module);
    return res;
}

// One chip-select bracket on `module`: the command byte, then length bytes in,
// `dummy` clocked out for each. Returns the byte clocked in with the command.
inline u8 PROTOSPI_ReadBurst(int module, u8 command, u8 *data, u8 length, u8 dummy)
{
    PROTO_CS_LO(module);
    u8 res = PROTOSPI_xfer(command);
    for (u8 i = 0; i < length; i++)
        data[i] = PROTOSPI_xfer(dummy);
    PROTO_CS_HI(module);
    return res;
}

#endif
