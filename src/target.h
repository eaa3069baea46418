#ifndef TARGET_H
#define TARGET_H
// The hardware interface of the transmitter: clock, power, screen back-end,
// buttons, touch, sound, pins, storage and the small devices. In this build
// every function is emulated on the host (target/common/emu, target/emu_at9).

#include <cstdio>

#include "common.h"

struct mcu_pin;

// ---------------------------------------------------------------- clock
enum MsecCallback {
    MEDIUM_PRIORITY = 0,
    LOW_PRIORITY = 1,
    LAST_PRIORITY = 2,      // index of the protocol timer in msec_cbtime
};
#define MEDIUM_PRIORITY_MSEC 5
#define LOW_PRIORITY_MSEC 100

extern volatile u8 priority_ready;   // bit 0 medium, bit 1 low priority tick passed

// Starts the millisecond tick (real clock: a host timer thread freezing the main thread).
void CLOCK_Init(void);
// Milliseconds of the clock since program start.
u32 CLOCK_getms(void);
// Arms periodic callback cb (MEDIUM_PRIORITY or LOW_PRIORITY) msec from now.
void CLOCK_SetMsecCallback(int cb, u32 msec);
// Disarms periodic callback cb.
void CLOCK_ClearMsecCallback(int cb);
// Starts the protocol timer: cb is called after `us` protocol-timer units and then after each delay it returns.
void CLOCK_StartTimer(unsigned us, u16 (*cb)(void));
// Stops the protocol timer (the callback is kept).
void CLOCK_StopTimer(void);
// Clears bits of priority_ready atomically with respect to the tick.
void CLOCK_ClearPriorityReady(u8 bits);
// Watchdog: nothing to start in this build.
void CLOCK_StartWatchdog(void);
// Watchdog reset; applies the emulator's start stick positions once.
void CLOCK_ResetWatchdog(void);
// The work of one tick: protocol timer, mixer every 5 ms, low-priority flag every 100 ms.
void ALARMhandler(void);
// One turn of a busy wait of the main context: a moment passes.
void CLOCK_Spin(void);
// Test clock: no timer thread; time only moves through CLOCK_AdvanceMs.
void CLOCK_UseManualClock(void);
// Test clock: advances time ms milliseconds, running each millisecond's tick (quiet kind: those with work).
void CLOCK_AdvanceMs(u32 ms);

// ---------------------------------------------------------------- power
void PWR_Init(void);
// Lets the host handle pending events; non-zero when the power switch is off.
int PWR_CheckPowerSwitch(void);
// Waits for host events for at most 0.1 s.
void PWR_Sleep(void);
// Lets the host handle pending events without waiting, so that a busy wait stays responsive.
void PWR_PollEvents(void);
// Ends the program with exit code 0.
[[noreturn]] void PWR_Shutdown(void);
// Battery voltage in millivolts.
unsigned PWR_ReadVoltage(void);
void PWR_JumpToProgrammer(void);

// ---------------------------------------------------------------- screen back-end
enum DrawDir {
    DRAW_NWSE = 0,   // top down
    DRAW_SWNE = 1,   // bottom up
};
// Creates the host screen (window or in-memory).
void LCD_Init(void);
// Opens a drawing window; the next pixels stream into it.
void LCD_DrawStart(unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1, enum DrawDir dir);
// Writes one RGB565 pixel at the write position and advances it.
void LCD_DrawPixel(unsigned int color);
// Writes one pixel at (x, y) and makes it the write position.
void LCD_DrawPixelXY(unsigned int x, unsigned int y, unsigned int color);
// Ends a drawing: the frame buffer counts as changed.
void LCD_DrawStop(void);
// Shows the frame buffer if it changed since the last update.
void LCD_ForceUpdate(void);
// Prints the contrast level.
void LCD_Contrast(unsigned int contrast);

// ---------------------------------------------------------------- buttons, touch, inputs
void Initialize_ButtonMatrix(void);
// Button mask: bit b-1 set while button b is held.
u32 ScanButtons(void);

struct touch {
    u16 x;
    u16 y;
    u16 z1;
    u16 z2;
};
void SPITouch_Init(void);
int SPITouch_IRQ(void);
struct touch SPITouch_GetCoords(void);
void SPITouch_Calibrate(s32 xscale, s32 yscale, s32 xoffset, s32 yoffset);

void CHAN_Init(void);
// Value of input 1..27 on the channel scale (-10000..10000).
s32 CHAN_ReadInput(int channel);

// ---------------------------------------------------------------- sound
void SOUND_Init(void);
// Builds one period of a sine tone of freq Hz at volume percent (freq 0 = silence).
void SOUND_SetFrequency(unsigned int freq, unsigned int volume);
// Plays the current tone for msec ms, then asks next_note_cb for the next note (its length in ms; 0 ends).
void SOUND_Start(unsigned int msec, u16 (*next_note_cb)(void));
void SOUND_StartWithoutVibrating(unsigned int msec, u16 (*next_note_cb)(void));
void SOUND_Stop(void);
void VIBRATINGMOTOR_Init(void);
void VIBRATINGMOTOR_Start(void);
void VIBRATINGMOTOR_Stop(void);

// ---------------------------------------------------------------- transceiver pins and bus
// The target's work after each event-loop pass (in this build: the radio trace
// is written out and the pass is counted for the script runner).
void MCU_PassDone(void);
// Start-up is over: settings, theme and model are read and the first screen
// is drawn (or the USB screen is up, where start-up stops). In this build the
// script runner starts its work only after it.
void MCU_StartUpDone(void);
// Default module wiring (CYRF6936 on B12 with a power amplifier).
void MCU_InitModules(void);
// Parses a pin name ("B12", "S1F", "None") into *port; 1 on success.
int MCU_SetPin(struct mcu_pin *port, const char *name);
// Name of a wiring record ("B12", "None"); returns str.
const char *MCU_GetPinName(char *str, const struct mcu_pin *port);
// Writes up to 12 identity bytes of the transmitter.
void MCU_SerialNumber(u8 *var, int len);
void SPI_ProtoInit(void);
void SPI_AVRProgramInit(void);
void PWM_Initialize(void);
void PWM_Stop(void);
// Hands a PPM pulse train (ended by 0) to the trainer port.
void PPM_Enable(unsigned int low_time, volatile u16 *pulses);

// ---------------------------------------------------------------- storage
// Makes filesystem/at9 (below the working directory) the current directory; 1 on success.
int FS_Mount(void *FAT, const char *drive);
void FS_Unmount(void);
int FS_OpenDir(const char *path);
// Copies the next entry's name (at most 12 characters) into name; 0 at the end.
int FS_ReadDir(char *name);
void FS_CloseDir(void);
// Erases an open file's contents keeping its size, then seeks to the start.
void fempty(FILE *fh);
u32 SPIFlash_ReadID(void);
void SPIFlash_Init(void);
void SPI_FlashBlockWriteEnable(unsigned int enable);

enum { BL_ID = 0 };
const char *BOOTLOADER_Read(int idx);
void TxName(u8 *var, int len);

// ---------------------------------------------------------------- other devices
void BACKLIGHT_Init(void);
void BACKLIGHT_Brightness(unsigned int brightness);
void VIDEO_SetChannel(int ch);
void VIDEO_Enable(int on);
void VIDEO_Brightness(int brightness);
void VIDEO_Contrast(int contrast);
void UART_Initialize(void);
void UART_SetDataRate(u32 bps);
u8 UART_Send(u8 *data, u16 len);
void USB_Enable(unsigned int type);
void USB_Disable(void);
// USB mode: waits for the power switch, then shuts down.
[[noreturn]] void USB_Connect(void);
void HID_Enable(void);
void HID_Disable(void);
void HID_Write(s8 *pkt, u8 size);
void PPMin_TIM_Init(void);
// Starts and stops the PPM input capture of the trainer port.
void PPMin_Start(void);
void PPMin_Stop(void);
// Timer context, at the start of every mixer pass: the capture takes the
// latest frame, or lets ppmSync fall when the frames have stopped.
void PPMin_Update(void);
void init_err_handler(void);
void _usleep(u32 usec);

extern volatile s32 ppmChannels[8];
extern volatile u8 ppmSync;
extern volatile u8 ppmin_num_channels;

// Waits until the Enter button's bit of ScanButtons equals press.
void wait_press_release(u32 press);
void wait_press(void);
void wait_release(void);

#endif
