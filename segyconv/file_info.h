#pragma once
// segy-to-pc --info: what the determination found in INPUT and how, as lines of text or
// one JSON object. The same Determine as the conversion, so the two never disagree.

#include <string>

#include "segyconv/determination.h"
#include "segyconv/overrides.h"

namespace segyconv {

enum class InfoStatus {
  WouldConvert,
  WouldRefuse,
  Unreadable, // cannot be opened or read
};

struct FileInfo {
  InfoStatus Status = InfoStatus::Unreadable;
  std::string Reason;    // WouldRefuse, Unreadable: why, without the file's name
  bool Examined = false; // the determination ran over INPUT's bytes: Facts are INPUT's
  Determination Facts;
  TraceCountScan OtherCounts;
  std::int64_t OutputBytes = 0; // WouldConvert
};

[[nodiscard]] FileInfo InspectFile(const std::string& input, const Overrides& overrides);

[[nodiscard]] std::string InfoText(const std::string& input, const FileInfo& info);
[[nodiscard]] std::string InfoJson(const std::string& input, const FileInfo& info);

} // namespace segyconv
