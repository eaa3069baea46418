// Writing the current model to its file (see model.h).
#include "config/model_file_private.h"

#include <cstring>

#include "config/language.h"
#include "config/save.h"
#include "config/tx.h"
#include "curves.h"
#include "datalog.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "protocol/protocol.h"

using namespace model_ini;

// ---------------------------------------------------------------- private helpers
namespace {

// Writes one section for each mixer that feeds channel dest, in array order, and adds their number
// to *written so that the caller knows whether to close the group with a blank line.
void write_mixers(FILE *fh, const struct Model *m, int dest, int *written)
{
    char str[NAME_LEN];
    for (int i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer *mix = &m->mixers[i];
        // A source whose low seven bits are 0 marks an unused slot, even if its inversion bit is
        // set.
        if (!(mix->src & 0x7f) || mix->dest != dest)
            continue;
        (*written)++;
        fprintf(fh, "[%s]\n", SECTION_MIXER);
        fprintf(fh, "%s=%s\n", "src", src_name(str, mix->src));
        // dest counts channels from 0, while source numbers have 0 for none and then the inputs,
        // so channel 0 is source NUM_INPUTS + 1.
        fprintf(fh, "%s=%s\n", "dest", src_name(str, (unsigned)mix->dest + NUM_INPUTS + 1));
        write_int(fh, mix, _secmixer, NUM_STR_ELEMS(_secmixer));
        // Written only when the bit is clear, so a mixer section without this key means that trim
        // is used.
        if (!(mix->flags & 0x10))
            fprintf(fh, "%s=%d\n", "usetrim", 0);
        unsigned mux = mix->flags & 0x0f;
        if (mux != MUX_REPLACE && mux < MUX_LAST)
            fprintf(fh, "%s=%s\n", "muxtype", MIXER_MUXTYPE_VAL[mux]);
        // The type byte also carries the smoothing flag, which has to be masked off before the
        // type can index the name table.
        unsigned ctype = mix->curve.type & 0x7f;
        if (ctype != CURVE_NONE && ctype <= CURVE_13POINT) {
            fprintf(fh, "%s=%s\n", "curvetype", MIXER_CURVETYPE_VAL[ctype]);
            int n = CURVE_NumPoints(&mix->curve);
            if (n > MAX_POINTS)
                n = MAX_POINTS;
            if (n > 0) {
                fprintf(fh, "%s=", "points");
                // The first point goes without a comma, giving a list such as -100,0,100 in the
                // form parse_partial_int_list reads.
                for (int j = 0; j < n; j++)
                    fprintf(fh, j ? ",%d" : "%d", mix->curve.points[j]);
                fprintf(fh, "\n");
            }
            if (mix->curve.type & CURVE_SMOOTHING)
                fprintf(fh, "%s=%d\n", "smooth", 1);
        }
    }
}

void write_model(FILE *fh, const struct Model *m)
{
    char str[NAME_LEN];
    // top level
    fprintf(fh, "%s=%s\n", "name", m->name);
    // Top-level keys have to come before the first section header, since a key belongs to the last
    // header above it.
    write_int(fh, m, _secnone, NUM_STR_ELEMS(_secnone));
    fprintf(fh, "%s=%s\n", "mixermode", STDMIXER_ModeName(m->mixer_mode));
    // The icon is stored with its folder prefix but written without it; a string shorter than the
    // prefix is written whole.
    if (m->icon[0])
        fprintf(fh, "%s=%s\n", "icon", m->icon + (strlen(m->icon) >= ICON_PREFIX_LEN ? ICON_PREFIX_LEN : 0));
    if (m->type != MODELTYPE_HELI && m->type < array_size(MODEL_TYPE_VAL))
        fprintf(fh, "%s=%s\n", "type", MODEL_TYPE_VAL[m->type]);

    // radio
    fprintf(fh, "[%s]\n", SECTION_RADIO);
    // A protocol number out of range is written under the first name rather than read past the
    // table.
    fprintf(fh, "%s=%s\n", "protocol", m->protocol < PROTOCOL_COUNT ? ProtocolNames[m->protocol] : ProtocolNames[0]);
    write_int(fh, m, _secradio, NUM_STR_ELEMS(_secradio));
    write_telemetry_type(fh, m);
    fprintf(fh, "%s=%s\n", "tx_power", RADIO_TX_POWER_VAL[m->tx_power < NUM_TX_POWER ? m->tx_power : TXPOWER_150mW]);
    fprintf(fh, "\n");

    // protocol options
    const char **opts = PROTOCOL_GetOptions();
    if (opts && opts[0]) {
        fprintf(fh, "[%s]\n", SECTION_PROTO_OPTS);
        for (int i = 0; i < NUM_PROTO_OPTS; i++) {
            // pos is the place of the option's name, and its value strings start right after it;
            // -1 means the protocol has no more options.
            int pos = option_index(opts, i);
            if (pos < 0)
                break;
            int nvals;
            const char *const *vals = &opts[pos + 1];
            // A numeric option is written as the stored number. For the others the stored number
            // picks a value string: with values "off" and "on", 1 is written as "on", and a number
            // outside the list is left out.
            if (option_is_numeric(vals, &nvals))
                fprintf(fh, "%s=%d\n", opts[pos], m->proto_opts[i]);
            else if (m->proto_opts[i] >= 0 && m->proto_opts[i] < nvals)
                fprintf(fh, "%s=%s\n", opts[pos], vals[m->proto_opts[i]]);
        }
        fprintf(fh, "\n");
    }

    // output channels and their mixers
    struct Limit default_limit;
    // The memcmp below also compares padding bytes, so they are zeroed before the defaults are
    // filled in.
    memset(&default_limit, 0, sizeof(default_limit));
    MIXER_SetDefaultLimit(&default_limit);
    for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
        const struct Limit *limit = &m->limits[i];
        int written = 0;
        if (memcmp(limit, &default_limit, sizeof(default_limit)) != 0 || m->templates[i] != MIXERTEMPLATE_NONE) {
            fprintf(fh, "[%s%d]\n", SECTION_CHANNEL, i + 1);
            if (limit->flags & CH_REVERSE)
                fprintf(fh, "%s=%d\n", "reverse", 1);
            write_int(fh, limit, _seclimit, NUM_STR_ELEMS(_seclimit));
            // The flag decides, not the value, so an enabled failsafe of 0 is still written.
            if (limit->flags & CH_FAILSAFE_EN)
                fprintf(fh, "%s=%d\n", "failsafe", limit->failsafe);
            // min is held as a positive amount below zero and written with its sign: 150 becomes
            // min=-150.
            if (limit->min != default_limit.min)
                fprintf(fh, "%s=%d\n", "min", -(int)limit->min);
            if (m->templates[i] != MIXERTEMPLATE_NONE && m->templates[i] < array_size(CHAN_TEMPLATE_VAL))
                fprintf(fh, "%s=%s\n", "template", CHAN_TEMPLATE_VAL[m->templates[i]]);
            write_mixers(fh, m, i, &written);
            fprintf(fh, "\n");
        } else {
            // A channel with default limits and no template gets no section of its own, but its
            // mixers are still written, as their "dest" key names the channel.
            write_mixers(fh, m, i, &written);
            if (written)
                fprintf(fh, "\n");
        }
    }

    // virtual channels and their mixers
    for (int i = 0; i < NUM_VIRT_CHANNELS; i++) {
        // templates holds the output channels first and the virtual channels after them.
        u8 tmpl = m->templates[NUM_OUT_CHANNELS + i];
        int written = 0;
        if (m->virtname[i][0] || tmpl != MIXERTEMPLATE_NONE) {
            fprintf(fh, "[%s%d]\n", SECTION_VIRTUAL, i + 1);
            // The precision stops the print at the array's size, so a name that fills it without a
            // terminator is not read past its end.
            if (m->virtname[i][0])
                fprintf(fh, "%s=%.*s\n", "name", (int)sizeof(m->virtname[i]), m->virtname[i]);
            if (tmpl != MIXERTEMPLATE_NONE && tmpl < array_size(CHAN_TEMPLATE_VAL))
                fprintf(fh, "%s=%s\n", "template", CHAN_TEMPLATE_VAL[tmpl]);
        }
        write_mixers(fh, m, NUM_OUT_CHANNELS + i, &written);
        if (written)
            fprintf(fh, "\n");
    }

    // PPM input
    unsigned ppm_mode = m->num_ppmin >> 6;
    // The top two bits of num_ppmin hold the mode and the low six the channel count: 0x48 is mode
    // 1 with 8 channels.
    if (ppm_mode != PPM_IN_OFF) {
        fprintf(fh, "[%s]\n", SECTION_PPMIN);
        fprintf(fh, "%s=%s\n", "mode", PPMIN_MODE_VAL[ppm_mode]);
        fprintf(fh, "%s=%d\n", "num_channels", m->num_ppmin & 0x3F);
        if (ppm_mode != PPM_IN_SOURCE)
            fprintf(fh, "%s=%s\n", "switch", src_name(str, m->train_sw));
        write_int(fh, m, _secppm, NUM_STR_ELEMS(_secppm));
        if (ppm_mode != PPM_IN_SOURCE) {
            for (int i = 0; i < NUM_PPM_CHANNELS; i++) {
                if (m->ppm_map[i] == -1)
                    continue;
                // In PPM_IN_TRAIN1 the map holds channel numbers from 0, shifted here to source
                // numbers; otherwise it holds the source itself. The u8 cast keeps an entry with
                // bit 0x80 set from becoming a huge number that src_name would turn into "None".
                unsigned src = ppm_mode == PPM_IN_TRAIN1 ? (u8)(m->ppm_map[i] + NUM_INPUTS + 1) : (u8)m->ppm_map[i];
                fprintf(fh, "%s%d=%s\n", "map", i + 1, src_name(str, src));
            }
        }
        fprintf(fh, "\n");
    }

    // trims
    for (int i = 0; i < NUM_TRIMS; i++) {
        const struct Trim *trim = &m->trims[i];
        if (!trim->src)
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TRIM, i + 1);
        // Sources 1 to 4 go out under their stick names, which get_source maps back to the same
        // numbers.
        fprintf(fh, "%s=%s\n", "src",
                (trim->src >= 1 && trim->src <= 4) ? tx_stick_names[trim->src - 1] : src_name(str, trim->src));
        write_int(fh, trim, _sectrim, NUM_STR_ELEMS(_sectrim));
        if (trim->sw)
            fprintf(fh, "%s=%s\n", "switch",
                    (trim->sw & 0x7f) < NUM_SOURCES ? INPUT_SourceNameAbbrevSwitchReal(str, trim->sw) : "None");
        if (trim->value[0] || trim->value[1] || trim->value[2])
            fprintf(fh, "%s=%d,%d,%d\n", "value", trim->value[0], trim->value[1], trim->value[2]);
    }

    // swash
    if (m->swash_type != SWASH_TYPE_NONE) {
        fprintf(fh, "[%s]\n", SECTION_SWASH);
        fprintf(fh, "%s=%s\n", "type", MIXER_SwashType(m->swash_type));
        if (m->swash_invert & 0x01)
            fprintf(fh, "%s=1\n", "ele_inv");
        if (m->swash_invert & 0x02)
            fprintf(fh, "%s=1\n", "ail_inv");
        if (m->swash_invert & 0x04)
            fprintf(fh, "%s=1\n", "col_inv");
        write_int(fh, m, _secswash, NUM_STR_ELEMS(_secswash));
    }

    // timers
    for (int i = 0; i < NUM_TIMERS; i++) {
        const struct Timer *timer = &m->timer[i];
        // Only a stopwatch without a source is skipped; a timer of another type is kept even when
        // it has no source.
        if (!timer->src && timer->type == TIMER_STOPWATCH)
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TIMER, i + 1);
        if (timer->type != TIMER_STOPWATCH && timer->type < TIMER_LAST)
            fprintf(fh, "%s=%s\n", "type", TIMER_TYPE_VAL[timer->type]);
        write_int(fh, timer, _sectimer, NUM_STR_ELEMS(_sectimer));
        if ((timer->type == TIMER_COUNTDOWN || timer->type == TIMER_COUNTDOWN_PROP) && timer->timer)
            fprintf(fh, "%s=%d\n", "time", timer->timer);
        if (timer->type == TIMER_PERMANENT && timer->val)
            fprintf(fh, "%s=%d\n", "val", (int)timer->val);
    }

    // telemetry alarms
    for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
        // This call fills str, which is printed below, so str must not be reused in between.
        // Skipped alarms leave gaps in the section numbers, so each alarm keeps its slot.
        if (!alarm_source_written(str, m->telem_alarm[i])[0])
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TELEMALARM, i + 1);
        fprintf(fh, "%s=%s\n", "source", str);
        if (m->telem_flags & (1 << i))
            fprintf(fh, "%s=%d\n", "above", 1);
        fprintf(fh, "%s=%d\n", "value", (int)m->telem_alarm_val[i]);
    }

    // data logger
    fprintf(fh, "[%s]\n", SECTION_DATALOG);
    fprintf(fh, "%s=%s\n", "switch", src_name(str, m->datalog.enable));
    fprintf(fh, "%s=%s\n", "rate", DATALOG_RateString(m->datalog.rate));
    // source is a bit map, eight items to a byte: item 10 is bit 2 of byte 1. Each set item that
    // has a name gets its own "source" line.
    for (int i = 0; i < DLOG_NUM_ITEMS; i++)
        if ((m->datalog.source[i / 8] & (1 << (i % 8))) && DATALOG_Source(str, i)[0])
            fprintf(fh, "%s=%s\n", "source", str);

    // safety
    fprintf(fh, "[%s]\n", SECTION_SAFETY);
    for (int i = 0; i < NUM_SOURCES; i++) {
        if (m->safety[i] == SAFE_NONE || m->safety[i] > SAFE_MAX)
            continue;
        // Source 0 is written as "Auto" because src_name would give the name for no source.
        fprintf(fh, "%s=%s\n", i == 0 ? "Auto" : src_name(str, (unsigned)i), SAFETY_VAL[m->safety[i]]);
    }

    write_layout(fh, m);
}

}  // namespace

// ---------------------------------------------------------------- public functions
int CONFIG_WriteModel(u8 model_num)
{
    char file[MODEL_PATH_LEN];
    get_model_file(file, model_num);
    struct SaveFile sf;
    // On failure no temporary file exists, so there is nothing to commit or clean up.
    if (!CONFIG_SaveBegin(&sf, file)) {
        tfp_printf("Couldn't open file: %s\n", file);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    // The language is switched off so that the names written do not depend on it, and on again
    // before the commit, so that both outcomes leave it on.
    CONFIG_EnableLanguage(0);
    write_model(sf.fh, &Model);
    CONFIG_EnableLanguage(1);
    // write_model does not check its prints; whether the text reached the disk is settled here,
    // and on failure the old file stays.
    if (!CONFIG_SaveCommit(&sf)) {
        tfp_printf("Couldn't open file: %s\n", file);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    return 1;
}

// Returns 1 in every case, so a failed write shows only in the messages CONFIG_WriteModel prints.
int CONFIG_SaveModelIfNeeded(void)
{
    if (CONFIG_IsModelChanged())
        CONFIG_WriteModel(Transmitter.current_model);
    return 1;
}
