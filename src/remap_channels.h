#ifndef REMAP_CHANNELS_H
#define REMAP_CHANNELS_H
// Moves a model's channel assignments when the protocol's channel order
// differs from the order in which the model was written.

#include "common.h"

// Moves mixers, templates, limits, safety, data-log selection and source references from channel order oldmap to the current protocol's.
void RemapChannelsForProtocol(const u8 *oldmap);

#endif
