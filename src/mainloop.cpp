// The firmware's skeleton: bring-up of the hardware, start-up of the
// subsystems in their fixed order, the event loop and the power-off path.
#include "mainloop.h"

#include "buttons.h"
#include "config/display.h"
#include "config/language.h"
#include "config/model.h"
#include "config/tx.h"
#include "autodimmer.h"
#include "battery.h"
#include "datalog.h"
#include "music.h"
#include "pages/320x240x16/pages.h"
#include "timer.h"
#include "touch.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "gui/gui.h"
#include "gui/theme.h"
#include "protocol/protocol.h"
#include "screen/lcd.h"
#include "target.h"
#include "telemetry.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/common/emu/radio_bus.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u32 BUT_ENTER_MASK = 1u << 12;      // button 13
constexpr u32 SHUTDOWN_TUNE_MSEC = 700;
constexpr u16 MUSIC_STARTUP_TUNE = 0;
constexpr u16 MUSIC_SHUTDOWN_TUNE = 1;

[[noreturn]] void shutdown_path()
{
    // In the critical battery state the files have been saved already.
    if (!(BATTERY_Check() & 1)) {
        PAGE_Test();
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
    }
    if (Transmitter.music_shutdown) {
        MUSIC_Play(MUSIC_SHUTDOWN_TUNE);
        u32 until = CLOCK_getms() + SHUTDOWN_TUNE_MSEC;
        // Let the tune be heard.
        while (CLOCK_getms() < until) {
            HOST_PollEvents();
            CLOCK_Spin();
        }
    }
    PWR_Shutdown();
}
}  // namespace

// ---------------------------------------------------------------- public functions

void Init(void)
{
    PWR_Init();
    CLOCK_Init();
    UART_Initialize();
    tfp_printf("Start\n");
    Initialize_ButtonMatrix();
    SPIFlash_Init();
    LCD_Init();
    CHAN_Init();
    SPITouch_Init();
    SOUND_Init();
    BACKLIGHT_Init();
    BACKLIGHT_Brightness(1);
    AUTODIMMER_Init();
    SPI_FlashBlockWriteEnable(1);
    PPMin_TIM_Init();
}

void EventLoop(void)
{
    CLOCK_ResetWatchdog();
    CLOCK_ClearPriorityReady(1 << MEDIUM_PRIORITY);

    if (PWR_CheckPowerSwitch())
        shutdown_path();

    BUTTON_Handler();
    TOUCH_Handler();
    INPUT_CheckChanges();

    if (priority_ready & (1 << LOW_PRIORITY)) {
        CLOCK_ClearPriorityReady(1 << LOW_PRIORITY);
        PAGE_Event();
        PROTOCOL_CheckDialogs();
        MUSIC_Update();   // plays tunes asked for from the timer context
        TIMER_Update();
        TELEMETRY_Alarm();
        BATTERY_Check();
        AUTODIMMER_Update();
        DATALOG_Update();
        GUI_RefreshScreen();
    }
    RADIOLOG_Drain();
    HOST_PassDone();
}

void MAINLOOP_StartUp(void)
{
    Init();
    if (PWR_CheckPowerSwitch())
        PWR_Shutdown();
    LCD_Clear(0);

    // Enter held at power-on, or no file system: USB mode until power-off.
    if ((ScanButtons() & BUT_ENTER_MASK) || !FS_Mount(nullptr, "")) {
        LCD_DrawUSBLogo(LCD_WIDTH, LCD_HEIGHT);
        LCD_ForceUpdate();
        // Start-up ends here in USB mode.
        HOST_StartUpDone();
        USB_Connect();
    }

    CONFIG_LoadTx();
    SPI_ProtoInit();
    CONFIG_ReadDisplay();
    CONFIG_ReadModel(CONFIG_GetCurrentModel());
    CONFIG_ReadLang(Transmitter.language);

    BACKLIGHT_Brightness(Transmitter.backlight);
    LCD_Contrast(Transmitter.contrast);
    LCD_SetFont(Display.font[DEFAULT_FONT].font);
    LCD_SetFontColor(Display.font[DEFAULT_FONT].font_color);

    MUSIC_Play(MUSIC_STARTUP_TUNE);

    GUI_HandleButtons(1);
    MIXER_Init();
    PAGE_Init();
    CLOCK_StartWatchdog();
    DATALOG_Init();

    priority_ready = 0;
    CLOCK_SetMsecCallback(LOW_PRIORITY, LOW_PRIORITY_MSEC);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);

    // Until the first low-priority tick the mixer has run about twenty times.
    while (!(priority_ready & (1 << LOW_PRIORITY)))
        CLOCK_Spin();

    PROTOCOL_InitModules();
    GUI_DrawScreen();
    // Files read, first page entered and drawn: the host may begin its work.
    HOST_StartUpDone();
}

void MAINLOOP_Run(void)
{
    for (;;) {
        if (priority_ready)
            EventLoop();
        PWR_Sleep();
    }
}

void MAINLOOP_Main(void)
{
    MAINLOOP_StartUp();
    MAINLOOP_Run();
}
