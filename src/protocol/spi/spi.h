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

#endif
