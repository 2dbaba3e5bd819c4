#pragma once
// The facts segy-to-pc --info prints about a file of any kind, in order: one a line as
// "key: value", or with --json one JSON object whose keys are the same with spaces as
// underscores. Numbers stay numbers, a list of numbers is an array, text is a string of valid
// UTF-8 (bytes of a file name or a shot's strings that are not UTF-8 become U+FFFD, control
// characters are escaped). A fact that SEG-Y and SEG-2 files share has one key in both.

#include <string>
#include <vector>

namespace segyconv {

enum class InfoShape { Text, Number, NumberList };

struct InfoItem {
  std::string Key;
  std::string Value; // a number's digits; a list's numbers ", "-separated
  InfoShape Is = InfoShape::Text;
};

[[nodiscard]] std::string InfoItemsText(const std::vector<InfoItem>& items);
[[nodiscard]] std::string InfoItemsJson(const std::vector<InfoItem>& items);

} // namespace segyconv
