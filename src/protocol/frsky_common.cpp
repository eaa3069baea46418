// FrSky sensor decoding shared by the two-way and X modules, the radio set-up
// of the FrSky modules, and the transmitter ID every CC2500 module with a
// derived ID uses.
#include "protocol/frsky_common.h"

#include "config/model.h"
#include "misc.h"
#include "protocol/spi/cc2500.h"
#include "target.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u32 TX_ID_SEED = 0x7649ECA9;
constexpr int SERIAL_LEN = 12;
constexpr int NUM_CELLS = 6;

constexpr u8 HUB_START_STOP = 0x5E;
constexpr u8 HUB_BYTESTUFF = 0x5D;
constexpr u8 HUB_STUFF_MASK = 0x60;
// Exclusive limit: an id byte of 0x40 or more makes the hub decoder drop the value.
constexpr u8 HUB_MAX_ID = 0x40;

constexpr u8 SPORT_START_STOP = 0x7E;
constexpr u8 SPORT_BYTESTUFF = 0x7D;
constexpr u8 SPORT_STUFF_MASK = 0x20;
constexpr u8 SPORT_DATA_FRAME = 0x10;

// Hub value ids
enum {
    HUB_GPS_ALT_BP = 0x01,
    HUB_TEMP1 = 0x02,
    HUB_RPM = 0x03,
    HUB_FUEL = 0x04,
    HUB_TEMP2 = 0x05,
    HUB_CELL_VOLT = 0x06,
    HUB_GPS_ALT_AP = 0x09,
    HUB_BARO_ALT_BP = 0x10,
    HUB_GPS_SPEED_BP = 0x11,
    HUB_GPS_LONG_BP = 0x12,
    HUB_GPS_LAT_BP = 0x13,
    HUB_GPS_DAY_MONTH = 0x15,
    HUB_GPS_YEAR = 0x16,
    HUB_GPS_HOUR_MIN = 0x17,
    HUB_GPS_SEC = 0x18,
    HUB_GPS_SPEED_AP = 0x19,
    HUB_GPS_LONG_AP = 0x1A,
    HUB_GPS_LAT_AP = 0x1B,
    HUB_BARO_ALT_AP = 0x21,
    HUB_GPS_LONG_EW = 0x22,
    HUB_GPS_LAT_NS = 0x23,
    HUB_CURRENT = 0x28,
    HUB_VARIO = 0x30,
    HUB_VFAS = 0x39,
    HUB_VOLTS_BP = 0x3A,
    HUB_VOLTS_AP = 0x3B,
};

// S.Port data ids
enum {
    SPORT_ADC2_ID = 0xF103,
    SPORT_BATT_ID = 0xF104,
    SPORT_ADC1_ID = 0xF102,
    ALT_FIRST_ID = 0x0100,
    VARIO_FIRST_ID = 0x0110,
    CURR_FIRST_ID = 0x0200,
    VFAS_FIRST_ID = 0x0210,
    CELLS_FIRST_ID = 0x0300,
    T1_FIRST_ID = 0x0400,
    T2_FIRST_ID = 0x0410,
    RPM_FIRST_ID = 0x0500,
    FUEL_FIRST_ID = 0x0600,
    GPS_LONG_LATI_FIRST_ID = 0x0800,
    GPS_ALT_FIRST_ID = 0x0820,
    GPS_SPEED_FIRST_ID = 0x0830,
    GPS_COURS_FIRST_ID = 0x0840,
    GPS_TIME_DATE_FIRST_ID = 0x0850,
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 serial_echo_buf[FRSKY_SERIAL_ECHO_LEN];

// ---------------------------------------------------------------- private helpers

static void set_telemetry(int id, s32 value)
{
    Telemetry.value[id] = value;
    TELEMETRY_SetUpdated(id);
}

// Keeps the total of all cells up to date by taking out the cell's old value and adding the new
// one, so the total must be computed before the cell is overwritten. With 410 and 405 stored
// (total 815), a new 400 for the first cell gives 805. Cell indexes from 6 up are ignored.
static void update_cell(u8 cell, s32 value)
{
    if (cell >= NUM_CELLS)
        return;
    const int id = TELEM_FRSKY_CELL1 + cell;
    // In 64 bits, held to the value's 32: stored values may be anything, the sum must not overflow.
    s64 all = (s64)Telemetry.value[TELEM_FRSKY_ALL_CELL] + value - Telemetry.value[id];
    all = all < INT32_MIN ? INT32_MIN : all > INT32_MAX ? INT32_MAX : all;
    set_telemetry(TELEM_FRSKY_ALL_CELL, (s32)all);
    set_telemetry(id, value);
}

static void update_min_cell(int num_cells)
{
    if (num_cells > NUM_CELLS)
        num_cells = NUM_CELLS;
    // Starts from the first cell, so a count of zero or one reports that cell. A cell within the
    // count that has not reported yet takes part with whatever value is stored for it.
    s32 min = Telemetry.value[TELEM_FRSKY_CELL1];
    for (int i = 1; i < num_cells; i++)
        if (Telemetry.value[TELEM_FRSKY_CELL1 + i] < min)
            min = Telemetry.value[TELEM_FRSKY_CELL1 + i];
    set_telemetry(TELEM_FRSKY_MIN_CELL, min);
}

// Current in 0.1 A integrated over the clock into mAh.
static void update_discharge(struct FrskyTelem *t, s32 current)
{
    const u32 now = CLOCK_getms();
    // The first reading only sets the time base, so it adds nothing to the charge.
    if (!t->discharge_started) {
        t->discharge_started = 1;
        t->discharge_time = now;
    }
    // The new current is taken for the whole time since the previous reading; the unsigned
    // difference stays right when the millisecond clock wraps.
    t->discharge_dAms += (u32)current * (now - t->discharge_time);
    t->discharge_time = now;
    // 1 mAh is 3.6 As, or 36000 units of 0.1 A times 1 ms. A steady 12.3 A over 1000 ms adds
    // 123000 units, which is 3 whole mAh; the remainder stays in the sum.
    set_telemetry(TELEM_FRSKY_DISCHARGE, (s32)(t->discharge_dAms / 36000));
}

// Degrees and minutes (DDDMM) with the minute fraction in 1/10000 into thousandths of an arc-second.
static s32 hub_coordinate(s16 bp, s16 ap)
{
    // For 830 and 5000 (8 degrees 30.5 minutes): 30 + 8 * 60 = 510 minutes, times 60000 is
    // 30600000, plus 5000 * 6 gives 30630000.
    return (bp % 100 + (bp / 100) * 60) * 60000 + ap * 6;
}

// Packs the time into one word with the year in the top six bits, then month (4), day (5), hour
// (5), minute (6) and second (6). day_month holds the month in its high byte and the day in its
// low byte. Hour and minute are parameters because the hub and S.Port store them in opposite byte
// order.
static u32 gps_time(const struct s_fr_gps *g, u8 hour, u8 minute)
{
    return ((u32)(g->year & 0x3F) << 26) | ((u32)((g->day_month >> 8) & 0x0F) << 22) |
           ((u32)(g->day_month & 0x1F) << 17) | ((u32)(hour & 0x1F) << 12) | ((u32)(minute & 0x3F) << 6) |
           (u32)(g->second & 0x3F);
}

static void serial_echo(const u8 *p)
{
    serial_echo_buf[0] = SPORT_START_STOP;
    for (int i = 0; i < FRSKY_SPORT_FRAME_LEN; i++)
        serial_echo_buf[1 + i] = p[i];
    serial_echo_buf[FRSKY_SERIAL_ECHO_LEN - 1] = sport_crc(&p[2], 6);
    UART_Send(serial_echo_buf, FRSKY_SERIAL_ECHO_LEN);
}

// ---------------------------------------------------------------- public functions

u32 FRSKY_GetTxId(void)
{
    // The ID depends on the chip's serial number and on the model's fixed ID, fed in low byte
    // first. Changing the seed, the order or the number of steps would change the ID that
    // receivers were bound to.
    u32 state = TX_ID_SEED;
    u8 serial[SERIAL_LEN];
    MCU_SerialNumber(serial, SERIAL_LEN);
    for (int i = 0; i < SERIAL_LEN; i++)
        rand32_r(&state, serial[i]);
    for (int i = 0; i < 4; i++)
        rand32_r(&state, (u8)(Model.fixed_id >> (8 * i)));
    return rand32_r(&state, 0);
}

// Handles one decoded hub value, from the hub stream or from an S.Port frame with an id below
// 0x100. Many quantities arrive as two values: the first part is only stored in the FrskyTelem
// record, and the telemetry is written when the closing part arrives. Unknown ids are ignored.
void processHubPacket(struct FrskyTelem *t, u8 id, u16 value)
{
    struct s_fr_gps *g = &t->fr_gps;
    const s16 svalue = (s16)value;
    switch (id) {
    case HUB_GPS_ALT_BP:
        g->altitude_bp = svalue;
        break;
    case HUB_GPS_ALT_AP:
        // 123 and 45 give 12345 hundredths of a metre, stored as 123450 mm. GPS fields are not in
        // Telemetry.value, so they are written directly and marked as updated separately.
        Telemetry.gps.altitude = (g->altitude_bp * 100 + value) * 10;
        TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        break;
    case HUB_TEMP1:
        set_telemetry(TELEM_FRSKY_TEMP1, svalue);
        break;
    case HUB_TEMP2:
        set_telemetry(TELEM_FRSKY_TEMP2, svalue);
        break;
    case HUB_RPM:
        set_telemetry(TELEM_FRSKY_RPM, value);
        break;
    case HUB_FUEL:
        set_telemetry(TELEM_FRSKY_FUEL, value);
        break;
    case HUB_CELL_VOLT: {
        const u8 cell = (u8)((value >> 4) & 0x0F);
        // The low nibble of the first byte holds the top four voltage bits and the second byte the
        // other eight. Bytes 0x17 0xE9 arrive as value 0xE917: cell 1, raw 0x7E9 = 2025 steps of 2
        // mV, stored as 405 (4.05 V).
        const s32 volt = (((value & 0x0F) << 8) | (value >> 8)) / 5;
        update_cell(cell, volt);
        // The hub does not send a cell count, so the highest index seen stands in for it when the
        // minimum is taken.
        if (cell < NUM_CELLS && cell > t->highest_cell)
            t->highest_cell = cell;
        update_min_cell(t->highest_cell + 1);
        break;
    }
    case HUB_BARO_ALT_BP:
    case HUB_VOLTS_BP:
        // Altitude and voltage share this one slot. The closing part checks last_id, so a whole
        // number of one kind is not joined to a fraction of the other.
        t->last_id = id;
        t->last_value = value;
        break;
    case HUB_BARO_ALT_AP: {
        if (t->last_id != HUB_BARO_ALT_BP)
            break;
        if (value > 9)
            t->alt_high_precision = 1;
        // Hundredths once the sensor has shown it sends them; a single digit before that is tenths
        const s32 fraction = t->alt_high_precision ? value : value * 10;
        // The sign sits in the whole part only, so below zero the fraction is subtracted: -3 and
        // 25 give -325, not -275.
        const s32 whole = (s16)t->last_value;
        const s32 altitude = whole * 100 + (whole < 0 ? -fraction : fraction);
        // Zero means that no ground level has been taken yet, so the first non-zero altitude
        // becomes the reference and reads as 0. With 1234 as ground, a later 1334 is reported as
        // 100.
        if (t->ground_level == 0)
            t->ground_level = altitude;
        set_telemetry(TELEM_FRSKY_ALTITUDE, altitude - t->ground_level);
        break;
    }
    case HUB_GPS_SPEED_BP:
        g->velocity_bp = svalue;
        break;
    case HUB_GPS_SPEED_AP:
        // Hundredths of a knot become mm/s: 25 and 50 make 2550, which gives 13118. The 64-bit
        // product keeps large readings from overflowing.
        Telemetry.gps.velocity = (u32)((s64)(g->velocity_bp * 100 + value) * 5556 / 1080);
        TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        break;
    case HUB_GPS_LONG_BP:
        g->longitude_bp = svalue;
        break;
    case HUB_GPS_LONG_AP:
        g->longitude_ap = svalue;
        break;
    case HUB_GPS_LONG_EW: {
        s32 lon = hub_coordinate(g->longitude_bp, g->longitude_ap);
        if (value == 'W')
            lon = -lon;
        Telemetry.gps.longitude = lon;
        TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        break;
    }
    case HUB_GPS_LAT_BP:
        g->latitude_bp = svalue;
        break;
    case HUB_GPS_LAT_AP:
        g->latitude_ap = svalue;
        break;
    case HUB_GPS_LAT_NS: {
        s32 lat = hub_coordinate(g->latitude_bp, g->latitude_ap);
        if (value == 'S')
            lat = -lat;
        Telemetry.gps.latitude = lat;
        TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        break;
    }
    case HUB_GPS_DAY_MONTH:
        g->day_month = value;
        break;
    case HUB_GPS_YEAR:
        g->year = value;
        break;
    case HUB_GPS_HOUR_MIN:
        g->hour_min = value;
        break;
    case HUB_GPS_SEC:
        g->second = value;
        // The hub sends the hour in the low byte and the minute in the high byte
        Telemetry.gps.time = gps_time(g, (u8)(g->hour_min & 0xFF), (u8)(g->hour_min >> 8));
        TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        break;
    case HUB_CURRENT:
        set_telemetry(TELEM_FRSKY_CURRENT, value);
        update_discharge(t, value);
        break;
    case HUB_VARIO:
        set_telemetry(TELEM_FRSKY_VARIO, svalue);
        break;
    case HUB_VFAS:
        // Two encodings share this id: values below 2000 are tenths of a volt, larger ones are
        // hundredths with 2000 added. Both 111 and 3110 become 1110.
        set_telemetry(TELEM_FRSKY_VOLT3, value < 2000 ? value * 10 : value - 2000);
        break;
    case HUB_VOLTS_AP:
        if (t->last_id != HUB_VOLTS_BP)
            break;
        // Scales the voltage by 21/11 into hundredths: 11 and 5 give (231000 + 10500) / 110 =
        // 2195.
        set_telemetry(TELEM_FRSKY_VOLTA, (t->last_value * 21000 + value * 2100) / 110);
        break;
    default:
        break;
    }
}

// Decodes the hub stream one byte at a time, as 0x5E, id, low byte, high byte, 0x5E. The state
// lives in the FrskyTelem record, so a value may be spread over several radio packets. A caller
// that knows bytes were lost must set ts_state to TS_IDLE, or pieces of two values could be
// joined.
void frsky_parse_telem_stream(struct FrskyTelem *t, u8 byte)
{
    // A value counts only once its closing 0x5E arrives. That byte also opens the next value,
    // hence TS_DATA_ID rather than TS_IDLE.
    if (t->ts_state == TS_DATA_END) {
        if (byte == HUB_START_STOP) {
            processHubPacket(t, t->ts_id, (u16)((t->ts_high << 8) | t->ts_low));
            t->ts_state = TS_DATA_ID;
        } else {
            t->ts_state = TS_IDLE;
        }
        return;
    }
    // Tested before unstuffing, since a 0x5E inside the data is sent as 0x5D 0x3E. A bare one
    // therefore restarts the value and also drops a pending TS_XOR.
    if (byte == HUB_START_STOP) {
        t->ts_state = TS_DATA_ID;
        return;
    }
    if (t->ts_state == TS_IDLE)
        return;
    // TS_XOR is a flag on top of the current state, so the unstuffed byte lands in the field that
    // was due. For 0x5D 0x3E the second byte becomes 0x5E; an unstuffed 0x5D is taken as data, not
    // as another escape.
    if (t->ts_state & TS_XOR) {
        t->ts_state &= (u8)~TS_XOR;
        byte ^= HUB_STUFF_MASK;
    } else if (byte == HUB_BYTESTUFF) {
        t->ts_state |= TS_XOR;
        return;
    }
    switch (t->ts_state) {
    case TS_DATA_ID:
        if (byte < HUB_MAX_ID) {
            t->ts_id = byte;
            t->ts_state = TS_DATA_LOW;
        } else {
            t->ts_state = TS_IDLE;
        }
        break;
    case TS_DATA_LOW:
        t->ts_low = byte;
        t->ts_state = TS_DATA_HIGH;
        break;
    case TS_DATA_HIGH:
        t->ts_high = byte;
        t->ts_state = TS_DATA_END;
        break;
    default:
        t->ts_state = TS_IDLE;
        break;
    }
}

// Adds the bytes with the carry folded back in and returns the complement. For 0xFF and 0x02 the
// sum 0x101 folds to 0x02 and the result is 0xFD; no data gives 0xFF.
u8 sport_crc(const u8 *data, int len)
{
    u16 sum = 0;
    for (int i = 0; i < len; i++) {
        sum = (u16)(sum + data[i]);
        sum = (u16)((sum + (sum >> 8)) & 0xFF);
    }
    return (u8)(0xFF - sum);
}

// Takes a full, already unstuffed frame: type in byte 1, id in bytes 2-3 and value in bytes 4-7,
// both low byte first. The echo comes before the type check, so frames of other types are echoed
// too.
void processSportPacket(struct FrskyTelem *t, const u8 *p)
{
    if (((Model.num_ppmin >> 6) & 0x03) == PPM_IN_OFF)
        serial_echo(p);
    if (p[1] != SPORT_DATA_FRAME)
        return;
    const u16 id = (u16)(p[2] | (p[3] << 8));
    const u32 uvalue = (u32)p[4] | ((u32)p[5] << 8) | ((u32)p[6] << 16) | ((u32)p[7] << 24);
    const s32 value = (s32)uvalue;

    // Ids below 0x100 are hub values carried in an S.Port frame; only the low 16 bits of the value
    // are used.
    if (id < 0x100) {
        processHubPacket(t, (u8)id, (u16)(uvalue & 0xFFFF));
        return;
    }
    switch (id) {
    case SPORT_ADC1_ID:
        set_telemetry(TELEM_FRSKY_VOLT3, p[4] * 132 / 100);
        return;
    case SPORT_ADC2_ID:
        // A gain of 100 gives the same scale as the ADC1 value: a raw 200 becomes 264.
        set_telemetry(TELEM_FRSKY_VOLT2, (s32)((s64)p[4] * 132 * t->ad2gain / 10000));   // wide: a stray gain cannot overflow
        return;
    case SPORT_BATT_ID:
        set_telemetry(TELEM_FRSKY_VOLTA, p[4] * 132 / 100);
        return;
    default:
        break;
    }

    struct s_fr_gps *g = &t->fr_gps;
    // The low four bits are masked off, so 16 neighbouring ids share one meaning: 0x0835 is
    // handled as GPS speed. The exact ids above have to be matched before this.
    switch (id & 0xFFF0) {
    case ALT_FIRST_ID:
        if (t->ground_level == 0)
            t->ground_level = value;
        // The unsigned subtraction wraps instead of overflowing when a value is extreme.
        set_telemetry(TELEM_FRSKY_ALTITUDE, (s32)(uvalue - (u32)t->ground_level));
        break;
    case VARIO_FIRST_ID:
        set_telemetry(TELEM_FRSKY_VARIO, value);
        break;
    case CURR_FIRST_ID:
        set_telemetry(TELEM_FRSKY_CURRENT, value);
        update_discharge(t, value);
        break;
    case VFAS_FIRST_ID:
        set_telemetry(TELEM_FRSKY_VOLTA, value);
        break;
    case CELLS_FIRST_ID: {
        // One frame carries up to two cells: first index in bits 0-3, cell count in bits 4-7, then
        // two 12-bit voltages in 2 mV steps. 0x7E980230 means three cells, starting at cell 0,
        // with 2050 and 2025 steps, stored as 410 and 405.
        const u8 cells = (u8)((uvalue >> 4) & 0x0F);
        const u8 cell = (u8)(uvalue & 0x0F);
        update_cell(cell, (s32)(((uvalue >> 8) & 0xFFF) / 5));
        // With an odd cell count the last frame has no second cell; for cell 2 of 3 the upper
        // voltage is skipped.
        if (cell + 1 < cells)
            update_cell((u8)(cell + 1), (s32)((uvalue >> 20) / 5));
        update_min_cell(cells);
        break;
    }
    case T1_FIRST_ID:
        set_telemetry(TELEM_FRSKY_TEMP1, value);
        break;
    case T2_FIRST_ID:
        set_telemetry(TELEM_FRSKY_TEMP2, value);
        break;
    case RPM_FIRST_ID:
        set_telemetry(TELEM_FRSKY_RPM, value);
        break;
    case FUEL_FIRST_ID:
        set_telemetry(TELEM_FRSKY_FUEL, value);
        break;
    case GPS_LONG_LATI_FIRST_ID: {
        // 1/10000 minutes into thousandths of an arc-second; a sensor's value stays within range
        u32 coord = (uvalue & 0x3FFFFFFF) * 6;
        // Bit 30 marks south or west and bit 31 selects longitude, leaving 30 bits of magnitude.
        if (uvalue & 0x40000000)
            coord = 0u - coord;
        if (uvalue & 0x80000000) {
            Telemetry.gps.longitude = (s32)coord;
            TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        } else {
            Telemetry.gps.latitude = (s32)coord;
            TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        }
        break;
    }
    case GPS_ALT_FIRST_ID:
        Telemetry.gps.altitude = (s32)(uvalue * 10);
        TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        break;
    case GPS_SPEED_FIRST_ID:
        // The divisor is ten times that of the hub speed because this value is in thousandths of a
        // knot: 25500 also gives 13118 mm/s.
        Telemetry.gps.velocity = (u32)((s64)value * 5556 / 10800);
        TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        break;
    case GPS_COURS_FIRST_ID:
        break;
    case GPS_TIME_DATE_FIRST_ID:
        // A non-zero low byte marks a date, zero a time. The date is only stored; it reaches the
        // telemetry with the next time frame.
        if (uvalue & 0xFF) {
            g->year = (u16)(uvalue >> 24);
            g->day_month = (u16)((uvalue >> 8) & 0xFFFF);
        } else {
            g->hour_min = (u16)(uvalue >> 16);
            g->second = (u16)((uvalue >> 8) & 0xFF);
            // Minute in the low byte, hour in the high byte
            Telemetry.gps.time = gps_time(g, (u8)(g->hour_min >> 8), (u8)(g->hour_min & 0xFF));
            TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        }
        break;
    default:
        break;
    }
}

// Collects one S.Port frame byte by byte and hands it to processSportPacket as soon as the last
// byte is stored. A 0x7E inside a frame discards what was collected and starts again, and each
// store checks the count first so that the buffer cannot overrun.
void frsky_parse_sport_stream(struct FrskyTelem *t, u8 byte)
{
    switch (t->dataState) {
    case STATE_DATA_START:
        if (byte == SPORT_START_STOP) {
            t->sportRxBufferCount = 0;
        } else if (t->sportRxBufferCount < FRSKY_SPORT_FRAME_LEN) {
            t->sportRxBuffer[t->sportRxBufferCount++] = byte;
        }
        t->dataState = STATE_DATA_IN_FRAME;
        break;
    case STATE_DATA_IN_FRAME:
        if (byte == SPORT_BYTESTUFF) {
            t->dataState = STATE_DATA_XOR;
        } else if (byte == SPORT_START_STOP) {
            t->sportRxBufferCount = 0;
        } else if (t->sportRxBufferCount < FRSKY_SPORT_FRAME_LEN) {
            t->sportRxBuffer[t->sportRxBufferCount++] = byte;
        }
        break;
    case STATE_DATA_XOR:
        // The escaped byte is stored without comparing it to the markers: 0x7D 0x5E yields a data
        // byte 0x7E that must not restart the frame.
        if (t->sportRxBufferCount < FRSKY_SPORT_FRAME_LEN)
            t->sportRxBuffer[t->sportRxBufferCount++] = byte ^ SPORT_STUFF_MASK;
        t->dataState = STATE_DATA_IN_FRAME;
        break;
    case STATE_DATA_IDLE:
    default:
        if (byte == SPORT_START_STOP) {
            t->sportRxBufferCount = 0;
            t->dataState = STATE_DATA_START;
        }
        break;
    }
    if (t->sportRxBufferCount >= FRSKY_SPORT_FRAME_LEN) {
        processSportPacket(t, t->sportRxBuffer);
        t->sportRxBufferCount = 0;
        // Whatever follows the full frame is dropped until the next 0x7E.
        t->dataState = STATE_DATA_IDLE;
    }
}

// Writes the register set shared by the FrSky modules, with the differing values taken from r.
// Call it after the chip reset and before any module-specific writes: it also sets ADDR, PKTCTRL1
// and FSCAL3, which would overwrite a module's own values.
void FRSKY_WriteRadioRegs(const struct FrskyRadioRegs *r)
{
    const u8 regs[][2] = {
        {CC2500_17_MCSM1, 0x0C},        {CC2500_18_MCSM0, 0x18},      {CC2500_06_PKTLEN, r->pktlen},
        {CC2500_07_PKTCTRL1, 0x04},     {CC2500_08_PKTCTRL0, r->pktctrl0}, {CC2500_3E_PATABLE, r->patable},
        {CC2500_0B_FSCTRL1, r->fsctrl1}, {CC2500_0C_FSCTRL0, r->fsctrl0}, {CC2500_0D_FREQ2, 0x5C},
        {CC2500_0E_FREQ1, r->freq1},    {CC2500_0F_FREQ0, r->freq0},  {CC2500_10_MDMCFG4, r->mdmcfg4},
        {CC2500_11_MDMCFG3, r->mdmcfg3}, {CC2500_12_MDMCFG2, r->mdmcfg2}, {CC2500_13_MDMCFG1, 0x23},
        {CC2500_14_MDMCFG0, 0x7A},      {CC2500_15_DEVIATN, r->deviatn}, {CC2500_19_FOCCFG, 0x16},
        {CC2500_1A_BSCFG, 0x6C},        {CC2500_1B_AGCCTRL2, r->agcctrl2}, {CC2500_1C_AGCCTRL1, 0x40},
        {CC2500_1D_AGCCTRL0, 0x91},     {CC2500_21_FREND1, 0x56},     {CC2500_22_FREND0, 0x10},
        {CC2500_23_FSCAL3, 0xA9},       {CC2500_24_FSCAL2, 0x0A},     {CC2500_25_FSCAL1, 0x00},
        {CC2500_26_FSCAL0, 0x11},       {CC2500_29_FSTEST, 0x59},     {CC2500_2C_TEST2, 0x88},
        {CC2500_2D_TEST1, 0x31},        {CC2500_2E_TEST0, 0x0B},      {CC2500_03_FIFOTHR, 0x07},
        {CC2500_09_ADDR, 0x00},
    };
    CC2500_WriteRegs(regs, array_size(regs));
}

// Writes the two frequency registers only when an option differs from the caller's copy. The
// copies must therefore match what the radio set-up wrote, and freq0_offset must be the offset
// used there, or the first change would shift the frequency by the difference.
void FRSKY_CheckFrequency(s8 *fine, s8 *course, int fine_opt, int course_opt, int freq0_offset)
{
    const s8 new_fine = (s8)Model.proto_opts[fine_opt];
    const s8 new_course = (s8)Model.proto_opts[course_opt];
    if (new_fine == *fine && new_course == *course)
        return;
    *fine = new_fine;
    *course = new_course;
    CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)*fine);
    // FREQ0 takes the low eight bits of the sum: course 10 with offset -99 gives -89, written as
    // 167.
    CC2500_WriteReg(CC2500_0F_FREQ0, (u8)(*course + freq0_offset));
}
