#pragma once
// The one place where a failed load or a refused spectrum becomes something the user sees:
// every message text and the caption live here, once. Each Show function switches over every
// outcome with no default label, so a new outcome does not compile unnoticed into silence.
// Messages are modal boxes with an OK button only.

#include <cstdint>
#include <string>

#include "segy/load_status.h"
#include "spectrum/trace_spectrum.h"

// The caption of every message box the chart windows show.
inline constexpr const char* MessageBoxCaption = "Message Box";

namespace message_text {

// The one trace of a failed open, on standard output rather than on screen.
inline constexpr const char* OpenFailedLine = "fdopen failed\n";

inline constexpr const char* OpenFailed = "The file cannot be opened";
inline constexpr const char* HeaderReadFailed = "Binary section header read wrong";
inline constexpr const char* ReadFailed =
    "The file cannot be read; check that the path names a readable file, not a folder";
inline constexpr const char* BadFormatCode =
    "Incorrect data format specification is found, try converting to PC format first";
inline constexpr const char* BadSampleCount =
    "Number of samples per trace in the binary section header is zero or negative";
inline constexpr const char* BadSampleInterval =
    "Sample interval in the binary section header is zero or negative";
inline constexpr const char* BadTraceNumber = "Trace number is negative; traces are counted from 0";
inline constexpr const char* PastEndOfFile = "Reached end-of-file";
inline constexpr const char* DeadTrace = "This trace is marked dead; try another trace";

inline constexpr const char* SpectrumTooLong =
    "Total number of samples for FFT exceeds limit. Try reduce number of FFT windows or "
    "samples";
inline constexpr const char* SpectrumBadSampleInterval =
    "The sample interval of this trace is not a positive number; no frequency axis can be "
    "made";
inline constexpr const char* SpectrumNonFiniteSamples =
    "This trace holds samples that are not finite numbers; its spectrum cannot be computed";
inline constexpr const char* SpectrumOverflow =
    "The samples of this trace are too large; their spectrum exceeds the range of single "
    "precision";

// Causes of the outcomes that show no box, for the notice over a chart they leave as it was.
inline constexpr const char* OpenFailedReason = "the file cannot be opened";
inline constexpr const char* NoMemoryReason = "not enough memory";

} // namespace message_text

// Shows the outcome's message, if it has one. An empty path and Loaded show nothing; a file
// that cannot be opened shows nothing on screen and writes OpenFailedLine to standard output.
void ShowLoadFailure(LoadStatus status);

// The text of a refusal for a window that tells it in place of a box (OpenFailed has one
// there); nullptr for Loaded and NoFile.
const char* LoadFailureText(LoadStatus status);

// The same for the spectrum set-up: a too long analysis and the refusals of unusable data
// are shown; lack of memory stays silent.
void ShowSpectrumFailure(SpectrumOutcome outcome);

// The cause of a failure in a few words: the message text, or for a silent outcome the
// reason above. "" for Loaded, NoFile and Computed.
const char* LoadFailureReason(LoadStatus status);
const char* SpectrumFailureReason(SpectrumOutcome outcome);

// What a chart kept after a failed paint says over its points, for example
// "showing trace 23: trace 24 was not loaded (Reached end-of-file)". The files are named
// (by their last part) only when they differ; spectrum tells a spectrum that could not be
// computed from a trace that could not be loaded.
struct ChartShown {
  std::string Path;
  std::int32_t Trace = 0;
};
std::string StaleChartNotice(const ChartShown& shown, const ChartShown& asked, bool spectrum,
                             const std::string& reason);
