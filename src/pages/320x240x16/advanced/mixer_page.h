#ifndef ADVANCED_MIXER_PAGE_H
#define ADVANCED_MIXER_PAGE_H
// The channel list of the mixer, and the state shared by the mixer editor
// pages (channel list, template editor, curve editor): they work on one
// channel at a time through `struct mixer_page` in pagemem.

#include "buttons.h"
#include "config/model.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/scrollable.h"

#define MIXPAGE_WORK_MIXERS 10      // mixers one channel can have in the template editor
#define MIXPAGE_LIST_ROWS 8         // channel rows on screen at once

// The curve being edited by the curve editor.
struct curve_edit {
    buttonAction_t action;      // not registered by this build's curve editor
    struct Curve curve;         // working copy
    struct Curve *curveptr;     // the curve being edited (inside the working mixers)
    s8 pointnum;                // current point; -1 = both sides of an expo or dead-band curve
    u8 reverse;                 // mirror the preview: the mixer's source is inverted
};

struct mixer_page {
    buttonAction_t action;      // not registered by this build's mixer pages
    guiObject_t *firstObj;      // first widget of the template body
    struct Mixer mixer[MIXPAGE_WORK_MIXERS];   // working copy of the channel's mixers
    struct Mixer *mixer_ptr[4]; // the Expo&DR rates (high, mid, low)
    struct Mixer *cur_mixer;    // the mixer shown by the Complex editor
    struct Limit limit;         // the channel's output stage, for the Complex preview
    u8 max_scroll;              // not used by this screen's pages
    u8 channel;                 // 0..11 output, 12..21 virtual channel
    u8 num_mixers;              // working mixers that are saved
    u8 num_complex_mixers;
    u8 link_curves;             // bit 0: mid rate takes the high rate's curve; bit 1: low rate
    u8 entries_per_page;        // not used by this screen's pages
    s32 raw[NUM_SOURCES];       // private copy of the mixer inputs for the previews
    u8 list[NUM_CHANNELS];      // for reordering
    enum TemplateType cur_template;
    struct curve_edit edit;
};

struct advmixer_obj {
    guiButton_t testico;        // the channel monitor
    guiButton_t reorderico;     // the channel reorder
    guiScrollable_t scrollable;
    guiButton_t name[MIXPAGE_LIST_ROWS];        // output channel or nameable virtual channel
    guiLabel_t namelbl[MIXPAGE_LIST_ROWS];      // virtual channel taken by the swash
    guiButton_t tmpl[MIXPAGE_LIST_ROWS];
    guiLabel_t src[MIXPAGE_LIST_ROWS];
    guiLabel_t sw1[MIXPAGE_LIST_ROWS];
    guiLabel_t sw2[MIXPAGE_LIST_ROWS];
    guiKeyboard_t keyboard;
};

// Enters PAGEID_MIXER.
void PAGE_MixerInit(int page);
// Back to power-on: the list opens on its first row again.
void PAGE_MixerPowerOn(void);

// Display name of channel data (0..21): swash names, protocol stick order,
// "!" for a reversed output channel. Also a label text callback for other pages.
const char *MIXPAGE_ChanNameProtoCB(guiObject_t *obj, const void *data);
// Plain source name of channel data (0..21).
const char *MIXPAGE_ChannelNameCB(guiObject_t *obj, const void *data);
// Rebuilds the template editor for cur_template (with its title row when show_header).
void MIXPAGE_ChangeTemplate(int show_header);
// Redraws the previews of the template shown.
void MIXPAGE_RedrawGraphs(void);
// The stepping rule of the mixer pages' value selectors (step 1, large step longstep), applied only
// when a step is asked for: drawing never changes a value. *changed, when given: whether it moved.
int MIXPAGE_Step(int value, int min, int max, int dir, int longstep, bool *changed);
// Value selector callback for the s8 at data: -100..100, step 1, large step 5, "%d".
const char *PAGEMIXER_SetNumberCB(guiObject_t *obj, int dir, void *data);

// Loads channel ch into the template editor's state and pushes the editor.
void MIXPAGE_EditTemplate(unsigned ch);
// The shared state when it belongs to an editing session opened by the mixer pages.
struct mixer_page *MIXPAGE_Session(void);

#endif
