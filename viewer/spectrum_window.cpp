#include "viewer/spectrum_window.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "segy/loaded_trace.h"
#include "spectrum/trace_spectrum.h"
#include "viewer/csv_export.h"
#include "viewer/load_message.h"
#include "viewer/save_text.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TChartForm({"Graph a trace spectrum", "Frequency (Hz)", "Power Spectrum"}) {
  SetName("Form2");
  SetCaption("FFT Spectrum");
  SetBounds(646, 443, Width(), Height());
  OnPaint = [this] { FormPaint(); };
  AddShortCut("Ctrl+E", [this] { ExportSpectrum(); });
}

std::string TForm2::ExportText() const {
  const TChartSeries& series = *Chart1->GetSeries(0);
  return csv_export::SpectrumCsv(series.XValues(), series.YValues());
}

void TForm2::ExportSpectrum() {
  if (Chart1->GetSeries(0)->Count() == 0) {
    ShowExportRefusal(kNothingToExport);
    return;
  }
  (void)save_text::SaveAs("spectrum.csv", [this] { return ExportText(); });
}

void TForm2::FormPaint() {
  const auto trace = LoadForPaint(DeadTraceCheck::Refuse);
  if (!trace)
    return;

  const TraceSpectrum spectrum = ComputeTraceSpectrum(*trace, SubWindowCount);
  if (spectrum.Outcome != SpectrumOutcome::Computed) {
    ChartKept(SpectrumFailureReason(spectrum.Outcome), true);
    ShowSpectrumFailure(spectrum.Outcome);
    return;
  }

  std::vector<double> x, y;
  x.reserve(spectrum.Points.size());
  y.reserve(spectrum.Points.size());
  for (const SpectrumPoint& point : spectrum.Points) {
    x.push_back(point.x);
    y.push_back(point.y);
  }
  Chart1->GetSeries(0)->SetXY(std::move(x), std::move(y));
  ChartFilled();
  Chart1->SetVisible(true);
}
