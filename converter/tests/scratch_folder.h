// A fresh empty folder per test, removed afterwards.
#pragma once

#include "files/tests/scratch_folder.h"

namespace converter::testing {

using files::testing::ScratchFolder;

} // namespace converter::testing
