#ifndef GUI_THEME_H
#define GUI_THEME_H
// The theme record Display: the named text styles (LabelDesc) and the colours
// of the focus frame, keyboard, lists, scrollbars, graphs and trims. Filled
// from media/config.ini at start-up (config/display); read-only for the GUI.

#include "common.h"

enum LabelType : u8 {
    LABEL_NO_BOX = 0,
    LABEL_CENTER = 1,
    LABEL_FILL = 2,
    LABEL_TRANSPARENT = 3,
    LABEL_LEFT = 4,
    LABEL_RIGHT = 5,
    LABEL_BOX = 6,
    LABEL_LISTBOX = 7,
};

struct LabelDesc {
    u8 font;                // font number; 0 = the "default" style's font
    enum LabelType style;
    u16 font_color;
    u16 fill_color;
    u16 outline_color;
};

// Indices of the named text styles in Display.font.
enum LabelStyle {
    DEFAULT_FONT = 0,
    MODELNAME_FONT,
    TITLE_FONT,
    BIGBOX_FONT,
    SMALLBOX_FONT,
    BATTERY_FONT,
    BATTALARM_FONT,
    TINY_FONT,
    MICRO_FONT,
    BOLD_FONT,
    NARROW_FONT,
    SMALL_FONT,
    BIGBOXNEG_FONT,
    SMALLBOXNEG_FONT,
    DIALOGTITLE_FONT,
    DIALOGBODY_FONT,
    NORMALBOX_FONT,
    NORMALBOXNEG_FONT,
    SECTION_FONT,
    TEXTSEL_FONT,
    BUTTON_FONT,
    NUM_LABEL_STYLES,
};

struct disp_keyboard {
    u16 fill_color;
    u16 fg_key1;
    u16 bg_key1;
    u16 fg_key2;
    u16 bg_key2;
    u16 fg_key3;
    u16 bg_key3;
    u8 font;
};

struct disp_listbox {
    u8 font;
    u16 bg_color;
    u16 fg_color;
    u16 bg_select;
    u16 fg_select;
    u16 bg_bar;
    u16 fg_bar;
};

struct disp_scrollbar {
    u16 bg_color;
    u16 fg_color;
};

struct disp_metrics {
    u8 header_height;
    u8 header_widget_height;
    u8 line_height;
    u8 line_space;
};

struct disp_bargraph {
    u16 bg_color;
    u16 fg_color_pos;
    u16 fg_color_neg;
    u16 fg_color_zero;
    u16 outline_color;
};

struct disp_xygraph {
    u16 bg_color;
    u16 fg_color;
    u16 grid_color;
    u16 axis_color;
    u16 point_color;
    u16 outline_color;
};

enum DispFlags : u8 {
    BAR_TRANSPARENT = 1,
    TRIM_TRANSPARENT = 2,
    SHOW_TIME = 64,
    SHOW_BAT_ICON = 128,
};

struct display_settings {
    struct LabelDesc font[NUM_LABEL_STYLES];
    struct disp_keyboard keyboard;
    struct disp_listbox listbox;
    struct disp_scrollbar scrollbar;
    struct disp_metrics metrics;
    struct disp_bargraph bargraph;
    struct disp_bargraph trim;
    struct disp_xygraph xygraph;
    u16 select_color;
    u8 select_width;
    u8 flags;               // DispFlags
};

// The theme, filled from media/config.ini at start-up (config/display).
extern struct display_settings Display;
// Names of the text styles, by LabelStyle index ("default", "modelname", ...).
extern const char *const GUI_LabelStyleNames[NUM_LABEL_STYLES];

#endif
