// Windows as the window manager sees them, read over a connection of our own to the X server
// of DISPLAY: frames, states, allowed actions, transients, and whether a client still answers.
// Needs no Qt, so a test can watch another process's windows with it.
//
// Coordinates are device pixels of the X screen, relative to the root window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace desktop_testing {

using XWindow = std::uint32_t;

struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool intersects(const XRect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
};

struct XFrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// ICCCM WM_STATE.
enum class XWmState { Withdrawn = 0, Normal = 1, Iconic = 3, Unknown = -1 };

class XProbe {
public:
  // Connects to DISPLAY; throws std::runtime_error when there is no X server.
  XProbe();
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  XWindow Root() const { return root_; }
  XRect Screen() const;
  // A window manager runs (it has set _NET_SUPPORTING_WM_CHECK on the root).
  bool WmRunning();
  // The managed client windows, oldest first (_NET_CLIENT_LIST).
  std::vector<XWindow> ClientWindows();
  // Those of the process pid (_NET_WM_PID).
  std::vector<XWindow> ClientWindowsOf(long pid);
  std::optional<long> Pid(XWindow w);
  std::string Title(XWindow w);
  // The client area, and the whole window with the manager's frame (_NET_FRAME_EXTENTS).
  XRect ClientGeometry(XWindow w);
  std::optional<XFrameExtents> FrameExtents(XWindow w);
  XRect FrameGeometry(XWindow w);
  XWmState WmState(XWindow w);
  bool Viewable(XWindow w);
  // Atom names of _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_MINIMIZE", ...) and _NET_WM_STATE
  // ("_NET_WM_STATE_MODAL", "_NET_WM_STATE_HIDDEN", ...).
  std::vector<std::string> AllowedActions(XWindow w);
  std::vector<std::string> NetWmState(XWindow w);
  std::optional<XWindow> TransientFor(XWindow w);
  // What the client asks of the frame (_MOTIF_WM_HINTS): whether it wants a minimise and a
  // maximise button or function. Managers differ in how far they follow it.
  struct FrameRequest {
    bool Minimize = true, Maximize = true;
  };
  FrameRequest RequestedFrame(XWindow w);
  std::optional<XWindow> ActiveWindow();
  // Sends _NET_WM_PING and waits for the client's answer; false when none came in time.
  // idle runs while waiting (the client may be this very process).
  bool Ping(XWindow w, int timeoutMs, const std::function<void()>& idle = {});
  // Asks the manager to iconify the window, as a task bar or the frame's button does.
  void RequestIconify(XWindow w);
  // Asks the manager to move the window's frame to x, y as a drag of its title bar does: the
  // manager moves it, the client asks for nothing (_NET_MOVERESIZE_WINDOW from the user).
  void RequestMove(XWindow w, int x, int y);
  void Flush();

private:
  std::uint32_t Atom(const char* name);
  std::string AtomName(std::uint32_t atom);
  std::vector<std::uint32_t> Cardinals(XWindow w, const char* property, std::uint32_t type);

  xcb_connection_t* c_ = nullptr;
  XWindow root_ = 0;
  std::uint32_t pingSerial_ = 1;
};

} // namespace desktop_testing
