// Page framework: the page names (also used by the model file for quick
// pages). Entering pages and page events come with the pages themselves.
#include "pages/320x240x16/pages.h"

namespace {
constexpr const char *PAGE_NAMES[PAGEID_LAST] = {
    "Main page", "Main menu", "Set permanent timer", "Model menu", "Transmitter menu", "USB",
    "Debuglog", "Model setup", "Mixer", "Timers", "Telemetry config", "Trims", "Datalog",
    "Main page config", "Transmitter config", "Channel monitor", "Telemetry monitor",
    "Range Test", "Input monitor", "Button monitor", "Welcome", "", "", "", "", "",
    "Select Language", "", "", "", "", "", "",
};
static_assert(PAGEID_LAST == 33);
}  // namespace

void PAGE_Init(void) {}
void PAGE_Event(void) {}
void PAGE_Test(void) {}

const char *PAGE_GetName(int i)
{
    if (i < 0 || i >= PAGEID_LAST)
        return "";
    return PAGE_NAMES[i];
}

int PAGE_GetNumPages(void)
{
    return PAGEID_LAST;
}
