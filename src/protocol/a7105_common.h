#ifndef PROTOCOL_A7105_COMMON_H
#define PROTOCOL_A7105_COMMON_H
// Pieces the A7105 protocol modules (Flysky, AFHDS-2A, Hubsan, Joysway)
// share: the register-table write, the calibration steps, the end of a
// set-up, the chip start loop and the seeding of an ID generator with a
// model's fixed ID.

#include "common.h"

// The bind identity of the Flysky family (Flysky, AFHDS-2A, Joysway).
constexpr u32 A7105_FLYSKY_BIND_ID = 0x5475C52A;
// Register table entry that is left at the chip's own value.
constexpr u8 A7105_REG_SKIP = 0xFF;
// Longest wait for one calibration to finish, in clock milliseconds.
constexpr u32 A7105_CALIBRATION_MS = 500;

// Writes every entry of regs (index = register) that is not A7105_REG_SKIP.
void a7105_write_regs(const u8 *regs, int count);
// One calibration: writes `what` to CALC and polls it until it reads 0; 0 when it times out.
int a7105_calibrate(u8 what);
// The Flysky and AFHDS-2A calibration: IF filter bank, then VCO current and bank at both
// ends of the band, then sbcal into VCO_SBCAL_I; 0 when a step fails or times out.
int a7105_calibrate_band(u8 sbcal);
// The end of a set-up: transmit mode at the model's power, then standby.
void a7105_ready_tx(void);
// Resets the chip, the watchdog and runs setup() until it reports success (1).
void a7105_start_chip(int (*setup)(void));
// Generator state `start`, fed with the four bytes of id (least significant first) when id is not 0, then four zero rounds.
u32 a7105_seed_id(u32 start, u32 id);

#endif
