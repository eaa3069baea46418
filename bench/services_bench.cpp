// Costs of the transmitter services on the main context's 100 ms pass:
// the four timers, starting a tune from the shipped sound file, the note
// callback of the audio side, and writing a full data-log record.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "config/model.h"
#include "config/tx.h"
#include "datalog.h"
#include "mixer.h"
#include "music.h"
#include "target.h"
#include "timer.h"

namespace {

// Puts Model and Transmitter into a known state, so a benchmark inherits no settings from one that
// ran before it. The clock goes manual, and the benchmarks move time themselves with
// CLOCK_AdvanceMs.
void setup_records()
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.volume = 10;
    Transmitter.countdown_timer_settings = {30000, 10000, 10000};
    for (auto &l : Model.limits)
        l.servoscale = 100;
}

void BM_TimerUpdateFourTimers(benchmark::State &state)
{
    setup_records();
    Model.timer[0] = {0, 0, 65535, 0, TIMER_COUNTDOWN};   // never reaches its alarms here
    Model.timer[1] = {3, 0, 0, 0, TIMER_STOPWATCH_PROP};
    Model.timer[2] = {28, 10, 0, 0, TIMER_STOPWATCH};
    Model.timer[3] = {0, 0, 0, 0, TIMER_PERMANENT};
    TIMER_Init();
    TIMER_StartStop(0);
    TIMER_StartStop(3);
    for (auto _ : state) {
        // The clock moves 1 ms per iteration, so successive updates see a new time; the cost of
        // this step is part of the measured figure.
        CLOCK_AdvanceMs(1);
        TIMER_Update();
    }
}
BENCHMARK(BM_TimerUpdateFourTimers);

// The shipped file system, found from this file's own path.
std::string shipped_fs()
{
    // rfind takes the last "/bench/", so a parent folder of the same name does no harm:
    // /bench/a/bench/x.cpp gives /bench/a.
    std::string src = __FILE__;
    return src.substr(0, src.rfind("/bench/")) + "/filesystem/at9";
}

void BM_MusicPlayFromShippedFile(benchmark::State &state)
{
    setup_records();
    // The working directory belongs to the process, so this change stays in force for benchmarks
    // that run later.
    if (chdir(shipped_fs().c_str()) != 0) {
        state.SkipWithError("no shipped file system");
        return;
    }
    u16 m = 0;
    for (auto _ : state) {
        MUSIC_Play(m);
        // Steps through the tune numbers 0 to MUSIC_LAST - 1 and wraps, so the result averages
        // over the tunes.
        m = (u16)((m + 1) % MUSIC_LAST);
    }
}
BENCHMARK(BM_MusicPlayFromShippedFile);

void BM_NextNoteCallback(benchmark::State &state)
{
    setup_records();
    for (auto _ : state) {
        // Starting the beep is kept out of the timing; what counts is the 99 callbacks that
        // follow.
        state.PauseTiming();
        MUSIC_Beep("a0", 100, 100, 50);
        state.ResumeTiming();
        for (int i = 0; i < 99; i++)
            benchmark::DoNotOptimize(next_note_cb());
    }
    // Counts callbacks, not iterations: 10 iterations report 990 items.
    state.SetItemsProcessed(state.iterations() * 99);
}
BENCHMARK(BM_NextNoteCallback);

void BM_DatalogFullRecord(benchmark::State &state)
{
    setup_records();
    char dir[] = "/tmp/corvantis-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no temp folder");
        return;
    }
    const long size = 1 << 20;
    // Writing one byte at offset 1048575 gives the file its full length of 1048576 bytes without
    // filling it.
    FILE *f = fopen("datalog.bin", "wb");
    fseek(f, size - 1, SEEK_SET);
    fputc(0, f);
    fclose(f);
    memset(Model.datalog.source, 0xFF, sizeof(Model.datalog.source));
    Model.datalog.enable = 10;
    MIXER_GetInputs()[10] = 10000;
    DATALOG_Init();
    for (auto _ : state) {
        // 300 is more than the 202 bytes counted per record, so the log is reset, untimed, before
        // a record could fail to fit.
        if (DATALOG_Remaining() < 300) {
            state.PauseTiming();
            DATALOG_Reset();
            CLOCK_AdvanceMs(4000);
            state.ResumeTiming();
        }
        CLOCK_AdvanceMs(1000);
        DATALOG_Update();
    }
    state.SetBytesProcessed(state.iterations() * 202);
    // The file goes first because rmdir removes just empty folders.
    unlink("datalog.bin");
    rmdir(dir);
}
BENCHMARK(BM_DatalogFullRecord);

}  // namespace

BENCHMARK_MAIN();
