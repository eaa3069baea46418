// RF test: one of the four transceivers sends a fixed 16-byte packet (byte 0
// counts the packets) on one channel at a chosen rate and power, for
// measurements on the bench.
#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#include <cstring>

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
// In microseconds, like the callback's return value: the first packet goes out 20 ms after the
// set-up.
constexpr unsigned FIRST_DELAY = 20000;
constexpr u16 USEC_PER_MSEC = 1000;
constexpr u32 CALIBRATION_MSEC = 500;

const char *const testrf_opts[] = {
    "Radio", "CYRF6936", "A7105", "CC2500", "NRF24L01", nullptr,
    "Tx Power", "0", "7", nullptr,
    "RF Channel", "1", "85", nullptr,
    "Rate(ms)", "5", "50", nullptr,
    nullptr,
};
// Indices into Model.proto_opts. The order must follow the groups of testrf_opts above, because
// the option list and these numbers are tied by position alone.
enum {
    TESTRF_RF = 0,
    TESTRF_POWER,
    TESTRF_RFCHAN,
    TESTRF_RFRATE,
};

// ---- CYRF6936
constexpr u8 cyrf_regs[][2] = {
    {CYRF_1D_MODE_OVERRIDE, 0x38}, {CYRF_03_TX_CFG, 0x08},         {CYRF_06_RX_CFG, 0x4A},
    {CYRF_0B_PWR_CTRL, 0x00},      {CYRF_10_FRAMING_CFG, 0xA4},    {CYRF_11_DATA32_THOLD, 0x05},
    {CYRF_12_DATA64_THOLD, 0x0E},  {CYRF_1B_TX_OFFSET_LSB, 0x55},  {CYRF_1C_TX_OFFSET_MSB, 0x05},
    {CYRF_32_AUTO_CAL_TIME, 0x3C}, {CYRF_35_AUTOCAL_OFFSET, 0x14}, {CYRF_39_ANALOG_CTRL, 0x01},
    {CYRF_1E_RX_OVERRIDE, 0x10},   {CYRF_1F_TX_OVERRIDE, 0x00},    {CYRF_01_TX_LENGTH, 0x10},
    {CYRF_0F_XACT_CFG, 0x10},      {CYRF_27_CLK_OVERRIDE, 0x02},   {CYRF_28_CLK_EN, 0x02},
    {CYRF_0F_XACT_CFG, 0x28},
};
static_assert(sizeof(cyrf_regs) / sizeof(cyrf_regs[0]) == 19);

// ---- A7105 (the Flysky set-up); 0xFF = not written
constexpr u32 A7105_ID = 0x5475C52A;
// The index is the register number, so entry 1 (66) puts 0x42 in register 0x01. Inserting or
// dropping an entry shifts every register after it; the size check below catches a wrong count but
// not a swap.
constexpr u8 a7105_regs[] = {
    255, 66, 0, 20, 0, 255, 255, 0, 0, 0, 0, 1, 33, 5, 0, 80, 158, 75, 0, 2, 22, 43, 18, 0, 98, 128,
    128, 0, 10, 50, 195, 15, 19, 195, 0, 255, 0, 0, 59, 0, 23, 71, 128, 3, 1, 69, 24, 0, 1, 15, 255,
};
static_assert(sizeof(a7105_regs) == 0x33);
constexpr u8 A7105_CALC_IF = 0x01;
constexpr u8 A7105_CALC_VCO = 0x02;
constexpr u8 A7105_IF_CALIB_FAIL = 0x10;
constexpr u8 A7105_VCO_CALIB_FAIL = 0x08;

// ---- nRF24L01
constexpr u8 nrf_regs[][2] = {
    {NRF24L01_00_CONFIG, 0x0A},      {NRF24L01_01_EN_AA, 0x3F},       {NRF24L01_02_EN_RXADDR, 0x3F},
    {NRF24L01_03_SETUP_AW, 0x03},    {NRF24L01_04_SETUP_RETR, 0x1A},  {NRF24L01_07_STATUS, 0x70},
    {NRF24L01_0C_RX_ADDR_P2, 0xC3},  {NRF24L01_0D_RX_ADDR_P3, 0xC4},  {NRF24L01_0E_RX_ADDR_P4, 0xC5},
    {NRF24L01_0F_RX_ADDR_P5, 0xC6},  {NRF24L01_11_RX_PW_P0, 0x10},    {NRF24L01_12_RX_PW_P1, 0x10},
    {NRF24L01_13_RX_PW_P2, 0x10},    {NRF24L01_14_RX_PW_P3, 0x10},    {NRF24L01_15_RX_PW_P4, 0x10},
    {NRF24L01_16_RX_PW_P5, 0x10},    {NRF24L01_17_FIFO_STATUS, 0x00}, {NRF24L01_1C_DYNPD, 0x3F},
};
static_assert(sizeof(nrf_regs) / sizeof(nrf_regs[0]) == 18);
constexpr u8 NRF_ACTIVATE_FEATURES = 0x73;
constexpr u8 NRF_ACTIVATE_BANK = 0x53;
constexpr u8 NRF_STATUS_BANK1 = 0x80;      // STATUS bit 7 after the bank switch: a BK2421
constexpr u8 NRF_STATUS_CLEAR = 0x30;
// BK2421 bank-1 registers 0 to 5 (data set B), 12 and 13, and register 4's toggle value.
constexpr u8 bk2421_regs[6][4] = {
    {0x40, 0x4B, 0x01, 0xE2}, {0xC0, 0x4B, 0x00, 0x00}, {0xD0, 0xFC, 0x8C, 0x02},
    {0x99, 0x00, 0x39, 0x21}, {0xD9, 0x96, 0x82, 0x1B}, {0x24, 0x06, 0x7F, 0xA6},
};
constexpr u8 bk2421_reg4_toggle[4] = {0xDF, 0x96, 0x82, 0x1B};
constexpr u8 bk2421_reg12[4] = {0x00, 0x12, 0x73, 0x00};
constexpr u8 bk2421_reg13[4] = {0x46, 0xB4, 0x80, 0x00};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];

// ---------------------------------------------------------------- private helpers

static int radio()
{
    return Model.proto_opts[TESTRF_RF];
}

static u8 option_u8(int opt)
{
    // Power (0 to 7) and channel (1 to 85) fit a byte; the packet interval is read directly from
    // the model in testrf_cb instead.
    return (u8)Model.proto_opts[opt];
}

static bool module_present(int module)
{
    // The range test stands first so that an option value outside the four radios never indexes
    // module_enable. A port of 0 means the module is not fitted.
    return module >= CYRF6936 && module <= NRF24L01 && Transmitter.module_enable[module].port != 0;
}

static void reset_present_chips()
{
    // Resets every fitted chip, not just the chosen one. When the radio option changes, the chip
    // that was sending until then is silenced here, as the new choice no longer names it. The same
    // function serves as deinit.
    if (module_present(CYRF6936))
        CYRF_Reset();
    if (module_present(A7105))
        A7105_Reset();
    if (module_present(CC2500))
        CC2500_Reset();
    if (module_present(NRF24L01))
        NRF24L01_Reset();
}

static void cyrf_init()
{
    // Written strictly from top to bottom. CYRF_0F_XACT_CFG is in the table twice, first 0x10 and
    // at the end 0x28, so the last entry decides what stays in the chip. Transmit power is not set
    // here; the first testrf_cb does it.
    for (const auto &reg : cyrf_regs)
        CYRF_WriteRegister(reg[0], reg[1]);
    CYRF_ConfigRFChannel(option_u8(TESTRF_RFCHAN));
    CYRF_ConfigCRCSeed(0x0000);
    CYRF_ConfigSOPCode(CYRF_SOP_CODES[0]);
    CYRF_SetTxRxMode(TX_EN);
}

// Writes CALC and waits for the chip to clear it; false when it does not within 500 ms.
static bool a7105_calibrate(u8 what)
{
    A7105_WriteReg(A7105_02_CALC, what);
    const u32 start = CLOCK_getms();
    while (A7105_ReadReg(A7105_02_CALC) != 0) {
        // The unsigned difference stays right when the millisecond clock wraps. Without this limit
        // a chip that doesn't answer would hold the set-up here for good.
        if (CLOCK_getms() - start > CALIBRATION_MSEC)
            return false;
    }
    return true;
}

static bool a7105_vco_calibrate(u8 channel)
{
    A7105_WriteReg(A7105_0F_PLL_I, channel);
    // The fail bit is read only after the chip has cleared CALC, since it has no meaning while the
    // calibration still runs.
    return a7105_calibrate(A7105_CALC_VCO) && !(A7105_ReadReg(A7105_25_VCO_SBCAL_I) & A7105_VCO_CALIB_FAIL);
}

// The set-up is tried once: a failed calibration ends it.
static void a7105_init()
{
    A7105_WriteID(A7105_ID);
    for (u8 reg = 0; reg < sizeof(a7105_regs); reg++) {
        if (a7105_regs[reg] != 0xFF)
            A7105_WriteReg(reg, a7105_regs[reg]);
    }
    A7105_Strobe(A7105_STANDBY);
    // Two ways to fail: CALC does not clear in time, or it clears and the chip reports a bad IF
    // calibration. Either one leaves before the VCO steps and before transmit mode is selected.
    if (!a7105_calibrate(A7105_CALC_IF) || (A7105_ReadReg(A7105_22_IF_CALIB_I) & A7105_IF_CALIB_FAIL))
        return;
    A7105_WriteReg(A7105_24_VCO_CURCAL, 0x13);
    A7105_WriteReg(A7105_26_VCO_SBCAL_II, 0x3B);
    // The VCO is calibrated at two channels, 0x00 and 0xA0; the second run starts only if the
    // first passed. Each run leaves its channel in the PLL register, and testrf_cb hands the test
    // channel over with every packet.
    if (!a7105_vco_calibrate(0x00) || !a7105_vco_calibrate(0xA0))
        return;
    A7105_WriteReg(A7105_25_VCO_SBCAL_I, 0x08);
    A7105_SetTxRxMode(TX_EN);
    A7105_Strobe(A7105_STANDBY);
}

static void cc2500_init()
{
    // The Skyartec set-up on the chosen channel.
    CC2500_WriteRegs(CC2500_SKYARTEC_REGS, array_size(CC2500_SKYARTEC_REGS));
    // Must follow the register table, so that the chosen channel replaces whatever channel the
    // table may have set.
    CC2500_WriteReg(CC2500_0A_CHANNR, option_u8(TESTRF_RFCHAN));
    CC2500_StartTx(option_u8(TESTRF_POWER));
}

// BK2421 clones get their bank-1 registers; a genuine nRF24L01 ignores the bank switch.
static void nrf_bk2421_setup()
{
    // The bank command toggles. The status byte that comes back tells whether the chip has a
    // second bank, and only then are the bank-1 values written; on another chip they would land in
    // the ordinary registers 0 to 5.
    const u8 status = NRF24L01_Activate(NRF_ACTIVATE_BANK);
    if (status & NRF_STATUS_BANK1) {
        for (u8 reg = 0; reg < 6; reg++)
            NRF24L01_WriteRegisterMulti(reg, bk2421_regs[reg], 4);
        NRF24L01_WriteRegisterMulti(12, bk2421_reg12, 4);
        NRF24L01_WriteRegisterMulti(13, bk2421_reg13, 4);
        // The two values differ only in byte 0, 0xDF against 0xD9, so bits 1 and 2 of that byte go
        // high and then low again. The second write restores the value from the table.
        NRF24L01_WriteRegisterMulti(4, bk2421_reg4_toggle, 4);
        NRF24L01_WriteRegisterMulti(4, bk2421_regs[4], 4);
    }
    // Sent for both kinds of chip. It brings a BK2421 back to bank 0, where the channel and power
    // writes that follow in nrf_init have to go.
    NRF24L01_Activate(NRF_ACTIVATE_BANK);
}

static void nrf_init()
{
    NRF24L01_Initialize();
    for (const auto &reg : nrf_regs)
        NRF24L01_WriteReg(reg[0], reg[1]);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_ReadReg(NRF24L01_1D_FEATURE);
    // On an nRF24L01 this unlocks the DYNPD and FEATURE registers, so both are written after it.
    NRF24L01_Activate(NRF_ACTIVATE_FEATURES);
    NRF24L01_ReadReg(NRF24L01_1D_FEATURE);
    // The table already held this value, but it was written before the unlock; a chip that had the
    // register locked then takes it only now.
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    nrf_bk2421_setup();
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, option_u8(TESTRF_RFCHAN));
    NRF24L01_SetPower(option_u8(TESTRF_POWER));
    NRF24L01_SetTxRxMode(TX_EN);
}

static void set_power()
{
    const u8 power = option_u8(TESTRF_POWER);
    switch (radio()) {
    case CYRF6936: CYRF_SetPower(power); break;
    case A7105: A7105_SetPower(power); break;
    case CC2500: CC2500_SetPower(power); break;
    default: NRF24L01_SetPower(power); break;
    }
}

static u16 testrf_cb()
{
    // The counter is a byte and wraps from 255 to 0. It equals 1 on the first packet and again
    // every 256 packets, and set_power runs at those times: about every 1.3 s at 5 ms, every 12.8
    // s at 50 ms.
    packet[0]++;
    if (packet[0] == 1)
        set_power();
    switch (radio()) {
    case CYRF6936:
        CYRF_WriteDataPacketLen(packet, PKT_LEN);
        break;
    case A7105:
        A7105_WriteData(packet, PKT_LEN, option_u8(TESTRF_RFCHAN));
        break;
    case CC2500:
        CC2500_WriteData(packet, PKT_LEN);
        break;
    default:
        // Writing ones clears the sent flag (0x20) and the retry-limit flag (0x10). While the
        // retry-limit flag is set the chip sends nothing more, and a packet that got no
        // acknowledgement stays in the FIFO, hence the flush before the next payload.
        NRF24L01_WriteReg(NRF24L01_07_STATUS, NRF_STATUS_CLEAR);
        NRF24L01_FlushTx();
        NRF24L01_WritePayload(packet, PKT_LEN);
        break;
    }
    // Milliseconds to microseconds: 5 gives 5000 and 50 gives 50000. The result must fit 16 bits,
    // so an option range reaching beyond 65 ms would wrap.
    return (u16)(Model.proto_opts[TESTRF_RFRATE] * USEC_PER_MSEC);
}

static void initialize(int)
{
    // The timer is stopped first so that testrf_cb cannot talk to a chip in the middle of its
    // reset. If the chosen module is not fitted, it stays stopped and nothing is sent.
    CLOCK_StopTimer();
    reset_present_chips();
    if (!module_present(radio()))
        return;
    tfp_printf("TestRF: Proto: %d\n", radio());
    // A zero counter makes the first callback count to 1, which is what triggers the power
    // setting.
    memset(packet, 0, sizeof(packet));
    switch (radio()) {
    case CYRF6936: cyrf_init(); break;
    case A7105: a7105_init(); break;
    case CC2500: cc2500_init(); break;
    default: nrf_init(); break;
    }
    CLOCK_StartTimer(FIRST_DELAY, testrf_cb);
}

// A changed option starts the test again on the chosen chip.
static void restart()
{
    initialize(0);
}

static const ProtoDesc testrf_desc = {
    .start = initialize, .numchan = 12, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS, .opts = testrf_opts,
    .id = &PROTO_NO_ID, .set_options = restart, .deinit = reset_present_chips,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT TESTRF_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&testrf_desc, cmd); }
