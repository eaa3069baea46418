// The model library's icons: a model's own icon when its file is there, the
// built-in icon of its type otherwise, and never a path out of "modelico".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "config/model_library.h"
#include "config_test_util.h"

namespace {

using cfgtest::console_of;
using cfgtest::write_file;

struct IconCase {
    const char *icon;       // Model.icon
    ModelType type;
    const char *shown;      // CONFIG_GetCurrentIcon
    const char *console;    // what it prints
};

void PrintTo(const IconCase &c, std::ostream *os)
{
    *os << "'" << c.icon << "'";
}

class ModelIcon : public testing::TestWithParam<IconCase> {};

TEST_P(ModelIcon, CurrentIconIsTheModelsOwnFileTheTypesIconOrNoIcon)
{
    cfgtest::ScratchRoot root;
    write_file("modelico/mine.pbm", "P4\n1 1\n\x80");
    write_file("tx.ini", "secret\n");
    const IconCase &c = GetParam();
    memset(&Model, 0, sizeof(Model));
    strncpy(Model.icon, c.icon, sizeof(Model.icon) - 1);
    Model.type = c.type;
    std::string shown;
    std::string out = console_of([&] { shown = CONFIG_GetCurrentIcon(); });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(out, c.console);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, ModelIcon,
    testing::Values(IconCase{"", MODELTYPE_PLANE, "modelico/plane.pbm", ""},
                    IconCase{"", MODELTYPE_MULTI, "modelico/multi.pbm", ""},
                    IconCase{"modelico/mine.pbm", MODELTYPE_HELI, "modelico/mine.pbm", ""},
                    IconCase{"modelico/gone.pbm", MODELTYPE_HELI, "media/noicon.pbm", ""},
                    IconCase{"modelico/../tx.ini", MODELTYPE_HELI, "media/noicon.pbm",
                             "Model: Refused icon '../tx.ini': a file name may not hold '/', '\\' or '..'\n"},
                    IconCase{"tx.ini", MODELTYPE_HELI, "media/noicon.pbm", ""}),
    [](const testing::TestParamInfo<IconCase> &info) { return "Case" + std::to_string(info.index); });

}  // namespace
