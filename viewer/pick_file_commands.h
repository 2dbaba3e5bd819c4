#pragma once
// File > Save picks... and Open picks..., and the question before picks are left unsaved.
//
// The format follows the name: ".sgt" (any case) is the unified data format, anything else
// CSV. Every shot of the session with a pick goes into one file. A .sgt carries no file
// names: a shot read from one belongs to the session's shot with the same source and
// receivers where there is one, else it is a shot of its own, named after the picks file.
// A shot of a file of several shown finds it whether or not it was picked. The shots that
// found shots of one file come back as that file's picks, under its trace numbers (each shot
// in its place), as a CSV holds them: like a CSV, they replace the picks of every shot of
// that file.
#include <string>
#include <vector>

#include "picking/pick_files.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/pick_message.h"
#include "viewer/state/pick_session.h"

enum class PickFileFormat { Csv, Sgt };
PickFileFormat FormatOfPicksFile(const std::string& path);

inline constexpr const char* kPicksSaveFilter =
    "Picks, CSV (*.csv)|*.csv|Picks for tomography (*.sgt)|*.sgt";
inline constexpr const char* kPicksOpenFilter =
    "Picks (*.csv;*.sgt)|*.csv;*.sgt|All Files (*.*)|*.*";

// Asks for a name and writes; true when written (the session is then saved). Nothing is
// written on Cancel or when there are no picks.
bool SavePicks(PickSession& session, TSaveDialog& dialog);
// Asks for a file and reads it into the session; a refused file changes nothing. Picks on dead
// traces are left out and counted in a message, a SEG-Y file's headers read for it when it
// was not shown yet.
void OpenPicks(PickSession& session, TOpenDialog& dialog);
// True when closing may go on: nothing unsaved, or the user saved or chose not to; the
// question is one of pick_text's.
bool MayLeavePicks(PickSession& session, TSaveDialog& dialog,
                   const char* question = pick_text::UnsavedPicks);

// The shots of a .sgt at path as the session knows them (see above).
std::vector<picking::ShotPicks> MatchSgtShots(const PickSession& session,
                                              const std::vector<picking::ShotPicks>& read,
                                              const std::string& path);
