// The emulated power switch, sleep, shutdown and watchdog.
#include <cstdlib>

#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/common/emu/keys.h"

void PWR_Init(void) {}

int PWR_CheckPowerSwitch(void)
{
    HOST_Current()->check_power();
    return gui.powerdown;
}

void PWR_Sleep(void)
{
    HOST_Current()->sleep();
}

void PWR_PollEvents(void)
{
    HOST_PollEvents();
}

void PWR_Shutdown(void)
{
    const HostBackend *host = HOST_Current();
    int code = host->exit_code();
    // No tick may run while the process winds down.
    CLOCK_Stop();
    host->sound_stop();
    host->close();
    exit(code);
}

unsigned PWR_ReadVoltage(void)
{
    return 9000;
}

void PWR_JumpToProgrammer(void) {}

void CLOCK_StartWatchdog(void) {}

void CLOCK_ResetWatchdog(void)
{
    if (gui.init) {
        gui.init = 0;
        set_stick_positions();
    }
}
