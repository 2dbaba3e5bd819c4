// The ways into a file besides File > Open: the command line and a file dropped on a
// window; and walking through the traces with the arrow keys in "Trace #".
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

#include <filesystem>

#include "viewer/startup.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using OpenFileTest = ViewerTest;

// What the user's drop delivers to the widget under the mouse: enter, then drop. Returns
// whether the window took the drop.
bool Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QApplication::processEvents();
  Application->ProcessMessages();
  return drop.isAccepted();
}

TEST_F(OpenFileTest, FileDroppedOnAnyWindowOpensAsOpenDoes) {
  const std::string first = Write("first.sgy", NumberedTraces(3, 16));
  const std::string second = Write("second.sgy", NumberedTraces(3, 8));
  Form1->Show();
  Form2->Show();
  Settle();
  Wavoview->Edit1->SetText("2"); // not Set: the heading shows it, the plot is of trace 1

  const struct {
    const char* where;
    QWidget* target;
    const std::string& path;
    int samples;
  } cases[] = {
      {"main window", Wavoview->Widget(), first, 16},
      {"Trace # edit", Wavoview->Edit1->Widget(), second, 8},
      {"trace chart", Form1->Chart1->Widget(), first, 16},
      {"spectrum window's button", Form2->Button1->Widget(), second, 8},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Drop(c.target, {QUrl::fromLocalFile(QString::fromStdString(c.path))})) << c.where;
    EXPECT_EQ(Form1->Caption(), c.path) << c.where;
    EXPECT_EQ(Heading(*Form1->Chart1), c.path + " Trc#2") << c.where;
    EXPECT_TRUE(Form1->Visible()) << c.where;
    ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, c.samples), c.where);
    EXPECT_EQ(Wavoview->Edit1->Text(), "2") << "the edit takes no text from the drop";
  }
  EXPECT_EQ(Form2->Caption(), "FFT Spectrum") << "Open leaves the spectrum window alone";
  EXPECT_TRUE(TakeMessages().empty());

  // Several files: the first opens.
  EXPECT_TRUE(Drop(Wavoview->Widget(), {QUrl::fromLocalFile(QString::fromStdString(second)),
                                        QUrl::fromLocalFile(QString::fromStdString(first))}));
  EXPECT_EQ(Form1->Caption(), second);
}

TEST_F(OpenFileTest, DropOfAnythingButFilesIsRefused) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 8));
  const QString folder = QString::fromStdString(std::filesystem::path(path).parent_path().string());
  const QList<QUrl> refused[] = {
      {QUrl::fromLocalFile(folder)},
      {QUrl("https://example.org/line.sgy")},
      {QUrl::fromLocalFile(QString::fromStdString(path)), QUrl::fromLocalFile(folder)},
      {},
  };
  for (const QList<QUrl>& urls : refused) {
    EXPECT_FALSE(Drop(Wavoview->Widget(), urls));
    EXPECT_FALSE(Drop(Wavoview->Edit1->Widget(), urls));
  }
  EXPECT_EQ(Form1->Caption(), "");
  EXPECT_FALSE(Form1->Visible());
}

// Key presses as the user makes them in "Trace #": each step shows in the edit and is
// applied to both windows as Set applies it.
TEST_F(OpenFileTest, ArrowKeysStepTheTraceNumberAndApplyIt) {
  const std::string path = Write("line.sgy", NumberedTraces(25, 8));
  Open(path);
  Spectrum();
  const auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(Wavoview->Edit1->Widget(), &event);
  };
  const struct {
    const char* before;
    int key;
    const char* after;
  } cases[] = {
      {"1", Qt::Key_Up, "2"},        {"2", Qt::Key_Down, "1"},
      {"1", Qt::Key_Down, "0"},      {"3", Qt::Key_PageUp, "13"},
      {"13", Qt::Key_PageDown, "3"}, {"5", Qt::Key_PageDown, "0"},
      {"abc", Qt::Key_Up, "1"},      {"abc", Qt::Key_Down, "0"},
      {"  12xy", Qt::Key_Up, "13"},  {"-5", Qt::Key_Up, "0"},
      {"+7", Qt::Key_Down, "6"},     {"2147483647", Qt::Key_Down, "2147483646"},
  };
  for (const auto& c : cases) {
    Wavoview->Edit1->SetText(c.before);
    press(c.key);
    const int trace = std::stoi(c.after);
    EXPECT_EQ(Wavoview->Edit1->Text(), c.after) << c.before;
    EXPECT_EQ(Form1->Label1->Caption(), c.after) << c.before;
    EXPECT_EQ(Form2->Label1->Caption(), c.after) << c.before;
    EXPECT_EQ(Heading(*Form2->Chart1), path + " Trc#" + c.after) << c.before;
    if (trace < 25) {
      ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(trace, 8), c.before);
      EXPECT_TRUE(TakeMessages().empty()) << c.before;
    } else {
      EXPECT_EQ(TakeMessages(),
                (std::vector<std::string>{"Reached end-of-file", "Reached end-of-file"}));
    }
  }

  // At 0, Down changes nothing and reads nothing; with a modifier the keys are the edit's.
  Wavoview->Edit1->SetText("0");
  Set();
  Form1->Label1->SetCaption("marker");
  press(Qt::Key_Down);
  press(Qt::Key_PageDown);
  press(Qt::Key_Up, Qt::ShiftModifier);
  press(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Wavoview->Edit1->Text(), "0");
  EXPECT_EQ(Form1->Label1->Caption(), "marker");

  // A time StrToFloat refuses stops the step's Set as it stops Set.
  Wavoview->tmin->SetText("x");
  press(Qt::Key_Up);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"'x' is not a valid floating point value"});
  EXPECT_EQ(Wavoview->Edit1->Text(), "1");
  EXPECT_EQ(Form1->Label1->Caption(), "marker");
}

// The program's run with a file on its command line, on its own application: the main
// window comes up, then the file opens as File > Open would open it, path made absolute.
TEST(CommandLineOpenTest, FileArgumentOpensOnceTheMainWindowIsUp) {
  TRecordingDialogs dialogs;
  TDialogProviderScope scope(dialogs);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wavoscan_arg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  segy_testing::Write(dir / "line.sgy", NumberedTraces(3, 16));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);

  bool mainUpFirst = false, seen = false, opened = false;
  std::string caption;
  Points points;
  QTimer poll;
  int waited = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Wavoview == nullptr)
      return;
    if (!Form1->Caption().empty() && !seen) {
      seen = true;
      mainUpFirst = Wavoview->Visible();
    }
    if (seen && (Form1->Chart1->Visible() || waited > 250)) {
      opened = Form1->Chart1->Visible() && Form1->Visible();
      caption = Form1->Caption();
      points = SeriesPoints(*Form1->Series1);
      Application->Terminate();
    }
    if (++waited > 500) // five seconds at most
      Application->Terminate();
  });
  poll.start(0);
  QTimer::singleShot(0, [&poll] { poll.setInterval(10); });
  EXPECT_EQ(RunWavoscan("line.sgy"), 0);
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);

  EXPECT_TRUE(opened);
  EXPECT_TRUE(mainUpFirst);
  EXPECT_EQ(caption, (dir / "line.sgy").string());
  ExpectTrace(points, TracePoints(1, 16));
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_TRUE(dialogs.Opens.empty()) << "no open dialog";
}

// The program makes its three hidden windows after the main window's first paint; input
// that comes sooner makes them first, so Set never runs without them.
TEST(CommandLineOpenTest, InputBeforeTheHiddenWindowsExistMakesThemFirst) {
  TRecordingDialogs dialogs;
  TDialogProviderScope scope(dialogs);
  bool early = false, handled = false;
  QTimer::singleShot(0, [&] {
    early = Wavoview != nullptr && Form1 == nullptr;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Wavoview->Edit1->Widget(), &enter);
    handled = Form1 != nullptr && Heading(*Form1->Chart1) == " Trc#1";
    Application->Terminate();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { Application->Terminate(); });
  guard.start(5000);
  EXPECT_EQ(RunWavoscan(""), 0);
  EXPECT_TRUE(early) << "the hidden windows were made before the main window's first paint";
  EXPECT_TRUE(handled);
  EXPECT_TRUE(dialogs.Messages.empty());
}

} // namespace
