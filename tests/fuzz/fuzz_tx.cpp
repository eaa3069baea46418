// libFuzzer target: arbitrary bytes split into tx.ini and hardware.ini, loaded and written.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "config/tx.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    // The first NUL byte (if any) separates hardware.ini from tx.ini.
    const uint8_t *split = static_cast<const uint8_t *>(memchr(data, 0, size));
    size_t hw_size = split ? (size_t)(split - data) : 0;
    fuzz::write_all("hardware.ini", data, hw_size);
    size_t tx_off = split ? hw_size + 1 : 0;
    fuzz::write_all("tx.ini", data + tx_off, size - tx_off);
    CONFIG_LoadTx();
    if (!CONFIG_WriteTx())
        abort();
    CONFIG_LoadTx();
    return 0;
}
