#ifndef BENCH_FIRMWARE_H
#define BENCH_FIRMWARE_H
// The whole transmitter for the page benchmarks: started headless on the
// manual clock in a scratch copy of the shipped file system (removed at
// exit), as the page tests start it. Time then stands still, so only what a
// benchmark changes changes.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mainloop.h"
#include "misc.h"
#include "pages/320x240x16/pages.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"

namespace bench_firmware {

inline std::string &scratch()
{
    static std::string dir;
    return dir;
}

inline void remove_scratch()
{
    const std::string cmd = "rm -rf '" + scratch() + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", scratch().c_str());
}

// Powers the transmitter on (once; later calls only report how that went).
// With past_splash, model 1 gets a fixed ID so that it does not bind, and the
// event loop runs until the splash page has given way to the main page.
inline bool start(bool past_splash = false)
{
    static int result = -1;
    if (result >= 0)
        return result;
    result = 0;
    const std::string src = __FILE__;
    const std::string shipped = src.substr(0, src.rfind("/bench/")) + "/filesystem";
    char tmpl[] = "/tmp/corvantis_bench_XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    scratch() = tmpl;
    atexit(remove_scratch);
    std::string cmd = "cp -r '" + shipped + "' '" + scratch() + "/'";
    if (past_splash)
        cmd += " && { grep -q '^fixed_id=' '" + scratch() + "/filesystem/at9/models/model1.ini' || sed -i 's/^num_channels=4$/&\\nfixed_id=123456/' '" +
               scratch() + "/filesystem/at9/models/model1.ini'; }";
    if (system(cmd.c_str()) != 0 || chdir(scratch().c_str()) != 0)
        return false;
    CLOCK_UseManualClock();
    if (HEADLESS_Setup(nullptr) != 1)
        return false;
    HOST_Use(HEADLESS_Host());
    MAINLOOP_StartUp();
    if (past_splash) {
        for (int ms = 0; ms < 10000 && PAGE_GetID() == PAGEID_SPLASH; ms++) {
            if (priority_ready)
                EventLoop();
            else
                CLOCK_AdvanceMs(1);
        }
        if (PAGE_GetID() != PAGEID_MAIN)
            return false;
    }
    result = 1;
    return true;
}

}  // namespace bench_firmware

#endif
