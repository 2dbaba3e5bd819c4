#pragma once
// The gather window: the traces of the current file side by side, trace numbers across and
// time downwards, as wiggles with filled positive lobes or as a grey or red-white-blue image.
//
// View > Gather hands it the trace window's caption (the file last opened) and shows it; it
// reads only the traces in view, through a bounded cache. The trace last Set is picked out;
// a click on a trace sets it in the main window exactly as Set does. A file the loader
// refuses shows the loader's message once, and the window stays empty and usable.
//
// Picks (the toggle or P): Auto picks the whole gather; a click picks the trace at the
// onset the picker finds near the mouse (Shift: exactly at the mouse; where it finds none,
// at the mouse too); a drag picks along the dragged line; a right click or Delete removes;
// Ctrl+Z and Ctrl+Shift+Z undo and redo. Picks made by hand have quality 1. Every file
// picked stays in the session, shown again when its file is.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/gather_chart.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/gather_cache.h"
#include "viewer/session_follower.h"
#include "viewer/state/gather_pick_editor.h"
#include "viewer/state/pick_session.h"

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
  // The trace last Set, to pick out.
  void TraceSet(std::int64_t trace);
  const std::string& FilePath() const { return shownPath_; }
  GatherCache& Cache() { return cache_; }
  // Every shot picked since the program started.
  PickSession& Session() { return session_; }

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
  TGather* Gather1;
  TStatusBar* StatusBar;
  TPrinterSetupDialog* PrinterSetupDialog1;
  TSaveDialog* SavePicksDialog;
  TOpenDialog* OpenPicksDialog;
  TMainMenu* ExportBar;
  TMenuItem* ExportMenu;
  TMenuItem* TracesItem;

  // Export > Traces in view as CSV: a time column, then one column a trace in view.
  void TracesItemClick();
  std::string TracesInViewCsv();

  void LookClick();
  void ScalingClick();
  void btGainUpClick();
  void btGainDownClick();
  void Button1Click();
  void Button2Click();
  void btPrintClick();
  // A click on trace k in the gather: Trace # becomes k and Set is pressed.
  void Gather1TraceClick(std::int64_t trace);
  void cbPicksClick();
  void btAutoClick();
  void btUndoClick();
  void btRedoClick();
  // What the gather's picks-mode gestures do.
  void PickAt(std::int64_t trace, double seconds, bool exact);
  void PickAlong(const GatherLine& line, bool exact);
  void RemovePick(std::int64_t trace);

  // The shown file's shot in the session, nullptr before its first pick.
  PickedShot* Shot();
  // Half the window a click is snapped within: a few pixels of the view, at least a few
  // samples.
  static constexpr double kSnapPixels = 8;
  static constexpr double kSnapSamples = 4;

private:
  void FitOnScreen();
  void ShowGain();
  void ShowMouse(bool inside, std::int64_t trace, double seconds);
  void ShowPicks();
  void ShowPicksMode();
  void Command(GatherCommand command);
  double SnapHalfWindow() const;

  GatherCache cache_;
  PickSession session_;
  GatherPickEditor editor_{session_};
  SessionFollower follower_{*this, [this] { ShowPicks(); }};
  bool mouseInside_ = false;
  std::int64_t mouseTrace_ = -1;
  double mouseSeconds_ = 0;
  std::string requestedPath_; // what View > Gather asked for
  std::string shownPath_;     // what is open (or was refused)
  bool openPending_ = false;
  bool quietOpen_ = false; // the pending open leaves refusals to the trace window
  bool failureShown_ = false;
  bool placed_ = false;
  static constexpr int kFrameAllowance = 32; // screen pixels
};

extern TGatherForm* GatherForm;
