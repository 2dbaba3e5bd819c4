#pragma once
// The gather window's traces: read from one open SEG-Y file through TraceFile, only those a
// view draws, kept in a bounded least-recently-used cache of blocks of traces.
//
// A block holds kBlockTraces traces of one stride (gather_layout.h): at stride 1 they are
// consecutive and come in one read; at a larger stride they are every stride-th trace and
// come in ascending order, one read each, so a view of 100 000 traces reads only the few
// hundred it draws. Blocks a paint needs are never dropped during it; the others are dropped,
// oldest first, once the cache holds more than its budget.
//
// The cache may show a window of the file's traces (one shot): trace numbers are then
// counted from the window's first trace. Conditioning (filter, gain) is applied to each
// trace as it is read, and the peaks are those of the conditioned samples; setting either
// drops what is held.
#include "platform/chart/gather_source.h"
#include "segy/load_status.h"
#include "segy/trace_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GatherCache final : public GatherSource {
public:
  static constexpr std::int64_t kBlockTraces = 32;
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20; // bytes

  explicit GatherCache(std::size_t budgetBytes = kDefaultBudget);

  // Opens the file and reads its first trace's delay. Loaded, a refusal of TraceFile::Open,
  // or PastEndOfFile when the file holds no whole record (the cache is then closed).
  [[nodiscard]] LoadStatus Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  const TraceFileLayout& Layout() const { return file_.Layout(); }
  // The open file, for reads past the cache (the picker's).
  const TraceFile& File() const { return file_; }

  // Traces [first, first + count) of the file, clamped to it; Open shows them all.
  void SetWindow(std::int64_t first, std::int64_t count);
  std::int64_t WindowFirst() const { return windowFirst_; }
  // Conditions one trace's samples in place (sample interval in seconds); false leaves the
  // trace as read. Empty: none.
  using Conditioner = std::function<bool(std::span<float> samples, double sampleInterval)>;
  void SetConditioner(Conditioner conditioner);

  std::int64_t TraceCount() const override;
  double SampleInterval() const override;
  AxisRange TimeRange() const override;
  std::span<const GatherTrace> Traces(const GatherPlan& plan) override;

  // The outcome of the first read that failed since the last call (Loaded: none failed).
  [[nodiscard]] LoadStatus TakeFailure();
  // Called once a read fails (from inside a paint: schedule, do not show, from here).
  std::function<void()> OnFailure;

  // What was read and what is held, for tests and benchmarks.
  std::int64_t TracesRead() const { return tracesRead_; }
  std::int64_t ReadCalls() const { return readCalls_; }
  std::size_t BytesHeld() const { return bytesHeld_; }
  std::size_t Blocks() const { return blocks_.size(); }

private:
  struct Key {
    std::int64_t Stride, Index;
    auto operator<=>(const Key&) const = default;
  };
  struct Block {
    std::int64_t First = 0, Count = 0, Stride = 1;
    std::vector<TraceHeaderValues> Headers;
    std::vector<float> Samples;
    std::vector<float> Peaks;
    std::uint64_t LastUse = 0;
    std::size_t Bytes() const;
  };

  bool Load(const Key& key, Block& block);
  void Fail(LoadStatus status);
  void Trim();
  void Drop();

  TraceFile file_;
  std::int64_t windowFirst_ = 0, windowCount_ = 0;
  Conditioner conditioner_;
  double firstTime_ = 0;
  std::size_t budget_;
  std::map<Key, Block> blocks_;
  std::vector<GatherTrace> out_;
  std::uint64_t clock_ = 0;
  std::size_t bytesHeld_ = 0;
  std::int64_t tracesRead_ = 0;
  std::int64_t readCalls_ = 0;
  LoadStatus failure_ = LoadStatus::Loaded;
};
