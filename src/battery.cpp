// Battery monitor, on every low-priority pass and once more at power-off.

#include "battery.h"

#include "config/model.h"
#include "config/tx.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/pages.h"
#include "music.h"
#include "target.h"

#define HYSTERESIS_MV 200u
#define NEVER 0xFFFFFFFFu

namespace {
u8 warned;
u32 next_battery_warning;
}  // namespace

u8 BATTERY_Check(void)
{
    u32 v = PWR_ReadVoltage();
    u32 ms = CLOCK_getms();
    if (v < Transmitter.batt_alarm && !(warned & BATTERY_WARNING)) {
        warned |= BATTERY_WARNING;
        next_battery_warning = ms;
    } else if (v > Transmitter.batt_alarm + HYSTERESIS_MV) {
        warned &= (u8)~BATTERY_WARNING;
    }
    if ((warned & BATTERY_WARNING) && ms >= next_battery_warning) {
        MUSIC_Play(MUSIC_BATT_ALARM);
        // An interval of 0 ("Off") warns once instead of on every check.
        next_battery_warning = Transmitter.batt_warning_interval ? ms + Transmitter.batt_warning_interval * 1000u
                                                                 : NEVER;
    }
    if (v < Transmitter.batt_critical && !(warned & BATTERY_CRITICAL)) {
        PAGE_Test();
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
        SPI_FlashBlockWriteEnable(0);
        warned |= BATTERY_CRITICAL;
        PAGE_ShowLowBattDialog();
    } else if (v > Transmitter.batt_critical + HYSTERESIS_MV) {
        warned &= (u8)~BATTERY_CRITICAL;
        SPI_FlashBlockWriteEnable(1);
    }
    return warned;
}
