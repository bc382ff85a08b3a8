#include "tests/client/counted_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local size_t tBytes = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (tCounting) tBytes += size;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

CountedAllocations::CountedAllocations() {
    tBytes = 0;
    tCounting = true;
}

CountedAllocations::~CountedAllocations() { tCounting = false; }

size_t CountedAllocations::Bytes() const { return tBytes; }
