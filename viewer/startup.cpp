#include "viewer/startup.h"

#include "platform/forms/application.h"
#include "viewer/about_box.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

void CreateWavoscanForms() {
  Application->CreateForm(Wavoview);
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
}
