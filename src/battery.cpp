// Battery monitor, on every low-priority pass and once more at power-off.

#include "battery.h"
#include "battery_private.h"

#include "config/model.h"
#include "config/tx.h"
#include "music.h"
#include "target.h"
#include "ui.h"

// Each check compares the supply voltage with two levels and latches one bit per level, so the
// tune timer and the one-time save depend on remembered state.
#define HYSTERESIS_MV 200u
#define NEVER 0xFFFFFFFFu

u8 battery_warned;
u32 next_battery_warning;

u8 BATTERY_Check(void)
{
    u32 v = PWR_ReadVoltage();
    u32 ms = CLOCK_getms();
    if (v < Transmitter.batt_alarm && !(battery_warned & BATTERY_WARNING)) {
        battery_warned |= BATTERY_WARNING;
        // Due at once, so the first tune plays in this same call.
        next_battery_warning = ms;
    } else if (v > Transmitter.batt_alarm + HYSTERESIS_MV) {
        // In between, the bit keeps its value: with an alarm level of 4000 it sets at 3999 and
        // clears at 4201.
        battery_warned &= (u8)~BATTERY_WARNING;
    }
    if ((battery_warned & BATTERY_WARNING) && ms >= next_battery_warning) {
        MUSIC_Play(MUSIC_BATT_ALARM);
        // An interval of 0 ("Off") warns once instead of on every check.
        next_battery_warning = Transmitter.batt_warning_interval ? ms + Transmitter.batt_warning_interval * 1000u
                                                                 : NEVER;
    }
    if (v < Transmitter.batt_critical && !(battery_warned & BATTERY_CRITICAL)) {
        PAGE_Test();
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
        // Must follow both saves, because it switches flash writing off.
        SPI_FlashBlockWriteEnable(0);
        battery_warned |= BATTERY_CRITICAL;
        PAGE_ShowLowBattDialog();
    } else if (v > Transmitter.batt_critical + HYSTERESIS_MV) {
        battery_warned &= (u8)~BATTERY_CRITICAL;
        // Repeated on every check above the band, not just on recovery.
        SPI_FlashBlockWriteEnable(1);
    }
    return battery_warned;
}
