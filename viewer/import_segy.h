#pragma once
// File ▸ Import SEG-Y...: a standard SEG-Y (or Seismic Unix) file or a SEG-2 shot converted
// to the PC format by the library of segy-to-pc, in this process, then opened as File ▸ Open
// opens a file. The user chooses the file and where the copy goes; a long conversion shows
// its progress and can be cancelled, which leaves no file. Several files chosen at once go
// into one folder, the first under the name the user gives. Refusals and warnings are
// segy-to-pc's own.

#include <string>
#include <vector>

inline constexpr const char* ImportCaption = "Import SEG-Y";
inline constexpr const char* ImportFilter =
    "Segy Files (*.sgy;*.segy)|*.sgy;*.segy|SEG-2 Files (*.dat;*.sg2;*.seg2)|*.dat;*.sg2;*.seg2|"
    "Seismic Unix Files (*.su)|*.su|All Files (*.*)|*.*";

// NAME_pc.sgy beside the input, or in the home folder (else the current one) when the
// input's folder cannot be written.
[[nodiscard]] std::string ProposedImportName(const std::string& input);

// The whole import, from the open dialog to the opened file; the menu item's handler.
void ImportSegy();

// The import of files already chosen: the save dialog, the conversion, the opened copy.
void ImportFiles(const std::vector<std::string>& inputs);

// A file named on the command line or dropped: a SEG-2 shot, which Wavoscan cannot show as it
// is, is offered for import; any other file opens as File ▸ Open opens it.
void OpenOrOfferImport(const std::string& path);

[[nodiscard]] std::string OfferImportText(const std::string& path);
[[nodiscard]] std::string ReplaceCopiesText(int count, const std::string& folder);
[[nodiscard]] std::string FolderImportText(int converted, int chosen, const std::string& folder);
