#pragma once
// Turns a fuzzer's bytes into the program's inputs. A text is read from the
// bytes as UTF-8 when the first byte is even (seeds stay readable), else as
// raw UTF-16LE units, so lone surrogates and every other unit reach the
// readers as a page or a file could bring them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // One byte for a choice (0 once the bytes have run out).
    uint8_t Byte() {
        if (m_size == 0) return 0;
        --m_size;
        return *m_data++;
    }
    // The rest as a text, see above.
    CWString RestAsText() {
        const uint8_t form = Byte();
        return (form & 1) == 0 ? CWString::FromUtf8(RestAsView()) : Utf16(RestAsView());
    }
    // A text up to the next zero byte (or the end), in the same two forms.
    CWString TextToZero() {
        const uint8_t form = Byte();
        size_t n = 0;
        while (n < m_size && m_data[n] != 0)
            ++n;
        const std::string_view piece(reinterpret_cast<const char*>(m_data), n);
        m_data += n;
        m_size -= n;
        if (m_size > 0) Byte();
        return (form & 1) == 0 ? CWString::FromUtf8(piece) : Utf16(piece);
    }
    CKorMem RestAsBytes() { return CKorMem::FromString(RestAsView()); }
    // The rest as a text that may be grown: after the form byte, one byte
    // gives a count 2^(byte % 16), and (for a count above 1) the rest is
    // read as parts separated by zero units, every second of which is repeated that many times (as
    // often as fits in maxUnits). So a small input can stand for a large
    // page or reply of one shape repeated, and a reader whose time grows
    // with the square of the size exceeds the per-input time limit.
    //
    // While fuzzing, QP_FUZZ_GROWN_UNITS (when set) lowers maxUnits, so that
    // the fuzzer, which soon learns to grow its inputs, keeps its pace; the
    // grown inputs of fuzz/slow are read with the target's own limit.
    CWString RestAsGrownText(size_t maxUnits) {
        static const size_t cap = [] {
            const char* value = std::getenv("QP_FUZZ_GROWN_UNITS");
            return value ? static_cast<size_t>(std::strtoull(value, nullptr, 10)) : SIZE_MAX;
        }();
        maxUnits = std::min(maxUnits, cap);
        const uint8_t form = Byte();
        const size_t count = size_t{1} << (Byte() % 16);
        const std::string_view rest = RestAsView();
        CWString whole = (form & 1) == 0 ? CWString::FromUtf8(rest) : Utf16(rest);
        // A count of 1 keeps the text whole, zero units included.
        if (count == 1) return whole;
        const std::u16string& units = whole.str();
        std::vector<std::u16string_view> parts;
        for (size_t from = 0;;) {
            const size_t zero = units.find(u'\0', from);
            parts.push_back(std::u16string_view(units).substr(from, zero == std::u16string::npos ? zero : zero - from));
            if (zero == std::u16string::npos) break;
            from = zero + 1;
        }
        size_t fixed = 0;
        size_t repeated = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            (i % 2 == 0 ? fixed : repeated) += parts[i].size();
        size_t times = count;
        if (repeated > 0 && fixed + times * repeated > maxUnits)
            times = maxUnits > fixed ? (maxUnits - fixed) / repeated : 0;
        std::u16string text;
        text.reserve(fixed + times * repeated);
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t n = 0; n < (i % 2 == 0 ? 1 : times); ++n)
                text += parts[i];
        }
        return CWString(std::move(text));
    }

private:
    std::string_view RestAsView() {
        const std::string_view rest(reinterpret_cast<const char*>(m_data), m_size);
        m_data += m_size;
        m_size = 0;
        return rest;
    }
    static CWString Utf16(std::string_view bytes) {
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
        }
        return CWString(std::move(units));
    }

    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace fuzz
