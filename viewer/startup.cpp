#include "viewer/startup.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/forms/after_first_paint.h"
#include "platform/forms/application.h"
#include "viewer/about_box.h"
#include "viewer/gather_window.h"
#include "viewer/headers_window.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/travel_time_window.h"
#include "viewer/version.h"
#include "viewer/wavoview.h"

namespace {
// 32 x 32, 16 colours: the main window's and the application's icon.
#include "viewer/resources/wavoscan.xpm"

void OpenDroppedFiles(const std::vector<std::string>& paths) {
  Wavoview->OpenFile(paths.front());
}

void CreateMainForm() {
  Application->SetIcon(wavoscan);
  Application->CreateForm(Wavoview);
  Wavoview->OnDropFiles = OpenDroppedFiles;
}

void CreateHiddenForms() {
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(GatherForm);
  Application->CreateForm(HeadersForm);
  Application->CreateForm(TravelTimeForm);
  TravelTimeForm->SetSession(&GatherForm->Session());
  for (TForm* form : std::initializer_list<TForm*>{AboutBox, Form1, Form2, GatherForm, HeadersForm,
                                                   TravelTimeForm})
    form->OnDropFiles = OpenDroppedFiles;
}

// The hidden windows (the three, then the gather window) are not needed for the main
// window's first paint, which is what the user waits for. They are made, in their order,
// right after that paint, or before the first input if any comes sooner, so that no handler
// ever runs without them; nothing once the forms are gone: the program is ending.
void CreateHiddenFormsIfRunning() {
  if (Wavoview != nullptr)
    CreateHiddenForms();
}
} // namespace

void CreateWavoscanForms() {
  CreateMainForm();
  CreateHiddenForms();
}

int RunWavoscan(const std::string& file) {
  TApplication application;
  Application->Initialize();
  Application->SetVersion(WavoscanVersion);
  CreateMainForm();
  TAfterFirstPaint hidden(*Wavoview, CreateHiddenFormsIfRunning);
  if (!file.empty()) {
    // The path the open dialog would give: absolute, but not resolved, as typed.
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error)
      path = file;
    // Once the loop runs, so that the main window is up and the trace window comes in front
    // of it, as after File > Open.
    PostCall([&hidden, path = path.string()] {
      hidden.Run();
      CallHandler([&path] { Wavoview->OpenFile(path); });
    });
  }
  Application->Run();
  return 0;
}
