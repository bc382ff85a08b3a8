/*
 * Converts numbers to text and reads the leading number of a UTF-16 text. Only ASCII sign, digits,
 * point and exponent are copied into a narrow buffer for the charconv routines, so the process
 * locale plays no part. Integers are parsed by hand so that overflow saturates, and the 32-bit
 * form clamps the 64-bit result.
 */
#include "framework/core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "framework/core/saturate.h"

namespace {

// Space plus tab, line feed, vertical tab, form feed and carriage return.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CWString DoubleToText(double value) {
    // Checked before NaN, since every comparison with NaN is false and lets it through.
    if (value >= -0.000001 && value <= 0.000001) return CWString(u"0");
    if (std::isnan(value)) return CWString(u"NAN");
    if (std::isinf(value)) return CWString(value < 0 ? u"-INF" : u"INF");
    char buf[64];
    // At 15 significant digits the shorter of fixed and scientific form is used; e.g. 1e20 gives
    // "1e+20", which the loop below turns into "1E+20".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    for (auto& c : text) {
        if (c == 'e') c = 'E';
    }
    return CWString::FromAscii(text);
}

CWString IntToText(int64_t value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return CWString::FromAscii(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

int64_t LeadingInteger64(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate as a negative number so that INT64_MIN itself fits.
    int64_t value = 0;
    bool overflow = false;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const int d = text[i] - u'0';
        if (overflow) continue;
        // Stops before value * 10 - d would fall below INT64_MIN; the loop still runs over the
        // remaining digits without using them.
        if (value < (kMin + d) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - d;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<int64_t>::max();
    if (negative) return value;
    // A positive text of 9223372036854775808 reaches INT64_MIN, whose negation does not fit, so it
    // becomes INT64_MAX; " -42x" yields -42.
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t LeadingInteger(std::u16string_view text) { return ClampToInt32(LeadingInteger64(text)); }

double LeadingReal(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string ascii;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        // A plus sign is dropped because from_chars does not accept one.
        if (text[i] == u'-') ascii.push_back('-');
        ++i;
    }
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        ascii.push_back(static_cast<char>(text[i]));
    if (i < text.size() && text[i] == u'.') {
        ascii.push_back('.');
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
            ascii.push_back(static_cast<char>(text[i]));
    }
    // A sign or point with no digit, as in "-." or "e5", gives 0.
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exp.push_back(static_cast<char>(text[j++]));
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j)
                exp.push_back(static_cast<char>(text[j]));
            ascii += exp;
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // On a range error a negative exponent is read as underflow to a signed zero and anything else
    // as overflow to infinity; e.g. "1e999" becomes HUGE_VAL.
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors.
        const bool negative = !ascii.empty() && ascii[0] == '-';
        const bool tiny = ascii.find("e-") != std::string::npos;
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}
