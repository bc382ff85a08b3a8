#pragma once
// Number <-> text conversions of the framework. They never depend on the
// process locale: the decimal point is always ".".

#include <cstdint>
#include <string_view>

#include "framework/core/wstring.h"

// "%.15G" form; any value within +-0.000001 of zero gives "0".
CWString DoubleToText(double value);
CWString IntToText(int64_t value);

// The leading decimal integer of a text: leading white space skipped, an
// optional sign, then the digits up to the first other character; 0 when there
// are none. Values beyond the 32-bit range saturate.
int32_t LeadingInteger(std::u16string_view text);
int64_t LeadingInteger64(std::u16string_view text);
// The leading decimal floating-point number by the same rules: digits with an
// optional decimal point and an optional exponent; 0 when there are none.
double LeadingReal(std::u16string_view text);
