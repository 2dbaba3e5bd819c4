#include "files/write_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using files::WriteOutcome;
using files::WriteStatus;

// The system's reason wins where a call failed; where none did, the status speaks, and
// never as "Success", strerror's word for errno 0.
TEST(WriteFailure, TheSystemsReasonOrTheStatussOwnWords) {
  const struct {
    WriteOutcome Outcome;
    std::string Reason;
    std::string Text;
  } cases[] = {
      {{WriteStatus::NameExists, 0}, "a file of that name exists", "a file of that name exists"},
      {{WriteStatus::ReadOnlyFile, 0},
       "the file of that name is read-only",
       "the file of that name is read-only"},
      {{WriteStatus::WriteFailed, ENOSPC},
       std::strerror(ENOSPC),
       std::string("writing failed (") + std::strerror(ENOSPC) + ")"},
      {{WriteStatus::NotRegularFile, EISDIR},
       std::strerror(EISDIR),
       std::string("the name is a folder or a device, not a file (") + std::strerror(EISDIR) + ")"},
      {{WriteStatus::SyncFailed, 0},
       "the data could not be stored safely",
       "the data could not be stored safely"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::WriteFailureReason(c.Outcome), c.Reason);
    EXPECT_EQ(files::WriteFailureText(c.Outcome), c.Text);
  }
}

} // namespace
