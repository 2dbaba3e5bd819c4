#include "spectrum/tests/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// A header in front of every block keeps the count of live blocks exact.
constexpr std::size_t Header = alignof(std::max_align_t);

bool armed = false;
long failAt = -1;
long made = 0;
long live = 0;

void* Allocate(std::size_t size) noexcept {
  if (armed && made++ == failAt) {
    return nullptr;
  }
  void* block = std::malloc(size + Header);
  if (block == nullptr) {
    return nullptr;
  }
  ++live;
  return static_cast<char*>(block) + Header;
}

void Release(void* p) noexcept {
  if (p != nullptr) {
    --live;
    std::free(static_cast<char*>(p) - Header);
  }
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

} // namespace

namespace failing_allocator {
void Arm(long n) {
  made = 0;
  failAt = n;
  armed = true;
}
void Disarm() {
  armed = false;
}
long Made() {
  return made;
}
long Live() {
  return live;
}
} // namespace failing_allocator

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
