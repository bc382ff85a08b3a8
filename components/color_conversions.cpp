/*
 * Converts colours whose red channel is the low byte to and from E, S, L triples on the 0-240
 * scale, and to and from their hex, decimal and platform texts. RgbToEslValue and EslToRgb are
 * inverse hue-saturation-luminance mappings that each truncate to integers, and ContrastColor
 * feeds a shifted triple back through EslToRgb. The text functions rest on the hex helpers in the
 * anonymous namespace and on SwapRedBlue, which turns a colour into the 0xRRGGBB order its decimal
 * text uses and back.
 */
#include "components/color_conversions.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "framework/core/numbers.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

int32_t Channel(double value) {
    // NaN and values beyond 0-1 would make the conversion to an integer
    // undefined; they are held at the ends.
    if (!(value > 0)) value = 0;
    if (value > 1) value = 1;
    // Truncates rather than rounds: 0.5 gives 127, and only exactly 1 reaches 255.
    return static_cast<int32_t>(value * 255) & 0xFF;
}

int32_t HexDigitValue(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    // 255 marks a non-digit; the caller masks the combined byte, so "G0" reads as 0xF0.
    return 255;
}

void AppendHexByte(CWString& out, uint32_t byte) {
    out.Append(kHexDigits[(byte >> 4) & 0xF]);
    out.Append(kHexDigits[byte & 0xF]);
}

}  // namespace

EslColor RgbToEslValue(int32_t color) {
    const uint32_t c = static_cast<uint32_t>(color);
    const double r = (c & 0xFF) / 255.0;
    const double g = ((c >> 8) & 0xFF) / 255.0;
    const double b = ((c >> 16) & 0xFF) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    const double l = (mx + mn) / 2;
    double h = 0;
    double s = 0;
    // Below this spread the colour is a grey and keeps hue 0 and saturation 0; the test also keeps
    // d away from zero in the divisions below.
    if (std::fabs(d) >= 1e-6) {
        s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        const double rc = (mx - r) / d;
        const double gc = (mx - g) / d;
        const double bc = (mx - b) / d;
        // h lands in sextants 0-6 (red 0, green 2, blue 4), which times 40 gives the 0-240 scale;
        // pure red 0x0000FF gives d 1, l 0.5, s 1, h 0, so {0, 240, 120}.
        if (r == mx)
            h = bc - gc;
        else if (g == mx)
            h = 2 + rc - bc;
        else
            h = 4 + gc - rc;
        // A red maximum with blue above green gives a negative h: r 1, g 0, b 0.5 gives -0.5,
        // wrapped to 5.5, which is E 220.
        if (h < 0) h += 6;
    }
    return {static_cast<int32_t>(h * 40), static_cast<int32_t>(s * 240), static_cast<int32_t>(l * 240)};
}

rg_ZhengShuShuZuLei RgbToEsl(int32_t color) {
    const EslColor esl = RgbToEslValue(color);
    return rg_ZhengShuShuZuLei{esl.e, esl.s, esl.l};
}

int32_t EslToRgb(double e, double s, double l) {
    const double h = e / 240;
    s /= 240;
    l /= 240;
    // v is the largest channel and m the smallest; with l 0, v is 0 and the branch below is
    // skipped, which leaves black and avoids dividing by v.
    const double v = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double red = l;
    double green = l;
    double blue = l;
    if (v > 0) {
        const double m = 2 * l - v;
        const double f = h * 6;
        // f reaches 6 for an E of 240, so that case falls outside this range and keeps the grey of
        // l.
        if (f >= 0 && f < 6) {
            const int i = static_cast<int>(f);
            // Equals (v - m) times the fraction of the sextant; e 0, s 240, l 120 gives v 1, m 0,
            // x 0, and case 0 returns pure red 0x0000FF.
            const double x = ((v - m) / v) * v * (f - i);
            switch (i) {
                case 0:
                    red = v, green = m + x, blue = m;
                    break;
                case 1:
                    red = v - x, green = v, blue = m;
                    break;
                case 2:
                    red = m, green = v, blue = m + x;
                    break;
                case 3:
                    red = m, green = v - x, blue = v;
                    break;
                case 4:
                    red = m + x, green = m, blue = v;
                    break;
                default:
                    red = v, green = m, blue = v - x;
                    break;
            }
        }
    }
    return Channel(red) | Channel(green) << 8 | Channel(blue) << 16;
}

int32_t ContrastColor(double e, double s, double l) {
    // Each part is shifted and wrapped: E 200 becomes 20, S 220 becomes 20, L 50 becomes 200.
    const double ce = e + 60 > 240 ? e - 180 : e + 60;
    const double cs = s + 40 > 240 ? s - 200 : s + 40;
    const double cl = l - 90 < 0 ? l + 150 : l - 90;
    return EslToRgb(ce, cs, cl);
}

CWString ColorToHexText(int32_t color) {
    // Red is written first, so 0x00336699 gives "#996633".
    if (color == -1) return CWString();
    const uint32_t c = static_cast<uint32_t>(color);
    CWString out(u"#");
    AppendHexByte(out, c & 0xFF);
    AppendHexByte(out, (c >> 8) & 0xFF);
    AppendHexByte(out, (c >> 16) & 0xFF);
    return out;
}

int32_t HexTextToColor(const CWString& text) {
    std::u16string_view s = text.view();
    const size_t hash = s.find(u'#');
    // Without "#", only the last six characters count, so "0xFF8000" reads "FF8000"; a trailing
    // odd character is never read by the loop below.
    if (hash != std::u16string_view::npos)
        s = s.substr(hash + 1);
    else if (s.size() > 6)
        s = s.substr(s.size() - 6);
    std::vector<uint32_t> bytes;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const uint32_t high = static_cast<uint32_t>(HexDigitValue(s[i]));
        const uint32_t low = static_cast<uint32_t>(HexDigitValue(s[i + 1]));
        bytes.push_back(((high << 4) | low) & 0xFF);
    }
    uint32_t value = 0;
    const size_t used = std::min<size_t>(bytes.size(), 4);
    // The first byte read goes to the low byte, so "#FF8000" gives 0x000080FF, with red FF.
    for (size_t i = 0; i < used; ++i)
        value |= bytes[i] << (8 * i);
    return static_cast<int32_t>(value);
}

int32_t SwapRedBlue(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// Pure red 0x0000FF is written as 16711680, that is 0xFF0000.
CWString ColorToDecimalText(int32_t color) { return IntToText(SwapRedBlue(color)); }

int32_t DecimalTextToColor(const CWString& text) { return SwapRedBlue(LeadingInteger(text.view())); }

int32_t ColorFromRgbTexts(const CWString& red, const CWString& green, const CWString& blue) {
    // A text "300" yields 300 & 0xFF, which is 44.
    return (LeadingInteger(red.view()) & 0xFF) | (LeadingInteger(green.view()) & 0xFF) << 8 |
           (LeadingInteger(blue.view()) & 0xFF) << 16;
}

CWString PlatformTextOfDecimal(const CWString& decimalText) { return IntToText(DecimalTextToColor(decimalText)); }

CWString PlatformTextOfHex(const CWString& hexText) {
    // "#FF8000" reads as 0x000080FF and swaps to 0x00FF8000, whose hex text "#0080FF" goes out as
    // "0x0080FF".
    return ReplaceText(ColorToHexText(SwapRedBlue(HexTextToColor(hexText))), u"#", u"0x");
}

}  // namespace rg_Quorvane_MingLingJi
