#ifndef DATALOG_H
#define DATALOG_H
// The data logger: records selected timers, telemetry values, inputs,
// channels and GPS data into the prepared file datalog.bin while the model's
// enable switch is on. Main context only.

#include "common.h"

// Loggable items; bit n of Model.datalog.source (byte n / 8) selects item n.
enum {
    DLOG_TIMERS = 0,        // timers 1..4
    DLOG_TELEMETRY = 4,     // telemetry ids 1..58
    DLOG_INPUTS = 62,       // sources 1..27
    DLOG_CHANNELS = 89,     // sources 28..49 (output and virtual channels)
    DLOG_PPM = 111,         // sources 50..57
    DLOG_GPSLOC = 119,      // latitude and longitude
    DLOG_GPSALT = 120,
    DLOG_GPSSPEED = 121,
    DLOG_GPSTIME = 122,
    DLOG_LAST = 123,
};

#define DATALOG_HEADER_SIZE 19
#define DATALOG_HEADER_BYTE0 0x02
#define DATALOG_HEADER_BYTE1 0xA9
#define DATALOG_RECORD_BYTE 0xFF
#define DATALOG_NUM_RATES 5

// Opens datalog.bin (never creates it) and finds the end of the logged data.
void DATALOG_Init(void);
// Writes a record when logging is on and one is due; every low-priority pass.
void DATALOG_Update(void);
// After a change of selection or rate: a new header, the next record 4 s from now.
void DATALOG_UpdateState(void);
// Erases the log in place, keeping the file's size.
void DATALOG_Reset(void);
// Bytes left in the file; 0 without a file.
u32 DATALOG_Remaining(void);
// Bytes of one record's data for selection src (16 bytes); all items when src is null.
u16 DATALOG_GetSize(const u8 *src);
// Selects (set != 0) or deselects item idx in Model.datalog.source.
void DATALOG_ApplyMask(unsigned idx, unsigned set);
// Name of item idx into str; returns str.
const char *DATALOG_Source(char *str, int idx);
// Name of sample rate idx ("1 sec" .. "60 sec"), empty for any other index.
const char *DATALOG_RateString(int idx);

#endif
