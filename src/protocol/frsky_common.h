#ifndef PROTOCOL_FRSKY_COMMON_H
#define PROTOCOL_FRSKY_COMMON_H
// Pieces the CC2500 modules share: the transmitter ID derived from the
// processor serial number, the radio set-up and frequency options of the
// FrSky modules, and the FrSky sensor decoders (hub byte stream of the
// two-way receivers, S.Port frames of the X receivers) that fill the
// telemetry record. Each module keeps its own decoder state (FrskyTelem).

#include "common.h"

// Pieces of a GPS reading that arrive in separate hub or S.Port values.
struct s_fr_gps {
    s16 latitude_bp;
    s16 latitude_ap;
    s16 longitude_bp;
    s16 longitude_ap;
    s16 altitude_bp;
    s16 velocity_bp;
    u16 day_month;
    u16 year;
    u16 hour_min;
    u16 second;
};

// Hub byte stream decoder states; TS_XOR marks a stuffed byte to come.
enum TS_STATE : u8 {
    TS_IDLE = 0,
    TS_DATA_ID = 1,
    TS_DATA_LOW = 2,
    TS_DATA_HIGH = 3,
    TS_DATA_END = 4,
    TS_XOR = 0x80,
};

// S.Port byte stream decoder states.
enum SportStates : u8 {
    STATE_DATA_IDLE = 0,
    STATE_DATA_START = 1,
    STATE_DATA_IN_FRAME = 2,
    STATE_DATA_XOR = 3,
};

#define FRSKY_SPORT_FRAME_LEN 8      // bytes after the 0x7E start
#define FRSKY_SERIAL_ECHO_LEN 10     // 0x7E, the frame, checksum

// Decoder state of one module. The accumulators (ground level, discharge,
// GPS pieces, highest cell) outlive a protocol start by design.
struct FrskyTelem {
    s32 ground_level;
    u32 discharge_time;
    u32 discharge_dAms;
    u8 discharge_started;        // a current value has been seen (the clock may read 0 then)
    struct s_fr_gps fr_gps;
    u8 ts_state;                 // TS_STATE, possibly with TS_XOR
    u8 ts_id;
    u8 ts_low;
    u8 ts_high;
    u8 last_id;                  // the pair of two-part hub values (0x10/0x21, 0x3A/0x3B)
    u16 last_value;
    u8 alt_high_precision;       // a baro fraction above 9 has been seen
    u8 highest_cell;
    u8 dataState;                // SportStates
    u8 sportRxBufferCount;
    u8 sportRxBuffer[FRSKY_SPORT_FRAME_LEN];
    u16 ad2gain;                 // gain of A2 for the S.Port VOLT2 value, set by the module
};

// Transmitter ID: serial number and Model.fixed_id through the shared generator.
u32 FRSKY_GetTxId(void);

// The CC2500 values in which the FrSky set-ups differ; every other register
// of the set-up has the same value in all of them.
struct FrskyRadioRegs {
    u8 pktlen;
    u8 pktctrl0;
    u8 patable;
    u8 fsctrl1;
    u8 fsctrl0;
    u8 freq1;
    u8 freq0;
    u8 mdmcfg4;
    u8 mdmcfg3;
    u8 mdmcfg2;
    u8 deviatn;
    u8 agcctrl2;
};
// Freq-Fine (option fine_opt) and Freq-Course (course_opt): when either differs from *fine or
// *course, both are stored and written, fine to FSCTRL0 and course + freq0_offset to FREQ0.
void FRSKY_CheckFrequency(s8 *fine, s8 *course, int fine_opt, int course_opt, int freq0_offset);
// Writes the FrSky radio set-up, MCSM1 to ADDR, in the order the modules have always used.
void FRSKY_WriteRadioRegs(const struct FrskyRadioRegs *r);

// Hub stream: one byte of 0x5E-framed, 0x5D-stuffed sensor data.
void frsky_parse_telem_stream(struct FrskyTelem *t, u8 byte);
// One hub value into the telemetry record.
void processHubPacket(struct FrskyTelem *t, u8 id, u16 value);
// S.Port stream: one byte of 0x7E-framed, 0x7D-stuffed sensor data.
void frsky_parse_sport_stream(struct FrskyTelem *t, u8 byte);
// One 8-byte S.Port frame: echoed on the serial port, then decoded.
void processSportPacket(struct FrskyTelem *t, const u8 *p);
// Checksum of the serial echo over len bytes.
u8 sport_crc(const u8 *data, int len);

#endif
