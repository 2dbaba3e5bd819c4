#include "viewer/trace_window.h"

#include <cstdint>

#include "segy/loaded_trace.h"
#include "segy/sample_time.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : Shared(*this, {"Graph a trace", "Time (sec)", "Amplitudes"}) {
  SetName("Form1");
  SetBounds(102, 448, Width(), Height());
  OnPaint = [this] { FormPaint(); };
}

// The controls' handlers point into Shared, so they go before it does.
TForm1::~TForm1() {
  DestroyComponents();
}

void TForm1::FormPaint() {
  const auto trace = Shared.LoadForPaint(*this, StartTime, EndTime, DeadTraceCheck::Skip);
  if (!trace)
    return;

  TChartSeries* series = Chart1->GetSeries(0);
  series->Clear();
  for (std::int32_t i = trace->FirstIndex; i <= trace->LastIndex; ++i) {
    series->AddXY(SampleTime(*trace, i), static_cast<double>(trace->Samples[i]), "", clTeeColor);
  }
  Chart1->SetVisible(true);
}
