// Storing an output file as a whole, so that no failure leaves a truncated file that looks
// valid: the bytes go to a temporary file in the same folder, which is then renamed over the
// name (create or replace) or hard-linked to it (create new only: fails if the name exists).
#pragma once

#include "converter/converter_profile.h"

#include <filesystem>
#include <span>
#include <string>

namespace converter {

// Throws ConverterError, with the name and the system's reason, when the file cannot be
// created or written; the temporary file is removed and an existing file stays as it was.
void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode);

} // namespace converter
