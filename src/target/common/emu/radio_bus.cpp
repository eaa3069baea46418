// The emulated radio bus and its trace ring (see radio_bus.h).
#include "target/common/emu/radio_bus.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"
#include "protocol/protocols.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/spi_decode.h"
#include "target.h"

namespace {

// head and tail run freely and are masked to a slot number: 2050 & 2047 is slot 2. A power of two
// also divides the range of a u32, so the slots stay in sequence when the counters wrap.
constexpr u32 RING_SIZE = 2048;                   // a power of two
static_assert((RING_SIZE & (RING_SIZE - 1)) == 0);
constexpr int MAX_NESTING = 4;                    // the timer context may open a bracket inside one of the main context

struct Slot {
    // A slot counts as taken from the moment it is reserved, but its contents may be read only
    // once this is 1.
    std::atomic<u8> ready;                        // set when the bracket has closed
    RadioXfer x;
};

// Ring: producers reserve at head (compare-and-swap, so a context that pre-empts another
// cannot take the same slot), the main context consumes at tail.
Slot ring[RING_SIZE];
std::atomic<u32> head;
// Advanced only by RADIOLOG_Next, so head - tail is the number of slots reserved and not yet
// consumed.
std::atomic<u32> tail;
std::atomic<u32> dropped;
std::atomic<u8> recording;
// The part of dropped that the log already mentions; the difference is what the next line reports.
u32 dropped_reported;

// Open chip-select brackets, innermost last; slot -1 when not recorded.
struct Bracket {
    int slot;
    int module;
    // Index of the next byte in the bracket. It counts on when nothing is recorded or the record
    // is full, because the responder depends on it.
    u32 pos;
};
Bracket open_brackets[MAX_NESTING];
// May exceed MAX_NESTING: deeper brackets are counted but not stored, so that each release still
// pairs with its own select.
int depth;

PROTOSPI_Responder responder;
void *responder_ctx;

FILE *logfile;

int reserve_slot()
{
    u32 h = head.load(std::memory_order_relaxed);
    do {
        // Unsigned subtraction gives the fill level even across a wrap: head 5 and tail 4294965253
        // differ by 2048, which is full. The new transaction is then lost, not the oldest. A
        // failed exchange reloads h, so this test runs again for each try.
        if (h - tail.load(std::memory_order_acquire) >= RING_SIZE) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return -1;
        }
    } while (!head.compare_exchange_weak(h, h + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    return (int)(h & (RING_SIZE - 1));
}

Bracket *current()
{
    return depth > 0 && depth <= MAX_NESTING ? &open_brackets[depth - 1] : nullptr;
}

u8 transfer(u8 out, int three_wire)
{
    Bracket *b = current();
    u8 in = three_wire ? 0 : out;                 // nothing attached: the bus echoes, a 3-wire read gives 0
    // The responder is asked even outside a stored bracket; it then gets module -1 and index 0.
    if (responder)
        in = responder(responder_ctx, b ? b->module : -1, b ? b->pos : 0, three_wire, out);
    if (!b)
        return in;
    if (b->slot >= 0) {
        RadioXfer &x = ring[b->slot].x;
        // A bracket of 100 bytes ends with count 68 and total 100, which RADIOLOG_FormatLine marks
        // as cut. total stops at 65535, since wrapping to a small number would hide the cut.
        if (x.count < RADIOLOG_MAX_BYTES) {
            x.out[x.count] = three_wire ? 0 : out;
            x.in[x.count] = in;
            x.three_wire[x.count] = (u8)three_wire;
            x.count++;
        }
        if (x.total < 0xFFFF)
            x.total++;
    }
    b->pos++;
    return in;
}

void write_dropped_line()
{
    u32 n = dropped.load(std::memory_order_relaxed);
    if (n == dropped_reported || !logfile)
        return;
    char line[80];
    SpiText t;
    SPITEXT_Init(&t, line, sizeof(line));
    SPITEXT_Str(&t, "# dropped ");
    // Only the new losses are written: with 12 dropped and 5 already reported, the line says 7.
    SPITEXT_Dec(&t, n - dropped_reported);
    SPITEXT_Str(&t, " transactions (trace ring full)\n");
    fputs(line, logfile);
    dropped_reported = n;
}

void close_log()
{
    RADIOLOG_Close();
}

} // namespace

// ---------------------------------------------------------------- the bus

u8 PROTOSPI_xfer(u8 byte)
{
    return transfer(byte, 0);
}

u8 PROTOSPI_read3wire(void)
{
    return transfer(0, 1);
}

void PROTO_CS_LO(int module)
{
    if (depth >= MAX_NESTING) {
        depth++;
        return;
    }
    Bracket &b = open_brackets[depth];
    b.module = module;
    b.pos = 0;
    // Stays -1 when recording is off or the ring is full; the bracket still works for the
    // responder. Recording switched on halfway through a bracket takes effect with the next one.
    b.slot = -1;
    if (recording.load(std::memory_order_relaxed)) {
        b.slot = reserve_slot();
        if (b.slot >= 0) {
            RadioXfer &x = ring[b.slot].x;
            // Widened before the multiplication: 5,000,000 ms become 5,000,000,000, which does not
            // fit in 32 bits.
            x.time_us = (u64)CLOCK_getms() * 1000;
            x.module = (u8)module;
            x.count = 0;
            x.total = 0;
        }
    }
    depth++;
}

void PROTO_CS_HI(int module)
{
    (void)module;
    // A release without an open bracket is ignored, which keeps depth from going negative.
    if (depth <= 0)
        return;
    depth--;
    if (depth >= MAX_NESTING)
        return;
    int slot = open_brackets[depth].slot;
    // The release store publishes the bytes written before it and pairs with the acquire load of
    // ready in RADIOLOG_Next.
    if (slot >= 0)
        ring[slot].ready.store(1, std::memory_order_release);
}

int SPI_ConfigSwitch(unsigned csn_high, unsigned csn_low)
{
    (void)csn_high;
    (void)csn_low;
    return 1;
}

int SPI_ProtoGetPinConfig(int module, int state)
{
    (void)module;
    (void)state;
    return 0;
}

// No chip is attached: the resets report success without touching the bus.
int CYRF_Reset(void) { return 1; }
int A7105_Reset(void) { return 1; }
int CC2500_Reset(void) { return 1; }

void PROTOSPI_SetResponder(PROTOSPI_Responder fn, void *ctx)
{
    // ctx is passed unchanged to each call of fn, so what it points to must outlive the
    // attachment.
    responder_ctx = ctx;
    responder = fn;
}

// ---------------------------------------------------------------- the trace

const char *RADIOLOG_ModuleName(int module)
{
    switch (module) {
    case CYRF6936: return "CYRF6936";
    case A7105: return "A7105";
    case CC2500: return "CC2500";
    case NRF24L01: return "NRF24L01";
    case MULTIMOD: return "MULTIMOD";
    default: return "UNKNOWN";
    }
}

int RADIOLOG_FormatLine(const RadioXfer *x, char *buf, int len)
{
    SpiText t;
    SPITEXT_Init(&t, buf, len);
    SPITEXT_Dec(&t, x->time_us);
    SPITEXT_Str(&t, " ");
    SPITEXT_Str(&t, RADIOLOG_ModuleName(x->module));
    for (int i = 0; i < x->count; i++) {
        // A 3-wire read sent nothing, so it is left out of the sent bytes; SPI_Decode still
        // receives it with its flag.
        if (x->three_wire[i])
            continue;
        SPITEXT_Str(&t, " ");
        SPITEXT_Hex2(&t, x->out[i]);
    }
    SPITEXT_Str(&t, " # ");
    SPI_Decode(&t, x->module, x->out, x->in, x->three_wire, x->count);
    if (x->total > x->count) {
        SPITEXT_Str(&t, " (");
        SPITEXT_Dec(&t, x->total);
        SPITEXT_Str(&t, " bytes, cut)");
    }
    SPITEXT_Str(&t, "\n");
    return t.pos;
}

void RADIOLOG_Open(const char *path)
{
    if (logfile)
        close_log();
    logfile = fopen(path, "w");
    if (!logfile) {
        tfp_printf("Radio log: cannot open %s\n", path);
        return;
    }
    fputs("# Corvantis radio trace\n", logfile);
    fputs("# <microseconds since start> <module> <bytes sent> # <operation>\n", logfile);
    fputs("# time is the emulator clock in ms x 1000; the protocol timer runs 1000 times slower than on air\n", logfile);
    fflush(logfile);
    static bool registered;
    // atexit adds a handler for each call, so the flag keeps reopening the log from piling them
    // up. The handler does nothing when no file is open.
    if (!registered) {
        registered = true;
        atexit(close_log);
    }
    recording.store(1, std::memory_order_relaxed);
}

void RADIOLOG_Drain(void)
{
    if (!logfile)
        return;
    RadioXfer x;
    // Each kept byte takes three characters, a space and two hex digits, so 68 bytes need 204; the
    // 256 are for the rest of the line.
    char line[RADIOLOG_MAX_BYTES * 3 + 256];
    int wrote = 0;
    for (;;) {
        // Report a gap where it happened: drops are counted before the next record is reserved.
        write_dropped_line();
        if (!RADIOLOG_Next(&x))
            break;
        int n = RADIOLOG_FormatLine(&x, line, sizeof(line));
        fwrite(line, 1, n, logfile);
        wrote = 1;
    }
    if (wrote || dropped_reported)
        fflush(logfile);
}

void RADIOLOG_Close(void)
{
    if (!logfile)
        return;
    // Must come before the file is closed, since draining writes through logfile and returns at
    // once when it is null.
    RADIOLOG_Drain();
    fclose(logfile);
    logfile = nullptr;
    recording.store(0, std::memory_order_relaxed);
}

void RADIOLOG_Capture(int on)
{
    // Has no effect while a log file is open; recording then lasts until RADIOLOG_Close.
    if (!logfile)
        recording.store(on ? 1 : 0, std::memory_order_relaxed);
}

int RADIOLOG_Next(RadioXfer *x)
{
    u32 t = tail.load(std::memory_order_relaxed);
    if (t == head.load(std::memory_order_acquire))
        return 0;
    // Transactions leave in the order they were reserved: if an outer bracket holds slot 5 and a
    // nested one slot 6, the finished 6 waits until 5 has closed.
    Slot &s = ring[t & (RING_SIZE - 1)];
    if (!s.ready.load(std::memory_order_acquire))
        return 0;                                 // still open: its chip select has not been released
    memcpy(x, &s.x, sizeof(*x));
    // Cleared before tail moves, because after that a producer may reserve the slot again, and a
    // leftover 1 would pass off its half-written record as finished.
    s.ready.store(0, std::memory_order_relaxed);
    tail.store(t + 1, std::memory_order_release);
    return 1;
}

void RADIOLOG_Clear(void)
{
    RadioXfer x;
    while (RADIOLOG_Next(&x)) {
    }
    dropped.store(0, std::memory_order_relaxed);
    // Reset together with dropped: a leftover 5 against a new 0 would differ, and the unsigned
    // subtraction in write_dropped_line would report a huge loss.
    dropped_reported = 0;
}

u32 RADIOLOG_Dropped(void)
{
    return dropped.load(std::memory_order_relaxed);
}

u32 RADIOLOG_Capacity(void)
{
    return RING_SIZE;
}
