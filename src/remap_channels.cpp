// Channel remapping between two channel orders (see remap_channels.h).
#include "remap_channels.h"

#include <cstring>

#include "config/model.h"
#include "datalog.h"
#include "inputs.h"
#include "mixer.h"
#include "protocol/protocol.h"

namespace {

constexpr u8 BOX_CHANNEL1 = 63;          // box source of output channel 1
constexpr u8 BARGRAPH_CHANNEL1 = 1;      // bar graph source of output channel 1

// A reference to output channel k+1 (k < 5), counted from offset, moves to its new position.
void _map_inp(const u8 *chmap, u8 *val, unsigned offset)
{
    // A value outside the window stays as it is, so 0 and references to other sources survive;
    // with offset 28 and chmap[0] = 2, 28 becomes 30.
    if (*val >= offset && *val < offset + PROTO_MAP_LEN)
        *val = (u8)(offset + chmap[*val - offset]);
}

// The same for a source number (output channel 1 is source 28).
void map_inp(const u8 *chmap, u8 *val)
{
    _map_inp(chmap, val, FIRST_CHANNEL_SOURCE);
}

unsigned elem_type(const struct elem *e)
{
    // The three bytes join low byte first, which puts the type in bits 2 to 5 of blob[2]: 0x0C
    // there gives type 3.
    u32 blob = e->blob[0] | (e->blob[1] << 8) | (e->blob[2] << 16);
    return (blob >> 18) & 0x0F;
}

int datalog_bit(const struct datalog *log, unsigned idx)
{
    // Eight flags per byte, lowest bit first: idx 10 is bit 2 of source[1].
    return (log->source[idx / 8] >> (idx % 8)) & 1;
}

} // namespace

void RemapChannelsForProtocol(const u8 *oldmap)
{
    const u8 *map = PROTOCOL_ChannelMap(Model.protocol);
    // Without both orders there is nothing to translate, and the same table on both sides means no
    // move.
    if (!oldmap || !map || oldmap == map)
        return;

    // chmap[i]: the new position of what old position i carried.
    u8 chmap[PROTO_MAP_LEN];
    for (int i = 0; i < PROTO_MAP_LEN; i++) {
        // An entry that the new order lacks keeps its position.
        chmap[i] = (u8)i;
        for (int j = 0; j < PROTO_MAP_LEN; j++) {
            // If oldmap[0] is found at map[2], chmap[0] becomes 2.
            if (map[j] == oldmap[i]) {
                chmap[i] = (u8)j;
                break;
            }
        }
    }

    for (int i = 0; i < NUM_MIXERS; i++) {
        struct Mixer *m = &Model.mixers[i];
        // The first mixer without a source ends the list.
        if (m->src == 0)
            break;
        if (m->dest < PROTO_MAP_LEN)
            m->dest = chmap[m->dest];
    }

    u8 templates[NUM_CHANNELS];
    struct Limit limits[NUM_OUT_CHANNELS];
    u8 safety[NUM_SOURCES];
    struct datalog log;
    // The loop below reads from copies, because writing entry j in place could destroy an old
    // value not yet moved.
    memcpy(templates, Model.templates, sizeof(templates));
    memcpy(limits, Model.limits, sizeof(limits));
    memcpy(safety, Model.safety, sizeof(safety));
    memcpy(&log, &Model.datalog, sizeof(log));
    for (int i = 0; i < PROTO_MAP_LEN; i++) {
        int j = chmap[i];
        Model.templates[j] = templates[i];
        Model.limits[j] = limits[i];
        // Safety is indexed by source number, hence the shift to the first channel source.
        Model.safety[FIRST_CHANNEL_SOURCE + j] = safety[FIRST_CHANNEL_SOURCE + i];
        DATALOG_ApplyMask(DLOG_CHANNELS + j, datalog_bit(&log, DLOG_CHANNELS + i));
    }

    for (int i = 0; i < NUM_TRIMS; i++) {
        map_inp(chmap, &Model.trims[i].src);
        map_inp(chmap, &Model.trims[i].sw);
    }
    for (int i = 0; i < NUM_TIMERS; i++) {
        map_inp(chmap, &Model.timer[i].src);
        map_inp(chmap, &Model.timer[i].resetsrc);
    }
    for (int i = 0; i < NUM_ELEMS; i++) {
        struct elem *e = &Model.pagecfg2.elem[i];
        // Each element type numbers channel 1 differently: if chmap[0] is 1, a toggle goes from 28
        // to 29, a box from 63 to 64 and a bar from 1 to 2.
        switch (elem_type(e)) {
        case ELEM_TOGGLE:
            map_inp(chmap, &e->src);
            break;
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            _map_inp(chmap, &e->src, BOX_CHANNEL1);
            break;
        case ELEM_BAR:
            _map_inp(chmap, &e->src, BARGRAPH_CHANNEL1);
            break;
        default:
            break;
        }
    }

    // This comes last, once the model holds the new channel positions.
    MIXER_SetMixers(nullptr, 0);
}
