// Dispatch to the host back-end chosen at run time, and the neutral host
// (no screen, no events, silent sound) that unit tests and the firmware
// start with.
#include "target/common/emu/host.h"

#include <cstring>

#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/sound.h"

namespace {

void neutral_init_screen() {}

void neutral_poll_events()
{
    SOUND_SilentPump();
}

void neutral_sleep()
{
    CLOCK_SleepUntilReady(100);
    SOUND_SilentPump();
}

void neutral_show_screen() {}

int neutral_exit_code()
{
    return 0;
}

void neutral_close() {}

const HostBackend neutral_host = {
    "neutral",
    neutral_init_screen,
    neutral_poll_events,
    neutral_poll_events,
    neutral_sleep,
    neutral_show_screen,
    neutral_exit_code,
    neutral_close,
    SOUND_SilentOpen,
    SOUND_SilentStart,
    SOUND_SilentStop,
};

const HostBackend *current = &neutral_host;
u32 pass_count;
bool started_up;

}  // namespace

void HOST_Use(const struct HostBackend *host)
{
    current = host ? host : &neutral_host;
}

const struct HostBackend *HOST_Current(void)
{
    return current;
}

void HOST_PollEvents()
{
    current->poll_events();
}

u32 HOST_PassCount(void)
{
    return pass_count;
}

void HOST_PassDone(void)
{
    pass_count++;
}

void HOST_StartUpDone(void)
{
    started_up = true;
}

bool HOST_StartedUp(void)
{
    return started_up;
}

void LCD_Init(void)
{
    started_up = false;
    // The emulator state starts cleared (the frame buffer black); the host
    // then creates its screen and may put keys held since power-on back.
    memset(&gui, 0, sizeof(gui));
    current->init_screen();
    gui.last_redraw = CLOCK_getms();
    gui.init = 1;
}

void LCD_ForceUpdate(void)
{
    if (LCD_TakeChanged())
        current->show_screen();
}
