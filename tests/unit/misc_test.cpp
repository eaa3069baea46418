// Utilities every module relies on: CRC, generator, printing, UTF-8, strings, debug log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "debuglog.h"
#include "misc.h"
#include "support/firmware_reset.h"

TEST(Crc, MatchesIeeeCheckValues)
{
    EXPECT_EQ(Crc("abc", 3), 0x352441C2u);
    // This is the standard check value of CRC-32. For empty input the starting all-ones value and
    // the final inversion cancel, which gives 0.
    EXPECT_EQ(Crc("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc("", 0), 0u);
}

TEST(Rand32, StepsTheLfsrWithItsInputByte)
{
    // Independent bit-by-bit model of the step.
    auto model = [](u32 x, u8 b) {
        // Bits are taken lowest first: 0x5A is 01011010, so the first round has input 0 and the
        // second has input 1.
        for (int i = 0; i < 8; i++) {
            u32 in = (b >> i) & 1;
            u32 fb = (x & 1) ? 0x80200003u : 0;
            x = (x >> 1) ^ fb ^ (in ? 0x7FFFFFFFu : 0xFFFFFFFFu);
        }
        return x;
    };
    u32 seed = 0x4D3AB5D0u;
    u32 expect = model(0x4D3AB5D0u, 0x5A);
    EXPECT_EQ(rand32_r(&seed, 0x5A), expect);
    // The new state is both returned and stored through the pointer, so the next call carries on
    // from it.
    EXPECT_EQ(seed, expect);
    EXPECT_EQ(rand32_r(&seed, 0), model(expect, 0));
}

TEST(Rand32, SharedGeneratorStartsFromItsFixedSeed)
{
    // Other tests may have drawn from the shared generator, and the fixed seed holds just for a
    // fresh start.
    test_reset_firmware();                  // as after power-on
    u32 s = 0xB2C54A2Fu;
    u32 a = rand32_r(&s, 0);
    // rand32 is the same step on the shared state with an input byte of 0, so a local copy of the
    // seed predicts it.
    EXPECT_EQ(rand32(), a);
    EXPECT_EQ(rand32(), rand32_r(&s, 0));
}

TEST(TfpFormat, PadsAndConvertsLikeTheConsoleExpects)
{
    struct Case { const char *fmt; int arg; const char *out; };
    // Some results differ from standard printf. Zero padding goes in front of the minus sign, so
    // %05d of -42 is 00-42 and not -0042, and an unknown conversion such as %q disappears without
    // output. The last row is the smallest int, whose magnitude does not fit in an int.
    const Case cases[] = {
        {"%05d", -42, "00-42"},
        {"%5d", -42, "  -42"},
        {"%d", 0, "0"},
        {"%u", -1, "4294967295"},
        {"%x", 255, "ff"},
        {"%X", 0xBEEF, "BEEF"},
        {"%04x", 0x1f, "001f"},
        {"%ld", 7, "7"},
        {"%c", 'q', "q"},
        {"%%", 0, "%"},
        {"a%qb", 5, "ab"},
        {"%d", -2147483647 - 1, "-2147483648"},
    };
    for (const Case &c : cases) {
        char buf[32];
        tfp_sprintf(buf, c.fmt, c.arg);
        EXPECT_STREQ(buf, c.out) << c.fmt;
    }
    char buf[32];
    // A width pads on the left but does not cut: "ab" gets four spaces to reach 6, while longer
    // text is printed whole.
    tfp_sprintf(buf, "[%6s|%s]", "ab", "longer-than-width");
    EXPECT_STREQ(buf, "[    ab|longer-than-width]");
    tfp_sprintf(buf, "%2s", "abcdef");
    EXPECT_STREQ(buf, "abcdef");
}

TEST(TfpFormat, SnprintfStopsOneShortOfTheLimit)
{
    char buf[8];
    memset(buf, 'Z', sizeof(buf));
    // The limit includes the NUL, so 4 leaves three digits and nothing is written at buf[4].
    tfp_snprintf(buf, 4, "%d", 12345);
    EXPECT_STREQ(buf, "123");
    EXPECT_EQ(buf[4], 'Z');
    tfp_snprintf(buf, 1, "%s", "abc");
    EXPECT_STREQ(buf, "");
    memset(buf, 'Z', sizeof(buf));
    // With a limit of 0 there is no room even for the NUL, so the buffer stays untouched.
    tfp_snprintf(buf, 0, "%s", "abc");
    EXPECT_EQ(buf[0], 'Z');
}

TEST(Utf8, DecodesSequencesAndRefusesBadLeadBytes)
{
    u32 ch = 7;
    const char e_acute[] = "\xC3\xA9x";
    // The two bytes give (0x03 << 6) | 0x29 = 0xE9, and the returned pointer stands on the x that
    // follows them.
    const char *next = utf8_to_u32(e_acute, &ch);
    EXPECT_EQ(ch, 0xE9u);
    EXPECT_EQ(next, e_acute + 2);
    const char euro[] = "\xE2\x82\xAC";
    EXPECT_EQ(utf8_to_u32(euro, &ch), euro + 3);
    EXPECT_EQ(ch, 0x20ACu);
    ch = 7;
    // 0x80 is a continuation byte and cannot start a character. The result is null, and ch keeps
    // its old value of 7.
    EXPECT_EQ(utf8_to_u32("\x80", &ch), nullptr);
    EXPECT_EQ(ch, 7u);
    // A sequence cut short by the end of the text is not read past its NUL.
    EXPECT_EQ(utf8_to_u32("\xE2\x82", &ch), nullptr);
}

TEST(Strings, StrlcpyAndExactAtoi)
{
    char buf[5];
    // The return value is the length of the source, 6, though four characters fit. A result not
    // below the buffer size tells the caller that text was cut.
    EXPECT_EQ(strlcpy(buf, "abcdef", sizeof(buf)), 6u);
    EXPECT_STREQ(buf, "abcd");
    buf[0] = 'Q';
    EXPECT_EQ(strlcpy(buf, "xy", 0), 2u);
    EXPECT_EQ(buf[0], 'Q');
    EXPECT_EQ(exact_atoi("12"), 12);
    EXPECT_EQ(exact_atoi("-7"), -7);
    // Trailing characters make the whole text invalid, so a caller cannot tell a bad number from a
    // real 0.
    EXPECT_EQ(exact_atoi("12a"), 0);
    EXPECT_EQ(exact_atoi(""), 0);
}

TEST(DebugLog, KeepsNewestWholeLinesWhenFull)
{
    DEBUGLOG_Clear();
    char line[32];
    // 250 characters: 25 lines of "line NN..\n" (10 characters each).
    for (int i = 0; i < 25; i++) {
        tfp_snprintf(line, sizeof(line), "line %02d..\n", i);
        for (const char *p = line; *p; p++)
            DEBUGLOG_Putc(*p);
    }
    u8 pos[DEBUGLOG_LINES];
    int n = DEBUGLOG_BuildIndex(pos);
    ASSERT_GT(n, 0);
    char text[64];
    // The index runs from newest to oldest, and the text comes back without its newline.
    EXPECT_STREQ(DEBUGLOG_GetLine(pos[0], text, sizeof(text)), "line 24..");
    // Oldest line kept is whole, never a fragment.
    EXPECT_EQ(std::string(DEBUGLOG_GetLine(pos[n - 1], text, sizeof(text))).substr(0, 5), "line ");
    EXPECT_LE(n, 20);
    // At 10 characters a line, 18 to 20 lines remain of the 25 written, so the oldest ones must
    // have been dropped.
    EXPECT_GE(n, 18);
    for (int i = 1; i < n; i++) {
        char expect[16];
        tfp_snprintf(expect, sizeof(expect), "line %02d..", 24 - i);
        EXPECT_STREQ(DEBUGLOG_GetLine(pos[i], text, sizeof(text)), expect);
    }
}

TEST(DebugLog, ConsolePrintingFeedsTheLog)
{
    DEBUGLOG_Clear();
    tfp_printf("hello %d\npartial", 5);
    u8 pos[DEBUGLOG_LINES];
    // Text without a closing newline already counts as a line, and as the newest it comes first.
    ASSERT_EQ(DEBUGLOG_BuildIndex(pos), 2);
    char text[32];
    EXPECT_STREQ(DEBUGLOG_GetLine(pos[0], text, sizeof(text)), "partial");
    EXPECT_STREQ(DEBUGLOG_GetLine(pos[1], text, sizeof(text)), "hello 5");
    EXPECT_EQ(DEBUGLOG_TakeChanged(), 1);
    // Taking the flag also clears it, so a second call reports no change until more is printed.
    EXPECT_EQ(DEBUGLOG_TakeChanged(), 0);
}
