#ifndef MODEL_LIBRARY_H
#define MODEL_LIBRARY_H
// The libraries models draw on: model icons in "modelico" (and, with the
// model pages, templates and layouts).

#include "config/model.h"

// The built-in icon of a model type ("modelico/heli.pbm", ...).
const char *CONFIG_GetIcon(enum ModelType type);
// The current model's icon: its own file if it exists ("media/noicon.pbm"
// when it does not), else the built-in icon of its type.
const char *CONFIG_GetCurrentIcon(void);

#endif
