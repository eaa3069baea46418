// Reader of the display theme file into the theme record Display.
#include "config/display.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "gui/theme.h"
#include "screen/lcd.h"
#include "misc.h"

#define THEME_FILE "media/config.ini"

struct display_settings Display;

namespace {

// Storage kinds of a key table entry (bits 13..15 of offset).
enum {
    // The kind has three bits, so a value here must lie within 0 to 7.
    KIND_U8 = 0,
    KIND_S16 = 1,
    KIND_COLOR = 2,
    KIND_S32 = 3,
    KIND_FONT = 6,
};

// One row of a section's key table. A row with a null str ends the table.
struct struct_map {
    const char *str;
    u16 offset;             // bits 0..12 the byte offset in the sub-record, bits 13..15 the kind
};

// Packs both parts into 16 bits: offset 4 with KIND_COLOR gives 4 | 2 << 13 = 0x4004.
constexpr u16 entry(size_t offset, unsigned kind)
{
    return (u16)(offset | (kind << 13));
}
// A larger offset would spill into the kind bits. The check on the whole record also covers the
// sub-records, which are members of it.
static_assert(sizeof(struct display_settings) < (1 << 13), "theme offsets must fit in 13 bits");

// The offset counts from the start of rec, so assign_key must be handed a pointer to exactly that
// record type.
#define MAP(rec, field, kind) entry(offsetof(rec, field), kind)

const struct struct_map section_general[] = {
    {"header_height", MAP(disp_metrics, header_height, KIND_U8)},
    {"header_widget_height", MAP(disp_metrics, header_widget_height, KIND_U8)},
    {"line_height", MAP(disp_metrics, line_height, KIND_U8)},
    {"line_space", MAP(disp_metrics, line_space, KIND_U8)},
    {nullptr, 0},
};
// These fields lie directly in display_settings, so this table goes with the whole record and not
// with a sub-record.
const struct struct_map section_select[] = {
    {"width", MAP(display_settings, select_width, KIND_U8)},
    {"color", MAP(display_settings, select_color, KIND_COLOR)},
    {nullptr, 0},
};
// Key and field names can differ: bg_color is stored in fill_color.
const struct struct_map section_keyboard[] = {
    {"font", MAP(disp_keyboard, font, KIND_FONT)},
    {"bg_key1", MAP(disp_keyboard, bg_key1, KIND_COLOR)},
    {"fg_key1", MAP(disp_keyboard, fg_key1, KIND_COLOR)},
    {"bg_key2", MAP(disp_keyboard, bg_key2, KIND_COLOR)},
    {"fg_key2", MAP(disp_keyboard, fg_key2, KIND_COLOR)},
    {"bg_key3", MAP(disp_keyboard, bg_key3, KIND_COLOR)},
    {"fg_key3", MAP(disp_keyboard, fg_key3, KIND_COLOR)},
    {"bg_color", MAP(disp_keyboard, fill_color, KIND_COLOR)},
    {nullptr, 0},
};
const struct struct_map section_listbox[] = {
    {"font", MAP(disp_listbox, font, KIND_FONT)},
    {"bg_color", MAP(disp_listbox, bg_color, KIND_COLOR)},
    {"fg_color", MAP(disp_listbox, fg_color, KIND_COLOR)},
    {"bg_select", MAP(disp_listbox, bg_select, KIND_COLOR)},
    {"fg_select", MAP(disp_listbox, fg_select, KIND_COLOR)},
    {nullptr, 0},
};
const struct struct_map section_scrollbar[] = {
    {"bg_color", MAP(disp_scrollbar, bg_color, KIND_COLOR)},
    {"fg_color", MAP(disp_scrollbar, fg_color, KIND_COLOR)},
    {nullptr, 0},
};
const struct struct_map section_xygraph[] = {
    {"bg_color", MAP(disp_xygraph, bg_color, KIND_COLOR)},
    {"fg_color", MAP(disp_xygraph, fg_color, KIND_COLOR)},
    {"axis_color", MAP(disp_xygraph, axis_color, KIND_COLOR)},
    {"grid_color", MAP(disp_xygraph, grid_color, KIND_COLOR)},
    {"point_color", MAP(disp_xygraph, point_color, KIND_COLOR)},
    {"outline_color", MAP(disp_xygraph, outline_color, KIND_COLOR)},
    {nullptr, 0},
};
// Serves both the bar graph and the trims, which share one record type. The short key fg_color is
// missing here because ini_handler sets the three foreground colours itself.
const struct struct_map section_bargraph[] = {
    {"bg_color", MAP(disp_bargraph, bg_color, KIND_COLOR)},
    {"fg_color_pos", MAP(disp_bargraph, fg_color_pos, KIND_COLOR)},
    {"fg_color_neg", MAP(disp_bargraph, fg_color_neg, KIND_COLOR)},
    {"fg_color_zero", MAP(disp_bargraph, fg_color_zero, KIND_COLOR)},
    {"outline_color", MAP(disp_bargraph, outline_color, KIND_COLOR)},
    {nullptr, 0},
};

// Stores value into the field of rec that the table names for key: 1 stored,
// 0 an unknown key, -1 a font name the path rule refuses (the font stays).
int assign_key(const struct struct_map *map, void *rec, const char *key, const char *value)
{
    // The first row whose name matches, in upper or lower case, decides.
    for (; map->str; map++) {
        if (strcasecmp(map->str, key) != 0)
            continue;
        // Undoes entry(): 0x4004 gives byte offset 4 here and kind 2 in the switch below.
        u8 *field = (u8 *)rec + (map->offset & 0x1FFF);
        switch (map->offset >> 13) {
        case KIND_U8: {
            // The cast keeps the low 8 bits, so a value of 300 is stored as 44. memcpy writes
            // through the byte pointer without assuming the field's type or alignment.
            u8 v = (u8)atoi(value);
            memcpy(field, &v, sizeof(v));
            break;
        }
        case KIND_S16: {
            s16 v = (s16)atoi(value);
            memcpy(field, &v, sizeof(v));
            break;
        }
        case KIND_COLOR: {
            u16 v = CONFIG_GetColor(value);
            memcpy(field, &v, sizeof(v));
            break;
        }
        case KIND_S32: {
            s32 v = atoi(value);
            memcpy(field, &v, sizeof(v));
            break;
        }
        case KIND_FONT: {
            // A refused name keeps the font there was.
            if (!safe_file_name(THEME_FILE, key, value))
                return -1;
            // Reached just for names safe_file_name accepts; what is stored is the number
            // FONT_GetFromString returns, not the name.
            u8 v = FONT_GetFromString(value);
            memcpy(field, &v, sizeof(v));
            break;
        }
        default:
            break;
        }
        return 1;
    }
    return 0;
}

// A style's key; 0 only for a font name the path rule refuses (the font stays).
int handle_label(struct LabelDesc *label, const char *key, const char *value)
{
    // Keys that match none of these branches change nothing and still count as accepted.
    if (strcasecmp(key, "font") == 0) {
        if (!safe_file_name(THEME_FILE, key, value))
            return 0;
        label->font = FONT_GetFromString(value);
    } else if (strcasecmp(key, "font_color") == 0) {
        label->font_color = CONFIG_GetColor(value);
    } else if (strcasecmp(key, "bg_color") == 0) {
        label->fill_color = CONFIG_GetColor(value);
    } else if (strcasecmp(key, "outline_color") == 0) {
        label->outline_color = CONFIG_GetColor(value);
    } else if (strcasecmp(key, "box_type") == 0) {
        // An unknown box type leaves the style as it was.
        if (strcasecmp(value, "none") == 0)
            label->style = LABEL_NO_BOX;
        else if (strcasecmp(value, "center") == 0)
            label->style = LABEL_CENTER;
        else if (strcasecmp(value, "fill") == 0)
            label->style = LABEL_FILL;
        else if (strcasecmp(value, "outline") == 0)
            label->style = LABEL_BOX;
    }
    return 1;
}

// Sets or clears the given bits and leaves the other flags alone.
void set_flag(struct display_settings *d, u8 flag, bool on)
{
    if (on)
        d->flags |= flag;
    else
        d->flags &= (u8)~flag;
}

// Called for each name and value of the theme file, with the display record as user. The section
// selects a key table and the sub-record that belongs to it. A key no table knows is reported on
// the console but returns 1, so a theme with unknown keys does not count as faulty.
int ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct display_settings *d = (struct display_settings *)user;

    // Text styles: "font" + any separator + the style name.
    if (strncasecmp(section, "font", 4) == 0 && strlen(section) >= 6) {
        // Skips "font" and one separator: "font_big" gives "big". The length test before it
        // ensures at least one character of name.
        const char *style = section + 5;
        for (int i = 0; i < NUM_LABEL_STYLES; i++) {
            if (strcasecmp(style, GUI_LabelStyleNames[i]) == 0) {
                return handle_label(&d->font[i], name, value);
            }
        }
        // 0 marks the line as an error, while reading goes on with the next one.
        tfp_printf("Couldn't parse font: %s\n", section);
        return 0;
    }
    // Here and down to "scrollbar" just the start of the section name is compared, so "general2"
    // matches too; the graph sections need the full name.
    if (strncasecmp(section, "general", 7) == 0) {
        if (strcasecmp(name, "bat_icon") == 0) {
            set_flag(d, SHOW_BAT_ICON, atoi(value) != 0);
            return 1;
        }
        // Accepted without storing anything, which keeps the console message below from appearing
        // for it.
        if (strcasecmp(name, "header_time") == 0)
            return 1;
        // assign_key's -1 must not be returned as it is, because the INI reader would stop there.
        // r > 0 turns it into 0: this line is an error, the rest is still read. A result of 0
        // falls through to the message at the end.
        if (int r = assign_key(section_general, &d->metrics, name, value))
            return r > 0;
    } else if (strncasecmp(section, "select", 6) == 0) {
        if (int r = assign_key(section_select, d, name, value))
            return r > 0;
    } else if (strncasecmp(section, "keyboard", 8) == 0) {
        if (int r = assign_key(section_keyboard, &d->keyboard, name, value))
            return r > 0;
    } else if (strncasecmp(section, "listbox", 7) == 0) {
        if (int r = assign_key(section_listbox, &d->listbox, name, value))
            return r > 0;
    } else if (strncasecmp(section, "scrollbar", 9) == 0) {
        if (int r = assign_key(section_scrollbar, &d->scrollbar, name, value))
            return r > 0;
    } else if (strcasecmp(section, "xygraph") == 0) {
        if (int r = assign_key(section_xygraph, &d->xygraph, name, value))
            return r > 0;
    } else if (strcasecmp(section, "bargraph") == 0 || strcasecmp(section, "trim") == 0) {
        const bool bar = strcasecmp(section, "bargraph") == 0;
        // Trims and bar graph differ just in the target record and in the flag that "transparent"
        // sets.
        struct disp_bargraph *graph = bar ? &d->bargraph : &d->trim;
        if (strcasecmp(name, "transparent") == 0) {
            set_flag(d, bar ? BAR_TRANSPARENT : TRIM_TRANSPARENT, atoi(value) != 0);
        } else if (strcasecmp(name, "fg_color") == 0) {
            const u16 c = CONFIG_GetColor(value);
            // One colour for positive, negative and zero. File order matters: a later fg_color_neg
            // line overrides its part, while an earlier one is overwritten here.
            graph->fg_color_pos = graph->fg_color_neg = graph->fg_color_zero = c;
        } else {
            assign_key(section_bargraph, graph, name, value);
        }
        return 1;
    }
    tfp_printf("Could not handle [%s] %s=%s\n", section, name, value);
    return 1;
}

}  // namespace

// Keeps the top 5, 6 and 5 bits of red, green and blue. FF8040 gives 31, 32 and 8, packed as
// 0xFC08. Text that does not start with a hexadecimal number gives 0, black.
u16 CONFIG_GetColor(const char *value)
{
    const u32 color = (u32)strtol(value, nullptr, 16);
    const u32 r = (color >> 19) & 0x1F;
    const u32 g = (color >> 10) & 0x3F;
    const u32 b = (color >> 3) & 0x1F;
    return (u16)(r << 11 | g << 5 | b);
}

u8 CONFIG_ReadDisplay(void)
{
    // Cleared and preset before reading, so a key the file lacks keeps its default and nothing
    // survives from an earlier theme.
    memset(&Display, 0, sizeof(Display));
    Display.font[DEFAULT_FONT].font = 7;
    // White in RGB565; the cleared record would give black text.
    Display.font[DEFAULT_FONT].font_color = 0xFFFF;
    // The mask makes a result of -1 come back as 255.
    return (u8)(CONFIG_IniParse(THEME_FILE, ini_handler, &Display) & 0xFF);
}
