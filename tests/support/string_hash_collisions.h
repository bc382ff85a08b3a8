#pragma once
// Texts that the standard library's string hash (GNU libstdc++, 64-bit) maps
// to one value, made as a peer would: that hash has a fixed seed and every
// step of it can be inverted, so for any first half of a text there is a
// second half that leads to a chosen value. Header only: the tests and
// the benchmarks use it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hash_collisions {

#if defined(__GLIBCXX__) && SIZE_MAX == UINT64_MAX
inline constexpr bool kAvailable = true;
#else
inline constexpr bool kAvailable = false;
#endif

namespace detail {

inline constexpr uint64_t kMul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
inline constexpr uint64_t kSeed = 0xc70f6907;

constexpr uint64_t Inverse(uint64_t odd) {
    uint64_t x = odd;  // right to 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i)
        x *= 2 - odd * x;
    return x;
}
inline constexpr uint64_t kMulInverse = Inverse(kMul);

constexpr uint64_t ShiftMix(uint64_t v) { return v ^ (v >> 47); }  // its own inverse
constexpr uint64_t Mixed(uint64_t word) { return ShiftMix(word * kMul) * kMul; }
constexpr uint64_t Unmixed(uint64_t mixed) { return ShiftMix(mixed * kMulInverse) * kMulInverse; }

inline uint64_t Word(const char16_t* units) {
    uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

}  // namespace detail

// `count` distinct texts of 8 UTF-16 units (two 64-bit words) with one value
// of std::hash<std::u16string_view>, none holding a unit that `allowed`
// refuses. Empty where that hash is another.
template <class Allowed>
std::vector<std::u16string> CollidingTexts(size_t count, Allowed allowed) {
    using namespace detail;
    std::vector<std::u16string> texts;
    if (!kAvailable) return texts;
    // The state after the second word, the same for every text.
    const uint64_t target = 0x0123456789abcdefULL;
    const uint64_t start = kSeed ^ (16 * kMul);
    for (uint64_t n = 0; texts.size() < count; ++n) {
        std::u16string text(8, u'a');
        for (int i = 0; i < 4; ++i)
            text[size_t(i)] = char16_t(u'a' + (n >> (4 * i)) % 16 + (i == 3 ? 16 * (n >> 16) : 0));
        const uint64_t state = (start ^ Mixed(Word(text.data()))) * kMul;
        const uint64_t second = Unmixed(state ^ (target * kMulInverse));
        std::memcpy(text.data() + 4, &second, sizeof second);
        bool ok = true;
        for (char16_t unit : text)
            ok = ok && allowed(unit);
        if (ok) texts.push_back(std::move(text));
    }
    return texts;
}

inline size_t OldHash(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }

}  // namespace hash_collisions
