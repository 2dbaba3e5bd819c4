#include "viewer/spectrum_window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "segy/loaded_trace.h"
#include "segy/parse_trace_number.h"
#include "segy/trace_loader.h"
#include "spectrum/trace_spectrum.h"
#include "viewer/load_message.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : Shared(*this, {"Graph a trace spectrum", "Frequency (Hz)", "Power Spectrum"}) {
  SetName("Form2");
  SetCaption("FFT Spectrum");
  SetBounds(646, 443, Width(), Height());
  OnPaint = [this] { FormPaint(); };
}

// The controls' handlers point into Shared, so they go before it does.
TForm2::~TForm2() {
  DestroyComponents();
}

void TForm2::FormPaint() {
  const std::string traceText = Label1->Caption();
  const std::int32_t traceNumber = ParseTraceNumber(traceText);
  Chart1->GetSeries(0)->SetTitle("Trace #" + traceText);

  const std::string path = Caption();
  if (path.empty())
    return;

  auto trace = std::make_unique<LoadedTrace>();
  const LoadStatus status =
      TraceLoader::Load(path, traceNumber, StartTime, EndTime, /*checkDead=*/true, *trace);
  if (status != LoadStatus::Loaded) {
    ShowLoadFailure(status);
    return;
  }

  const TraceSpectrum spectrum = ComputeTraceSpectrum(*trace, SubWindowCount);
  if (spectrum.Outcome != SpectrumOutcome::Computed) {
    ShowSpectrumFailure(spectrum.Outcome);
    return;
  }

  TChartSeries* series = Chart1->GetSeries(0);
  series->Clear();
  for (const SpectrumPoint& point : spectrum.Points) {
    series->AddXY(point.x, point.y, "", clTeeColor);
  }
  Chart1->SetVisible(true);
}
