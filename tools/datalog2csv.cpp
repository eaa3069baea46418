// datalog2csv: turns the transmitter's datalog.bin into CSV, one row per
// sample, so that a flight can be plotted in any spreadsheet.
//
//   datalog2csv [--telem devo|dsm|frsky] datalog.bin [out.csv]
//
// The header names each item as the model file does ("Timer1", "TelemV1",
// "THR", "Ch3", "GPS Alt." ...). The log does not record which telemetry
// type was in use, so --telem chooses the names of the telemetry items
// (default devo). Every logging session starts with its own selection; the
// CSV has one column per item selected in any session, left empty in the
// sessions that did not log it. "Session" counts sessions from 1 and "Time"
// gives the seconds since the session's first sample. Values are written as
// logged: timers in seconds, telemetry in its stored units, inputs and
// channels in percent, GPS in the telemetry store's units (latitude and
// longitude in thousandths of an arc-second, altitude in mm, speed in mm/s,
// time packed).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "datalog.h"

namespace {

const unsigned rate_seconds[DATALOG_NUM_RATES] = {1, 5, 10, 30, 60};

const char *const input_names[27] = {
    "AIL", "ELE", "THR", "RUD", "AUX4", "AUX5", "AUX6", "AUX7",
    "SW A0", "SW A1", "SW B0", "SW B1", "SW C0", "SW C1", "SW C2", "SW D0", "SW D1",
    "SW E0", "SW E1", "SW E2", "SW F0", "SW F1", "SW G0", "SW G1", "SW G2", "SW H0", "SW H1",
};

const char *const dsm_names[58] = {
    "FadesA", "FadesB", "FadesL", "FadesR", "Loss", "Holds", "Volt1", "Volt2", "RPM", "Temp",
    "Amps", "Pbox.V1", "Pbox.V2", "Pbox.C1", "Pbox.C2", "PboxAV1", "PboxAV2", "PboxAC1", "PboxAC2", "AirSpd",
    "Alt.", "Alt.max", "g -> X", "g -> Y", "g -> Z", "g max X", "g max Y", "g max Z", "g min Z", "Jc.Stat",
    "Jc.THR", "Jc.V1", "Jc.V2", "Jc.RPM", "Jc.Temp", "Jc.Off", "RxCap.A", "RxCap.C", "RxCap.V", "BtCap.A",
    "BtCap.C", "BtCap.T", "Var.Alt", "Var.CR1", "Var.CR2", "Var.CR3", "Var.CR4", "Var.CR5", "Var.CR6", "ESC.A1",
    "ESC.A2", "ESC.V1", "ESC.V2", "ESC.T1", "ESC.T2", "ESC.RPM", "ESC.THR", "ESC.PWR",
};

const char *const frsky_names[23] = {
    "TelemRSSI", "TelemV1", "TelemV2", "LQI", "LRSSI", "TelemV5", "TelemVAmp", "TelemT1", "TelemT2", "TelemRPM",
    "MinCell", "AllCell", "C1", "C2", "C3", "C4", "C5", "C6", "Fuel", "Amps", "Alt", "VSI", "DIS",
};

enum TelemType { DEVO, DSM, FRSKY };

std::string telemetry_name(TelemType type, int id)
{
    char buf[32];
    switch (type) {
    case DSM:
        return dsm_names[id - 1];
    case FRSKY:
        if (id <= 23)
            return frsky_names[id - 1];
        snprintf(buf, sizeof(buf), "FrST%d", id);
        return buf;
    case DEVO:
    default:
        if (id <= 3)
            snprintf(buf, sizeof(buf), "TelemV%d", id);
        else if (id <= 7)
            snprintf(buf, sizeof(buf), "TelemT%d", id - 3);
        else if (id <= 9)
            snprintf(buf, sizeof(buf), "TelemRPM%d", id - 7);
        else
            snprintf(buf, sizeof(buf), "Telem%d", id);     // DEVO has no value of this number
        return buf;
    }
}

std::string source_name(int src)
{
    char buf[16];
    if (src <= 27)
        return input_names[src - 1];
    if (src <= 39)
        snprintf(buf, sizeof(buf), "Ch%d", src - 27);
    else if (src <= 49)
        snprintf(buf, sizeof(buf), "Virt%d", src - 39);
    else
        snprintf(buf, sizeof(buf), "PPM%d", src - 49);
    return buf;
}

// Header names of item idx: one per stored value (two for the GPS position).
std::vector<std::string> item_columns(TelemType type, unsigned idx)
{
    if (idx < DLOG_TELEMETRY)
        return {"Timer" + std::to_string(idx + 1)};
    if (idx < DLOG_INPUTS)
        return {telemetry_name(type, (int)idx - 3)};
    if (idx < DLOG_GPSLOC)
        return {source_name((int)idx - 61)};
    if (idx == DLOG_GPSLOC)
        return {"GPS Coords Lat", "GPS Coords Lon"};
    if (idx == DLOG_GPSALT)
        return {"GPS Alt."};
    if (idx == DLOG_GPSSPEED)
        return {"GPS Speed"};
    return {"GPS Time"};
}

unsigned item_size(unsigned idx)
{
    if (idx < DLOG_INPUTS)
        return 2;
    if (idx < DLOG_GPSLOC)
        return 1;
    return idx == DLOG_GPSLOC ? 8 : 4;
}

bool selected(const u8 *sel, unsigned idx)
{
    return sel[idx / 8] & (1 << (idx % 8));
}

long long read_value(unsigned idx, const u8 *p, int part)
{
    if (idx < DLOG_INPUTS)
        return (s16)(p[0] | p[1] << 8);
    if (idx < DLOG_GPSLOC)
        return (s8)p[0];
    p += 4 * part;
    u32 v = p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24;
    if (idx <= DLOG_GPSALT)
        return (s32)v;
    return v;
}

size_t record_data_size(const u8 *sel)
{
    size_t size = 0;
    for (unsigned i = 0; i < DLOG_LAST; i++)
        if (selected(sel, i))
            size += item_size(i);
    return size;
}

struct Session {
    u8 rate;
    u8 sel[NUM_DATALOG_BYTES];
    std::vector<std::vector<u8>> records;
};

const char USAGE[] = "usage: datalog2csv [--telem devo|dsm|frsky] datalog.bin [out.csv]\n";

int usage()
{
    fputs(USAGE, stderr);
    return 2;
}

int help()
{
    printf("%s\n"
           "Turns the transmitter's data log (datalog.bin in filesystem/at9) into CSV, one row per\n"
           "sample, written to out.csv or to standard output.\n"
           "  --telem devo|dsm|frsky   the telemetry names of the logged values (default devo)\n"
           "  --help                   this text\n",
           USAGE);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    TelemType type = DEVO;
    std::vector<const char *> files;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
            return help();
        if (strcmp(argv[i], "--telem") == 0 && i + 1 < argc) {
            const char *t = argv[++i];
            if (strcmp(t, "devo") == 0)
                type = DEVO;
            else if (strcmp(t, "dsm") == 0)
                type = DSM;
            else if (strcmp(t, "frsky") == 0)
                type = FRSKY;
            else
                return usage();
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty() || files.size() > 2)
        return usage();

    FILE *in = fopen(files[0], "rb");
    if (!in) {
        fprintf(stderr, "datalog2csv: cannot open %s\n", files[0]);
        return 1;
    }
    std::vector<u8> data;
    for (int c; (c = fgetc(in)) != EOF;)
        data.push_back((u8)c);
    fclose(in);

    // Split the log into sessions, exactly as the logger walks it.
    std::vector<Session> sessions;
    size_t pos = 0;
    size_t record_size = 1;
    while (pos < data.size() && data[pos] != 0) {
        if (data[pos] == DATALOG_RECORD_BYTE) {
            if (pos + record_size > data.size()) {
                fprintf(stderr, "datalog2csv: cut-off record at offset %zu ignored\n", pos);
                break;
            }
            if (sessions.empty())
                sessions.push_back(Session{0, {}, {}});    // records before any header carry no items
            sessions.back().records.emplace_back(data.begin() + (long)pos + 1, data.begin() + (long)(pos + record_size));
            pos += record_size;
        } else {
            if (pos + DATALOG_HEADER_SIZE > data.size()) {
                fprintf(stderr, "datalog2csv: cut-off header at offset %zu ignored\n", pos);
                break;
            }
            if (data[pos] != DATALOG_HEADER_BYTE0 || data[pos + 1] != DATALOG_HEADER_BYTE1)
                fprintf(stderr, "datalog2csv: unexpected block byte 0x%02x at offset %zu read as a header\n", data[pos], pos);
            Session s{data[pos + 2], {}, {}};
            memcpy(s.sel, &data[pos + 3], NUM_DATALOG_BYTES);
            sessions.push_back(s);
            record_size = 1 + record_data_size(s.sel);
            pos += DATALOG_HEADER_SIZE;
        }
    }

    FILE *out = stdout;
    if (files.size() == 2 && !(out = fopen(files[1], "w"))) {
        fprintf(stderr, "datalog2csv: cannot create %s\n", files[1]);
        return 1;
    }

    std::vector<bool> used(DLOG_LAST, false);
    for (const Session &s : sessions)
        for (unsigned i = 0; i < DLOG_LAST; i++)
            used[i] = used[i] || selected(s.sel, i);
    fprintf(out, "Session,Time");
    for (unsigned i = 0; i < DLOG_LAST; i++)
        if (used[i])
            for (const std::string &name : item_columns(type, i))
                fprintf(out, ",%s", name.c_str());
    fprintf(out, "\n");

    for (size_t n = 0; n < sessions.size(); n++) {
        const Session &s = sessions[n];
        unsigned step = rate_seconds[s.rate < DATALOG_NUM_RATES ? s.rate : 0];
        for (size_t r = 0; r < s.records.size(); r++) {
            fprintf(out, "%zu,%zu", n + 1, r * step);
            const u8 *p = s.records[r].data();
            for (unsigned i = 0; i < DLOG_LAST; i++) {
                if (!used[i])
                    continue;
                int parts = i == DLOG_GPSLOC ? 2 : 1;
                bool here = selected(s.sel, i);
                for (int part = 0; part < parts; part++) {
                    if (here)
                        fprintf(out, ",%lld", read_value(i, p, part));
                    else
                        fprintf(out, ",");
                }
                if (here)
                    p += item_size(i);
            }
            fprintf(out, "\n");
        }
    }
    if (out != stdout)
        fclose(out);
    return 0;
}
