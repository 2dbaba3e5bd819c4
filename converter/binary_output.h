// Storing an output file as a whole, so that no failure or stop leaves a truncated file that
// looks valid, and no run leaves a temporary file behind.
//
// The bytes go to an unnamed temporary file in the same folder (O_TMPFILE), which is then
// linked to the name (create new only: fails if the name exists) or linked to a temporary
// name and renamed over the name (create or replace). Where the file system has no unnamed
// files, the temporary file is named from the start. A temporary name is
// "." + name + "." + pid + "." + 6 letters or digits; the file stays locked (flock) by its
// writer while it exists, so a later run can tell that a process died with it and remove it.
#pragma once

#include "converter/converter_profile.h"

#include <filesystem>
#include <span>
#include <string>

namespace converter {

// Throws ConverterError, with the name and the system's reason, when the file cannot be
// created or written, or when create-or-replace meets a read-only file: one without any
// write permission bit, or one the effective user may not write. On every failure the
// temporary file is gone and an existing file stays as it was.
enum class UnnamedTemporary {
  WhereAvailable,
  Never, // the way of file systems without unnamed files; tests take it on any
};
void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode,
                    UnnamedTemporary unnamed = UnnamedTemporary::WhereAvailable);

// Removes temporary files of `name` in the folder that earlier runs left when they died: of
// the naming pattern above, regular files with one link, owned by the effective user, not
// locked, and either of a process that is gone or older than StaleTemporaryAge (its pid may
// have been reused). Failures are ignored: the store goes on without the clean-up.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name);

inline constexpr int StaleTemporaryAge = 60; // seconds

} // namespace converter
