// tx.ini: defaults, reading, writing and when the file is saved.
#include <cstring>
#include <string>

#include "config/tx.h"
#include "config_test_util.h"
#include "support/save_fault.h"
#include "misc.h"

namespace {

using cfgtest::console_of;
using cfgtest::read_file;
using cfgtest::write_file;

class TxFile : public testing::Test {
protected:
    cfgtest::ScratchRoot root;
    void TearDown() override { test_save_fault(SAVE_FAULT_NONE); }
};

// Compared byte for byte, so the key order, the two-space indent under the calibrate sections and
// the stored spelling "celcius" are all part of the expected format. The module settings that the
// next test checks have no key in this text.
const char DEFAULT_TX_INI[] =
    "current_model=1\nlanguage=0\nmusic_shutdown=0\nmode=2\nbrightness=5\ncontrast=5\nvolume=10\n"
    "vibration=0\npower_alarm=0\nbatt_alarm=8000\nbatt_critical=7500\nbatt_warning_interval=30\n"
    "splash_delay=35\n"
    "[calibrate1]\n  max=0\n  min=0\n  zero=0\n[calibrate2]\n  max=0\n  min=0\n  zero=0\n"
    "[calibrate3]\n  max=0\n  min=0\n  zero=0\n[calibrate4]\n  max=0\n  min=0\n  zero=0\n"
    "[calibrate5]\n  max=0\n  min=0\n  zero=0\n[calibrate6]\n  max=0\n  min=0\n  zero=0\n"
    "[calibrate7]\n  max=0\n  min=0\n  zero=0\n[calibrate8]\n  max=0\n  min=0\n  zero=0\n"
    "[autodimmer]\ntimer=20000\ndimvalue=0\n"
    "[countdowntimersettings]\nprealerttime=30000\nprealertinterval=10000\ntimeupinterval=10000\n"
    "[telemetry]\ntemp=celcius\nlength=meters\n";

TEST_F(TxFile, WithoutFilesTheRecordHoldsExactlyTheDefaults)
{
    // Filling the record with 0xA5 first exposes a byte that loading leaves unset. On a record
    // that was already zero, such a gap would pass unnoticed.
    memset(&Transmitter, 0xA5, sizeof(Transmitter));
    CONFIG_LoadTx();
    struct Transmitter want;
    // The whole struct is cleared because the final memcmp also compares padding and the fields
    // not named below. Those fields must therefore load as zero, for example telem and the
    // calibration entries.
    memset(&want, 0, sizeof(want));
    want.current_model = 1;
    want.mode = MODE_2;
    want.backlight = 5;
    want.contrast = 5;
    want.volume = 10;
    want.batt_alarm = 8000;
    want.batt_critical = 7500;
    want.batt_warning_interval = 30;
    want.splash_delay = 35;
    want.auto_dimmer.timer = 20000;
    want.countdown_timer_settings = {30000, 10000, 10000};
    want.module_enable[CYRF6936].port = 0xBBBBBBBB;
    want.module_enable[CYRF6936].pin = 0x1000;
    want.module_poweramp = 1;
    EXPECT_EQ(memcmp(&Transmitter, &want, sizeof(want)), 0);
}

TEST_F(TxFile, DefaultRecordIsWrittenWithEveryKeyInOrder)
{
    CONFIG_LoadTx();
    // CONFIG_WriteTx returns 1 on success and 0 on failure, as the fault tests below show. It
    // writes here even though no setting changed, unlike CONFIG_SaveTxIfNeeded.
    ASSERT_EQ(CONFIG_WriteTx(), 1);
    EXPECT_EQ(read_file("tx.ini"), DEFAULT_TX_INI);
}

TEST_F(TxFile, ReadsEveryKeyAndWritesItBackUnchanged)
{
    // The plain settings all differ from their defaults, so a key that is skipped on reading would
    // show up when the text is written back. For the calibrations only the first and last sections
    // carry values, which pins both ends of the array.
    const std::string text =
        "current_model=7\nlanguage=2\nmusic_shutdown=1\nmode=4\nbrightness=9\ncontrast=3\nvolume=6\n"
        "vibration=1\npower_alarm=12\nbatt_alarm=6500\nbatt_critical=6000\nbatt_warning_interval=45\n"
        "splash_delay=20\n"
        "[calibrate1]\n  max=4000\n  min=100\n  zero=2048\n[calibrate2]\n  max=0\n  min=0\n  zero=0\n"
        "[calibrate3]\n  max=0\n  min=0\n  zero=0\n[calibrate4]\n  max=0\n  min=0\n  zero=0\n"
        "[calibrate5]\n  max=0\n  min=0\n  zero=0\n[calibrate6]\n  max=0\n  min=0\n  zero=0\n"
        "[calibrate7]\n  max=0\n  min=0\n  zero=0\n[calibrate8]\n  max=65535\n  min=1\n  zero=2\n"
        "[autodimmer]\ntimer=55000\ndimvalue=3\n"
        "[countdowntimersettings]\nprealerttime=15000\nprealertinterval=2000\ntimeupinterval=500\n"
        "[telemetry]\ntemp=farenheit\nlength=feet\n";
    write_file("tx.ini", text);
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.current_model, 7);
    EXPECT_EQ(Transmitter.mode, MODE_4);
    EXPECT_EQ(Transmitter.backlight, 9);
    EXPECT_EQ(Transmitter.batt_alarm, 6500);
    // Section numbers start at 1 and the array at 0, so calibrate1 lands in entry 0 and calibrate8
    // in entry 7.
    EXPECT_EQ(Transmitter.calibration[0].zero, 2048);
    // 65535 needs all 16 bits unsigned; a signed 16-bit field would give -1 here.
    EXPECT_EQ(Transmitter.calibration[7].max, 65535);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, 55000u);
    EXPECT_EQ(Transmitter.countdown_timer_settings.timeup_interval, 500);
    EXPECT_EQ(Transmitter.telem, TELEM_FAHRENHEIT | TELEM_FEET);
    ASSERT_EQ(CONFIG_WriteTx(), 1);
    EXPECT_EQ(read_file("tx.ini"), text);
}

TEST_F(TxFile, NumbersKeepTheLowBitsOfTheirField)
{
    // Numbers are neither clamped nor rejected. 257 is 0x101 and leaves 1 in an 8-bit field, 65537
    // is 0x10001 and leaves 1 in a 16-bit field, and -1 goes into mode as it is, with no check
    // against the known modes.
    write_file("tx.ini", "brightness=257\nbatt_alarm=65537\nmode=-1\n");
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.backlight, 1);
    EXPECT_EQ(Transmitter.batt_alarm, 1);
    EXPECT_EQ((u32)Transmitter.mode, 0xFFFFFFFFu);
}

// One spelling pair for the telemetry section and the unit bits it must produce. A clear bit
// stands for celcius or meters, so telem 0 is both the default and the result of a word that is
// not recognised.
struct UnitCase {
    const char *temp;
    const char *length;
    u8 telem;
};
class TxUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(TxUnits, OnlyTheStoredSpellingSetsAUnitBit)
{
    // TxUnits does not derive from TxFile, so it needs its own scratch folder for each parameter.
    cfgtest::ScratchRoot root;
    const UnitCase &c = GetParam();
    write_file("tx.ini", std::string("[telemetry]\ntemp=") + c.temp + "\nlength=" + c.length + "\n");
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.telem, c.telem) << c.temp << " " << c.length;
}

// The accepted word is "farenheit", in either case. The dictionary spelling "fahrenheit" and the
// singular "foot" set no bit, so changing the stored words would make existing files read back in
// the other unit.
INSTANTIATE_TEST_SUITE_P(Spellings, TxUnits,
                         testing::Values(UnitCase{"farenheit", "meters", TELEM_FAHRENHEIT},
                                         UnitCase{"FARENHEIT", "FEET", TELEM_FAHRENHEIT | TELEM_FEET},
                                         UnitCase{"fahrenheit", "foot", 0},
                                         UnitCase{"celcius", "feet", TELEM_FEET},
                                         UnitCase{"", "", 0}));

TEST_F(TxFile, CalibrationSectionNumbersOutsideOneToEight)
{
    write_file("tx.ini",
               "[calibrate9]\nmax=5\n"
               "[calibrate0]\nmax=6\n"
               "[calibrate]\nmax=7\n"
               "[calibrate2]\nmax=8\nbogus=1\n");
    // The four bad lines give four messages in file order. An out-of-range number is reported by
    // section name alone, while a section without a number goes through the ordinary unknown-key
    // message, which names the key.
    std::string out = console_of([] { CONFIG_LoadTx(); });
    EXPECT_EQ(out,
              "calibrate9: Only 8 calibrations are supported\n"
              "calibrate0: Unknown Calibration\n"
              "Unknown values section: calibrate key: max\n"
              "Unknown values section: calibrate2 key: bogus\n");
    EXPECT_EQ(Transmitter.calibration[1].max, 8);
    // Checks that the rejected sections did not spill into a neighbouring entry. Only calibrate2,
    // entry 1, may have changed.
    for (int i = 0; i < 8; i++) {
        if (i != 1) {
            EXPECT_EQ(Transmitter.calibration[i].max, 0) << i;
        }
    }
}

TEST_F(TxFile, UnknownKeysAreReportedAndTheRestStillRead)
{
    write_file("tx.ini", "volume=3\nwhat=1\n[autodimmer]\nspeed=2\n[other]\nx=1\nbrightness=2\n");
    std::string out = console_of([] { CONFIG_LoadTx(); });
    // Keys ahead of the first section have an empty section name, hence the two spaces before
    // "key" in the first message.
    EXPECT_EQ(out,
              "Unknown values section:  key: what\n"
              "Unknown values section: autodimmer key: speed\n"
              "Unknown values section: other key: x\n"
              "Unknown values section: other key: brightness\n");
    EXPECT_EQ(Transmitter.volume, 3);
    // brightness is a valid key only outside a section. Under [other] it is reported and the
    // default of 5 stays.
    EXPECT_EQ(Transmitter.backlight, 5);
}

TEST_F(TxFile, KeysAndSectionsIgnoreCase)
{
    write_file("tx.ini", "VOLUME=4\n[AutoDimmer]\nTIMER=5000\n[Calibrate3]\nZero=77\n");
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.volume, 4);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, 5000u);
    EXPECT_EQ(Transmitter.calibration[2].zero, 77);
}

TEST_F(TxFile, SavingWithNothingChangedWritesNothing)
{
    // The file deliberately holds one key. A save writes the full set of keys, so finding this
    // short text unchanged proves that nothing was written.
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    CONFIG_SaveTxIfNeeded();
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
}

// The --model start option: the transmitter starts on the model asked for,
// tx.ini is not rewritten for that alone, and only the next load takes it.
TEST_F(TxFile, StartModelActsAsIfTxIniNamedItAndLeavesTheFileAlone)
{
    write_file("tx.ini", "current_model=2\n; the user's note\n");
    CONFIG_SetStartModel(7);
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.current_model, 7);
    CONFIG_SaveTxIfNeeded();
    EXPECT_EQ(read_file("tx.ini"), "current_model=2\n; the user's note\n");
    CONFIG_LoadTx();
    EXPECT_EQ(Transmitter.current_model, 2);
    // Another setting changed later is saved with the model in use.
    CONFIG_SetStartModel(7);
    CONFIG_LoadTx();
    Transmitter.volume = 3;
    CONFIG_SaveTxIfNeeded();
    EXPECT_NE(read_file("tx.ini").find("current_model=7\n"), std::string::npos);
}

TEST_F(TxFile, ChangeUndoneBeforeTheSavePointLeavesTheFileAlone)
{
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    // The decision compares the record at the save point with the last saved or loaded state.
    // Going 3, 9, 3 ends where it began, so passing through another value does not count as a
    // change.
    Transmitter.volume = 9;
    Transmitter.volume = 3;
    CONFIG_SaveTxIfNeeded();
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
}

TEST_F(TxFile, ChangedSettingIsSavedOnceThenNotAgain)
{
    CONFIG_LoadTx();
    Transmitter.volume = 2;
    CONFIG_SaveTxIfNeeded();
    std::string saved = read_file("tx.ini");
    EXPECT_NE(saved.find("\nvolume=2\n"), std::string::npos);
    // The marker replaces the file behind the program's back. If the second call saved again it
    // would overwrite the marker, so this detects a write that would otherwise leave identical
    // text.
    write_file("tx.ini", "marker\n");
    CONFIG_SaveTxIfNeeded();
    EXPECT_EQ(read_file("tx.ini"), "marker\n");
}

// The window's close question asks only when this (or the model) says so.
TEST_F(TxFile, ChangeIsReportedUntilSavedOrUndone)
{
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    EXPECT_FALSE(CONFIG_IsTxChanged());
    Transmitter.volume = 9;
    EXPECT_TRUE(CONFIG_IsTxChanged());
    Transmitter.volume = 3;
    EXPECT_FALSE(CONFIG_IsTxChanged());
    Transmitter.mode = MODE_1;
    CONFIG_SaveTxIfNeeded();
    EXPECT_FALSE(CONFIG_IsTxChanged());
    // A save that failed leaves the change reported.
    Transmitter.volume = 8;
    test_save_fault(SAVE_FAULT_CREATE);
    console_of([] { CONFIG_SaveTxIfNeeded(); });
    test_save_fault(SAVE_FAULT_NONE);
    EXPECT_TRUE(CONFIG_IsTxChanged());
}

// Regression: the checksum used to be taken before writing, so a save that
// failed was never tried again and the setting was silently lost.
TEST_F(TxFile, FailedSaveIsRetriedAtTheNextSavePoint)
{
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    Transmitter.volume = 8;
    test_save_fault(SAVE_FAULT_CREATE);
    std::string out = console_of([] { CONFIG_SaveTxIfNeeded(); });
    EXPECT_EQ(out, "Couldn't open tx.ini\nCouldn't create tx.ini.tmp: Input/output error\n");
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
    test_save_fault(SAVE_FAULT_NONE);
    CONFIG_SaveTxIfNeeded();
    EXPECT_NE(read_file("tx.ini").find("\nvolume=8\n"), std::string::npos);
}

TEST_F(TxFile, FailedWriteKeepsTheOldFileWholeAndLeavesNoTemporaryFile)
{
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    Transmitter.volume = 8;
    test_save_fault(SAVE_FAULT_WRITE);
    std::string out = console_of([] { EXPECT_EQ(CONFIG_WriteTx(), 0); });
    EXPECT_EQ(out, "Couldn't open tx.ini\nCouldn't write tx.ini.tmp: No space left on device\n");
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
    EXPECT_FALSE(std::filesystem::exists("tx.ini.tmp"));
}

TEST_F(TxFile, UnwritableFolderReportsFailure)
{
    // Root may create files in a folder without write permission, so the save would succeed and
    // the expectations below would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    // Creating tx.ini.tmp needs write permission on the folder. Read and execute stay, so tx.ini
    // itself can still be reached.
    std::filesystem::permissions(root.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string out = console_of([] { EXPECT_EQ(CONFIG_WriteTx(), 0); });
    // Permissions come back before the checks, so the folder is writable again when the fixture is
    // destroyed, even if an expectation below fails.
    std::filesystem::permissions(root.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(out, "Couldn't open tx.ini\nCouldn't create tx.ini.tmp: Permission denied\n");
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
}

TEST_F(TxFile, StopAfterTheTemporaryFileLeavesTheOldFileWhole)
{
    write_file("tx.ini", "volume=3\n");
    CONFIG_LoadTx();
    Transmitter.volume = 8;
    EXPECT_EXIT(
        {
            test_save_fault(SAVE_FAULT_STOP);
            CONFIG_WriteTx();
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
    EXPECT_NE(read_file("tx.ini.tmp").find("volume=8"), std::string::npos);
}

}  // namespace
