#pragma once
// Saving an export: the user names the file in a save dialog, the text is made only then and
// written completely or not at all; a failure is told in a message box with its reason.

#include <functional>
#include <string>

#include "files/write_outcome.h"

namespace save_text {

inline constexpr const char* SaveTitle = "Export as CSV";
inline constexpr const char* CsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*";
inline constexpr const char* WriteFailedText = "The file could not be written: ";

// lead, the file's path and why it is not there, from the outcome: the viewer's one wording
// of a failed write.
[[nodiscard]] std::string WriteFailureMessage(const char* lead, const std::string& path,
                                              const files::WriteOutcome& outcome);

// True when the file was written; false on Cancel or on a failure (already shown).
bool SaveAs(const std::string& suggestedName, const std::function<std::string()>& makeText);
// The same for a text whose making can fail: makeText fills text and returns true, or has
// told why not and returns false, and nothing is written.
bool SaveAs(const std::string& suggestedName,
            const std::function<bool(std::string& text)>& makeText);

} // namespace save_text
