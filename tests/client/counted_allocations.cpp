/*
 * Replaces every global new and delete form so that operator new requests made on a thread are
 * tallied while a CountedAllocations object lives there. Every new form goes through Allocate,
 * which adds to thread-local totals only while the flag is set and takes memory from malloc, so
 * each delete form gives it back with free. The constructor zeroes the totals before raising the
 * flag, and the destructor lowers it.
 */
#include "tests/client/counted_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local size_t tBytes = 0;
thread_local size_t tBlocks = 0;

}  // namespace

namespace {

void* Allocate(std::size_t size) {
    if (tCounting) {
        tBytes += size;
        ++tBlocks;
    }
    // Counts the size requested, but asks malloc for one byte when that size is zero, so a
    // zero-size new still gets a block of its own.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every form that a delete may pair with is replaced alike, so each block
// goes back the way it came.
void* operator new(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

CountedAllocations::CountedAllocations() {
    tBytes = 0;
    tBlocks = 0;
    tCounting = true;
}

CountedAllocations::~CountedAllocations() { tCounting = false; }

size_t CountedAllocations::Bytes() const { return tBytes; }

size_t CountedAllocations::Blocks() const { return tBlocks; }
