// A clean transmitter for tests (see firmware_reset.h).
#include "support/firmware_reset.h"

#include <cstring>

#include "autodimmer.h"
#include "battery_private.h"
#include "buttons.h"
#include "config/model.h"
#include "config/tx.h"
#include "config/tx_private.h"
#include "debuglog.h"
#include "gui/gui_private.h"
#include "inputs_private.h"
#include "misc_private.h"
#include "mixer.h"
#include "mixer_private.h"
#include "music_private.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol_private.h"
#include "screen/lcd.h"
#include "target.h"
#include "target/common/emu/devices.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/ppm_capture.h"
#include "target/common/emu/sound.h"
#include "telemetry.h"
#include "telemetry_private.h"
#include "timer.h"
#include "timer_private.h"
#include "touch_private.h"

namespace {

// Puts the firmware's module globals back to a known start between tests, by writing to them
// through the private headers or by calling module functions. test_reset_firmware runs the
// sequence, and a few of its steps can also be called alone. table_handlers keeps the protocol
// table's own handlers, so an override made by test_protocol_use lasts until the next reset copies
// them back. buzzer_seen remembers which buzzer start a test has already taken.
#define TABLE_HANDLER_ROW(id, name, module, order, handler) handler,
// The leading nullptr fills index 0, so the table's rows begin at index 1.
const ProtoCmdsFn table_handlers[PROTOCOL_COUNT] = {nullptr, PROTOCOL_TABLE(TABLE_HANDLER_ROW)};
#undef TABLE_HANDLER_ROW

u32 buzzer_seen;

void reset_controls()
{
    gui.buttons = 0;
    gui.aileron = gui.elevator = gui.throttle = gui.rudder = 5;
    gui.aux2 = gui.aux3 = gui.aux4 = gui.aux5 = gui.aux6 = gui.aux7 = 5;
    gui.rud_dr = gui.ail_dr = gui.ele_dr = gui.dr = 0;
    gui.gear = gui.mix = gui.fmod = gui.hold = gui.trn = 0;
    gui.powerdown = 0;
    gui.mouse = 0;
    gui.init = 0;
    PPMCAPTURE_Reset();
}

void reset_protocol()
{
    memcpy(protocol_cmds, table_handlers, sizeof(protocol_cmds));
    PROTO_Cmds = nullptr;
    PROTOCOL_SetBindState(0);
    proto_state.store(0);
}

// The bus is left alone: a test's radio::Capture and radio::Script attach to it for their lifetime.
void reset_devices()
{
    buzzer_started = BuzzerStart{};
    // Has to go back together with the record: with an old value left here, a new count that
    // reached it would make test_take_buzzer_start report no tone.
    buzzer_seen = 0;
    uart_sent = DeviceRecord{};
    hid_written = DeviceRecord{};
}

}  // namespace

void test_reset_gui(void)
{
    GUI_HandleButtons(0);
    GUI_HandleModalButtons(0);
    GUI_SelectionNotify(nullptr);
    // Only the pointers are dropped; test_reset_firmware clears gui_objs afterwards, when these no
    // longer refer to it.
    objHEAD = objSELECTED = objTOUCHED = objDIALOG = objModalButton = objACTIVE = objTOUCHHELD = nullptr;
    FullRedraw = REDRAW_ONLY_DIRTY;
}

void test_reset_input_changes(void)
{
    memset(last_analogs, 0, sizeof(last_analogs));
    last_switches = 0;
}

// The player silent: the tune playing and any tune handed over are played out, the buzzer stopped.
static void silence_music()
{
    // Stops at the first 0 from next_note_cb; the bound ends the loop even if that never comes.
    for (int i = 0; i < 2 * MAX_NOTES + 2 && next_note_cb(); i++) {
    }
    SOUND_Stop();
}

void test_reset_music_counts(void)
{
    music_request.store(0);
    for (auto &c : music_play_counts)
        c.store(0);
}

void test_reset_firmware(void)
{
    CLOCK_UseManualClock();
    rand_seed = RAND32_START_SEED;
    reset_protocol();
    reset_devices();

    // Replaces a test's own settings, so changes such as the stick mode in control_reset have to
    // follow the reset.
    tx_set_defaults(&Transmitter);
    MCU_InitModules();
    clear_model(1);
    reset_controls();

    MIXER_Init();
    last_trim_music_time = 0;
    BUTTON_Reset();
    test_reset_input_changes();
    memset(&touch_panel, 0, sizeof(touch_panel));
    test_reset_gui();
    PAGE_SetModal(0);
    memset(&gui_objs, 0, sizeof(gui_objs));
    memset(&pagemem, 0, sizeof(pagemem));
    TIMER_Init();
    inactivity = InactivityAlarm{};
    memset(&Telemetry, 0, sizeof(Telemetry));
    memset(&telem_alarm, 0, sizeof(telem_alarm));
    battery_warned = 0;
    next_battery_warning = 0;
    AUTODIMMER_Init();
    LCD_SetFont(0);
    memset(FontNames, 0, sizeof(FontNames));
    silence_music();
    test_reset_music_counts();
    DEBUGLOG_Clear();
}

void test_protocol_use(Protocols p, ProtoCmdsFn fn)
{
    if (p < PROTOCOL_COUNT)
        protocol_cmds[p] = fn;
}

void test_fit_all_modules(void)
{
    for (int m = CYRF6936; m <= NRF24L01; m++)
        Transmitter.module_enable[m].port = 0xBBBBBBBB;
}

ProtoCmdsFn test_protocol_table_handler(int p)
{
    return p >= 0 && p < (int)PROTOCOL_COUNT ? table_handlers[p] : nullptr;
}

u8 test_protocol_state(void)
{
    return proto_state.load();
}

unsigned test_take_buzzer_start(unsigned *volume)
{
    // Compares counts, not frequencies, so the same tone started twice still counts as new. After
    // several starts only the latest is reported, and *volume stays untouched when 0 is returned.
    if (buzzer_started.count == buzzer_seen)
        return 0;
    buzzer_seen = buzzer_started.count;
    if (volume)
        *volume = buzzer_started.volume;
    return buzzer_started.freq;
}
