#include "platform/forms/testing/desktop.h"

#include "platform/forms/form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace desktop_testing {

bool OnDesktop() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return false;
  return Probe().WmRunning();
}

XProbe& Probe() {
  static std::unique_ptr<XProbe> probe = std::make_unique<XProbe>();
  return *probe;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs)
      return done();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

XWindow WindowId(QWidget* window) {
  return static_cast<XWindow>(window->winId());
}

bool AnswersPing(QWidget* window, int timeoutMs) {
  return Probe().Ping(WindowId(window), timeoutMs, [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  });
}

namespace {
double Ratio(QWidget* window) {
  return window->devicePixelRatioF();
}

QRect FromDevice(QWidget* window, const XRect& r) {
  double k = Ratio(window);
  auto s = [k](int v) { return static_cast<int>(std::lround(v / k)); };
  return QRect(s(r.x), s(r.y), s(r.width), s(r.height));
}
} // namespace

bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
         std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

std::string Str(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

bool QtAgrees(QWidget* window) {
  QWindow* native = window->windowHandle();
  if (!native)
    return false;
  QRect server = FromDevice(window, Probe().ClientGeometry(WindowId(window)));
  return Near(window->geometry(), server) && Near(native->geometry(), server);
}

bool WaitForFrame(QWidget* window, int timeoutMs) {
  return WaitUntil(
      [window] {
        if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
          return false;
        XProbe& p = Probe();
        XWindow id = WindowId(window);
        if (p.WmState(id) != XWmState::Normal || !p.Viewable(id) || !p.FrameExtents(id))
          return false;
        return QtAgrees(window);
      },
      timeoutMs);
}

void DragTo(QWidget* window, const QPoint& topLeft) {
  double k = Ratio(window);
  auto device = [k](int v) { return static_cast<int>(std::lround(v * k)); };
  Probe().RequestMove(WindowId(window), device(topLeft.x()), device(topLeft.y()));
}

std::string Describe(QWidget* window) {
  auto str = Str;
  XProbe& p = Probe();
  XWindow id = WindowId(window);
  std::string out = "Qt frame " + str(window->frameGeometry()) + " client " +
                    str(window->geometry()) + "; manager frame " + str(OuterGeometry(window)) +
                    " state " + std::to_string(static_cast<int>(p.WmState(id))) +
                    (p.Viewable(id) ? " viewable" : " unmapped");
  if (std::optional<XFrameExtents> e = p.FrameExtents(id))
    out += " extents " + std::to_string(e->left) + "," + std::to_string(e->right) + "," +
           std::to_string(e->top) + "," + std::to_string(e->bottom);
  return out;
}

bool WaitForFrame(TForm& form, int timeoutMs) {
  return WaitForFrame(form.Widget(), timeoutMs);
}

QRect OuterGeometry(QWidget* window) {
  return FromDevice(window, Probe().FrameGeometry(WindowId(window)));
}
QRect OuterGeometry(TForm& form) {
  return OuterGeometry(form.Widget());
}

QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

std::vector<std::string> AllowedActions(QWidget* window) {
  return Probe().AllowedActions(WindowId(window));
}

bool Allows(QWidget* window, const std::string& action) {
  std::vector<std::string> actions = AllowedActions(window);
  return std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_" + action) != actions.end();
}

bool Iconified(QWidget* window) {
  return Probe().WmState(WindowId(window)) == XWmState::Iconic;
}

QWidget* TransientOwner(QWidget* window) {
  std::optional<XWindow> owner = Probe().TransientFor(WindowId(window));
  if (!owner)
    return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->internalWinId() && WindowId(w) == *owner)
      return w;
  return nullptr;
}

bool AcceptsInput(QWidget* window) {
  if (!window->isVisible() || window->isMinimized() || !window->isEnabled() || Iconified(window))
    return false;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == window)
    return true;
  // Windows that belong to the modal one (its own dialogs) stay usable.
  for (QWindow* w = window->windowHandle(); w; w = w->transientParent())
    if (w == modal->windowHandle())
      return true;
  return false;
}

std::vector<QWidget*> VisibleWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow())
      out.push_back(w);
  return out;
}

QWidget* WaitForModal(int timeoutMs) {
  QWidget* found = nullptr;
  WaitUntil(
      [&found] {
        found = QApplication::activeModalWidget();
        return found && found->isVisible() && WaitForFrame(found, 0);
      },
      timeoutMs);
  return found && found->isVisible() ? found : nullptr;
}

bool SaveScreenshot(const std::string& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return false;
  return screen->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

void ScreenshotIfAsked(const std::string& name) {
  const char* dir = std::getenv("KIT_SCREENSHOT_DIR");
  if (!dir || !*dir)
    return;
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  SaveScreenshot(std::string(dir) + "/" + name + "-x" + (scale && *scale ? scale : "1") + ".png");
}

} // namespace desktop_testing
