#include "viewer/trace_window.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "segy/loaded_trace.h"
#include "segy/sample_time.h"
#include "viewer/csv_export.h"
#include "viewer/save_text.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : TChartForm({"Graph a trace", "Time (sec)", "Amplitudes"}) {
  SetName("Form1");
  SetBounds(102, 448, Width(), Height());
  OnPaint = [this] { FormPaint(); };
  AddShortCut("Ctrl+E", [this] { ExportSamples(); });
}

std::string TForm1::ExportText() const {
  const TChartSeries& series = *Chart1->GetSeries(0);
  return csv_export::SamplesCsv(clock_, firstIndex_, series.YValues());
}

void TForm1::ExportSamples() {
  if (Chart1->GetSeries(0)->Count() == 0) {
    ShowExportRefusal(kNothingToExport);
    return;
  }
  (void)save_text::SaveAs("samples.csv", [this] { return ExportText(); });
}

void TForm1::FormPaint() {
  const auto trace = LoadForPaint(DeadTraceCheck::Skip);
  if (!trace)
    return;

  // Filled in one step: one redraw for the whole trace, not one per sample.
  const std::int32_t first = trace->FirstIndex;
  const std::size_t count =
      trace->LastIndex >= first ? static_cast<std::size_t>(trace->LastIndex - first) + 1 : 0;
  std::vector<double> x(count), y(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::int32_t i = first + static_cast<std::int32_t>(k);
    x[k] = SampleTime(*trace, i);
    y[k] = static_cast<double>(trace->Samples[static_cast<std::size_t>(i)]);
  }
  Chart1->GetSeries(0)->SetXY(std::move(x), std::move(y));
  // The interval is whole microseconds in the file, so the rounding only undoes the scaling.
  clock_ = {(std::int64_t{trace->DelayTime} + trace->ExtraDelay) * 1000,
            std::llround(trace->SampleInterval * 1e6)};
  firstIndex_ = first;
  ChartFilled();
  Chart1->SetVisible(true);
}
