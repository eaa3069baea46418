// hardware.ini: module wiring, amplifiers, configuration bytes and transmitter id.
#include <string>

#include "config/hardware.h"
#include "config/tx.h"
#include "config_test_util.h"

namespace {

using cfgtest::console_of;
using cfgtest::write_file;

class HardwareFile : public testing::Test {
protected:
    cfgtest::ScratchRoot root;
    // Runs both loaders on one text and returns the result of CONFIG_LoadHardware: 0 when each
    // line was accepted, otherwise the number of the first refused line, counted from 1.
    int load(const std::string &text)
    {
        write_file("hardware.ini", text);
        CONFIG_LoadTx();
        return CONFIG_LoadHardware();
    }
};

struct TxidCase {
    const char *value;
    u32 txid;
};
class HardwareTxid : public testing::TestWithParam<TxidCase> {};

TEST_P(HardwareTxid, IsReadAsHexadecimal)
{
    cfgtest::ScratchRoot root;
    write_file("hardware.ini", std::string("txid=") + GetParam().value + "\n");
    // No call of CONFIG_LoadHardware follows, so the id must arrive through CONFIG_LoadTx reading
    // hardware.ini itself.
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.txid, GetParam().txid) << GetParam().value;
}

// Reading stops at the first character that is no hexadecimal digit: "12zz" gives 0x12, and
// "nothex" has no digit to start with and gives 0.
INSTANTIATE_TEST_SUITE_P(Forms, HardwareTxid,
                         testing::Values(TxidCase{"0x1A2B3C4D", 0x1A2B3C4D}, TxidCase{"1a2b3c4d", 0x1A2B3C4D},
                                         TxidCase{"0X1a2B3c4D", 0x1A2B3C4D}, TxidCase{"12zz", 0x12},
                                         TxidCase{"nothex", 0}));

TEST_F(HardwareFile, HasPaSetsAndClearsTheModuleBit)
{
    EXPECT_EQ(load("[modules]\nhas_pa-CC2500=1\n"), 0);
    // Bit 0 is set without any line in the file; CC2500 adds 0x04, giving 0x05. The next load has
    // to clear both bits, and its lower-case cc2500 must name the same module.
    EXPECT_EQ(Transmitter.module_poweramp, 0x05);
    EXPECT_EQ(load("[modules]\nhas_pa-CC2500=1\nhas_pa-cc2500=0\nhas_pa-CYRF6936=0\n"), 0);
    EXPECT_EQ(Transmitter.module_poweramp, 0x00);
}

TEST_F(HardwareFile, EnableWithUnderscoreWorksLikeHyphen)
{
    std::string out = console_of([&] { EXPECT_EQ(load("[modules]\nenable_A7105=A13\nenable-nrf24l01=E5\n"), 0); });
    EXPECT_EQ(Transmitter.module_enable[A7105].port, 0xAAAAAAAAu);
    EXPECT_EQ(Transmitter.module_enable[A7105].pin, 1 << 13);
    EXPECT_EQ(Transmitter.module_enable[NRF24L01].port, 0xEEEEEEEEu);
    EXPECT_EQ(Transmitter.module_enable[NRF24L01].pin, 1 << 5);
    EXPECT_NE(out.find("Set A7105 Enable: A13 "), std::string::npos);
}

TEST_F(HardwareFile, ConfigByteIsHexadecimalAndForceSetsBitOne)
{
    // The bare 80 must come out as 0x80, not as decimal 80.
    EXPECT_EQ(load("[modules]\nconfig-CYRF6936=0x1f\nconfig-A7105=80\nforce=1\n"), 0);
    EXPECT_EQ(Transmitter.module_config[CYRF6936], 0x1F);
    EXPECT_EQ(Transmitter.module_config[A7105], 0x80);
    EXPECT_EQ(Transmitter.extra_hardware, 0x02);
    EXPECT_EQ(load("[modules]\nforce=0\n"), 0);
    EXPECT_EQ(Transmitter.extra_hardware, 0x00);
}

struct BadLine {
    const char *what;
    const char *text;
};
class HardwareBadLines : public testing::TestWithParam<BadLine> {};

TEST_P(HardwareBadLines, FailWhileTheRestIsStillRead)
{
    cfgtest::ScratchRoot root;
    write_file("hardware.ini", std::string("[modules]\n") + GetParam().text + "\nhas_pa-A7105=1\n");
    CONFIG_LoadTx();
    EXPECT_EQ(CONFIG_LoadHardware(), 2) << GetParam().what;
    EXPECT_EQ(Transmitter.module_poweramp & (1 << A7105), 1 << A7105) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HardwareBadLines,
    testing::Values(BadLine{"unknown key", "colour=red"}, BadLine{"unknown module", "has_pa-CC2501=1"},
                    BadLine{"prefix alone", "enable=B3"}, BadLine{"prefix and separator only", "has_pa-=1"},
                    BadLine{"refused pin name", "enable-CC2500=X3"}, BadLine{"pin above 15", "enable-CC2500=B16"},
                    BadLine{"multi-module enable", "enable-MultiMod=B3"}));

TEST_F(HardwareFile, KeysInOtherSectionsFailAndTopLevelExtrasAreAccepted)
{
    EXPECT_EQ(load("name=mine\n[radio]\nhas_pa-A7105=1\n"), 3);
    EXPECT_EQ(Transmitter.module_poweramp, 0x01);
}

TEST_F(HardwareFile, TxIniIsReadAfterTheHardwareFile)
{
    write_file("tx.ini", "volume=4\n");
    write_file("hardware.ini", "txid=ff\n[modules]\nhas_pa-CC2500=1\n");
    // One call must leave the values of both files standing; a reset between the two reads would
    // lose some of them.
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.volume, 4);
    EXPECT_EQ(Transmitter.txid, 0xFFu);
    EXPECT_EQ(Transmitter.module_poweramp, 0x05);
}

}  // namespace
