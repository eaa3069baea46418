// libFuzzer target: arbitrary bytes as a main-page layout file, read into the
// model, which is then written and read again.
#include <cstdint>

#include "config/model.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("layout/fuzz.ini", data, size);
    CONFIG_ReadLayout("layout/fuzz.ini");
    if (!CONFIG_WriteModel(2))
        abort();
    CONFIG_ReadModel(2);
    return 0;
}
