// Shared parts of the nRF24L01 protocol modules and the engine that runs the
// members described by an Nrf24Member (see nrf24_family.h).
#include "protocol/nrf24_family.h"

#include <cstring>

#include "config/model.h"
#include "music.h"
#include "telemetry.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u32 ID_SEED = 0xB2C54A2F;
constexpr unsigned FIRST_DELAY = 1000;
// Writing a one to a STATUS event flag clears it, so this value drops RX_DR, TX_DS and MAX_RT
// together.
constexpr u8 STATUS_CLEAR = 0x70;
constexpr u8 STATUS_TX_DS = 1 << NRF24L01_07_TX_DS;
constexpr u8 STATUS_MAX_RT = 1 << NRF24L01_07_MAX_RT;
constexpr u8 STATUS_RX_DR = 1 << NRF24L01_07_RX_DR;
constexpr u8 BK2421_BANK1 = 0x80;            // STATUS bit 7 after the bank switch: a BK2421
constexpr u8 FEATURE_EN_DPL = 0x04;
constexpr u8 FEATURE_EN_ACK_PAY = 0x02;
// PRIM_RX is left out, which makes this the transmit setting; bind_step() adds that bit when it
// wants to listen.
constexpr u8 CONFIG_XN297_TX = (1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO) | (1 << NRF24L01_00_PWR_UP);

// Bank-1 registers 0 to 2, the same in every BK2421 data set.
constexpr u8 bk2421_reg0_2[3][4] = {{0x40, 0x4B, 0x01, 0xE2}, {0xC0, 0x4B, 0x00, 0x00}, {0xD0, 0xFC, 0x8C, 0x02}};
// Bank-1 registers 3 to 5 of each data set, then register 4's toggle value.
struct Bk2421Set {
    u8 reg3_5[3][4];
    u8 reg4_toggle[4];
};
constexpr Bk2421Set bk2421_sets[4] = {
    {{{0xF9, 0x00, 0x39, 0x21}, {0xC1, 0x96, 0x9A, 0x1B}, {0x24, 0x06, 0x7F, 0xA6}}, {0xC7, 0x96, 0x9A, 0x1B}},
    {{{0x99, 0x00, 0x39, 0x21}, {0xD9, 0x96, 0x82, 0x1B}, {0x24, 0x06, 0x7F, 0xA6}}, {0xDF, 0x96, 0x82, 0x1B}},
    {{{0x99, 0x00, 0x39, 0x21}, {0xF9, 0x96, 0x82, 0x1B}, {0x24, 0x06, 0x7F, 0xA6}}, {0xFF, 0x96, 0x82, 0x1B}},
    {{{0x99, 0x00, 0x39, 0x41}, {0xD9, 0x96, 0x8A, 0xDB}, {0x24, 0x06, 0x0F, 0xB6}}, {0xDF, 0x96, 0x8A, 0xDB}},
};
constexpr u8 bk2421_reg12[4] = {0x00, 0x12, 0x73, 0x00};
constexpr u8 bk2421_reg13[4] = {0x46, 0xB4, 0x80, 0x00};
constexpr u8 bk2421_reg14[11] = {0x41, 0x10, 0x04, 0x82, 0x20, 0x08, 0x08, 0xF2, 0x7D, 0xEF, 0xFF};
constexpr u8 bk2421_zero[4] = {0, 0, 0, 0};

}  // namespace

// ---------------------------------------------------------------- module state
static Nrf24Run run;
// Set by start() before the timer runs. The step functions dereference it without a null check, so
// the timer must not be started ahead of it.
static const Nrf24Member *member;

// ---------------------------------------------------------------- shared helpers

u32 nrf24_id_start(void)
{
    u32 state = ID_SEED;
    // A fixed ID of 0 mixes nothing in, so the ID then comes from the seed and the zero rounds
    // alone.
    if (Model.fixed_id) {
        for (int i = 0; i < 4; i++)
            rand32_r(&state, (u8)(Model.fixed_id >> (8 * i)));
    }
    return nrf24_id_next(&state);
}

u32 nrf24_id_next(u32 *state)
{
    for (int i = 0; i < 4; i++)
        rand32_r(state, 0);
    return *state;
}

void nrf24_id_bytes(u8 *out, int len)
{
    u32 state = nrf24_id_start();
    for (int i = 0; i < len; i++) {
        // The state moves on at i = 4, 8 and so on, but not at 0, because nrf24_id_start() has
        // already produced the first state. Byte 5, for example, is bits 8-15 of the second state.
        if (i && i % 4 == 0)
            nrf24_id_next(&state);
        out[i] = (u8)(state >> (8 * (i % 4)));
    }
}

s32 nrf24_channel(int ch)
{
    if (ch < 0 || ch >= NUM_OUT_CHANNELS)
        return 0;
    // The clamp keeps scaled values inside the range the builders ask for. Without it a channel at
    // 12000 scaled to 0..255 would give 280, which a cast to u8 turns into 24.
    s32 value = Channels[ch];
    if (value > CHAN_MAX_VALUE)
        return CHAN_MAX_VALUE;
    if (value < -CHAN_MAX_VALUE)
        return -CHAN_MAX_VALUE;
    return value;
}

s32 scale_channel(int ch, s32 destMin, s32 destMax)
{
    const s32 range = destMax - destMin;
    // The value is shifted to 0..20000 before scaling, and the division drops the fraction: a
    // centred channel gives 10000 * 1023 / 20000 = 511 for 0..1023, and exactly 0 for -127..127.
    // The product has to fit in 32 bits, which limits the range to about 107000.
    return (nrf24_channel(ch) + CHAN_MAX_VALUE) * range / (2 * CHAN_MAX_VALUE) + destMin;
}

u32 nrf24_flag(int ch, u32 mask)
{
    // The comparison is strict, so a channel resting exactly at centre counts as off.
    return nrf24_channel(ch) > 0 ? mask : 0;
}

u32 nrf24_model_flag(int ch, u32 mask)
{
    return ch < Model.num_channels ? nrf24_flag(ch, mask) : 0;
}

u8 nrf24_sign_mag(int ch)
{
    const s32 v = scale_channel(ch, -127, 127);
    // The magnitude is at most 127 and so leaves bit 7 free for the sign. A channel at -5000
    // scales to 63 - 127 = -64 and is sent as 0x80 | 0x40 = 0xC0.
    return v < 0 ? (u8)(0x80 | -v) : (u8)v;
}

void nrf24_put16be(u8 *p, u16 v)
{
    p[0] = (u8)(v >> 8);
    p[1] = (u8)v;
}

void nrf24_put16le(u8 *p, u16 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

u8 nrf24_sum(const u8 *data, int len)
{
    u8 sum = 0;
    for (int i = 0; i < len; i++)
        sum = (u8)(sum + data[i]);
    return sum;
}

u8 nrf24_close_sum(u8 *p, int len)
{
    p[len] = nrf24_sum(p, len);
    return (u8)(len + 1);
}

void nrf24_bk2421_setup(u8 set, u8 flags)
{
    const Bk2421Set &bk = bk2421_sets[set & 3];
    u8 status = NRF24L01_Activate(0x53);
    tfp_printf("Trying to switch banks\n");
    if (status & BK2421_BANK1) {
        tfp_printf("BK2421 detected\n");
        for (u8 reg = 0; reg < 6; reg++)
            NRF24L01_WriteRegisterMulti(reg, reg < 3 ? bk2421_reg0_2[reg] : bk.reg3_5[reg - 3], 4);
        if (flags & NRF24_BK_ZERO_6_11) {
            for (u8 reg = 6; reg <= 11; reg++)
                NRF24L01_WriteRegisterMulti(reg, bk2421_zero, 4);
        } else if (flags & NRF24_BK_ZERO_8) {
            NRF24L01_WriteRegisterMulti(8, bk2421_zero, 4);
        }
        NRF24L01_WriteRegisterMulti(12, bk2421_reg12, 4);
        NRF24L01_WriteRegisterMulti(13, bk2421_reg13, 4);
        if (flags & NRF24_BK_REG14)
            NRF24L01_WriteRegisterMulti(14, bk2421_reg14, sizeof(bk2421_reg14));
        NRF24L01_WriteRegisterMulti(4, bk.reg4_toggle, 4);
        NRF24L01_WriteRegisterMulti(4, bk.reg3_5[1], 4);        // register 4 back to its value
    } else {
        tfp_printf("nRF24L01 detected\n");
    }
    NRF24L01_Activate(0x53);
}

void nrf24_update_power(u8 *tx_power)
{
    // Runs after each data packet, so the chip is written only when the setting has changed. The
    // caller's copy must hold what the chip was last given, as start() and chip_setup() arrange.
    if (*tx_power == (u8)Model.tx_power)
        return;
    *tx_power = (u8)Model.tx_power;
    NRF24L01_SetPower(*tx_power);
}

void nrf24_bind_started(void)
{
    MUSIC_Play(MUSIC_TELEMALARM1);
}

void nrf24_bind_done(void)
{
    PROTOCOL_SetBindState(0);
    MUSIC_Play(MUSIC_DONE_BINDING);
}

// ---------------------------------------------------------------- engine

static bool xn297(const Nrf24Link &link)
{
    return link.framing != NRF24_PLAIN;
}

// Points the chip at an address of len bytes and sets the phase's data rate.
static void use_address(const u8 *addr, u8 len, u8 bitrate)
{
    const Nrf24Link &link = run.link;
    if (xn297(link)) {
        XN297_SetTXAddr(addr, len);
        if (link.answer_len || link.answer_dynamic)
            XN297_SetRXAddr(addr, len);
    } else {
        // The register codes widths of 3 to 5 bytes as 1 to 3, hence len - 2. start() forces both
        // address lengths into that range.
        NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, (u8)(len - 2));
        NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, addr, len);
        // Acknowledgements come back on the transmit address, so pipe 0 must listen on the same
        // one.
        NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, addr, len);
    }
    NRF24L01_SetBitrate(bitrate);
}

static void use_data_address()
{
    use_address(run.link.addr, run.link.addr_len, run.link.bitrate);
}

static void use_bind_address()
{
    use_address(run.link.bind_addr, run.link.bind_addr_len, run.link.bind_bitrate);
}

static void chip_setup()
{
    const Nrf24Link &link = run.link;
    // Each of these modes depends on the receiver acknowledging packets. Auto-acknowledge and
    // retransmission are switched on together for them and stay off for links that send blind.
    const bool acks = link.ack_wait || link.bind_end == NRF24_END_ACK || link.answer_dynamic;
    NRF24L01_Initialize();
    if (link.framing == NRF24_XN297_UNSCRAMBLED)
        XN297_SetScrambledMode(XN297_UNSCRAMBLED);
    NRF24L01_SetTxRxMode(TX_EN);
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, acks ? 0x01 : 0x00);
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, acks ? 0x1A : 0x00);
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, link.answer_len);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, STATUS_CLEAR);
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    // On the nRF24L01 this command unlocks DYNPD and FEATURE, so it has to precede the two writes
    // below.
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, link.answer_dynamic ? 0x01 : 0x00);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, link.answer_dynamic ? FEATURE_EN_DPL | FEATURE_EN_ACK_PAY : 0x00);
    NRF24L01_SetPower(run.tx_power);
    nrf24_bk2421_setup(link.bk_set, link.bk_flags);
    NRF24L01_SetTxRxMode(TX_EN);
    if (xn297(link))
        XN297_Configure(CONFIG_XN297_TX);
}

static void send(int bind)
{
    const Nrf24Link &link = run.link;
    // The length is capped only after build() has filled run.packet, so a build hook must itself
    // stay within NRF24_MAX_PACKET bytes.
    u8 len = member->build(&run, run.packet, bind);
    if (len > NRF24_MAX_PACKET)
        len = NRF24_MAX_PACKET;
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, bind ? link.bind_chan : link.chans[run.chan_idx]);
    // Old events are cleared and a leftover payload is dropped before the new one is loaded, so
    // the STATUS read on a later step tells about this packet. A pending MAX_RT would also keep
    // the chip from sending.
    NRF24L01_WriteReg(NRF24L01_07_STATUS, STATUS_CLEAR);
    NRF24L01_FlushTx();
    if (xn297(link))
        XN297_WritePayload(run.packet, len);
    else
        NRF24L01_WritePayload(run.packet, len);
}

// Reads an answer the chip reports; the member's verdict (1 ends a bind), 0 without one.
static int receive(u8 status)
{
    const Nrf24Link &link = run.link;
    // Without an answer hook nothing is read and the flags stay as they are until the next send()
    // clears them.
    if (!member->answer || !(status & STATUS_RX_DR))
        return 0;
    u8 len = link.answer_dynamic ? NRF24L01_GetDynamicPayloadSize() : link.answer_len;
    int verdict = 0;
    if (len && len <= NRF24_MAX_PACKET) {   // a larger width is a corrupt frame: dropped
        u8 data[NRF24_MAX_PACKET];
        if (xn297(link))
            XN297_ReadPayload(data, len);
        else
            NRF24L01_ReadPayload(data, len);
        verdict = member->answer(&run, data, len);
    }
    // Done for dropped frames too, so that an unusable answer is not reported again on the next
    // step.
    NRF24L01_WriteReg(NRF24L01_07_STATUS, STATUS_CLEAR);
    NRF24L01_FlushRx();
    return verdict;
}

void nrf24_hop(Nrf24Run *r)
{
    r->rep = 0;
    // The test avoids a modulo by zero when a member has set no hop channels.
    if (r->link.num_chans)
        r->chan_idx = (u8)((r->chan_idx + 1) % r->link.num_chans);
}

static void advance_hop()
{
    // With repeat = 2 the first packet leaves rep at 1 and stays on the channel; the second makes
    // it 2, and nrf24_hop() moves on and zeroes rep.
    if (++run.rep >= run.link.repeat)
        nrf24_hop(&run);
}

void nrf24_enter_data(Nrf24Run *r)
{
    // Noted before the phase is overwritten, so that a call made during the data phase does not
    // announce the end of a bind again. The address switch works on the engine's own run, so r
    // must point to that one.
    const bool was_binding = r->phase == NRF24_BIND;
    r->phase = NRF24_DATA;
    r->counter = 0;
    r->packets = 0;
    r->chan_idx = 0;
    r->rep = 0;
    use_data_address();
    if (was_binding)
        nrf24_bind_done();
}

void nrf24_enter_bind(Nrf24Run *r, u16 count)
{
    r->phase = NRF24_BIND;
    // The count must be at least 1, since bind_step() decrements it before testing for 0. start()
    // calls this only for a non-zero bind_count.
    r->counter = count;
    // A zero here tells bind_step() that no bind packet is out yet, so it does not take an older
    // STATUS event for the receiver's reply.
    r->packets = 0;
    use_bind_address();
    PROTOCOL_SetBindState(count == NRF24_BIND_ENDLESS ? BIND_FOREVER : r->link.bind_ms);
    nrf24_bind_started();
}

void nrf24_set_bind(Nrf24Run *r, int bind, u16 count, u16 period_us, u32 ms)
{
    // A count of 0 makes start() go straight to the data phase. The announced time should match
    // the packets: KN's 5 packets of 1000 µs make 5 ms.
    r->link.bind_count = bind ? count : 0;
    r->link.bind_period = period_us;
    r->link.bind_ms = ms;
}

void nrf24_one_address(Nrf24Link &link, const u8 *addr, u8 bind_chan)
{
    // Five bytes are copied whatever addr_len says, so addr must point to at least that many.
    memcpy(link.addr, addr, 5);
    memcpy(link.bind_addr, addr, 5);
    link.bind_chan = bind_chan;
}

void nrf24_spread_channels(u8 *out, int n, const u8 *id, u8 lo, u8 hi)
{
    const int span = hi - lo + 1;
    // With no more entries than channels in the range there is always a free one left, which is
    // what ends the search below.
    if (n > span)
        n = span;
    for (int i = 0; i < n; i++) {
        // The list is spread by a fixed stride plus an ID byte. For four channels in 4..76 the
        // span is 73 and the stride 73 / 4 + 1 = 19, so ID bytes of 0 give 4, 23, 42 and 61. With
        // ID bytes 19 and 0 the second entry also lands on 23 and is moved to 24.
        int c = (id[i % 4] + i * (span / n + 1)) % span;
        for (bool taken = true; taken;) {   // step past a channel already in the list
            taken = false;
            for (int j = 0; j < i; j++)
                if (out[j] == lo + c)
                    taken = true;
            if (taken)
                c = (c + 1) % span;
        }
        out[i] = (u8)(lo + c);
    }
}

void nrf24_hops(Nrf24Link &link, int n, const u8 *id, u8 lo, u8 hi)
{
    if (n > NRF24_MAX_CHANS)
        n = NRF24_MAX_CHANS;
    nrf24_spread_channels(link.chans, n, id, lo, hi);
    link.num_chans = (u8)n;
}

void nrf24_send_bind_now(Nrf24Run *r)
{
    use_bind_address();
    (void)r;
    // The data channel needs no restoring, because send() sets the channel for each packet. The
    // bind packet overwrites run.packet and is not counted in run.packets.
    send(1);
    use_data_address();
}

Nrf24Run *nrf24_run(void)
{
    return &run;
}

static u16 bind_step()
{
    const Nrf24Link &link = run.link;
    // STATUS is read only when the bind can end early; a bind that ends by count does not look at
    // it.
    const u8 status = link.bind_end == NRF24_END_COUNT ? 0 : NRF24L01_ReadReg(NRF24L01_07_STATUS);
    if (run.packets) {   // a bind packet went out: did the receiver take it?
        const bool done = link.bind_end == NRF24_END_ACK ? (status & STATUS_TX_DS) != 0
                                                          : link.bind_end == NRF24_END_ANSWER && receive(status);
        if (done) {
            nrf24_enter_data(&run);
            return link.period;   // the first data packet one period on
        }
    }
    // The previous call left the radio listening, so it must return to transmit before the next
    // bind packet.
    if (link.answer_len && link.bind_end == NRF24_END_ANSWER)
        NRF24L01_SetTxRxMode(TX_EN);
    send(1);
    run.packets++;
    if (link.answer_len && link.bind_end == NRF24_END_ANSWER) {
        NRF24L01_SetTxRxMode(RX_EN);   // listen for the receiver until the next call
        if (xn297(link))
            XN297_Configure(CONFIG_XN297_TX | (1 << NRF24L01_00_PRIM_RX));
    }
    // An endless bind is not counted down and ends only by its event. Otherwise the last packet
    // moves the engine to the data phase at once, and the first data packet follows one bind
    // period later.
    if (run.counter != NRF24_BIND_ENDLESS && --run.counter == 0)
        nrf24_enter_data(&run);
    return link.bind_period;
}

static u16 data_step()
{
    const Nrf24Link &link = run.link;
    const bool needs_status = link.ack_wait || link.answer_len || link.answer_dynamic || member->before_send;
    const u8 status = needs_status ? NRF24L01_ReadReg(NRF24L01_07_STATUS) : 0;
    if (member->before_send) {
        // The hook may postpone the packet by returning a delay, or change the phase itself. In
        // the bind phase no data packet may go out on the bind address, so the step ends and
        // bind_step() takes over.
        u16 delay = member->before_send(&run, status);
        if (delay)
            return delay;
        if (run.phase != NRF24_DATA)
            return link.bind_period;
    }
    // MAX_RT ends the wait just as TX_DS does, so a packet whose retries ran out does not hold up
    // the link.
    if (link.ack_wait && !(status & (STATUS_TX_DS | STATUS_MAX_RT))) {
        if (link.ack_report)
            tfp_printf("Packet not sent yet\n");
        return link.ack_wait;
    }
    // An answer is fetched before send(), which clears STATUS. Its verdict matters only while
    // binding and is ignored here.
    receive(status);
    send(0);
    run.packets++;
    advance_hop();
    nrf24_update_power(&run.tx_power);
    // With steps = 3 this sets step to 1, the next two callbacks take it to 2 and back to 0, and
    // the third sends again: one packet per three periods.
    if (link.steps > 1)
        run.step = 1;
    return link.period;
}

static u16 engine_callback()
{
    if (run.step) {   // the idle steps of a cycle
        run.step = (u8)((run.step + 1) % run.link.steps);
        return run.link.period;
    }
    return run.phase == NRF24_BIND ? bind_step() : data_step();
}

static void start(const Nrf24Member *m, int bind)
{
    // The old callback must be stopped first, since member and run are replaced below while it
    // would still be using them.
    CLOCK_StopTimer();
    member = m;
    run = Nrf24Run{};
    run.tx_power = (u8)Model.tx_power;
    // The ID bytes have to be ready before configure(), which derives addresses and hop channels
    // from them.
    nrf24_id_bytes(run.id, sizeof(run.id));
    Nrf24Link &link = run.link;
    m->configure(&run, run.link, bind);
    // The values configure() left are brought into range before anything uses them: address widths
    // for the chip, steps as a divisor in engine_callback(), num_chans as the bound of the hop
    // index.
    if (link.addr_len < 3 || link.addr_len > 5)
        link.addr_len = 5;
    if (link.bind_addr_len < 3 || link.bind_addr_len > 5)
        link.bind_addr_len = link.addr_len;
    if (!link.repeat)
        link.repeat = 1;
    if (!link.steps)
        link.steps = 1;
    if (link.num_chans > NRF24_MAX_CHANS)
        link.num_chans = NRF24_MAX_CHANS;
    chip_setup();
    // The count set by configure() decides the first phase, not the bind argument, which only
    // reaches the hook. MJXq ignores the argument and binds on each start.
    if (link.bind_count) {
        nrf24_enter_bind(&run, link.bind_count);
    } else {
        run.phase = NRF24_DATA;
        use_data_address();
    }
    CLOCK_StartTimer(FIRST_DELAY, engine_callback);
}

PROTO_CMDS_RESULT nrf24_member_cmds(const Nrf24Member *m, enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        start(m, PROTOCOL_BindsAtStart(&m->proto));
        return 0;
    case PROTOCMD_BIND:
        start(m, 1);
        return 0;
    default:
        return PROTOCOL_Command(&m->proto, cmd);
    }
}
