// Telemetry values, display texts, names and limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "support/firmware_reset.h"
#include "telemetry.h"
#include "telemetry_private.h"

namespace {

// Checks how stored telemetry numbers are read back, turned into display text, named and given
// alarm limits for the DEVO, DSM and FrSky types. The firmware state is global, so each test
// starts from a reset with the alarm record and the user units at zero. The text and name helpers
// select the type first, because the same id means something different in each type, and then
// return the firmware's buffer as a string. Two tables hold input and expected output, while the
// remaining tests write to the Telemetry record and read it through the getters.
class TelemetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // The alarm record is a global of its own, so it is zeroed here to keep one test's alarms
        // from reaching the next.
        memset(&telem_alarm, 0, sizeof(telem_alarm));
        Transmitter.telem = 0;
    }
    std::string text(int type, int id, s32 value, u8 units = 0)
    {
        TELEMETRY_SetType(type);
        // Both unit choices live in this one field as bits. Passing 0 selects Celsius and metres,
        // so a row without flags also undoes the units of the row before it.
        Transmitter.telem = units;
        char str[TELEM_VALUE_STR_LEN];
        // Filling the buffer leaves no terminator in it, so an expected empty text matches only if
        // the call really writes one.
        memset(str, 'x', sizeof(str));
        return TELEMETRY_GetValueStrByValue(str, id, value);
    }
    std::string name(int type, int id)
    {
        TELEMETRY_SetType(type);
        char str[TELEM_VALUE_STR_LEN];
        return TELEMETRY_Name(str, id);
    }
    std::string short_name(int type, int id)
    {
        TELEMETRY_SetType(type);
        char str[TELEM_VALUE_STR_LEN];
        return TELEMETRY_ShortName(str, id);
    }
};

// One row is a raw stored value, the type and units it is shown under, and the exact text that
// must come out.
struct TextCase {
    int type;
    int id;
    s32 value;
    u8 units;
    const char *expected;
};

constexpr u8 F = TELEM_FAHRENHEIT;
constexpr u8 FT = TELEM_FEET;

// Worked rows: DEVO TEMP1 45 is 45 - 20 = 25C, and 25 * 9 / 5 + 32 = 77F. FrSky altitude 12345 is
// 123.45 m, cut to 123m, and about 404.9 feet, cut to 404'. A GPS position is in thousandths of an
// arc second: 48123456 is 13 * 3600000 + 22 * 60000 + 3456, and the sign only picks N or S, E or
// W. Speed 10000 is 10 m/s, so 36.000km/h. A raw temperature of 0 stays 0 in either unit, without
// the offset of 20 or 32.
const TextCase text_cases[] = {
    // Number text: digits are cut, never rounded, at most four characters before the unit
    {TELEM_FRSKY, TELEM_FRSKY_VOLT1, 5, 0, "0.05V"},
    {TELEM_FRSKY, TELEM_FRSKY_VOLT1, 123, 0, "1.23V"},
    {TELEM_FRSKY, TELEM_FRSKY_VOLT1, 1234, 0, "12.3V"},
    {TELEM_FRSKY, TELEM_FRSKY_VOLT1, 12345, 0, "123V"},
    {TELEM_FRSKY, TELEM_FRSKY_VOLT1, 0, 0, "0V"},
    {TELEM_FRSKY, TELEM_FRSKY_CURRENT, 5, 0, "0.5A"},
    {TELEM_FRSKY, TELEM_FRSKY_CURRENT, 123, 0, "12.3A"},
    {TELEM_FRSKY, TELEM_FRSKY_CURRENT, 1234, 0, "123A"},
    {TELEM_FRSKY, TELEM_FRSKY_RSSI, 87, 0, "87d"},
    {TELEM_FRSKY, TELEM_FRSKY_RPM, 60000, 0, "60000R"},
    {TELEM_FRSKY, TELEM_FRSKY_LQI, 100, 0, "100"},
    {TELEM_FRSKY, TELEM_FRSKY_FUEL, 55, 0, "55%"},
    {TELEM_FRSKY, TELEM_FRSKY_DISCHARGE, 1500, 0, "1500D"},
    {TELEM_FRSKY, TELEM_FRSKY_TEMP1, -5, 0, "-5C"},
    {TELEM_FRSKY, TELEM_FRSKY_ALTITUDE, 12345, 0, "123m"},
    {TELEM_FRSKY, TELEM_FRSKY_ALTITUDE, 12345, FT, "404'"},
    {TELEM_FRSKY, TELEM_FRSKY_VARIO, -150, 0, "-1.50m"},
    {TELEM_FRSKY, 24, 1234, 0, ""},
    // DSM
    {TELEM_DSM, TELEM_DSM_FLOG_VOLT1, 487, 0, "4.87V"},
    {TELEM_DSM, TELEM_DSM_AMPS1, 100, 0, "19.6A"},
    {TELEM_DSM, TELEM_DSM_AMPS1, 30000, 0, "5903A"},   // scaled in 64 bits: no overflow
    {TELEM_DSM, TELEM_DSM_ESC_TEMP1, 250, 0, "25.0C"},
    {TELEM_DSM, TELEM_DSM_ESC_TEMP1, 250, F, "77.0F"},
    {TELEM_DSM, TELEM_DSM_FLOG_TEMP1, 100, F, "212F"},
    {TELEM_DSM, TELEM_DSM_FLOG_TEMP1, 0, F, "0F"},
    {TELEM_DSM, TELEM_DSM_GFORCE_X, -150, 0, "-1.50g"},
    {TELEM_DSM, TELEM_DSM_ALTITUDE, 1234, 0, "123m"},
    {TELEM_DSM, TELEM_DSM_ALTITUDE, 100, FT, "32.8'"},
    {TELEM_DSM, TELEM_DSM_JETCAT_THROTTLE, 80, 0, "80%"},
    {TELEM_DSM, TELEM_DSM_ESC_THROTTLE, 555, 0, "55.5%"},
    {TELEM_DSM, TELEM_DSM_RXPCAP_CAPACITY, 77, 0, "7.7"},
    {TELEM_DSM, TELEM_DSM_PBOX_ALARMV1, 1, 0, "On"},
    {TELEM_DSM, TELEM_DSM_PBOX_ALARMV1, 0, 0, "Off"},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 0, 0, "OFF"},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 15, 0, "PRE HEAT"},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 22, 0, "PRE HEAT 2"},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 24, 0, ""},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 26, 0, "MAX STATE"},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 27, 0, ""},
    {TELEM_DSM, TELEM_DSM_JETCAT_STATUS, 0x10B, 0, "RUN"},   // only the low byte counts
    {TELEM_DSM, TELEM_DSM_JETCAT_OFFCOND, 27, 0, "2nd ENGINE DIFFERENTIAL TOO HIGH"},
    {TELEM_DSM, TELEM_DSM_JETCAT_OFFCOND, 29, 0, "MAX OFF CONDITION"},
    {TELEM_DSM, TELEM_DSM_JETCAT_OFFCOND, 30, 0, ""},
    // DEVO: temperatures are stored 20 degrees up
    {TELEM_DEVO, TELEM_DEVO_TEMP1, 45, 0, "25C"},
    {TELEM_DEVO, TELEM_DEVO_TEMP1, 45, F, "77F"},
    {TELEM_DEVO, TELEM_DEVO_TEMP2, 0, 0, "0C"},
    {TELEM_DEVO, TELEM_DEVO_TEMP3, 10, 0, "-10C"},
    {TELEM_DEVO, TELEM_DEVO_VOLT1, 118, 0, "11.8V"},
    {TELEM_DEVO, TELEM_DEVO_RPM1, 3000, 0, "3000"},
    {TELEM_DEVO, TELEM_DEVO_LAST, 3000, 0, ""},
    // GPS, in every type
    {TELEM_DEVO, TELEM_GPS_LAT, -48123456, 0, "S  13\xC2\xB0 22' 03.456\""},
    {TELEM_DSM, TELEM_GPS_LAT, 48123456, 0, "N  13\xC2\xB0 22' 03.456\""},
    {TELEM_FRSKY, TELEM_GPS_LONG, -450000000, 0, "W 125\xC2\xB0 00' 00.000\""},
    {TELEM_DEVO, TELEM_GPS_LONG, 3600000 + 61001, 0, "E   1\xC2\xB0 01' 01.001\""},
    {TELEM_DEVO, TELEM_GPS_ALT, 123456, 0, " 123.456m"},
    {TELEM_DEVO, TELEM_GPS_ALT, -1500, 0, "-1.500m"},
    {TELEM_DEVO, TELEM_GPS_ALT, 1000, FT, " 3.280ft"},
    {TELEM_DEVO, TELEM_GPS_SPEED, 10000, 0, "36.000km/h"},
    {TELEM_DEVO, TELEM_GPS_SPEED, 10000, FT, "22.370mph"},
    {TELEM_DEVO, TELEM_GPS_SATCOUNT, 7, 0, "7"},
    {TELEM_DEVO, TELEM_GPS_HEADING, 45, 0, "4.5"},
    {TELEM_DEVO, TELEM_GPS_HEADING, 3599, 0, "359"},
};

TEST_F(TelemetryTest, ValueTextsFollowTheTypeAndTheUserUnits)
{
    for (const auto &c : text_cases) {
        // The helper returns a std::string, so this compares characters and not pointers.
        EXPECT_EQ(text(c.type, c.id, c.value, c.units), c.expected)
            << "type " << c.type << " id " << c.id << " value " << c.value << " units " << int(c.units);
    }
}

TEST_F(TelemetryTest, GpsTimeTextComesFromThePackedRecordNotTheValue)
{
    // 2023-04-15 09:05:07
    Telemetry.gps.time = (23u << 26) | (4u << 22) | (15u << 17) | (9u << 12) | (5u << 6) | 7u;
    // The passed 12345 must leave no trace in the text. The packed fields are, from the top, years
    // since 2000 at bit 26, month at 22, day at 17, hour at 12, minute at 6 and seconds at 0. An
    // hour below ten is padded with a space, minutes and seconds with a zero.
    EXPECT_EQ(text(TELEM_DEVO, TELEM_GPS_TIME, 12345), " 9:05:07 2023-04-15");
    char str[TELEM_VALUE_STR_LEN];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_GPS_TIME), " 9:05:07 2023-04-15");
}

TEST_F(TelemetryTest, LongestTextsFitTheDocumentedBuffer)
{
    char str[TELEM_VALUE_STR_LEN];
    TELEMETRY_SetType(TELEM_DSM);
    // INT32_MIN is the hardest input, as its magnitude does not fit in an s32, and the two ends
    // also give the longest numbers.
    const s32 extremes[] = {INT32_MIN, INT32_MAX, -1, 0};
    // The last GPS id is 65, so the loop also covers ids that belong to no value in any type.
    for (int id = 0; id <= 80; id++) {
        for (s32 v : extremes) {
            // Either no unit flag or both at once, so every id is formatted in metric and in
            // Fahrenheit with feet.
            for (u8 units : {u8(0), u8(F | FT)}) {
                Transmitter.telem = units;
                for (int type : {TELEM_DEVO, TELEM_DSM, TELEM_FRSKY}) {
                    TELEMETRY_SetType(type);
                    TELEMETRY_GetValueStrByValue(str, id, v);
                    // Strictly less, because the terminator needs a place in the buffer too.
                    EXPECT_LT(strlen(str), sizeof(str)) << id;
                }
            }
        }
    }
}

TEST_F(TelemetryTest, StoredValuesAreReadAsTheirTypeSays)
{
    TELEMETRY_SetType(TELEM_DEVO);
    Telemetry.value[TELEM_DEVO_TEMP1] = 255;          // no reading
    Telemetry.value[TELEM_DEVO_TEMP2] = 0xFFF0;       // signed 16 bits
    Telemetry.value[TELEM_DEVO_RPM1] = 70000;
    Telemetry.value[TELEM_DEVO_VOLT1] = 0x7FFF;       // no-value marker
    // The marker 255 reads as 0 and not as a temperature of 235 degrees.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP1), 0);
    // 0xFFF0 is 65520, and 65520 - 65536 = -16. The getter returns the stored scale; the 20
    // degrees are taken off only in the text.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP2), -16);
    // 70000 needs more than 16 bits, so a getter that cut every DEVO value to 16 would return 4464
    // here.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_RPM1), 70000);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_VOLT1), 0);

    TELEMETRY_SetType(TELEM_DSM);
    Telemetry.value[TELEM_DSM_GFORCE_X] = 0x1FFFE;    // s16: low 16 bits sign-extended
    Telemetry.value[TELEM_DSM_FLOG_RPM1] = 70000;     // read as stored
    Telemetry.value[TELEM_DSM_ESC_RPM] = 0x17FFF;     // marker under the 15-bit mask
    // The low 16 bits of 0x1FFFE are 0xFFFE, which is -2 as a signed number.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DSM_GFORCE_X), -2);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DSM_FLOG_RPM1), 70000);
    // 0x17FFF & 0x7FFF leaves 0x7FFF, the no-value marker, so the bits above the mask must not
    // hide it.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DSM_ESC_RPM), 0);

    TELEMETRY_SetType(TELEM_FRSKY);
    Telemetry.value[TELEM_FRSKY_VARIO] = -250;
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_FRSKY_VARIO), -250);
    // Id 0 stands for no source and 200 lies past the last id; both read as 0.
    EXPECT_EQ(TELEMETRY_GetValue(0), 0);
    EXPECT_EQ(TELEMETRY_GetValue(200), 0);
}

TEST_F(TelemetryTest, GpsValuesComeFromTheGpsRecord)
{
    Telemetry.gps.latitude = -48123456;
    Telemetry.gps.longitude = 7;
    Telemetry.gps.altitude = -2000;
    Telemetry.gps.velocity = 12345;
    Telemetry.gps.time = 99;
    // 200 would come back as -56 if the byte were taken as signed.
    Telemetry.gps.satcount = 200;
    // 40000 would come back as -25536 through a signed 16-bit read.
    Telemetry.gps.heading = 40000;
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_LAT), -48123456);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_LONG), 7);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_ALT), -2000);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_SPEED), 12345);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_TIME), 99);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_SATCOUNT), 200);   // unsigned byte
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_HEADING), 40000);  // unsigned 16 bits
}

TEST_F(TelemetryTest, StoredValueReadsBackFreshThroughItsOwnSlot)
{
    // Each number fits the width of its slot, so it must come back unchanged. The ids cover the
    // plain value array as well as the wide and the narrow GPS fields.
    const struct { int id; s32 value; } cases[] = {
        {TELEM_DEVO_VOLT1, 123}, {TELEM_DSM_ESC_OUTPUT, -7}, {TELEM_GPS_LAT, -48123456},
        {TELEM_GPS_SATCOUNT, 12}, {TELEM_GPS_HEADING, 3599},
    };
    TELEMETRY_SetType(TELEM_DSM);
    for (const auto &c : cases) {
        EXPECT_EQ(TELEMETRY_StoreValue(c.id, c.value), 1) << c.id;
        EXPECT_EQ(TELEMETRY_GetValue(c.id), c.value) << c.id;
        EXPECT_EQ(TELEMETRY_IsUpdated(c.id), 1) << c.id;
    }
    // A GPS id is routed to the GPS record, which is checked directly here and not only through
    // the getter.
    EXPECT_EQ(Telemetry.gps.latitude, -48123456);
    // Ids without a slot are refused and leave the store alone.
    memset(&Telemetry, 0, sizeof(Telemetry));
    EXPECT_EQ(TELEMETRY_StoreValue(0, 5), 0);
    // Heading is the last id with a slot, so the one after it is the first to be refused at the
    // upper end.
    EXPECT_EQ(TELEMETRY_StoreValue(TELEM_GPS_HEADING + 1, 5), 0);
    EXPECT_EQ(TELEMETRY_StoreValue(-1, 5), 0);
    // The loop above left fresh bits behind, which the memset removed, so a set bit here could
    // only come from one of the refused calls.
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_UPDATE_ANY), 0);
}

// Expected results of the long and the short name lookup for the same type and id, which may
// differ.
struct NameCase {
    int type;
    int id;
    const char *name;
    const char *short_name;
};

// The number in a label need not match the id's own: FrSky VOLT3 is shown as Volt5. Without a long
// name, DEVO and DSM give an empty text, while FrSky builds one from the id, as in FrST24 and
// FrST59. The short GPS names are found under each type.
const NameCase name_cases[] = {
    {TELEM_DEVO, 0, "", "None"},
    {TELEM_DEVO, TELEM_DEVO_VOLT3, "TelemV3", "Volt3"},
    {TELEM_DEVO, TELEM_DEVO_TEMP4, "TelemT4", "Temp4"},
    {TELEM_DEVO, TELEM_DEVO_RPM2, "TelemRPM2", "RPM2"},
    {TELEM_DEVO, 10, "", ""},
    {TELEM_DEVO, TELEM_GPS_SPEED, "", "Speed"},
    {TELEM_DSM, 0, "None", "None"},
    {TELEM_DSM, TELEM_DSM_FLOG_VOLT1, "Volt1", "RxV"},
    {TELEM_DSM, TELEM_DSM_FLOG_VOLT2, "Volt2", "Bat"},
    {TELEM_DSM, TELEM_DSM_GFORCE_ZMIN, "g min Z", "g min Z"},
    {TELEM_DSM, TELEM_DSM_ESC_OUTPUT, "ESC.PWR", "ESC.PWR"},
    {TELEM_DSM, TELEM_GPS_HEADING, "", "Heading"},
    {TELEM_FRSKY, 0, "None", "None"},
    {TELEM_FRSKY, TELEM_FRSKY_VOLT3, "TelemV5", "Volt5"},
    {TELEM_FRSKY, TELEM_FRSKY_DISCHARGE, "DIS", "DIS"},
    {TELEM_FRSKY, 24, "FrST24", "FrST24"},
    {TELEM_FRSKY, TELEM_GPS_LAT, "FrST59", "Latitude"},
};

TEST_F(TelemetryTest, NamesAndShortNamesFollowTheType)
{
    for (const auto &c : name_cases) {
        EXPECT_EQ(name(c.type, c.id), c.name) << "type " << c.type << " id " << c.id;
        EXPECT_EQ(short_name(c.type, c.id), c.short_name) << "type " << c.type << " id " << c.id;
    }
}

TEST_F(TelemetryTest, AlarmSourcesAndLimitsFollowTheType)
{
    TELEMETRY_SetType(TELEM_DEVO);
    EXPECT_EQ(TELEMETRY_GetNumTelemSrc(), 9);
    EXPECT_EQ(TELEMETRY_GetMinValue(TELEM_DEVO_TEMP1), -20);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DEVO_RPM1), 30600);
    // A maximum of 0 marks a value without an alarm range, here a GPS value.
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_GPS_ALT), 0);
    TELEMETRY_SetType(TELEM_DSM);
    EXPECT_EQ(TELEMETRY_GetNumTelemSrc(), 58);
    // The limit differs from one climb rate to the next, so the three checks catch a shared or
    // shifted entry.
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DSM_VARIO_CLIMBRATE1), 25);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DSM_VARIO_CLIMBRATE2), 50);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DSM_VARIO_CLIMBRATE6), 250);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DSM_JETCAT_STATUS), 0);
    EXPECT_EQ(TELEMETRY_GetMinValue(TELEM_DSM_FLOG_TEMP1), -40);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_DSM_ESC_AMPS2), 254);
    TELEMETRY_SetType(TELEM_FRSKY);
    EXPECT_EQ(TELEMETRY_GetNumTelemSrc(), 23);
    EXPECT_EQ(TELEMETRY_GetMinValue(TELEM_FRSKY_ALTITUDE), -50000);
    EXPECT_EQ(TELEMETRY_GetMaxValue(TELEM_FRSKY_VARIO), 500000);
    // FrSky has 23 sources, so 24 is the first id past them and has no range.
    EXPECT_EQ(TELEMETRY_GetMaxValue(24), 0);
}

TEST_F(TelemetryTest, SetTypeKeepsTheOtherCapabilityBits)
{
    // The type sits in the low bits and the high four stand for other capabilities that must
    // survive each change.
    Telemetry.capabilities = 0xF0;
    TELEMETRY_SetType(TELEM_DSM);
    EXPECT_EQ(Telemetry.capabilities, 0xF1);
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DSM);
    TELEMETRY_SetType(TELEM_FRSKY);
    EXPECT_EQ(Telemetry.capabilities, 0xF2);
    EXPECT_EQ(TELEMETRY_Type(), TELEM_FRSKY);
    TELEMETRY_SetType(TELEM_DEVO);
    // DEVO is type 0, so the old type bits have to be cleared; merely setting bits would leave
    // 0xF2.
    EXPECT_EQ(Telemetry.capabilities, 0xF0);
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DEVO);
}

TEST_F(TelemetryTest, UpdatedBitsAreSetPerIdAndAnyIdAsks255)
{
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_UPDATE_ANY), 0);
    TELEMETRY_SetUpdated(TELEM_GPS_HEADING);
    // Id 65 falls in word 65 / 32 = 2, at bit 1, which has the value 2.
    EXPECT_EQ(Telemetry.updated[2], 1u << (65 - 64));
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_GPS_HEADING), 1);
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_GPS_SATCOUNT), 0);
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_UPDATE_ANY), 1);
    // Three words of 32 bits hold ids 0 to 95, so 96 is the first one outside.
    TELEMETRY_SetUpdated(96);     // beyond the bits: ignored, nothing written
    TELEMETRY_SetUpdated(-1);
    // A stray write for id -1 or 96 could show up in the first word, which no valid id in this
    // test touches.
    EXPECT_EQ(Telemetry.updated[0], 0u);
    EXPECT_EQ(TELEMETRY_IsUpdated(96), 0);
}

}  // namespace
