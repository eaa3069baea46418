#ifndef MODEL_PAGE_H
#define MODEL_PAGE_H
// The model setup page: file actions, name, icon, model type, PPM input,
// protocol, channel count, transmitter power, fixed transmitter ID and bind.
// Its state record is shared with the swash, protocol, trainer and list pages.

#include "config/model.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/textselect.h"

struct model_page {
    char iconstr[24];           // the icon file chosen or previewed on the list page
    char fixed_id[7];           // the text of the fixed ID (the number keyboard's buffer)
    u8 file_state;              // the choice of the "File" selector
    u8 last_mixermode;
    u8 last_txpower;            // the last transmitter power chosen, kept across protocol changes
    u16 total_items;            // rows with content on the list page
    u8 menu_type;               // the list page's mode (enum loadSaveType)
    enum ModelType modeltype;   // type of the model previewed on the list page
    char name[24];              // the letter keyboard's buffer for the model name
    s32 kb_result;              // 1 when the keyboard was left with DONE, 0 with exit
    u16 selected;               // the list page's row last selected
};

#define MODELPAGE_LABELS 8

struct modelpage_obj {
    guiLabel_t label[MODELPAGE_LABELS];
    guiTextSelect_t file;
    guiButton_t name;
    guiButton_t icon;
    guiTextSelect_t type;
    guiTextSelect_t ppm;
    guiTextSelect_t proto;
    guiTextSelect_t numch;
    guiTextSelect_t power;
    guiButton_t fixed_id;
    guiButton_t bind;
    guiKeyboard_t keyboard;
};

// Enters PAGEID_MODEL.
void PAGE_ModelInit(int page);
// Low-priority tick while the page is shown (nothing to do).
void PAGE_ModelEvent(void);

#endif
