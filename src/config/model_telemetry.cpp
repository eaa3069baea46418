// How the model file names telemetry values: the type its names are written under, and what it can write.
#include "config/model_file_private.h"

#include <strings.h>

#include "datalog.h"
#include "misc.h"
#include "protocol/protocol.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

// A telemetry value is named by the telemetry type in force. A protocol with
// telemetry sets that type when it is loaded; one without leaves it as it was,
// so the file of such a model says which type its names are written under
// ([radio] "telemetry") and reads back into the same ids whatever protocol
// came before. A value the type cannot name (or an alarm the reader cannot
// take back) is not written.
const char *const TELEM_TYPE_VAL[] = {"FrSky", "DEVO", "DSM"};   // TELEM_FRSKY, TELEM_DEVO, TELEM_DSM
static_assert(TELEM_FRSKY == 0 && TELEM_DEVO == 1 && TELEM_DSM == 2);

}  // namespace

// ---------------------------------------------------------------- private helpers
namespace {

bool is_telem_box(u8 src) { return src >= BOX_FIRST_TELEM && src < BOX_FIRST_CHANNEL; }

// Whether the model's boxes, alarms or logged items name telemetry values.
bool names_telemetry(const struct Model *m)
{
    for (const struct elem &e : m->pagecfg2.elem)
        if (ELEM_USED(e) && (ELEM_TYPE(e) == ELEM_SMALLBOX || ELEM_TYPE(e) == ELEM_BIGBOX) && is_telem_box(e.src))
            return true;
    for (u8 id : m->telem_alarm)
        if (id)
            return true;
    for (int i = DLOG_TELEMETRY; i < DLOG_INPUTS; i++)
        if (m->datalog.source[i / 8] & (1 << (i % 8)))
            return true;
    return false;
}

}  // namespace

namespace model_ini {

// A box source as written: a telemetry value without a name in the type in force is none.
u8 box_source_written(u8 src)
{
    char str[NAME_LEN];
    return is_telem_box(src) && !TELEMETRY_Name(str, src - BOX_FIRST_TELEM + 1)[0] ? 0 : src;
}

// Short name of an alarm's value as written, empty when the reader would not take it back.
const char *alarm_source_written(char *str, u8 id)
{
    str[0] = '\0';
    return id >= 1 && id <= TELEMETRY_GetNumTelemSrc() ? TELEMETRY_ShortName(str, id) : str;
}

// [radio] "telemetry": the type the file's names are written under, for a protocol that sets none.
void write_telemetry_type(FILE *fh, const struct Model *m)
{
    if (PROTOCOL_GetTelemetryState() == PROTO_TELEM_UNSUPPORTED && names_telemetry(m))
        fprintf(fh, "%s=%s\n", "telemetry", TELEM_TYPE_VAL[TELEMETRY_Type()]);
}

int read_telemetry_type(const char *value)
{
    int i = find_name(TELEM_TYPE_VAL, NUM_STR_ELEMS(TELEM_TYPE_VAL), value, strcasecmp);
    if (i < 0)
        tfp_printf("Unknown telemetry type: %s\n", value);
    else if (PROTOCOL_GetTelemetryState() == PROTO_TELEM_UNSUPPORTED)
        TELEMETRY_SetType(i);      // a protocol with telemetry has set its own type
    return 1;
}

}  // namespace model_ini
