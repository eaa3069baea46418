// Emulated devices: transceiver pin wiring, identity, the trainer port's
// output, the small devices that only print a line or do nothing, USB mode
// and the Enter-button waits. The trainer port's input is ppm_capture.cpp.
#include <time.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/tx.h"
#include "misc.h"
#include "target.h"
#include "target/common/emu/devices.h"
#include "target/common/emu/emu_clock.h"

// ---------------------------------------------------------------- constants
namespace {
// These codes are tokens that are only compared and printed here. None may be 0, because port_code
// returns 0 for a letter that names no port.
constexpr u32 PORT_A = 0xAAAAAAAAu;
constexpr u32 PORT_B = 0xBBBBBBBBu;
constexpr u32 PORT_C = 0xCCCCCCCCu;
constexpr u32 PORT_D = 0xDDDDDDDDu;
constexpr u32 PORT_E = 0xEEEEEEEEu;
constexpr u32 PORT_G = 0xABCDEFABu;
constexpr u32 PORT_RAW = 0xFFFFFFFFu;   // written "F" or "S": pin is a raw number

struct PortName {
    char letter;
    u32 code;
};
// Used from code to letter by MCU_GetPinName; port_code goes the other way, so a new port needs an
// entry in both. The codes must stay distinct, since the search there stops at the first match.
constexpr PortName port_names[] = {
    {'A', PORT_A}, {'B', PORT_B}, {'C', PORT_C}, {'D', PORT_D},
    {'E', PORT_E}, {'F', PORT_RAW}, {'G', PORT_G},
};

// Indexed by a module's place in Transmitter.module_enable, so the order must follow the module
// numbers.
constexpr const char *module_names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};

constexpr u8 serial_number[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
constexpr u32 TXID_SEED = 0x4D3AB5D0u;
constexpr const char *TX_NAME = "DO9-Zav";
constexpr u32 BUT_ENTER_MASK = 0x1000;

u32 sleep_remainder_us;    // manual clock: microseconds not yet a whole millisecond
bool usb_enabled;          // the USB file system is on: the host owns the files, nothing may be written

// Takes either letter case. The cast matters because toupper is undefined for a negative char.
u32 port_code(char c)
{
    switch (toupper((unsigned char)c)) {
    case 'A': return PORT_A;
    case 'B': return PORT_B;
    case 'C': return PORT_C;
    case 'D': return PORT_D;
    case 'E': return PORT_E;
    case 'G': return PORT_G;
    case 'F':
    case 'S': return PORT_RAW;
    default: return 0;
    }
}
}  // namespace

// ---------------------------------------------------------------- module state
struct DeviceRecord uart_sent;
struct DeviceRecord hid_written;

// ---------------------------------------------------------------- transceiver wiring

void MCU_InitModules(void)
{
    // The same pair that MCU_SetPin stores for "B12". Pins are kept as a bit mask, and
    // module_poweramp likewise holds one bit per module number.
    Transmitter.module_enable[CYRF6936].port = PORT_B;
    Transmitter.module_enable[CYRF6936].pin = 1 << 12;
    Transmitter.module_poweramp = 1 << CYRF6936;
}

int MCU_SetPin(struct mcu_pin *port, const char *name)
{
    u32 code = port_code(name[0]);
    // "None" starts with a letter that has no port, so it ends up here and clears the pin. Any
    // other unknown name is refused with *port left as it was.
    if (code == 0) {
        if (strcasecmp(name, "None") != 0)
            return 0;
        port->port = 0;
        port->pin = 0;
        return 1;
    }
    // A raw name carries the pin value itself in hex, cut to 16 bits: "S1f" stores 0x1f. A port
    // name carries a decimal bit number instead: "B12" stores 1 << 12, or 0x1000.
    if (code == PORT_RAW) {
        port->port = code;
        port->pin = (u16)strtoul(name + 1, nullptr, 16);
    } else {
        long num = strtol(name + 1, nullptr, 10);
        // Only pins 0..15 exist; a negative number is no pin either.
        if (num < 0 || num > 15)
            return 0;
        port->port = code;
        port->pin = (u16)(1 << num);
    }
    long idx = port - Transmitter.module_enable;
    if (idx >= 0 && idx < TX_MODULE_LAST) {
        if (idx == MULTIMOD)
            return 0;
        tfp_printf("Set %s Enable: %s ", module_names[idx], name);
        tfp_printf("port: %08x pin: %04x\n", (unsigned)port->port, (unsigned)port->pin);
    }
    return 1;
}

// Only a mask with exactly one bit set has a name: PORT_B with 0x1000 gives "B12", while an empty
// mask, several bits or an unknown port give "None". str needs room for at least 5 bytes.
const char *MCU_GetPinName(char *str, const struct mcu_pin *port)
{
    for (const PortName &p : port_names) {
        if (p.code != port->port)
            continue;
        for (int i = 0; i < 16; i++) {
            if (port->pin == (1u << i)) {
                tfp_sprintf(str, "%c%d", p.letter, i);
                return str;
            }
        }
        break;
    }
    strcpy(str, "None");
    return str;
}

// Without a txid the identity is the fixed one; otherwise it depends on txid alone, so the same
// txid yields the same bytes on each call. At most 12 bytes are written, and the rest of a longer
// buffer stays untouched.
void MCU_SerialNumber(u8 *var, int len)
{
    if (len <= 0)
        return;
    int n = len < 12 ? len : 12;
    if (Transmitter.txid == 0) {
        memcpy(var, serial_number, n);
        return;
    }
    u32 seed = TXID_SEED;
    // Feeds txid in lowest byte first: 0x12345678 goes in as 78, 56, 34, 12. The results are
    // dropped; what counts is the state left in seed.
    for (int i = 0; i < 4; i++)
        rand32_r(&seed, (u8)(Transmitter.txid >> (8 * i)));
    u32 words[4];
    for (u32 &w : words)
        w = rand32_r(&seed, 0);
    // The first word is dropped; the identity is words 2..4 in memory order.
    u8 id[12];
    for (int w = 0; w < 3; w++) {
        // Shifting fixes the byte order whatever the host's: 0x11223344 is stored as 44 33 22 11.
        for (int b = 0; b < 4; b++)
            id[4 * w + b] = (u8)(words[w + 1] >> (8 * b));
    }
    memcpy(var, id, n);
}

// The emulated radio bus needs no set-up, and the trainer port's PWM nothing to start or stop.
void SPI_ProtoInit(void) {}
void SPI_AVRProgramInit(void) {}
void PWM_Initialize(void) {}
void PWM_Stop(void) {}

void PPM_Enable(unsigned int low_time, volatile u16 *pulses)
{
    tfp_printf("PPM: low=%d ", low_time);
    // A zero ends the pulse list; with a null list only the low time is printed.
    for (int i = 0; pulses && pulses[i]; i++)
        tfp_printf("%04d ", (unsigned)pulses[i]);
    tfp_printf("\n");
}

// ---------------------------------------------------------------- storage ids

u32 SPIFlash_ReadID(void)
{
    return 0x12345678u;
}

void SPIFlash_Init(void) {}
void SPI_FlashBlockWriteEnable(unsigned int) {}

const char *BOOTLOADER_Read(int idx)
{
    return idx == BL_ID ? TX_NAME : "";
}

// len includes the closing zero, and at most 11 characters are copied: a len of 5 gives "DO9-" and
// the zero.
void TxName(u8 *var, int len)
{
    if (len <= 0)
        return;
    int max = len - 1 < 11 ? len - 1 : 11;
    int i = 0;
    for (; i < max && TX_NAME[i]; i++)
        var[i] = (u8)TX_NAME[i];
    var[i] = 0;
}

// ---------------------------------------------------------------- other devices

void BACKLIGHT_Init(void) {}

void BACKLIGHT_Brightness(unsigned int brightness)
{
    tfp_printf("Backlight: %d\n", brightness);
}

void LCD_Contrast(unsigned int contrast)
{
    tfp_printf("Contrast: %d\n", contrast);
}

void VIDEO_SetChannel(int ch)
{
    tfp_printf("Video Channel: %d\n", ch);
}

void VIDEO_Enable(int on)
{
    tfp_printf("Video Enable: %s\n", on ? "On" : "Off");
}

void VIDEO_Brightness(int brightness)
{
    tfp_printf("Video Brightness: %d\n", brightness);
}

void VIDEO_Contrast(int contrast)
{
    tfp_printf("Video Contrast: %d\n", contrast);
}

void CHAN_Init(void) {}
void UART_Initialize(void) {}
void UART_SetDataRate(u32) {}

namespace {
// A 100-byte block keeps its first 64 bytes but has len 100, so a reader must limit len to
// DEVICE_RECORD_LEN. A shorter block leaves older bytes behind it in data.
void record(struct DeviceRecord *r, const void *data, u16 len)
{
    memcpy(r->data, data, len < DEVICE_RECORD_LEN ? len : DEVICE_RECORD_LEN);
    r->len = len;
    r->count++;
}
}  // namespace

u8 UART_Send(u8 *data, u16 len)
{
    record(&uart_sent, data, len);
    return 0;
}

void USB_Enable(unsigned int) { usb_enabled = true; }
void USB_Disable(void) { usb_enabled = false; }
void HID_Enable(void) {}
void HID_Disable(void) {}
void HID_Write(s8 *pkt, u8 size)
{
    record(&hid_written, pkt, size);
}
void init_err_handler(void) {}

void _usleep(u32 usec)
{
    // Whole milliseconds move the clock and the rest is carried over, so short sleeps add up: a
    // remainder of 600 plus 1500 us advances 2 ms and keeps 100.
    if (CLOCK_IsManual()) {
        // On the test clock sleeping is time passing.
        u32 total = sleep_remainder_us + usec;
        CLOCK_AdvanceMs(total / 1000);
        sleep_remainder_us = total % 1000;
        return;
    }
    // Split because nanosleep rejects a nanosecond part of a full second or more: 2500000 us
    // becomes 2 s and 500000000 ns. When a signal interrupts it, the time left is written back to
    // t, so the loop sleeps only the rest.
    timespec t = {(time_t)(usec / 1000000), (long)(usec % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// ---------------------------------------------------------------- USB mode and button waits

void USB_Connect(void)
{
    // The flag stays set until the shutdown: USB mode is left only through the power switch.
    USB_Enable(1);
    while (!PWR_CheckPowerSwitch())
        PWR_Sleep();
    PWR_Shutdown();
}

// press must be BUT_ENTER_MASK or 0, as it is compared with the masked button state; another value
// would never match.
void wait_press_release(u32 press)
{
    tfp_printf("Wait %s\n", press ? "Press" : "Release");
    for (;;) {
        CLOCK_ResetWatchdog();
        // Checked on each pass, so the power switch still works while the program waits for a
        // button.
        if (PWR_CheckPowerSwitch()) {
            if (usb_enabled)
                tfp_printf("Power-off with the USB file system on: nothing is saved\n");
            PWR_Shutdown();
        }
        // Other buttons are masked out: 0x1004 counts as pressed, 0x0004 as released. If the state
        // already fits, the wait ends on the first pass without spinning the clock.
        if ((ScanButtons() & BUT_ENTER_MASK) == press)
            break;
        CLOCK_Spin();
    }
    // The words the console shows: "Pressed" and "Released".
    tfp_printf("%s\n", press ? "Pressed" : "Released");
}

void wait_press(void)
{
    wait_press_release(BUT_ENTER_MASK);
}

void wait_release(void)
{
    wait_press_release(0);
}
