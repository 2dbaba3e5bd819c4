#pragma once
// Where the picks' outcomes become what the user sees: the texts of the picks' messages and
// questions, once, and one function per outcome type, each a switch with no default label.
#include <cstddef>
#include <string>

#include "files/write_outcome.h"
#include "picking/pick_files.h"
#include "viewer/state/gather_pick_editor.h"

// The caption of the picks' boxes.
inline constexpr const char* PicksCaption = "Picks";

namespace pick_text {

inline constexpr const char* UnsavedPicks =
    "Some picks have not been saved. Save them before closing?";
// Closing the gather window hides it: the picks stay in the session (and the travel times).
inline constexpr const char* UnsavedPicksOnHide =
    "Some picks have not been saved. Save them now?\n"
    "No keeps them until Wavoscan closes; it asks again then.";
inline constexpr const char* ReadFailed = "The picks file cannot be read: ";
inline constexpr const char* WriteFailed = "The picks could not be written to ";
inline constexpr const char* BadSyntax = "This line is not a line of a picks file";
inline constexpr const char* BadNumber = "A number on this line is not valid";
inline constexpr const char* BadIndex =
    "A trace or sensor on this line is repeated, missing or out of range";
inline constexpr const char* BadCount = "The counts of this file do not match its lines";
// printf: the count of picks left out.
inline constexpr const char* PicksOnDeadTraces =
    "%zu picks of this file lie on dead traces, which take no pick: they were left out.";
inline constexpr const char* NothingToSave = "There are no picks to save yet.";
// Two short lines: a box wraps a long one anywhere, "first-breaks" at its hyphen too.
inline constexpr const char* GatherTooLarge =
    "This shot is too large to be picked at once.\n"
    "Pick it by hand, or with first-breaks from the command line.";

} // namespace pick_text

// "path, line n: what is wrong"; nothing for Read.
void ShowPickFileFailure(const std::string& path, picking::PickFileOutcome outcome);
// A text of pick_text with the path and the system's reason after it.
void ShowPickFileError(const char* text, const std::string& path, int error);
// The picks file not stored, in the words every failed write of the viewer has.
void ShowPicksWriteFailure(const std::string& path, const files::WriteOutcome& outcome);
void ShowPicksMessage(const char* text);
// Nothing for Changed, Unchanged, DeadTrace and ShotsFound; the loader's message for a
// failed read.
void ShowPickEditFailure(const PickEditResult& result);
// IDYES, IDNO or IDCANCEL.
int AskAboutUnsavedPicks(const char* question = pick_text::UnsavedPicks);
