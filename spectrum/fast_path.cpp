#include "spectrum/fast_path.h"

#include <atomic>

namespace {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

SpectrumKernel Detect() {
  return ProcessorHasAvx2() ? SpectrumKernel::Avx2 : SpectrumKernel::Portable;
}

std::atomic<SpectrumKernel>& Current() {
  static std::atomic<SpectrumKernel> current{Detect()};
  return current;
}

std::atomic<std::uint64_t> rotationFallbacks{0};
std::atomic<std::uint64_t> powerSumFallbacks{0};

} // namespace

SpectrumKernel BestSpectrumKernel() {
  return Detect();
}

SpectrumKernel CurrentSpectrumKernel() {
  return Current().load(std::memory_order_relaxed);
}

bool UseSpectrumKernel(SpectrumKernel kernel) {
  if (kernel == SpectrumKernel::Avx2 && !ProcessorHasAvx2()) {
    return false;
  }
  Current().store(kernel, std::memory_order_relaxed);
  return true;
}

FallbackCounts ReadFallbackCounts() {
  return {rotationFallbacks.load(std::memory_order_relaxed),
          powerSumFallbacks.load(std::memory_order_relaxed)};
}

namespace fast_path {

void CountRotationFallbacks(std::uint64_t lanes) {
  rotationFallbacks.fetch_add(lanes, std::memory_order_relaxed);
}

void CountPowerSumFallbacks(std::uint64_t lanes) {
  powerSumFallbacks.fetch_add(lanes, std::memory_order_relaxed);
}

} // namespace fast_path
