// Storing an output file as a whole, so that no failure or stop leaves a truncated file that
// looks valid, and no run leaves a temporary file behind.
//
// The writing is the files module's (files/streamed_file.h: temporary in the folder, data
// sync, link or rename, folder sync, stale temporaries removed); here are the converters'
// rules and words for it: create-or-replace renames over the name, create-new-only links to
// it, and each failure becomes one ConverterError.
#pragma once

#include "converter/converter_profile.h"

#include <filesystem>
#include <span>
#include <string>

namespace converter {

// Throws ConverterError, with the name and the system's reason, when the file cannot be
// created, written or synced, when the name is a folder, device, FIFO or socket, or when
// create-or-replace meets a read-only file: one without any write permission bit, or one the
// effective user may not write. On every failure but the last folder sync the temporary file
// is gone and an existing file stays as it was.
enum class UnnamedTemporary {
  WhereAvailable,
  Never, // the way of file systems without unnamed files; tests take it on any
};
void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode,
                    UnnamedTemporary unnamed = UnnamedTemporary::WhereAvailable);

} // namespace converter
