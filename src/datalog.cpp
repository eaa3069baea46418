// The data logger. datalog.bin is a row of blocks from offset 0: a header
// (0x02 0xA9, rate index, 16 bytes of selection) followed by records (0xFF
// and the selected items' values, little-endian), then zeros to the end of
// the file. New sessions append; nothing is written past the prepared size.

#include "datalog.h"

#include <cstdio>
#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

#define DATALOG_FILE "datalog.bin"
#define STATE_CHANGE_DELAY_MS 4000
#define MAX_RECORD_SIZE 256
#define SCAN_BLOCK 65536            // bytes read at a time while finding the end of the data
#define MAX_LOG_SIZE 0x7FFFFFFFu    // positions plus a block never wrap 32 bits

namespace {

const u8 ALL_RECORD_BYTES[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const u32 sample_rate[DATALOG_NUM_RATES] = {1000, 5000, 10000, 30000, 60000};
const char *const rate_names[DATALOG_NUM_RATES] = {"1 sec", "5 sec", "10 sec", "30 sec", "60 sec"};

FILE *fh;
u32 next_update;
u32 dlog_pos;
u32 dlog_size;
u8 need_header_update;
u16 data_size;
// The selection and rate that data_size and the next or last header describe.
u8 state_source[NUM_DATALOG_BYTES];
u8 state_rate;

void take_state(void)
{
    memcpy(state_source, Model.datalog.source, sizeof(state_source));
    state_rate = Model.datalog.rate;
    data_size = DATALOG_GetSize(state_source);
}

// An index from a damaged model file logs at the fastest rate rather than reading past the table.
u32 rate_ms(unsigned idx)
{
    return sample_rate[idx < DATALOG_NUM_RATES ? idx : 0];
}

bool selected(const u8 *src, unsigned idx)
{
    return src[idx / 8] & (1 << (idx % 8));
}

unsigned item_size(unsigned idx)
{
    if (idx < DLOG_INPUTS)
        return 2;
    if (idx < DLOG_GPSLOC)
        return 1;
    if (idx == DLOG_GPSLOC)
        return 8;
    return 4;
}

u8 *put16(u8 *p, s32 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    return p + 2;
}

u8 *put32(u8 *p, u32 v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (u8)(v >> (8 * i));
    return p + 4;
}

s8 percent(s32 v)
{
    v /= 100;
    return (s8)(v > 127 ? 127 : v < -128 ? -128 : v);
}

// Walks the blocks from the start to the first zero byte (or the end of the
// file). The file is read in large pieces and only the first byte of each
// block is looked at, so even a file of nothing but records of one byte
// (0xFF everywhere) is scanned at the speed the host reads it.
u32 find_fpos(void)
{
    static u8 buf[SCAN_BLOCK];
    u32 buf_start = 0;      // file offset of buf[0]
    u32 buf_len = 0;        // bytes in buf
    u32 pos = 0;
    u32 record_size = 1;
    while (pos < dlog_size) {
        // The buffer must hold the block at pos, and a whole header where the file has one.
        u32 end = buf_start + buf_len;
        if (pos < buf_start || pos >= end || (pos + DATALOG_HEADER_SIZE > end && end < dlog_size)) {
            u32 want = dlog_size - pos < SCAN_BLOCK ? dlog_size - pos : SCAN_BLOCK;
            if (fseek(fh, (long)pos, SEEK_SET) != 0)
                break;
            buf_start = pos;
            buf_len = (u32)fread(buf, 1, want, fh);
            if (buf_len == 0)
                break;
            if (buf_len < want)
                dlog_size = pos + buf_len;      // the file is shorter than it said
            end = buf_start + buf_len;
        }
        const u8 *p = buf + (pos - buf_start);
        if (p[0] == 0)
            break;
        if (p[0] == DATALOG_RECORD_BYTE) {
            // Records of one size follow each other: step over them inside the buffer.
            u32 off = pos - buf_start;
            if (record_size == 1) {
                while (off + 8 <= buf_len && memcmp(buf + off, ALL_RECORD_BYTES, 8) == 0)
                    off += 8;
            }
            while (off < buf_len && buf[off] == DATALOG_RECORD_BYTE)
                off += record_size;
            pos = buf_start + off;
            continue;
        }
        if (end - pos < DATALOG_HEADER_SIZE)
            break;      // a cut-off header at the very end: the file is full
        pos += DATALOG_HEADER_SIZE;
        record_size = 1 + DATALOG_GetSize(p + 3);
    }
    return pos < dlog_size ? pos : dlog_size;
}

void write_block(const u8 *buf, u32 len)
{
    fseek(fh, dlog_pos, SEEK_SET);
    dlog_pos += (u32)fwrite(buf, 1, len, fh);
}

void write_header(void)
{
    u8 buf[DATALOG_HEADER_SIZE];
    buf[0] = DATALOG_HEADER_BYTE0;
    buf[1] = DATALOG_HEADER_BYTE1;
    buf[2] = Model.datalog.rate;
    for (int i = 0; i < NUM_DATALOG_BYTES; i++)
        buf[3 + i] = Model.datalog.source[i];
    write_block(buf, sizeof(buf));
}

void write_record(void)
{
    u8 buf[MAX_RECORD_SIZE];
    u8 *p = buf;
    *p++ = DATALOG_RECORD_BYTE;
    for (unsigned i = 0; i < DLOG_LAST; i++) {
        if (!selected(Model.datalog.source, i))
            continue;
        if (i < DLOG_TELEMETRY)
            p = put16(p, TIMER_GetValue((u8)i) / 1000);
        else if (i < DLOG_INPUTS)
            p = put16(p, TELEMETRY_GetValue((int)i - 3));
        else if (i < DLOG_GPSLOC)
            *p++ = (u8)percent(MIXER_GetSourceVal((int)i - 61, APPLY_SAFETY | APPLY_SCALAR));
        else if (i == DLOG_GPSLOC) {
            p = put32(p, (u32)Telemetry.gps.latitude);
            p = put32(p, (u32)Telemetry.gps.longitude);
        } else if (i == DLOG_GPSALT)
            p = put32(p, (u32)Telemetry.gps.altitude);
        else if (i == DLOG_GPSSPEED)
            p = put32(p, Telemetry.gps.velocity);
        else
            p = put32(p, Telemetry.gps.time);
    }
    write_block(buf, (u32)(p - buf));
}

}  // namespace

void DATALOG_Init(void)
{
    need_header_update = 1;
    if (fh)
        fclose(fh);
    dlog_pos = 0;
    dlog_size = 0;
    fh = fopen(DATALOG_FILE, "r+b");
    if (fh) {
        setvbuf(fh, nullptr, _IONBF, 0);
        fseek(fh, 0, SEEK_END);
        long size = ftell(fh);
        // Positions are 32-bit: a larger file is used up to MAX_LOG_SIZE.
        dlog_size = size <= 0 ? 0 : size > (long)MAX_LOG_SIZE ? MAX_LOG_SIZE : (u32)size;
        dlog_pos = find_fpos();
        fseek(fh, dlog_pos, SEEK_SET);
    }
    take_state();
    tfp_printf("num data: %d data size: %d\n", DLOG_LAST, DATALOG_GetSize(nullptr));
    next_update = CLOCK_getms();
}

void DATALOG_UpdateState(void)
{
    next_update = CLOCK_getms() + STATE_CHANGE_DELAY_MS;
    take_state();
    need_header_update = 1;
}

void DATALOG_Update(void)
{
    if (!fh)
        return;
    // A selection or rate changed behind the logger's back (another model
    // loaded, channels reordered): records must never follow a header that
    // does not describe them.
    if (memcmp(state_source, Model.datalog.source, sizeof(state_source)) != 0 || state_rate != Model.datalog.rate)
        DATALOG_UpdateState();
    if (!MIXER_SourceAsBoolean(Model.datalog.enable))
        return;
    // The whole block must fit: the file never grows past its prepared size.
    u32 needed = 1u + data_size + (need_header_update ? DATALOG_HEADER_SIZE : 0);
    if (DATALOG_Remaining() < needed)
        return;
    u32 now = CLOCK_getms();
    if (now < next_update)
        return;
    if (need_header_update) {
        write_header();
        need_header_update = 0;
    }
    next_update = now + rate_ms(Model.datalog.rate);
    write_record();
}

void DATALOG_Reset(void)
{
    if (!fh)
        return;
    fempty(fh);
    dlog_pos = 0;
    DATALOG_UpdateState();
}

u32 DATALOG_Remaining(void)
{
    if (!fh)
        return 0;
    return dlog_size > dlog_pos ? dlog_size - dlog_pos : 0;
}

u16 DATALOG_GetSize(const u8 *src)
{
    u16 size = 0;
    for (unsigned i = 0; i < DLOG_LAST; i++) {
        if (!src || selected(src, i))
            size += (u16)item_size(i);
    }
    return size;
}

void DATALOG_ApplyMask(unsigned idx, unsigned set)
{
    if (idx >= DLOG_LAST)
        return;
    u8 bit = (u8)(1 << (idx % 8));
    if (set)
        Model.datalog.source[idx / 8] |= bit;
    else
        Model.datalog.source[idx / 8] &= (u8)~bit;
}

const char *DATALOG_Source(char *str, int idx)
{
    static const char *const gps_names[] = {"GPS Coords", "GPS Alt.", "GPS Speed", "GPS Time"};
    if (idx < 0 || idx >= DLOG_LAST)
        str[0] = 0;
    else if (idx < DLOG_TELEMETRY)
        TIMER_Name(str, (u8)idx);
    else if (idx < DLOG_INPUTS)
        TELEMETRY_Name(str, idx - 3);
    else if (idx < DLOG_GPSLOC)
        INPUT_SourceName(str, (unsigned)(idx - 61));
    else
        strlcpy(str, gps_names[idx - DLOG_GPSLOC], 16);
    return str;
}

const char *DATALOG_RateString(int idx)
{
    return idx >= 0 && idx < DATALOG_NUM_RATES ? rate_names[idx] : "";
}

