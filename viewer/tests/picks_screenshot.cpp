// Pictures of picking for the README: shows each file in the gather window as View > Gather
// does, picks it with Auto, then shows the travel times with a line dragged over the far
// picks of the first file, and saves both windows.
//
//   picks_screenshot OUT_PREFIX FILE.sgy...   -> OUT_PREFIX_gather.png,
//   OUT_PREFIX_travel_times.png,
//                                                OUT_PREFIX_reduced.png
//
// The last picture is the first file's gather in reduced time at its refractor's 2200 m/s,
// band-passed and under automatic gain, to 0.3 s.
//
// With a window manager running it also closes the gather window with the picks unsaved and
// saves the screen with the question up (OUT_PREFIX_unsaved.png), then answers Cancel.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "platform/forms/application.h"
#include "viewer/gather_window.h"
#include "viewer/startup.h"
#include "viewer/trace_window.h"
#include "viewer/travel_time_window.h"
#include "viewer/wavoview.h"

namespace {

void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    Application->ProcessMessages();
}

bool Save(TForm& form, const std::string& name) {
  return form.Widget()->grab().save(QString::fromStdString(name));
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: picks_screenshot OUT_PREFIX FILE.sgy...\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  Wavoview->Show();
  const std::string prefix = argv[1];
  for (int i = argc - 1; i >= 2; --i) {
    Form1->SetCaption(argv[i]);
    Wavoview->GatherItem->Click();
    Settle(400);
    if (GatherForm->FilePath() != argv[i] || GatherForm->Gather1->TraceCount() == 0) {
      std::fprintf(stderr, "picks_screenshot: %s did not open\n", argv[i]);
      return 1;
    }
    if (!GatherForm->cbPicks->Checked())
      GatherForm->cbPicks->Click();
    GatherForm->btAuto->Click();
    Settle(200);
  }
  // The first breaks come early: the top of the gather, all traces.
  const double traces = double(GatherForm->Gather1->TraceCount());
  GatherForm->Gather1->ZoomTo({{-0.5, traces - 0.5}, {0, 0.3}});
  Settle(200);
  bool ok = Save(*GatherForm, prefix + "_gather.png");

  Wavoview->TravelTimesItem->Click();
  Settle(300);
  // The first file's shot came last; its two farthest picks make the line.
  const PickSession& session = GatherForm->Session();
  const PickedShot& shot = *session.Shots().back();
  const auto geometry = session.Geometry(shot);
  const auto& picks = shot.Edits.Picks();
  std::size_t a = picks.size(), b = picks.size();
  for (std::size_t k = picks.size(); k-- > 0;)
    if (picks[k].Picked) {
      if (b == picks.size())
        b = k;
      else if (b - k >= 6) {
        a = k;
        break;
      }
    }
  if (a < picks.size() && b < picks.size()) {
    TravelTimeForm->DragLine(
        {geometry[a].ReceiverX, picks[a].Time, geometry[b].ReceiverX, picks[b].Time});
    // And the least-squares line over the same run of picks, for its errors.
    (void)TravelTimeForm->FitPicks({geometry[a].ReceiverX, geometry[b].ReceiverX, 0, 10});
  }
  Settle(300);
  ok = Save(*TravelTimeForm, prefix + "_travel_times.png") && ok;
  std::printf("%s\n%s\n%s\n", TravelTimeForm->StatusBar->SimpleText().c_str(),
              TravelTimeForm->FitReading->Caption().c_str(),
              TravelTimeForm->PairsLabel->Caption().c_str());

  GatherForm->Gather1->UndoZoom();
  GatherForm->cbReduced->SetChecked(true);
  GatherForm->VelocityEdit->SetText("2200");
  GatherForm->LimitEdit->SetText("0.3");
  GatherForm->cbBand->SetChecked(true);
  GatherForm->BandLowEdit->SetText("10");
  GatherForm->BandHighEdit->SetText("80");
  GatherForm->cbAgc->SetChecked(true);
  GatherForm->AgcEdit->SetText("0.1");
  GatherForm->btApply->Click();
  GatherForm->rbPositionAxis->Click();
  Settle(300);
  ok = Save(*GatherForm, prefix + "_reduced.png") && ok;
  std::printf("%s\n", GatherForm->StatusBar->SimpleText().c_str());

  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    QTimer::singleShot(700, [&] {
      if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(prefix + "_unsaved.png"));
      if (QWidget* box = QApplication::activeModalWidget())
        box->close();
    });
    GatherForm->Close();
    ok = GatherForm->Visible() && ok; // Cancel keeps it
  }
  return ok ? 0 : 1;
}
