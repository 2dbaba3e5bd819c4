#include "viewer/startup.h"

#include <QTimer>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/forms/application.h"
#include "viewer/about_box.h"
#include "viewer/gather_window.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

namespace {
// 32 x 32, 16 colours: the main window's and the application's icon.
#include "viewer/resources/wavoscan.xpm"

void OpenDroppedFiles(const std::vector<std::string>& paths) {
  Wavoview->OpenFile(paths.front());
}
} // namespace

void CreateWavoscanForms() {
  Application->SetIcon(wavoscan);
  Application->CreateForm(Wavoview);
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(GatherForm);
  for (TForm* form : std::initializer_list<TForm*>{Wavoview, AboutBox, Form1, Form2, GatherForm})
    form->OnDropFiles = OpenDroppedFiles;
}

int RunWavoscan(const std::string& file) {
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  if (!file.empty()) {
    // The path the open dialog would give: absolute, but not resolved, as typed.
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error)
      path = file;
    // Once the loop runs, so that the main window is up and the trace window comes in front
    // of it, as after File > Open.
    QTimer::singleShot(0, [path = path.string()] {
      CallHandler([&path] { Wavoview->OpenFile(path); });
    });
  }
  Application->Run();
  return 0;
}
