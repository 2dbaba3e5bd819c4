#pragma once
// File ▸ Import SEG-Y...: a standard SEG-Y (or Seismic Unix) file or a SEG-2 shot converted
// to the PC format by the library of segy-to-pc, in this process, then opened as File ▸ Open
// opens a file. The user chooses the file and where the copy goes; a long conversion shows
// its progress and can be cancelled, which leaves no file. Several files chosen at once go
// into one folder, the first under the name the user gives, each other as NAME_pc.sgy.
// Refusals and warnings are segy-to-pc's own, and as segy-to-pc -d does, a copy that would
// land on a file chosen (under any of its names) or on the copy of a file chosen before it is
// refused by name before anything is written; the others still convert.

#include <string>
#include <vector>

inline constexpr const char* ImportCaption = "Import SEG-Y";
inline constexpr const char* ImportFilter =
    "Segy Files (*.sgy;*.segy)|*.sgy;*.segy|SEG-2 Files (*.dat;*.sg2;*.seg2)|*.dat;*.sg2;*.seg2|"
    "Seismic Unix Files (*.su)|*.su|All Files (*.*)|*.*";

// NAME_pc.sgy beside the input, or in the home folder (else the current one) when the
// input's folder cannot be written.
[[nodiscard]] std::string ProposedImportName(const std::string& input);

// The question after File > Open refused a file's format, after the file's name.
inline constexpr const char* ImportOffer =
    " is not in the PC format the viewer reads. Import it as a PC-format copy and open that?";

// The whole import, from the open dialog to the opened file; the menu item's handler.
void ImportSegy();
// The same from the save dialog on, for a file already chosen.
void ImportSegyFile(const std::string& input);
// The import of files already chosen: the save dialog, the conversion, the opened copies.
void ImportFiles(const std::vector<std::string>& inputs);

// File > Open of a file in a format the viewer refuses (a standard SEG-Y file, big-endian
// most often): the refusal as designed, then the offer to import it, and every window stays
// on the file it showed. A SEG-2 shot, told by its block id, is offered for import at once:
// no design knew it to refuse it. False, doing nothing, for any other file, which Open opens.
[[nodiscard]] bool RefuseAndOfferImport(const std::string& path);

// The offer for a SEG-2 shot, after the file's name.
inline constexpr const char* Seg2ImportOffer =
    " is a SEG-2 shot, not the PC format the viewer reads. Import it as a PC-format copy and "
    "open that?";
[[nodiscard]] std::string ReplaceCopiesText(int count, const std::string& folder);
[[nodiscard]] std::string FolderImportText(int converted, int chosen, const std::string& folder);
// Why a chosen file is not converted: its copy would be written over `other`, a file chosen
// (the input itself too), or over the copy of `earlier`, chosen before it.
[[nodiscard]] std::string CopyOnInputText(const std::string& input, const std::string& output,
                                          const std::string& other);
[[nodiscard]] std::string CopyOfBothText(const std::string& input, const std::string& output,
                                         const std::string& earlier);
