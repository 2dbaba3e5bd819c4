// Wavoscan's start-up as main() runs it, without a file, to the main window's first paint:
// the program timed by the start-up benchmark. The Qt application is made first only so
// that the probe can watch for that paint; the rest is the program's own run.
#include <QApplication>
#include <QTimer>

#include "bench/viewer_first_paint.h"
#include "platform/forms/application.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  SignalFirstPaint signal([] { Application->Terminate(); });
  qt.installEventFilter(&signal);
  // A platform that never paints must not hang the benchmark.
  bool painted = true;
  QTimer::singleShot(10000, [&painted] {
    painted = false;
    Application->Terminate();
  });
  const int status = RunWavoscan("");
  return painted ? status : 1;
}
