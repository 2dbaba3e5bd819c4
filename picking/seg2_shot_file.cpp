#include "picking/seg2_shot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>
#include <vector>

#include "seg2/data_formats.h"
#include "seg2/seg2_file.h"
#include "seg2/shot_locations.h"

namespace picking {
namespace {

class Descriptor {
public:
  explicit Descriptor(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  [[nodiscard]] int Fd() const { return fd_; }

private:
  int fd_;
};

// Bytes read, or -1 with errno set.
std::int64_t ReadAll(int fd, unsigned char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<std::int64_t>(done);
}

ShotFileOutcome Refused(std::string why) {
  return {ShotFileStatus::Seg2Refused, LoadStatus::Loaded, 0, std::move(why)};
}

ShotFileOutcome Failed(LoadStatus load, int error) {
  return {ShotFileStatus::Refused, load, error, {}};
}

std::string Where(std::int64_t byte, int trace) {
  return "byte " + std::to_string(byte) +
         (trace >= 0 ? " (trace " + std::to_string(trace) + ")" : "");
}

// Whole milliseconds as the PC format's reader turns them into seconds, so a shot picks alike
// before and after its conversion; finer delays, which the PC format cannot hold, exactly.
double FirstSampleTime(const seg2::TraceKeywords& keys) {
  if (!keys.Delay)
    return 0.0;
  if (const std::optional<std::int64_t> ms = seg2::ScaledInteger(*keys.Delay, 3))
    return static_cast<double>(static_cast<long double>(*ms) * 0.001);
  return keys.Delay->Value;
}

} // namespace

bool IsSeg2ShotFile(const std::string& path) {
  const Descriptor file(path);
  struct stat st {};
  unsigned char head[2];
  return file.Fd() >= 0 && ::fstat(file.Fd(), &st) == 0 && S_ISREG(st.st_mode) &&
         ReadAll(file.Fd(), head, sizeof head) == 2 && seg2::FileByteOrder(head).has_value();
}

ShotFileOutcome ReadSeg2ShotFile(const std::string& path, ShotFile& out) {
  const Descriptor file(path);
  struct stat st {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0)
    return Failed(LoadStatus::OpenFailed, errno);
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return {ShotFileStatus::TooLarge};
  }
  const std::int64_t got = ReadAll(file.Fd(), bytes.data(), bytes.size());
  if (got < 0)
    return Failed(LoadStatus::ReadFailed, errno);
  bytes.resize(static_cast<std::size_t>(got));

  seg2::Seg2File shot;
  if (const seg2::Seg2Outcome read = seg2::ReadSeg2(bytes, shot);
      read.Status != seg2::Seg2Status::Read) {
    // The reader's words, without the file's name that RefusalText puts first.
    return Refused(seg2::RefusalText("", read.Refusal).substr(2));
  }
  if (shot.Traces.empty())
    return {ShotFileStatus::NoTraces};
  const std::uint32_t samples = shot.Traces.front().SampleCount;
  for (std::size_t t = 0; t < shot.Traces.size(); ++t) {
    const seg2::Seg2Trace& trace = shot.Traces[t];
    if (trace.SampleCount != samples)
      return Refused(
          Where(trace.BlockOffset + seg2::trace_field::SampleCount.Offset, static_cast<int>(t)) +
          ": number of samples: " + std::to_string(trace.SampleCount) + ", but trace 0 has " +
          std::to_string(samples) + "; traces of differing lengths cannot make one gather");
  }
  if (samples == 0)
    return Failed(LoadStatus::BadSampleCount, 0);
  seg2::ShotLocations places;
  if (const seg2::LocationOutcome placed = seg2::ReadLocations(shot, places);
      placed.Status != seg2::LocationStatus::Placed)
    return Refused(Where(placed.Byte, placed.Trace) + ": " + placed.Keyword + ": \"" +
                   placed.Value + "\" cannot be held to " + std::to_string(seg2::MostDecimals) +
                   " decimals");
  std::int32_t scalar = 0;
  if (places.Located) {
    scalar = -1;
    for (int d = 0; d < places.Decimals; ++d)
      scalar *= 10;
  }

  const std::size_t traces = shot.Traces.size();
  ShotFile read;
  GatherData& g = read.Gather;
  try {
    g.Samples.resize(traces * samples);
  } catch (const std::bad_alloc&) {
    return {ShotFileStatus::TooLarge};
  }
  g.TraceCount = traces;
  g.SampleCount = samples;
  g.SampleInterval = shot.Traces.front().Keys.SampleInterval->Value;
  g.FirstSampleTime.resize(traces);
  g.Dead.resize(traces);
  read.Headers.resize(traces);
  std::vector<double> values(samples);
  constexpr std::int64_t Low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t High = std::numeric_limits<std::int32_t>::max();
  for (std::size_t t = 0; t < traces; ++t) {
    const seg2::Seg2Trace& trace = shot.Traces[t];
    seg2::DecodeSamples(trace, shot.Order, bytes, values);
    for (std::size_t i = 0; i < samples; ++i)
      g.Samples[t * samples + i] = static_cast<float>(values[i]);
    g.FirstSampleTime[t] = FirstSampleTime(trace.Keys);
    g.Dead[t] = trace.Keys.TraceType == "DEAD";

    TraceHeaderGeometryFields& h = read.Headers[t];
    const seg2::TraceLocations& at = places.Traces[t];
    for (const auto& [values_, keyword] : {std::pair{&at.Receiver.Values, "RECEIVER_LOCATION"},
                                           std::pair{&at.Source.Values, "SOURCE_LOCATION"}}) {
      for (const std::int64_t v : *values_) {
        if (v < Low || v > High)
          return Refused(Where(trace.BlockOffset, static_cast<int>(t)) + ": " + keyword +
                         ": beyond the range of a trace header's coordinates");
      }
    }
    h.CoordinateScalar = static_cast<std::int16_t>(scalar);
    h.ElevationScalar = static_cast<std::int16_t>(scalar);
    if (!at.Receiver.Values.empty())
      h.GroupX = static_cast<std::int32_t>(at.Receiver.Values[0]);
    if (at.Receiver.Values.size() > 2)
      h.ReceiverElevation = static_cast<std::int32_t>(at.Receiver.Values[2]);
    if (!at.Source.Values.empty())
      h.SourceX = static_cast<std::int32_t>(at.Source.Values[0]);
  }
  out = std::move(read);
  return {};
}

} // namespace picking
