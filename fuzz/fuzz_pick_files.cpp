// Feeds arbitrary text to both pick-file readers. Beyond surviving: a refusal leaves the
// output as it was and names a line of the text; what the CSV reader accepts, written again,
// reads back the same; .sgt text written from what was read is a fixed point of reading and
// writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "picking/pick_files.h"

namespace {

using namespace picking;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

std::size_t Lines(std::string_view text) {
  std::size_t n = 1;
  for (const char c : text)
    n += c == '\n';
  return n;
}

const std::vector<ShotPicks>& Sentinel() {
  static const std::vector<ShotPicks> sentinel = [] {
    ShotPicks s;
    s.File = "sentinel";
    s.Geometry = {{1, 2, 1}};
    s.Picks = {{true, 0.5, 0.5f}};
    return std::vector<ShotPicks>{s};
  }();
  return sentinel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<ShotPicks> csv = Sentinel();
  const PickFileOutcome c = ReadPicksCsv(text, csv);
  if (c.Status == PickFileStatus::Read) {
    Check(c.Line == 0);
    std::vector<ShotPicks> again;
    Check(ReadPicksCsv(WritePicksCsv(csv), again).Status == PickFileStatus::Read);
    Check(again == csv);
  } else {
    Check(csv == Sentinel());
    Check(c.Line >= 1 && c.Line <= Lines(text));
  }

  std::vector<ShotPicks> sgt = Sentinel();
  const PickFileOutcome g = ReadPicksSgt(text, sgt);
  if (g.Status == PickFileStatus::Read) {
    const std::string first = WritePicksSgt(sgt);
    std::vector<ShotPicks> again;
    Check(ReadPicksSgt(first, again).Status == PickFileStatus::Read);
    Check(WritePicksSgt(again) == first);
  } else {
    Check(sgt == Sentinel());
    Check(g.Line >= 1 && g.Line <= Lines(text));
  }
  return 0;
}
