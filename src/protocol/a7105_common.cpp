// Shared helpers of the A7105 protocol modules (see a7105_common.h).
#include "protocol/a7105_common.h"

#include "config/model.h"
#include "misc.h"
#include "protocol/spi/a7105.h"
#include "target.h"

void a7105_write_regs(const u8 *regs, int count)
{
    for (int i = 0; i < count; i++) {
        if (regs[i] != A7105_REG_SKIP)
            A7105_WriteReg((u8)i, regs[i]);
    }
}

int a7105_calibrate(u8 what)
{
    A7105_WriteReg(A7105_02_CALC, what);
    const u32 start = CLOCK_getms();
    while (CLOCK_getms() - start < A7105_CALIBRATION_MS) {
        if (A7105_ReadReg(A7105_02_CALC) == 0)
            return 1;
    }
    return 0;
}

namespace {
constexpr u8 CALC_IF = 0x01;
constexpr u8 CALC_VCO = 0x02;
constexpr u8 IF_CALIB_FAIL = 0x10;       // A7105_22_IF_CALIB_I: filter bank calibration failed
constexpr u8 VCO_CALIB_FAIL = 0x08;      // A7105_25_VCO_SBCAL_I: VCO band calibration failed
}  // namespace

int a7105_calibrate_band(u8 sbcal)
{
    if (!a7105_calibrate(CALC_IF) || (A7105_ReadReg(A7105_22_IF_CALIB_I) & IF_CALIB_FAIL))
        return 0;
    A7105_WriteReg(A7105_24_VCO_CURCAL, 0x13);
    A7105_WriteReg(A7105_26_VCO_SBCAL_II, 0x3B);
    A7105_WriteReg(A7105_0F_PLL_I, 0x00);
    if (!a7105_calibrate(CALC_VCO) || (A7105_ReadReg(A7105_25_VCO_SBCAL_I) & VCO_CALIB_FAIL))
        return 0;
    A7105_WriteReg(A7105_0F_PLL_I, 0xA0);
    if (!a7105_calibrate(CALC_VCO) || (A7105_ReadReg(A7105_25_VCO_SBCAL_I) & VCO_CALIB_FAIL))
        return 0;
    A7105_WriteReg(A7105_25_VCO_SBCAL_I, sbcal);
    return 1;
}

void a7105_ready_tx(void)
{
    A7105_SetTxRxMode(TX_EN);
    A7105_SetPower(Model.tx_power);
    A7105_Strobe(A7105_STANDBY);
}

void a7105_start_chip(int (*setup)(void))
{
    // A chip that never calibrates keeps us here; the watchdog is fed on every attempt.
    while (1) {
        A7105_Reset();
        CLOCK_ResetWatchdog();
        if (setup())
            return;
    }
}

u32 a7105_seed_id(u32 start, u32 id)
{
    u32 state = start;
    if (id) {
        for (int i = 0; i < 4; i++)
            rand32_r(&state, (u8)(id >> (8 * i)));
    }
    for (int i = 0; i < 4; i++)
        rand32_r(&state, 0);
    return state;
}
