#include "segyconv/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/write_failure.h"

namespace segyconv {

files::WriteOptions OutputWriteOptions(bool unnamedTemporary, bool durable) {
  files::WriteOptions options;
  options.Temporary =
      unnamedTemporary ? files::TemporaryKind::UnnamedWhereAvailable : files::TemporaryKind::Named;
  options.Durable = durable;
  options.ReplaceReadOnly = true;
  return options;
}

files::ExistingName OutputExistingName(bool replace) {
  return replace ? files::ExistingName::Replace : files::ExistingName::Refuse;
}

std::string NotRegularOutput(const std::string& output) {
  return output + " is not a regular file (a device, a FIFO or a socket); it is left as it is";
}

std::string OutputFailure(const std::string& output, files::WriteOutcome outcome,
                          OutputStage stage) {
  const std::string reason = files::WriteFailureReason(outcome);
  switch (outcome.Status) {
  case files::WriteStatus::Written:
    break;
  case files::WriteStatus::NameExists:
    return output +
           (stage == OutputStage::Open ? " exists already" : " appeared while converting") +
           "; it is left as it is (--force replaces it)";
  case files::WriteStatus::NotRegularFile:
    if (outcome.Error == EISDIR && !output.empty() && output.back() == '/' &&
        ::access(output.c_str(), F_OK) != 0) {
      return "cannot create " + output + ": a name that ends with / names a folder, not a file";
    }
    return outcome.Error == EISDIR ? output + " is a folder" : NotRegularOutput(output);
  case files::WriteStatus::ReadOnlyFile:
    return "cannot replace " + output + ": it is read-only; it is left as it is";
  case files::WriteStatus::CreateFailed:
    return "cannot create " + output + ": " + reason;
  case files::WriteStatus::WriteFailed:
  case files::WriteStatus::SyncFailed:
  case files::WriteStatus::LinkFailed:
  case files::WriteStatus::ReplaceFailed:
    return "cannot write " + output + ": " + reason;
  case files::WriteStatus::FolderSyncFailed:
    return "cannot sync the folder of " + output + ": " + reason + "; " + output +
           " is in place, but its name may not survive a power cut";
  }
  return "cannot write " + output;
}

} // namespace segyconv
