#include "viewer/spectrum_window.h"

#include <cstdint>

#include "segy/loaded_trace.h"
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
  const auto trace = Shared.LoadForPaint(*this, StartTime, EndTime, DeadTraceCheck::Refuse);
  if (!trace)
    return;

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
