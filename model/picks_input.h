#pragma once
// A picks file read whole for a console subcommand: a .sgt (by its name, any case) or the
// picks CSV, with the words of a refusal (no file name in them).

#include <string>
#include <vector>

#include "picking/pick_files.h"

namespace model {

struct PicksInput {
  bool Read = false;
  std::vector<picking::ShotPicks> Shots;
  std::string Why; // when not read: "cannot be opened: ...", "line 3 holds a field ..."
};

[[nodiscard]] PicksInput ReadPicksInput(const std::string& path);

} // namespace model
