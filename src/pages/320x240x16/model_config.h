#ifndef MODEL_CONFIG_H
#define MODEL_CONFIG_H
// The pages below the model setup: the helicopter swash, the protocol's
// options and the trainer/PPM input.

#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"

#define MODELCFG_ROWS 11

struct modelcfg_obj {
    guiLabel_t label[MODELCFG_ROWS];
    guiTextSelect_t value[MODELCFG_ROWS];
};

// Enters PAGEID_TYPECFG: the swash of a helicopter.
void PAGE_ModelConfigInit(int page);
// Enters PAGEID_PROTOCFG: the options of the model's protocol.
void PAGE_ModelProtoInit(int page);
// Enters PAGEID_TRAINCFG: the trainer or PPM input in the model's PPM mode.
void PAGE_TrainConfigInit(int page);

#endif
