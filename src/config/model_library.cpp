// The model library: templates merged into the current model, model icons
// and model-type names, and the small directory and file look-ups the
// load/save pages list them with.
#include "config/model_library.h"

#include <cstring>
#include <strings.h>

#include "config/ini.h"
#include "config/language.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {
// Indexed by ModelType, so the entries must stay in the order of that enum.
constexpr const char *TYPE_ICONS[] = {"modelico/heli.pbm", "modelico/plane.pbm", "modelico/multi.pbm"};
constexpr const char ICON_PREFIX[] = ICON_DIR "/";
constexpr int FILE_NAME_LEN = 13;                   // names as the file system lists them, with the terminator
constexpr int TEMPLATE_PATH_LEN = sizeof(TEMPLATE_DIR) + FILE_NAME_LEN;
// sizeof(ICON_DIR) already counts a terminator, so the further 1 is for the slash: 24 - 9 - 1 =
// 14.
constexpr size_t MAX_ICON_NAME = sizeof(Model.icon) - sizeof(ICON_DIR) - 1;   // 14: "modelico/" + name fit

// ---------------------------------------------------------------- private helpers
bool has_extension(const char *name, const char *ext)
{
    const size_t n = strlen(name), e = strlen(ext);
    // The length test comes first, as a name shorter than the extension would put the pointer
    // before its start.
    return n >= e && strcasecmp(name + n - e, ext) == 0;
}

// found tells a name line with an empty value from a file that has no name line.
struct DisplayName {
    char *value;
    int size;
    bool found;
};

int display_name_handler(void *user, const char *section, const char *name, const char *value)
{
    DisplayName *d = static_cast<DisplayName *>(user);
    if (section[0])
        return -1;      // past the top section
    if (strcasecmp(name, "name") != 0 && strcasecmp(name, "template") != 0)
        return 1;
    strlcpy(d->value, value, (size_t)d->size);
    d->found = true;
    return -1;
}

struct IconAndType {
    const char *file;
    char *icon;
    enum ModelType type;
};

int icon_type_handler(void *user, const char *section, const char *name, const char *value)
{
    IconAndType *it = static_cast<IconAndType *>(user);
    if (section[0])
        return -1;
    if (strcasecmp(name, "icon") == 0) {
        // A rejected value leaves the icon field as it was, which is empty unless an earlier icon
        // line was accepted.
        if (value[0] && strlen(value) <= MAX_ICON_NAME && safe_file_name(it->file, name, value))
            CONFIG_ParseIconName(it->icon, value);
    } else if (strcasecmp(name, "type") == 0) {
        it->type = CONFIG_ParseModelType(value);
    }
    return 1;
}
}  // namespace

// ---------------------------------------------------------------- public functions

int CONFIG_FindFile(const char *dir, const char *ext, int n, char *name)
{
    if (!FS_OpenDir(dir))
        return 0;
    char entry[FILE_NAME_LEN];
    int found = 0;
    while (FS_ReadDir(entry)) {
        // n is zero-based and drops only on a matching extension, because && skips the decrement
        // otherwise. With n = 2 the matches see 2, 1, 0, so the third one is copied. Without a
        // hit, name stays untouched.
        if (has_extension(entry, ext) && n-- == 0) {
            strlcpy(name, entry, FILE_NAME_LEN);
            found = 1;
            break;
        }
    }
    FS_CloseDir();
    return found;
}

// Counts matching files from 0, as CONFIG_FindFile does. Only the first len characters are
// compared, ignoring case, so "abc" with len 3 also finds "abcd.ini". A directory that can't be
// opened and a name not found both give -1.
int CONFIG_FindFileIndex(const char *dir, const char *ext, const char *name, size_t len)
{
    if (!FS_OpenDir(dir))
        return -1;
    char entry[FILE_NAME_LEN];
    int index = -1;
    for (int i = 0; index < 0 && FS_ReadDir(entry);) {
        if (!has_extension(entry, ext))
            continue;
        if (strncasecmp(entry, name, len) == 0)
            index = i;
        i++;
    }
    FS_CloseDir();
    return index;
}

int CONFIG_CountFiles(const char *dir, const char *ext, int max)
{
    if (!FS_OpenDir(dir))
        return -1;
    char entry[FILE_NAME_LEN];
    int count = 0;
    // The limit is tested before the next read, so the count never passes a positive max. An empty
    // directory gives 0, an unopened one -1.
    while (count < max && FS_ReadDir(entry)) {
        if (has_extension(entry, ext))
            count++;
    }
    FS_CloseDir();
    return count;
}

int CONFIG_ReadTemplateByIndex(u8 n)
{
    if (!FS_OpenDir(TEMPLATE_DIR)) {
        tfp_printf("Failed to read dir 'template'\n");
        return 0;
    }
    char entry[FILE_NAME_LEN];
    int seen = 0;
    // n is one-based here. With n = 3 the loop ends as the third match raises seen to 3, so entry
    // still holds that file's name.
    while (seen < n && FS_ReadDir(entry)) {
        if (has_extension(entry, ".ini"))
            seen++;
    }
    FS_CloseDir();
    // For n = 0 the loop never ran and entry was never filled, so it must not be used.
    if (n == 0 || seen < n) {
        tfp_printf("Failed to find template #%d\n", n);
        return 0;
    }
    return CONFIG_ReadTemplate(entry);
}

int CONFIG_ReadTemplate(const char *filename)
{
    char path[TEMPLATE_PATH_LEN + 8];
    // An overlong name is cut to fit here, then refused by the length test before the cut path is
    // looked up.
    tfp_snprintf(path, sizeof(path), "%s/%s", TEMPLATE_DIR, filename);
    // A file that is not there cannot replace the model's mixers: nothing is cleared.
    if (strlen(filename) >= FILE_NAME_LEN + 4 || !fexists(path)) {
        tfp_printf("Failed to parse Model file: %s\n", path);
        return 0;
    }
    // Must precede the merge, which clears nothing itself and would otherwise mix the template
    // with the old settings.
    clear_model(0);
    u8 automap = 0;
    // On failure the remap and mixer steps are skipped, and Model keeps the defaults plus the
    // lines already merged.
    if (CONFIG_MergeModelFile(path, &automap)) {
        tfp_printf("Failed to parse Model file: %s\n", path);
        return 0;
    }
    if (automap)
        RemapChannelsForProtocol(EATRG);
    MIXER_RegisterTrimButtons();
    STDMIXER_Preset();
    // Read after the merge, since the template may have set the mixer mode.
    if (Model.mixer_mode == MIXER_STANDARD)
        STDMIXER_SetChannelOrderByProtocol();
    return 1;
}

const char *CONFIG_GetIcon(enum ModelType type)
{
    // One unsigned comparison catches every value outside the table; those get the first icon.
    const unsigned t = (unsigned)type;
    return TYPE_ICONS[t < array_size(TYPE_ICONS) ? t : 0];
}

const char *CONFIG_GetCurrentIcon(void)
{
    // The model's own icon wins over its type's. If it is refused or missing, the result is
    // NO_ICON_FILE, not the type icon.
    if (Model.icon[0]) {
        // Whoever set the icon, its name must keep to the path rule before the file is opened.
        const size_t dir_len = sizeof(ICON_PREFIX) - 1;
        if (strncmp(Model.icon, ICON_PREFIX, dir_len) != 0 || !safe_file_name("Model", "icon", Model.icon + dir_len))
            return NO_ICON_FILE;
        return fexists(Model.icon) ? Model.icon : NO_ICON_FILE;
    }
    return CONFIG_GetIcon(Model.type);
}

enum ModelType CONFIG_ParseModelType(const char *name)
{
    // The table index is returned as the enum value, so MODEL_TYPE_VAL must follow the order of
    // ModelType.
    for (unsigned i = 0; i < array_size(MODEL_TYPE_VAL); i++) {
        if (strcasecmp(name, MODEL_TYPE_VAL[i]) == 0)
            return (enum ModelType)i;
    }
    tfp_printf("Unknown model type: %s\n", name);
    return MODELTYPE_HELI;
}

int CONFIG_ReadDisplayName(const char *file, char *value, int size)
{
    DisplayName d = {value, size, false};
    // Emptied before parsing, so callers get an empty string when no name is found; size must be
    // at least 1.
    value[0] = '\0';
    CONFIG_IniParse(file, display_name_handler, &d);
    return d.found ? 1 : 0;
}

int CONFIG_ReadIconAndType(const char *file, char *icon, enum ModelType *type)
{
    // The preset type is what a file without a type line reports.
    IconAndType it = {file, icon, MODELTYPE_HELI};
    icon[0] = '\0';
    const int res = CONFIG_IniParse(file, icon_type_handler, &it);
    *type = it.type;
    // Only a parser result of -1 counts as failure; icon and type are written in either case.
    return res == -1 ? 0 : 1;
}
