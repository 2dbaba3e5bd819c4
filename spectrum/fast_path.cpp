#include "spectrum/fast_path.h"

#include <atomic>

namespace {

bool ProcessorRuns(SpectrumKernel kernel) {
#if defined(__x86_64__)
  switch (kernel) {
  case SpectrumKernel::Portable:
    return true;
  case SpectrumKernel::Avx2:
    return __builtin_cpu_supports("avx2") != 0;
  case SpectrumKernel::Avx512:
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512f") != 0;
  }
  return false;
#else
  return kernel == SpectrumKernel::Portable;
#endif
}

SpectrumKernel Detect() {
  for (const SpectrumKernel kernel : {SpectrumKernel::Avx512, SpectrumKernel::Avx2}) {
    if (ProcessorRuns(kernel)) {
      return kernel;
    }
  }
  return SpectrumKernel::Portable;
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
  if (!ProcessorRuns(kernel)) {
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
