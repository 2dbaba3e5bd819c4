#pragma once
// Replaces the global allocation functions of its test program so that a test can make
// the n-th allocation fail (nothrow forms return null, the others throw) and can count
// the allocations still live. Linked into one program of its own, since it takes over
// every allocation there.

#include <cstddef>

namespace failing_allocator {

// Counts allocations from now on; the one numbered failAt (from 0) fails, none if < 0.
void Arm(long failAt);
void Disarm();
// Allocations made since Arm.
[[nodiscard]] long Made();
// Allocations not yet released, of all made since the program started.
[[nodiscard]] long Live();

} // namespace failing_allocator
