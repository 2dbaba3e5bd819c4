// Feeds arbitrary bytes to refraction-model's model reading, as a file (ReadModelFile, which
// tells v.in from v.bin by its head and reads v.in a line at a time) and from memory
// (ReadModelBytes); the two must agree on the outcome, the words and the model. A refusal has
// words and leaves the model as it was. A model read is sound: one more boundary than layers,
// nodes left to right, positive finite velocities at every point; v.in read and written as
// veltab writes v.bin reads back to the same model; and the first-arrival network over it,
// at a spacing that keeps each input quick, gives finite, non-negative times.
#include "converter/binary_model.h"
#include "converter/converter_error.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/velocity_model.h"
#include "model/layered_model.h"
#include "model/model_file.h"
#include "model/travel_times.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace model;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

LayeredModel Sentinel() {
  LayeredModel m;
  m.Boundaries = {{{-1}, {-1}}};
  return m;
}

ModelFileOutcome ReadAsFile(std::string_view bytes, LayeredModel& out) {
  const int fd = ::memfd_create("model", 0);
  Check(fd >= 0);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    Check(n > 0);
    done += static_cast<std::size_t>(n);
  }
  const ModelFileOutcome o =
      ReadModelFile("/proc/self/fd/" + std::to_string(fd), ModelUnits::Metres, out);
  ::close(fd);
  return o;
}

void CheckSound(const LayeredModel& m) {
  Check(m.Layers.size() >= 1 && m.Boundaries.size() == m.Layers.size() + 1);
  const auto line = [](const ModelPolyline& p, bool velocity) {
    Check(!p.X.empty() && p.X.size() == p.Value.size());
    Check(std::is_sorted(p.X.begin(), p.X.end()));
    for (const double v : p.Value)
      Check(std::isfinite(v) && (!velocity || v > 0));
  };
  for (const auto& b : m.Boundaries)
    line(b, false);
  for (const auto& l : m.Layers)
    line(l.Top, true), line(l.Bottom, true);
  const ModelExtent e = NodeExtent(m);
  for (const double x : {e.Left, 0.5 * (e.Left + e.Right), e.Right}) {
    const double top = BoundaryDepthAt(m, 0, x);
    const double base = BoundaryDepthAt(m, m.Boundaries.size() - 1, x);
    for (const double f : {0.0, 0.5, 1.0}) {
      const auto v = VelocityAt(m, x, top * (1 - f) + base * f);
      Check(v.has_value() && std::isfinite(*v) && *v > 0);
    }
  }
}

// The same text through veltab's reader and its v.bin writer, read back.
void CheckBinaryRoundTrip(std::string_view text, const LayeredModel& fromText) {
  using Limits = converter::VelocityModel<converter::CurrentProfile.Limits>;
  static Limits& read = *new Limits();
  converter::LineReader input(converter::MemorySource(text));
  Check(converter::ReadVelocityModel(input, read) == converter::ReadOutcome::Complete);
  const auto counts =
      converter::CountNodes(read, converter::FindRightEnd(read, converter::CurrentProfile));
  const auto bytes = converter::EncodeBinaryModel(read, counts, 0.0f);
  LayeredModel fromBinary;
  const auto o =
      ReadModelBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     ModelUnits::Metres, fromBinary);
  Check(o.Status == ModelFileStatus::Read && o.Kind == ModelFileKind::Binary);
  Check(fromBinary == fromText);
}

void CheckTimes(const LayeredModel& m) {
  const ModelExtent e = NodeExtent(m);
  const double width = e.Right - e.Left;
  if (!(width < 1e6))
    return;
  TravelTimeSettings settings;
  settings.Spacing = std::max(1.0, width / 40);
  settings.Threads = 1;
  const std::vector<double> sources{e.Left, e.Right};
  const std::vector<double> receivers{e.Left, 0.5 * (e.Left + e.Right), e.Right};
  TravelTimeTable table;
  const TravelTimeStatus s = FirstArrivalTimes(m, sources, receivers, table, settings);
  if (s != TravelTimeStatus::Computed) {
    Check(s == TravelTimeStatus::Unreached);
    return;
  }
  for (const double t : table.Times)
    Check(std::isfinite(t) && t >= 0);
  Check(table.At(0, 0) == 0 && table.At(1, 2) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LayeredModel fromMemory = Sentinel(), fromFile = Sentinel();
  const ModelFileOutcome memory = ReadModelBytes(bytes, ModelUnits::Metres, fromMemory);
  const ModelFileOutcome file = ReadAsFile(bytes, fromFile);
  Check(memory.Status == file.Status && memory.Kind == file.Kind);
  Check(ModelRefusalText(memory) == ModelRefusalText(file));
  Check(fromMemory == fromFile);
  if (memory.Status != ModelFileStatus::Read) {
    Check(!ModelRefusalText(memory).empty());
    Check(fromMemory == Sentinel());
    return 0;
  }
  CheckSound(fromMemory);
  if (memory.Kind == ModelFileKind::Text)
    CheckBinaryRoundTrip(bytes, fromMemory);
  CheckTimes(fromMemory);
  return 0;
}
