// Test support for windows of this process on a real desktop (scripts/with-desktop: Xvfb with
// a window manager), where the manager adds frames, places windows and may iconify them.
//
// Geometry from Qt is in device-independent pixels; the probe (x_probe.h) reads device pixels.
// Every wait is bounded and processes Qt's events meanwhile.
#pragma once

#include "platform/forms/testing/x_probe.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TForm;

namespace desktop_testing {

// True on the xcb platform with a window manager running; desktop tests skip otherwise.
bool OnDesktop();
// The probe for this process's X server (one per process).
XProbe& Probe();

// Processes events until done() holds or timeoutMs passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Qt has caught up with the X server: the widget and its native window both place the client
// where the server has it. Qt lags behind the window manager by the events it has not read
// yet, and meanwhile may hold an older size in the native window alone; whatever this process
// asks from that view (a move carries the size too) undoes what the manager did.
bool QtAgrees(QWidget* window);
// Waits until the window is mapped, managed in the normal state, its frame is known
// (_NET_FRAME_EXTENTS) and Qt agrees with the manager (QtAgrees).
bool WaitForFrame(QWidget* window, int timeoutMs = 5000);
bool WaitForFrame(TForm& form, int timeoutMs = 5000);
// What Qt and the window manager say of the window, for failure messages.
std::string Describe(QWidget* window);

// The outer geometry, frame included, as the window manager has it, in device-independent
// pixels (to within a pixel at fractional ratios). Qt's own frameGeometry can be stale after
// a window is shown again, which is why this asks the manager.
QRect OuterGeometry(QWidget* window);
QRect OuterGeometry(TForm& form);
// Equal to within a pixel on every edge.
bool Near(const QRect& a, const QRect& b);
std::string Str(const QRect& r);
// The screen's available area in device-independent pixels.
QRect ScreenArea();

XWindow WindowId(QWidget* window);
// The user drags the window by its title bar until its frame's top left corner is at topLeft
// (device-independent pixels): the window manager moves it, the program asks nothing.
void DragTo(QWidget* window, const QPoint& topLeft);
// The window answers the window manager's _NET_WM_PING (this process's events run meanwhile).
bool AnswersPing(QWidget* window, int timeoutMs = 2000);
// The window manager's view: allowed actions, _NET_WM_STATE, iconified, transient owner.
std::vector<std::string> AllowedActions(QWidget* window);
bool Allows(QWidget* window, const std::string& action); // "MINIMIZE", "MAXIMIZE", "CLOSE"
bool Iconified(QWidget* window);
QWidget* TransientOwner(QWidget* window);

// A window the user can work in: shown, not iconified, enabled, and not blocked by a modal
// window other than itself.
bool AcceptsInput(QWidget* window);
// The visible top-level windows of this process.
std::vector<QWidget*> VisibleWindows();

// The modal box on screen, once one is (its nested loop runs while this waits).
QWidget* WaitForModal(int timeoutMs = 5000);

// Saves the whole screen as PNG; false on failure.
bool SaveScreenshot(const std::string& path);
// With KIT_SCREENSHOT_DIR set, saves the screen there as <name>-x<scale>.png, to look at.
void ScreenshotIfAsked(const std::string& name);

} // namespace desktop_testing
