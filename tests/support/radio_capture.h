#ifndef TESTS_SUPPORT_RADIO_CAPTURE_H
#define TESTS_SUPPORT_RADIO_CAPTURE_H
// Test helpers on top of the emulated radio bus: capture the transactions a
// driver or protocol module sends, decode them, and script a chip's answers.
//
//   radio::Capture cap;                       // starts recording, empty
//   CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x24);
//   EXPECT_EQ(cap.hex(), (std::vector<std::string>{"8f 24"}));
//
//   radio::Script script;                     // answers reads while it lives
//   script.answer(CYRF6936, CYRF_10_FRAMING_CFG, {0xA5});

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "protocol/protocols.h"   // module numbers (CYRF6936, A7105, ...)

namespace radio {

// One chip-select bracket as seen on the bus.
struct Xfer {
    int module;
    uint64_t time_us;
    std::vector<u8> out;     // bytes sent (3-wire reads left out)
    std::vector<u8> in;      // bytes clocked in, one per bus byte (3-wire reads included)
    std::string line;        // the radio-log line without its newline
    std::string decoded;     // the part after "# "
};

// "8f 24" for {0x8f, 0x24}.
std::string hex(const std::vector<u8> &bytes);

// Records every transaction from construction (or the last take) on; stops when destroyed.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    // All transactions finished since the last take, oldest first.
    std::vector<Xfer> take();
    // The sent bytes of each transaction, as hex strings.
    std::vector<std::string> hex();
    // The sent bytes of the transactions of one module only.
    std::vector<std::string> hex(int module);
    // The decoded operations.
    std::vector<std::string> decoded();
    // Discards what was recorded so far.
    void clear();
    // Lets ms pass on the manual clock in steps of at most step_ms (so the ring
    // never overflows) and returns every transaction finished meanwhile.
    std::vector<Xfer> run(u32 ms, u32 step_ms);
};

// Scripted answers of the chips while it lives (one Script at a time).
class Script {
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // The next transaction of `module` whose command byte is `cmd` clocks in `data` after the command byte.
    void answer(int module, u8 cmd, std::vector<u8> data);
    // Every such transaction answers `data` (after the queued answers are used up).
    void always(int module, u8 cmd, std::vector<u8> data);
    // The byte clocked in with every command byte of `module` (the nRF24L01 STATUS); -1 restores the echo.
    void status(int module, int value);
    // Number of transactions that used a scripted answer.
    int used() const { return used_; }

    u8 respond(int module, u32 index, int three_wire, u8 out);

private:
    using Key = std::pair<int, u8>;
    std::map<Key, std::deque<std::vector<u8>>> queued_;
    std::map<Key, std::vector<u8>> sticky_;
    std::map<int, int> status_;
    std::vector<u8> active_;
    bool has_active_ = false;
    int used_ = 0;
};

} // namespace radio

#endif
