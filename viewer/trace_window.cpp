#include "viewer/trace_window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "segy/loaded_trace.h"
#include "segy/parse_trace_number.h"
#include "segy/sample_time.h"
#include "segy/trace_loader.h"
#include "viewer/load_message.h"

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
  const std::string traceText = Label1->Caption();
  const std::int32_t traceNumber = ParseTraceNumber(traceText);
  Chart1->GetSeries(0)->SetTitle("Trace #" + traceText);

  const std::string path = Caption();
  if (path.empty())
    return;

  // Each paint has its own trace: a message box below runs a nested loop in which this
  // window can be painted again.
  auto trace = std::make_unique<LoadedTrace>();
  const LoadStatus status =
      TraceLoader::Load(path, traceNumber, StartTime, EndTime, /*checkDead=*/false, *trace);
  if (status != LoadStatus::Loaded) {
    ShowLoadFailure(status);
    return;
  }

  TChartSeries* series = Chart1->GetSeries(0);
  series->Clear();
  for (std::int32_t i = trace->FirstIndex; i <= trace->LastIndex; ++i) {
    series->AddXY(SampleTime(*trace, i), static_cast<double>(trace->Samples[i]), "", clTeeColor);
  }
  Chart1->SetVisible(true);
}
