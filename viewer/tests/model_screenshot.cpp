// Pictures of a model over the picks: picks each file with Auto as the gather window does,
// opens the model in the travel-time window with its residuals, and shows View > Model with
// the paths of the first file's shot; saves both windows.
//
//   model_screenshot OUT_PREFIX MODEL FILE.sgy...
//     -> OUT_PREFIX_model_times.png, OUT_PREFIX_model_section.png
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "platform/forms/application.h"
#include "viewer/gather_window.h"
#include "viewer/model_overlay.h"
#include "viewer/model_section_window.h"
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
  if (argc < 4) {
    std::fprintf(stderr, "usage: model_screenshot OUT_PREFIX MODEL FILE.sgy...\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  Wavoview->Show();
  const std::string prefix = argv[1];
  for (int i = argc - 1; i >= 3; --i) {
    Form1->SetCaption(argv[i]);
    Wavoview->GatherItem->Click();
    Settle(400);
    if (!GatherForm->cbPicks->Checked())
      GatherForm->cbPicks->Click();
    GatherForm->btAuto->Click();
    Settle(200);
  }
  Wavoview->TravelTimesItem->Click();
  Settle(300);
  TravelTimeForm->Model->Open(argv[2]);
  TravelTimeForm->Model->ResidualsItemClick();
  Settle(300);
  bool ok = Save(*TravelTimeForm, prefix + "_model_times.png");
  std::printf("%s\n", TravelTimeForm->StatusBar->SimpleText().c_str());

  TravelTimeForm->Model->SectionItem->Click();
  TModelSectionForm& section = *TravelTimeForm->Model->Section();
  section.ShotBox->SetItemIndex(0);
  section.cbPaths->Click();
  Settle(300);
  ok = Save(section, prefix + "_model_section.png") && ok;
  return ok ? 0 : 1;
}
