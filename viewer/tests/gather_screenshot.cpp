// Pictures of the gather window for the README: starts the viewer's windows, shows a file
// in the gather window as View > Gather does, and saves the window in each look.
//
//   gather_screenshot FILE.sgy OUT_PREFIX    -> OUT_PREFIX_wiggle.png, OUT_PREFIX_image.png
//
// The window itself is saved (QWidget::grab); with a window manager running, the screen
// around it is saved too (OUT_PREFIX_*_screen.png), frame and all, to check the geometry.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>

#include "platform/forms/application.h"
#include "viewer/gather_window.h"
#include "viewer/startup.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

namespace {

void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    Application->ProcessMessages();
}

bool Save(const std::string& prefix, const char* look) {
  QWidget* window = GatherForm->Widget();
  const bool saved = window->grab().save(QString::fromStdString(prefix + "_" + look + ".png"));
  if (QScreen* screen = window->screen();
      screen != nullptr && qgetenv("QT_QPA_PLATFORM") == "xcb") {
    // The whole screen, cut to the frame: grabWindow's own rectangle mixes units when scaled.
    const QPixmap all = screen->grabWindow(0);
    const double ratio = all.devicePixelRatio();
    const QRect frame = window->frameGeometry().adjusted(-8, -8, 8, 8);
    all.copy(QRect(QPoint(int(frame.x() * ratio), int(frame.y() * ratio)),
                   QSize(int(frame.width() * ratio), int(frame.height() * ratio))))
        .save(QString::fromStdString(prefix + "_" + look + "_screen.png"));
  }
  return saved;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gather_screenshot FILE.sgy OUT_PREFIX\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  Wavoview->Show();
  Form1->SetCaption(argv[1]);
  Wavoview->Edit1->SetText("12");
  Wavoview->btSet->Click();
  Wavoview->GatherItem->Click();
  Settle(600);
  if (GatherForm->FilePath() != argv[1] || GatherForm->Gather1->TraceCount() == 0) {
    std::fprintf(stderr, "gather_screenshot: %s did not open\n", argv[1]);
    return 1;
  }
  const std::string prefix = argv[2];
  bool ok = Save(prefix, "wiggle");
  GatherForm->rbColourImage->Click();
  Settle(300);
  ok = Save(prefix, "image") && ok;
  return ok ? 0 : 1;
}
