#ifndef EMU_RADIO_BUS_H
#define EMU_RADIO_BUS_H
// The emulated radio bus: nothing is attached, so a transfer returns the byte
// written and a 3-wire read returns 0. Every chip-select bracket can be
// recorded as one transaction in a fixed ring, written without locks from
// whichever context drives the chip (the protocol timer, or the main context
// while the timer is stopped), and drained by the main context into the
// radio log file (--radio-log) or read back by tests.

#include "common.h"
#include "protocol/spi/spi.h"

#define RADIOLOG_MAX_BYTES 68   // bytes kept per transaction (a 64-byte FIFO plus command bytes)

// One chip-select bracket as it went over the bus.
struct RadioXfer {
    u64 time_us;                    // clock milliseconds x 1000 at chip select
    u8 module;                      // TxModule number of the chip select
    u8 count;                       // bytes kept in out/in (at most RADIOLOG_MAX_BYTES)
    u16 total;                      // bytes in the bracket (more than count when cut)
    u8 out[RADIOLOG_MAX_BYTES];     // bytes sent (0 for a 3-wire read)
    u8 in[RADIOLOG_MAX_BYTES];      // bytes clocked in
    u8 three_wire[RADIOLOG_MAX_BYTES];  // 1 where the byte was a 3-wire read (nothing sent)
};

// Opens FILE for the radio trace and starts recording (main context).
void RADIOLOG_Open(const char *path);
// Writes the recorded transactions to the radio log file (main context, once per loop pass).
void RADIOLOG_Drain(void);
// Drains and closes the radio log file (also done at exit).
void RADIOLOG_Close(void);
// Name of a module in the trace: "CYRF6936", "A7105", "CC2500", "NRF24L01" or "MULTIMOD".
const char *RADIOLOG_ModuleName(int module);
// Formats one transaction as a trace line with its newline; returns the length.
int RADIOLOG_FormatLine(const struct RadioXfer *x, char *buf, int len);

// In-memory capture: records transactions with no file (on != 0), or stops.
void RADIOLOG_Capture(int on);
// Takes the oldest finished transaction into *x; 0 when there is none.
int RADIOLOG_Next(struct RadioXfer *x);
// Discards every recorded transaction and the drop count (main context).
void RADIOLOG_Clear(void);
// Transactions lost because the ring was full.
u32 RADIOLOG_Dropped(void);
// Capacity of the ring in transactions.
u32 RADIOLOG_Capacity(void);

// Attaches a device model to the bus: every byte is answered by fn (null: nothing attached, the bus echoes).
// index is the byte's position in its chip-select bracket; three_wire is 1 for a 3-wire read.
typedef u8 (*PROTOSPI_Responder)(void *ctx, int module, u32 index, int three_wire, u8 out);
void PROTOSPI_SetResponder(PROTOSPI_Responder fn, void *ctx);

#endif
