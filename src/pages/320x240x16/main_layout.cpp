// The layout editor and the main-page layout names.
#include "pages/320x240x16/main_layout.h"

#include "pages/320x240x16/pages.h"
#include "inputs.h"
#include "telemetry.h"
#include "timer.h"

namespace {
constexpr const char *ELEM_NAMES[] = {"Small-box", "Big-box", "Toggle", "Bargraph", "V-trim",
                                      "H-trim", "Model", "Battery", "TxPower"};
constexpr int NUM_TIMER_BOXES = 4;
constexpr int NUM_TELEM_BOXES = 58;
}  // namespace

const char *GetElemName(int type)
{
    if (type < 0 || type >= (int)array_size(ELEM_NAMES))
        return "";
    return ELEM_NAMES[type];
}

// Box sources: 0 none, 1..4 timers, 5..62 telemetry ids 1..58, 63 and up a
// source number plus 35.
const char *GetBoxSourceReal(char *str, int src)
{
    if (src >= 1 && src <= NUM_TIMER_BOXES)
        return TIMER_Name(str, (u8)(src - 1));
    if (src > NUM_TIMER_BOXES && src <= NUM_TIMER_BOXES + NUM_TELEM_BOXES)
        return TELEMETRY_Name(str, src - NUM_TIMER_BOXES);
    return INPUT_SourceNameReal(str, src == 0 ? 0 : (unsigned)(src - 35));
}

void PAGE_MainLayoutInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_MAINCFG));
}

void PAGE_MainLayoutEvent(void)
{
}

void PAGE_MainLayoutExit(void)
{
}
