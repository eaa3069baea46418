#ifndef TESTS_SUPPORT_FIRMWARE_RESET_H
#define TESTS_SUPPORT_FIRMWARE_RESET_H
// A clean transmitter for tests, and the small views into module state that
// tests need. All of it lives here, in the test programs only: the shipped
// emulator carries no test code.

#include "common.h"
#include "protocol/protocol.h"

// The transmitter as after power-on with no files: default transmitter
// settings and module wiring, the default model, centred controls and no
// buttons held, the manual clock at 0 with nothing armed, and cleared: the
// mixer, button chain, change detection, touch panel, GUI object system, the pages'
// shared widget and state records (no page modal; PAGE_Init enters the first
// page), the font table (no font named, none selected), timers, telemetry
// and its alarms, battery monitor, dimmer, the music player (silent, nothing
// asked for), the protocol framework (nothing loaded, every table handler in
// place, no binding), the debug log, and the records of the emulated buzzer,
// serial port and USB joystick. The radio bus is left to the radio::Capture
// and radio::Script a test holds.
void test_reset_firmware(void);

// ---------------------------------------------------------------- parts of the reset, for fixtures that need only one
// The GUI object system as at start-up: no objects, focus, dialog, dispatchers or notification.
void test_reset_gui(void);
// The input-change detection as at start-up (nothing reported yet).
void test_reset_input_changes(void);
// The music player's play counts, and any tune the timer context asked for, forgotten.
void test_reset_music_counts(void);

// ---------------------------------------------------------------- protocol framework
// Protocol p loads fn instead of its table handler until the next reset (null: no handler at all).
void test_protocol_use(Protocols p, ProtoCmdsFn fn);
// The handler the protocol table gives protocol p (null for PROTOCOL_NONE or outside the table).
ProtoCmdsFn test_protocol_table_handler(int p);
// The framework's flags (PSTATE_*).
u8 test_protocol_state(void);
// Every transceiver module fitted (an enable pin on port B), so any protocol finds its chip.
void test_fit_all_modules(void);

// ---------------------------------------------------------------- what devices were handed
// The frequency of the tone the buzzer started last since the previous call (0: none
// started since), and its volume.
unsigned test_take_buzzer_start(unsigned *volume);

#endif
