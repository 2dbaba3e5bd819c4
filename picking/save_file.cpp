#include "picking/save_file.h"

#include "files/whole_file.h"

namespace picking {

files::WriteOutcome SavePicksFile(const std::string& path, std::string_view text) {
  return files::WriteFileWhole(path, text, files::ExistingName::Replace);
}

}  // namespace picking
