#ifndef PROTOCOL_SPI_SPI_DECODE_H
#define PROTOCOL_SPI_SPI_DECODE_H
// Names the operation of one chip-select bracket from its command byte, for
// the radio trace: register write or read with name and value, FIFO or
// payload transfer with its length, strobe or command by name.

#include "common.h"

// Small bounded text builder; never writes past its buffer and stays NUL-terminated.
struct SpiText {
    char *buf;
    int len;     // buffer size
    int pos;     // characters written
};
void SPITEXT_Init(struct SpiText *t, char *buf, int len);
void SPITEXT_Str(struct SpiText *t, const char *s);
void SPITEXT_Hex2(struct SpiText *t, u8 v);
void SPITEXT_Dec(struct SpiText *t, u64 v);

// Register name ("CYRF_0F_XACT_CFG"), or null when the chip has no such register.
const char *SPI_RegisterName(int module, u8 reg);
// Appends the decoded operation of a bracket to t. out/in/three_wire hold count bytes.
void SPI_Decode(struct SpiText *t, int module, const u8 *out, const u8 *in, const u8 *three_wire, int count);

#endif
