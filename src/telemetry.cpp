// Telemetry store, value names and display texts, freshness bits and alarms.
#include "telemetry.h"

#include "config/model.h"
#include "config/tx.h"
#include "music.h"
#include "misc.h"
#include "protocol/protocol.h"
#include "target.h"
#include "telemetry_private.h"
#include "ui.h"

// ---------------------------------------------------------------- constants
namespace {

// How a value of an id turns into text.
enum TelemFormat : u8 {
    FMT_NONE = 0,      // no text
    FMT_NUM,           // number text with decimals and unit
    FMT_TEMP,          // temperature in the user's unit
    FMT_LEN,           // length in the user's unit
    FMT_ONOFF,         // "On" / "Off"
    FMT_DEVO_TEMP,     // DEVO temperature, stored with a +20 offset
    FMT_DSM_AMPS,      // DSM current sensor, scaled to tenths of an amp
    FMT_JET_STATUS,    // JetCat status text
    FMT_JET_OFFCOND,   // JetCat off-condition text
};

// One row describes one telemetry id: its names, how its text is built and its limits. The row's
// position in its table is the id, so get_item can index directly without a search.
struct TelemItem {
    const char *name;
    const char *short_name;
    TelemFormat fmt;
    // Counts how many of the stored number's last digits lie after the point: 800 with two
    // decimals is 8.00.
    u8 decimals;
    char unit;         // 0 = none
    u8 is_s16;         // stored value is read as a signed 16-bit number
    // Both limits are in the same scaling as decimals, so a max of 999 with one decimal means
    // 99.9. TELEMETRY_GetMinValue and TELEMETRY_GetMaxValue return them unchanged.
    s32 min;
    s32 max;
};

// Rows must stay in the order of the ids. The array size comes from the enum, so an extra row
// fails to compile, but a forgotten one leaves a zero-filled row at the end with null name
// pointers, which the name functions would then copy from.
constexpr TelemItem devo_items[TELEM_DEVO_LAST] = {
    {"", "None", FMT_NONE, 0, 0, 0, 0, 0},
    {"TelemV1", "Volt1", FMT_NUM, 1, 'V', 0, 2, 999},
    {"TelemV2", "Volt2", FMT_NUM, 1, 'V', 0, 2, 999},
    {"TelemV3", "Volt3", FMT_NUM, 1, 'V', 0, 2, 999},
    {"TelemT1", "Temp1", FMT_DEVO_TEMP, 0, 0, 1, -20, 220},
    {"TelemT2", "Temp2", FMT_DEVO_TEMP, 0, 0, 1, -20, 220},
    {"TelemT3", "Temp3", FMT_DEVO_TEMP, 0, 0, 1, -20, 220},
    {"TelemT4", "Temp4", FMT_DEVO_TEMP, 0, 0, 1, -20, 220},
    {"TelemRPM1", "RPM1", FMT_NUM, 0, 0, 0, 120, 30600},
    {"TelemRPM2", "RPM2", FMT_NUM, 0, 0, 0, 120, 30600},
};

// Ids here overlap those of the other two tables, so the same number names a different value once
// the telemetry type changes.
constexpr TelemItem dsm_items[TELEM_DSM_LAST] = {
    {"None", "None", FMT_NONE, 0, 0, 0, 0, 0},
    {"FadesA", "FadesA", FMT_NUM, 0, 0, 0, 0, 999},
    {"FadesB", "FadesB", FMT_NUM, 0, 0, 0, 0, 999},
    {"FadesL", "FadesL", FMT_NUM, 0, 0, 0, 0, 999},
    {"FadesR", "FadesR", FMT_NUM, 0, 0, 0, 0, 999},
    {"Loss", "Loss", FMT_NUM, 0, 0, 0, 0, 999},
    {"Holds", "Holds", FMT_NUM, 0, 0, 0, 0, 999},
    {"Volt1", "RxV", FMT_NUM, 2, 'V', 0, 0, 800},
    {"Volt2", "Bat", FMT_NUM, 2, 'V', 0, 0, 6000},
    {"RPM", "RPM", FMT_NUM, 0, 0, 0, 200, 65500},
    {"Temp", "Temp", FMT_TEMP, 0, 0, 1, -40, 538},
    {"Amps", "Amps", FMT_DSM_AMPS, 1, 'A', 1, -762, 762},
    {"Pbox.V1", "Pbox.V1", FMT_NUM, 2, 'V', 0, 0, 1000},
    {"Pbox.V2", "Pbox.V2", FMT_NUM, 2, 'V', 0, 0, 1000},
    {"Pbox.C1", "Pbox.C1", FMT_NUM, 0, 0, 0, 0, 32766},
    {"Pbox.C2", "Pbox.C2", FMT_NUM, 0, 0, 0, 0, 32766},
    {"PboxAV1", "PboxAV1", FMT_ONOFF, 0, 0, 0, 0, 1},
    {"PboxAV2", "PboxAV2", FMT_ONOFF, 0, 0, 0, 0, 1},
    {"PboxAC1", "PboxAC1", FMT_ONOFF, 0, 0, 0, 0, 1},
    {"PboxAC2", "PboxAC2", FMT_ONOFF, 0, 0, 0, 0, 1},
    {"AirSpd", "AirSpd", FMT_NUM, 0, 0, 0, 0, 999},
    {"Alt.", "Alt.", FMT_LEN, 1, 0, 1, 0, 65500},
    {"Alt.max", "Alt.max", FMT_LEN, 1, 0, 1, 0, 65500},
    {"g -> X", "g -> X", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g -> Y", "g -> Y", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g -> Z", "g -> Z", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g max X", "g max X", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g max Y", "g max Y", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g max Z", "g max Z", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"g min Z", "g min Z", FMT_NUM, 2, 'g', 1, -4000, 4000},
    {"Jc.Stat", "Jc.Stat", FMT_JET_STATUS, 0, 0, 0, 0, 0},
    {"Jc.THR", "Jc.THR", FMT_NUM, 0, '%', 0, 0, 159},
    {"Jc.V1", "Jc.V1", FMT_NUM, 2, 'V', 0, 0, 6000},
    {"Jc.V2", "Jc.V2", FMT_NUM, 2, 'V', 0, 0, 6000},
    {"Jc.RPM", "Jc.RPM", FMT_NUM, 0, 0, 0, 0, 999999},
    {"Jc.Temp", "Jc.Temp", FMT_TEMP, 0, 0, 0, 0, 999},
    {"Jc.Off", "Jc.Off", FMT_JET_OFFCOND, 0, 0, 0, 0, 0},
    {"RxCap.A", "RxCap.A", FMT_NUM, 2, 'A', 1, -1800, 1800},
    {"RxCap.C", "RxCap.C", FMT_NUM, 1, 0, 1, -32766, 32766},
    {"RxCap.V", "RxCap.V", FMT_NUM, 2, 'V', 0, 0, 1260},
    {"BtCap.A", "BtCap.A", FMT_NUM, 1, 'A', 1, -1400, 1400},
    {"BtCap.C", "BtCap.C", FMT_NUM, 0, 0, 1, -32766, 32766},
    {"BtCap.T", "BtCap.T", FMT_TEMP, 1, 0, 0, 0, 1500},
    {"Var.Alt", "Var.Alt", FMT_LEN, 1, 0, 1, 0, 65500},
    {"Var.CR1", "Var.CR1", FMT_LEN, 1, 0, 1, 0, 25},
    {"Var.CR2", "Var.CR2", FMT_LEN, 1, 0, 1, 0, 45 * 50 - 2200},
    {"Var.CR3", "Var.CR3", FMT_LEN, 1, 0, 1, 0, 46 * 50 - 2200},
    {"Var.CR4", "Var.CR4", FMT_LEN, 1, 0, 1, 0, 47 * 50 - 2200},
    {"Var.CR5", "Var.CR5", FMT_LEN, 1, 0, 1, 0, 48 * 50 - 2200},
    {"Var.CR6", "Var.CR6", FMT_LEN, 1, 0, 1, 0, 49 * 50 - 2200},
    {"ESC.A1", "ESC.A1", FMT_NUM, 2, 'A', 0, 0, 15000},
    {"ESC.A2", "ESC.A2", FMT_NUM, 1, 'A', 0, 0, 254},
    {"ESC.V1", "ESC.V1", FMT_NUM, 2, 'V', 0, 0, 6000},
    {"ESC.V2", "ESC.V2", FMT_NUM, 2, 'V', 0, 0, 1270},
    {"ESC.T1", "ESC.T1", FMT_TEMP, 1, 0, 0, 0, 1500},
    {"ESC.T2", "ESC.T2", FMT_TEMP, 1, 0, 0, 0, 1500},
    {"ESC.RPM", "ESC.RPM", FMT_NUM, 0, 0, 0, 0, 655340},
    {"ESC.THR", "ESC.THR", FMT_NUM, 1, '%', 0, 0, 1270},
    {"ESC.PWR", "ESC.PWR", FMT_NUM, 1, '%', 0, 0, 1270},
};

// Ids past the end of this table still get a name: TELEMETRY_Name and TELEMETRY_ShortName build
// one from the number.
constexpr TelemItem frsky_items[TELEM_FRSKY_LAST] = {
    {"None", "None", FMT_NONE, 0, 0, 0, 0, 0},
    {"TelemRSSI", "RSSI", FMT_NUM, 0, 'd', 0, 0, 60000},
    {"TelemV1", "Volt1", FMT_NUM, 2, 'V', 0, 0, 1326},
    {"TelemV2", "Volt2", FMT_NUM, 2, 'V', 0, 0, 8538},
    {"LQI", "LQI", FMT_NUM, 0, 0, 0, 0, 127},
    {"LRSSI", "LRSSI", FMT_NUM, 0, 'd', 0, 0, 255},
    {"TelemV5", "Volt5", FMT_NUM, 2, 'V', 0, 0, 3000},
    {"TelemVAmp", "VoltA", FMT_NUM, 2, 'V', 0, 0, 4800},
    {"TelemT1", "Temp1", FMT_TEMP, 0, 0, 0, -30, 250},
    {"TelemT2", "Temp2", FMT_TEMP, 0, 0, 0, -30, 250},
    {"TelemRPM", "RPM", FMT_NUM, 0, 'R', 0, 60, 60000},
    {"MinCell", "MinCell", FMT_NUM, 2, 'V', 0, 0, 500},
    {"AllCell", "AllCell", FMT_NUM, 2, 'V', 0, 0, 3000},
    {"C1", "C1", FMT_NUM, 2, 'V', 0, 0, 500},
    {"C2", "C2", FMT_NUM, 2, 'V', 0, 0, 500},
    {"C3", "C3", FMT_NUM, 2, 'V', 0, 0, 500},
    {"C4", "C4", FMT_NUM, 2, 'V', 0, 0, 500},
    {"C5", "C5", FMT_NUM, 2, 'V', 0, 0, 500},
    {"C6", "C6", FMT_NUM, 2, 'V', 0, 0, 500},
    {"Fuel", "Fuel", FMT_NUM, 0, '%', 0, 0, 100},
    {"Amps", "Amps", FMT_NUM, 1, 'A', 0, 0, 1000},
    {"Alt", "Alt", FMT_LEN, 2, 0, 0, -50000, 900000},
    {"VSI", "VSI", FMT_LEN, 2, 0, 0, -500000, 500000},
    {"DIS", "DIS", FMT_NUM, 0, 'D', 0, 0, 500000},
};

// Indexed by id minus TELEM_GPS_LAT, so the order must follow the GPS ids.
constexpr const char *gps_short_names[] = {
    "Latitude", "Longitude", "Altitude", "Speed", "Time", "SatCount", "Heading",
};
// Catches a missing or surplus name when the ids change, but not two names in the wrong order.
static_assert(array_size(gps_short_names) == TELEM_GPS_HEADING - TELEM_GPS_LAT + 1);

// Indexed by the code that jetcat_text computes. The "?" and the empty entry hold their places so
// that later texts keep their index.
constexpr const char *jetcat_status[] = {
    "OFF", "WAIT FOR RPM", "IGNITE", "ACCELERATE", "STABILIZE", "LEARN HIGH", "LEARN LOW", "?",
    "SLOW DOWN", "MANUAL", "AUTO OFF", "RUN", "ACCELERATION DELAY", "SPEED REG",
    "TWO SHAFT REGULATE", "PRE HEAT", "PRE HEAT 2", "MAIN F START", "", "KERO FULL ON", "MAX STATE",
};
static_assert(array_size(jetcat_status) == 21);

constexpr const char *jetcat_offcond[] = {
    "NA", "OFF BY RC", "OVER TEMPERATURE", "IGNITION TIMEOUT", "ACCELERATION TIMEOUT",
    "ACCELERATION TOO SLOW", "OVER RPM", "LOW RPM OFF", "LOW BATTERY", "AUTO OFF", "LOW TEMP OFF",
    "HIGH TEMP OFF", "GLOW PLUG DEFECTIVE", "WATCH DOG TIMER", "FAIL SAFE OFF", "MANUAL OFF",
    "POWER BATT FAIL", "TEMP SENSOR FAIL", "FUEL FAIL", "PROP FAIL", "2nd ENGINE FAIL",
    "2nd ENGINE DIFFERENTIAL TOO HIGH", "2nd ENGINE NO COMMUNICATION", "MAX OFF CONDITION",
};
static_assert(array_size(jetcat_offcond) == 24);

constexpr s32 NO_VALUE_MASK = 0x7FFF;     // low 15 bits all ones: no reading
constexpr s32 DEVO_TEMP_NONE = 255;       // DEVO sensor slot without a reading
constexpr s32 DEVO_TEMP_OFFSET = 20;

}  // namespace

// ---------------------------------------------------------------- module state
struct Telemetry Telemetry;
// Shared by the alarm functions. alarm_state is 0 for quiet, 1 for sounding and 2 for muted;
// last_updated holds the freshness bits of the previous period, which TELEMETRY_IsUpdated reads
// too.
struct telemetry_alarm_state telem_alarm;

// ---------------------------------------------------------------- private helpers
namespace {

// Needs the GPS ids to be consecutive, with latitude first and heading last.
bool is_gps(int id) { return id >= TELEM_GPS_LAT && id <= TELEM_GPS_HEADING; }

// Table entry of id in the current type, or null when the type has none.
const TelemItem *get_item(int id)
{
    // A negative id would pass the upper-bound tests below and index before the table.
    if (id < 0)
        return nullptr;
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:
        return id < TELEM_DSM_LAST ? &dsm_items[id] : nullptr;
    case TELEM_FRSKY:
        return id < TELEM_FRSKY_LAST ? &frsky_items[id] : nullptr;
    default:
        return id < TELEM_DEVO_LAST ? &devo_items[id] : nullptr;
    }
}

// Gives 1 when decimals is zero or negative. Nine decimals is the most an s32 result can hold.
s32 pow10(int decimals)
{
    s32 p = 1;
    while (decimals-- > 0)
        p *= 10;
    return p;
}

// Number text: at most four characters of digits and point, cut not rounded.
void get_value_str(char *str, s32 value, int decimals, char unit)
{
    char *p = str;
    u32 mag = (u32)value;
    // Negating in unsigned arithmetic keeps the lowest s32 value defined: its magnitude 2147483648
    // does not fit in an s32.
    if (value < 0) {
        *p++ = '-';
        mag = 0u - mag;
    }
    // Digits, zero-padded to decimals + 1
    char rev[12];
    int len = 0;
    // The loop body runs at least once, so zero still yields one digit. Digits come out lowest
    // first and are reversed afterwards.
    do {
        rev[len++] = (char)('0' + mag % 10);
        mag /= 10;
    } while (mag);
    // Padding guarantees a digit before the point: 5 with two decimals becomes 005 and is shown as
    // 0.05.
    while (len < decimals + 1)
        rev[len++] = '0';
    char digits[12];
    for (int i = 0; i < len; i++)
        digits[i] = rev[len - 1 - i];

    // A fraction is shown only with one or two digits before the point. Zero takes the other
    // branch and prints as a plain 0, without a point.
    if (decimals && len <= decimals + 2 && value != 0) {
        const int whole = len - decimals;
        char text[14];
        int n = 0;
        for (int i = 0; i < whole; i++)
            text[n++] = digits[i];
        text[n++] = '.';
        for (int i = whole; i < len; i++)
            text[n++] = digits[i];
        // The text is one longer than the digits because of the point. 123 with two decimals keeps
        // all of "1.23", while 1234 is cut from "12.34" to "12.3".
        const int keep = len <= 3 ? len + 1 : len;
        for (int i = 0; i < keep; i++)
            *p++ = text[i];
    } else {
        // Larger numbers lose the whole fraction: 12345 with two decimals prints 123.
        for (int i = 0; i < len - decimals; i++)
            *p++ = digits[i];
    }
    // A unit of 0 would end the string here anyway, so it is skipped and the terminator follows
    // the digits directly.
    if (unit)
        *p++ = unit;
    *p = '\0';
}

// Temperature text; values are degrees Celsius scaled by 10^decimals.
void get_temp_str(char *str, s32 value, int decimals)
{
    char unit = 'C';
    if (Transmitter.telem & TELEM_FAHRENHEIT) {
        unit = 'F';
        // The offset of 32 degrees is written as 160/5 and scaled like the value: 250 with one
        // decimal gives (2250 + 1600) / 5 = 770, or 77.0. Zero is left alone, and it is also what
        // TELEMETRY_GetValue returns when there is no reading.
        if (value)
            value = (s32)(((s64)value * 9 + 160LL * pow10(decimals)) / 5);
    }
    get_value_str(str, value, decimals, unit);
}

// Length text; values are metres scaled by 10^decimals.
void get_altitude_str(char *str, s32 value, int decimals)
{
    char unit = 'm';
    if (Transmitter.telem & TELEM_FEET) {
        unit = '\'';
        // Uses 3.28 feet to the metre, multiplied in 64 bits so that large values do not overflow.
        // 1000 with one decimal, 100.0 m, becomes 3280 and is shown as 328'.
        value = (s32)((s64)value * 328 / 100);
    }
    get_value_str(str, value, decimals, unit);
}

// Latitude / longitude as degrees, minutes, seconds and thousandths.
void get_coord_str(char *str, s32 value, char pos, char neg)
{
    // The sign is shown as the compass letter, so only the magnitude is split up. The value counts
    // thousandths of an arc second, 3600000 to a degree: 5025500 gives 1 degree, 23 minutes and
    // 45.500 seconds.
    const u32 a = value < 0 ? 0u - (u32)value : (u32)value;
    tfp_snprintf(str, TELEM_VALUE_STR_LEN, "%c %3u\xC2\xB0 %02u' %02u.%03u\"", value >= 0 ? pos : neg,
                 (unsigned)(a / 3600000), (unsigned)(a % 3600000 / 60000), (unsigned)(a % 60000 / 1000),
                 (unsigned)(a % 1000));
}

// Fills str for a GPS id only; the caller tests is_gps first, since the default branch treats
// whatever is left as a heading.
void get_gps_str(char *str, int id, s32 value)
{
    const bool feet = Transmitter.telem & TELEM_FEET;
    switch (id) {
    case TELEM_GPS_LAT:
        get_coord_str(str, value, 'N', 'S');
        break;
    case TELEM_GPS_LONG:
        get_coord_str(str, value, 'E', 'W');
        break;
    case TELEM_GPS_ALT: {
        // The magnitude is widened to 64 bits because the multiplication by 328 can exceed 32. A
        // value of 1500 prints as 1.500m, or as 4.920ft in feet.
        u64 a = value < 0 ? 0u - (u32)value : (u32)value;
        if (feet)
            a = a * 328 / 100;
        tfp_snprintf(str, TELEM_VALUE_STR_LEN, "%c%u.%03u%s", value >= 0 ? ' ' : '-', (unsigned)(a / 1000),
                     (unsigned)(a % 1000), feet ? "ft" : "m");
        break;
    }
    case TELEM_GPS_SPEED: {
        // The stored speed is in thousandths of a metre per second. 10000, which is 10 m/s,
        // becomes 36000 and prints as 36.000km/h, or 22370 and 22.370mph. The same user setting
        // that selects feet selects miles.
        const u64 v = (u64)(u32)value * (feet ? 2237 : 3600) / 1000;
        tfp_snprintf(str, TELEM_VALUE_STR_LEN, "%u.%03u%s", (unsigned)(v / 1000), (unsigned)(v % 1000),
                     feet ? "mph" : "km/h");
        break;
    }
    case TELEM_GPS_TIME: {
        const u32 t = Telemetry.gps.time;
        // The time is packed into one word, from the lowest bit up: seconds in 6 bits, minutes in
        // 6, hours in 5, day in 5, month in 4 and years since 2000 in 6.
        tfp_snprintf(str, TELEM_VALUE_STR_LEN, "%2u:%02u:%02u %4u-%02u-%02u", (unsigned)((t >> 12) & 0x1F),
                     (unsigned)((t >> 6) & 0x3F), (unsigned)(t & 0x3F), (unsigned)(((t >> 26) & 0x3F) + 2000),
                     (unsigned)((t >> 22) & 0x0F), (unsigned)((t >> 17) & 0x1F));
        break;
    }
    case TELEM_GPS_SATCOUNT:
        get_value_str(str, value, 0, 0);
        break;
    default:  // TELEM_GPS_HEADING
        // The heading is kept in tenths of a degree: 905 prints as 90.5, and from 100 degrees up
        // the tenth is dropped.
        get_value_str(str, value, 1, 0);
        break;
    }
}

// JetCat codes above 15 skip six unused codes.
const char *jetcat_text(s32 value, const char *const *table, u32 count)
{
    // Only the low byte is the code. Code 16 becomes index 10, so the table needs no gap for the
    // skipped codes.
    u32 code = (u32)value & 0xFF;
    if (code > 15)
        code -= 6;
    // A code beyond the table gives an empty text instead of reading past the end.
    return code < count ? table[code] : "";
}

}  // namespace

// ---------------------------------------------------------------- public functions
int TELEMETRY_Type(void)
{
    // Bit 0 is tested first, so DSM wins if both bits are set. With neither set the type is DEVO.
    if (Telemetry.capabilities & 0x01)
        return TELEM_DSM;
    if (Telemetry.capabilities & 0x02)
        return TELEM_FRSKY;
    return TELEM_DEVO;
}

void TELEMETRY_SetType(int type)
{
    // Clears both type bits before setting one, so a change from DSM to FrSky cannot leave the old
    // bit behind. Setting DEVO just leaves them clear, and the other capability bits are kept.
    u16 caps = Telemetry.capabilities & ~0x03;
    if (type == TELEM_DSM)
        caps |= 0x01;
    else if (type == TELEM_FRSKY)
        caps |= 0x02;
    Telemetry.capabilities = caps;
}

void TELEMETRY_SetUpdated(int id)
{
    // Ids outside the bit array are ignored rather than written past its end.
    if (id < 0 || id >= 32 * TELEM_UPDATE_WORDS)
        return;
    // Atomic so that the main thread's copy-and-clear never loses this bit
    __atomic_fetch_or(&Telemetry.updated[id / 32], 1u << (id % 32), __ATOMIC_SEQ_CST);
}

// Returns 1 when the value was stored and 0 when the id has no slot. Values are kept raw; sign and
// missing readings are sorted out by TELEMETRY_GetValue.
int TELEMETRY_StoreValue(int id, s32 value)
{
    switch (id) {
    case TELEM_GPS_LAT: Telemetry.gps.latitude = value; break;
    case TELEM_GPS_LONG: Telemetry.gps.longitude = value; break;
    case TELEM_GPS_ALT: Telemetry.gps.altitude = value; break;
    case TELEM_GPS_SPEED: Telemetry.gps.velocity = (u32)value; break;
    case TELEM_GPS_TIME: Telemetry.gps.time = (u32)value; break;
    case TELEM_GPS_SATCOUNT: Telemetry.gps.satcount = (u8)value; break;
    case TELEM_GPS_HEADING: Telemetry.gps.heading = (u16)value; break;
    default:
        // Id 0 stands for no value and is refused like an id past the end.
        if (id <= 0 || id >= TELEM_NUM_VALUES)
            return 0;
        Telemetry.value[id] = value;
        break;
    }
    // The bit is set after the value is written, so that a reader who sees the bit finds the new
    // value.
    TELEMETRY_SetUpdated(id);
    return 1;
}

int TELEMETRY_IsUpdated(int id)
{
    // Asks whether anything at all is fresh, in the current or the previous period.
    if (id == TELEM_UPDATE_ANY) {
        for (int i = 0; i < TELEM_UPDATE_WORDS; i++)
            if (Telemetry.updated[i] || telem_alarm.last_updated[i])
                return 1;
        return 0;
    }
    if (id < 0 || id >= 32 * TELEM_UPDATE_WORDS)
        return 0;
    const u32 bit = 1u << (id % 32);
    // Looking at both sets of bits keeps a value fresh while TELEMETRY_Alarm moves its bit from
    // one to the other.
    return ((Telemetry.updated[id / 32] | telem_alarm.last_updated[id / 32]) & bit) ? 1 : 0;
}

// Reads from the structure passed in, so it works on a copy as well as on the live store. Nothing
// is converted, and an id without a slot gives 0.
s32 TELEMETRY_StoredValue(const struct Telemetry *t, int id)
{
    switch (id) {
    case TELEM_GPS_LAT: return t->gps.latitude;
    case TELEM_GPS_LONG: return t->gps.longitude;
    case TELEM_GPS_ALT: return t->gps.altitude;
    case TELEM_GPS_SPEED: return (s32)t->gps.velocity;
    case TELEM_GPS_TIME: return (s32)t->gps.time;
    case TELEM_GPS_SATCOUNT: return t->gps.satcount;
    case TELEM_GPS_HEADING: return t->gps.heading;
    default: return id > 0 && id < TELEM_NUM_VALUES ? t->value[id] : 0;
    }
}

s32 TELEMETRY_GetValue(int id)
{
    s32 value = TELEMETRY_StoredValue(&Telemetry, id);
    // GPS values are read as stored; ids without a slot read 0.
    if (id <= 0 || id >= TELEM_NUM_VALUES)
        return value;
    const TelemItem *item = get_item(id);
    if (item && item->is_s16) {
        // This marker is tested on the raw number, before the sign conversion, and only for the
        // DEVO rows marked is_s16, the temperatures.
        if (TELEMETRY_Type() == TELEM_DEVO && value == DEVO_TEMP_NONE)
            return 0;
        // Keeps the low 16 bits and reads them as signed: a stored 0xFF9C becomes -100.
        value = (s16)(u16)(value & 0xFFFF);
    }
    // Matches both 0x7FFF and 0xFFFF in the low 16 bits. The sign conversion above does not
    // disturb the low 15 bits, so the test holds for signed rows too.
    if ((value & NO_VALUE_MASK) == NO_VALUE_MASK)
        return 0;
    return value;
}

const char *TELEMETRY_GetValueStr(char *str, int id)
{
    return TELEMETRY_GetValueStrByValue(str, id, TELEMETRY_GetValue(id));
}

// Formats a value the caller already has, using the current type's table. str must have room for
// TELEM_VALUE_STR_LEN characters, the limit the copies below use.
const char *TELEMETRY_GetValueStrByValue(char *str, int id, s32 value)
{
    // Starting empty means an unknown id or a FMT_NONE row returns a valid empty string.
    str[0] = '\0';
    if (is_gps(id)) {
        get_gps_str(str, id, value);
        return str;
    }
    const TelemItem *item = get_item(id);
    if (!item)
        return str;
    switch (item->fmt) {
    case FMT_NUM:
        get_value_str(str, value, item->decimals, item->unit);
        break;
    case FMT_TEMP:
        get_temp_str(str, value, item->decimals);
        break;
    case FMT_LEN:
        get_altitude_str(str, value, item->decimals);
        break;
    case FMT_ONOFF:
        strlcpy(str, value ? "On" : "Off", TELEM_VALUE_STR_LEN);
        break;
    case FMT_DEVO_TEMP:
        // Removes the stored offset: 45 is shown as 25C. Zero means no reading here, so it stays 0
        // instead of turning into -20.
        get_temp_str(str, value ? (s32)((s64)value - DEVO_TEMP_OFFSET) : 0, 0);
        break;
    case FMT_DSM_AMPS:
        // One sensor step is 1.96791 tenths of an amp: 100 becomes 196 and prints as 19.6A. The
        // product needs 64 bits once the value passes about 10900.
        get_value_str(str, (s32)((s64)value * 196791 / 100000), item->decimals, item->unit);
        break;
    case FMT_JET_STATUS:
        strlcpy(str, jetcat_text(value, jetcat_status, array_size(jetcat_status)), TELEM_VALUE_STR_LEN);
        break;
    case FMT_JET_OFFCOND:
        strlcpy(str, jetcat_text(value, jetcat_offcond, array_size(jetcat_offcond)), TELEM_VALUE_STR_LEN);
        break;
    case FMT_NONE:
        break;
    }
    return str;
}

const char *TELEMETRY_Name(char *str, int id)
{
    const TelemItem *item = get_item(id);
    // Row 0 counts only if it has a name. The DEVO row 0 has none and ends as an empty string,
    // while the other two types give "None".
    if (item && (id > 0 || item->name[0])) {
        strlcpy(str, item->name, TELEM_VALUE_STR_LEN);
    } else if (TELEMETRY_Type() == TELEM_FRSKY) {
        tfp_snprintf(str, TELEM_VALUE_STR_LEN, "FrST%d", id);
    } else {
        str[0] = '\0';
    }
    return str;
}

const char *TELEMETRY_ShortName(char *str, int id)
{
    // GPS names do not depend on the telemetry type, so they are handled before the table lookup.
    if (is_gps(id)) {
        strlcpy(str, gps_short_names[id - TELEM_GPS_LAT], TELEM_VALUE_STR_LEN);
        return str;
    }
    const TelemItem *item = get_item(id);
    if (item)
        strlcpy(str, item->short_name, TELEM_VALUE_STR_LEN);
    else if (TELEMETRY_Type() == TELEM_FRSKY && id > 0)
        tfp_snprintf(str, TELEM_VALUE_STR_LEN, "FrST%d", id);
    else
        str[0] = '\0';
    return str;
}

s32 TELEMETRY_GetMaxValue(int id)
{
    // GPS ids have no limits in the tables and give 0, as does an id unknown to the current type.
    const TelemItem *item = is_gps(id) ? nullptr : get_item(id);
    return item ? item->max : 0;
}

s32 TELEMETRY_GetMinValue(int id)
{
    const TelemItem *item = is_gps(id) ? nullptr : get_item(id);
    return item ? item->min : 0;
}

int TELEMETRY_GetNumTelemSrc(void)
{
    // Row 0 is the "None" entry and is not a source, hence the minus one. The result is also the
    // highest id in the current table.
    switch (TELEMETRY_Type()) {
    case TELEM_DSM: return TELEM_DSM_LAST - 1;
    case TELEM_FRSKY: return TELEM_FRSKY_LAST - 1;
    default: return TELEM_DEVO_LAST - 1;
    }
}

// Meant to be called again and again: a call ages the freshness bits when their period is over,
// then handles a single alarm slot. While telemetry is not on it returns at once, so states and
// freshness bits stay as they were.
void TELEMETRY_Alarm(void)
{
    if (PROTOCOL_GetTelemetryState() != PROTO_TELEM_ON)
        return;
    const u32 now = CLOCK_getms();

    // Ageing: a value stays fresh for one full period after the one it arrived in
    if (now >= telem_alarm.error_time) {
        telem_alarm.error_time = now + TELEM_AGE_MSEC;
        // The bits of the period before are overwritten here, so an id that did not arrive again
        // stops being fresh. Taking and clearing the word is one atomic step.
        for (int i = 0; i < TELEM_UPDATE_WORDS; i++)
            telem_alarm.last_updated[i] = __atomic_exchange_n(&Telemetry.updated[i], 0u, __ATOMIC_SEQ_CST);
    }

    // One alarm per call, in turn
    const u8 k = telem_alarm.k = (u8)((telem_alarm.k + 1) % NUM_TELEM_ALARMS);
    const int id = Model.telem_alarm[k];
    // Each slot has its own timer, so its value is compared at most once per TELEM_ALARM_MSEC
    // however often the function runs.
    if (now >= telem_alarm.alarm_time[k]) {
        telem_alarm.alarm_time[k] = now + TELEM_ALARM_MSEC;
        // An unused slot or a value that has gone stale ends the alarm and also drops its mute, so
        // old data cannot keep it sounding.
        if (id == 0 || !TELEMETRY_IsUpdated(id)) {
            TELEMETRY_ResetAlarm(k);
        } else {
            // The reading is taken relative to the mute value, which is 0 unless muted. The
            // subtraction is done in 64 bits because two s32 numbers can differ by more than an
            // s32 holds.
            const s64 value = (s64)TELEMETRY_GetValue(id) - telem_alarm.mute_value[k];
            const bool below = (Model.telem_flags >> k) & 1;
            // With the slot's flag set, the alarm holds at or below the limit; with it clear,
            // strictly above. For a limit of 100, a reading of 100 alarms only with the flag set
            // and 101 only with it clear.
            if ((value > Model.telem_alarm_val[k]) != below) {
                // Only a quiet alarm starts sounding. A muted one, state 2, stays muted while the
                // condition lasts.
                if (telem_alarm.alarm_state[k] == 0)
                    telem_alarm.alarm_state[k] = 1;
            } else {
                telem_alarm.alarm_state[k] = 0;
            }
        }
    }

    // All alarms share one gap between sounds
    if (telem_alarm.alarm_state[k] == 1 && now >= telem_alarm.music_time) {
        telem_alarm.music_time = now + TELEM_MUSIC_MSEC;
        if (k >= 3 && id <= 9 + TELEMETRY_Type())
            PAGE_ShowTelemetryAlarm();
        // Needs the alarm sounds to be numbered consecutively from MUSIC_TELEMALARM1, in slot
        // order.
        MUSIC_Play((u16)(MUSIC_TELEMALARM1 + k));
    }
}

void TELEMETRY_ResetAlarm(int i)
{
    if (i < 0 || i >= NUM_TELEM_ALARMS)
        return;
    // The mute value is cleared with the state; otherwise the next comparison would still be
    // shifted by the old reading.
    telem_alarm.alarm_state[i] = 0;
    telem_alarm.mute_value[i] = 0;
}

// Mutes the alarms sounding now; quiet and already muted slots are left as they are.
void TELEMETRY_MuteAlarm(void)
{
    for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
        if (telem_alarm.alarm_state[i] != 1)
            continue;
        const bool below = (Model.telem_flags >> i) & 1;
        // In 64 bits, held to 32: a value near the lowest number must not overflow.
        s64 mute = (s64)TELEMETRY_GetValue(Model.telem_alarm[i]) - (below ? TELEM_MUTE_BELOW : 0);
        // Later readings are compared relative to this one. For an above alarm with limit 100
        // muted at 120, the condition holds again only above 220, until TELEMETRY_ResetAlarm
        // clears the shift.
        telem_alarm.mute_value[i] = (s32)(mute < INT32_MIN ? INT32_MIN : mute);
        telem_alarm.alarm_state[i] = 2;
    }
}

int TELEMETRY_HasAlarm(int id)
{
    // Unused slots hold id 0, so without this test they would match.
    if (id == 0)
        return 0;
    for (int i = 0; i < NUM_TELEM_ALARMS; i++)
        if (Model.telem_alarm[i] == id)
            return telem_alarm.alarm_state[i] == 1;
    return 0;
}
