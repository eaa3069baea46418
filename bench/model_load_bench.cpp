// Loading another model from the list page: what happens between the press
// that acts and the new protocol's start (save the current model if needed,
// stop the radio, read the model file, save the transmitter settings, reset
// and run the mixer once, start the protocol), alternating between the
// shipped DEVO model 1 and DSMX model 2 in a scratch copy of the file system.
// bench/model_load_time.sh measures the time from there to the first packet.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

namespace {

std::string source_dir()
{
    std::string src = __FILE__;
    return src.substr(0, src.rfind("/bench/"));
}

// Quiets the console lines of start-up while the records are read.
class Scratch {
public:
    Scratch()
    {
        char tmpl[] = "/tmp/corvantis_load_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        const std::string cmd = "cp -r '" + source_dir() + "/filesystem/at9/.' '" + dir + "/'";
        ok = system(cmd.c_str()) == 0 && chdir(dir.c_str()) == 0;
    }
    ~Scratch()
    {
        if (!dir.empty() && chdir("/") == 0)
            (void)system(("rm -rf '" + dir + "'").c_str());
    }
    bool ok = false;

private:
    std::string dir;
};

void load(u8 number)
{
    CONFIG_SaveModelIfNeeded();
    PROTOCOL_DeInit();
    CONFIG_ReadModel(number);
    CONFIG_SaveTxIfNeeded();
    MIXER_Init();
    MIXER_CalcChannels();
    PROTOCOL_Init(0);
}

void BM_LoadModelFromTheList(benchmark::State &state)
{
    Scratch scratch;
    if (!scratch.ok) {
        state.SkipWithError("no scratch file system");
        return;
    }
    CLOCK_UseManualClock();
    CONFIG_LoadTx();
    CONFIG_ReadModel(1);
    u8 next = 2;
    for (auto _ : state) {
        load(next);
        next = next == 1 ? 2 : 1;
    }
    PROTOCOL_DeInit();
}
BENCHMARK(BM_LoadModelFromTheList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
