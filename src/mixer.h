#ifndef MIXER_H
#define MIXER_H
// The mixer: inputs, mixer table, trims, swash outputs and the output stage,
// run every 5 ms into `Channels`; plus the record accessors and the table
// maintenance used by the editors and the model file.

#include "common.h"
#include "config/model.h"

// Steps of the output stage (MIXER_GetChannel, MIXER_ApplyLimits).
enum LimitMask {
    APPLY_REVERSE = 0x01,
    APPLY_LIMITS = 0x02,
    APPLY_SAFETY = 0x04,
    APPLY_SUBTRIM = 0x08,
    APPLY_SCALAR = 0x10,
    APPLY_SPEED = 0x80,
    APPLY_ALL = 0xff,
};

#define MIXER_SRC(src) ((src) & 0x7f)
#define MIXER_SRC_IS_INV(src) (((src) & 0x80) != 0)
#define MIXER_MUX(m) ((enum MuxType)((m)->flags & 0x0f))
#define MIXER_APPLY_TRIM(m) (((m)->flags & 0x10) != 0)
#define MIXER_TRIM_FLAG 0x10

// Final value of output channels 1..12, written at the end of every pass.
extern volatile s32 Channels[NUM_OUT_CHANNELS];

// ---------------------------------------------------------------- evaluation
// Zeroes Channels and the input array.
void MIXER_Init(void);
// One full pass: inputs, mixer table, swash outputs, output stages.
void MIXER_CalcChannels(void);
// The input array, indexed by source number (58 entries).
volatile s32 *MIXER_GetInputs(void);
// Output (0..11) or virtual (12..21) channel with the output-stage steps in flags (LimitMask).
s32 MIXER_GetChannel(unsigned channel, unsigned flags);
// Applies one mixer to the value array raw; orig_value is the destination at the start of the pass, or null.
void MIXER_ApplyMixer(const struct Mixer *mixer, volatile s32 *raw, const s32 *orig_value);
// Output stage of one channel with the given limit; channels (previous outputs) may be null.
s32 MIXER_ApplyLimits(unsigned channel, const struct Limit *limit, volatile s32 *raw, volatile s32 *channels,
                      unsigned flags);
// Swash output cycnum 1..3 from virtual channels 1..3.
s32 MIXER_CreateCyclicOutput(volatile s32 *raw, unsigned cycnum);
// Stick-mode mapping of inputs 1..4; other numbers pass unchanged.
unsigned MIXER_MapChannel(unsigned channel);
// Value of source idx (no inversion bit); channels through the output stage with opts.
s32 MIXER_GetSourceVal(unsigned idx, unsigned opts);
// Whether source src (with inversion bit) is on: value with safety above -9000; 0 for src 0.
int MIXER_SourceAsBoolean(unsigned src);
// Copies inputs 1..27 that moved by more than threshold into cache; returns whether any did.
int MIXER_GetCachedInputs(s32 *cache, unsigned threshold);

// ---------------------------------------------------------------- trims
// Active value of trim i (selected by its switch).
s8 *MIXER_GetTrim(unsigned i);
// Effect of trim i on the channel scale.
s32 MIXER_GetTrimValue(unsigned i);
// Whether any trim acts on source src.
int MIXER_SourceHasTrim(unsigned src);
// (Re)registers the trim buttons of the current model.
void MIXER_RegisterTrimButtons(void);
// Trim-button callback: moves or switches the trims of the buttons in the mask; returns 1.
u32 MIXER_UpdateTrim(u32 buttons, u32 flags, void *data);

// ---------------------------------------------------------------- mixer table
// Copies up to count used mixers of destination ch into mixers, in table order; returns the number.
unsigned MIXER_GetMixers(unsigned ch, struct Mixer *mixers, unsigned count);
// Replaces the mixers of mixers[0].dest by the count given (count 0: only compact and order); 0 = no room.
int MIXER_SetMixers(const struct Mixer *mixers, unsigned count);
// Template of channel ch (0..21).
unsigned MIXER_GetTemplate(unsigned ch);
void MIXER_SetTemplate(unsigned ch, unsigned value);
// Limit of output channel ch, or null when ch > 11.
struct Limit *MIXER_GetLimit(unsigned ch);
// Copies limit into output channel ch; nothing when ch > 11.
void MIXER_SetLimit(unsigned ch, const struct Limit *limit);
// Makes mixer a one-to-one mixer of input ch+1 into output ch.
void MIXER_InitMixer(struct Mixer *mixer, unsigned ch);
// End points 150 %, scale 100 %, no negative scale.
void MIXER_SetDefaultLimit(struct Limit *limit);
struct Mixer *MIXER_GetAllMixers(void);
struct Trim *MIXER_GetAllTrims(void);
// "None", "Simple", "Expo&DR", "Complex", "Cyclic1".."Cyclic3", else "Unknown".
const char *MIXER_TemplateName(unsigned tmpl);
// "None", "120", "120X", "140", "90", else "".
const char *MIXER_SwashType(unsigned type);

#endif
