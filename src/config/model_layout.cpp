// The layout section of a model file ([gui-320x240]: main-page elements and quick pages) and layout files.
#include "config/model_file_private.h"

#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "inputs.h"
#include "misc.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"
#include "ui.h"

using namespace model_ini;

// ---------------------------------------------------------------- constants
#define NUM_LAYOUT_TYPES 9

namespace {

// Converts the main-page elements and quick pages in pagecfg2 to and from text lines. Writing
// walks the element table from the front; reading handles one line at a time and puts each element
// into the first unused slot, so file order becomes table order. Model files and separate layout
// files go through the same line handler, but a separate layout file first clears the whole page
// configuration. Position and type are packed into three bytes, while the source and extra values
// sit beside them.
const char SECTION_GUI[] = "gui-320x240";

}  // namespace

// ---------------------------------------------------------------- private helpers
namespace {

// Box source of a main-page element: 1..4 timers, 5..62 telemetry, 63.. channel sources.
u8 get_box_source(const char *section, const char *name)
{
    char str[NAME_LEN];
    for (u8 i = 0; i < NUM_TIMERS; i++)
        if (mapstrcasecmp(TIMER_Name(str, i), name) == 0)
            return (u8)(i + 1);
    // Ids 1..58 become 5..62, so telemetry id 3 is stored as 7. Sources are tried last because
    // get_source reports a name it doesn't know, which would be noise for a timer or telemetry
    // name.
    for (int id = 1; id <= 58; id++) {
        const char *t = TELEMETRY_Name(str, id);
        if (t[0] && mapstrcasecmp(t, name) == 0)
            return (u8)(id + 4);
    }
    u8 src = get_source(section, name);
    return src >= NUM_INPUTS + 1 ? (u8)(src + 35) : 0;
}

}  // namespace

namespace model_ini {

void write_layout(FILE *fh, const struct Model *m)
{
    char str[NAME_LEN];
    fprintf(fh, "[%s]\n", SECTION_GUI);
    for (int i = 0; i < NUM_ELEMS; i++) {
        const struct elem *e = &m->pagecfg2.elem[i];
        // The first unused slot ends the list: elements stored after a gap would not be written.
        if (!ELEM_USED(*e))
            break;
        int type = ELEM_TYPE(*e);
        int x = ELEM_X(*e), y = ELEM_Y(*e);
        const char *name = GetElemName(type);
        switch (type) {
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            fprintf(fh, "%s=%d,%d,%s\n", name, x, y, GetBoxSourceReal(str, box_source_written(e->src)));
            break;
        case ELEM_TOGGLE:
            fprintf(fh, "%s=%d,%d,%d,%d,%d,%s\n", name, x, y, e->extra[0], e->extra[1],
                    INPUT_NumSwitchPos(e->src) == 2 ? 0 : e->extra[2],
                    (e->src & 0x7f) < NUM_SOURCES ? INPUT_SourceNameAbbrevSwitchReal(str, e->src) : "None");
            break;
        case ELEM_BAR:
            // Bars store their source less 27, so a stored 3 is written as the name of source 30;
            // the reader subtracts the same amount.
            fprintf(fh, "%s=%d,%d,%s\n", name, x, y, src_name(str, (unsigned)e->src + 27));
            break;
        case ELEM_VTRIM:
        case ELEM_HTRIM:
            fprintf(fh, "%s=%d,%d,%d\n", name, x, y, e->src);
            break;
        case ELEM_MODELICO:
        case ELEM_BATTERY:
        case ELEM_TXPOWER:
            fprintf(fh, "%s=%d,%d\n", name, x, y);
            break;
        default:
            break;
        }
    }
    // Page index 0 stands for an unset quick page and gets no line.
    for (int i = 0; i < NUM_QUICKPAGES; i++)
        if (m->pagecfg2.quickpage[i])
            fprintf(fh, "%s%d=%s\n", "quickpage", i + 1, PAGE_GetName(m->pagecfg2.quickpage[i]));
}

}  // namespace model_ini

// ---------------------------------------------------------------- public functions
void CONFIG_SetElem(struct elem *elem, u16 x, u16 y, unsigned type)
{
    // Bits 0..8 hold x, 9..17 y and 18..21 the type, lowest byte first. For x=10, y=20, type=3 the
    // value is 0x0C280A, stored as 0A 28 0C. Larger coordinates lose their upper bits.
    const u32 blob = ((u32)x & 0x1ff) | (((u32)y & 0x1ff) << 9) | ((u32)(type & 0x0f) << 18);
    elem->blob[0] = (u8)blob;
    elem->blob[1] = (u8)(blob >> 8);
    elem->blob[2] = (u8)(blob >> 16);
}

// Every path returns 1, so a line that can't be used is dropped without counting as refused.
int layout_ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct Model *m = static_cast<struct Model *>(user);
    CLOCK_ResetWatchdog();
    // Tested before the section name, so quick pages are taken from any section passed in,
    // elements only from SECTION_GUI.
    if (starts_with(name, "quickpage")) {
        // The character right after the prefix: '2' in "quickpage2" gives index 1. A bare
        // "quickpage" yields the terminator and is rejected.
        char c = name[sizeof("quickpage") - 1];
        if (c < '1' || c > '0' + NUM_QUICKPAGES) {
            tfp_printf("%s: Only %d quickpages are supported\n", section, NUM_QUICKPAGES);
            return 1;
        }
        int idx = c - '1';
        int num = PAGE_GetNumPages();
        for (int i = 0; i < num; i++) {
            const char *page = PAGE_GetName(i);
            if (page[0] && mapstrcasecmp(page, value) == 0) {
                m->pagecfg2.quickpage[idx] = (u8)i;
                return 1;
            }
        }
        tfp_printf("%s: Unknown page '%s' for quickpage%d\n", section, value, idx + 1);
        return 1;
    }
    if (strcasecmp(section, SECTION_GUI) != 0)
        return 1;
    int slot = 0;
    while (slot < NUM_ELEMS && ELEM_USED(m->pagecfg2.elem[slot]))
        slot++;
    if (slot == NUM_ELEMS) {
        tfp_printf("No free element available (max = %d)\n", NUM_ELEMS);
        return 1;
    }
    int type;
    for (type = 0; type < NUM_LAYOUT_TYPES; type++)
        if (mapstrcasecmp(GetElemName(type), name) == 0)
            break;
    if (type == NUM_LAYOUT_TYPES)
        return 1;
    s16 num[5] = {0, 0, 0, 0, 0};
    const char *ptr;
    int count = parse_partial_int_list(value, num, 5, LIST_S16, &ptr);
    if (count < 2) {
        tfp_printf("Could not parse coordinates from %s=%s\n", name, value);
        return 1;
    }
    u8 src = 0;
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX:
        if (count != 2)
            return 1;
        src = get_box_source(section, ptr);
        break;
    case ELEM_BAR: {
        if (count != 2)
            return 1;
        u8 s = get_source(section, ptr);
        src = s >= NUM_INPUTS + 1 ? (u8)(s - 27) : 0;
        break;
    }
    case ELEM_TOGGLE: {
        if (count != 5)
            return 1;
        // Reading can stop at the comma once all five numbers are taken; the name starts after it.
        if (*ptr == ',')
            ptr++;
        char str[NAME_LEN];
        for (unsigned i = 0; i < NUM_SOURCES; i++) {
            if (mapstrcasecmp(INPUT_SourceNameAbbrevSwitchReal(str, i), ptr) == 0) {
                src = (u8)i;
                break;
            }
        }
        break;
    }
    case ELEM_VTRIM:
    case ELEM_HTRIM:
        // A trim's third number is its source, 0 if omitted. It is cleared here so that it doesn't
        // also land in extra[0].
        src = (u8)num[2];
        num[2] = 0;
        break;
    default:
        break;
    }
    struct elem *e = &m->pagecfg2.elem[slot];
    CONFIG_SetElem(e, (u16)num[0], (u16)num[1], type);
    e->src = src;
    e->extra[0] = (u8)num[2];
    e->extra[1] = (u8)num[3];
    e->extra[2] = (u8)num[4];
    return 1;
}

int CONFIG_ReadLayout(const char *filename)
{
    // Without this, the file's elements would be added behind those already present. A failed
    // parse does not bring the old layout back.
    memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
    const char *prev_file = current_file;
    current_file = filename;
    int res = CONFIG_IniParse(filename, layout_ini_handler, &Model);
    current_file = prev_file;
    if (res) {
        tfp_printf("Failed to parse Layout file: %s\n", filename);
        return 0;
    }
    return 1;
}
