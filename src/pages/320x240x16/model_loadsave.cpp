// The list page of models, templates, icons and layouts. Rows are built only
// while shown, each naming its entry from the file itself; a press released
// on a row (or Ok, for the row last selected) acts on it and goes back.
#include "pages/320x240x16/model_loadsave.h"

#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "config/model_library.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "screen/lcd.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LIST_X = 8;
constexpr u16 LIST_Y = 40;
constexpr u16 LIST_W = 200;
constexpr u16 LIST_H = 192;
constexpr u8 ROW_H = 24;
constexpr u16 ROW_W = 184;
constexpr u16 PREVIEW_X = 212;
constexpr u16 PREVIEW_Y = 88;
constexpr u16 OK_X = 272;
constexpr u16 OK_Y = 4;
// Model numbers are passed on as u8, which ends at 255.
constexpr int MAX_MODELS = 255;
// GUI_CreateScrollable is given the row count as u8, so a longer list would wrap around.
constexpr int MAX_ROWS = 255;                   // rows a list can hold
constexpr int FILE_NAME_LEN = 13;
constexpr int PATH_LEN = 32;
// sizeof counts the terminating NUL, which stands in for the slash: 8 letters + 1 = 9.
constexpr size_t ICON_PREFIX_LEN = sizeof(ICON_DIR);   // "modelico/"
static_assert((LIST_H + ROW_H / 2) / ROW_H == LOADSAVE_ROWS, "one label per row shown");

// Indexed by menu_type, so the order must match the values from LOAD_MODEL to LOAD_LAYOUT.
constexpr const char *TITLES[] = {_tr_noop("Load Model"), _tr_noop("Save Model as..."), _tr_noop("Load Model Template"), _tr_noop("Select Icon"),
                                  _tr_noop("Load Layout")};

// ---------------------------------------------------------------- module state
// Layout files listed before the model files on the layout list.
int layout_files;

// ---------------------------------------------------------------- private helpers
struct model_page &mp()
{
    return pagemem.u.model_page;
}

struct loadsave_obj &gp()
{
    return gui_objs.u.loadsave;
}

bool with_preview()
{
    // The same test decides about the Ok button and the selection callback; on the template and
    // layout lists a row is chosen by pressing it.
    return mp().menu_type == LOAD_MODEL || mp().menu_type == SAVE_MODEL || mp().menu_type == LOAD_ICON;
}

void model_file(char *path, int n)
{
    tfp_snprintf(path, PATH_LEN, "models/model%d.ini", n);
}

// Models are numbered without gaps as far as the list is concerned: counting stops at the first
// missing file, so with model1, model2 and model4 the result is 2.
int count_models()
{
    char path[PATH_LEN];
    int n = 0;
    while (n < MAX_MODELS) {
        model_file(path, n + 1);
        if (!fexists(path))
            break;
        n++;
    }
    return n;
}

// "%d: name" of a file with its "name" or "template" key, "%d: NONE" without one.
void file_row_text(char *text, int number, const char *path)
{
    char name[sizeof(Model.name)];
    if (CONFIG_ReadDisplayName(path, name, sizeof(name)))
        tfp_snprintf(text, LOADSAVE_TEXT_LEN, "%d: %s", number, name);
    else
        tfp_snprintf(text, LOADSAVE_TEXT_LEN, _tr("%d: NONE"), number);
}

void model_row_text(char *text, int number)
{
    // The current model is described from memory, not from its file, so a changed name shows
    // before it is saved.
    if (number == CONFIG_GetCurrentModel()) {
        tfp_snprintf(text, LOADSAVE_TEXT_LEN, "%d: %s%s", number, Model.name,
                     CONFIG_IsModelChanged() ? _tr(" (unsaved)") : "");
        return;
    }
    char path[PATH_LEN];
    model_file(path, number);
    file_row_text(text, number, path);
}

// Text of a file row of dir: numbered from 1, or "Unknown" when the file is gone.
void dir_row_text(char *text, const char *dir, int row)
{
    // The file is looked up anew whenever the row is built, since no list of names is kept.
    char entry[FILE_NAME_LEN];
    if (!CONFIG_FindFile(dir, ".ini", row, entry)) {
        strlcpy(text, _tr("Unknown"), LOADSAVE_TEXT_LEN);
        return;
    }
    char path[PATH_LEN];
    tfp_snprintf(path, sizeof(path), "%s/%s", dir, entry);
    file_row_text(text, row + 1, path);
}

// Turns a 0-based row into its entry. Models are numbered from 1; the icon list has "Default" in
// row 0, so its files start at row 1; the layout list has the layout files first and then the
// models: with 3 layout files, row 3 is model 1.
void row_text(char *text, int row)
{
    switch (mp().menu_type) {
    case LOAD_MODEL:
    case SAVE_MODEL:
        model_row_text(text, row + 1);
        break;
    case LOAD_TEMPLATE:
        dir_row_text(text, TEMPLATE_DIR, row);
        break;
    case LOAD_ICON: {
        char entry[FILE_NAME_LEN];
        if (row == 0)
            strlcpy(text, _tr("Default"), LOADSAVE_TEXT_LEN);
        else if (CONFIG_FindFile(ICON_DIR, ".pbm", row - 1, entry))
            strlcpy(text, entry, LOADSAVE_TEXT_LEN);
        else
            strlcpy(text, _tr("Unknown"), LOADSAVE_TEXT_LEN);
        break;
    }
    case LOAD_LAYOUT:
        if (row < layout_files) {
            dir_row_text(text, LAYOUT_DIR, row);
        } else {
            model_row_text(text, row - layout_files + 1);
            // "(M)" marks a layout taken from a model file. It is appended in the room left, so a
            // long name may cut it short.
            const size_t n = strlen(text);
            strlcpy(text + n, "(M)", LOADSAVE_TEXT_LEN - n);
        }
        break;
    default:
        text[0] = '\0';
        break;
    }
}

// The icon of row into iconstr (and the previewed model type); 1 when the row names an icon file.
int row_icon(int row)
{
    // Writes into the page's iconstr, which the preview image also uses. The result tells act()
    // whether that text may become the model's icon: the fallback pictures return 0 and so do not
    // end up in the record.
    char *icon = mp().iconstr;
    if (mp().menu_type == LOAD_ICON) {
        char entry[FILE_NAME_LEN];
        if (row == 0) {
            strlcpy(icon, fexists(CONFIG_GetIcon(Model.type)) ? CONFIG_GetIcon(Model.type) : NO_ICON_FILE,
                    sizeof(mp().iconstr));
        } else if (CONFIG_FindFile(ICON_DIR, ".pbm", row - 1, entry)) {
            CONFIG_ParseIconName(icon, entry);
            return 1;
        } else {
            strlcpy(icon, NO_ICON_FILE, sizeof(mp().iconstr));
        }
        return 0;
    }
    const int number = row + 1;
    char path[PATH_LEN];
    model_file(path, number);
    // An unreadable model file gets the placeholder picture, and none of the checks below apply.
    if (!CONFIG_ReadIconAndType(path, icon, &mp().modeltype)) {
        strlcpy(icon, NO_ICON_FILE, sizeof(mp().iconstr));
        return 0;
    }
    // The current model's own icon is already checked for its file.
    if (number == CONFIG_GetCurrentModel() && Model.icon[0]) {
        strlcpy(icon, CONFIG_GetCurrentIcon(), sizeof(mp().iconstr));
        return 0;
    }
    // A model without its own icon takes the one for its type, which the call above has filled in.
    // This comes before the file check so that the type's icon is checked too.
    if (!icon[0])
        strlcpy(icon, CONFIG_GetIcon(mp().modeltype), sizeof(mp().iconstr));
    if (!fexists(icon))
        strlcpy(icon, NO_ICON_FILE, sizeof(mp().iconstr));
    return 0;
}

// iconstr has to be filled before the image is replaced, since the widget is given that buffer.
void show_preview(int row)
{
    row_icon(row);
    GUI_ReplaceImage(&gp().preview, mp().iconstr, 0, 0);
}

void load_model(int number)
{
    // Choosing the current model again does not reread it, so unsaved changes survive.
    if (number == CONFIG_GetCurrentModel())
        return;
    // The order matters: the old model is saved before CONFIG_ReadModel replaces it, and the
    // protocol is shut down while the old model is still in place. Mixer and channels are then set
    // up for the new model before its protocol starts, so that it does not begin with the old
    // model's outputs.
    CONFIG_SaveModelIfNeeded();
    PROTOCOL_DeInit();
    CONFIG_ReadModel((u8)number);
    CONFIG_SaveTxIfNeeded();
    MIXER_Init();
    MIXER_CalcChannels();
    PROTOCOL_Init(0);
}

void act(int row)
{
    // Ok on an empty list arrives here with row 0 and total_items 0; it does nothing and the page
    // stays open.
    if (row < 0 || row >= mp().total_items)
        return;
    char entry[FILE_NAME_LEN];
    char path[PATH_LEN];
    switch (mp().menu_type) {
    case LOAD_MODEL:
        load_model(row + 1);
        break;
    case SAVE_MODEL:
        // The copy becomes the current model only once it is on file.
        if (CONFIG_WriteModel((u8)(row + 1)))
            CONFIG_ReadModel((u8)(row + 1));
        break;
    case LOAD_TEMPLATE:
        // The file may have gone since the list was drawn; then nothing is loaded, but the page
        // still closes.
        if (CONFIG_FindFile(TEMPLATE_DIR, ".ini", row, entry))
            CONFIG_ReadTemplate(entry);
        break;
    case LOAD_ICON:
        // An empty icon name means the default for the model's type, so row 0 stores no path.
        if (row == 0)
            Model.icon[0] = '\0';
        else if (row_icon(row))
            strlcpy(Model.icon, mp().iconstr, sizeof(Model.icon));
        break;
    case LOAD_LAYOUT:
        if (row < layout_files) {
            if (!CONFIG_FindFile(LAYOUT_DIR, ".ini", row, entry))
                break;
            tfp_snprintf(path, sizeof(path), "%s/%s", LAYOUT_DIR, entry);
        } else {
            // The reverse of the layout list's numbering: with 3 layout files, row 4 reads the
            // layout from model 2.
            model_file(path, row - layout_files + 1);
        }
        CONFIG_ReadLayout(path);
        break;
    default:
        break;
    }
    // Reached from each case, including those where a lookup or a write failed.
    PAGE_Pop();
}

// Gives the position of a label among the visible rows, or -1 for an object that is not one of
// them; selection_cb relies on the -1 to skip other labels.
int row_index(guiObject_t *obj)
{
    const guiLabel_t *label = (const guiLabel_t *)obj;
    const int i = (int)(label - gp().row);
    return i >= 0 && i < LOADSAVE_ROWS ? i : -1;
}

const char *row_text_cb(guiObject_t *obj, const void *data)
{
    (void)data;
    const int i = row_index(obj);
    return i >= 0 ? gp().text[i] : "";
}

void row_press_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    // -1 is the release. data holds the absolute row, so the right entry is found after scrolling
    // as well.
    if (press_type == -1)
        act((int)(uintptr_t)data);
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    // relrow picks one of LOADSAVE_ROWS widgets and text buffers, which are reused as the list
    // scrolls; absrow is the entry in the whole list.
    if (relrow >= LOADSAVE_ROWS)
        return;
    // Works on a copy, so the list box style does not leak into the shared font description.
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    desc.style = LABEL_LISTBOX;
    char *text = gp().text[relrow];
    text[0] = '\0';
    // Short lists are padded with blank rows: with 3 models, rows 3 to 7 have no text and no press
    // callback.
    const bool content = absrow < mp().total_items;
    if (content)
        row_text(text, absrow);
    GUI_CreateLabelBox(&gp().row[relrow], LIST_X, (u16)y, ROW_W, ROW_H, &desc, row_text_cb,
                       content ? row_press_cb : nullptr, (const void *)(uintptr_t)absrow);
}

void selection_cb(guiObject_t *obj)
{
    // The type is checked before the cast. Selecting something else, such as the Ok button, leaves
    // mp().selected alone, which is how Ok still knows the last row.
    if (!obj || obj->Type != Label || row_index(obj) < 0)
        return;
    const int row = (int)(uintptr_t)((guiLabel_t *)obj)->cb_data;
    if (row >= mp().total_items)
        return;
    mp().selected = (u16)row;
    if (with_preview())
        show_preview(row);
}

void ok_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    act(mp().selected);
}

// Counts the rows with content; returns the row to select.
int count_rows()
{
    int total = 0, selected = 0;
    const int current = CONFIG_GetCurrentModel();
    switch (mp().menu_type) {
    case LOAD_MODEL:
        total = count_models();
        break;
    case SAVE_MODEL:
        // One row more: the next free number, for a copy into a new file.
        total = count_models();
        if (total < MAX_MODELS)
            total++;
        break;
    case LOAD_TEMPLATE:
        total = CONFIG_CountFiles(TEMPLATE_DIR, ".ini", MAX_ROWS);
        break;
    case LOAD_ICON: {
        // One row less than the maximum, because "Default" takes the first. A negative count is
        // treated as no icons.
        const int icons = CONFIG_CountFiles(ICON_DIR, ".pbm", MAX_ROWS - 1);
        total = 1 + (icons > 0 ? icons : 0);
        // An icon path no longer than the directory prefix has no file name to look for. A match
        // at index 4 selects row 5, after "Default"; a missing file selects "Default".
        if (strlen(Model.icon) > ICON_PREFIX_LEN) {
            const int i = CONFIG_FindFileIndex(ICON_DIR, ".pbm", Model.icon + ICON_PREFIX_LEN, FILE_NAME_LEN);
            selected = i >= 0 ? i + 1 : 0;
        }
        break;
    }
    case LOAD_LAYOUT: {
        const int layouts = CONFIG_CountFiles(LAYOUT_DIR, ".ini", MAX_ROWS);
        layout_files = layouts > 0 ? layouts : 0;
        total = layout_files + count_models();
        // Models stand at the end of this list, so they are the ones cut off at the limit.
        if (total > MAX_ROWS)
            total = MAX_ROWS;
        const int i = CONFIG_FindFileIndex(LAYOUT_DIR, ".ini", "default.ini", sizeof("default.ini"));
        selected = i >= 0 ? i : 0;
        break;
    }
    default:
        break;
    }
    // Must come before the cast to u16 below, where -1 would become 65535 rows.
    if (total < 0)
        total = 0;
    // Rows are one less than the model number: current model 3 selects row 2. A number outside the
    // list selects the first row.
    if (mp().menu_type == LOAD_MODEL || mp().menu_type == SAVE_MODEL)
        selected = current >= 1 && current <= total ? current - 1 : 0;
    mp().total_items = (u16)total;
    return selected < total ? selected : 0;
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_LoadSaveInit(int page)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    // page is the kind of list here, not a page id; a value out of range opens the model list. It
    // is set first because count_rows() and the title depend on it.
    mp().menu_type = (u8)(page >= LOAD_MODEL && page <= LOAD_LAYOUT ? page : LOAD_MODEL);
    const int selected = count_rows();
    // Set here so that Ok has a valid row before the selection has moved.
    mp().selected = (u16)selected;
    PAGE_ShowHeader(_tr(TITLES[mp().menu_type]));

    // At least a screenful of rows is created, and row_cb leaves the surplus blank. With
    // total_items capped at 255 the cast to u8 loses nothing.
    const int rows = mp().total_items > LOADSAVE_ROWS ? mp().total_items : LOADSAVE_ROWS;
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, (u8)rows, row_cb, nullptr, nullptr,
                         nullptr);
    if (with_preview()) {
        // Fills iconstr, from which the next call takes the picture's size.
        row_icon(selected);
        u16 w = 0, h = 0;
        LCD_ImageDimensions(mp().iconstr, &w, &h);
        GUI_CreateImage(&gp().preview, PREVIEW_X, PREVIEW_Y, w, h, mp().iconstr);
        PAGE_CreateOkButton(OK_X, OK_Y, ok_cb);
        GUI_SelectionNotify(selection_cb);
    }
    // An empty list has just blank rows, so none is selected. Otherwise the starting row is
    // scrolled into view and gets the selection.
    if (mp().total_items)
        GUI_SetSelected(GUI_ShowScrollableRowCol(&gp().scrollable, selected, 0));
}
