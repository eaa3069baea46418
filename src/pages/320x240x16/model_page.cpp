// The model setup page. Every change goes straight into the model record;
// only a new name is saved at once. The name and the fixed ID are edited on
// the full-screen keyboard, during which the page is modal; leaving the
// keyboard builds the page again.
#include "pages/320x240x16/model_page.h"

#include <cstdlib>
#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "misc.h"
#include "mixer_standard.h"
#include "pages/320x240x16/model_loadsave.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "screen/lcd.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LABEL_X = 8;
constexpr u16 CONTROL_X = 136;
constexpr u16 SIDE_X = 236;
constexpr u16 ROW_FILE = 44;
constexpr u16 ROW_NAME = 64;
constexpr u16 ROW_TYPE = 84;
constexpr u16 ROW_PPM = 108;
constexpr u16 ROW_PROTO = 128;
constexpr u16 ROW_NUMCH = 148;
constexpr u16 ROW_POWER = 172;
constexpr u16 ROW_FIXED_ID = 192;
// One less than the 24 bytes of model_page.name, which leaves room for the terminating zero.
constexpr s32 MAX_NAME_LEN = 23;
// The largest number of six digits, which with the terminating zero fills the 7 bytes of
// model_page.fixed_id.
constexpr s32 MAX_FIXED_ID = 999999;

enum FileAction { FILE_LOAD = 0, FILE_COPY, FILE_TEMPLATE, FILE_RESET, FILE_ACTIONS };
constexpr const char *FILE_NAMES[FILE_ACTIONS] = {_tr_noop("Load..."), _tr_noop("Copy To..."), _tr_noop("Template.."), _tr_noop("Reset")};
constexpr const char *TYPE_NAMES[] = {_tr_noop("Helicopter"), _tr_noop("Airplane"), _tr_noop("Multirotor")};
constexpr const char *PPM_NAMES[] = {_tr_noop("None"), _tr_noop("Channel"), _tr_noop("Stick"), _tr_noop("Extend")};
constexpr const char *LABELS[MODELPAGE_LABELS] = {_tr_noop("File"), _tr_noop("Model name"), _tr_noop("Model type"), _tr_noop("PPM In"),
                                                  _tr_noop("Protocol"), _tr_noop("# Channels"), _tr_noop("Tx power"), _tr_noop("Fixed ID")};
constexpr u16 LABEL_ROWS[MODELPAGE_LABELS] = {ROW_FILE, ROW_NAME, ROW_TYPE, ROW_PPM,
                                              ROW_PROTO, ROW_NUMCH, ROW_POWER, ROW_FIXED_ID};

// ---------------------------------------------------------------- module state
char proto_text[16];
// The text callbacks return pointers to these buffers, so they must outlive the call and cannot be
// locals.
char numch_text[4];
char fixed_id_text[12];

// ---------------------------------------------------------------- private helpers
struct model_page &mp()
{
    return pagemem.u.model_page;
}

struct modelpage_obj &gp()
{
    return gui_objs.u.modelpage;
}

// Declared early because the reset action and the keyboard callbacks build the page again.
void build_page();

// Start of the UTF-8 character that ends before pos.
size_t prev_char(const char *s, size_t pos)
{
    // Steps back over continuation bytes (10xxxxxx) to the byte that starts the character. In the
    // bytes 61 C3 A9, pos 3 passes A9, stops at C3 and gives 1. At pos 0 it stays at 0.
    while (pos > 0 && ((u8)s[--pos] & 0xC0) == 0x80) {
    }
    return pos;
}

// Measures in the font set at the moment, so the caller must select the right one first.
u16 text_width(const char *s)
{
    u16 w = 0, h = 0;
    LCD_GetStringDimensions((const u8 *)s, &w, &h);
    return w;
}

// Fits text into a button: while too wide, it loses its last character and
// its last two characters become "..".
const char *show_text_cb(guiObject_t *obj, const void *data)
{
    // The shortening works on this copy and leaves the caller's string whole. tempstring is
    // shared, so the result holds until its next use.
    tempstring_cpy((const char *)data);
    const u8 font = Display.font[BUTTON_FONT].font ? Display.font[BUTTON_FONT].font : Display.font[DEFAULT_FONT].font;
    const u8 old = LCD_SetFont(font);
    const int room = (int)obj->box.width - 2;
    size_t len = strlen(tempstring);
    // With one-byte characters, "ABCDEF" becomes "ABC.." and then "AB..". Each pass makes the text
    // at least one byte shorter, so the loop ends, at the latest with "..".
    while (len > 2 && text_width(tempstring) > room) {
        len = prev_char(tempstring, len);
        size_t cut = prev_char(tempstring, prev_char(tempstring, len));
        tempstring[cut] = '.';
        tempstring[cut + 1] = '.';
        tempstring[cut + 2] = '\0';
        len = cut + 2;
    }
    // The font was changed just for measuring; the drawing code gets back the one it had set.
    LCD_SetFont(old);
    return tempstring;
}

const char *name_text_cb(guiObject_t *obj, const void *data)
{
    (void)data;
    return show_text_cb(obj, Model.name);
}

const char *fixed_id_text_cb(guiObject_t *obj, const void *data)
{
    (void)data;
    if (Model.fixed_id)
        tfp_snprintf(fixed_id_text, sizeof(fixed_id_text), "%d", (int)Model.fixed_id);
    else
        strlcpy(fixed_id_text, _tr("None"), sizeof(fixed_id_text));
    return show_text_cb(obj, fixed_id_text);
}

// Steps value within min..max by dir; 1 when it changed.
int step(int *value, int min, int max, int dir)
{
    // The type, PPM, protocol, channel and power callbacks write to the model just when this flag
    // is set, so a step that changes nothing has no side effects.
    int changed = 0;
    *value = GUI_TextSelectHelper(*value, min, max, dir, 1, 1, &changed);
    return changed;
}

// ---- File
const char *file_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int v = mp().file_state < FILE_ACTIONS ? mp().file_state : 0;
    if (dir)
        step(&v, 0, FILE_ACTIONS - 1, dir);
    mp().file_state = (u8)v;
    return _tr(FILE_NAMES[v]);
}

void file_press_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    switch (mp().file_state) {
    case FILE_LOAD: PAGE_PushByID(PAGEID_LOADSAVE, LOAD_MODEL); break;
    case FILE_COPY: PAGE_PushByID(PAGEID_LOADSAVE, SAVE_MODEL); break;
    case FILE_TEMPLATE: PAGE_PushByID(PAGEID_LOADSAVE, LOAD_TEMPLATE); break;
    case FILE_RESET:
        CONFIG_ResetModel();
        CONFIG_SaveModelIfNeeded();
        // The remembered values must follow the reset model; otherwise a later change of type or
        // protocol would bring back those from before the reset.
        mp().last_mixermode = (u8)Model.mixer_mode;
        mp().last_txpower = (u8)Model.tx_power;
        build_page();
        // build_page() has removed the old widgets, so the selection is put back on the new
        // selector.
        GUI_SetSelected(&gp().file.header);
        break;
    default: break;
    }
}

// ---- Name and fixed ID: the keyboard
void name_done_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    // Leaving with exit gives 0 and keeps the old name; the page is built again in both cases.
    if (mp().kb_result == 1) {
        strlcpy(Model.name, mp().name, sizeof(Model.name));
        CONFIG_SaveModelIfNeeded();
    }
    build_page();
    GUI_SetSelected(&gp().name.header);
}

void name_press_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    // The keyboard edits a copy, so Model.name stays untouched until DONE.
    strlcpy(mp().name, Model.name, sizeof(mp().name));
    mp().kb_result = 0;
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    GUI_CreateKeyboard(&gp().keyboard, KEYBOARD_ALPHA, mp().name, MAX_NAME_LEN, name_done_cb, &mp().kb_result);
}

void fixed_id_done_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    // An emptied text gives 0 from atoi, which clears the fixed ID.
    if (mp().kb_result == 1)
        Model.fixed_id = (u32)atoi(mp().fixed_id);
    build_page();
    GUI_SetSelected(&gp().fixed_id.header);
}

void fixed_id_press_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    // Without a fixed ID the keyboard starts with the ID the protocol uses now, so that DONE can
    // fix it as it stands.
    const u32 id = Model.fixed_id ? Model.fixed_id : PROTOCOL_CurrentID();
    // An ID the keyboard cannot hold starts from an empty text.
    if (id && id <= (u32)MAX_FIXED_ID)
        tfp_snprintf(mp().fixed_id, sizeof(mp().fixed_id), "%d", (int)id);
    else
        mp().fixed_id[0] = '\0';
    mp().kb_result = 0;
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    GUI_CreateKeyboard(&gp().keyboard, KEYBOARD_NUM, mp().fixed_id, MAX_FIXED_ID, fixed_id_done_cb, &mp().kb_result);
}

void icon_press_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_ICON);
}

// ---- Model type
const char *type_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int t = Model.type <= MODELTYPE_MULTI ? (int)Model.type : (int)MODELTYPE_HELI;
    if (dir && step(&t, MODELTYPE_HELI, MODELTYPE_MULTI, dir)) {
        Model.type = (ModelType)t;
        // Only a helicopter keeps the standard mixer mode it came with.
        Model.mixer_mode = t == MODELTYPE_HELI ? (MixerMode)mp().last_mixermode : MIXER_ADVANCED;
        GUI_TextSelectEnablePress(&gp().type, t == MODELTYPE_HELI);
    }
    return _tr(TYPE_NAMES[t]);
}

void type_press_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    if (Model.type == MODELTYPE_HELI)
        PAGE_PushByID(PAGEID_TYPECFG, 0);
}

// ---- PPM input
void set_ppm_mode(int mode)
{
    const int old = Model.num_ppmin >> 6;
    // num_ppmin packs two values: the mode in the top two bits and the channel count in the low
    // six. Mode 2 with 8 channels is 2 * 64 + 8 = 136.
    Model.num_ppmin = (u8)((Model.num_ppmin & 0x3F) | (mode << 6));
    // A PPM input without a channel count takes all eight.
    if ((Model.num_ppmin & 0x3F) == 0)
        Model.num_ppmin |= NUM_PPM_CHANNELS;
    // The caller comes here just when the mode changed, so an old mode of off means that the new
    // one is on. A change between two active modes neither starts nor stops the input.
    if (old == PPM_IN_OFF)
        PPMin_Start();
    else if (mode == PPM_IN_OFF)
        PPMin_Stop();
    if (mode == PPM_IN_TRAIN1) {
        // Filling the bytes with -1 marks every input as unmapped. Then each input takes the
        // channel of the same index, counted from 0: a model with 5 channels gets 0..4 and the
        // rest stay -1.
        memset(Model.ppm_map, -1, sizeof(Model.ppm_map));
        for (int i = 0; i < NUM_PPM_CHANNELS && i < Model.num_channels; i++)
            Model.ppm_map[i] = (s8)i;
    } else if (mode == PPM_IN_TRAIN2) {
        memset(Model.ppm_map, -1, sizeof(Model.ppm_map));
        // Here the targets count from 1: the first four inputs get 1..4 and the others stay -1.
        for (int i = 0; i < 4; i++)
            Model.ppm_map[i] = (s8)(i + 1);
    }
    GUI_TextSelectEnablePress(&gp().ppm, mode != PPM_IN_OFF);
}

const char *ppm_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int mode = Model.num_ppmin >> 6;
    if (dir && step(&mode, PPM_IN_OFF, PPM_IN_SOURCE, dir))
        set_ppm_mode(mode);
    return _tr(PPM_NAMES[mode]);
}

void ppm_press_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    if ((Model.num_ppmin >> 6) != PPM_IN_OFF)
        PAGE_PushByID(PAGEID_TRAINCFG, 0);
}

// ---- Protocol, channels, power
void update_proto_press()
{
    GUI_TextSelectEnablePress(&gp().proto, PROTOCOL_GetOptions() != nullptr);
}

void update_power()
{
    // Without a power amplifier the selector is disabled and power_cb() shows "Default".
    GUI_TextSelectEnable(&gp().power, PROTOCOL_HasPowerAmp(Model.protocol) ? 1 : 0);
    GUI_Redraw(&gp().power);
}

void change_protocol(int protocol)
{
    // Taken before Model.protocol changes, because RemapChannelsForProtocol() below needs the
    // channel order of the old protocol.
    const u8 *oldmap = PROTOCOL_ChannelMap(Model.protocol);
    PROTOCOL_DeInit();
    Model.protocol = (Protocols)protocol;
    // PROTOCOL_DefaultNumChannels() takes no protocol argument, so the new protocol is set and
    // loaded before it is asked.
    PROTOCOL_Load(1);
    Model.num_channels = (u8)PROTOCOL_DefaultNumChannels();
    // A protocol without an amplifier stores 150 mW but leaves last_txpower alone, so the user's
    // choice returns with the next protocol that has one.
    Model.tx_power = PROTOCOL_HasPowerAmp(protocol) ? (TxPower)mp().last_txpower : TXPOWER_150mW;
    // The option values belonged to the old protocol and would mean something else to the new one.
    memset(Model.proto_opts, 0, sizeof(Model.proto_opts));
    GUI_Redraw(&gp().numch);
    update_power();
    if (Model.mixer_mode == MIXER_STANDARD)
        STDMIXER_SetChannelOrderByProtocol();
    else
        RemapChannelsForProtocol(oldmap);
    update_proto_press();
    // The button's text depends on whether the new protocol binds by itself.
    GUI_Redraw(&gp().bind);
}

const char *proto_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int p = Model.protocol < PROTOCOL_COUNT ? (int)Model.protocol : (int)PROTOCOL_NONE;
    if (dir && step(&p, PROTOCOL_NONE, PROTOCOL_COUNT - 1, dir))
        change_protocol(p);
    // A leading "*" marks a protocol whose module is not present; it can still be chosen.
    if (PROTOCOL_HasModule(p))
        strlcpy(proto_text, ProtocolNames[p], sizeof(proto_text));
    else
        tfp_snprintf(proto_text, sizeof(proto_text), "*%s", ProtocolNames[p]);
    return proto_text;
}

void proto_press_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    if (PROTOCOL_GetOptions())
        PAGE_PushByID(PAGEID_PROTOCFG, 0);
}

const char *numch_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int n = Model.num_channels;
    // The upper limit comes from the current protocol, the lower one is a single channel.
    if (dir && step(&n, 1, PROTOCOL_NumChannels(), dir))
        Model.num_channels = (u8)n;
    tfp_snprintf(numch_text, sizeof(numch_text), "%d", n);
    return numch_text;
}

const char *power_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    if (!PROTOCOL_HasPowerAmp(Model.protocol))
        return _tr("Default");
    int p = Model.tx_power < TXPOWER_LAST ? (int)Model.tx_power : (int)TXPOWER_150mW;
    if (dir && step(&p, TXPOWER_100uW, TXPOWER_150mW, dir)) {
        Model.tx_power = (TxPower)p;
        mp().last_txpower = (u8)p;
    }
    return RADIO_TX_POWER_VAL[p];
}

// ---- Bind
const char *bind_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return PROTOCOL_AutoBindEnabled() ? _tr("Re-Init") : _tr("Bind");
}

void bind_press_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    // Tests the same condition as bind_text_cb(), so the press does what the button says.
    if (PROTOCOL_AutoBindEnabled())
        PROTOCOL_Init(0);
    else
        PROTOCOL_Bind();
}

void build_page()
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_MODEL)));
    struct modelpage_obj &g = gp();
    for (int i = 0; i < MODELPAGE_LABELS; i++)
        GUI_CreateLabel(&g.label[i], LABEL_X, LABEL_ROWS[i], nullptr, Display.font[DEFAULT_FONT], _tr(LABELS[i]));
    GUI_CreateTextSelect(&g.file, CONTROL_X, ROW_FILE, TEXTSELECT_96, file_press_cb, file_cb, nullptr);
    GUI_CreateButton(&g.name, CONTROL_X, ROW_NAME, BUTTON_96x16, name_text_cb, 0, name_press_cb, nullptr);
    GUI_CreateButton(&g.icon, SIDE_X, ROW_NAME, BUTTON_64x16, [](guiObject_t *, const void *) { return _tr("Icon"); }, 0,
                     icon_press_cb, nullptr);
    GUI_CreateTextSelect(&g.type, CONTROL_X, ROW_TYPE, TEXTSELECT_96, type_press_cb, type_cb, nullptr);
    GUI_TextSelectEnablePress(&g.type, Model.type == MODELTYPE_HELI);
    GUI_CreateTextSelect(&g.ppm, CONTROL_X, ROW_PPM, TEXTSELECT_96, ppm_press_cb, ppm_cb, nullptr);
    GUI_TextSelectEnablePress(&g.ppm, (Model.num_ppmin >> 6) != PPM_IN_OFF);
    GUI_CreateTextSelect(&g.proto, CONTROL_X, ROW_PROTO, TEXTSELECT_96, proto_press_cb, proto_cb, nullptr);
    update_proto_press();
    GUI_CreateTextSelect(&g.numch, CONTROL_X, ROW_NUMCH, TEXTSELECT_96, nullptr, numch_cb, nullptr);
    GUI_CreateTextSelect(&g.power, CONTROL_X, ROW_POWER, TEXTSELECT_96, nullptr, power_cb, nullptr);
    update_power();
    GUI_CreateButton(&g.fixed_id, CONTROL_X, ROW_FIXED_ID, BUTTON_96x16, fixed_id_text_cb, 0, fixed_id_press_cb,
                     nullptr);
    GUI_CreateButton(&g.bind, SIDE_X, ROW_FIXED_ID, BUTTON_64x16, bind_text_cb, 0, bind_press_cb, nullptr);
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_ModelInit(int page)
{
    (void)page;
    // Remembered before the page can change anything: type_cb() restores this mixer mode when the
    // type returns to helicopter, and change_protocol() reads the power.
    mp().last_mixermode = (u8)Model.mixer_mode;
    mp().last_txpower = (u8)Model.tx_power;
    mp().file_state = FILE_LOAD;
    build_page();
}

void PAGE_ModelEvent(void)
{
}
