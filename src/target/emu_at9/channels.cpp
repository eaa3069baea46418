// The input reader of the emulated AT9: turns the control positions that the
// host keeps in `gui` into input values on the channel scale.
#include "inputs.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "integer_only.h"

// An emulated axis on the channel scale: a key position 0..10 (centre 5) in
// steps of 2000 over -10000..10000, or an analogue position 0..20000 one to one.
static s32 axis_value(int pos)
{
    if (pos & EMU_AXIS_ANALOG) {
        s32 a = pos & ~EMU_AXIS_ANALOG;
        if (a < 0 || a > EMU_AXIS_SPAN)
            a = a < 0 ? 0 : EMU_AXIS_SPAN;
        return a - EMU_AXIS_SPAN / 2;
    }
    return pos * 2000 - 10000;
}

// +10000 for the selected position of a switch, -10000 for the others.
static s32 switch_value(int counter, int positions, int pos)
{
    int selected = counter % positions;
    if (selected < 0)
        selected += positions;
    return selected == pos ? CHAN_MAX_VALUE : CHAN_MIN_VALUE;
}

s32 CHAN_ReadInput(int channel)
{
    switch (channel) {
    case INP_AILERON:  return axis_value(gui.aileron);
    case INP_ELEVATOR: return axis_value(gui.elevator);
    case INP_THROTTLE: return axis_value(gui.throttle);
    case INP_RUDDER:   return axis_value(gui.rudder);
    case INP_AUX4:     return axis_value(gui.aux2);
    case INP_AUX5:     return axis_value(gui.aux3);
    case INP_AUX6:     return axis_value(gui.aux4);
    case INP_AUX7:     return axis_value(gui.aux5);
    case INP_SWA0: case INP_SWA1: return switch_value(gui.rud_dr, 2, channel - INP_SWA0);
    case INP_SWB0: case INP_SWB1: return switch_value(gui.ele_dr, 2, channel - INP_SWB0);
    case INP_SWC0: case INP_SWC1: case INP_SWC2: return switch_value(gui.ail_dr, 3, channel - INP_SWC0);
    case INP_SWD0: case INP_SWD1: return switch_value(gui.gear, 2, channel - INP_SWD0);
    case INP_SWE0: case INP_SWE1: case INP_SWE2: return switch_value(gui.mix, 3, channel - INP_SWE0);
    case INP_SWF0: case INP_SWF1: return switch_value(gui.fmod, 2, channel - INP_SWF0);
    case INP_SWG0: case INP_SWG1: case INP_SWG2: return switch_value(gui.hold, 3, channel - INP_SWG0);
    case INP_SWH0: case INP_SWH1: return switch_value(gui.trn, 2, channel - INP_SWH0);
    default: return 0;
    }
}
