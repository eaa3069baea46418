#ifndef CONFIG_TX_H
#define CONFIG_TX_H
// The transmitter's own settings: one global record, loaded from tx.ini and
// hardware.ini. Plain data with explicit, always-zero gap fields (see model.h).

#include <type_traits>

#include "common.h"
#include "protocol/protocols.h"

enum Mode : u32 {
    MODE_1 = 1,
    MODE_2 = 2,
    MODE_3 = 3,
    MODE_4 = 4,
};

struct mcu_pin {
    u32 port;               // port code, see MCU_SetPin
    u16 pin;                // one-bit mask, or a raw number for port 0xFFFFFFFF
    u8 reserved[2];
};

struct StickCalibration {
    u16 max;
    u16 min;
    u16 zero;
};

struct TouchCalibration {
    s32 xscale;
    s32 yscale;
    s32 xoffset;
    s32 yoffset;
};

struct AutoDimmer {
    u32 timer;              // ms of inactivity before dimming, 0 = off
    u8 backlight_dim_value;
    u8 reserved[3];
};

struct CountDownTimerSettings {
    u32 prealert_time;      // ms before the end at which pre-alerts start, 0 = off
    u16 prealert_interval;  // ms between pre-alert beeps, 0 = off
    u16 timeup_interval;    // ms between alarms after zero, 0 = off
};

struct Transmitter {
    u8 current_model;
    u8 language;
    u8 backlight;
    u8 contrast;
    u8 telem;               // 0x80 Fahrenheit, 0x40 feet
    u8 music_shutdown;
    u8 extra_hardware;
    u8 reserved0;
    Mode mode;
    u16 batt_alarm;
    u16 batt_critical;
    u16 batt_warning_interval;
    u8 power_alarm;
    u8 splash_delay;
    u8 volume;
    u8 module_poweramp;
    u8 vibration_state;
    u8 reserved1;
    u32 ignore_src;
    u32 ignore_buttons;
    struct mcu_pin module_enable[TX_MODULE_LAST];
    u8 module_config[TX_MODULE_LAST];
    u8 reserved2[3];
    u32 txid;
    struct StickCalibration calibration[8];
    struct TouchCalibration touch;
    struct AutoDimmer auto_dimmer;
    struct CountDownTimerSettings countdown_timer_settings;
};

static_assert(std::is_standard_layout_v<Transmitter> && std::is_trivially_copyable_v<Transmitter>);
static_assert(std::has_unique_object_representations_v<Transmitter>);

#define TELEM_FAHRENHEIT 0x80
#define TELEM_FEET 0x40

extern struct Transmitter Transmitter;

// Sets the defaults, the module wiring and reads hardware.ini and tx.ini; takes the checksum.
void CONFIG_LoadTx(void);
// Makes the next CONFIG_LoadTx select model model_num (1..255) as if tx.ini named it; 0 = tx.ini's.
void CONFIG_SetStartModel(u8 model_num);
// Writes tx.ini from Transmitter (crash-safe); 1 on success, 0 when it could not be written.
int CONFIG_WriteTx(void);
// 1 when Transmitter differs from what was last loaded or saved.
int CONFIG_IsTxChanged(void);
// Writes tx.ini when Transmitter changed since the last load or successful save.
void CONFIG_SaveTxIfNeeded(void);

#endif
