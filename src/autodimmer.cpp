// Backlight dimmer.

#include "autodimmer.h"

#include "config/tx.h"
#include "target.h"

namespace {
enum AutoDimmerState auto_dimmer_state;
// Start of the current wait: set at start-up, on a button press and when the backlight dims.
u32 last_time;

// Needs a non-zero time and a dim level strictly below the normal one; with both at 5, dimming
// would change nothing.
bool dimmer_active(void)
{
    return Transmitter.auto_dimmer.timer != 0 && Transmitter.auto_dimmer.backlight_dim_value < Transmitter.backlight;
}
}  // namespace

void AUTODIMMER_Init(void)
{
    last_time = CLOCK_getms();
    auto_dimmer_state = AUTODIMMER_STOP;
}

void AUTODIMMER_Check(void)
{
    last_time = CLOCK_getms();
    if (dimmer_active() && auto_dimmer_state == AUTODIMMER_START) {
        BACKLIGHT_Brightness(Transmitter.backlight);
        auto_dimmer_state = AUTODIMMER_STOP;
    }
}

void AUTODIMMER_Update(void)
{
    // Once dimmed, the brightness is not written again until AUTODIMMER_Check restores it.
    if (!dimmer_active() || auto_dimmer_state == AUTODIMMER_START)
        return;
    u32 now = CLOCK_getms();
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (now - last_time >= Transmitter.auto_dimmer.timer) {
        last_time = now;
        BACKLIGHT_Brightness(Transmitter.auto_dimmer.backlight_dim_value);
        auto_dimmer_state = AUTODIMMER_START;
    }
}

enum AutoDimmerState AUTODIMMER_State(void)
{
    return auto_dimmer_state;
}
