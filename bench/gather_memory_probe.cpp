// Scrolls the gather through a whole file at 1600 x 900, a view of 400 traces a step, and
// prints the process's peak resident memory ("peak_kb N"). With --baseline it draws only the
// first view: the floor of a process that has Qt, the file and one view.
#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/chart/gather_chart.h"
#include "viewer/gather_cache.h"

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const bool baseline = argc > 2 && std::strcmp(argv[2], "--baseline") == 0;
  GatherCache cache;
  if (cache.Open(argv[1]) != LoadStatus::Loaded)
    return 1;
  TGather gather(nullptr);
  gather.SetSource(&cache);
  QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
  const QRectF area(0, 0, 1600, 900);
  const double width = 400;
  gather.ZoomTo({{-0.5, width - 0.5}, gather.AutoRanges().Y});
  long steps = 0;
  do {
    QPainter p(&image);
    gather.Render(p, area);
    p.end();
    gather.ScrollBy(width, 0);
    ++steps;
  } while (!baseline && gather.Ranges().X.Max < double(cache.TraceCount()) - 1);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_kb %ld steps %ld read %lld held_kb %zu\n", usage.ru_maxrss, steps,
              static_cast<long long>(cache.TracesRead()), cache.BytesHeld() / 1024);
  return cache.TakeFailure() == LoadStatus::Loaded ? 0 : 1;
}
