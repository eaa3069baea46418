// libFuzzer target: arbitrary bytes as a model file, read, written and read again.
#include <sys/stat.h>

#include <cstdint>

#include "config/model.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("models/model1.ini", data, size);
    CONFIG_ReadModel(1);
    if (!CONFIG_WriteModel(2))
        abort();
    CONFIG_ReadModel(2);
    return 0;
}
