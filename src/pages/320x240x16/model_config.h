#ifndef MODEL_CONFIG_H
#define MODEL_CONFIG_H
// The swash, protocol options and trainer pages of the model setup.

#include "gui/gui.h"

struct modelcfg_obj {
};

// Enters PAGEID_TYPECFG.
void PAGE_ModelConfigInit(int page);
// Enters PAGEID_PROTOCFG.
void PAGE_ModelProtoInit(int page);
// Enters PAGEID_TRAINCFG.
void PAGE_TrainConfigInit(int page);

#endif
