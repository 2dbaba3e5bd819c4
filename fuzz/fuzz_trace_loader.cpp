// Arbitrary bytes as a SEG-Y file, with arbitrary trace numbers, time windows and
// sub-window counts, through TraceLoader::Load and the spectrum set-up.
//
// Input: a 17-byte preamble, then the file.
//   0..3   trace number (int32, little-endian)
//   4..7   start time (float bits)     8..11  end time (float bits)
//   12     bit 0: test for dead traces; bit 1: the file is the rest as it stands,
//          otherwise a 3200-byte textual header is put in front of it
//   13..16 sub-window count (int32)
// Seeds (fuzz/seeds/fuzz_trace_loader): four_byte, two format-1 traces of 16 samples, trace
// 1, dead test on, K = 2; two_byte_window, one format-3 trace with a time window, K = 0;
// dead_second, format 0 whose trace 1 is marked dead, dead test on.

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "segy/segy_layout.h"
#include "segy/trace_loader.h"
#include "spectrum/trace_spectrum.h"

namespace {

constexpr std::size_t Preamble = 17;

std::uint32_t Word(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One file per process, rewritten for every input.
class ScratchFile {
public:
  ScratchFile()
      : path_((std::filesystem::temp_directory_path() /
               ("fuzz-trace-loader-" + std::to_string(::getpid()) + ".sgy"))
                  .string()),
        fd_(::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    if (fd_ < 0) {
      std::abort();
    }
  }
  ~ScratchFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  void Write(const std::vector<std::uint8_t>& bytes) const {
    if (::ftruncate(fd_, 0) != 0 ||
        ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  [[nodiscard]] const std::string& Path() const { return path_; }

private:
  std::string path_;
  int fd_;
};

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < Preamble) {
    return 0;
  }
  static const ScratchFile file;
  static const auto trace = std::make_unique<LoadedTrace>();

  const auto traceNumber = static_cast<std::int32_t>(Word(data));
  const float start = std::bit_cast<float>(Word(data + 4));
  const float end = std::bit_cast<float>(Word(data + 8));
  const bool checkDead = (data[12] & 1) != 0;
  const bool whole = (data[12] & 2) != 0;
  auto subWindowCount = static_cast<std::int32_t>(Word(data + 13));

  std::vector<std::uint8_t> bytes;
  if (!whole) {
    bytes.assign(segy_layout::TextualHeaderSize, ' ');
  }
  bytes.insert(bytes.end(), data + Preamble, data + size);
  file.Write(bytes);

  const LoadStatus status =
      TraceLoader::Load(file.Path(), traceNumber, start, end, checkDead ? DeadTraceCheck::Refuse : DeadTraceCheck::Skip, *trace);
  if (status != LoadStatus::Loaded) {
    return 0;
  }
  Check(trace->SampleCount >= 1 && trace->SampleCount < MaxTraceSamples);
  Check(trace->SampleInterval > 0.0);
  Check(trace->FirstIndex >= 0 && trace->LastIndex <= trace->SampleCount - 1);
  Check(!checkDead || (trace->TraceIdCode >= 0 && trace->TraceIdCode != 2));

  const TraceSpectrum spectrum = ComputeTraceSpectrum(*trace, subWindowCount);
  Check(subWindowCount >= 1);
  if (spectrum.Outcome == SpectrumOutcome::Computed) {
    Check(spectrum.Points.size() >= 512 && spectrum.Points.size() <= 8192);
    for (const SpectrumPoint& point : spectrum.Points) {
      Check(std::isfinite(point.x) && std::isfinite(point.y) && point.y >= 0.0);
    }
  } else {
    Check(spectrum.Points.empty());
  }
  return 0;
}
