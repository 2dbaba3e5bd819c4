#include "viewer/state/pick_edits.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Unpicked picks are all alike, whatever their stale time and quality.
bool Same(const picking::Pick& a, const picking::Pick& b) {
  if (!a.Picked || !b.Picked)
    return a.Picked == b.Picked;
  return a.Time == b.Time && a.Quality == b.Quality;
}

picking::Pick Normal(const picking::Pick& p) {
  return p.Picked ? p : picking::Pick{};
}

} // namespace

PickEdits::PickEdits(std::size_t traceCount) : picks_(traceCount) {}

std::size_t PickEdits::PickedCount() const {
  return static_cast<std::size_t>(
      std::count_if(picks_.begin(), picks_.end(), [](const picking::Pick& p) { return p.Picked; }));
}

bool PickEdits::Set(std::size_t trace, const picking::Pick& pick) {
  const Change change{trace, pick};
  return SetMany(std::span<const Change>(&change, 1));
}

bool PickEdits::Remove(std::size_t trace) {
  return Set(trace, picking::Pick{});
}

bool PickEdits::SetMany(std::span<const Change> changes) {
  Step step;
  for (const auto& [trace, pick] : changes) {
    if (trace >= picks_.size())
      continue;
    // A trace named twice ends with its last pick, and undo returns it to its first.
    auto same =
        std::find_if(step.begin(), step.end(), [&](const Edit& e) { return e.Trace == trace; });
    if (same != step.end())
      same->After = Normal(pick);
    else
      step.push_back({trace, picks_[trace], Normal(pick)});
  }
  std::erase_if(step, [](const Edit& e) { return Same(e.Before, e.After); });
  if (step.empty())
    return false;
  for (const Edit& e : step)
    picks_[e.Trace] = e.After;
  Push(std::move(step));
  return true;
}

bool PickEdits::ReplaceAll(const std::vector<picking::Pick>& picks) {
  if (picks.size() != picks_.size())
    throw std::invalid_argument("PickEdits::ReplaceAll: one pick per trace");
  std::vector<Change> changes;
  changes.reserve(picks.size());
  for (std::size_t t = 0; t < picks.size(); ++t)
    changes.emplace_back(t, picks[t]);
  return SetMany(changes);
}

void PickEdits::GrowTo(std::size_t traceCount) {
  if (traceCount > picks_.size())
    picks_.resize(traceCount);
}

void PickEdits::Push(Step step) {
  if (saved_ > position_ && saved_ != kUnreachable)
    saved_ = kUnreachable;
  steps_.resize(position_);
  steps_.push_back(std::move(step));
  ++position_;
}

bool PickEdits::Undo() {
  if (!CanUndo())
    return false;
  --position_;
  for (const Edit& e : steps_[position_])
    picks_[e.Trace] = e.Before;
  return true;
}

bool PickEdits::Redo() {
  if (!CanRedo())
    return false;
  for (const Edit& e : steps_[position_])
    picks_[e.Trace] = e.After;
  ++position_;
  return true;
}
