#ifndef PROTOCOL_SPI_AVR_PROGRAM_H
#define PROTOCOL_SPI_AVR_PROGRAM_H
// Programmer for an AVR microcontroller on the radio SPI bus (module switch
// board), speaking the 4-byte serial programming instructions.

#include "common.h"

// Enters programming mode: 0x53 in the low byte and the three signature bytes above it; 0 without sync.
u32 AVR_StartProgram(void);
// Erases the chip; 1 when the first 64 bytes of program memory read 0xFF.
int AVR_Erase(void);
// Writes one page at word `address` and verifies it; 1 on success.
int AVR_Program(u32 address, u8 *data, int pagesize);
// Compares program memory from word 0 with data; 1 when equal.
int AVR_Verify(u8 *data, int size);
// Writes the low fuse 0x62; 1 when it reads back.
int AVR_ResetFuses(void);
// Sets the low fuse to 0xE2 (only from 0x62); 1 when it reads 0xE2.
int AVR_SetFuses(void);
// 1 when the low fuse reads 0xE2.
int AVR_VerifyFuses(void);

#endif
