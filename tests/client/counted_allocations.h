#pragma once
// The bytes (and blocks) operator new hands out on the calling thread while an object of
// this class lives: the client tests' program replaces operator new to count
// them.

#include <cstddef>

class CountedAllocations {
public:
    CountedAllocations();
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;
    size_t Bytes() const;
    size_t Blocks() const;
};
