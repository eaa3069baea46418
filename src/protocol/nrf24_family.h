#ifndef PROTOCOL_NRF24_FAMILY_H
#define PROTOCOL_NRF24_FAMILY_H
// What the nRF24L01 protocol modules share: the transmitter-ID derivation,
// channel scaling, the power check, the BK2421 step, the bind sounds, and a
// packet engine that runs the common life of a member (bind packets on a bind
// address and channel, then one data packet per period while hopping) from a
// small description of it; the framework answers the member's other commands
// from the descriptor inside that description.

#include "common.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"

// ---------------------------------------------------------------- ID derivation
// The ID state after the fixed ID (least significant byte first) and four zero rounds.
u32 nrf24_id_start(void);
// Four more zero rounds of the state; returns the new state.
u32 nrf24_id_next(u32 *state);
// Fills len bytes from the derivation: bytes 0-3 of the first state, 4-7 of the next, ...
void nrf24_id_bytes(u8 *out, int len);

// ---------------------------------------------------------------- channels
// Channels[ch] clamped to -10000..10000; 0 for a channel number outside the array.
s32 nrf24_channel(int ch);
// The channel value mapped linearly onto destMin..destMax.
s32 scale_channel(int ch, s32 destMin, s32 destMax);
// mask when channel ch is above 0, else 0.
u32 nrf24_flag(int ch, u32 mask);
// mask when channel ch is above 0 and the model has more than ch channels, else 0.
u32 nrf24_model_flag(int ch, u32 mask);
// Channel ch as sign and magnitude: 0..127 for 0..+100 %, 0x80 | 0..127 below 0.
u8 nrf24_sign_mag(int ch);
// Stores v at p most significant byte first (be) or least significant first (le).
void nrf24_put16be(u8 *p, u16 v);
void nrf24_put16le(u8 *p, u16 v);
// 8-bit sum of len bytes.
u8 nrf24_sum(const u8 *data, int len);
// Closes a packet of len bytes with their sum at p[len]; returns the packet's length with it (len + 1).
u8 nrf24_close_sum(u8 *p, int len);

// ---------------------------------------------------------------- chip
// BK2421 data sets and the optional extra registers of its bank 1.
enum { NRF24_BK_A = 0, NRF24_BK_B, NRF24_BK_C, NRF24_BK_D };
enum {
    NRF24_BK_ZERO_6_11 = 0x01,   // registers 6 to 11 written as zero
    NRF24_BK_ZERO_8 = 0x02,      // register 8 only written as zero
    NRF24_BK_REG14 = 0x04,       // register 14 written
};
// Switches banks, sets a BK2421's bank 1 up when one answers, and switches back.
void nrf24_bk2421_setup(u8 set, u8 flags);
// Writes the model's power when it differs from *tx_power and remembers it.
void nrf24_update_power(u8 *tx_power);

// ---------------------------------------------------------------- bind phase
// The bind phase starts: its sound.
void nrf24_bind_started(void);
// The bind phase is over: the framework is told and the sound plays.
void nrf24_bind_done(void);

// ---------------------------------------------------------------- packet engine
constexpr int NRF24_MAX_PACKET = 32;
constexpr int NRF24_MAX_CHANS = 20;
constexpr u16 NRF24_BIND_ENDLESS = 0xFFFF;

enum Nrf24Framing : u8 {
    NRF24_PLAIN = 0,           // nRF24L01 frames with the chip's own 2-byte CRC
    NRF24_XN297,               // XN297 frames, scrambled, with the XN297 CRC
    NRF24_XN297_UNSCRAMBLED,   // XN297 frames, not scrambled, with the XN297 CRC
};

enum Nrf24BindEnd : u8 {
    NRF24_END_COUNT = 0,       // after bind_count packets
    NRF24_END_ACK,             // when a bind packet is acknowledged (or after bind_count)
    NRF24_END_ANSWER,          // when the member accepts the receiver's answer (or after bind_count)
};

// How a member's link looks; its configure hook fills it in on every start.
struct Nrf24Link {
    Nrf24Framing framing = NRF24_PLAIN;
    u8 bitrate = NRF24L01_BR_1M;                // data phase, NRF24L01_BR_*
    u8 bind_bitrate = NRF24L01_BR_1M;           // bind phase
    u8 addr_len = 5;               // 3..5
    u8 bind_addr_len = 0;          // 3..5; 0: the same as addr_len
    u8 addr[5]{};                // data address
    u8 bind_addr[5]{};           // bind address
    u8 bind_chan = 0;              // bind channel
    u8 chans[NRF24_MAX_CHANS]{}; // hop channels
    u8 num_chans = 0;
    u8 repeat = 1;                 // packets per hop channel
    u8 steps = 1;                  // callback steps per data packet (a cycle of `period` each)
    u16 period = 0;                // µs per step of the data phase
    u16 bind_period = 0;           // µs between bind packets
    u16 bind_count = 0;            // bind packets; 0 starts with data; NRF24_BIND_ENDLESS until the end event
    Nrf24BindEnd bind_end = NRF24_END_COUNT;
    u32 bind_ms = 0;               // binding period announced to the framework
    u16 ack_wait = 0;              // µs to wait while the last packet is unconfirmed; 0 sends blind
    u8 ack_report = 0;             // each such wait prints "Packet not sent yet"
    u8 answer_len = 0;             // bytes of an answer to read after a send; 0 listens to nothing
    u8 answer_dynamic = 0;         // the answer's length comes from the chip (dynamic payloads)
    u8 bk_set = NRF24_BK_B;                 // NRF24_BK_*
    u8 bk_flags = 0;               // NRF24_BK_ZERO_6_11 ...
};

enum Nrf24Phase : u8 {
    NRF24_BIND = 0,
    NRF24_DATA,
};

// The engine's running state; member hooks may read it and adjust it.
struct Nrf24Run {
    Nrf24Link link;
    Nrf24Phase phase = NRF24_BIND;
    u16 counter = 0;           // bind packets left
    u8 chan_idx = 0;           // hop channel index
    u8 rep = 0;                // packets sent on this hop channel
    u8 step = 0;               // step within a cycle
    u8 tx_power = 0;
    u32 packets = 0;           // packets sent in this phase
    u8 id[12]{};               // ID bytes of the shared derivation
    u8 packet[NRF24_MAX_PACKET]{};
};

struct Nrf24Member {
    // What the framework answers for the member (start and bind are the engine's; bind_opt is its "Re-bind").
    ProtoDesc proto;
    // Fills the link from the ID bytes and the options; bind: a bind phase was asked for.
    void (*configure)(Nrf24Run *run, Nrf24Link &link, int bind);
    // Builds the next packet into p (run->packet); returns its length.
    u8 (*build)(Nrf24Run *run, u8 *p, int bind);
    // Optional: an answer of len bytes arrived; in the bind phase 1 ends it.
    int (*answer)(Nrf24Run *run, const u8 *data, u8 len) = nullptr;
    // Optional: before each data packet with the STATUS byte; a non-zero delay skips the send.
    u16 (*before_send)(Nrf24Run *run, u8 status) = nullptr;
};

// Sets a bind phase of count packets every period_us when bind is non-zero (ms announced).
void nrf24_set_bind(Nrf24Run *run, int bind, u16 count, u16 period_us, u32 ms);
// One fixed 5-byte address for both phases, and the bind channel.
void nrf24_one_address(Nrf24Link &link, const u8 *addr, u8 bind_chan);
// n hop channels in lo..hi spread from the ID bytes, none twice.
void nrf24_spread_channels(u8 *out, int n, const u8 *id, u8 lo, u8 hi);
// The link's n hop channels from nrf24_spread_channels, and their count.
void nrf24_hops(Nrf24Link &link, int n, const u8 *id, u8 lo, u8 hi);
// Sends one bind packet now on the bind address and channel, then returns to the data address.
void nrf24_send_bind_now(Nrf24Run *run);

// The command handler of an engine-driven member: INIT and BIND start the engine, the rest goes to PROTOCOL_Command.
PROTO_CMDS_RESULT nrf24_member_cmds(const Nrf24Member *m, enum ProtoCmds cmd);
// Defines the member `name` from the Nrf24Member fields that follow, and its command handler `handler`.
#define NRF24_MEMBER(handler, name, ...)          \
    static const Nrf24Member name = {__VA_ARGS__}; \
    PROTO_CMDS_RESULT handler(enum ProtoCmds cmd) { return nrf24_member_cmds(&name, cmd); }
// The running state of the engine (for the member hooks).
Nrf24Run *nrf24_run(void);
// Leaves the bind phase now: data address and rate, sound, framework told.
void nrf24_enter_data(Nrf24Run *run);
// Enters a bind phase of count packets on the running link.
void nrf24_enter_bind(Nrf24Run *run, u16 count);
// Tunes to the next hop channel at once (a member reacting to a lost link).
void nrf24_hop(Nrf24Run *run);

#endif
