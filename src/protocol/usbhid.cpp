// USB HID: the channels as a USB joystick report (eight axes and four
// buttons) every 50000 protocol-timer units.
#include "protocol/usbhid.h"

#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/ppmout.h"
#include "protocol/protocol.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr unsigned FIRST_DELAY = 1000;
constexpr u16 REPORT_DELAY = 50000;
constexpr int NUM_AXES = 8;
constexpr int NUM_BUTTONS = 4;
constexpr s32 AXIS_LIMIT = 127;
constexpr s32 AXIS_SCALE = 100;     // channel units per report unit

}  // namespace

// ---------------------------------------------------------------- module state
volatile u8 PrevXferComplete;

static s8 packet[USBHID_REPORT_LEN];

// ---------------------------------------------------------------- private helpers

static u16 usbhid_cb()
{
    // The report is dropped, not queued: the next try is a full period later and reads the
    // channels afresh.
    if (!PrevXferComplete)
        return REPORT_DELAY;
    const int count = trainer::num_channels;
    for (int i = 0; i < NUM_AXES; i++) {
        s32 value = 0;
        if (i < count) {
            // A channel value of 10000 becomes 100, so the clamp acts only from 12800 up or -12800
            // down. It keeps the range symmetric: -128 is never sent. Axes beyond the model's
            // channel count stay centred at 0.
            value = Channels[i] / AXIS_SCALE;
            if (value > AXIS_LIMIT)
                value = AXIS_LIMIT;
            if (value < -AXIS_LIMIT)
                value = -AXIS_LIMIT;
        }
        packet[i] = (s8)value;
    }
    // Bits 0 to 3 are the buttons. The division truncates, so a value of 99 still counts as
    // released and 100 as pressed.
    u8 buttons = 0;
    for (int i = 0; i < NUM_BUTTONS; i++) {
        if (i < count && Channels[NUM_AXES + i] / AXIS_SCALE > 0)
            buttons |= (u8)(1 << i);
    }
    packet[NUM_AXES] = (s8)buttons;
    HID_Write(packet, USBHID_REPORT_LEN);
    return REPORT_DELAY;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    trainer::num_channels = Model.num_channels;
    // Has to be 1 before the timer starts; a 0 left over from an unfinished transfer would make
    // usbhid_cb skip its reports.
    PrevXferComplete = 1;
    HID_Enable();
    CLOCK_StartTimer(FIRST_DELAY, usbhid_cb);
}

static const ProtoDesc usbhid_desc = {
    .start = initialize, .numchan = 12, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS, .id = &PROTO_NO_ID,
    .deinit = HID_Disable,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT USBHID_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&usbhid_desc, cmd); }
