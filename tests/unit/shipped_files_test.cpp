// The shipped file system: every model file, tx.ini and hardware.ini load
// cleanly, and loading and saving them changes nothing.
#include <filesystem>
#include <string>

#include "config/hardware.h"
#include "config/model.h"
#include "config/tx.h"
#include "config_test_util.h"
#include "support/firmware_reset.h"

namespace {

namespace fs = std::filesystem;
using cfgtest::console_of;
using cfgtest::read_file;

// Copies the shipped models, layouts and ini files into a scratch root and runs the real
// configuration code on the copies, so saving does not alter the source tree. Each test starts
// from reset firmware with tx.ini already loaded. The round-trip tests keep a file's text, save
// through the firmware and compare the bytes, which shows that the loader and the writer agree.
const fs::path SHIPPED = fs::path(CORVANTIS_SOURCE_DIR) / "filesystem/at9";

class ShippedFiles : public testing::Test {
protected:
    // As a member it is built before SetUp copies into it and destroyed after the test has
    // finished.
    cfgtest::ScratchRoot root;
    void SetUp() override
    {
        test_reset_firmware();
        for (const char *dir : {"models", "layout"})
            fs::copy(SHIPPED / dir, root.path() / dir, fs::copy_options::recursive);
        fs::copy(SHIPPED / "tx.ini", root.path() / "tx.ini");
        fs::copy(SHIPPED / "hardware.ini", root.path() / "hardware.ini");
        console_of([] { CONFIG_LoadTx(); });
    }
};

TEST_F(ShippedFiles, HardwareFileWiresAllFourChipsWithoutAFaultyLine)
{
    std::string out = console_of([] { EXPECT_EQ(CONFIG_LoadHardware(), 0); });
    EXPECT_NE(out.find("Set NRF24L01 Enable: A15 "), std::string::npos);
    // Walks the chip numbers from first to last; a port still at zero means the file did not wire
    // that chip.
    for (int m = CYRF6936; m <= NRF24L01; m++)
        EXPECT_NE(Transmitter.module_enable[m].port, 0u) << m;
    EXPECT_EQ(Transmitter.module_poweramp, 0x0F);
}

TEST_F(ShippedFiles, TxIniReadsAndWritesBackUnchanged)
{
    const std::string before = read_file("tx.ini");
    ASSERT_EQ(CONFIG_WriteTx(), 1);
    EXPECT_EQ(read_file("tx.ini"), before);
}

TEST_F(ShippedFiles, EveryModelFileLoadsWithoutMessagesAndSavesByteForByte)
{
    int count = 0;
    for (const auto &entry : fs::directory_iterator("models")) {
        std::string name = entry.path().filename().string();
        // Skips the five letters of "model", so model12.ini gives 12. atoi returns 0 for a name
        // without a number, and the assertion below then rejects any stray file.
        int num = name == "default.ini" ? 0 : atoi(name.c_str() + 5);
        ASSERT_TRUE(num > 0 || name == "default.ini") << name;
        const std::string before = read_file("models/" + name);
        EXPECT_EQ(console_of([&] { CONFIG_ReadModel((u8)num); }), "") << name;
        EXPECT_EQ(CONFIG_IsModelChanged(), 0) << name;
        ASSERT_EQ(CONFIG_WriteModel((u8)num), 1) << name;
        EXPECT_EQ(read_file("models/" + name), before) << name;
        count++;
    }
    // Without this minimum the test would pass on an empty folder.
    EXPECT_GE(count, 5);
}

TEST_F(ShippedFiles, ExampleModelsAreWhatTheyClaim)
{
    CONFIG_ReadModel(1);
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_EQ(Model.num_channels, 4);
    CONFIG_ReadModel(2);
    EXPECT_EQ(Model.protocol, PROTOCOL_DSMX);
    EXPECT_EQ(Model.mixers[2].src, 1);
    EXPECT_EQ(Model.mixers[2].sw, 10);   // low rate on SW A1
    CONFIG_ReadModel(3);
    EXPECT_EQ(Model.type, MODELTYPE_HELI);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_120);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_CYC1);
    EXPECT_EQ(Model.templates[5], MIXERTEMPLATE_CYC3);
    CONFIG_ReadModel(4);
    EXPECT_EQ(Model.type, MODELTYPE_MULTI);
    EXPECT_EQ(Model.protocol, PROTOCOL_SymaX);
}

TEST_F(ShippedFiles, MissingModelNumberGetsTheShippedDefaultLayout)
{
    // The name is expected to come from the number asked for, while the page elements come from
    // the default layout.
    CONFIG_ReadModel(99);
    EXPECT_STREQ(Model.name, "Model99");
    EXPECT_EQ(ELEM_TYPE(Model.pagecfg2.elem[0]), 6);
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[0]), 190);
}

}  // namespace
