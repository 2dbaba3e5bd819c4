// Writes a picture of each of the four windows, with a file opened when one is given, so
// that a person can look at the layout at any scale: window_snapshots OUTDIR [FILE.sgy].
// Run it on a real display (Xvfb with a window manager) to see the frames too.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "platform/forms/forms.h"
#include "viewer/about_box.h"
#include "viewer/spectrum_window.h"
#include "viewer/startup.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

namespace {

// The whole window as the screen shows it, frame included where the window manager draws one.
void Save(TForm& form, const std::string& path) {
  QWidget* w = form.Widget();
  QPixmap picture;
  if (QScreen* screen = w->screen();
      screen != nullptr && !QGuiApplication::platformName().startsWith("offscreen")) {
    const QRect frame = w->frameGeometry();
    picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  }
  if (picture.isNull())
    picture = w->grab();
  if (!picture.save(QString::fromStdString(path + ".png")))
    std::fprintf(stderr, "cannot write %s.png\n", path.c_str());
}

// The chart windows' top strip, magnified three times, where a rounded pixel shows.
void SaveStrip(TChartForm& form, const std::string& path) {
  const int h = form.Chart1->Widget()->y() + 8;
  const QPixmap strip = form.Widget()->grab(QRect(0, 0, form.Widget()->width(), h));
  if (!strip.scaled(strip.size() * 3).save(QString::fromStdString(path + "_strip.png")))
    std::fprintf(stderr, "cannot write %s_strip.png\n", path.c_str());
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_snapshots OUTDIR [FILE.sgy]\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  const std::string out = argv[1];
  Wavoview->Show();
  if (argc > 2) {
    Wavoview->OpenFile(argv[2]);
    Wavoview->btnFFTClick();
  } else {
    Form1->Show();
    Form2->Show();
  }
  QTimer::singleShot(1500, [&] {
    Save(*Wavoview, out + "/wavoview");
    Save(*Form1, out + "/form1");
    Save(*Form2, out + "/form2");
    SaveStrip(*Form1, out + "/form1");
    SaveStrip(*Form2, out + "/form2");
    QTimer::singleShot(500, [&] {
      Save(*AboutBox, out + "/aboutbox");
      AboutBox->SetModalResult(mrOk);
    });
    (void)AboutBox->ShowModal();
    Application->Terminate();
  });
  Application->Run();
  return 0;
}
