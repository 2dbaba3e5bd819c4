#pragma once
// One shot's first-break picks as the user edits them, with the undo history of every
// change and whether they differ from what was last saved. No Qt, no files.
//
// Conventions:
// - One pick per trace, trace numbers from 0 as in the gather; times in seconds.
// - Every call that changes something is one step of the history (a drag across twenty
//   traces, Auto over the gather: one step each); a call that changes nothing adds none.
// - A new step after some undos drops the steps that were undone, as editors do.
// - Modified() compares the history position with the one last marked saved, so undoing back
//   to the saved picks makes them unmodified again.
#include "picking/first_break_picker.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class PickEdits {
public:
  using Change = std::pair<std::size_t, picking::Pick>; // trace, its new pick

  explicit PickEdits(std::size_t traceCount = 0);

  std::size_t TraceCount() const { return picks_.size(); }
  const std::vector<picking::Pick>& Picks() const { return picks_; }
  std::size_t PickedCount() const;

  // Traces past the end are ignored; an unpicked pick stands for a removal.
  bool Set(std::size_t trace, const picking::Pick& pick);
  bool Remove(std::size_t trace);
  bool SetMany(std::span<const Change> changes);
  // All traces at once (Auto, picks read from a file); picks.size() must be TraceCount()
  // (std::invalid_argument otherwise, nothing changed).
  bool ReplaceAll(const std::vector<picking::Pick>& picks);
  // More traces than before, the new ones unpicked; not a step of the history (the file
  // grew). Fewer is refused (nothing changes) so that no pick is dropped quietly.
  void GrowTo(std::size_t traceCount);

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < steps_.size(); }
  bool Undo();
  bool Redo();

  bool Modified() const { return position_ != saved_; }
  void MarkSaved() { saved_ = position_; }

private:
  struct Edit {
    std::size_t Trace;
    picking::Pick Before, After;
  };
  using Step = std::vector<Edit>;
  void Push(Step step);

  std::vector<picking::Pick> picks_;
  std::vector<Step> steps_;
  std::size_t position_ = 0; // steps_[0 .. position_) are applied
  // The position last saved; past every step when the saved state was dropped from history.
  std::size_t saved_ = 0;
  static constexpr std::size_t kUnreachable = static_cast<std::size_t>(-1);
};
