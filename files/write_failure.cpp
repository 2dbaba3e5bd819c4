#include "files/write_failure.h"

#include <cstring>

namespace files {

const char* WriteStatusText(WriteStatus status) {
  switch (status) {
  case WriteStatus::Written:
    return "it is written";
  case WriteStatus::NameExists:
    return "a file of that name exists";
  case WriteStatus::NotRegularFile:
    return "the name is a folder or a device, not a file";
  case WriteStatus::ReadOnlyFile:
    return "the file of that name is read-only";
  case WriteStatus::CreateFailed:
    return "the folder does not take a new file";
  case WriteStatus::WriteFailed:
    return "writing failed";
  case WriteStatus::SyncFailed:
    return "the data could not be stored safely";
  case WriteStatus::LinkFailed:
  case WriteStatus::ReplaceFailed:
    return "the file could not be given its name";
  case WriteStatus::FolderSyncFailed:
    return "the file is written, but its folder could not be synced; it may not survive a power "
           "cut";
  }
  return "writing failed";
}

std::string WriteFailureReason(const WriteOutcome& outcome) {
  return outcome.Error != 0 ? std::strerror(outcome.Error) : WriteStatusText(outcome.Status);
}

std::string WriteFailureText(const WriteOutcome& outcome) {
  std::string text = WriteStatusText(outcome.Status);
  if (outcome.Error != 0) {
    text += std::string(" (") + std::strerror(outcome.Error) + ")";
  }
  return text;
}

} // namespace files
