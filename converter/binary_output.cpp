#include "converter/binary_output.h"

#include "converter/converter_error.h"

#include "files/whole_file.h"
#include "files/write_failure.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace converter {
namespace {

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// The read-only refusal names the mode and why it counts as read-only.
std::string ReadOnlyReason(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return "it is read-only";
  const bool noWriteBits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  char bits[8];
  std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return std::string("it is read-only (mode ") + bits +
         (noWriteBits ? "" : ", not writable by this user") + ")";
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& name,
                       files::WriteOutcome outcome) {
  const std::string reason = files::WriteFailureReason(outcome);
  switch (outcome.Status) {
  case files::WriteStatus::Written:
    break;
  case files::WriteStatus::NameExists:
    throw ConverterError("cannot create " + Quoted(name) +
                         ": a file of that name exists already; it is left as it was");
  case files::WriteStatus::NotRegularFile:
    if (outcome.Error == EISDIR)
      throw ConverterError("cannot replace " + Quoted(name) + ": it is a folder");
    throw ConverterError("cannot replace " + Quoted(name) +
                         ": it is not a regular file (a device, a FIFO or a socket); it is left "
                         "as it was");
  case files::WriteStatus::ReadOnlyFile:
    throw ConverterError("cannot replace " + Quoted(name) + ": " + ReadOnlyReason(path) +
                         "; it is left as it was");
  case files::WriteStatus::CreateFailed:
  case files::WriteStatus::LinkFailed:
    throw ConverterError("cannot create " + Quoted(name) + ": " + reason);
  case files::WriteStatus::WriteFailed:
  case files::WriteStatus::SyncFailed:
    throw ConverterError("cannot write " + Quoted(name) + ": " + reason);
  case files::WriteStatus::ReplaceFailed:
    throw ConverterError("cannot replace " + Quoted(name) + ": " + reason);
  case files::WriteStatus::FolderSyncFailed:
    throw ConverterError("cannot sync the folder of " + Quoted(name) + ": " + reason + "; " +
                         Quoted(name) + " is in place, but its name may not survive a power cut");
  }
  throw ConverterError("cannot write " + Quoted(name));
}

} // namespace

void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode,
                    UnnamedTemporary unnamed) {
  files::WriteOptions options;
  options.Temporary = unnamed == UnnamedTemporary::WhereAvailable
                          ? files::TemporaryKind::UnnamedWhereAvailable
                          : files::TemporaryKind::Named;
  const files::ExistingName existing = mode == OutputOpenMode::CreateOrReplace
                                           ? files::ExistingName::Replace
                                           : files::ExistingName::Refuse;
  const std::filesystem::path path = folder / name;
  const files::WriteOutcome outcome = files::WriteFileWhole(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), existing,
      options);
  if (outcome.Status != files::WriteStatus::Written)
    Fail(path, name, outcome);
}

} // namespace converter
