// The range test. Walking away from the model with the power at its lowest
// level shows whether the link holds with a margin; the saved power comes
// back when the test is stopped, the page is left, or the transmitter saves
// its files before powering off.
#include "pages/320x240x16/range_page.h"

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"

namespace {
// ---------------------------------------------------------------- private helpers
struct range_page &rp()
{
    return pagemem.u.range_page;
}

struct range_obj &gp()
{
    return gui_objs.u.range;
}

const char *power_name(TxPower p)
{
    return p < TXPOWER_LAST ? RADIO_TX_POWER_VAL[p] : "";
}

bool test_possible()
{
    return PROTOCOL_HasPowerAmp(Model.protocol) && rp().old_power != TXPOWER_100uW;
}

const char *button_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return rp().testing ? _tr("Stop test") : _tr("Start test");
}

void button_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    RANGE_test(!rp().testing);
}

void show_page()
{
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_RANGE)));
    if (!test_possible()) {
        GUI_CreateLabelBox(&gp().label, 34, 70, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr,
                           _tr("No range test possible."));
        return;
    }
    GUI_CreateButton(&gp().button, 34, 40, BUTTON_96, button_text, 0, button_press, nullptr);
    if (rp().testing) {
        tfp_snprintf(rp().text, sizeof(rp().text), "%s %s %s %s.", _tr("Power reduced to"), power_name(TXPOWER_100uW),
                     _tr("from"), power_name(rp().old_power));
        GUI_CreateLabelBox(&gp().label, 34, 70, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr, rp().text);
    }
}

// Starts or stops the test; the page is rebuilt only while it stays shown.
void set_testing(int start, bool rebuild)
{
    if (rp().testing == start || (start && !test_possible()))
        return;
    if (start) {
        rp().old_power = Model.tx_power;
        Model.tx_power = TXPOWER_100uW;
    } else {
        Model.tx_power = rp().old_power;
    }
    rp().testing = start;
    if (rebuild) {
        show_page();
        // The button keeps the focus, so Enter stops what Enter started.
        GUI_SetSelected(&gp().button.header);
    }
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_RangeInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    rp().testing = 0;
    rp().old_power = Model.tx_power;
    show_page();
}

void PAGE_RangeExit(void)
{
    set_testing(0, false);
}

void RANGE_test(int start)
{
    set_testing(start ? 1 : 0, true);
}
