#include "picking/save_file.h"

#include <unistd.h>

#include <cerrno>

#include "files/whole_file.h"
#include "files/write_failure.h"

namespace picking {

files::WriteOutcome SavePicksFile(const std::string& path, std::string_view text) {
  return files::WriteFileWhole(path, text, files::ExistingName::Replace);
}

std::string SaveFailureText(const std::string& path, const files::WriteOutcome& outcome) {
  switch (outcome.Status) {
  case files::WriteStatus::Written:
    return path + " was written";
  case files::WriteStatus::NameExists:
    return path + " exists";
  case files::WriteStatus::NotRegularFile:
    // "x.csv/" when nothing of that name exists: no folder is there to speak of.
    if (outcome.Error == EISDIR && !path.empty() && path.back() == '/' &&
        ::access(path.c_str(), F_OK) != 0)
      return path + " cannot be created: a name that ends with / names a folder, not a file; "
                    "nothing written";
    return path + " is not a regular file; nothing written";
  case files::WriteStatus::ReadOnlyFile:
    return path + " is read-only; nothing written";
  case files::WriteStatus::CreateFailed:
  case files::WriteStatus::WriteFailed:
  case files::WriteStatus::SyncFailed:
  case files::WriteStatus::LinkFailed:
  case files::WriteStatus::ReplaceFailed:
    return path + " cannot be written: " + files::WriteFailureReason(outcome) + "; nothing written";
  case files::WriteStatus::FolderSyncFailed:
    return path + " is written, but its folder could not be synced (" +
           files::WriteFailureReason(outcome) + "), so it may not survive a power cut";
  }
  return path + " cannot be written";
}

} // namespace picking
