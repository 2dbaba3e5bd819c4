// The real Wavoscan, started as a program on a real desktop (scripts/with-desktop): its
// windows where the window manager has them, its boxes, and a monkey of random clicks, drags,
// keys and texts that must never crash it, hang it, or leave it with no window that takes
// input. Input goes through the X server (XTest, by xdotool), so the manager sees it all.
#include "files/testing/scratch_folder.h"
#include "platform/forms/testing/desktop.h"
#include "platform/forms/testing/x_probe.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace desktop_testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Device pixels per logical pixel of the desktop the test runs on.
int Ratio() {
  const char* s = std::getenv("QT_SCALE_FACTOR");
  return s && *s ? std::max(1, std::atoi(s)) : 1;
}

// A design rectangle at ppi as the program lays it out (logical 96 dpi, edges scaled), in
// device pixels.
XRect Designed(int left, int top, int width, int height, int ppi) {
  auto px = [ppi](int v) { return static_cast<int>(std::lround(v * 96.0 / ppi)) * Ratio(); };
  return {px(left), px(top), px(left + width) - px(left), px(top + height) - px(top)};
}

std::string Str(const XRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// Equal to within the rounding of one logical pixel.
bool Near(const XRect& a, const XRect& b) {
  int tol = Ratio() + 1;
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol &&
         std::abs(a.right() - b.right()) <= tol && std::abs(a.bottom() - b.bottom()) <= tol;
}

// Bounded: xdotool waits without end for a window that never becomes active.
bool Xdo(const std::string& args) {
  return std::system(("timeout 3 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Wavoscan as a child process, with a private, empty HOME.
class Program {
public:
  Program(const fs::path& home, const fs::path& work) : home_(home), work_(work) { Start(); }
  ~Program() { Stop(); }

  void Start() {
    log_ = work_ / ("wavoscan-" + std::to_string(++runs_) + ".log");
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      if (chdir(work_.c_str()) != 0)
        _exit(126);
      setenv("HOME", home_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (home_ / ".cache").c_str(), 1);
      setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
      execl(KIT_WAVOSCAN, KIT_WAVOSCAN, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The raw wait status once the program has ended.
  std::optional<int> Ended() {
    if (pid_ <= 0)
      return status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = status;
    }
    return pid_ <= 0 ? status_ : std::nullopt;
  }

  void Stop() {
    if (pid_ <= 0)
      return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && !Ended(); ++i)
      Sleep(20);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  long Pid() const { return pid_; }
  int Runs() const { return runs_; }
  std::string LogTail() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    std::string all = s.str();
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
  }

private:
  fs::path home_, work_, log_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  int runs_ = 0;
};

std::string Describe(int status) {
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The program's windows the user can see: mapped and not iconified.
std::vector<XWindow> ShownWindows(XProbe& x, long pid) {
  std::vector<XWindow> out;
  for (XWindow w : x.ClientWindowsOf(pid))
    if (x.Viewable(w) && x.WmState(w) == XWmState::Normal)
      out.push_back(w);
  return out;
}

bool IsModal(XProbe& x, XWindow w) {
  std::vector<std::string> s = x.NetWmState(w);
  return std::find(s.begin(), s.end(), "_NET_WM_STATE_MODAL") != s.end();
}

// Waits for a shown, framed window of the program whose title passes the test.
template <class Pred>
std::optional<XWindow> WaitWindow(XProbe& x, long pid, Pred pred, int ms = 8000) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    for (XWindow w : ShownWindows(x, pid))
      if (x.FrameExtents(w) && pred(x.Title(w), w))
        return w;
    Sleep(20);
  }
  return std::nullopt;
}

std::optional<XWindow> WaitTitled(XProbe& x, long pid, const std::string& title, int ms = 8000) {
  return WaitWindow(
      x, pid, [&](const std::string& t, XWindow) { return t == title; }, ms);
}

// The window's frame once it has stopped moving.
XRect SettledFrame(XProbe& x, XWindow w) {
  XRect last = x.FrameGeometry(w);
  for (int i = 0; i < 40; ++i) {
    Sleep(50);
    XRect now = x.FrameGeometry(w);
    if (Near(now, last) && now.x == last.x && now.y == last.y && now.width == last.width &&
        now.height == last.height)
      return now;
    last = now;
  }
  return last;
}

bool Activate(XWindow w) {
  return Xdo("windowactivate --sync " + std::to_string(w));
}
// As a click on a window would: the manager may refuse a window a modal box blocks.
void Raise(XWindow w) {
  Xdo("windowactivate " + std::to_string(w));
  Sleep(30);
}

void OpenFile(const std::string& path) {
  Xdo("key alt+f");
  Sleep(100);
  Xdo("key o");
  Sleep(300);
  Xdo("type --delay 2 " + Quoted(path));
  Xdo("key Return");
}

class WavoscanDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
    fs::create_directories(home.Path());
    fs::create_directories(work.Path());
    // A broken file: the header and the first trace, then the file ends.
    std::ifstream in(fs::path(KIT_EXAMPLES_DIR) / "shot_gather.sgy", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(broken, std::ios::binary) << bytes.substr(0, 3600 + 2240 + 300);
    program.emplace(home.Path(), work.Path());
  }
  void TearDown() override {
    if (program)
      program->Stop();
    ScreenshotIfAsked(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Nothing may have been written to the user's files.
  void ExpectHomeEmpty() {
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
      written.push_back(entry.path().string());
    EXPECT_EQ(written, std::vector<std::string>{});
  }

  files::testing::ScratchFolder home{"wavoscan-desktop"}, work{"wavoscan-desktop"};
  fs::path shot = fs::path(KIT_EXAMPLES_DIR) / "shot_gather.sgy";
  fs::path broken = work.Path() / "broken.sgy";
  std::optional<Program> program;
  XProbe& x = Probe();
};

TEST_F(WavoscanDesktop, WindowsAndBoxesSitAsDesigned) {
  long pid = program->Pid();
  std::optional<XWindow> main = WaitTitled(x, pid, "Wavoview");
  ASSERT_TRUE(main) << program->LogTail();
  XRect mainFrame = SettledFrame(x, *main);
  EXPECT_TRUE(Near(mainFrame, Designed(193, 135, 359, 305, 120)))
      << "main window " << Str(mainFrame) << ", designed "
      << Str(Designed(193, 135, 359, 305, 120));

  // Spectrum: from the start, the third stop of the tab order (after Trace # and Set).
  ASSERT_TRUE(Activate(*main));
  Xdo("key Tab Tab Tab space");
  std::optional<XWindow> spectrum =
      WaitWindow(x, pid, [&](const std::string&, XWindow w) { return w != *main; });
  ASSERT_TRUE(spectrum) << program->LogTail();
  XRect spectrumFrame = SettledFrame(x, *spectrum);
  EXPECT_TRUE(Near(spectrumFrame, Designed(646, 443, 543, 393, 120)))
      << "spectrum window " << Str(spectrumFrame);

  ASSERT_TRUE(Activate(*main));
  OpenFile(shot.string());
  std::optional<XWindow> trace = WaitTitled(x, pid, shot.string());
  ASSERT_TRUE(trace) << program->LogTail();
  XRect traceFrame = SettledFrame(x, *trace);
  EXPECT_TRUE(Near(traceFrame, Designed(102, 448, 543, 393, 120)))
      << "trace window " << Str(traceFrame);
  // Where the design leaves a gap, nothing overlaps: the trace window stays clear of the
  // main window's status bar.
  EXPECT_FALSE(traceFrame.intersects(mainFrame)) << Str(traceFrame) << " / " << Str(mainFrame);
  EXPECT_FALSE(traceFrame.intersects(spectrumFrame));
  EXPECT_FALSE(mainFrame.intersects(spectrumFrame));
  EXPECT_TRUE(x.Ping(*main, 5000) && x.Ping(*trace, 5000) && x.Ping(*spectrum, 5000));
  ScreenshotIfAsked("wavoscan-windows");

  // A box raised by the trace window's paint: over that window, whole caption, modal.
  ASSERT_TRUE(Activate(*main));
  OpenFile(broken.string());
  std::optional<XWindow> box = WaitTitled(x, pid, "Message Box");
  ASSERT_TRUE(box) << program->LogTail();
  XRect boxFrame = SettledFrame(x, *box);
  std::optional<XWindow> owner = WaitTitled(x, pid, broken.string(), 2000);
  ASSERT_TRUE(owner);
  XRect ownerFrame = x.FrameGeometry(*owner);
  int dx = (boxFrame.x + boxFrame.width / 2) - (ownerFrame.x + ownerFrame.width / 2);
  int dy = (boxFrame.y + boxFrame.height / 2) - (ownerFrame.y + ownerFrame.height / 2);
  EXPECT_LE(std::abs(dx) + std::abs(dy), 4 * Ratio())
      << Str(boxFrame) << " over " << Str(ownerFrame);
  XRect screen = x.Screen();
  EXPECT_TRUE(boxFrame.x >= 0 && boxFrame.y >= 0 && boxFrame.right() <= screen.width &&
              boxFrame.bottom() <= screen.height)
      << Str(boxFrame);
  EXPECT_EQ(x.TransientFor(*box), owner);
  EXPECT_TRUE(IsModal(x, *box));
  XProbe::FrameRequest asked = x.RequestedFrame(*box);
  EXPECT_FALSE(asked.Minimize);
  EXPECT_FALSE(asked.Maximize);
  // The title bar: the caption in the manager's 12 px bold font (device pixels), the icon,
  // the iconify, maximise and close buttons this manager puts there anyway, and padding.
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setBold(true);
  title.setPixelSize(12);
  int text = QFontMetrics(title).horizontalAdvance(QStringLiteral("Message Box"));
  int bar = x.FrameExtents(*box)->top;
  EXPECT_GE(boxFrame.width, text + 5 * bar) << "caption " << text << ", title bar " << bar;
  ScreenshotIfAsked("wavoscan-message-box");

  // Iconified the way the frame's button asks: the user is never left without the box.
  x.RequestIconify(*box);
  Sleep(300);
  std::optional<XWindow> back = WaitWindow(
      x, pid, [&](const std::string&, XWindow w) { return w == *box; }, 3000);
  EXPECT_TRUE(back) << "the box did not come back";
  EXPECT_EQ(x.WmState(*main), XWmState::Normal) << "the main window stayed iconified";
  ASSERT_TRUE(Activate(*box));
  Xdo("key Return");
  EXPECT_TRUE(WaitWindow(x, pid, [&](const std::string& t, XWindow) { return t == "Wavoview"; }));

  // The about box: modal, for the main window, centred on the screen.
  ASSERT_TRUE(Activate(*main));
  Xdo("key alt+h");
  Sleep(150);
  Xdo("key a");
  std::optional<XWindow> about = WaitTitled(x, pid, "About");
  ASSERT_TRUE(about) << program->LogTail();
  XRect aboutFrame = SettledFrame(x, *about);
  XRect aboutClient = x.ClientGeometry(*about);
  EXPECT_TRUE(Near(aboutClient, {aboutClient.x, aboutClient.y, 298 * Ratio(), 218 * Ratio()}))
      << "client " << Str(aboutClient);
  int cx = aboutFrame.x + aboutFrame.width / 2 - screen.width / 2;
  int cy = aboutFrame.y + aboutFrame.height / 2 - screen.height / 2;
  EXPECT_LE(std::abs(cx) + std::abs(cy), 4 * Ratio()) << Str(aboutFrame);
  EXPECT_EQ(x.TransientFor(*about), main);
  asked = x.RequestedFrame(*about);
  EXPECT_FALSE(asked.Minimize);
  EXPECT_FALSE(asked.Maximize);
  ScreenshotIfAsked("wavoscan-about");
  Xdo("key Return");
  EXPECT_TRUE(WaitWindow(x, pid, [&](const std::string& t, XWindow) { return t == "Wavoview"; }));

  // Exit: the program ends by itself, and wrote nothing to the user's files.
  ASSERT_TRUE(Activate(*main));
  Xdo("key alt+x");
  for (int i = 0; i < 250 && !program->Ended(); ++i)
    Sleep(20);
  ASSERT_TRUE(program->Ended()) << "Alt+X did not end the program";
  EXPECT_EQ(*program->Ended(), 0) << Describe(*program->Ended()) << program->LogTail();
  ExpectHomeEmpty();
}

// The keys users expect, typed through the X server into the real program: Ctrl+O opens,
// Escape and Ctrl+W hide a chart or gather window, the View menu brings the chart windows
// back in front, and Alt+X ends the program from each of its windows.
TEST_F(WavoscanDesktop, KeysWorkInEveryWindowOfTheProgram) {
  const auto openWithCtrlO = [&](long pid) {
    std::optional<XWindow> main = WaitTitled(x, pid, "Wavoview");
    EXPECT_TRUE(main && Activate(*main));
    Xdo("key ctrl+o");
    Sleep(300);
    Xdo("type --delay 2 " + Quoted(shot.string()));
    Xdo("key Return");
    return WaitTitled(x, pid, shot.string());
  };
  const auto gone = [&](XWindow w) {
    for (int i = 0; i < 150; ++i) {
      if (!x.Viewable(w))
        return true;
      Sleep(20);
    }
    return false;
  };
  const auto ended = [&] {
    for (int i = 0; i < 250 && !program->Ended(); ++i)
      Sleep(20);
    return program->Ended().has_value() && *program->Ended() == 0;
  };
  long pid = program->Pid();
  std::optional<XWindow> main = WaitTitled(x, pid, "Wavoview");
  ASSERT_TRUE(main) << program->LogTail();
  std::optional<XWindow> trace = openWithCtrlO(pid);
  ASSERT_TRUE(trace) << "Ctrl+O\n" << program->LogTail();

  struct Step {
    const char* hide;      // typed in the window
    const char* bringBack; // then in the main window
  };
  for (const Step& step : {Step{"Escape", "t"}, Step{"ctrl+w", "t"}}) {
    ASSERT_TRUE(Activate(*trace));
    Xdo(std::string("key ") + step.hide);
    EXPECT_TRUE(gone(*trace)) << step.hide;
    ASSERT_TRUE(Activate(*main));
    Xdo("key alt+v");
    Sleep(150);
    Xdo(std::string("key ") + step.bringBack);
    EXPECT_TRUE(WaitTitled(x, pid, shot.string())) << "View > Trace window";
    bool front = false;
    for (int i = 0; i < 150 && !front; ++i, Sleep(20))
      front = x.ActiveWindow() == trace;
    EXPECT_TRUE(front) << "View > Trace window brings it in front";
  }

  ASSERT_TRUE(Activate(*main));
  Xdo("key alt+v");
  Sleep(150);
  Xdo("key s");
  std::optional<XWindow> spectrum = WaitTitled(x, pid, "FFT Spectrum");
  ASSERT_TRUE(spectrum) << "View > Spectrum window\n" << program->LogTail();
  ASSERT_TRUE(Activate(*spectrum));
  Xdo("key Escape");
  EXPECT_TRUE(gone(*spectrum));

  ASSERT_TRUE(Activate(*main));
  Xdo("key ctrl+g");
  std::optional<XWindow> gather = WaitTitled(x, pid, "Gather - " + shot.string());
  ASSERT_TRUE(gather) << program->LogTail();
  ASSERT_TRUE(Activate(*gather));
  Xdo("key ctrl+w");
  EXPECT_TRUE(gone(*gather));
  ASSERT_TRUE(Activate(*main));
  Xdo("key ctrl+g");
  gather = WaitTitled(x, pid, "Gather - " + shot.string());
  ASSERT_TRUE(gather);
  ASSERT_TRUE(Activate(*gather));
  Xdo("key alt+x");
  EXPECT_TRUE(ended()) << "Alt+X in the gather window\n" << program->LogTail();

  // Alt+X from the trace window and from the spectrum window, each on a new run.
  for (const bool fromTrace : {true, false}) {
    program->Start();
    pid = program->Pid();
    main = WaitTitled(x, pid, "Wavoview");
    ASSERT_TRUE(main) << program->LogTail();
    std::optional<XWindow> target;
    if (fromTrace) {
      target = openWithCtrlO(pid);
    } else {
      ASSERT_TRUE(Activate(*main));
      Xdo("key alt+v");
      Sleep(150);
      Xdo("key s");
      target = WaitTitled(x, pid, "FFT Spectrum");
    }
    ASSERT_TRUE(target) << program->LogTail();
    ASSERT_TRUE(Activate(*target));
    Xdo("key alt+x");
    EXPECT_TRUE(ended()) << "Alt+X in the " << (fromTrace ? "trace" : "spectrum") << " window\n"
                         << program->LogTail();
  }
  ExpectHomeEmpty();
}

// A fixed-seed run of random input on every window of the program. It fails on a crash,
// on a window that stops answering the window manager's ping for 5 s, and on a state in
// which the user has no window left that takes input: none shown at all, or a modal box
// that is not shown while it blocks the others. Exit (the button, Alt+X, the main window's
// close button) is allowed: the program is started again.
TEST_F(WavoscanDesktop, MonkeyNeverCrashesHangsOrTrapsTheUser) {
  std::mt19937 rng(20261224);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::string> keys = {
      "Return", "Escape", "Tab",    "shift+Tab", "space",  "Up",          "Down",
      "Left",   "Right",  "alt+f",  "alt+h",     "F10",    "BackSpace",   "Delete",
      "1",      "0",      "minus",  "period",    "e",      "ctrl+a",      "Home",
      "End",    "alt+F4", "ctrl+o", "ctrl+w",    "ctrl+g", "alt+v",       "t",
      "s",      "g",      "alt+x",  "p",         "ctrl+z", "ctrl+shift+z"};
  const std::vector<std::string> texts = {"0",    "1",    "23",  "99999", "-4", "0.5",
                                          "1e40", "1e10", "abc", "2.9",   "",   " 7 "};
  const std::vector<std::string> paths = {shot.string(), broken.string(),
                                          (work.Path() / "missing.sgy").string(),
                                          fs::path(KIT_EXAMPLES_DIR).string()};
  const int steps = 400;
  int trappedSince = -1, restarts = 0, pings = 0, boxesSeen = 0, taskBar = 0;
  auto started = Clock::now();

  for (int step = 0; step < steps; ++step) {
    if (std::optional<int> status = program->Ended()) {
      ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
          << "step " << step << ": " << Describe(*status) << "\n"
          << program->LogTail();
      program->Start();
      ++restarts;
      ASSERT_TRUE(WaitTitled(x, program->Pid(), "Wavoview")) << program->LogTail();
      trappedSince = -1;
    }
    long pid = program->Pid();
    std::vector<XWindow> shown = ShownWindows(x, pid);
    std::vector<XWindow> all = x.ClientWindowsOf(pid);

    // Trapped: a modal box blocks the other windows while it is not shown itself. (All
    // windows iconified with no box up is the user's own doing; the user then goes back
    // through the task bar, as the monkey does below.)
    bool modalHidden = false, modalUp = false;
    for (XWindow w : all)
      if (IsModal(x, w)) {
        modalUp = true;
        if (std::find(shown.begin(), shown.end(), w) == shown.end())
          modalHidden = true;
      }
    if (modalHidden && trappedSince < 0)
      trappedSince = step;
    if (!modalHidden)
      trappedSince = -1;
    // A moment for the program to set things right (it restores iconified windows).
    if (modalHidden && step - trappedSince >= 3) {
      Sleep(2000);
      bool stillHidden = false;
      for (XWindow w : x.ClientWindowsOf(pid))
        if (IsModal(x, w) && (!x.Viewable(w) || x.WmState(w) != XWmState::Normal))
          stillHidden = true;
      ASSERT_FALSE(stillHidden) << "step " << step
                                << ": a modal box blocks the program but is not shown";
    }
    if (shown.empty() && !modalUp && !all.empty()) {
      Raise(all[static_cast<size_t>(pick(static_cast<int>(all.size())))]);
      ++taskBar;
      continue;
    }
    for (XWindow w : shown)
      if (IsModal(x, w))
        ++boxesSeen;

    if (step % 10 == 0)
      for (XWindow w : shown) {
        ++pings;
        if (!x.Ping(w, 5000) && !program->Ended())
          FAIL() << "step " << step << ": window '" << x.Title(w)
                 << "' did not answer the window manager for 5 s\n"
                 << program->LogTail();
      }

    if (shown.empty()) {
      Sleep(50);
      continue;
    }
    XWindow target = shown[static_cast<size_t>(pick(static_cast<int>(shown.size())))];
    XRect f = x.FrameGeometry(target);
    auto point = [&] {
      return std::to_string(f.x + pick(std::max(1, f.width))) + " " +
             std::to_string(f.y + pick(std::max(1, f.height)));
    };
    switch (pick(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      Xdo("mousemove " + point() + " click " + std::to_string(1 + pick(3)));
      break;
    case 4: {
      std::string from = point(), to = point();
      Xdo("mousemove " + from + " mousedown 1 mousemove " + to + " mouseup 1");
      break;
    }
    case 5:
    case 6:
      Raise(target);
      Xdo("key " + keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))]);
      break;
    case 7:
      Raise(target);
      Xdo("type --delay 1 " +
          Quoted(texts[static_cast<size_t>(pick(static_cast<int>(texts.size())))]));
      break;
    case 8:
      if (x.Title(target) == "Wavoview") {
        Raise(target);
        OpenFile(paths[static_cast<size_t>(pick(static_cast<int>(paths.size())))]);
      }
      break;
    case 9:
      // A task bar's or the frame's iconify, on any window, boxes included.
      x.RequestIconify(target);
      break;
    }
    Sleep(30);
  }
  program->Stop();
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::cout << "monkey: " << steps << " steps in " << seconds << " s, " << restarts << " restarts, "
            << pings << " pings answered, " << boxesSeen << " looks at a modal box, " << taskBar
            << " returns through the task bar\n";
  ExpectHomeEmpty();
}

} // namespace
