// Forms on a real desktop: the window manager frames, places and iconifies them.
#include "platform/forms/testing/desktop.h"
#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace desktop_testing;

class DesktopTest : public FormsTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
    FormsTest::SetUp();
  }
  // Two forms placed like the main window and the trace window, shown and framed.
  static void ShowPair();
};

// The outer rectangle a form was designed with, in screen pixels (edges scaled, as the
// layer scales them).
QRect Designed(const TForm& form, int left, int top, int width, int height) {
  int x = form.Scale(left), y = form.Scale(top);
  return QRect(x, y, form.Scale(left + width) - x, form.Scale(top + height) - y);
}

// The window reaches the rectangle (to within a pixel) while events run, and Qt knows it is
// there, so that what the test does next starts from where the window is; a loaded machine
// may take seconds to get there.
bool Reaches(TForm& form, const QRect& expected) {
  return WaitUntil([&] { return Near(OuterGeometry(form), expected) && QtAgrees(form.Widget()); },
                   10000);
}

// Counts the moves and resizes Qt reports for a window.
class GeometryEvents : public QObject {
public:
  explicit GeometryEvents(QWidget* window) : window_(window) { window->installEventFilter(this); }
  ~GeometryEvents() override { window_->removeEventFilter(this); }
  int Count() const { return count_; }
  void Reset() { count_ = 0; }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
      ++count_;
    return false;
  }

private:
  QWidget* window_;
  int count_ = 0;
};

template <int N> struct TDesigned : TForm {
  TDesigned() { SetPixelsPerInch(120); }
};
TDesigned<1>* Upper = nullptr;
TDesigned<2>* Lower = nullptr;

void DesktopTest::ShowPair() {
  Application->CreateForm(Upper);
  Application->CreateForm(Lower);
  Upper->SetBounds(193, 135, 359, 305);
  Lower->SetBounds(102, 448, 543, 393);
  Upper->Show();
  Lower->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  ASSERT_TRUE(WaitForFrame(*Lower));
}

TEST_F(DesktopTest, ShownFormIsFramedAnsweringAndUsable) {
  Application->CreateForm(Upper);
  Upper->SetBounds(100, 120, 300, 200);
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  XWindow id = WindowId(Upper->Widget());
  ASSERT_TRUE(Probe().FrameExtents(id));
  EXPECT_GT(Probe().FrameExtents(id)->top, 0) << "the manager gives it a title bar";
  EXPECT_TRUE(AnswersPing(Upper->Widget()));
  EXPECT_TRUE(AcceptsInput(Upper->Widget()));
  std::vector<XWindow> own = Probe().ClientWindowsOf(QCoreApplication::applicationPid());
  EXPECT_NE(std::find(own.begin(), own.end(), id), own.end());
}

// The outer size is the designed one, frame included, so that windows designed one above
// the other leave the gap between them (here 8 design pixels, as for the main window and the
// trace window).
TEST_F(DesktopTest, OuterGeometryIsAsDesignedOnceFramed) {
  ShowPair();
  if (HasFatalFailure())
    return;
  QRect upper = Designed(*Upper, 193, 135, 359, 305);
  QRect lower = Designed(*Lower, 102, 448, 543, 393);
  EXPECT_TRUE(Reaches(*Upper, upper)) << Describe(Upper->Widget()) << "; designed " << Str(upper);
  EXPECT_TRUE(Reaches(*Lower, lower)) << Describe(Lower->Widget()) << "; designed " << Str(lower);
  EXPECT_FALSE(OuterGeometry(*Upper).intersects(OuterGeometry(*Lower)));

  // Hidden and shown again where it was left, it comes back as designed.
  Lower->Hide();
  Lower->Show();
  ASSERT_TRUE(WaitForFrame(*Lower)) << Describe(Lower->Widget());
  EXPECT_TRUE(Reaches(*Lower, lower)) << "shown again: " << Describe(Lower->Widget());
}

TEST_F(DesktopTest, WindowMovedByTheUserStaysWhereItWasLeft) {
  Application->CreateForm(Upper);
  Upper->SetBounds(193, 135, 359, 305);
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  QRect designed = Designed(*Upper, 193, 135, 359, 305);
  ASSERT_TRUE(Reaches(*Upper, designed)) << Describe(Upper->Widget());
  QRect movedRect = designed.translated(150, 90);
  DragTo(Upper->Widget(), movedRect.topLeft());
  ASSERT_TRUE(Reaches(*Upper, movedRect)) << Describe(Upper->Widget());
  Upper->Hide();
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper)) << Describe(Upper->Widget());
  EXPECT_TRUE(Reaches(*Upper, movedRect)) << Describe(Upper->Widget());
}

// The window system carries out, late, what the placement asked before the frame was known:
// the client at the outer size, or the client where the frame was to go. Neither is the
// user's move: the window goes back to its place, and comes back there when shown again.
TEST_F(DesktopTest, WindowTheWindowSystemLeavesAwayFromItsPlaceIsPutBack) {
  Application->CreateForm(Upper);
  Upper->SetBounds(193, 135, 359, 305);
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  const QRect designed = Designed(*Upper, 193, 135, 359, 305);
  ASSERT_TRUE(Reaches(*Upper, designed)) << Describe(Upper->Widget());

  // Each is carried out first (the window is seen away from its place), then undone.
  GeometryEvents seen(Upper->Widget());
  Upper->Widget()->resize(designed.size());
  EXPECT_TRUE(WaitUntil([&] { return seen.Count() > 0; })) << "never resized";
  EXPECT_TRUE(Reaches(*Upper, designed)) << "the unframed size: " << Describe(Upper->Widget());
  seen.Reset();
  Upper->Widget()->windowHandle()->setPosition(designed.topLeft());
  EXPECT_TRUE(WaitUntil([&] { return seen.Count() > 0; })) << "never moved";
  EXPECT_TRUE(Reaches(*Upper, designed)) << "the frame's place: " << Describe(Upper->Widget());

  Upper->Hide();
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper)) << Describe(Upper->Widget());
  EXPECT_TRUE(Reaches(*Upper, designed)) << "shown again: " << Describe(Upper->Widget());
}

// Windows framed while every core is busy still settle where they were placed, each time
// they are shown.
TEST_F(DesktopTest, WindowsFramedOnABusyMachineSettleWhereTheyWerePlaced) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
    load.emplace_back([&stop] {
      volatile unsigned long spin = 0;
      while (!stop.load(std::memory_order_relaxed))
        spin = spin + 1;
    });
  struct Stop {
    std::atomic<bool>& flag;
    std::vector<std::thread>& threads;
    ~Stop() {
      flag = true;
      for (std::thread& t : threads)
        t.join();
    }
  } stopper{stop, load};

  Application->CreateForm(Upper);
  Application->CreateForm(Lower);
  for (int round = 0; round < 3; ++round) {
    Upper->SetBounds(193 + 10 * round, 135, 359, 305);
    Lower->SetBounds(102, 448 + 10 * round, 543, 393);
    Upper->Show();
    Lower->Show();
    ASSERT_TRUE(WaitForFrame(*Upper, 20000)) << Describe(Upper->Widget());
    ASSERT_TRUE(WaitForFrame(*Lower, 20000)) << Describe(Lower->Widget());
    const QRect upper = Designed(*Upper, 193 + 10 * round, 135, 359, 305);
    const QRect lower = Designed(*Lower, 102, 448 + 10 * round, 543, 393);
    EXPECT_TRUE(Reaches(*Upper, upper)) << "round " << round << ": " << Describe(Upper->Widget());
    EXPECT_TRUE(Reaches(*Lower, lower)) << "round " << round << ": " << Describe(Lower->Widget());
    Upper->Hide();
    Lower->Hide();
  }
}

// Modal boxes: real Qt dialogs, looked at from inside their own nested loop.
class ModalBoxTest : public DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped())
      return;
    SetDialogProvider(nullptr); // the real boxes; FormsTest puts the recorder back afterwards
    ShowPair();
  }

  // Runs check on the modal box once it is on screen, then closes it by its title bar.
  // Whatever happens, no box outlives 20 s: a test must not hang on one.
  static void WhenModal(std::function<void(QWidget*)> check) {
    QTimer::singleShot(0, [check] {
      QWidget* box = WaitForModal();
      if (!box) {
        ADD_FAILURE() << "no modal box came up";
        return;
      }
      check(box);
      box->close();
    });
    QTimer::singleShot(20000, [] {
      while (QWidget* box = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal box was still open";
        box->close();
        QCoreApplication::processEvents();
      }
    });
  }

  // The box asks for no minimise or maximise button. Not every manager follows that (this
  // one keeps its iconify button and action), so an iconify, asked for the way the button
  // or a task bar asks, must not leave the user with only windows that ignore input: the
  // box and the windows that went with it come back.
  static void ExpectNeverTrapped(QWidget* box) {
    XProbe::FrameRequest asked = Probe().RequestedFrame(WindowId(box));
    EXPECT_FALSE(asked.Minimize);
    EXPECT_FALSE(asked.Maximize);
    EXPECT_FALSE(Allows(box, "MAXIMIZE"));
    EXPECT_TRUE(Allows(box, "CLOSE"));
    Probe().RequestIconify(WindowId(box));
    WaitUntil([box] { return Iconified(box); }, 1000);
    auto back = [box] {
      return !Iconified(box) && !Iconified(Upper->Widget()) && !Iconified(Lower->Widget()) &&
             AcceptsInput(box);
    };
    EXPECT_TRUE(WaitUntil(back, 3000))
        << "box " << Describe(box) << "; main " << Describe(Upper->Widget());
  }
};

TEST_F(ModalBoxTest, MessageBoxBelongsToTheWindowThatRaisedItAndCannotBeHidden) {
  const std::string caption = "Message Box";
  Lower->OnPaint = [&] { Application->MessageBox("Reached end-of-file", caption); };
  bool checked = false;
  WhenModal([&](QWidget* box) {
    checked = true;
    EXPECT_EQ(TransientOwner(box), Lower->Widget());
    EXPECT_FALSE(AcceptsInput(Upper->Widget())) << "the box is modal";

    QRect outer = OuterGeometry(box), owner = OuterGeometry(*Lower);
    EXPECT_TRUE(ScreenArea().contains(outer)) << Str(outer);
    EXPECT_LE((outer.center() - owner.center()).manhattanLength(), 4)
        << Str(outer) << " over " << Str(owner);

    // The title bar holds the caption in the manager's 12 px bold font, the window icon and
    // the buttons the manager puts there anyway (iconify, maximise, close), each about as
    // wide as the title bar is high, and some padding.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(12);
    int text = QFontMetrics(title).horizontalAdvance(QString::fromStdString(caption));
    XRect device = Probe().FrameGeometry(WindowId(box));
    int bar = Probe().FrameExtents(WindowId(box))->top;
    EXPECT_GE(device.width, text + 5 * bar) << "caption " << text << " px, title bar " << bar;
    ScreenshotIfAsked("forms-message-box");

    ExpectNeverTrapped(box);
  });
  Lower->Repaint();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(AcceptsInput(Upper->Widget()));
}

TEST_F(ModalBoxTest, ErrorReportOfAHandlerIsCentredOverItsWindow) {
  auto* button = new TButton(Lower);
  button->SetBounds(8, 8, 75, 25);
  button->OnClick = [] { throw EConvertError(ConvertErrorText("x")); };
  // The main window is the active one, as right after Open shows the trace window.
  QApplication::setActiveWindow(Upper->Widget());
  bool checked = false;
  WhenModal([&](QWidget* box) {
    checked = true;
    EXPECT_EQ(TransientOwner(box), Lower->Widget());
    QRect outer = OuterGeometry(box), owner = OuterGeometry(*Lower);
    EXPECT_LE((outer.center() - owner.center()).manhattanLength(), 4)
        << Str(outer) << " over " << Str(owner);
  });
  button->Click();
  EXPECT_TRUE(checked);
}

// An owner half off the screen: the box still comes up whole, on screen.
TEST_F(ModalBoxTest, BoxOverAWindowAtTheScreenEdgeStaysOnScreen) {
  QRect area = ScreenArea();
  // 120 design pixels per inch on a 96 dpi screen: design units are 5/4 of a pixel.
  Lower->SetBounds((area.right() - 150) * 5 / 4, (area.bottom() - 80) * 5 / 4, 543, 393);
  ASSERT_TRUE(WaitUntil([] { return OuterGeometry(*Lower).bottom() > ScreenArea().bottom(); }))
      << Describe(Lower->Widget());
  Lower->OnPaint = [] { Application->MessageBox("Reached end-of-file", "Message Box"); };
  bool checked = false;
  WhenModal([&](QWidget* box) {
    checked = true;
    QRect outer = OuterGeometry(box);
    EXPECT_TRUE(ScreenArea().contains(outer)) << Str(outer) << " on " << Str(ScreenArea());
    EXPECT_TRUE(outer.intersects(OuterGeometry(*Lower))) << "still over its window";
  });
  Lower->Repaint();
  EXPECT_TRUE(checked);
}

struct TBox : TForm {
  TBox() {
    SetPixelsPerInch(96);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(298, 218);
  }
};
TBox* Box = nullptr;

TEST_F(ModalBoxTest, ModalFormIsTransientCentredAndCannotBeHidden) {
  Application->CreateForm(Box);
  auto* about = new TButton(Upper);
  about->SetBounds(8, 8, 75, 25);
  about->OnClick = [] { Box->ShowModal(); };
  bool checked = false;
  WhenModal([&](QWidget* box) {
    checked = true;
    EXPECT_EQ(box, Box->Widget());
    EXPECT_EQ(TransientOwner(box), Upper->Widget());
    QRect outer = OuterGeometry(box);
    WaitUntil(
        [&] {
          return (OuterGeometry(box).center() - ScreenArea().center()).manhattanLength() <= 2;
        },
        2000);
    outer = OuterGeometry(box);
    EXPECT_LE((outer.center() - ScreenArea().center()).manhattanLength(), 2) << Str(outer);
    EXPECT_TRUE(WaitUntil([&] {
      return Near(Box->Widget()->geometry(), QRect(Box->Widget()->geometry().topLeft(),
                                                   QSize(Box->Scale(298), Box->Scale(218))));
    })) << "client area";
    ExpectNeverTrapped(box);
  });
  about->Click();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(Box->Visible());
  EXPECT_TRUE(AcceptsInput(Upper->Widget()));
}

// Both file dialogs come up over the window they belong to, with their own caption, and
// their size and date columns show their texts whole.
TEST_F(ModalBoxTest, FileDialogsAreCentredOverTheirWindowWithWholeColumns) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("forms_dialogs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream touch(folder / "line 4.sgy"); }
  std::filesystem::resize_file(folder / "line 4.sgy", 165000); // 161.1 KiB
  int checked = 0;
  const auto check = [&](const char* title) {
    return [&checked, title](QWidget* box) {
      ++checked;
      EXPECT_EQ(box->windowTitle().toStdString(), title);
      WaitUntil([box] { return QtAgrees(box); }, 2000);
      const QRect outer = OuterGeometry(box), owner = OuterGeometry(*Lower);
      // Centred, unless that would put it off the screen, whose edge then holds it.
      const QRect area = ScreenArea();
      const bool held = outer.left() <= area.left() + 1 || outer.right() >= area.right() - 1;
      EXPECT_LE(std::abs(outer.center().y() - owner.center().y()), 4)
          << Str(outer) << " over " << Str(owner);
      EXPECT_TRUE(held || std::abs(outer.center().x() - owner.center().x()) <= 4)
          << Str(outer) << " over " << Str(owner);
      EXPECT_TRUE(area.contains(outer)) << Str(outer);
      auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(view, nullptr);
      EXPECT_TRUE(view->isVisible()) << "the detail view";
      const auto row = [view] {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
          if (view->model()->index(r, 0, root).data().toString() == QStringLiteral("line 4.sgy"))
            return view->model()->index(r, 0, root);
        return QModelIndex();
      };
      ASSERT_TRUE(WaitUntil([&] { return row().isValid(); }, 5000));
      const QFontMetrics fm(view->font());
      for (int column : {1, 3}) {
        const QString text = row().siblingAtColumn(column).data().toString();
        EXPECT_FALSE(text.isEmpty()) << column;
        EXPECT_GE(view->header()->sectionSize(column), fm.horizontalAdvance(text) + 8)
            << text.toStdString() << " in column " << column;
        EXPECT_LE(view->header()->sectionViewportPosition(column) +
                      view->header()->sectionSize(column),
                  view->viewport()->width())
            << "seen without scrolling: column " << column;
      }
      ScreenshotIfAsked(std::string("forms-file-dialog-") + (title[0] == 'O' ? "open" : "save"));
    };
  };
  Lower->Show();
  QApplication::setActiveWindow(Lower->Widget());
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == Lower->Widget(); }));
  auto* open = new TOpenDialog(Lower);
  open->SetTitle("Open picks");
  open->SetInitialDir(folder.string());
  WhenModal(check("Open picks"));
  EXPECT_FALSE(open->Execute());
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == Lower->Widget(); }))
      << "the window has the keyboard back";
  auto* save = new TSaveDialog(Lower);
  save->SetTitle("Export as CSV");
  save->SetFileName((folder / "picks.csv").string());
  WhenModal(check("Export as CSV"));
  EXPECT_FALSE(save->Execute());
  EXPECT_EQ(checked, 2);
  std::filesystem::remove_all(folder);
}

// The real file dialog keeps a history and its sizes in Qt's settings; nothing of it may land
// in the user's files. with-desktop gives the test a private, empty HOME to look at.
TEST_F(ModalBoxTest, FileDialogWritesNothingUnderHome) {
  const char* home = std::getenv("WITH_DESKTOP_HOME");
  ASSERT_TRUE(home) << "run through scripts/with-desktop";
  auto* dialog = new TOpenDialog(Upper);
  dialog->SetFilter("All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  dialog->SetFilterIndex(2);
  for (int i = 0; i < 2; ++i) {
    WhenModal([](QWidget* box) { EXPECT_TRUE(box->inherits("QFileDialog")); });
    EXPECT_FALSE(dialog->Execute()) << "closed by its title bar, as Cancel";
  }
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    written.push_back(entry.path().string());
  EXPECT_EQ(written, std::vector<std::string>{});
}

} // namespace
