// Protocol framework: table, loading, starting, queries, safety check,
// binding period and the dialog flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "telemetry.h"

namespace {

// A stand-in module whose answers the test sets and whose commands it counts.
struct FakeModule {
    // Indexed by command number, so PROTOCMD_RESET has to stay the highest command the fake is
    // sent; a larger number would index past both arrays.
    PROTO_CMDS_RESULT answer[PROTOCMD_RESET + 1];
    int calls[PROTOCMD_RESET + 1];
};
FakeModule fake;

// A handler is a plain function pointer that receives just the command, so the answers and counts
// have to live in the file-level fake. The call is counted before the answer is returned, so a
// command with a zero answer still leaves a trace.
PROTO_CMDS_RESULT fake_cmds(enum ProtoCmds cmd)
{
    fake.calls[cmd]++;
    return fake.answer[cmd];
}

// The tests compare this list by address, not by content, to see that it is handed through
// unchanged.
const char *fake_opts[] = {"Telemetry", "Off", "On", nullptr, nullptr};

// Each test starts from a reset firmware and an empty fake. Tests first select a protocol and set
// the fake's answers, then load, start or bind it.
class Protocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();                   // only the CYRF6936 fitted, with an amplifier
        // Zeroes the counts as well as the answers, so a command a test has not prepared reads as
        // 0.
        memset(&fake, 0, sizeof(fake));
    }
    void TearDown() override
    {
        // Deinit comes before the firmware reset, while the protocol the test selected is still in
        // place.
        PROTOCOL_DeInit();
        test_reset_firmware();
    }
    // Selects protocol p, served by the fake module.
    void use_fake(Protocols p)
    {
        // This just selects. Nothing is loaded until the test calls PROTOCOL_Load, PROTOCOL_Init
        // or PROTOCOL_Bind, so answers set in between are already there when the load asks for
        // them.
        Model.protocol = p;
        test_protocol_use(p, fake_cmds);
    }
    // A module counts as fitted once it has a port. The amplifier is a separate bit in
    // module_poweramp and stays as it was.
    void fit(TxModule m) { Transmitter.module_enable[m].port = 0xBBBBBBBB; }
    // This is the live array the safety check reads. It holds the inputs by their INP_ number and,
    // from FIRST_CHANNEL_SOURCE on, the output channels.
    volatile s32 *raw() { return MIXER_GetInputs(); }
};

// ---------------------------------------------------------------- the table

// One row of the protocol table as the pilot and the model file see it.
struct ProtocolRow {
    Protocols id;
    const char *name;
    // TX_MODULE_LAST stands for a protocol that needs no radio chip.
    int module;
    // Compared by address, so a row must name the very array the table points to; null where the
    // protocol has no fixed channel order.
    const u8 *order;
};

TEST_F(Protocol, TableGivesEachProtocolItsNumberNameModuleAndChannelOrder)
{
    const ProtocolRow rows[] = {
        {PROTOCOL_NONE, "None", TX_MODULE_LAST, nullptr},     {PROTOCOL_DEVO, "DEVO", CYRF6936, EATRG},
        {PROTOCOL_WK2801, "WK2801", CYRF6936, EATRG},          {PROTOCOL_WK2601, "WK2601", CYRF6936, EATRG},
        {PROTOCOL_WK2401, "WK2401", CYRF6936, EATRG},          {PROTOCOL_DSM2, "DSM2", CYRF6936, TAERG},
        {PROTOCOL_DSMX, "DSMX", CYRF6936, TAERG},              {PROTOCOL_J6PRO, "J6Pro", CYRF6936, AETRG},
        {PROTOCOL_FLYSKY, "Flysky", A7105, AETRG},             {PROTOCOL_AFHDS2A, "AFHDS-2A", A7105, AETRG},
        {PROTOCOL_HUBSAN, "Hubsan4", A7105, AETRG},            {PROTOCOL_JOYSWAY, "Joysway", A7105, AETRG},
        {PROTOCOL_FRSKY2WAY, "Frsky", CC2500, AETRG},          {PROTOCOL_FRSKY1WAY, "Frsky-V8", CC2500, AETRG},
        {PROTOCOL_FRSKYX, "FrskyX", CC2500, AETRG},            {PROTOCOL_SKYARTEC, "Skyartec", CC2500, AETRG},
        {PROTOCOL_SFHSS, "S-FHSS", CC2500, AETRG},             {PROTOCOL_V202, "V202", NRF24L01, AETRG},
        {PROTOCOL_SLT, "SLT", NRF24L01, AETRG},                {PROTOCOL_HiSky, "HiSky", NRF24L01, AETRG},
        {PROTOCOL_YD717, "YD717", NRF24L01, AETRG},            {PROTOCOL_SymaX, "SymaX", NRF24L01, AETRG},
        {PROTOCOL_CFlie, "CFlie", NRF24L01, AETRG},            {PROTOCOL_H377, "H377", NRF24L01, AETRG},
        {PROTOCOL_HM830, "HM830", NRF24L01, TAERG},            {PROTOCOL_KN, "KN", NRF24L01, TAERG},
        {PROTOCOL_ESKY150, "ESky150", NRF24L01, TAERG},        {PROTOCOL_ESKY, "ESky", NRF24L01, AETRG},
        {PROTOCOL_BLUEFLY, "BlueFly", NRF24L01, AETRG},        {PROTOCOL_CX10, "CX10", NRF24L01, AETRG},
        {PROTOCOL_CG023, "CG023", NRF24L01, AETRG},            {PROTOCOL_HONTAI, "HonTai", NRF24L01, AETRG},
        {PROTOCOL_FY326, "FY326", NRF24L01, AETRG},            {PROTOCOL_BAYANG, "Bayang", NRF24L01, AETRG},
        {PROTOCOL_H8_3D, "H8-3D", NRF24L01, AETRG},            {PROTOCOL_MJXQ, "MJXq", NRF24L01, AETRG},
        {PROTOCOL_MT99XX, "MT99XX", NRF24L01, AETRG},          {PROTOCOL_ASSAN, "ASSAN", NRF24L01, AETRG},
        {PROTOCOL_FQ777, "FQ777", NRF24L01, AETRG},            {PROTOCOL_INAV, "iNAV", NRF24L01, AETRG},
        {PROTOCOL_Q303, "Q303", NRF24L01, AETRG},              {PROTOCOL_PPM, "PPM", TX_MODULE_LAST, nullptr},
        {PROTOCOL_USBHID, "USBHID", TX_MODULE_LAST, nullptr}, {PROTOCOL_TESTRF, "TESTRF", TX_MODULE_LAST, nullptr},
    };
    // Counts up with the rows, so they must be listed in enum order without a gap: PROTOCOL_NONE
    // is 0, PROTOCOL_DEVO is 1 and so on. A protocol inserted in the middle shifts every later
    // number and fails here.
    int number = 0;
    for (const ProtocolRow &r : rows) {
        EXPECT_EQ((int)r.id, number++) << r.name;
        EXPECT_STREQ(ProtocolNames[r.id], r.name) << r.id;
        EXPECT_EQ(get_module(r.id), r.module) << r.name;
        EXPECT_EQ(ProtocolChannelMap[r.id], r.order) << r.name;
    }
    // The rows above compare the order arrays by address, so their contents are checked once here.
    // Position in the array is the channel: in TAERG the throttle is channel 1, in the other two
    // orders it is channel 3.
    EXPECT_EQ(std::vector<u8>(TAERG, TAERG + 5),
              (std::vector<u8>{INP_THROTTLE, INP_AILERON, INP_ELEVATOR, INP_RUDDER, INP_SWF1}));
    EXPECT_EQ(std::vector<u8>(EATRG, EATRG + 5),
              (std::vector<u8>{INP_ELEVATOR, INP_AILERON, INP_THROTTLE, INP_RUDDER, INP_SWF1}));
    EXPECT_EQ(std::vector<u8>(AETRG, AETRG + 5),
              (std::vector<u8>{INP_AILERON, INP_ELEVATOR, INP_THROTTLE, INP_RUDDER, INP_SWF1}));
}

// Holds for every row, also rows added later: a name of its own, a handler,
// and a stick order exactly when the protocol drives a radio chip.
TEST_F(Protocol, EveryRowHasAUniqueNameAHandlerAndAChannelOrderWithItsChip)
{
    // Starts at 1 because row 0 is PROTOCOL_NONE, which has no handler.
    for (int p = 1; p < (int)PROTOCOL_COUNT; p++) {
        // Has to be an ASSERT: strlen and the name comparison below would dereference a null name.
        ASSERT_NE(ProtocolNames[p], nullptr) << p;
        EXPECT_GT(strlen(ProtocolNames[p]), 0u) << p;
        // Compares each pair once. Starting at row 0 also keeps the name "None" from being reused,
        // and the comparison ignores case.
        for (int q = 0; q < p; q++)
            EXPECT_STRCASENE(ProtocolNames[p], ProtocolNames[q]) << "the model file could not tell them apart";
        EXPECT_NE(test_protocol_table_handler(p), nullptr) << ProtocolNames[p];
        // Tests both directions at once: a chip without an order fails, and so does an order
        // without a chip.
        EXPECT_EQ(ProtocolChannelMap[p] != nullptr, get_module(p) != TX_MODULE_LAST) << ProtocolNames[p];
    }
}

TEST_F(Protocol, NumbersOutsideTheTableNeedNoModule)
{
    // Covers both sides of the range. PROTOCOL_COUNT itself is the first number past the last row.
    for (int p : {-3, -1, (int)PROTOCOL_COUNT, (int)PROTOCOL_COUNT + 5})
        EXPECT_EQ(get_module(p), TX_MODULE_LAST) << p;
}

TEST_F(Protocol, SharedHandlersServeTheirWholeFamily)
{
    // Compares function addresses, so these protocols must share one function rather than have
    // several that behave alike.
    EXPECT_EQ(test_protocol_table_handler(PROTOCOL_WK2801), test_protocol_table_handler(PROTOCOL_WK2601));
    EXPECT_EQ(test_protocol_table_handler(PROTOCOL_WK2801), test_protocol_table_handler(PROTOCOL_WK2401));
    EXPECT_EQ(test_protocol_table_handler(PROTOCOL_DSM2), test_protocol_table_handler(PROTOCOL_DSMX));
    // Null is a legal table entry, so code that calls through the table has to allow for it.
    EXPECT_EQ(test_protocol_table_handler(PROTOCOL_NONE), nullptr);
}

TEST_F(Protocol, OnlyTheCyrfModuleIsFittedByDefaultAndItHasAnAmplifier)
{
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_DEVO), 1);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_FLYSKY), 0);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_FRSKYX), 0);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_V202), 0);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_PPM), 1);      // needs no chip
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_NONE), 1);
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_DSMX), 1);
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_FLYSKY), 0);
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_PPM), 0);    // no chip module, no amplifier
    // Fitting and amplifier are set separately, and Hubsan depends on both because its row names
    // the A7105.
    fit(A7105);
    Transmitter.module_poweramp |= 1 << A7105;
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_HUBSAN), 1);
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_HUBSAN), 1);
}

// ---------------------------------------------------------------- queries

TEST_F(Protocol, ChannelCountsAreCappedAtTwelve)
{
    use_fake(PROTOCOL_INAV);
    // Must come before the load. With an unfitted module the channel count would be 12 by default,
    // the same number as the cap, and the test could not tell the two apart.
    fit(NRF24L01);
    fake.answer[PROTOCMD_NUMCHAN] = 16;
    fake.answer[PROTOCMD_DEFAULT_NUMCHAN] = 16;
    PROTOCOL_Load(1);
    EXPECT_EQ(PROTOCOL_NumChannels(), 12);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 12);
    // Changed after the load and seen without another one: the count is asked from the handler at
    // each query. A value below the cap passes unchanged.
    fake.answer[PROTOCMD_NUMCHAN] = 7;
    EXPECT_EQ(PROTOCOL_NumChannels(), 7);
}

TEST_F(Protocol, QueriesPassTheHandlersAnswers)
{
    use_fake(PROTOCOL_DSMX);
    fake.answer[PROTOCMD_CURRENT_ID] = 0x123456;
    // The answer type is wide enough for a pointer, so the option list travels through the same
    // function as the numbers.
    fake.answer[PROTOCMD_GETOPTIONS] = reinterpret_cast<PROTO_CMDS_RESULT>(fake_opts);
    fake.answer[PROTOCMD_TELEMETRYSTATE] = PROTO_TELEM_ON;
    fake.answer[PROTOCMD_TELEMETRYTYPE] = 2;
    // Wider than a byte on purpose: cut to eight bits, 0x101 gives 1, while the full value would
    // read as 257.
    fake.answer[PROTOCMD_CHECK_AUTOBIND] = 0x101;
    PROTOCOL_Load(1);
    EXPECT_EQ(PROTOCOL_CurrentID(), 0x123456u);
    EXPECT_EQ(PROTOCOL_GetOptions(), fake_opts);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
    EXPECT_EQ(PROTOCOL_GetTelemetryType(), 2);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 1);            // the low byte
    PROTOCOL_SetOptions();
    EXPECT_EQ(fake.calls[PROTOCMD_SETOPTIONS], 1);
}

// A loaded handler that answers 0 differs from having no handler at all: here there are 0 channels
// and telemetry is off, while the missing protocol defaults give 12 channels and unsupported
// telemetry.
TEST_F(Protocol, UnhandledCommandsReadAsZero)
{
    use_fake(PROTOCOL_DSM2);
    PROTOCOL_Load(1);
    EXPECT_EQ(PROTOCOL_NumChannels(), 0);
    EXPECT_EQ(PROTOCOL_GetOptions(), nullptr);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_OFF);
    EXPECT_EQ(PROTOCOL_GetTelemetryType(), 0);           // TELEM_FRSKY
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0);
}

// What the queries answer when there is no handler to ask. Shared by the tests for no protocol, a
// number outside the table and an unfitted module, which must all look the same to a caller.
void expect_missing_protocol_defaults()
{
    EXPECT_EQ(PROTOCOL_NumChannels(), 12);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 12);
    EXPECT_EQ(PROTOCOL_CurrentID(), 0u);
    EXPECT_EQ(PROTOCOL_GetOptions(), nullptr);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(PROTOCOL_GetTelemetryType(), 1);           // TELEM_DEVO
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 1);
}

TEST_F(Protocol, NoProtocolAnswersTheDefaults)
{
    Model.protocol = PROTOCOL_NONE;
    PROTOCOL_Load(1);
    expect_missing_protocol_defaults();
}

TEST_F(Protocol, ProtocolNumberOutsideTheTableAnswersTheDefaults)
{
    // Three past the end of the table, so reading a row for it would run out of bounds.
    Model.protocol = (Protocols)(PROTOCOL_COUNT + 3);
    // Created before the start, so that anything sent during PROTOCOL_Init would be recorded.
    radio::Capture cap;
    PROTOCOL_Init(0);
    expect_missing_protocol_defaults();
    EXPECT_TRUE(cap.take().empty());
}

TEST_F(Protocol, UnfittedModuleIsReportedAndAnswersTheDefaults)
{
    use_fake(PROTOCOL_FRSKYX);                            // CC2500 is not fitted
    testing::internal::CaptureStdout();
    PROTOCOL_Load(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Module is not defined!\n"), std::string::npos);
    expect_missing_protocol_defaults();
    // The helper has just asked for the channel count, so a zero here shows that the default was
    // given without calling the handler.
    EXPECT_EQ(fake.calls[PROTOCMD_NUMCHAN], 0);
}

TEST_F(Protocol, UnfittedModuleIsNeverStartedAndSendsNothing)
{
    use_fake(PROTOCOL_HUBSAN);
    radio::Capture cap;
    // Just keeps the message about the missing module out of the test output; the text is dropped.
    testing::internal::CaptureStdout();
    PROTOCOL_Init(0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 0);
    EXPECT_TRUE(cap.take().empty());
    // The state is the same as after a normal start, so these flags alone do not prove that a
    // module is running.
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED | PSTATE_READY);
}

TEST_F(Protocol, LoadingAProtocolWithTelemetryClearsTheRecordAndSetsItsType)
{
    const struct {
        PROTO_CMDS_RESULT state;
        bool cleared;
    } cases[] = {{PROTO_TELEM_ON, true}, {PROTO_TELEM_OFF, true}, {PROTO_TELEM_UNSUPPORTED, false}};
    for (const auto &c : cases) {
        // The cases share one global record, so it is rebuilt each time with a type and a value
        // that a clearing load would change.
        memset(&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DEVO);
        Telemetry.value[3] = 1234;
        use_fake(PROTOCOL_DSMX);
        fake.answer[PROTOCMD_TELEMETRYSTATE] = c.state;
        // Set in the unsupported case too, which shows that the telemetry state, not the type
        // answer, decides whether the record is touched.
        fake.answer[PROTOCMD_TELEMETRYTYPE] = TELEM_DSM;
        PROTOCOL_Load(1);
        EXPECT_EQ(Telemetry.value[3], c.cleared ? 0 : 1234) << "state " << c.state;
        EXPECT_EQ(TELEMETRY_Type(), c.cleared ? TELEM_DSM : TELEM_DEVO) << "state " << c.state;
    }
}

// ---------------------------------------------------------------- starting and stopping

TEST_F(Protocol, InitStartsTheModuleWhenTheControlsAreSafe)
{
    use_fake(PROTOCOL_DEVO);
    PROTOCOL_Init(0);
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 1);
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED | PSTATE_READY);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
}

TEST_F(Protocol, InitDeinitialisesThePreviousProtocolFirst)
{
    use_fake(PROTOCOL_DEVO);
    PROTOCOL_Init(0);
    PROTOCOL_Init(0);
    // Two starts but one deinit: the first start finds nothing loaded and has nothing to stop.
    EXPECT_EQ(fake.calls[PROTOCMD_DEINIT], 1);
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 2);
}

TEST_F(Protocol, UnsafeControlsHoldTheStartUntilForced)
{
    use_fake(PROTOCOL_DEVO);
    // SAFE_MIN wants the input at its lower end, so the middle position set next violates it.
    Model.safety[INP_AUX4] = SAFE_MIN;
    raw()[INP_AUX4] = 0;
    PROTOCOL_Init(0);
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 0);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 1);
    // Loaded without ready means that the handler is chosen but PROTOCMD_INIT has not been sent.
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED);
    // The input is still at 0, so it is the argument 1 that gets past the safety check, not a
    // change of the controls.
    PROTOCOL_Init(1);
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 1);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
}

TEST_F(Protocol, DeinitStopsTheModuleAndClearsTheState)
{
    use_fake(PROTOCOL_DEVO);
    PROTOCOL_Init(0);
    // Gives the deinit a running bind period to clear; without it the last check would hold
    // anyway.
    PROTOCOL_SetBindState(1000);
    PROTOCOL_DeInit();
    EXPECT_EQ(fake.calls[PROTOCMD_DEINIT], 1);
    EXPECT_EQ(test_protocol_state(), 0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

u16 counting_cb_calls;
// Stands in for a protocol's own timer callback. Left alone it fires within 10 ms, as the test of
// a reset without a chip shows, so a count of 0 after that time means the timer was stopped.
u16 counting_cb()
{
    counting_cb_calls++;
    return 1000;
}

TEST_F(Protocol, NoProtocolStopsTheProtocolTimer)
{
    // Started before PROTOCOL_Init, as if left running by the previous protocol.
    CLOCK_StartTimer(1, counting_cb);
    counting_cb_calls = 0;
    Model.protocol = PROTOCOL_NONE;
    PROTOCOL_Init(0);
    CLOCK_AdvanceMs(10);
    EXPECT_EQ(counting_cb_calls, 0);
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED | PSTATE_READY);
}

TEST_F(Protocol, BindInitialisesFirstWhenNothingIsLoaded)
{
    use_fake(PROTOCOL_DSM2);
    PROTOCOL_Bind();
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 1);
    EXPECT_EQ(fake.calls[PROTOCMD_BIND], 1);
    // The protocol is loaded and ready by now, so the second bind sends the bind command without
    // another init.
    PROTOCOL_Bind();
    EXPECT_EQ(fake.calls[PROTOCMD_INIT], 1);
    EXPECT_EQ(fake.calls[PROTOCMD_BIND], 2);
}

TEST_F(Protocol, BindWaitsWhileTheControlsAreUnsafe)
{
    use_fake(PROTOCOL_DSM2);
    // The input is left at its reset position, short of the maximum, so the start is held and the
    // bind command is not passed on.
    Model.safety[INP_AUX5] = SAFE_MAX;
    PROTOCOL_Bind();
    EXPECT_EQ(fake.calls[PROTOCMD_BIND], 0);
}

// ---------------------------------------------------------------- safety

TEST_F(Protocol, SafetyThresholdsInWholePercent)
{
    // Values are in hundredths of a percent and are divided by 100, dropping the fraction, before
    // the comparison. SAFE_MIN accepts -99 % and below, SAFE_ZERO -1 to 1 %, SAFE_MAX 99 % and
    // above. So 199 becomes 1 and passes, 200 becomes 2 and fails, and 9899 becomes 98 and fails.
    const struct {
        u8 safety;
        s32 value;
        bool violated;
    } cases[] = {
        {SAFE_MIN, -10000, false}, {SAFE_MIN, -9900, false}, {SAFE_MIN, -9999, false},  // -99.99 % truncates to -99
        {SAFE_MIN, -9899, true},   {SAFE_MIN, 0, true},    // -98.99 % counts as -98 %
        {SAFE_ZERO, 0, false},     {SAFE_ZERO, -199, false}, {SAFE_ZERO, 199, false},
        {SAFE_ZERO, -200, true},   {SAFE_ZERO, 200, true},
        {SAFE_MAX, 10000, false},  {SAFE_MAX, 9900, false},  {SAFE_MAX, 9899, true},   {SAFE_MAX, -10000, true},
        {SAFE_NONE, 0, false},
    };
    for (const auto &c : cases) {
        Model.safety[INP_AUX6] = c.safety;
        raw()[INP_AUX6] = c.value;
        u64 mask = PROTOCOL_CheckSafe();
        // The bit number is the source index. The shift needs a 64-bit 1 because output channels
        // start at source 27, which puts channel 6 on bit 32.
        EXPECT_EQ(mask, c.violated ? 1ULL << INP_AUX6 : 0) << "safety " << int(c.safety) << " value " << c.value;
    }
}

TEST_F(Protocol, SafetyEntriesAboveTheInputsReadTheOutputChannels)
{
    Model.safety[FIRST_CHANNEL_SOURCE + 1] = SAFE_ZERO;  // channel 2
    raw()[FIRST_CHANNEL_SOURCE + 1] = 5000;
    EXPECT_EQ(PROTOCOL_CheckSafe(), 1ULL << (FIRST_CHANNEL_SOURCE + 1));
    raw()[FIRST_CHANNEL_SOURCE + 1] = 0;
    EXPECT_EQ(PROTOCOL_CheckSafe(), 0u);
}

TEST_F(Protocol, AutomaticThrottleCheckFollowsTheChannelOrder)
{
    const struct {
        Protocols protocol;
        int index;        // source index of the throttle channel
    } cases[] = {
        {PROTOCOL_DSM2, 27}, {PROTOCOL_DSMX, 27}, {PROTOCOL_DEVO, 29}, {PROTOCOL_FLYSKY, 29},
        {PROTOCOL_PPM, 29},  {PROTOCOL_NONE, 29},
    };
    // Entry 0 is the automatic one: it has no source of its own and checks whichever channel
    // carries the throttle in the current protocol.
    Model.safety[0] = SAFE_MIN;
    for (const auto &c : cases) {
        Model.protocol = c.protocol;
        // The second argument is the answer for a protocol without a channel order. PPM and None
        // get 29 that way; DEVO and Flysky reach the same 29 through their order, where the
        // throttle is third: 27 + 2.
        EXPECT_EQ(PROTOCOL_MapChannel(INP_THROTTLE, 29), c.index) << ProtocolNames[c.protocol];
        // Only the throttle channel is at its minimum.
        for (int ch = 0; ch < 5; ch++)
            raw()[FIRST_CHANNEL_SOURCE + ch] = ch == c.index - 27 ? -10000 : 0;
        // The other four channels sit at 0 and would violate SAFE_MIN, so an empty mask proves
        // that the right channel was read.
        EXPECT_EQ(PROTOCOL_CheckSafe(), 0u) << ProtocolNames[c.protocol];
    }
}

TEST_F(Protocol, MapChannelAnswersTheDefaultForAnInputTheOrderDoesNotCarry)
{
    Model.protocol = PROTOCOL_DSM2;
    EXPECT_EQ(PROTOCOL_MapChannel(INP_AUX4, 40), 40);
    // INP_SWF1 is fifth in the order, so it maps to 27 + 4 = 31 and the default of 40 is not used.
    EXPECT_EQ(PROTOCOL_MapChannel(INP_SWF1, 40), 31);
}

// ---------------------------------------------------------------- binding

TEST_F(Protocol, BindingCountsDownAndNeverReadsZeroBeforeTheModuleEndsIt)
{
    use_fake(PROTOCOL_DSM2);
    PROTOCOL_Init(0);
    PROTOCOL_SetBindState(5000);
    EXPECT_EQ(PROTOCOL_Binding(), 5000u);
    CLOCK_AdvanceMs(4000);
    EXPECT_EQ(PROTOCOL_Binding(), 1000u);
    // Seven seconds in all, two past the deadline. The remaining time would be negative, yet the
    // answer stays at 1, since 0 is reserved for binding having ended.
    CLOCK_AdvanceMs(3000);
    EXPECT_EQ(PROTOCOL_Binding(), 1u);                    // deadline passed, still binding
    PROTOCOL_SetBindState(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(Protocol, EndlessBindingReportsAllOnes)
{
    // No protocol is loaded here: the bind period is kept apart from the handler.
    PROTOCOL_SetBindState(BIND_FOREVER);
    CLOCK_AdvanceMs(100000);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    PROTOCOL_SetBindState(0);
}

TEST_F(Protocol, BindDialogFlagIsSetWhileBindingAndClearedAfter)
{
    use_fake(PROTOCOL_DSM2);
    PROTOCOL_Init(0);
    PROTOCOL_CheckDialogs();
    EXPECT_FALSE(test_protocol_state() & PSTATE_BIND_DIALOG);
    PROTOCOL_SetBindState(2000);
    PROTOCOL_CheckDialogs();
    EXPECT_TRUE(test_protocol_state() & PSTATE_BIND_DIALOG);
    // A second check while binding goes on must leave the flag set, not toggle it.
    PROTOCOL_CheckDialogs();
    EXPECT_TRUE(test_protocol_state() & PSTATE_BIND_DIALOG);
    PROTOCOL_SetBindState(0);
    EXPECT_TRUE(test_protocol_state() & PSTATE_BIND_DIALOG);   // until the next dialog check
    PROTOCOL_CheckDialogs();
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED | PSTATE_READY);
}

TEST_F(Protocol, WaitingForSafetyTakesPrecedenceOverTheBindDialog)
{
    use_fake(PROTOCOL_DSM2);
    Model.safety[INP_AUX4] = SAFE_MAX;
    PROTOCOL_Init(0);
    // Binding runs although the start is held back, so both reasons for a dialog exist at once and
    // the safety wait has to win.
    PROTOCOL_SetBindState(2000);
    PROTOCOL_CheckDialogs();
    EXPECT_FALSE(test_protocol_state() & PSTATE_BIND_DIALOG);
}

TEST_F(Protocol, SticksMovedReportsMoreThanFifteenPercentOfTravel)
{
    Transmitter.mode = MODE_1;                            // elevator and aileron on the inputs of their names
    gui.elevator = 5;
    gui.aileron = 5;
    // The argument 1 records the current positions as the reference; 0 compares with it and leaves
    // it in place, as the repeated calls below rely on.
    EXPECT_EQ(PROTOCOL_SticksMoved(1), 0);
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
    gui.elevator = 6;                                     // 2000: 10 %
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
    // The sticks have moved in opposite directions, so the two distances must be added without
    // their signs; signed, +2000 and -2000 would cancel out.
    gui.aileron = 4;                                      // 2000 + 2000 > 3000
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 1);
    // The emulated sticks are global, so they are centred again before the test ends.
    gui.elevator = 5;
    gui.aileron = 5;
}

TEST_F(Protocol, StartOfBindingRecordsTheStickPositions)
{
    Transmitter.mode = MODE_1;
    gui.elevator = 8;
    gui.aileron = 2;
    // Both sticks are well off centre and no reference is recorded by hand, so the 0 below shows
    // that PROTOCOL_SetBindState recorded them.
    PROTOCOL_SetBindState(1000);
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 0);
    // Three steps of 2000 make 6000, above the limit of 3000 with one stick alone.
    gui.elevator = 5;
    EXPECT_EQ(PROTOCOL_SticksMoved(0), 1);
    PROTOCOL_SetBindState(0);
    gui.elevator = 5;
    gui.aileron = 5;
}

// ---------------------------------------------------------------- the shared command function

// What the descriptor's functions were called with, in order.
std::string desc_log;
// The argument is logged because it is the one thing that tells a binding start (1) from a normal
// one (0). Each entry ends in a space, so the expected strings do too.
void log_start(int bind) { desc_log += "start(" + std::to_string(bind) + ") "; }
void log_bind() { desc_log += "bind "; }
void log_set_options() { desc_log += "set_options "; }
void log_option_defaults() { desc_log += "defaults "; }
void log_deinit() { desc_log += "deinit "; }
void log_stop() { desc_log += "stop "; }
// Neither 0 nor 1, so a test can see that the answer is passed on as it is and not reduced to a
// flag.
u8 autobind_three() { return 3; }
int nine_channels() { return 9; }
const u32 module_id = 0xC0FFEE;

TEST_F(Protocol, StartBindsWhenTheStartBindOptionIsYesOrTheModuleAlwaysBindsAndOnEveryBind)
{
    // C++ wants designated initialisers in the order in which ProtoDesc declares its members. Keep
    // to that order when adding one.
    const ProtoDesc d = {.start = log_start, .bind_opt = 1};
    // Binding automatically for lack of a fixed ID does not turn a normal start into a binding
    // one; compare the autobind query further down.
    const ProtoDesc never = {.start = log_start, .autobind = PROTO_AUTOBIND_NO_FIXED_ID};
    const ProtoDesc always = {.start = log_start, .autobind = PROTO_AUTOBIND_ALWAYS};
    desc_log.clear();
    for (s16 v : {0, 1, 2}) {
        Model.proto_opts[1] = v;
        PROTOCOL_Command(&d, PROTOCMD_INIT);
        PROTOCOL_Command(&never, PROTOCMD_INIT);
        PROTOCOL_Command(&always, PROTOCMD_INIT);
    }
    // This descriptor has no bind function, so the command falls back to start with 1.
    PROTOCOL_Command(&d, PROTOCMD_BIND);
    // Three entries for each option value, in the order d, never, always. For d just the value 1
    // counts as yes: 0 and 2 both give start(0). The last entry is the bind command.
    EXPECT_EQ(desc_log, "start(0) start(0) start(1) start(1) start(0) start(1) start(0) start(0) start(1) start(1) ");
}

TEST_F(Protocol, AModulesOwnBindAndOptionChangeReplaceTheDefaults)
{
    // The log is shared by the tests and is not cleared by the fixture, so a test that reads it
    // has to empty it first.
    desc_log.clear();
    const ProtoDesc own = {.start = log_start, .bind = log_bind, .set_options = log_set_options};
    const ProtoDesc plain = {.start = log_start};
    EXPECT_EQ(PROTOCOL_Command(&own, PROTOCMD_BIND), 0);
    EXPECT_EQ(PROTOCOL_Command(&own, PROTOCMD_SETOPTIONS), 0);
    EXPECT_EQ(PROTOCOL_Command(&plain, PROTOCMD_SETOPTIONS), 0);   // nothing to do
    EXPECT_EQ(desc_log, "bind set_options ");
}

TEST_F(Protocol, DeinitAndResetStopTheTimerAndResetTheModulesChip)
{
    const ProtoDesc d = {.start = log_start, .chip = CYRF6936, .stop = log_stop};
    for (ProtoCmds cmd : {PROTOCMD_DEINIT, PROTOCMD_RESET}) {
        desc_log.clear();
        // Restarted for each command, because the command before it has already stopped the timer.
        CLOCK_StartTimer(1, counting_cb);
        counting_cb_calls = 0;
        EXPECT_EQ(PROTOCOL_Command(&d, cmd), 1) << cmd;           // the emulated chip answers its reset
        CLOCK_AdvanceMs(10);
        EXPECT_EQ(counting_cb_calls, 0) << cmd;
        EXPECT_EQ(desc_log, "stop ") << cmd;
    }
}

TEST_F(Protocol, WithoutAChipResetDoesNothingAndDeinitRunsTheModulesOwnStop)
{
    // Has both deinit and stop, to show which one runs: the log at the end holds deinit alone.
    const ProtoDesc d = {.start = log_start, .deinit = log_deinit, .stop = log_stop};
    desc_log.clear();
    CLOCK_StartTimer(1, counting_cb);
    counting_cb_calls = 0;
    EXPECT_EQ(PROTOCOL_Command(&d, PROTOCMD_RESET), 0);
    CLOCK_AdvanceMs(10);
    // The timer must still be running here, otherwise the zero count after the deinit would prove
    // nothing.
    EXPECT_GT(counting_cb_calls, 0);
    EXPECT_EQ(desc_log, "");
    EXPECT_EQ(PROTOCOL_Command(&d, PROTOCMD_DEINIT), 0);
    // Cleared after the deinit, so ticks from before it are not counted.
    counting_cb_calls = 0;
    CLOCK_AdvanceMs(10);
    EXPECT_EQ(counting_cb_calls, 0);
    EXPECT_EQ(desc_log, "deinit ");
}

TEST_F(Protocol, QueriesAreAnsweredFromTheDescriptor)
{
    // The four descriptors differ in what they leave out: plain has just fixed numbers, full has a
    // function or value for most queries, by_id depends on the model's fixed ID, and own brings
    // its own autobind check and the empty ID.
    static const ProtoDesc plain = {.start = log_start, .numchan = 7, .default_numchan = 5};
    // num_channels answers 9 and takes precedence over numchan 7. Telemetry is tied to option 2
    // and is on when that option equals telem_on, here 0, so an option value of 1 reads as off.
    static const ProtoDesc full = {
        .start = log_start, .numchan = 7, .default_numchan = 5, .autobind = PROTO_AUTOBIND_ALWAYS, .telem_opt = 2,
        .telem_on = 0, .telemetry = TELEM_DSM, .opts = fake_opts, .id = &module_id,
        .option_defaults = log_option_defaults, .num_channels = nine_channels};
    static const ProtoDesc by_id = {.start = log_start, .autobind = PROTO_AUTOBIND_NO_FIXED_ID,
                                    .telem_opt = PROTO_TELEM_ALWAYS, .telemetry = TELEM_DEVO};
    // Pointing id at PROTO_NO_ID differs from leaving it out: the answer is 0 even when the model
    // has a fixed ID, while a missing id falls back to that fixed ID.
    static const ProtoDesc own = {.start = log_start, .id = &PROTO_NO_ID, .check_autobind = autobind_three};
    struct Case {
        const ProtoDesc *d;
        u32 fixed_id;
        // Goes into proto_opts[2], the option that telem_opt of the full descriptor names. For
        // by_id it is 1 and must make no difference, because its telemetry is always on.
        s16 opt2;
        ProtoCmds cmd;
        PROTO_CMDS_RESULT want;
    } cases[] = {
        {&plain, 0, 0, PROTOCMD_NUMCHAN, 7},
        {&plain, 0, 0, PROTOCMD_DEFAULT_NUMCHAN, 5},
        {&plain, 0, 0, PROTOCMD_CHECK_AUTOBIND, 0},
        {&plain, 4242, 0, PROTOCMD_CURRENT_ID, 4242},                 // no id of its own: the model's fixed ID
        {&plain, 0, 0, PROTOCMD_GETOPTIONS, 0},
        {&plain, 0, 0, PROTOCMD_TELEMETRYSTATE, PROTO_TELEM_UNSUPPORTED},
        {&plain, 0, 0, PROTOCMD_TELEMETRYTYPE, TELEM_FRSKY},
        {&full, 0, 0, PROTOCMD_NUMCHAN, 9},
        {&full, 0, 0, PROTOCMD_CHECK_AUTOBIND, 1},
        {&full, 4242, 0, PROTOCMD_CURRENT_ID, 0xC0FFEE},
        {&full, 0, 0, PROTOCMD_GETOPTIONS, (PROTO_CMDS_RESULT)fake_opts},
        {&full, 0, 0, PROTOCMD_TELEMETRYSTATE, PROTO_TELEM_ON},
        {&full, 0, 1, PROTOCMD_TELEMETRYSTATE, PROTO_TELEM_OFF},
        {&full, 0, 0, PROTOCMD_TELEMETRYTYPE, TELEM_DSM},
        {&by_id, 0, 0, PROTOCMD_CHECK_AUTOBIND, 1},
        {&by_id, 4242, 0, PROTOCMD_CHECK_AUTOBIND, 0},
        {&by_id, 0, 1, PROTOCMD_TELEMETRYSTATE, PROTO_TELEM_ON},
        {&by_id, 0, 0, PROTOCMD_TELEMETRYTYPE, TELEM_DEVO},
        {&own, 0, 0, PROTOCMD_CHECK_AUTOBIND, 3},
        {&own, 4242, 0, PROTOCMD_CURRENT_ID, 0},
    };
    // Has to be a reference: the case number in the message is worked out from the address of c
    // within cases.
    for (const Case &c : cases) {
        // Both model values are written for every case, so none depends on what the case before it
        // left behind.
        Model.fixed_id = c.fixed_id;
        Model.proto_opts[2] = c.opt2;
        EXPECT_EQ(PROTOCOL_Command(c.d, c.cmd), c.want) << "case " << (&c - cases);
    }
    // The table has already asked for the options of this descriptor and logged a call, so the log
    // is emptied before the one counted here.
    desc_log.clear();
    PROTOCOL_Command(&full, PROTOCMD_GETOPTIONS);
    EXPECT_EQ(desc_log, "defaults ");
}

} // namespace
