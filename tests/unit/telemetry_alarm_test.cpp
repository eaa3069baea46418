// Telemetry freshness and the six model alarms, on the manual clock.
#include <gtest/gtest.h>

#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "music_private.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "telemetry.h"
#include "telemetry_private.h"

namespace {

class TelemetryAlarmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        MCU_InitModules();                  // the CYRF6936 is fitted
        Model.protocol = PROTOCOL_DEVO;     // telemetry on (option 0)
        Model.num_channels = 8;
        PROTOCOL_Load(1);                   // clears the record, type DEVO
        memset(&telem_alarm, 0, sizeof(telem_alarm));
        Transmitter.telem = 0;
        ASSERT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
        CLOCK_AdvanceMs(1000);
    }
    // One low-priority tick: 100 ms pass, then the alarm step.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            CLOCK_AdvanceMs(LOW_PRIORITY_MSEC);
            TELEMETRY_Alarm();
        }
    }
    // Ticks while the value keeps arriving.
    void tick_fresh(int id, s32 value, int n)
    {
        for (int i = 0; i < n; i++) {
            Telemetry.value[id] = value;
            TELEMETRY_SetUpdated(id);
            tick();
        }
    }
    void watch(int alarm, int id, s32 limit, bool at_or_below = false)
    {
        Model.telem_alarm[alarm] = (u8)id;
        Model.telem_alarm_val[alarm] = limit;
        if (at_or_below)
            Model.telem_flags |= (u8)(1 << alarm);
    }
};

TEST_F(TelemetryAlarmTest, ValueReceivedOnceIsFreshForFiveToTenSeconds)
{
    tick();                                   // first step ages at once: a new period starts now
    const u32 period_start = CLOCK_getms();
    TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);   // received at the start of a period
    while (CLOCK_getms() < period_start + 9900) {
        tick();
        ASSERT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1), 1) << CLOCK_getms() - period_start;
    }
    tick();                                   // second ageing step after reception
    EXPECT_EQ(CLOCK_getms() - period_start, 10000u);
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1), 0);

    // Received just before an ageing step: fresh only for the following period
    tick(49);
    TELEMETRY_SetUpdated(TELEM_DEVO_VOLT2);
    const u32 received = CLOCK_getms();
    tick(50);
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT2), 1);
    tick(1);
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT2), 0);
    EXPECT_EQ(CLOCK_getms() - received, 5100u);
}

TEST_F(TelemetryAlarmTest, ValueAboveLimitSoundsAndMutingHoldsItUntilTheValueMovesOn)
{
    watch(0, TELEM_DEVO_RPM1, 100);
    tick_fresh(TELEM_DEVO_RPM1, 150, 6);
    EXPECT_EQ(telem_alarm.alarm_state[0], 1);
    EXPECT_EQ(TELEMETRY_HasAlarm(TELEM_DEVO_RPM1), 1);

    TELEMETRY_MuteAlarm();
    EXPECT_EQ(telem_alarm.alarm_state[0], 2);
    EXPECT_EQ(telem_alarm.mute_value[0], 150);
    EXPECT_EQ(TELEMETRY_HasAlarm(TELEM_DEVO_RPM1), 0);

    tick_fresh(TELEM_DEVO_RPM1, 250, 12);     // 250 - 150 is not above 100
    EXPECT_EQ(telem_alarm.alarm_state[0], 0);
    tick_fresh(TELEM_DEVO_RPM1, 251, 12);
    EXPECT_EQ(telem_alarm.alarm_state[0], 1);
}

TEST_F(TelemetryAlarmTest, AtOrBelowComparisonSoundsWhileTheValueIsAtMostTheLimit)
{
    watch(1, TELEM_DEVO_VOLT1, 50, true);
    tick_fresh(TELEM_DEVO_VOLT1, 50, 6);
    EXPECT_EQ(telem_alarm.alarm_state[1], 1);
    tick_fresh(TELEM_DEVO_VOLT1, 51, 6);
    EXPECT_EQ(telem_alarm.alarm_state[1], 0);
    tick_fresh(TELEM_DEVO_VOLT1, 20, 6);
    EXPECT_EQ(telem_alarm.alarm_state[1], 1);

    // Muted at 20: quiet until the value falls 256 - 50 below it
    TELEMETRY_MuteAlarm();
    EXPECT_EQ(telem_alarm.mute_value[1], 20 - 256);
    tick_fresh(TELEM_DEVO_VOLT1, 20, 12);
    EXPECT_EQ(telem_alarm.alarm_state[1], 0);
    tick_fresh(TELEM_DEVO_VOLT1, 20 - 206, 12);
    EXPECT_EQ(telem_alarm.alarm_state[1], 1);
}

TEST_F(TelemetryAlarmTest, EachStepExaminesOnlyTheNextAlarm)
{
    for (int i = 0; i < NUM_TELEM_ALARMS; i++)
        watch(i, TELEM_DEVO_VOLT1, 10);
    Telemetry.value[TELEM_DEVO_VOLT1] = 99;
    TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
    for (int step = 1; step <= NUM_TELEM_ALARMS; step++) {
        tick();
        const int k = step % NUM_TELEM_ALARMS;   // the first step examines alarm 1
        EXPECT_EQ(telem_alarm.k, k);
        for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
            const bool examined = (i >= 1 && i <= step) || (i == 0 && step == NUM_TELEM_ALARMS);
            EXPECT_EQ(telem_alarm.alarm_state[i], examined ? 1 : 0) << "step " << step << " alarm " << i;
        }
    }
}

TEST_F(TelemetryAlarmTest, AlarmsShareOneSoundEveryTwoSeconds)
{
    watch(0, TELEM_DEVO_VOLT1, 10);
    watch(1, TELEM_DEVO_VOLT2, 10);
    u32 last_sound = 0;
    int sounds = 0;
    for (int i = 0; i < 60; i++) {
        const u32 before = telem_alarm.music_time;
        Telemetry.value[TELEM_DEVO_VOLT2] = 99;
        TELEMETRY_SetUpdated(TELEM_DEVO_VOLT2);
        tick_fresh(TELEM_DEVO_VOLT1, 99, 1);
        if (telem_alarm.music_time != before) {
            const u32 now = CLOCK_getms();
            EXPECT_EQ(telem_alarm.music_time, now + 2000);
            if (sounds) {
                EXPECT_GE(now - last_sound, 2000u);
            }
            last_sound = now;
            sounds++;
        }
    }
    EXPECT_EQ(sounds, 3);   // 6 s of two sounding alarms
}

TEST_F(TelemetryAlarmTest, StaleValueResetsItsAlarmAndTheMuteOffset)
{
    watch(2, TELEM_DEVO_TEMP1, 40);
    tick_fresh(TELEM_DEVO_TEMP1, 90, 6);
    ASSERT_EQ(telem_alarm.alarm_state[2], 1);
    TELEMETRY_MuteAlarm();
    ASSERT_EQ(telem_alarm.mute_value[2], 90);
    tick(101);                                // two ageing steps without the value
    EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_TEMP1), 0);
    EXPECT_EQ(telem_alarm.alarm_state[2], 0);
    EXPECT_EQ(telem_alarm.mute_value[2], 0);
}

TEST_F(TelemetryAlarmTest, AlarmThatIsOffNeverSoundsEvenWithBitZeroFresh)
{
    Model.telem_flags = 0x3F;                 // "<=" on every alarm, all watching nothing
    Telemetry.updated[0] = 0xFF;              // as the emulated return link marks them
    tick(12);
    for (int i = 0; i < NUM_TELEM_ALARMS; i++)
        EXPECT_EQ(telem_alarm.alarm_state[i], 0);
    EXPECT_EQ(telem_alarm.music_time, 0u);
}

TEST_F(TelemetryAlarmTest, NothingRunsWhileTelemetryIsTurnedOff)
{
    Model.proto_opts[0] = 1;                  // "Telemetry" "Off"
    ASSERT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_OFF);
    watch(0, TELEM_DEVO_VOLT1, 10);
    tick_fresh(TELEM_DEVO_VOLT1, 99, 12);
    EXPECT_EQ(telem_alarm.alarm_state[0], 0);
    EXPECT_EQ(telem_alarm.k, 0);
    EXPECT_EQ(telem_alarm.error_time, 0u);    // no ageing either
}

TEST_F(TelemetryAlarmTest, ResetAlarmQuietsOnlyThatAlarm)
{
    watch(0, TELEM_DEVO_VOLT1, 10);
    watch(1, TELEM_DEVO_VOLT1, 10);
    tick_fresh(TELEM_DEVO_VOLT1, 99, 6);
    TELEMETRY_MuteAlarm();
    TELEMETRY_ResetAlarm(1);
    EXPECT_EQ(telem_alarm.alarm_state[0], 2);
    EXPECT_EQ(telem_alarm.alarm_state[1], 0);
    EXPECT_EQ(telem_alarm.mute_value[1], 0);
    TELEMETRY_ResetAlarm(6);                  // out of range: ignored
    TELEMETRY_ResetAlarm(-1);
    EXPECT_EQ(telem_alarm.alarm_state[0], 2);
}

TEST_F(TelemetryAlarmTest, SoundingAlarmPlaysItsOwnTuneEveryTwoSeconds)
{
    test_reset_music_counts();
    watch(4, TELEM_DEVO_VOLT3, 10);
    // Alarm 4 is examined on every sixth step: it sounds at 0.4 s, then at 2.8 s and 5.2 s (2 s gate)
    tick_fresh(TELEM_DEVO_VOLT3, 99, 60);
    for (int i = 0; i < NUM_TELEM_ALARMS; i++)
        EXPECT_EQ(music_play_count((u16)(MUSIC_TELEMALARM1 + i)), i == 4 ? 3u : 0u) << "alarm " << i;
    TELEMETRY_MuteAlarm();
    tick_fresh(TELEM_DEVO_VOLT3, 99, 30);
    EXPECT_EQ(music_play_count(MUSIC_TELEMALARM5), 3u);   // muted: no more sounds
}

// Guards against signed overflow anywhere a stored value goes (reading, texts in
// every unit, alarm comparison and muting): every id of every type with the
// extreme values, under the sanitizers in the sanitizer build.
TEST_F(TelemetryAlarmTest, ExtremeValuesOfEveryIdOfEveryTypeAreReadShownAndCompared)
{
    const s32 extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 0x7FFF, INT32_MAX - 1, INT32_MAX};
    char str[TELEM_VALUE_STR_LEN];
    for (int type : {TELEM_DEVO, TELEM_DSM, TELEM_FRSKY}) {
        TELEMETRY_SetType(type);
        for (int id = 1; id <= TELEM_GPS_HEADING; id++) {
            for (s32 v : extremes) {
                SCOPED_TRACE(testing::Message() << "type " << type << " id " << id << " value " << v);
                memset(&telem_alarm, 0, sizeof(telem_alarm));
                Model.telem_flags = 0;
                watch(0, id, 0);                        // above 0
                watch(1, id, INT32_MIN, true);          // at or below the lowest number
                ASSERT_EQ(TELEMETRY_StoreValue(id, v), 1);
                for (u8 units : {u8(0), u8(TELEM_FAHRENHEIT | TELEM_FEET)}) {
                    Transmitter.telem = units;
                    EXPECT_LT(strlen(TELEMETRY_GetValueStr(str, id)), sizeof(str));
                }
                const s64 read = TELEMETRY_GetValue(id);
                tick(12);                                // each alarm examined at least once
                EXPECT_EQ(telem_alarm.alarm_state[0], read > 0 ? 1 : 0);
                EXPECT_EQ(telem_alarm.alarm_state[1], read == INT32_MIN ? 1 : 0);
                TELEMETRY_MuteAlarm();
                ASSERT_EQ(TELEMETRY_StoreValue(id, v == INT32_MIN ? INT32_MAX : INT32_MIN), 1);
                tick(12);
                EXPECT_LE(telem_alarm.alarm_state[0], 2);
            }
        }
    }
}

}  // namespace
