#pragma once
// The travel-time window (View > Travel times): the picks of every shot picked since the
// program started against receiver position, one colour a shot, redrawn at every pick edit
// while it is visible.
// For checking picks:
// - a pick's marker is a filled circle at quality 0.5 and above, a hollow one below (hand
//   picks have quality 1); each shot's source is a triangle at time 0; the axes start at 0;
//   the legend lists the shots only, and a model open as one entry for its dashed lines;
// - a left drag over the picks draws a line and reads its apparent velocity and its
//   intercept time at the shot it lies over; Ctrl with the left drag chooses picks by a
//   rubber band, Fit chooses them by a range of positions: a least-squares line over the
//   chosen picks of one shot and side (travel_time_fit.h), with its velocity and intercept
//   and their standard errors, beside the dragged line; Shift with the left drag zooms, the
//   right drag moves;
// - reciprocal pairs (picking/reciprocity.h) are marked with a diamond and listed below the
//   chart with their misfits; pairs beyond the tolerance on a warning colour; selecting a
//   row shows the trace of the pair's first pick, as a click on it does;
// - a click on a pick shows its trace: its file is opened as File > Open would, the trace
//   Set, and the gather window shown.
// Copy and Print as in the chart windows. Files without coordinates or offsets in their
// headers place trace k at k x the spacing typed here.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "picking/reciprocity.h"
#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "viewer/session_follower.h"
#include "viewer/state/pick_session.h"
#include "viewer/state/travel_time_fit.h"
#include "viewer/state/travel_time_line.h"

class TModelOverlay;

class TTravelTimeForm : public TForm {
public:
  TTravelTimeForm();
  ~TTravelTimeForm() override;

  // The session to show (not owned; nullptr shows nothing). It is followed until replaced.
  void SetSession(PickSession* session);
  PickSession* Session() const { return session_; }
  // Shows the window, the first time fitted onto the screen.
  void ShowWindow();

  TPanel* Panel1;
  TButton* Button1; // UnZoom
  TButton* Button2; // Copy
  TRadioButton* rdbMetaFile;
  TRadioButton* RadioButton2;
  TButton* btPrint;
  TLabel* SpacingLabel;
  TEdit* SpacingEdit;
  TButton* btSpacing;
  TLabel* FitLabel;
  TEdit* FitFromEdit;
  TEdit* FitToEdit;
  TButton* btFit;
  TButton* btClearFit;
  TChart* Chart1;
  TPanel* CheckPanel;
  TLabel* FitReading;
  TLabel* PairsLabel;
  TVirtualGrid* PairGrid;
  TStatusBar* StatusBar;
  TPrinterSetupDialog* PrinterSetupDialog1;

  void Button1Click();
  void Button2Click();
  void btPrintClick();
  // StrToFloat of the spacing; a text that is no number raises EConvertError.
  void btSpacingClick();
  // The picks between the two positions typed (StrToFloat, either order), at any time.
  void btFitClick();
  void btClearFitClick();

  // The series of shot i of the session (in its order), the dragged line's, the fitted
  // line's, the sources' and the reciprocal picks'.
  TLineSeries* ShotSeries(std::size_t i) const;
  TLineSeries* LineSeries() const { return lineSeries_; }
  TLineSeries* FitSeries() const { return fitSeries_; }
  TLineSeries* SourceSeries() const { return sourceSeries_; }
  TLineSeries* PairSeries() const { return pairSeries_; }
  // What the line last dragged reads (none before the first drag).
  const LineReading& Reading() const { return reading_; }
  // As the mouse would drag it, in data units: the line, its reading and the status text.
  void DragLine(const TravelTimeLine& line);
  // As a rubber band or Fit would choose: the fit over the picks inside, and its text. False
  // (and no fit) when no pick lies inside.
  bool FitPicks(const FitChoice& choice);
  bool HasFit() const { return hasFit_; }
  const LineFit& Fit() const { return fit_; }
  std::size_t FitShot() const { return selection_.Shot; }
  const picking::ReciprocityReport& Reciprocity() const { return reciprocity_; }
  // A click on the chart's point index of series: the trace of the pick shown (see above).
  void PointClicked(int series, int index);

  // Where the colour of shot i comes from, cycling.
  static TColor ShotColor(std::size_t i);
  // Picks below this quality are drawn hollow.
  static constexpr float kWeakQuality = 0.5f;

  // The Model menu, its lines over the picks and its strip (viewer/model_overlay.h).
  std::unique_ptr<TModelOverlay> Model;
  // The reading and the model's misfit, as the status bar shows them.
  void ShowStatus();

private:
  void Refresh();
  void ShowReading();
  void ShowFit();
  void ShowPairs();
  void ShowTrace(std::size_t shot, std::size_t trace);
  TLineSeries* AddMarkers(TPointer pointer);

  PickSession* session_ = nullptr;
  SessionFollower follower_{*this, [this] { Refresh(); }};
  std::vector<TLineSeries*> shotSeries_;
  std::vector<TravelTimeShot> shots_; // what the series show, for the line's reading
  std::vector<std::vector<std::size_t>> traceOfPoint_; // a shot's chart point to its trace
  TLineSeries* lineSeries_ = nullptr;
  TLineSeries* fitSeries_ = nullptr;
  TLineSeries* sourceSeries_ = nullptr;
  TLineSeries* pairSeries_ = nullptr;
  std::vector<std::pair<std::size_t, std::size_t>> pairPoints_; // shot and trace a diamond
  bool hasLine_ = false;
  TravelTimeLine line_;
  LineReading reading_;
  bool hasFit_ = false;
  FitChoice choice_;
  FitSelection selection_;
  LineFit fit_;
  picking::ReciprocityReport reciprocity_;
  bool placed_ = false;
  static constexpr int kFrameAllowance = 32; // screen pixels
};

extern TTravelTimeForm* TravelTimeForm;
