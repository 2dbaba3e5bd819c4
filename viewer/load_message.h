#pragma once
// The one place where a failed load or a refused spectrum becomes a message box. Each
// function switches over every outcome with no default label, so a new outcome does not
// compile unnoticed into silence.

#include "segy/load_status.h"
#include "spectrum/trace_spectrum.h"

// The caption of every message box the chart windows show.
inline constexpr const char* MessageBoxCaption = "Message Box";

// Shows the outcome's message, modally, if it has one (an empty path or a file that cannot
// be opened shows nothing on screen; the latter writes "fdopen failed" to standard output).
// Loaded shows nothing.
void ShowLoadFailure(LoadStatus status);

// The same for the spectrum set-up: a too long analysis and the refusals of unusable data
// are shown; lack of memory stays silent.
void ShowSpectrumFailure(SpectrumOutcome outcome);
