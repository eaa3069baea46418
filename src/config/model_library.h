#ifndef MODEL_LIBRARY_H
#define MODEL_LIBRARY_H
// The libraries models draw on: model templates in "template" (partial model
// files merged into the current model), model icons in "modelico", and the
// model-type names. Layout files are read by CONFIG_ReadLayout (model.h).

#include "config/model.h"

#define TEMPLATE_DIR "template"
#define LAYOUT_DIR "layout"
#define ICON_DIR "modelico"
#define NO_ICON_FILE "media/noicon.pbm"

// Applies the n-th (from 1) ".ini" file of "template" in directory order; 1 on success.
int CONFIG_ReadTemplateByIndex(u8 n);
// Merges "template/" + filename into the current model; 1 on success, 0 (partly applied) on failure.
int CONFIG_ReadTemplate(const char *filename);
// The built-in icon of a model type ("modelico/heli.pbm", ...).
const char *CONFIG_GetIcon(enum ModelType type);
// The current model's icon: its own file if it exists ("media/noicon.pbm"
// when it does not), else the built-in icon of its type.
const char *CONFIG_GetCurrentIcon(void);
// The model type named "heli", "plane" or "multi" (any case); heli, with a console line, for another name.
enum ModelType CONFIG_ParseModelType(const char *name);
// Name of the n-th (from 0) file of dir whose name ends in ext (any case), into name (13 bytes); 0 when there is none.
int CONFIG_FindFile(const char *dir, const char *ext, int n, char *name);
// Index (as CONFIG_FindFile counts) of the first file of dir whose name ends in ext and whose first len
// characters are those of name (any case); -1 when there is none.
int CONFIG_FindFileIndex(const char *dir, const char *ext, const char *name, size_t len);
// Number of files of dir whose name ends in ext (any case), at most max; -1 when dir cannot be read.
int CONFIG_CountFiles(const char *dir, const char *ext, int max);
// The value of the first "name" or "template" key of file's top section into value (size bytes); 0 when it has none.
int CONFIG_ReadDisplayName(const char *file, char *value, int size);
// The "icon" and "type" keys of a model file's top section: icon path into icon (24 bytes, empty when
// none or unusable) and the type (heli when none); 0 when the file cannot be read.
int CONFIG_ReadIconAndType(const char *file, char *icon, enum ModelType *type);

#endif
