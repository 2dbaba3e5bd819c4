#pragma once
// The samples of one loaded trace: MaxTraceSamples floats on the heap, so that a load swaps
// a filled store in instead of copying one, and placed within a 64-byte line where the load
// asks, so that the kernel's copy from the page cache lands as fast as it can. Entries are
// indexed from 0 wherever the store is placed; Place loses them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "segy/segy_layout.h"

class SampleStore {
public:
  SampleStore() : buffer_(new float[Capacity]()) {}
  // Copies keep the values, not the placement. No moves: a store is never empty.
  SampleStore(const SampleStore& other) : SampleStore() {
    std::copy(other.begin(), other.end(), begin());
  }
  SampleStore& operator=(const SampleStore& other) {
    if (this != &other) {
      std::copy(other.begin(), other.end(), begin());
    }
    return *this;
  }
  ~SampleStore() = default;

  friend void swap(SampleStore& a, SampleStore& b) noexcept {
    std::swap(a.buffer_, b.buffer_);
    std::swap(a.shift_, b.shift_);
  }

  // Puts entry 0 at fileOffset's place in a 64-byte line (to the float).
  void Place(std::int64_t fileOffset) {
    const auto address = reinterpret_cast<std::uintptr_t>(buffer_.get());
    shift_ = (static_cast<std::size_t>(fileOffset) - address) % LineBytes / sizeof(float);
  }

  static constexpr std::size_t size() { return static_cast<std::size_t>(MaxTraceSamples); }
  float* data() { return buffer_.get() + shift_; }
  const float* data() const { return buffer_.get() + shift_; }
  float* begin() { return data(); }
  float* end() { return data() + size(); }
  const float* begin() const { return data(); }
  const float* end() const { return data() + size(); }
  float& operator[](std::size_t i) { return data()[i]; }
  const float& operator[](std::size_t i) const { return data()[i]; }
  void fill(float value) { std::fill(begin(), end(), value); }

  // Entry by entry, as floats: a NaN never equals itself.
  bool operator==(const SampleStore& other) const {
    return std::equal(begin(), end(), other.begin());
  }

private:
  static constexpr std::size_t LineBytes = 64;
  static constexpr std::size_t Capacity =
      static_cast<std::size_t>(MaxTraceSamples) + LineBytes / sizeof(float);
  std::unique_ptr<float[]> buffer_;
  std::size_t shift_ = 0;
};
