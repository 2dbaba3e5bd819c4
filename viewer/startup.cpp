#include "viewer/startup.h"

#include "platform/forms/application.h"
#include "viewer/about_box.h"
#include "viewer/gather_window.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

namespace {
// 32 x 32, 16 colours: the main window's and the application's icon.
#include "viewer/resources/wavoscan.xpm"
} // namespace

void CreateWavoscanForms() {
  Application->SetIcon(wavoscan);
  Application->CreateForm(Wavoview);
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(GatherForm);
}
