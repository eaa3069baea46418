// PPM output: the channels as a pulse train on the trainer port, one train
// every 3000 protocol-timer units, with the centre, swing, notch and frame
// size taken from the protocol options.
#include "protocol/ppmout.h"

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr unsigned FIRST_DELAY = 1000;
constexpr u16 FRAME_DELAY = 3000;
constexpr u8 MAX_CHANNELS = 12;
constexpr int CHANNELS_WITHOUT_OPTIONS = 10;

const char *const ppm_opts[] = {
    "Center PW", "1000", "1800", "3276810", nullptr,
    "Delta PW", "100", "700", "3276810", nullptr,
    "Notch PW", "100", "500", "3276810", nullptr,
    "Frame Size", "10000", "30000", "32768100", nullptr,
    nullptr,
};
enum {
    CENTER_PW = 0,
    DELTA_PW,
    NOTCH_PW,
    PERIOD_PW,
};
constexpr s16 default_opts[4] = {1100, 400, 400, 22500};

}  // namespace

// ---------------------------------------------------------------- module state
namespace trainer {
volatile u8 num_channels;
volatile u8 state;
}  // namespace trainer

static volatile u16 pulses[MAX_CHANNELS + 1];

// ---------------------------------------------------------------- private helpers

// A model that never had PPM options gets the usual ones.
static void apply_default_options()
{
    if (Model.proto_opts[CENTER_PW] != 0)
        return;
    for (int i = 0; i < 4; i++)
        Model.proto_opts[i] = default_opts[i];
}

static u16 ppmout_cb()
{
    const int count = trainer::num_channels < MAX_CHANNELS ? trainer::num_channels : MAX_CHANNELS;
    for (int i = 0; i < count; i++)
        pulses[i] = (u16)(Model.proto_opts[CENTER_PW] + Channels[i] * Model.proto_opts[DELTA_PW] / CHAN_MAX_VALUE);
    pulses[count] = 0;
    PPM_Enable((unsigned)Model.proto_opts[NOTCH_PW], pulses);
    return FRAME_DELAY;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    // The trainer port serves the PPM input while that is on
    if ((Model.num_ppmin >> 6) != PPM_IN_OFF)
        return;
    PWM_Initialize();
    trainer::num_channels = Model.num_channels;
    apply_default_options();
    trainer::state = 0;
    CLOCK_StartTimer(FIRST_DELAY, ppmout_cb);
}

static int num_channels_in_frame()
{
    if (Model.proto_opts[CENTER_PW] == 0)
        return CHANNELS_WITHOUT_OPTIONS;
    const s32 per_channel = Model.proto_opts[CENTER_PW] + Model.proto_opts[DELTA_PW] + Model.proto_opts[NOTCH_PW];
    if (per_channel <= 0)
        return CHANNELS_WITHOUT_OPTIONS;   // options outside their ranges: no division by zero
    const s32 n = (Model.proto_opts[PERIOD_PW] - Model.proto_opts[NOTCH_PW]) / per_channel;
    return n > MAX_CHANNELS ? MAX_CHANNELS : (int)n;
}

static const ProtoDesc ppmout_desc = {
    .start = initialize, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS, .opts = ppm_opts,
    .id = &PROTO_NO_ID, .option_defaults = apply_default_options, .deinit = PWM_Stop,
    .num_channels = num_channels_in_frame,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT PPMOUT_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&ppmout_desc, cmd); }
