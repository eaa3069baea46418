// Pop-up dialogs over the page shown: safety, binding, warnings and the reset
// of a permanent timer. They share the one dialog object of gui_objs; a
// request while another dialog is shown is ignored, except that the safety
// and binding dialogs refresh their own.
#include "pages/320x240x16/dialogs.h"

#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "protocol/protocol.h"
#include "timer.h"

namespace {
constexpr u16 DIALOG_X = 10;
constexpr u16 DIALOG_Y = 42;
constexpr u16 DIALOG_W = 300;
constexpr u16 DIALOG_H = 188;
constexpr int MAX_SAFETY_LINES = 5;
// Each entry owns one bit of a u64 mask, so this count must not go above 64.
constexpr int SAFETY_SOURCES = 58;
constexpr int FIRST_CHANNEL_INDEX = NUM_INPUTS;   // 0-based source index of output channel 1
constexpr u64 ALL_SOURCES = ~0ULL;

enum DialogKind : u8 { DLG_NONE, DLG_SAFETY, DLG_BINDING, DLG_WARNING, DLG_RESET_TIMER };

// Null while no dialog is shown. The paths that end a dialog clear it together with dialog_kind; a
// pointer left behind would make later requests look like a second dialog and be ignored.
guiObject_t *dialog;
DialogKind dialog_kind;
// Checksum of the text on screen, compared by refresh_text so that an unchanged text costs no
// redraw.
u32 dialogcrc;
// Bit i set means that entry i still counts when the protocol reports it unsafe; OK in the safety
// dialog clears bits.
u64 safety_enabled = ALL_SOURCES;
// The text the dialog shows. Texts are built in tempstring and copied here,
// because tempstring is overwritten by whatever draws next.
char dialog_text[sizeof(tempstring)];

u32 text_crc(const char *s)
{
    return Crc(s, (u32)strlen(s));
}

// The dialog fetches its text through this callback, so changing dialog_text and redrawing is
// enough to update it.
const char *dialog_string(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    return dialog_text;
}

// The caller leaves the text in tempstring and sets dialogcrc itself. The copy comes before
// GUI_CreateDialog, whose callback reads dialog_text.
void open_dialog(DialogKind kind, const char *title, enum DialogType type, void (*cb)(u8, void *), void *data)
{
    strlcpy(dialog_text, tempstring, sizeof(dialog_text));
    dialog = GUI_CreateDialog(&gui_objs.dialog.dialog, DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H, title,
                              dialog_string, cb, type, data);
    dialog_kind = kind;
}

// Shows the text now in tempstring when it differs from the one shown.
void refresh_text()
{
    const u32 crc = text_crc(tempstring);
    if (crc == dialogcrc)
        return;
    dialogcrc = crc;
    strlcpy(dialog_text, tempstring, sizeof(dialog_text));
    GUI_Redraw(dialog);
}

// ---------------------------------------------------------------- safety
// Source number checked by safety entry i: the protocol's throttle channel for 0.
int safety_source(int i)
{
    // Channel 3 is passed as a 0-based source: with 27 inputs that is 27 + 2 = 29. If it comes
    // back unchanged, the added 1 gives source number 30.
    if (i == 0)
        return PROTOCOL_MapChannel(INP_THROTTLE, FIRST_CHANNEL_INDEX + 2) + 1;
    return i;
}

s32 safety_value_pct(int src)
{
    // Sources up to NUM_INPUTS index the input array directly; higher ones are channels counted
    // from 0, so NUM_INPUTS + 1 reads channel 0. The division turns 10000 into 100 percent and
    // drops any fraction.
    s32 value = src <= NUM_INPUTS ? MIXER_GetInputs()[src] : MIXER_GetChannel((unsigned)(src - NUM_INPUTS - 1), APPLY_SAFETY);
    return value / 100;
}

int safe_value_pct(u8 setting)
{
    return setting == SAFE_MIN ? -100 : setting == SAFE_MAX ? 100 : 0;
}

u64 unsafe_set()
{
    // Overridden entries are masked out, so an empty result means nothing is left to warn about.
    return PROTOCOL_CheckSafe() & safety_enabled;
}

// The unsafe entries the dialog lists: the first MAX_SAFETY_LINES of them.
u64 listed_entries(u64 unsafe)
{
    u64 listed = 0;
    // Counting up from bit 0 fixes the order: with bits 0, 2, 3, 5, 8 and 9 set, the first five
    // are taken and 9 waits.
    for (int i = 0, count = 0; i < SAFETY_SOURCES && count < MAX_SAFETY_LINES; i++) {
        if (unsafe & (1ULL << i)) {
            listed |= 1ULL << i;
            count++;
        }
    }
    return listed;
}

void build_safety_text(u64 unsafe)
{
    tempstring[0] = 0;
    const u64 listed = listed_entries(unsafe);
    for (int i = 0; i < SAFETY_SOURCES; i++) {
        if (!(listed & (1ULL << i)))
            continue;
        const int src = safety_source(i);
        char name[40];
        INPUT_SourceName(name, (unsigned)src);
        // Each line is appended at the current end, limited to the room left in tempstring.
        const size_t len = strlen(tempstring);
        tfp_snprintf(tempstring + len, (u32)(sizeof(tempstring) - len), _tr("%s is %d%%, safe value = %d%%\n"), name,
                     (int)safety_value_pct(src), safe_value_pct(Model.safety[i]));
    }
}

void confirm_safety()
{
    PROTOCOL_Init(1);
    // The overrides last for one confirmation; the next check looks at every source again.
    safety_enabled = ALL_SOURCES;
}

void safety_ok_cb(u8 state, void *data)
{
    (void)state;
    (void)data;
    dialog = nullptr;
    dialog_kind = DLG_NONE;
    // The pilot overrides the sources listed.
    safety_enabled &= ~listed_entries(unsafe_set());
    // With seven unsafe entries the first OK overrides five. Two remain, so nothing is confirmed
    // yet and the next PAGE_ShowSafetyDialog lists them.
    if (!unsafe_set())
        confirm_safety();
}

// ---------------------------------------------------------------- others
void closed_cb(u8 state, void *data)
{
    (void)state;
    (void)data;
    dialog = nullptr;
    dialog_kind = DLG_NONE;
}

void reset_timer_cb(u8 state, void *data)
{
    // The dialog state is cleared whatever the answer, before the early return; only state 1 goes
    // on to the reset.
    closed_cb(state, data);
    if (state != 1)
        return;
    const int index = (int)(uintptr_t)data;
    if (index >= 0 && index < NUM_TIMERS) {
        Model.timer[index].val = 0;
        TIMER_Init();
    }
}

void build_binding_text()
{
    strlcpy(tempstring,
            _tr("Binding is in progress...\nMake sure model is on!\n\nPressing OK will NOT cancel binding "
                "procedure\nbut will allow full control of Tx."),
            sizeof(tempstring));
    const u32 left = PROTOCOL_Binding();
    // Without a time limit there is no countdown. Otherwise the time left is in milliseconds, so
    // 12500 shows as 12 seconds and the text changes about once a second.
    if (left != BIND_FOREVER) {
        const size_t len = strlen(tempstring);
        tfp_snprintf(tempstring + len, (u32)(sizeof(tempstring) - len), _tr("\n\nBinding will end in %d seconds..."),
                     (int)(left / 1000));
    }
}
}  // namespace

void PAGE_ShowSafetyDialog(void)
{
    if (dialog && dialog_kind != DLG_SAFETY)
        return;
    const u64 unsafe = unsafe_set();
    if (dialog) {
        // The sources became safe while the dialog was up, so it goes away by itself and
        // confirm_safety runs as it would after OK.
        if (!unsafe) {
            GUI_RemoveObj(dialog);
            dialog = nullptr;
            dialog_kind = DLG_NONE;
            confirm_safety();
            return;
        }
        build_safety_text(unsafe);
        refresh_text();
        return;
    }
    tempstring[0] = 0;
    dialogcrc = 0;
    build_safety_text(unsafe);
    open_dialog(DLG_SAFETY, _tr("Safety"), dtOk, safety_ok_cb, nullptr);
}

void PAGE_ShowBindingDialog(u8 update)
{
    // An update only refreshes: it must not bring back a dialog the pilot has already closed.
    if (update && !dialog)
        return;
    if (dialog && dialog_kind != DLG_BINDING)
        return;
    build_binding_text();
    if (dialog) {
        refresh_text();
        return;
    }
    // Keeping the checksum of the opening text lets the first update skip its redraw if the
    // countdown has not moved.
    dialogcrc = text_crc(tempstring);
    open_dialog(DLG_BINDING, Model.name[0] ? Model.name : _tr("Binding"), dtOk, closed_cb, nullptr);
}

void PAGE_CloseBindingDialog(void)
{
    if (dialog && dialog_kind == DLG_BINDING) {
        DialogClose((guiDialog_t *)dialog, 0);
        dialog = nullptr;
        dialog_kind = DLG_NONE;
    }
}

void PAGE_ShowWarning(const char *title, const char *str)
{
    if (dialog)
        return;
    // Callers may pass tempstring itself; strlcpy must not copy a buffer onto itself.
    if (str != tempstring)
        strlcpy(tempstring, str, sizeof(tempstring));
    dialogcrc = 0;
    open_dialog(DLG_WARNING, title, dtOk, closed_cb, nullptr);
}

void PAGE_ShowLowBattDialog(void)
{
    PAGE_ShowWarning(_tr("Low Battery"), _tr("Critical battery level detected.\nSettings have been saved.\nAny future "
                                        "configuration settings\nwill NOT be saved.\n\nChange batteries now!"));
}

void PAGE_ShowResetPermTimerDialog(void *guiHeader, void *data)
{
    (void)guiHeader;
    if (dialog)
        return;
    // The data pointer carries the timer index from 0, shown from 1: data 0 asks about timer 1.
    // The same pointer reaches reset_timer_cb.
    tfp_snprintf(tempstring, sizeof(tempstring), _tr("Do you really want\nto reset the\n permanent timer %d?"),
                 (int)(uintptr_t)data + 1);
    dialogcrc = 0;
    open_dialog(DLG_RESET_TIMER, _tr("Reset Permanent Timer?"), dtOkCancel, reset_timer_cb, data);
}

int PAGE_DialogVisible(void)
{
    return dialog != nullptr;
}

void PAGE_DialogReset(void)
{
    dialog = nullptr;
    dialog_kind = DLG_NONE;
}

void PAGE_DialogInit(void)
{
    PAGE_DialogReset();
    dialogcrc = 0;
    safety_enabled = ALL_SOURCES;
}
