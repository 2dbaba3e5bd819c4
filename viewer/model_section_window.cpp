#include "viewer/model_section_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "model/travel_times.h"
#include "platform/forms/screen.h"
#include "viewer/window_tables.h"

namespace {

using W = TModelSectionForm;

// clang-format off
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {0, 0, 640, 53}, nullptr, "", 0, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"Button1", &W::Button1, &W::Panel1, {4, 2, 75, 25}, "UnZoom", "Restore the original size", 0,
     &W::Button1Click},
    {"Button2", &W::Button2, &W::Panel1, {4, 27, 75, 25}, "Copy", "Copy to clipboard ", 1,
     &W::Button2Click},
    {"btPrint", &W::btPrint, &W::Panel1, {224, 2, 75, 25}, "Print", "Print this", 4,
     &W::btPrintClick},
};
constexpr ControlRow<W, TRadioButton> kRadios[] = {
    {"rdbMetaFile", &W::rdbMetaFile, &W::Panel1, {84, 4, 137, 17}, "Enhanced MetaFile",
     "as enhanced metafile", 2, nullptr},
    {"RadioButton2", &W::RadioButton2, &W::Panel1, {84, 22, 113, 17}, "Bitmap", "as bitmap", 3,
     nullptr},
};
constexpr ControlRow<W, TCheckBox> kChecks[] = {
    {"cbPaths", &W::cbPaths, &W::Panel1, {312, 6, 160, 17}, "First-arrival paths of",
     "Draw the fastest path from the chosen shot to each of its receivers", 5, &W::cbPathsClick},
};
constexpr ControlRow<W, TComboBox> kCombos[] = {
    {"ShotBox", &W::ShotBox, &W::Panel1, {312, 26, 240, 21}, nullptr,
     "The shot whose paths are drawn", 6, nullptr},
};
constexpr ControlRow<W, TChart> kCharts[] = {
    {"Chart1", &W::Chart1, nullptr, {0, 53, 640, 380}, nullptr,
     "L-Mouse to Zoom; R-Mouse to Move.", 0, nullptr},
};
// clang-format on

constexpr TColor kSourceColor = 0x000000D0;   // red
constexpr TColor kReceiverColor = 0x00008000; // green
constexpr TColor kPathColor = 0x00FFFFFF;     // white over every velocity colour
constexpr TColor kOutside = 0x00FFFFFF;
constexpr int kPaletteSteps = 64;

} // namespace

// Slow blue through green and yellow to fast red, as velocity sections are read.
TColor TModelSectionForm::VelocityColor(double fraction) {
  constexpr double stops[][3] = {
      {40, 60, 200}, {40, 170, 230}, {60, 190, 90}, {240, 220, 50}, {220, 60, 40}};
  const double f = std::clamp(fraction, 0.0, 1.0) * 4.0;
  const int i = std::min(3, static_cast<int>(f));
  const double w = f - i;
  const auto mix = [&](int c) {
    return static_cast<TColor>(std::lround(stops[i][c] * (1 - w) + stops[i + 1][c] * w));
  };
  return mix(0) | (mix(1) << 8) | (mix(2) << 16);
}

TModelSectionForm::TModelSectionForm() {
  SetName("ModelSectionForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Model");
  SetBounds(1195, 120, 648, 480);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kChecks);
  BuildControls(*this, *this, kCombos);
  BuildControls(*this, *this, kCharts);
  Chart1->SetAlign(alClient);
  Chart1->SetBevelInner(bvRaised);
  ShotBox->OnChange = [this] { ShotBoxChange(); };
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });

  Chart1->Title.Text.Clear();
  Chart1->Title.Text.Add("Model");
  Chart1->BottomAxis.Title.SetCaption("Position (m)");
  Chart1->LeftAxis.Title.SetCaption("Depth (m)");
  Chart1->LeftAxis.SetInverted(true);
  Chart1->SetView3D(false);
  Chart1->Gradient.SetVisible(false);
  Chart1->SetVisible(true);

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  rdbMetaFile->SetChecked(true);
  OnShow = [this] { Refresh(); };
}

TModelSectionForm::~TModelSectionForm() {
  DestroyComponents();
}

void TModelSectionForm::SetOverlay(const ModelOverlay* overlay,
                                   std::vector<std::string> shotNames) {
  overlay_ = overlay;
  shotNames_ = std::move(shotNames);
  if (Visible())
    Refresh();
}

void TModelSectionForm::ShowWindow() {
  if (!placed_) {
    placed_ = true;
    FitOnWorkArea(*this, kFrameAllowance);
  }
  Show();
  Refresh();
}

TLineSeries* TModelSectionForm::BoundarySeries(std::size_t b) const {
  return b < boundaries_.size() ? boundaries_[b] : nullptr;
}

void TModelSectionForm::Refresh() {
  const bool any = overlay_ != nullptr && overlay_->HasModel();
  const std::size_t count = any ? overlay_->Model().Boundaries.size() : 0;
  if (!any) {
    for (TLineSeries* s : boundaries_)
      s->Clear();
    if (sources_ != nullptr)
      sources_->Clear(), receivers_->Clear();
    Chart1->SetImage({});
    Chart1->SetColorBar({});
    ShowPaths();
    return;
  }
  const model::LayeredModel& m = overlay_->Model();
  const double shift = overlay_->Shift();
  Chart1->Title.Text.Clear();
  Chart1->Title.Text.Add("Model " + overlay_->Path().filename().string());

  // Where to draw: the model's nodes and the survey, in survey positions.
  const model::ModelExtent e = model::NodeExtent(m);
  double left = e.Left - shift, right = e.Right - shift;
  std::vector<double> sourceX, receiverX;
  for (const TravelTimeShot& shot : overlay_->Picks()) {
    sourceX.push_back(shot.SourceX);
    for (const auto& [x, t] : shot.Picks)
      receiverX.push_back(x);
  }
  for (const double x : sourceX)
    left = std::min(left, x), right = std::max(right, x);
  for (const double x : receiverX)
    left = std::min(left, x), right = std::max(right, x);
  if (!(right > left))
    right = left + 1;

  // Boundaries at every node of any boundary, so each polyline and its pinch-outs show.
  std::vector<double> xs{left, right};
  for (const auto& b : m.Boundaries)
    for (const double x : b.X)
      xs.push_back(x - shift);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  double top = std::numeric_limits<double>::infinity(), base = -top;
  for (std::size_t b = 0; b < count; ++b) {
    if (b == boundaries_.size()) {
      auto* s = Chart1->AddSeries(std::make_unique<TLineSeries>());
      s->SetSeriesColor(clBlack);
      boundaries_.push_back(s);
    }
    std::vector<double> x, z;
    for (const double at : xs) {
      if (at < left || at > right)
        continue;
      x.push_back(at);
      z.push_back(model::BoundaryDepthAt(m, b, at + shift));
      top = std::min(top, z.back());
      base = std::max(base, z.back());
    }
    boundaries_[b]->SetTitle("Boundary " + std::to_string(b + 1));
    boundaries_[b]->SetXY(std::move(x), std::move(z));
  }
  for (std::size_t b = count; b < boundaries_.size(); ++b)
    boundaries_[b]->Clear();
  if (!(base > top))
    base = top + 1;

  // Velocity as colour, sampled at the middle of each pixel of the image.
  double vmin = std::numeric_limits<double>::infinity(), vmax = -vmin;
  for (const auto& l : m.Layers)
    for (const auto* line : {&l.Top, &l.Bottom})
      for (const double v : line->Value)
        vmin = std::min(vmin, v), vmax = std::max(vmax, v);
  if (!(vmax > vmin))
    vmax = vmin + 1;
  ChartImage image;
  image.Columns = ImageColumns;
  image.Rows = ImageRows;
  image.X0 = left;
  image.X1 = right;
  image.Y0 = top;
  image.Y1 = base;
  image.Pixels.reserve(std::size_t(ImageColumns) * ImageRows);
  for (int r = 0; r < ImageRows; ++r) {
    const double z = top + (base - top) * (r + 0.5) / ImageRows;
    for (int c = 0; c < ImageColumns; ++c) {
      const double x = left + (right - left) * (c + 0.5) / ImageColumns;
      const auto v = model::VelocityAt(m, x + shift, z);
      image.Pixels.push_back(v ? VelocityColor((*v - vmin) / (vmax - vmin)) : kOutside);
    }
  }
  Chart1->SetImage(std::move(image));
  ChartColorBar bar;
  bar.Visible = true;
  bar.Title = "m/s";
  bar.Min = vmin;
  bar.Max = vmax;
  for (int i = 0; i < kPaletteSteps; ++i)
    bar.Palette.push_back(VelocityColor((i + 0.5) / kPaletteSteps));
  Chart1->SetColorBar(std::move(bar));

  if (sources_ == nullptr) {
    receivers_ = Chart1->AddSeries(std::make_unique<TLineSeries>());
    receivers_->SetSeriesColor(kReceiverColor);
    receivers_->SetPointerVisible(true);
    receivers_->SetLineVisible(false);
    receivers_->SetTitle("Receivers");
    sources_ = Chart1->AddSeries(std::make_unique<TLineSeries>());
    sources_->SetSeriesColor(kSourceColor);
    sources_->SetPointerVisible(true);
    sources_->SetLineVisible(false);
    sources_->SetTitle("Sources");
  }
  // Markers alone, on the surface under each position.
  const auto onSurface = [&](TLineSeries& s, std::vector<double> at) {
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<double> z;
    for (const double v : at)
      z.push_back(model::BoundaryDepthAt(m, 0, v + shift));
    s.SetXY(std::move(at), std::move(z));
  };
  onSurface(*receivers_, receiverX);
  onSurface(*sources_, sourceX);

  std::vector<std::string> items;
  for (std::size_t i = 0; i < overlay_->Picks().size(); ++i)
    items.push_back(i < shotNames_.size() ? shotNames_[i] : "shot " + std::to_string(i + 1));
  const int chosen = ShotBox->ItemIndex();
  ShotBox->SetItems(items);
  ShotBox->SetItemIndex(items.empty() ? -1
                                      : std::clamp(chosen, 0, static_cast<int>(items.size()) - 1));
  ShowPaths();
}

void TModelSectionForm::ShowPaths() {
  pathsShown_ = 0;
  const int shot = ShotBox->ItemIndex();
  if (cbPaths->Checked() && overlay_ != nullptr && overlay_->HasModel() && overlay_->ShiftKept() &&
      shot >= 0 && static_cast<std::size_t>(shot) < overlay_->Picks().size()) {
    const TravelTimeShot& s = overlay_->Picks()[static_cast<std::size_t>(shot)];
    const double shift = overlay_->Shift();
    std::vector<double> receivers;
    for (const auto& [x, t] : s.Picks)
      receivers.push_back(x + shift);
    std::vector<std::vector<model::ModelPoint>> paths;
    if (model::FirstArrivalPaths(overlay_->Model(), s.SourceX + shift, receivers, paths) ==
        model::TravelTimeStatus::Computed) {
      for (const auto& path : paths) {
        if (pathsShown_ == paths_.size()) {
          auto* series = Chart1->AddSeries(std::make_unique<TLineSeries>());
          series->SetSeriesColor(kPathColor);
          series->SetTitle("Path");
          paths_.push_back(series);
        }
        // A series keeps its points by x, so each path is drawn as a run of pieces in x
        // order: a path runs one way along the line, down and back up.
        std::vector<double> x, z;
        for (const model::ModelPoint& p : path) {
          x.push_back(p.X - shift);
          z.push_back(p.Z);
        }
        if (x.size() > 1 && x.front() > x.back()) {
          std::reverse(x.begin(), x.end());
          std::reverse(z.begin(), z.end());
        }
        paths_[pathsShown_++]->SetXY(std::move(x), std::move(z));
      }
    }
  }
  for (std::size_t i = pathsShown_; i < paths_.size(); ++i)
    paths_[i]->Clear();
}

void TModelSectionForm::Button1Click() {
  Chart1->UndoZoom();
}

void TModelSectionForm::Button2Click() {
  if (rdbMetaFile->Checked())
    Chart1->CopyToClipboardMetafile(true);
  else
    Chart1->CopyToClipboardBitmap();
}

void TModelSectionForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Chart1->Print();
}

void TModelSectionForm::cbPathsClick() {
  ShowPaths();
}

void TModelSectionForm::ShotBoxChange() {
  ShowPaths();
}
