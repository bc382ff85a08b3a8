#pragma once
// A hash for tables that outside input fills (texts of a reply, names on a
// page, files of a folder). The standard library's string hash has a fixed
// seed and every step of it can be inverted, so a peer can send any number of
// texts that share one value and make each lookup walk all of them. This one
// is SipHash-2-4 under a key drawn once per process from the system's random
// source: without the key, texts cannot be chosen to collide.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rg_Quorvane_MingLingJi {

// Over the text's UTF-16 units as they lie in memory.
uint64_t KeyedHash(std::u16string_view text);

// For std::unordered_set and std::unordered_map of std::u16string or
// std::u16string_view.
struct KeyedTextHash {
    size_t operator()(std::u16string_view text) const { return static_cast<size_t>(KeyedHash(text)); }
};

// The equality for those tables, counting its calls on this thread
// (KeyedTableComparisons): under a hash that outside input cannot aim at, a
// text is compared with about one other, not with every text of its hash.
struct CountedTextEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};
uint64_t KeyedTableComparisons();

}  // namespace rg_Quorvane_MingLingJi
