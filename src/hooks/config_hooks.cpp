// Weak stand-ins for functions of other modules (see config_hooks.h).
#include "hooks/config_hooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "misc.h"

#define WEAK __attribute__((weak))

#include "config/tx.h"
#include "target.h"

// ---------------------------------------------------------------- core: module wiring
// Default wiring: CYRF6936 enable on port B pin 12, with a power amplifier.
WEAK void MCU_InitModules(void)
{
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Transmitter.module_enable[CYRF6936].pin = 1 << 12;
    Transmitter.module_poweramp = 1 << CYRF6936;
}

// Parses a pin name of hardware.ini ("B12", "S1F", "None"); 1 on success.
WEAK int MCU_SetPin(struct mcu_pin *port, const char *name)
{
    static const char *const names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};
    static const u32 codes[] = {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC, 0xDDDDDDDD, 0xEEEEEEEE};
    char c = name[0];
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 32);
    if (c >= 'A' && c <= 'E') {
        int n = atoi(name + 1);
        if (n < 0 || n > 15)
            return 0;
        port->port = codes[c - 'A'];
        port->pin = (u16)(1 << n);
    } else if (c == 'G') {
        int n = atoi(name + 1);
        if (n < 0 || n > 15)
            return 0;
        port->port = 0xABCDEFAB;
        port->pin = (u16)(1 << n);
    } else if (c == 'F' || c == 'S') {
        port->port = 0xFFFFFFFF;
        port->pin = (u16)strtol(name + 1, nullptr, 16);
    } else if (strcasecmp(name, "None") == 0) {
        port->port = 0;
        port->pin = 0;
        return 1;
    } else {
        return 0;
    }
    for (int i = 0; i < 4; i++) {
        if (port == &Transmitter.module_enable[i]) {
            tfp_printf("Set %s Enable: %s ", names[i], name);
            tfp_printf("port: %08x pin: %04x\n", (unsigned)port->port, (unsigned)port->pin);
            return 1;
        }
    }
    return 0;
}
