// hardware.ini: transceiver wiring and transmitter id (see hardware.h).
#include "config/hardware.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "config/tx.h"
#include "config/tx_private.h"
#include "target.h"

namespace {

const char FILE_HARDWARE[] = "hardware.ini";
const char SECTION_MODULES[] = "modules";

// The position is the module index, used for module_enable, module_config and the bits of
// module_poweramp, so the order must match the module numbering.
constexpr const char *MODULE_NAME[TX_MODULE_LAST] = {"CYRF6936", "A7105", "CC2500", "NRF24l01", "MultiMod"};

// Module index named after a six-letter prefix and one separator character, or -1.
int module_of(const char *key)
{
    if (strlen(key) <= 6)   // no separator, so no name: nothing to look past
        return -1;
    // key + 7 skips prefix and separator: "enable-cc2500" leaves "cc2500", index 2. A bare
    // "enable-" leaves an empty name, which matches no module.
    for (int i = 0; i < TX_MODULE_LAST; i++)
        if (strcasecmp(key + 7, MODULE_NAME[i]) == 0)
            return i;
    return -1;
}

}  // namespace

// Returns 1 for an accepted line and 0 for one in error; reading goes on in both cases.
int hw_ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct Transmitter *t = static_cast<struct Transmitter *>(user);
    // Lines before the first section header arrive with an empty section name. Names other than
    // txid are accepted here and ignored.
    if (section[0] == '\0') {
        if (strcasecmp(name, "txid") == 0)
            t->txid = (u32)strtol(value, nullptr, 16);
        return 1;
    }
    if (strcasecmp(section, SECTION_MODULES) != 0)
        return 0;
    if (strcasecmp(name, "force") == 0) {
        // A value of 0 leaves the bit as it is.
        if (atoi(value))
            t->extra_hardware |= 0x02;
        return 1;
    }
    if (strncasecmp(name, "enable", 6) == 0) {
        int idx = module_of(name);
        if (idx < 0)
            return 0;
        // The line is good just if MCU_SetPin accepts the pin text.
        return MCU_SetPin(&t->module_enable[idx], value) ? 1 : 0;
    }
    if (strncasecmp(name, "has_pa", 6) == 0) {
        int idx = module_of(name);
        if (idx < 0)
            return 0;
        // Touches one module's bit: for CC2500, index 2, that is 0x04.
        if (atoi(value))
            t->module_poweramp |= (u8)(1 << idx);
        else
            t->module_poweramp &= (u8)~(1 << idx);
        return 1;
    }
    if (strncasecmp(name, "config", 6) == 0) {
        int idx = module_of(name);
        if (idx < 0)
            return 0;
        t->module_config[idx] = (u8)strtol(value, nullptr, 16);
        return 1;
    }
    return 0;
}

int CONFIG_LoadHardware(void)
{
    // The handler writes straight into Transmitter, so keys the file lacks keep their present
    // values.
    return CONFIG_IniParse(FILE_HARDWARE, hw_ini_handler, &Transmitter);
}
