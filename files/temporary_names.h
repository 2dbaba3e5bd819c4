// The hidden names of temporaries, and the clean-up of those that dead runs left.
//
// A hidden name is "." + name + "." + pid + "." + 6 letters or digits; a name too long for
// that is cut (at a character boundary) so that the hidden name fits the folder's name limit.
// A writer keeps its temporary locked (flock) while it exists, so a later run can tell that
// its process died with it.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace files {

inline constexpr std::size_t SuffixLength = 6;
inline constexpr int StaleTemporaryAge = 60; // seconds

// The longest name a folder takes (fpathconf), NAME_MAX when it says nothing.
[[nodiscard]] std::size_t NameLimit(int folder);
[[nodiscard]] std::string HiddenName(std::string_view name, std::size_t nameLimit, pid_t pid,
                                     std::string_view suffix);
[[nodiscard]] std::string RandomSuffix();
// The pid of a hidden name of `name`, or 0 for any other entry.
[[nodiscard]] pid_t TemporaryOwner(std::string_view entry, std::string_view name,
                                   std::size_t nameLimit);

// Removes hidden temporaries of `name` in the open folder that earlier runs left when they
// died: regular files with one link, owned by the effective user, not locked, and either of a
// process that is gone or older than StaleTemporaryAge (its pid may have been reused).
// Failures are ignored: the write goes on without the clean-up.
void RemoveStaleTemporaries(int folder, std::string_view name);

} // namespace files
