#pragma once
// The runs of segy-to-pc that SEG-2 brought: one SEG-2 shot to OUTPUT, and -d OUTFOLDER, which
// converts every INPUT (SEG-2 or SEG-Y) into one folder and goes on past a refused one. Each
// prints what segy-to-pc prints through a RunConsole: summaries on its standard output,
// warnings and refusals on its standard error, each line as it happens.

#include <cstddef>
#include <string>

#include "segyconv/command_line.h"

namespace segyconv {

// Where a run's lines go: descriptors written with files::WriteConsole. A failed summary is
// remembered (with its errno) for the program to report once, as it does for one conversion,
// with the count of files the run wrote completely.
class RunConsole {
public:
  RunConsole(int out, int err) : out_(out), err_(err) {}
  void Say(const std::string& text);
  // "segy-to-pc: " and a line end around the text.
  void Complain(const std::string& text) const;
  bool OutputFailed() const { return outputError_ != 0; }
  int OutputError() const { return outputError_; }
  void NoteWritten() { ++written_; }
  std::size_t Written() const { return written_; }

private:
  int out_, err_;
  int outputError_ = 0;
  std::size_t written_ = 0;
};

// Why the options given cannot go with a file of this kind, or "".
[[nodiscard]] std::string OptionsRefusal(const CommandLine& line, bool seg2);

// The exit status: 0 converted, 1 refused or failed.
[[nodiscard]] int RunSeg2Conversion(const CommandLine& line, const std::string& input,
                                    const std::string& output, RunConsole& console);
[[nodiscard]] int RunFolderConversion(const CommandLine& line, RunConsole& console);

} // namespace segyconv
