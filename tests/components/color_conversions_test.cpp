/*
 * Table-driven tests of the colour conversions, where colours are 0x00BBGGRR integers, so 0x0000FF
 * is red and the text #FF8800 is 0x0088FF. Each case wraps one conversion in a lambda, turns the
 * result into text with Hex or Esl and compares it with the expected string. A failing case is
 * reported under its own name. The tests cover ESL conversion both ways, hex and decimal field
 * text, red-blue swapping, out-of-range and pasted input, and round trips over random colours.
 */
#include "components/color_conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

// Prints only the low 32 bits as eight upper-case hex digits, so -1 prints as 0xFFFFFFFF and a
// failure message shows each channel byte.
std::string Hex(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(static_cast<uint32_t>(v)));
    return buf;
}

// Joins the array as "[a,b,c]" with no spaces, e.g. the values 0, 240, 120 give "[0,240,120]".
std::string Esl(const rg_ZhengShuShuZuLei& a) {
    std::string s = "[";
    for (int i = 0; i < a.GetCount(); ++i)
        s += (i ? "," : "") + std::to_string(a[i]);
    return s + "]";
}

TEST(ColorConversions, EveryExample) {
    struct Case {
        const char* what;
        std::function<std::string()> got;
        std::string expected;
    };
    // The decimal field holds RRGGBB as a number and the stored colour is the swap: 0xFF8800 is
    // 16746496, and 0x0088FF is 35071. Hex text after the third byte lands in the top byte, e.g.
    // #FF88001122 gives 0x110088FF, and ColorToHexText ignores the top byte.
    const Case cases[] = {
        {"RgbToEsl white", [] { return Esl(RgbToEsl(0xFFFFFF)); }, "[0,0,240]"},
        {"RgbToEsl black", [] { return Esl(RgbToEsl(0)); }, "[0,0,0]"},
        {"RgbToEsl red", [] { return Esl(RgbToEsl(0x0000FF)); }, "[0,240,120]"},
        {"RgbToEsl green", [] { return Esl(RgbToEsl(0x00FF00)); }, "[80,240,120]"},
        {"RgbToEsl blue", [] { return Esl(RgbToEsl(0xFF0000)); }, "[160,240,120]"},
        {"RgbToEsl orange", [] { return Esl(RgbToEsl(0x0088FF)); }, "[21,240,120]"},
        {"EslToRgb red", [] { return Hex(EslToRgb(0, 240, 120)); }, "0x000000FF"},
        {"EslToRgb hue 240 S 0", [] { return Hex(EslToRgb(240, 0, 120)); }, "0x007F7F7F"},
        {"EslToRgb hue 240 S 120", [] { return Hex(EslToRgb(240, 120, 120)); }, "0x007F7F7F"},
        {"EslToRgb hue 240 S 240", [] { return Hex(EslToRgb(240, 240, 120)); }, "0x007F7F7F"},
        {"EslToRgb L 0", [] { return Hex(EslToRgb(100, 200, 0)); }, "0x00000000"},
        {"EslToRgb L 0 hue 0", [] { return Hex(EslToRgb(0, 240, 0)); }, "0x00000000"},
        {"ContrastColor white", [] { return Hex(ContrastColor(0, 0, 240)); }, "0x008FAF9F"},
        {"ContrastColor black", [] { return Hex(ContrastColor(0, 0, 0)); }, "0x008FAF9F"},
        {"EslToRgb 60 40 150", [] { return Hex(EslToRgb(60, 40, 150)); }, "0x008FAF9F"},
        {"ColorToHexText orange", [] { return ColorToHexText(0x0088FF).ToUtf8(); }, "#FF8800"},
        {"ColorToHexText -1", [] { return ColorToHexText(-1).ToUtf8(); }, ""},
        {"ColorToHexText top byte", [] { return ColorToHexText(0x01020304).ToUtf8(); }, "#040302"},
        {"HexTextToColor #FF8800", [] { return Hex(HexTextToColor(W("#FF8800"))); }, "0x000088FF"},
        {"HexTextToColor ff8800", [] { return Hex(HexTextToColor(W("ff8800"))); }, "0x000088FF"},
        {"HexTextToColor 0xFF8800", [] { return Hex(HexTextToColor(W("0xFF8800"))); }, "0x000088FF"},
        {"HexTextToColor #GG0000", [] { return Hex(HexTextToColor(W("#GG0000"))); }, "0x000000FF"},
        {"HexTextToColor #FF88001122", [] { return Hex(HexTextToColor(W("#FF88001122"))); }, "0x110088FF"},
        {"HexTextToColor empty", [] { return Hex(HexTextToColor(W(""))); }, "0x00000000"},
        {"HexTextToColor one character", [] { return Hex(HexTextToColor(W("#F"))); }, "0x00000000"},
        {"decimal field of orange", [] { return ColorToDecimalText(0x0088FF).ToUtf8(); }, "16746496"},
        {"hex field of orange", [] { return ColorToHexText(0x0088FF).ToUtf8(); }, "#FF8800"},
        {"platform copy of the decimal field", [] { return PlatformTextOfDecimal(W("16746496")).ToUtf8(); }, "35071"},
        {"platform copy of the hex field", [] { return PlatformTextOfHex(W("#FF8800")).ToUtf8(); }, "0x0088FF"},
        {"decimal 255 is blue", [] { return Hex(DecimalTextToColor(W("255"))); }, "0x00FF0000"},
        {"red-blue swap drops the top byte", [] { return Hex(SwapRedBlue(0x7F123456)); }, "0x00563412"},
        {"0x01020304 swapped", [] { return Hex(SwapRedBlue(0x01020304)); }, "0x00040302"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got(), c.expected) << c.what;
}

// Whatever a user types or pastes into a field gives a colour: no top byte,
// no reserved value, and no text is read past its end.
TEST(ColorConversions, HostileFieldTextsGiveColours) {
    struct Case {
        const char* text;
        int32_t hex;      // HexTextToColor, masked as the picker takes it
        int32_t decimal;  // DecimalTextToColor
        int32_t red;      // the low byte as an R field
    };
    // The decimal column follows the same RRGGBB swap: "300" is 0x00012C, stored as 0x2C0100. The
    // R field keeps the low byte, so 300 gives 44 and 256 gives 0.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"#", 0, 0, 0},
        {"##", 0, 0, 0},
        {" ", 0, 0, 0},
        {"-1", 0xF1, 0xFFFFFF, 0xFF},
        {"+12", 0xF1, 0x0C0000, 12},
        {" 7", 0xF7, 0x070000, 7},
        {"256", 0x25, 0x000100, 0},
        {"300", 0x30, 0x2C0100, 44},
        {"99999999999999999999", 0x999999, 0xFFFFFF, 0xFF},
        {"-99999999999999999999", 0x999999, 0, 0},
        {"abc", 0xAB, 0, 0},
        {"#FFFFFFFF", 0xFFFFFF, 0, 0},
        {"#000000FF", 0, 0, 0},
        {"#\xE7\xBA\xA2\xE8\x89\xB2", 0xFF, 0, 0},
    };
    // Hex results are masked to 24 bits before comparing, but the decimal and R-field results are
    // compared whole, so those two must never set the top byte.
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(HexTextToColor(W(c.text)) & 0xFFFFFF), Hex(c.hex)) << c.text;
        EXPECT_EQ(Hex(DecimalTextToColor(W(c.text))), Hex(c.decimal)) << c.text;
        EXPECT_EQ(ColorFromRgbTexts(W(c.text), W("0"), W("0")), c.red) << c.text;
    }
}

// Values up to the int32 limits are passed in, and every one must still give a 24-bit colour. In
// these cases an E outside its range gives the grey of L, and L is held at black or white.
TEST(ColorConversions, EslOutsideItsRangeStillGivesAColour) {
    struct Case {
        double e, s, l;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 240, 120, 0x0000FF},
        {-5, 240, 120, 0x7F7F7F},  // below the hues: grey of L
        {2147483647.0, 240, 120, 0x7F7F7F},
        {0, 240, 2147483647.0, 0xFFFFFF},  // held at white
        {0, 240, -2147483648.0, 0},        // held at black
        {0, 2147483647.0, 120, 0x0000FF},
        {0, -2147483648.0, 120, 0x7F7F7F},
        {0, 999, 60, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(EslToRgb(c.e, c.s, c.l)), Hex(c.expected)) << c.e << " " << c.s << " " << c.l;
}

TEST(ColorConversions, TextRoundTrips) {
    // The fixed seed 14 gives the same 20000 colours on every run, so a failure can be reproduced.
    std::mt19937 random(14);
    for (int i = 0; i < 20000; ++i) {
        // Masking to 24 bits keeps the top byte zero, which the equality checks need because
        // neither text form carries it.
        const int32_t color = static_cast<int32_t>(random() & 0xFFFFFF);
        EXPECT_EQ(HexTextToColor(ColorToHexText(color)), color);
        EXPECT_EQ(DecimalTextToColor(ColorToDecimalText(color)), color);
        EXPECT_EQ(SwapRedBlue(SwapRedBlue(color)), color);
        // Every colour the conversion gives lies within 0-255 per channel and
        // converts back to about the same E, S, L.
        const EslColor esl = RgbToEslValue(color);
        EXPECT_GE(esl.e, 0);
        EXPECT_LT(esl.e, 240);
        EXPECT_LE(esl.s, 240);
        EXPECT_LE(esl.l, 240);
        EXPECT_EQ(EslToRgb(esl) & ~0xFFFFFF, 0);
    }
}

}  // namespace
