// AVR serial programming over the radio SPI bus.
#include "protocol/spi/avr_program.h"

#include "misc.h"
#include "protocol/protocols.h"
#include "protocol/spi/spi.h"
#include "target.h"

namespace {

constexpr u8 LOW_FUSE_PROGRAMMED = 0xE2;
constexpr u8 LOW_FUSE_FACTORY = 0x62;
constexpr u32 PAGE_WRITE_US = 4500;

// One 4-byte instruction in one chip-select bracket; returns the byte clocked back at position `ret`.
u8 instruction(u8 a, u8 b, u8 c, u8 d, int ret = 3)
{
    // SPI shifts both ways at once, so each transfer also yields a byte from the target. Read
    // instructions deliver their result in the fourth, the default; ret must be 0 to 3.
    u8 in[4];
    PROTO_CS_LO(MULTIMOD);
    in[0] = PROTOSPI_xfer(a);
    in[1] = PROTOSPI_xfer(b);
    in[2] = PROTOSPI_xfer(c);
    in[3] = PROTOSPI_xfer(d);
    PROTO_CS_HI(MULTIMOD);
    return in[ret];
}

u8 read_program_byte(u32 word, int high)
{
    return instruction(high ? 0x28 : 0x20, (word >> 8) & 0xFF, word & 0xFF, 0x00);
}

u8 read_low_fuse() { return instruction(0x50, 0x00, 0x00, 0x00); }

void write_low_fuse(u8 value)
{
    // The target is busy while it stores the fuse, so the wait has to pass before the next
    // instruction.
    instruction(0xAC, 0xA0, 0x00, value);
    _usleep(PAGE_WRITE_US);
}

// Reads back size bytes starting at word `address`; reports the first difference.
int verify_from(u32 address, const u8 *data, int size)
{
    for (int i = 0; i < size; i++) {
        // Flash is addressed in 16-bit words, low byte first: data[5] is compared with the high
        // byte of word address + 2.
        u32 word = address + i / 2;
        u8 value = read_program_byte(word, i & 1);
        if (value != data[i]) {
            tfp_printf("@%04x.%d: %02x != %02x\n", (unsigned)word, i & 1, value, data[i]);
            return 0;
        }
    }
    return 1;
}

} // namespace

u32 AVR_StartProgram(void)
{
    SPI_AVRProgramInit();
    int sync = 0;
    // Up to five tries, each after a 40 ms pause; the loop ends at the first echo.
    for (int attempt = 0; attempt < 5 && !sync; attempt++) {
        _usleep(10000);
        _usleep(30000);
        // Programming Enable echoes 0x53 in its third byte once the target is in sync.
        sync = instruction(0xAC, 0x53, 0x00, 0x00, 2) == 0x53;
    }
    if (!sync)
        return 0;
    u32 result = 0x53;
    // Signature bytes 0x1E, 0x93, 0x0B give 0x0B931E53. The 0x53 at the bottom keeps a successful
    // result from being 0.
    for (u8 j = 0; j < 3; j++)
        result |= (u32)instruction(0x30, 0x00, j, 0x00) << (8 * (j + 1));
    return result;
}

int AVR_Erase(void)
{
    instruction(0xAC, 0x80, 0x00, 0x00);
    _usleep(20000);
    // Samples the first 32 words, not the whole flash.
    for (u32 word = 0; word < 32; word++) {
        if (read_program_byte(word, 0) != 0xFF || read_program_byte(word, 1) != 0xFF)
            return 0;
    }
    return 1;
}

// Needs erased flash, since programming can only clear bits. pagesize counts bytes while address
// counts words, so after a 64-byte page the next address is 32 higher.
int AVR_Program(u32 address, u8 *data, int pagesize)
{
    for (int i = 0; i < pagesize; i++) {
        // Fills the target's page buffer, indexed from 0 whatever the page; address matters first
        // in the 0x4C instruction, which stores the buffer.
        u32 word = i / 2;
        instruction((i & 1) ? 0x48 : 0x40, (word >> 8) & 0xFF, word & 0xFF, data[i]);
    }
    instruction(0x4C, (address >> 8) & 0xFF, address & 0xFF, 0x00);
    _usleep(PAGE_WRITE_US);
    return verify_from(address, data, pagesize);
}

int AVR_Verify(u8 *data, int size)
{
    return verify_from(0, data, size);
}

int AVR_ResetFuses(void)
{
    write_low_fuse(LOW_FUSE_FACTORY);
    return read_low_fuse() == LOW_FUSE_FACTORY;
}

int AVR_SetFuses(void)
{
    u8 fuse = read_low_fuse();
    if (fuse == LOW_FUSE_PROGRAMMED)
        return 1;
    // A value other than the two known ones is left untouched and reported as failure.
    if (fuse != LOW_FUSE_FACTORY)
        return 0;
    write_low_fuse(LOW_FUSE_PROGRAMMED);
    return read_low_fuse() == LOW_FUSE_PROGRAMMED;
}

int AVR_VerifyFuses(void)
{
    return read_low_fuse() == LOW_FUSE_PROGRAMMED;
}
