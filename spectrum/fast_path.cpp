#include "spectrum/fast_path.h"

#include <algorithm>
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
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512f") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0;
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

// Each on a cache line of its own: the counters change on several threads at once, and
// the kernel is read all the time.
std::atomic<SpectrumKernel>& Current() {
  alignas(64) static std::atomic<SpectrumKernel> current{Detect()};
  return current;
}

// Counted per thread, so that threads redoing lanes at once do not fight over one line.
struct alignas(64) Counts {
  std::atomic<std::uint64_t> Rotations{0};
  std::atomic<std::uint64_t> PowerSums{0};
};
constexpr int CountSlots = 64; // threads beyond this share the last slot
Counts counts[CountSlots];
std::atomic<int> countSlotsUsed{0};

Counts& MyCounts() {
  thread_local Counts* mine =
      &counts[std::min(countSlotsUsed.fetch_add(1, std::memory_order_relaxed), CountSlots - 1)];
  return *mine;
}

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
  FallbackCounts total;
  for (const Counts& c : counts) {
    total.Rotations += c.Rotations.load(std::memory_order_relaxed);
    total.PowerSums += c.PowerSums.load(std::memory_order_relaxed);
  }
  return total;
}

namespace fast_path {

void CountRotationFallbacks(std::uint64_t lanes) {
  MyCounts().Rotations.fetch_add(lanes, std::memory_order_relaxed);
}

void CountPowerSumFallbacks(std::uint64_t lanes) {
  MyCounts().PowerSums.fetch_add(lanes, std::memory_order_relaxed);
}

} // namespace fast_path
