#pragma once
// The gather window: the traces of the current file side by side, trace numbers across and
// time downwards, as wiggles with filled positive lobes or as a grey or red-white-blue image.
//
// View > Gather hands it the trace window's caption (the file last opened) and shows it; it
// reads only the traces in view, through a bounded cache. The trace last Set is picked out;
// a click on a trace sets it in the main window exactly as Set does. A file the loader
// refuses shows the loader's message once, and the window stays empty and usable.
//
// Shots: a file whose traces carry several field record numbers is shown one shot at a
// time (the < and > buttons, Ctrl+Page Up and Ctrl+Page Down); trace numbers stay the
// file's. A large file's headers wait for the first thing that needs them
// (gather_pick_editor.h), and then its shots are shown. Under the plot an axis of offsets or
// receiver positions (from the headers, as the travel-time window places receivers); the status bar
// reads both for the trace under the mouse.
//
// The display (none of it changes a pick or the file): reduced time, t - |offset| / V at the
// velocity typed, so that a refractor of that velocity lies flat; a time limit for the
// unzoomed view; and the conditioning of picking/trace_conditioning.h (automatic gain over a
// window, a band-pass, normalisation, clipping), the same as first-breaks --band and --agc.
// Each is switched by its box and undone by clearing it (Raw clears them all); Apply or
// Enter takes the numbers typed. The status bar says what the display shows.
//
// Picks (the toggle or P): Auto picks the shot shown, Picks > Auto, every shot all of them; a click
// picks the trace at the point chosen under Snap (the picker's onset, the nearest peak, trough or
// zero crossing; Shift: exactly at the mouse; where it finds none, at the mouse too); a drag picks
// along the dragged line; a right click or Delete removes; Ctrl+Z and Ctrl+Shift+Z undo and redo;
// Ctrl+drag and Ctrl+wheel zoom. Dead traces take no pick. Picks made by hand have quality 1.
// Picks stay in absolute time whatever the display shows. Every shot picked stays in the
// session, shown again when its file is. File > Save picks (Ctrl+S) and Open picks (Ctrl+O).
#include <cstdint>
#include <string>
#include <vector>

#include "picking/survey_geometry.h"
#include "picking/trace_conditioning.h"
#include "platform/chart/gather_chart.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/gather_cache.h"
#include "viewer/session_follower.h"
#include "viewer/state/gather_pick_editor.h"
#include "viewer/state/pick_session.h"

// What the display shows besides the traces as read.
struct GatherDisplay {
  bool Reduced = false;
  double Velocity = 0;  // m/s, > 0 when Reduced
  double TimeLimit = 0; // s, 0: the whole trace
  picking::ConditioningSettings Conditioning;
  bool operator==(const GatherDisplay&) const = default;
};

class TGatherForm : public TForm {
public:
  TGatherForm();
  ~TGatherForm() override;

  // Shows the file at path (read again even if it is the one shown) and the window. The
  // first time the window is also fitted onto the screen.
  void ShowFile(const std::string& path);
  // The main window opened a file: a gather window on screen shows it too (without coming
  // to the front); a hidden one waits for View > Gather.
  void FileOpened(const std::string& path);
  // The trace last Set (a trace number of the file), to pick out; its shot is shown.
  void TraceSet(std::int64_t trace);
  const std::string& FilePath() const { return shownPath_; }
  GatherCache& Cache() { return cache_; }
  // Every shot picked since the program started.
  PickSession& Session() { return session_; }
  GatherPickEditor& Editor() { return editor_; }
  const GatherDisplay& Display() const { return display_; }

  // File > Save picks... and Open picks...; the question before unsaved picks are left.
  void SavePicks();
  void OpenPicks();
  bool MayLeavePicks();

  void FormPaint();

  TPanel* Panel1;
  TPanel* LookPanel;
  TRadioButton* rbWiggle;
  TRadioButton* rbGreyImage;
  TRadioButton* rbColourImage;
  TPanel* ScalePanel;
  TRadioButton* rbEachTrace;
  TRadioButton* rbCommon;
  TButton* btGainUp;
  TButton* btGainDown;
  TLabel* GainLabel;
  TButton* Button1; // UnZoom
  TButton* Button2; // Copy
  TButton* btPrint;
  TCheckBox* cbPicks;
  TButton* btAuto;
  TButton* btUndo;
  TButton* btRedo;
  TPanel* DisplayPanel;
  TButton* btPreviousShot;
  TLabel* ShotLabel;
  TButton* btNextShot;
  TPanel* AxisPanel;
  TRadioButton* rbOffsetAxis;
  TRadioButton* rbPositionAxis;
  TCheckBox* cbReduced;
  TEdit* VelocityEdit;
  TLabel* VelocityUnit;
  TLabel* LimitLabel;
  TEdit* LimitEdit;
  TLabel* LimitUnit;
  TCheckBox* cbAgc;
  TEdit* AgcEdit;
  TLabel* AgcUnit;
  TCheckBox* cbBand;
  TEdit* BandLowEdit;
  TLabel* BandDash;
  TEdit* BandHighEdit;
  TLabel* BandUnit;
  TCheckBox* cbClip;
  TEdit* ClipEdit;
  TCheckBox* cbNormalise;
  TButton* btApply;
  TButton* btRaw;
  TPanel* ConditionPanel;
  TLabel* SnapLabel;
  TPanel* SnapPanel;
  TRadioButton* rbSnapOnset;
  TRadioButton* rbSnapPeak;
  TRadioButton* rbSnapTrough;
  TRadioButton* rbSnapZero;
  TGather* Gather1;
  TStatusBar* StatusBar;
  TPrinterSetupDialog* PrinterSetupDialog1;
  TSaveDialog* SavePicksDialog;
  TOpenDialog* OpenPicksDialog;
  TMainMenu* GatherMenu;
  TMenuItem* FileMenu;
  TMenuItem* SavePicksItem;
  TMenuItem* OpenPicksItem;
  TMenuItem* N1;
  TMenuItem* ExportMenu;
  TMenuItem* TracesItem;
  TMenuItem* PicksMenu;
  TMenuItem* AutoShotItem;
  TMenuItem* AutoEveryShotItem;

  // Export > Traces in view as CSV: a time column, then one column a trace in view; the
  // samples as the file holds them, in absolute time (in reduced time, every time any trace
  // in view shows), whatever the display's conditioning.
  void TracesItemClick();
  // The CSV, or why it cannot be written (the text stays as it was then).
  enum class TracesCsvOutcome { Made, TooManySamples, ReadFailed };
  [[nodiscard]] TracesCsvOutcome TracesInViewCsv(std::string& csv, LoadStatus& read);

  void LookClick();
  void ScalingClick();
  void btGainUpClick();
  void btGainDownClick();
  void Button1Click();
  void Button2Click();
  void btPrintClick();
  // A click on trace k of the shot: Trace # becomes its number in the file and Set is pressed.
  void Gather1TraceClick(std::int64_t trace);
  void cbPicksClick();
  void btAutoClick();
  void btUndoClick();
  void btRedoClick();
  void btPreviousShotClick();
  void btNextShotClick();
  void AxisClick();
  // The boxes and numbers of the display, read and shown; numbers that are not numbers
  // raise EConvertError (the layer's message), numbers out of range are told and change
  // nothing.
  void btApplyClick();
  void btRawClick();
  void SnapClick();
  void SavePicksItemClick();
  void OpenPicksItemClick();
  // Picks > Auto, every shot of the file.
  void AutoEveryShotItemClick();
  // What the gather's picks-mode gestures do (trace numbers of the shot, absolute times).
  void PickAt(std::int64_t trace, double seconds, bool exact);
  void PickAlong(const GatherLine& line, bool exact);
  void RemovePick(std::int64_t trace);
  // Shows shot i of the file (ignored past the last).
  void ShowShot(std::size_t index);

  // The shown shot in the session, nullptr before its first pick.
  PickedShot* Shot();
  // The geometry of the shot's traces, as the travel-time window places them.
  const std::vector<picking::TraceGeometry>& Geometry() const { return geometry_; }
  // Half the window a click is snapped within: a few pixels of the view, at least a few
  // samples.
  static constexpr double kSnapPixels = 8;
  static constexpr double kSnapSamples = 4;
  double SnapHalfWindow() const; // seconds, for the view shown
  // The size the window opens at, in design units (scaled as the rest): wide enough for a
  // shot of a few dozen traces, and short enough to leave the travel-time window below it
  // clear; shrunk to fit a small screen.
  static constexpr int kWorkWidth = 1150, kWorkHeight = 700;

private:
  void FitOnScreen();
  void ShowGain();
  void ShowMouse(bool inside, std::int64_t trace, double seconds);
  void ShowStatus();
  void ShowPicks();
  void ShowPicksMode();
  void ShowShotControls();
  void ShowGeometry();
  void ApplyDisplay(const GatherDisplay& display);
  std::string DisplayText() const;
  void Command(GatherCommand command);
  // After an edit: where the headers of a large file were read by it, the shot of the
  // trace (numbered in the file) is shown; the outcome is shown too.
  void Edited(const PickEditResult& result, bool headersWereRead, std::int64_t fileTrace);
  // Reads a large file's headers; false (told) when they cannot be read.
  bool HeadersReady();
  std::int64_t FirstTrace() const { return editor_.Range().First; }

  GatherCache cache_;
  PickSession session_;
  GatherPickEditor editor_{session_};
  // The spacing typed in the travel-time window moves traces without coordinates or offsets.
  SessionFollower follower_{*this, [this] {
                              ShowGeometry();
                              ShowPicks();
                            }};
  GatherDisplay display_;
  std::vector<picking::TraceGeometry> geometry_;
  std::string mouseText_;
  bool mouseInside_ = false;
  std::int64_t mouseTrace_ = -1;
  double mouseSeconds_ = 0;
  std::int64_t highlight_ = -1; // the trace Set, numbered in the file
  std::string requestedPath_;   // what View > Gather asked for
  std::string shownPath_;       // what is open (or was refused)
  bool openPending_ = false;
  bool quietOpen_ = false; // the pending open leaves refusals to the trace window
  bool failureShown_ = false;
  bool placed_ = false;
  static constexpr int kFrameAllowance = 32; // screen pixels
};

extern TGatherForm* GatherForm;
