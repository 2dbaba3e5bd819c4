#pragma once
// The runs of segy-to-pc that SEG-2 brought: one SEG-2 shot to OUTPUT, and -d OUTFOLDER, which
// converts every INPUT (SEG-2 or SEG-Y) into one folder and goes on past a refused one. Each
// prints what segy-to-pc prints: the summary on `out`, warnings and refusals on `err`.

#include <cstdio>
#include <string>

#include "segyconv/command_line.h"

namespace segyconv {

// Why the options given cannot go with a file of this kind, or "".
[[nodiscard]] std::string OptionsRefusal(const CommandLine& line, bool seg2);

// The exit status: 0 converted, 1 refused or failed.
[[nodiscard]] int RunSeg2Conversion(const CommandLine& line, const std::string& input,
                                    const std::string& output, std::FILE* out, std::FILE* err);
[[nodiscard]] int RunFolderConversion(const CommandLine& line, std::FILE* out, std::FILE* err);

} // namespace segyconv
