// Weak stand-ins for modules not in this tree yet (see protofw_hooks.h).
#include "hooks/protofw_hooks.h"

#include "config/model.h"

#define WEAK __attribute__((weak))

WEAK void TELEMETRY_SetType(int type) { (void)type; }

// The data-log selection is a plain bit set in the model (bit n of byte n / 8).
WEAK void DATALOG_ApplyMask(unsigned idx, unsigned set)
{
    if (idx / 8 >= sizeof(Model.datalog.source))
        return;
    if (set)
        Model.datalog.source[idx / 8] |= 1 << (idx % 8);
    else
        Model.datalog.source[idx / 8] &= ~(1 << (idx % 8));
}

// The dialogs are pages: until they exist nothing is shown.
WEAK void PAGE_ShowSafetyDialog(void) {}
WEAK void PAGE_ShowBindingDialog(u8 update) { (void)update; }
WEAK void PAGE_CloseBindingDialog(void) {}
