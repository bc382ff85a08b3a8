#pragma once
// Text of characters drawn from the whole basic plane in no order: a change
// of script, and of font, nearly every character. The same text each time.
// Header only: the tests and the benchmarks use it.

#include <QChar>
#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string RandomBasicPlaneText(size_t length) {
    std::u16string text;
    uint32_t seed = 2024;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        const auto unit = static_cast<char16_t>(seed >> 16);
        const QChar c(unit);
        if (unit >= 0x20 && !c.isSurrogate() && !c.isNonCharacter() && c.category() != QChar::Other_Control &&
            unit != 0x2028 && unit != 0x2029 && unit != 0xFDD0 && unit != 0xFDD1)
            text += unit;
    }
    return text;
}
