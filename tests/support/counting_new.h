// Counts every heap allocation of a test or benchmark binary through replaced global operator
// new/delete, so a test can show that a hot path allocates nothing.
//
// This header DEFINES the replacement operators (a replacement may not be inline): include it
// from exactly one .cpp file per binary, or the link fails with duplicate definitions.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Allocations made so far by the whole binary; read it before and after the code under test.
inline std::atomic<long> gCountedAllocations{0};

inline long CountedAllocations() {
    return gCountedAllocations.load();
}

// GCC takes the malloc/free pair of these replacements for a mismatch once they are inlined.
// The pragma stays in force for the rest of the including file, where such inlining happens.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
