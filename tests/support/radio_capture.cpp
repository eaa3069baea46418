/*
 * Turns the log of the emulated radio bus into one record per transaction and feeds scripted bytes
 * back to the driver under test. Capture switches the shared log on for its lifetime; its other
 * methods all drain that log through take(), so a transaction is handed out only once. Script
 * registers itself as the bus responder, and respond() picks an answer at the command byte and
 * serves its bytes at the following indexes.
 */
#include "support/radio_capture.h"

#include "target.h"
#include "target/common/emu/radio_bus.h"

namespace radio {

std::string hex(const std::vector<u8> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i)
            s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0x0F];
    }
    return s;
}

Capture::Capture()
{
    RADIOLOG_Clear();
    RADIOLOG_Capture(1);
}

Capture::~Capture()
{
    RADIOLOG_Capture(0);
    RADIOLOG_Clear();
}

std::vector<Xfer> Capture::run(u32 ms, u32 step_ms)
{
    std::vector<Xfer> all;
    while (ms) {
        // The last step is shortened: 25 ms in steps of 10 runs as 10, 10 and 5. step_ms must be
        // above 0, or ms would never shrink.
        const u32 step = ms < step_ms ? ms : step_ms;
        CLOCK_AdvanceMs(step);
        ms -= step;
        std::vector<Xfer> x = take();
        all.insert(all.end(), x.begin(), x.end());
    }
    return all;
}

std::vector<Xfer> Capture::take()
{
    std::vector<Xfer> all;
    RadioXfer x;
    while (RADIOLOG_Next(&x)) {
        Xfer r;
        r.module = x.module;
        r.time_us = x.time_us;
        for (int i = 0; i < x.count; i++) {
            if (!x.three_wire[i])
                r.out.push_back(x.out[i]);
            r.in.push_back(x.in[i]);
        }
        // Three characters per byte, two digits and a space, plus room for the other fields.
        char line[RADIOLOG_MAX_BYTES * 3 + 256];
        int n = RADIOLOG_FormatLine(&x, line, sizeof(line));
        r.line.assign(line, n > 0 && line[n - 1] == '\n' ? n - 1 : n);
        size_t hash = r.line.find(" # ");
        r.decoded = hash == std::string::npos ? "" : r.line.substr(hash + 3);
        all.push_back(std::move(r));
    }
    return all;
}

std::vector<std::string> Capture::hex()
{
    std::vector<std::string> out;
    for (const Xfer &x : take())
        out.push_back(radio::hex(x.out));
    return out;
}

std::vector<std::string> Capture::hex(int module)
{
    std::vector<std::string> out;
    for (const Xfer &x : take()) {
        if (x.module == module)
            out.push_back(radio::hex(x.out));
    }
    return out;
}

std::vector<std::string> Capture::decoded()
{
    std::vector<std::string> out;
    for (const Xfer &x : take())
        out.push_back(x.decoded);
    return out;
}

void Capture::clear()
{
    take();
}

namespace {
u8 script_responder(void *ctx, int module, u32 index, int three_wire, u8 out)
{
    return static_cast<Script *>(ctx)->respond(module, index, three_wire, out);
}
} // namespace

Script::Script()
{
    PROTOSPI_SetResponder(script_responder, this);
}

Script::~Script()
{
    // The bus holds a plain pointer to this object, so it must be withdrawn before the object goes
    // away.
    PROTOSPI_SetResponder(nullptr, nullptr);
}

void Script::answer(int module, u8 cmd, std::vector<u8> data)
{
    queued_[{module, cmd}].push_back(std::move(data));
}

void Script::always(int module, u8 cmd, std::vector<u8> data)
{
    sticky_[{module, cmd}] = std::move(data);
}

void Script::status(int module, int value)
{
    if (value < 0)
        status_.erase(module);
    else
        status_[module] = value;
}

// Called for each bus byte, with index 0 for the command byte. With an answer of {0xA5}, index 1
// returns 0xA5 and index 2 falls back to the echo, which is 0 on a three-wire read.
u8 Script::respond(int module, u32 index, int three_wire, u8 out)
{
    u8 echo = three_wire ? 0 : out;
    if (index == 0) {
        // The command byte chooses the answer of this transaction.
        has_active_ = false;
        Key key{module, out};
        auto q = queued_.find(key);
        if (q != queued_.end() && !q->second.empty()) {
            active_ = std::move(q->second.front());
            q->second.pop_front();
            has_active_ = true;
        } else {
            auto s = sticky_.find(key);
            if (s != sticky_.end()) {
                active_ = s->second;
                has_active_ = true;
            }
        }
        // Counted once per transaction, even if the driver reads none of the answer's bytes.
        if (has_active_)
            used_++;
        // The status byte is independent of a scripted answer: it replaces only what comes in with
        // the command byte.
        auto st = status_.find(module);
        return st != status_.end() ? (u8)st->second : echo;
    }
    if (has_active_ && index - 1 < active_.size())
        return active_[index - 1];
    return echo;
}

} // namespace radio
