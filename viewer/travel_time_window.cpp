#include "viewer/travel_time_window.h"
#include "viewer/chart_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/forms/screen.h"
#include "viewer/gather_window.h"
#include "viewer/model_overlay.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"
#include "viewer/window_tables.h"

namespace {

using W = TTravelTimeForm;

// clang-format off
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {0, 0, 760, 53}, nullptr, "", 0, nullptr},
};
// Above the status bar: bottom-aligned controls stack by where their bottoms are.
constexpr ControlRow<W, TPanel> kCheckPanels[] = {
    {"CheckPanel", &W::CheckPanel, nullptr, {0, 433, 760, 132}, nullptr, "", -1, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"Button1", &W::Button1, &W::Panel1, {4, 2, 75, 25}, "UnZoom", "Restore the original size", 0,
     &W::Button1Click},
    {"Button2", &W::Button2, &W::Panel1, {4, 27, 75, 25}, "Copy", "Copy to clipboard ", 1,
     &W::Button2Click},
    {"btPrint", &W::btPrint, &W::Panel1, {224, 2, 75, 25}, "Print", "Print this", 4,
     &W::btPrintClick},
    {"btSpacing", &W::btSpacing, &W::Panel1, {468, 27, 48, 25}, "Set",
     "Use this spacing for files without geometry", 6, &W::btSpacingClick},
    {"btFit", &W::btFit, &W::Panel1, {652, 27, 48, 25}, "Fit",
     "A least-squares line over the picks between these positions (or Ctrl+drag a band)", 9,
     &W::btFitClick},
    {"btClearFit", &W::btClearFit, &W::Panel1, {704, 27, 52, 25}, "Clear",
     "Remove the least-squares line", 10, &W::btClearFitClick},
};
constexpr ControlRow<W, TRadioButton> kRadios[] = {
    {"rdbMetaFile", &W::rdbMetaFile, &W::Panel1, {84, 4, 137, 17}, "Enhanced MetaFile",
     "as enhanced metafile", 2, nullptr},
    {"RadioButton2", &W::RadioButton2, &W::Panel1, {84, 22, 113, 17}, "Bitmap", "as bitmap", 3,
     nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"SpacingLabel", &W::SpacingLabel, &W::Panel1, {312, 8, 0, 0}, "Trace spacing (m)", "", -1,
     nullptr},
    {"FitLabel", &W::FitLabel, &W::Panel1, {528, 8, 0, 0}, "Fit positions (m)", "", -1, nullptr},
};
constexpr ControlRow<W, TLabel> kCheckLabels[] = {
    {"FitReading", &W::FitReading, &W::CheckPanel, {6, 4, 0, 0}, "", "", -1, nullptr},
    {"PairsLabel", &W::PairsLabel, &W::CheckPanel, {6, 22, 0, 0}, "", "", -1, nullptr},
};
constexpr ControlRow<W, TEdit> kEdits[] = {
    {"SpacingEdit", &W::SpacingEdit, &W::Panel1, {312, 28, 150, 21}, "1",
     "Metres between traces, for files whose headers hold no coordinates or offsets", 5, nullptr},
    {"FitFromEdit", &W::FitFromEdit, &W::Panel1, {528, 28, 58, 21}, "",
     "From this position (m)", 7, nullptr},
    {"FitToEdit", &W::FitToEdit, &W::Panel1, {590, 28, 58, 21}, "", "To this position (m)", 8,
     nullptr},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 565, 760, 24}, "", "", -1, nullptr},
};
constexpr ControlRow<W, TChart> kCharts[] = {
    {"Chart1", &W::Chart1, nullptr, {0, 53, 760, 380}, nullptr,
     "Drag a line over picks; Ctrl+drag: fit the picks in a band; click a pick: its trace; "
     "Shift+L-Mouse to Zoom; R-Mouse to Move.", 0, nullptr},
};
// clang-format on

// Told apart on white and in print: no yellow, no light grey.
constexpr TColor kShotColors[] = {
    0x000000D0, // red
    0x00C04000, // blue
    0x00008000, // green
    0x00A000A0, // purple
    0x000080FF, // orange
    0x00808000, // teal
    0x00004080, // brown
    0x00FF60A0, // violet
    0x00008080, // olive
    0x00800000, // navy
};

constexpr const char* kNoReading = "Drag a line over picks to read its apparent velocity";
constexpr const char* kNoFit =
    "Ctrl+drag a band over picks, or type two positions and press Fit, for a least-squares line";
constexpr const char* kNoPicksChosen =
    "No line: fewer than two picks of one shot, at two positions, in the band or between the "
    "positions chosen";
constexpr const char* kNoPairs =
    "Reciprocal pairs: none (no pick has its source where another's receiver is, and back)";

const TPointer kGoodPick{TPointerShape::psCircle, true};
const TPointer kWeakPick{TPointerShape::psCircle, false};
constexpr TColor kFitColor = 0x00505050; // dark grey: apart from the dragged line's black
constexpr double kMsPerSecond = 1000;

} // namespace

TTravelTimeForm* TravelTimeForm = nullptr;

TColor TTravelTimeForm::ShotColor(std::size_t i) {
  return kShotColors[i % std::size(kShotColors)];
}

TTravelTimeForm::TTravelTimeForm() {
  SetName("TravelTimeForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Travel times");
  // Below the gather window, clear of the designed windows.
  SetBounds(1195, 720, 768, 620);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kEdits);
  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  StatusBar->SetAutoHint(true); // its hints here, not cut off in the main window's bar
  BuildControls(*this, *this, kCheckPanels);
  CheckPanel->SetAlign(alBottom);
  BuildControls(*this, *this, kCheckLabels);
  PairGrid = new TVirtualGrid(CheckPanel);
  PairGrid->SetName("PairGrid");
  PairGrid->SetAlign(alBottom);
  PairGrid->SetHeight(88);
  PairGrid->SetHint(
      "Reciprocal pairs: a pick from A to B beside the one from B to A; a row shows its first");
  PairGrid->SetColumns({{"Shot", "the first pick's shot", true, 150, true},
                        {"Source (m)", "", true, 80, false},
                        {"Receiver (m)", "", true, 80, false},
                        {"Time (s)", "", true, 80, false},
                        {"Reciprocal shot", "the pick from the receiver back", true, 150, true},
                        {"Time (s)", "", true, 80, false},
                        {"Misfit (ms)", "the second time less the first", true, 80, false}});
  PairGrid->OnCellText = [this](std::int64_t row, int column) -> std::string {
    const auto& pair = reciprocity_.Pairs.at(static_cast<std::size_t>(row));
    const auto name = [this](std::size_t shot) {
      return session_ != nullptr && shot < session_->Shots().size()
                 ? session_->ShotName(*session_->Shots()[shot])
                 : std::string();
    };
    char text[64];
    switch (column) {
    case 0:
      return name(pair.First.Shot);
    case 1:
      std::snprintf(text, sizeof text, "%g", pair.First.SourceX);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%g", pair.First.ReceiverX);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%.4f", pair.First.Time);
      break;
    case 4:
      return name(pair.Second.Shot);
    case 5:
      std::snprintf(text, sizeof text, "%.4f", pair.Second.Time);
      break;
    default:
      std::snprintf(text, sizeof text, "%+.2f", pair.Misfit * kMsPerSecond);
      break;
    }
    return text;
  };
  PairGrid->OnRowMarked = [this](std::int64_t row) {
    return !reciprocity_.Pairs.at(static_cast<std::size_t>(row)).Agrees;
  };
  PairGrid->OnRowSelect = [this](std::int64_t row) {
    const auto& first = reciprocity_.Pairs.at(static_cast<std::size_t>(row)).First;
    ShowTrace(first.Shot, first.Trace);
  };
  BuildControls(*this, *this, kCharts);
  btSpacing->SetDefault(true);

  SetUpChart(*Chart1, {"Travel times", "Receiver position (m)", "Time (sec)", true});
  Chart1->SetOriginShown(true);
  Chart1->SetVisible(true);
  Chart1->OnLineDrag = [this](const ChartLine& l, bool) { DragLine({l.X0, l.Y0, l.X1, l.Y1}); };
  Chart1->OnBandSelect = [this](const ChartRanges& band) {
    (void)FitPicks({band.X.Min, band.X.Max, band.Y.Min, band.Y.Max});
  };
  Chart1->OnPointClick = [this](int series, int index) { PointClicked(series, index); };
  // Made first, so that they stay under the picks: a source at time 0 and the diamonds.
  sourceSeries_ = AddMarkers({TPointerShape::psTriangle, true});
  sourceSeries_->SetTitle("Sources");
  pairSeries_ = AddMarkers({TPointerShape::psDiamond, false});
  pairSeries_->SetTitle("Reciprocal picks");
  pairSeries_->SetSeriesColor(clBlack);

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  rdbMetaFile->SetChecked(true);
  StatusBar->SetSimpleText(kNoReading);
  FitReading->SetCaption(kNoFit);
  PairsLabel->SetCaption(kNoPairs);
  // Keys that do what the title bar's close button does, as in the other windows.
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });
  Model = std::make_unique<TModelOverlay>(*this);
}

TTravelTimeForm::~TTravelTimeForm() {
  SetSession(nullptr);
  DestroyComponents();
}

void TTravelTimeForm::SetSession(PickSession* session) {
  session_ = session;
  if (session_ != nullptr) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", session_->Spacing());
    SpacingEdit->SetText(text);
  }
  follower_.SetSession(session);
}

void TTravelTimeForm::ShowWindow() {
  if (!placed_) {
    placed_ = true;
    FitOnWorkArea(*this, kFrameAllowance);
  }
  Show();
}

TLineSeries* TTravelTimeForm::ShotSeries(std::size_t i) const {
  return i < shotSeries_.size() ? shotSeries_[i] : nullptr;
}

TLineSeries* TTravelTimeForm::AddMarkers(TPointer pointer) {
  auto* series = Chart1->AddSeries(std::make_unique<TLineSeries>());
  series->SetLineVisible(false);
  series->SetPointerVisible(true);
  series->SetPointer(pointer);
  series->SetShowInLegend(false);
  return series;
}

// The series of each shot: its picks in receiver order, unpicked traces as gaps, so a line
// joins neighbouring picks only; a marker a pick by its quality.
void TTravelTimeForm::Refresh() {
  shots_.clear();
  traceOfPoint_.clear();
  std::vector<picking::TravelTime> times;
  sourceSeries_->Clear();
  const std::size_t count = session_ != nullptr ? session_->Shots().size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PickedShot& shot = *session_->Shots()[i];
    const std::vector<picking::TraceGeometry> geometry = session_->Geometry(shot);
    const std::vector<picking::Pick>& picks = shot.Edits.Picks();
    struct Point {
      double X, T;
      TPointer Marker;
      std::size_t Trace;
    };
    std::vector<Point> points;
    TravelTimeShot travel;
    for (std::size_t k = 0; k < picks.size() && k < geometry.size(); ++k) {
      const double at = geometry[k].ReceiverX;
      if (!std::isfinite(at))
        continue;
      const bool picked = picks[k].Picked;
      points.push_back({at, picked ? picks[k].Time : std::numeric_limits<double>::quiet_NaN(),
                        picks[k].Quality >= kWeakQuality ? kGoodPick : kWeakPick, k});
      if (picked) {
        travel.Picks.emplace_back(at, picks[k].Time);
        times.push_back({i, k, geometry[k].SourceX, at, picks[k].Time});
      }
    }
    // In the order the series keeps, so each marker stays with its point.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.X < b.X; });
    std::vector<double> x, t;
    std::vector<TPointer> markers;
    std::vector<std::size_t> traces;
    for (const Point& p : points) {
      x.push_back(p.X);
      t.push_back(p.T);
      markers.push_back(p.Marker);
      traces.push_back(p.Trace);
    }
    if (!geometry.empty()) {
      travel.SourceX = geometry.front().SourceX;
      if (std::isfinite(travel.SourceX) && !travel.Picks.empty())
        sourceSeries_->AddXY(travel.SourceX, 0, session_->ShotName(shot), ShotColor(i));
    }
    shots_.push_back(std::move(travel));
    traceOfPoint_.push_back(std::move(traces));
    if (i == shotSeries_.size()) {
      auto* s = Chart1->AddSeries(std::make_unique<TLineSeries>());
      s->SetSeriesColor(ShotColor(i));
      s->SetPointerVisible(true);
      shotSeries_.push_back(s);
    }
    shotSeries_[i]->SetTitle(session_->ShotName(shot));
    shotSeries_[i]->SetXY(std::move(x), std::move(t));
    shotSeries_[i]->SetPointers(std::move(markers));
    shotSeries_[i]->SetShowInLegend(true);
  }
  for (std::size_t i = count; i < shotSeries_.size(); ++i) {
    shotSeries_[i]->Clear();
    shotSeries_[i]->SetShowInLegend(false); // a shot no longer there
  }
  reciprocity_ = picking::FindReciprocalPairs(times);
  ShowPairs();
  Model->ShotsChanged(shots_);
  if (hasLine_)
    DragLine(line_);
  if (hasFit_ && !FitPicks(choice_))
    btClearFitClick();
}

void TTravelTimeForm::DragLine(const TravelTimeLine& line) {
  line_ = line;
  hasLine_ = true;
  if (lineSeries_ == nullptr) {
    lineSeries_ = Chart1->AddSeries(std::make_unique<TLineSeries>());
    lineSeries_->SetSeriesColor(clBlack);
    lineSeries_->SetTitle("Line");
    lineSeries_->SetShowInLegend(false);
  }
  lineSeries_->SetXY({line.X0, line.X1}, {line.T0, line.T1});
  reading_ = ReadTravelTimeLine(line, shots_);
  ShowReading();
}

void TTravelTimeForm::ShowReading() {
  std::string text;
  char part[160];
  if (reading_.HasVelocity) {
    std::snprintf(part, sizeof part, "Apparent velocity %.0f m/s", reading_.Velocity);
    text = part;
  } else {
    text = "Apparent velocity: none (a level line)";
  }
  if (reading_.HasShot && session_ != nullptr && reading_.Shot < session_->Shots().size()) {
    std::snprintf(part, sizeof part, "   Intercept %.4f s at the source of %s (x = %g m)",
                  reading_.Intercept, session_->ShotName(*session_->Shots()[reading_.Shot]).c_str(),
                  reading_.SourceX);
    text += part;
  }
  StatusBar->SetSimpleText(Model->StatusText() + text);
}

void TTravelTimeForm::ShowStatus() {
  if (hasLine_)
    ShowReading();
  else
    StatusBar->SetSimpleText(Model->StatusText() + kNoReading);
}

bool TTravelTimeForm::FitPicks(const FitChoice& choice) {
  FitSelection selection;
  LineFit fit;
  // A choice that fits nothing takes the old line away: it no longer answers what was asked.
  if (!SelectForFit(choice, shots_, selection) ||
      FitTravelTimes(selection.Picks, shots_[selection.Shot].SourceX, fit) != FitOutcome::Fitted) {
    btClearFitClick();
    FitReading->SetCaption(kNoPicksChosen);
    return false;
  }
  const double source = shots_[selection.Shot].SourceX;
  hasFit_ = true;
  choice_ = choice;
  selection_ = std::move(selection);
  fit_ = fit;
  if (fitSeries_ == nullptr) {
    fitSeries_ = Chart1->AddSeries(std::make_unique<TLineSeries>());
    fitSeries_->SetSeriesColor(kFitColor);
    fitSeries_->SetTitle("Least-squares line");
    fitSeries_->SetShowInLegend(false);
  }
  // Over the picks it was fitted to, and on to the source where the intercept is read.
  double lo = source, hi = source;
  for (const auto& pick : selection_.Picks) {
    lo = std::min(lo, pick.first);
    hi = std::max(hi, pick.first);
  }
  const auto at = [&](double x) { return fit_.Intercept + fit_.Slope * (x - source); };
  fitSeries_->SetXY({lo, hi}, {at(lo), at(hi)});
  ShowFit();
  return true;
}

void TTravelTimeForm::ShowFit() {
  const std::string name = session_ != nullptr && selection_.Shot < session_->Shots().size()
                               ? session_->ShotName(*session_->Shots()[selection_.Shot])
                               : std::string();
  char text[240];
  if (!fit_.HasVelocity) {
    std::snprintf(text, sizeof text, "Fit of %zu picks of %s: level, no velocity", fit_.Picks,
                  name.c_str());
  } else if (fit_.HasErrors) {
    std::snprintf(text, sizeof text,
                  "Fit of %zu picks of %s: %.0f \u00b1 %.0f m/s, intercept %.4f \u00b1 %.4f s at "
                  "x = %g m, RMS %.2f ms",
                  fit_.Picks, name.c_str(), fit_.Velocity, fit_.VelocityError, fit_.Intercept,
                  fit_.InterceptError, fit_.SourceX, fit_.RmsResidual * kMsPerSecond);
  } else {
    std::snprintf(text, sizeof text,
                  "Fit of 2 picks of %s: %.0f m/s, intercept %.4f s at x = %g m (no uncertainty "
                  "from two picks)",
                  name.c_str(), fit_.Velocity, fit_.Intercept, fit_.SourceX);
  }
  FitReading->SetCaption(text);
}

void TTravelTimeForm::ShowPairs() {
  // Both ends of each pair, in the x order the series keeps, each with its pick's owner.
  struct End {
    double X, T;
    std::size_t Shot, Trace;
  };
  std::vector<End> ends;
  for (const auto& pair : reciprocity_.Pairs)
    for (const picking::TravelTime& end : {pair.First, pair.Second})
      ends.push_back({end.ReceiverX, end.Time, end.Shot, end.Trace});
  std::stable_sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.X < b.X; });
  std::vector<double> x, t;
  pairPoints_.clear();
  for (const End& end : ends) {
    x.push_back(end.X);
    t.push_back(end.T);
    pairPoints_.emplace_back(end.Shot, end.Trace);
  }
  pairSeries_->SetXY(std::move(x), std::move(t));

  PairGrid->SetRowCount(static_cast<std::int64_t>(reciprocity_.Pairs.size()));
  const picking::ReciprocitySummary& sum = reciprocity_.Summary;
  if (sum.Pairs == 0) {
    PairsLabel->SetCaption(kNoPairs);
    return;
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "Reciprocal pairs: %zu, RMS misfit %.2f ms, largest %.2f ms, %zu beyond %.1f ms",
                sum.Pairs, sum.RmsMisfit * kMsPerSecond, sum.LargestMisfit * kMsPerSecond,
                sum.Disagreeing, picking::ReciprocitySettings{}.TimeTolerance * kMsPerSecond);
  PairsLabel->SetCaption(text);
}

void TTravelTimeForm::PointClicked(int series, int index) {
  const TChartSeries* clicked = Chart1->GetSeries(series);
  if (clicked == nullptr || index < 0)
    return;
  const auto k = static_cast<std::size_t>(index);
  if (clicked == pairSeries_) {
    if (k < pairPoints_.size())
      ShowTrace(pairPoints_[k].first, pairPoints_[k].second);
    return;
  }
  for (std::size_t s = 0; s < shotSeries_.size() && s < traceOfPoint_.size(); ++s)
    if (clicked == shotSeries_[s] && k < traceOfPoint_[s].size())
      ShowTrace(s, traceOfPoint_[s][k]);
}

void TTravelTimeForm::ShowTrace(std::size_t shot, std::size_t trace) {
  if (session_ == nullptr || shot >= session_->Shots().size())
    return;
  const std::string file = session_->Shots()[shot]->File;
  if (Form1->Caption() != file)
    Wavoview->OpenFile(file);
  if (Form1->Caption() != file)
    return; // refused, and told
  // The pick's trace counts within its shot; Trace # counts the file's traces.
  Wavoview->Edit1->SetText(
      std::to_string(session_->Shots()[shot]->FirstTrace + static_cast<std::int64_t>(trace)));
  Wavoview->btSet->Click();
  if (!GatherForm->Visible() || GatherForm->FilePath() != file)
    Wavoview->GatherItem->Click();
}

void TTravelTimeForm::btFitClick() {
  const double from = StrToFloat(FitFromEdit->Text());
  const double to = StrToFloat(FitToEdit->Text());
  const double inf = std::numeric_limits<double>::infinity();
  (void)FitPicks({from, to, -inf, inf});
}

void TTravelTimeForm::btClearFitClick() {
  hasFit_ = false;
  if (fitSeries_ != nullptr)
    fitSeries_->Clear();
  FitReading->SetCaption(kNoFit);
}

void TTravelTimeForm::Button1Click() {
  Chart1->UndoZoom();
}

void TTravelTimeForm::Button2Click() {
  if (rdbMetaFile->Checked())
    Chart1->CopyToClipboardMetafile(true);
  else
    Chart1->CopyToClipboardBitmap();
}

void TTravelTimeForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Chart1->Print();
}

void TTravelTimeForm::btSpacingClick() {
  const double metres = StrToFloat(SpacingEdit->Text());
  if (session_ != nullptr)
    session_->SetSpacing(metres);
}
