#ifndef COMMON_H
#define COMMON_H
// Basic types and small helpers shared by the whole firmware.

#include <cstddef>
#include <cstdint>

typedef uint8_t u8;
typedef int8_t s8;
typedef uint16_t u16;
typedef int16_t s16;
typedef uint32_t u32;
typedef int32_t s32;
typedef uint64_t u64;
typedef int64_t s64;

#ifndef NUM_OUT_CHANNELS
#define NUM_OUT_CHANNELS 12
#endif
#define NUM_VIRT_CHANNELS 10
#define NUM_CHANNELS (NUM_OUT_CHANNELS + NUM_VIRT_CHANNELS)
#define NUM_INPUTS 27          // analog inputs and switch positions of this hardware
#define NUM_TX_INPUTS 8        // analog inputs (sticks, knobs)
#define NUM_PPM_CHANNELS 8
#define NUM_SOURCES (1 + NUM_INPUTS + NUM_OUT_CHANNELS + NUM_VIRT_CHANNELS + NUM_PPM_CHANNELS)   // 58

#define CHAN_MULTIPLIER 100
#define CHAN_MAX_VALUE (100 * CHAN_MULTIPLIER)
#define CHAN_MIN_VALUE (-100 * CHAN_MULTIPLIER)

#define LCD_WIDTH 320
#define LCD_HEIGHT 240

template <typename T, size_t N>
constexpr size_t array_size(const T (&)[N]) { return N; }

// Shared scratch buffer for display and console strings; every user overwrites it.
extern char tempstring[400];

#endif
