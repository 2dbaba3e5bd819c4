#include "viewer/gather_cache.h"

#include <algorithm>
#include <cmath>
#include <new>

GatherCache::GatherCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

std::size_t GatherCache::Block::Bytes() const {
  return Headers.capacity() * sizeof(TraceHeaderValues) + Samples.capacity() * sizeof(float) +
         Peaks.capacity() * sizeof(float);
}

LoadStatus GatherCache::Open(const std::string& path) {
  Close();
  TraceFile file;
  const LoadStatus status = file.Open(path);
  if (status != LoadStatus::Loaded)
    return status;
  if (file.Layout().TraceCount <= 0)
    return LoadStatus::PastEndOfFile;
  TraceHeaderValues header;
  std::vector<float> samples(static_cast<std::size_t>(file.Layout().SampleCount));
  if (const LoadStatus first = file.ReadTraces(0, 1, std::span(&header, 1), samples);
      first != LoadStatus::Loaded)
    return first;
  file_ = std::move(file);
  firstTime_ = header.FirstSampleTime;
  windowFirst_ = 0;
  windowCount_ = file_.Layout().TraceCount;
  return LoadStatus::Loaded;
}

void GatherCache::Close() {
  file_ = TraceFile();
  windowFirst_ = windowCount_ = 0;
  Drop();
  failure_ = LoadStatus::Loaded;
}

void GatherCache::Drop() {
  blocks_.clear();
  out_.clear();
  bytesHeld_ = 0;
}

void GatherCache::SetWindow(std::int64_t first, std::int64_t count) {
  if (!IsOpen())
    return;
  const std::int64_t all = Layout().TraceCount;
  first = std::clamp<std::int64_t>(first, 0, all);
  count = std::clamp<std::int64_t>(count, 0, all - first);
  if (first == windowFirst_ && count == windowCount_)
    return;
  windowFirst_ = first;
  windowCount_ = count;
  Drop();
}

void GatherCache::SetConditioner(Conditioner conditioner) {
  conditioner_ = std::move(conditioner);
  Drop();
}

std::int64_t GatherCache::TraceCount() const {
  return IsOpen() ? windowCount_ : 0;
}

double GatherCache::SampleInterval() const {
  return IsOpen() ? Layout().SampleInterval : 1.0;
}

AxisRange GatherCache::TimeRange() const {
  if (!IsOpen())
    return {};
  return {firstTime_, firstTime_ + double(Layout().SampleCount - 1) * Layout().SampleInterval};
}

LoadStatus GatherCache::TakeFailure() {
  const LoadStatus f = failure_;
  failure_ = LoadStatus::Loaded;
  return f;
}

void GatherCache::Fail(LoadStatus status) {
  const bool first = failure_ == LoadStatus::Loaded;
  if (first)
    failure_ = status;
  if (first && OnFailure)
    OnFailure();
}

bool GatherCache::Load(const Key& key, Block& block) {
  const std::int64_t count = TraceCount();
  const auto n = static_cast<std::size_t>(Layout().SampleCount);
  block.Stride = key.Stride;
  block.First = key.Index * kBlockTraces * key.Stride;
  block.Count = std::min(kBlockTraces, (count - 1 - block.First) / key.Stride + 1);
  if (block.Count <= 0)
    return false;
  const auto traces = static_cast<std::size_t>(block.Count);
  try {
    block.Headers.resize(traces);
    block.Samples.resize(traces * n);
    block.Peaks.resize(traces);
  } catch (const std::bad_alloc&) {
    Fail(LoadStatus::ReadFailed);
    return false;
  }
  const std::int64_t calls = key.Stride == 1 ? 1 : block.Count;
  const std::int64_t perCall = key.Stride == 1 ? block.Count : 1;
  for (std::int64_t c = 0; c < calls; ++c) {
    const auto at = static_cast<std::size_t>(c * perCall);
    const LoadStatus s = file_.ReadTraces(windowFirst_ + block.First + c * key.Stride * perCall,
                                          perCall, std::span(block.Headers).subspan(at),
                                          std::span(block.Samples).subspan(at * n));
    ++readCalls_;
    if (s != LoadStatus::Loaded) {
      Fail(s);
      return false;
    }
  }
  tracesRead_ += block.Count;
  for (std::size_t t = 0; t < traces; ++t) {
    if (conditioner_ && !IsDeadTrace(block.Headers[t].TraceIdCode))
      (void)conditioner_(std::span(block.Samples).subspan(t * n, n), Layout().SampleInterval);
    float peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const float v = std::fabs(block.Samples[t * n + i]);
      if (std::isfinite(v))
        peak = std::max(peak, v);
    }
    block.Peaks[t] = peak;
  }
  return true;
}

std::span<const GatherTrace> GatherCache::Traces(const GatherPlan& plan) {
  out_.clear();
  if (!IsOpen() || plan.Empty() || plan.Stride <= 0)
    return out_;
  const std::uint64_t now = ++clock_;
  const std::int64_t span = kBlockTraces * plan.Stride;
  const auto n = static_cast<std::size_t>(Layout().SampleCount);
  for (std::int64_t b = plan.First / span; b <= plan.Last / span; ++b) {
    const Key key{plan.Stride, b};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
      Block block;
      if (!Load(key, block))
        continue;
      bytesHeld_ += block.Bytes();
      it = blocks_.emplace(key, std::move(block)).first;
    }
    Block& block = it->second;
    block.LastUse = now;
    for (std::int64_t j = 0; j < block.Count; ++j) {
      const std::int64_t number = block.First + j * block.Stride;
      if (number < plan.First || number > plan.Last)
        continue;
      const auto t = static_cast<std::size_t>(j);
      const TraceHeaderValues& h = block.Headers[t];
      out_.push_back({number, IsDeadTrace(h.TraceIdCode), h.FirstSampleTime, block.Peaks[t],
                      std::span<const float>(block.Samples).subspan(t * n, n)});
    }
  }
  Trim();
  return out_;
}

void GatherCache::Trim() {
  while (bytesHeld_ > budget_) {
    auto oldest = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
      if (it->second.LastUse != clock_ &&
          (oldest == blocks_.end() || it->second.LastUse < oldest->second.LastUse))
        oldest = it;
    if (oldest == blocks_.end())
      return; // all in use by this paint
    bytesHeld_ -= oldest->second.Bytes();
    blocks_.erase(oldest);
  }
}
