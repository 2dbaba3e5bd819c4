#pragma once
// The travel-time window (View > Travel times): the picks of every shot picked since the
// program started against receiver position, one colour a shot, redrawn at every pick edit
// while it is visible.
// A left drag over the picks draws a line and reads its apparent velocity and its intercept
// time at the shot it lies over; Shift with the left drag zooms, the right drag moves.
// Copy and Print as in the chart windows. Files without coordinates or offsets in their
// headers place trace k at k x the spacing typed here.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "viewer/session_follower.h"
#include "viewer/state/pick_session.h"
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
  TChart* Chart1;
  TStatusBar* StatusBar;
  TPrinterSetupDialog* PrinterSetupDialog1;

  void Button1Click();
  void Button2Click();
  void btPrintClick();
  // StrToFloat of the spacing; a text that is no number raises EConvertError.
  void btSpacingClick();

  // The series of shot i of the session (in its order), and the dragged line's.
  TLineSeries* ShotSeries(std::size_t i) const;
  TLineSeries* LineSeries() const { return lineSeries_; }
  // What the line last dragged reads (none before the first drag).
  const LineReading& Reading() const { return reading_; }
  // As the mouse would drag it, in data units: the line, its reading and the status text.
  void DragLine(const TravelTimeLine& line);

  // Where the colour of shot i comes from, cycling.
  static TColor ShotColor(std::size_t i);

  // The Model menu, its lines over the picks and its strip (viewer/model_overlay.h).
  std::unique_ptr<TModelOverlay> Model;
  // The reading and the model's misfit, as the status bar shows them.
  void ShowStatus();

private:
  void Refresh();
  void ShowReading();

  PickSession* session_ = nullptr;
  SessionFollower follower_{*this, [this] { Refresh(); }};
  std::vector<TLineSeries*> shotSeries_;
  std::vector<TravelTimeShot> shots_; // what the series show, for the line's reading
  TLineSeries* lineSeries_ = nullptr;
  bool hasLine_ = false;
  TravelTimeLine line_;
  LineReading reading_;
  bool placed_ = false;
  static constexpr int kFrameAllowance = 32; // screen pixels
};

extern TTravelTimeForm* TravelTimeForm;
