// The emulator's entry: reads the options, picks the host and starts the
// firmware.
//   emu_at9 [--headless] [--data DIR] [--script FILE] [--radio-log FILE] [--manual-clock]
//           [--zoom N] [--reset-controls] [--log-touch]
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mainloop.h"
#include "misc.h"
#include "target.h"
#include "target/common/emu/host.h"
#include "target/common/emu/radio_bus.h"
#include "target/headless/headless.h"
#ifdef HAVE_HOST_FLTK
#include "target/common/emu/fltk/fltk_host.h"
#endif

namespace {

struct Options {
    bool headless = false;
    bool manual_clock = false;
    const char *data = nullptr;
    const char *script = nullptr;
    const char *radio_log = nullptr;
    const char *zoom = nullptr;
    bool reset_controls = false;
    bool log_touch = false;
};

void usage()
{
    tfp_printf("usage: emu_at9 [--headless] [--data DIR] [--script FILE] [--radio-log FILE] [--manual-clock]\n"
               "               [--zoom N] [--reset-controls] [--log-touch]\n");
}

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        const char **value = nullptr;
        if (strcmp(a, "--headless") == 0)
            o.headless = true;
        else if (strcmp(a, "--manual-clock") == 0)
            o.manual_clock = true;
        else if (strcmp(a, "--data") == 0)
            value = &o.data;
        else if (strcmp(a, "--script") == 0)
            value = &o.script;
        else if (strcmp(a, "--radio-log") == 0)
            value = &o.radio_log;
        else if (strcmp(a, "--zoom") == 0)
            value = &o.zoom;
        else if (strcmp(a, "--reset-controls") == 0)
            o.reset_controls = true;
        else if (strcmp(a, "--log-touch") == 0)
            o.log_touch = true;
        else {
            tfp_printf("emu_at9: unknown option '%s'\n", a);
            return false;
        }
        if (value) {
            if (i + 1 >= argc) {
                tfp_printf("emu_at9: %s needs a value\n", a);
                return false;
            }
            *value = argv[++i];
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    if (opt.script && !opt.headless) {
        tfp_printf("emu_at9: --script needs --headless\n");
        return 2;
    }
    int zoom = 0;
    if (opt.zoom) {
        zoom = exact_atoi(opt.zoom);
        if (zoom < 1 || zoom > 4) {
            tfp_printf("emu_at9: --zoom takes 1 to 4, not '%s'\n", opt.zoom);
            return 2;
        }
    }
    if (opt.headless && (opt.zoom || opt.reset_controls || opt.log_touch)) {
        tfp_printf("emu_at9: --zoom, --reset-controls and --log-touch need the window\n");
        return 2;
    }
#ifndef HAVE_HOST_FLTK
    if (!opt.headless) {
        tfp_printf("emu_at9: no emulator window in this build, running headless\n");
        opt.headless = true;
    }
#endif

    // Paths given on the command line are relative to where we were started.
    if (!HEADLESS_Setup(opt.script)) {
        tfp_printf("emu_at9: cannot open script '%s'\n", opt.script);
        return 2;
    }
    if (opt.radio_log) {
        char path[PATH_MAX];
        const char *p = opt.radio_log;
        if (p[0] != '/' && realpath(".", path)) {
            size_t n = strlen(path);
            snprintf(path + n, sizeof(path) - n, "/%s", opt.radio_log);
            p = path;
        }
        RADIOLOG_Open(p);
    }
    if (opt.data && chdir(opt.data) != 0) {
        tfp_printf("emu_at9: cannot use data folder '%s'\n", opt.data);
        return 2;
    }

    if (opt.manual_clock)
        CLOCK_UseManualClock();
#ifdef HAVE_HOST_FLTK
    FltkOptions window = {zoom ? zoom : FLTK_ZOOM_FIT, opt.reset_controls, opt.log_touch};
    FLTK_Configure(&window);
    HOST_Use(opt.headless ? HEADLESS_Host() : FLTK_Host());
#else
    (void)zoom;
    HOST_Use(HEADLESS_Host());
#endif
    MAINLOOP_Main();
}
