#include "viewer/trace_window.h"

#include <cstdint>

#include "segy/loaded_trace.h"
#include "segy/sample_time.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : TChartForm({"Graph a trace", "Time (sec)", "Amplitudes"}) {
  SetName("Form1");
  SetBounds(102, 448, Width(), Height());
  OnPaint = [this] { FormPaint(); };
}

void TForm1::FormPaint() {
  const auto trace = LoadForPaint(DeadTraceCheck::Skip);
  if (!trace)
    return;

  TChartSeries* series = Chart1->GetSeries(0);
  series->Clear();
  for (std::int32_t i = trace->FirstIndex; i <= trace->LastIndex; ++i) {
    series->AddXY(SampleTime(*trace, i), static_cast<double>(trace->Samples[static_cast<std::size_t>(i)]), "", clTeeColor);
  }
  Chart1->SetVisible(true);
}
