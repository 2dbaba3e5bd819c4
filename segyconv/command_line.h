#pragma once
// segy-to-pc [options] INPUT OUTPUT, segy-to-pc --info [--json] [options] INPUT, or
// segy-to-pc --headers CSV [options] INPUT. Options
// are rows of one table (command_line.cpp): a new one is a row and a field here.

#include <string>
#include <vector>

#include "segyconv/overrides.h"

namespace segyconv {

struct CommandLine {
  enum class Action { Convert, Info, Headers, Help, Version, UsageError } Do = Action::UsageError;
  bool Force = false;
  bool Quiet = false;
  bool Json = false;               // with --info
  bool Descale = false;            // SEG-2: samples times DESCALING_FACTOR
  std::string OutputFolder;        // -d: every INPUT converted into it
  std::vector<std::string> Inputs; // with -d
  Overrides Given;
  std::string Input;
  std::string Output; // with --headers: the CSV file
  std::string Error;  // for UsageError
};

inline constexpr const char* UsageText =
    "Usage: segy-to-pc [options] INPUT OUTPUT\n"
    "       segy-to-pc --info [--json] [options] INPUT\n"
    "       segy-to-pc --headers CSV [options] INPUT\n"
    "       segy-to-pc -d OUTFOLDER [options] INPUT...\n"
    "Converts a standard SEG-Y file (big- or little-endian, IBM or IEEE floats or integers),\n"
    "a Seismic Unix file or a SEG-2 shot file to the little-endian PC format that Wavoscan\n"
    "reads. INPUT is never changed.\n"
    "\n"
    "Options:\n"
    "  -f, --force          replace OUTPUT if it exists\n"
    "  -q, --quiet          no progress bar and no summary (warnings and errors still show)\n"
    "  --info               write nothing; show what INPUT is, how that was decided, and what\n"
    "                       a conversion would write or why it would refuse\n"
    "  --json               with --info: the same as one JSON object\n"
    "  --headers CSV        write nothing but CSV: every trace header of INPUT, one row a\n"
    "                       trace, one column a field (-f replaces an existing CSV)\n"
    "  --byte-order ORDER   big or little, whatever the headers say\n"
    "  --format FORMAT      a data sample format code, or ibm, ieee, ieee64, int8, int16,\n"
    "                       int24, int32, int64, uint8, uint16, uint24, uint32, uint64\n"
    "  --samples N          samples per trace, 1 to 32767\n"
    "  --interval US        sample interval in microseconds, 1 to 32767\n"
    "  --pad                pad traces of differing lengths with zeros to the longest\n"
    "                       (or to --samples N)\n"
    "  -d, --folder OUTFOLDER\n"
    "                       convert every INPUT into OUTFOLDER, each named after it with\n"
    "                       the extension .sgy; a refused INPUT is named, the others convert\n"
    "                       (a folder it made is removed again when none converts); a file\n"
    "                       named twice (by any of its names) is converted once, with a\n"
    "                       warning, and no copy is written over an INPUT\n"
    "  --descale            SEG-2: multiply each trace's samples by its DESCALING_FACTOR\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "  --                   end of options\n"
    "\n"
    "An override replaces only the value it names: one that the file size or the file's\n"
    "other facts contradict is refused. No option may be given twice.\n"
    "A SEG-2 file is told by its block id; its samples are written as 4-byte floats.\n"
    "Exit status: 0 converted, 1 refused or failed (OUTPUT is left as it was; with -d, any\n"
    "INPUT), or standard output failed after OUTPUT was written (the message says so), 2 bad\n"
    "usage;\n"
    "with --info: 0 a conversion would convert, 1 it would refuse or INPUT cannot be read.\n";

[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace segyconv
