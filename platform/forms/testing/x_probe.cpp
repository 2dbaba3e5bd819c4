#include "platform/forms/testing/x_probe.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace desktop_testing {

namespace {
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> Own(T* p) {
  return Reply<T>(p, &std::free);
}

constexpr std::uint32_t kAtomType = XCB_ATOM_ATOM;
constexpr std::uint32_t kCardinalType = XCB_ATOM_CARDINAL;
constexpr std::uint32_t kWindowType = XCB_ATOM_WINDOW;
} // namespace

XProbe::XProbe() {
  int screenIndex = 0;
  c_ = xcb_connect(nullptr, &screenIndex);
  if (!c_ || xcb_connection_has_error(c_)) {
    if (c_)
      xcb_disconnect(c_);
    c_ = nullptr;
    throw std::runtime_error("no X server at DISPLAY");
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  for (int i = 0; i < screenIndex && it.rem; ++i)
    xcb_screen_next(&it);
  root_ = it.data->root;
  // Answers to pings go to the root. Selecting only the substructure mask they are sent with
  // is not enough to get them delivered here next to the window manager's redirect.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                             XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c_);
}

XProbe::~XProbe() {
  if (c_)
    xcb_disconnect(c_);
}

void XProbe::Flush() {
  xcb_flush(c_);
}

std::uint32_t XProbe::Atom(const char* name) {
  auto r = Own(xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::string XProbe::AtomName(std::uint32_t atom) {
  auto r = Own(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
  if (!r)
    return {};
  return std::string(xcb_get_atom_name_name(r.get()),
                     static_cast<size_t>(xcb_get_atom_name_name_length(r.get())));
}

std::vector<std::uint32_t> XProbe::Cardinals(XWindow w, const char* property, std::uint32_t type) {
  auto r = Own(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, 4096),
                                      nullptr));
  std::vector<std::uint32_t> out;
  if (!r || r->format != 32)
    return out;
  auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  out.assign(data, data + xcb_get_property_value_length(r.get()) / 4);
  return out;
}

XRect XProbe::Screen() const {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  for (; it.rem; xcb_screen_next(&it))
    if (it.data->root == root_)
      return {0, 0, it.data->width_in_pixels, it.data->height_in_pixels};
  return {};
}

bool XProbe::WmRunning() {
  return !Cardinals(root_, "_NET_SUPPORTING_WM_CHECK", kWindowType).empty();
}

std::vector<XWindow> XProbe::ClientWindows() {
  return Cardinals(root_, "_NET_CLIENT_LIST", kWindowType);
}

std::vector<XWindow> XProbe::ClientWindowsOf(long pid) {
  std::vector<XWindow> out;
  for (XWindow w : ClientWindows())
    if (Pid(w) == pid)
      out.push_back(w);
  return out;
}

std::optional<long> XProbe::Pid(XWindow w) {
  std::vector<std::uint32_t> v = Cardinals(w, "_NET_WM_PID", kCardinalType);
  if (v.empty())
    return std::nullopt;
  return static_cast<long>(v[0]);
}

std::string XProbe::Title(XWindow w) {
  auto r = Own(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 4096), nullptr));
  if (!r)
    return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

XRect XProbe::ClientGeometry(XWindow w) {
  auto g = Own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
  auto t = Own(
      xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
  if (!g || !t)
    return {};
  return {t->dst_x, t->dst_y, g->width, g->height};
}

std::optional<XFrameExtents> XProbe::FrameExtents(XWindow w) {
  std::vector<std::uint32_t> v = Cardinals(w, "_NET_FRAME_EXTENTS", kCardinalType);
  if (v.size() < 4)
    return std::nullopt;
  return XFrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                       static_cast<int>(v[3])};
}

XRect XProbe::FrameGeometry(XWindow w) {
  XRect r = ClientGeometry(w);
  XFrameExtents e = FrameExtents(w).value_or(XFrameExtents{});
  return {r.x - e.left, r.y - e.top, r.width + e.left + e.right, r.height + e.top + e.bottom};
}

XWmState XProbe::WmState(XWindow w) {
  std::uint32_t type = Atom("WM_STATE");
  std::vector<std::uint32_t> v = Cardinals(w, "WM_STATE", type);
  if (v.empty())
    return XWmState::Unknown;
  switch (v[0]) {
  case 0:
    return XWmState::Withdrawn;
  case 1:
    return XWmState::Normal;
  case 3:
    return XWmState::Iconic;
  default:
    return XWmState::Unknown;
  }
}

bool XProbe::Viewable(XWindow w) {
  auto r = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<std::string> XProbe::AllowedActions(XWindow w) {
  std::vector<std::string> out;
  for (std::uint32_t a : Cardinals(w, "_NET_WM_ALLOWED_ACTIONS", kAtomType))
    out.push_back(AtomName(a));
  return out;
}

std::vector<std::string> XProbe::NetWmState(XWindow w) {
  std::vector<std::string> out;
  for (std::uint32_t a : Cardinals(w, "_NET_WM_STATE", kAtomType))
    out.push_back(AtomName(a));
  return out;
}

std::optional<XWindow> XProbe::TransientFor(XWindow w) {
  std::vector<std::uint32_t> v = Cardinals(w, "WM_TRANSIENT_FOR", kWindowType);
  if (v.empty())
    return std::nullopt;
  return v[0];
}

XProbe::FrameRequest XProbe::RequestedFrame(XWindow w) {
  std::uint32_t type = Atom("_MOTIF_WM_HINTS");
  std::vector<std::uint32_t> v = Cardinals(w, "_MOTIF_WM_HINTS", type);
  FrameRequest r;
  if (v.size() < 3)
    return r;
  constexpr std::uint32_t kFunctions = 1, kDecorations = 2, kAll = 1;
  constexpr std::uint32_t kFuncMinimize = 8, kFuncMaximize = 16;
  constexpr std::uint32_t kDecorMinimize = 32, kDecorMaximize = 64;
  bool minimize = true, maximize = true;
  if ((v[0] & kFunctions) && !(v[1] & kAll)) {
    minimize = minimize && (v[1] & kFuncMinimize);
    maximize = maximize && (v[1] & kFuncMaximize);
  }
  if ((v[0] & kDecorations) && !(v[2] & kAll)) {
    minimize = minimize && (v[2] & kDecorMinimize);
    maximize = maximize && (v[2] & kDecorMaximize);
  }
  r.Minimize = minimize;
  r.Maximize = maximize;
  return r;
}

std::optional<XWindow> XProbe::ActiveWindow() {
  std::vector<std::uint32_t> v = Cardinals(root_, "_NET_ACTIVE_WINDOW", kWindowType);
  if (v.empty() || v[0] == 0)
    return std::nullopt;
  return v[0];
}

bool XProbe::Ping(XWindow w, int timeoutMs, const std::function<void()>& idle) {
  const std::uint32_t protocols = Atom("WM_PROTOCOLS");
  const std::uint32_t ping = Atom("_NET_WM_PING");
  const std::uint32_t stamp = ++pingSerial_;
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = protocols;
  ev.data.data32[0] = ping;
  ev.data.data32[1] = stamp;
  ev.data.data32[2] = w;
  xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  xcb_flush(c_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    while (auto e = Own(xcb_poll_for_event(c_))) {
      if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        continue;
      auto* cm = reinterpret_cast<xcb_client_message_event_t*>(e.get());
      if (cm->type == protocols && cm->data.data32[0] == ping && cm->data.data32[1] == stamp &&
          cm->data.data32[2] == w)
        return true;
    }
    if (xcb_connection_has_error(c_))
      return false;
    if (idle)
      idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void XProbe::RequestIconify(XWindow w) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom("WM_CHANGE_STATE");
  ev.data.data32[0] = 3; // IconicState
  xcb_send_event(c_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c_);
}

void XProbe::RequestMove(XWindow w, int x, int y) {
  // Static gravity: the position asked for is the client's, which leaves no doubt about the
  // frame's share of it.
  constexpr std::uint32_t kStatic = 10;
  constexpr std::uint32_t kXAndY = (1u << 8) | (1u << 9);
  constexpr std::uint32_t kFromUser = 2u << 12;
  XFrameExtents e = FrameExtents(w).value_or(XFrameExtents{});
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom("_NET_MOVERESIZE_WINDOW");
  ev.data.data32[0] = kStatic | kXAndY | kFromUser;
  ev.data.data32[1] = static_cast<std::uint32_t>(x + e.left);
  ev.data.data32[2] = static_cast<std::uint32_t>(y + e.top);
  xcb_send_event(c_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c_);
}

} // namespace desktop_testing
