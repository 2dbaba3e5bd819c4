// The headers window on a real desktop (Xvfb with openbox), at each screen scale: framed and
// on the screen, each tab filling the window, the trace grid scrolling and setting a trace from
// a click. With KIT_SCREENSHOT_DIR set, each tab leaves a picture there.
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <QElapsedTimer>
#include <QPixmap>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/forms/testing/desktop.h"
#include "segy/byte_order.h"
#include "segy/textual_header.h"
#include "viewer/headers_window.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using namespace desktop_testing;

class HeadersDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
  }
};

bool ClickAt(QWidget* w, QPoint at) {
  const QPoint dip = w->mapToGlobal(at);
  const qreal ratio = w->devicePixelRatioF();
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), {"mousemove", QString::number(qRound(dip.x() * ratio)),
                                         QString::number(qRound(dip.y() * ratio)), "click", "1"});
  return tool.waitForFinished(5000) && tool.exitCode() == 0;
}

// Lets the windows draw what they were asked to, for the pictures.
void DrawFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A line as a field crew's writer leaves it: card images in EBCDIC, receivers every 5 m
// along a slope, one shot, coordinates in centimetres, one receiver whose elevation was
// typed wrong and one dead channel.
void MakeLine(const std::string& path, int traces, int samples) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string text;
  const char* cards[] = {"CLIENT EXAMPLE SURVEY          LINE 7   REFRACTION",
                         "RECORDED 2026-06-14   48 CHANNELS x 25 ROLLS",
                         "SAMPLE INTERVAL 1 MS   RECORD LENGTH 0.2 S",
                         "GEOPHONE INTERVAL 5 M   SHOT AT 0 M",
                         "COORDINATES IN CENTIMETRES (SCALAR -100)",
                         "ELEVATIONS IN MILLIMETRES (SCALAR -1000)"};
  for (int line = 0; line < 40; ++line) {
    char card[81];
    std::snprintf(card, sizeof card, "C%-2d %-75s", line + 1,
                  line < 6     ? cards[line]
                  : line == 39 ? "END TEXTUAL HEADER"
                               : "");
    text.append(card, 80);
  }
  std::string ebcdic(3200, '\x40');
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int e = 0x41; e < 256; ++e)
      if (text[i] != ' ' && segy_standard::EbcdicToAscii[static_cast<std::size_t>(e)] ==
                                static_cast<unsigned char>(text[i])) {
        ebcdic[i] = static_cast<char>(e);
        break;
      }
  ASSERT_EQ(::pwrite(fd, ebcdic.data(), 3200, 0), 3200);
  const std::int64_t record = 240 + 4 * std::int64_t{samples};
  for (int t = 0; t < traces; ++t) {
    unsigned char h[240] = {};
    auto put = [&h](int first, int width, std::int64_t v) {
      segy_standard::StoreUnsigned(h + first - 1, width, segy_standard::ByteOrder::LittleEndian,
                                   static_cast<std::uint64_t>(v));
    };
    put(1, 4, t + 1);
    put(9, 4, 1001 + t / 48);
    put(13, 4, t % 48 + 1);
    put(29, 2, t == 4 ? 2 : 1);
    put(37, 4, 5 * (t % 48 + 1));
    put(41, 4, 152000 - 180 * t + (t == 131 ? 9000 : 0));
    put(69, 2, -1000);
    put(71, 2, -100);
    put(73, 4, 50000000 + 500 * (t / 48));
    put(81, 4, 50000000 + 500 * (t % 48 + 1));
    put(115, 2, samples);
    put(117, 2, 1000);
    ASSERT_EQ(::pwrite(fd, h, 240, 3600 + t * record), 240);
  }
  ::close(fd);
}

TEST_F(HeadersDesktopTest, EachTabFillsTheWindowAndARowClickSetsItsTrace) {
  auto file = NumberedTraces(300, 200);
  const std::string path = Write("line.sgy", file);
  MakeLine(path, 300, 200);
  Open(path);
  Wavoview->HeadersItem->Click();
  ASSERT_TRUE(WaitForFrame(*HeadersForm));
  const QRect outer = OuterGeometry(*HeadersForm);
  EXPECT_TRUE(ScreenArea().contains(outer));
  EXPECT_TRUE(AcceptsInput(HeadersForm->Widget()));

  const QWidget* form = HeadersForm->Widget();
  auto fills = [form](const TControl& page) {
    const QWidget* w = page.Widget();
    return w->isVisible() && w->width() == form->width() && w->height() > form->height() / 2;
  };
  for (int page : {THeadersForm::TextPage, THeadersForm::BinaryPage, THeadersForm::PlotPage,
                   THeadersForm::TracesPage}) {
    HeadersForm->Tabs->SetTabIndex(page);
    HeadersForm->TabsChange();
    const TControl* shown[] = {HeadersForm->TextPanel, HeadersForm->BinaryPanel,
                               HeadersForm->TracesPanel, HeadersForm->PlotPanel};
    EXPECT_TRUE(WaitUntil([&] { return fills(*shown[page]); }))
        << THeadersForm::kTabs[static_cast<std::size_t>(page)];
    if (page == THeadersForm::PlotPage) {
      HeadersForm->FieldBox->SetItemIndex(HeadersForm->FieldBox->ItemIndex() + 12);
      HeadersForm->FieldBoxChange();
      EXPECT_EQ(HeadersForm->Series1->Count(), 300);
    }
    DrawFor(400);
    const std::string name =
        std::string("headers-") + THeadersForm::kTabs[static_cast<std::size_t>(page)];
    ScreenshotIfAsked(name);
    // The window alone as well, for the README.
    if (const char* dir = std::getenv("KIT_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') {
      const char* scale = std::getenv("QT_SCALE_FACTOR");
      HeadersForm->Widget()->grab().save(QString::fromStdString(
          std::string(dir) + "/" + name + "-window-x" + (scale && *scale ? scale : "1") + ".png"));
    }
  }

  // A click on the row of trace 4 sets trace 4.
  auto* view = static_cast<QTableView*>(HeadersForm->TraceGrid->Widget());
  const QRect cell = view->visualRect(view->model()->index(4, 0));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(ClickAt(view->viewport(), cell.center()));
  EXPECT_TRUE(WaitUntil([] { return Wavoview->Edit1->Text() == "4"; }));
  EXPECT_TRUE(WaitUntil([] { return Form1->Label1->Caption() == "4"; }));

  HeadersForm->TraceGrid->ScrollPage(3);
  QApplication::processEvents();
  EXPECT_GT(HeadersForm->TraceGrid->TopRow(), 20);
}

// The column menu, opened with a real right click and closed with Escape, gives the grid the
// focus without a row: the trace stays. Escape then closes the window and Ctrl+H shows it
// again, and still nothing but a row the user picks sets the trace.
TEST_F(HeadersDesktopTest, ClosingTheColumnMenuOrTheWindowLeavesTheTrace) {
  Open(Write("line.sgy", NumberedTraces(12, 32)));
  Wavoview->Edit1->SetText("7");
  Wavoview->btSet->Click();
  Wavoview->HeadersItem->Click();
  ASSERT_TRUE(WaitForFrame(*HeadersForm));
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == HeadersForm->Widget(); }));
  auto* view = static_cast<QTableView*>(HeadersForm->TraceGrid->Widget());
  QHeaderView* header = view->horizontalHeader();
  const QPoint title(header->sectionViewportPosition(2) + 8, header->height() / 2);
  const QPoint at = header->mapToGlobal(title);
  const qreal ratio = header->devicePixelRatioF();
  const auto xdotool = [](const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    while (tool.state() != QProcess::NotRunning)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return tool.exitCode() == 0;
  };
  // One run of the tool: the menu's own loop runs while it is open, until the Escape.
  bool menuSeen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout,
                   [&] { menuSeen = menuSeen || QApplication::activePopupWidget() != nullptr; });
  watch.start(10);
  ASSERT_TRUE(xdotool({"mousemove", QString::number(qRound(at.x() * ratio)),
                       QString::number(qRound(at.y() * ratio)), "click", "3", "sleep", "0.5", "key",
                       "Escape"}));
  watch.stop();
  EXPECT_TRUE(menuSeen) << "the column menu";
  EXPECT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  DrawFor(300);
  EXPECT_EQ(Wavoview->Edit1->Text(), "7");
  EXPECT_EQ(Form1->Label1->Caption(), "7");
  for (const char* keys : {"Escape", "ctrl+h"}) {
    ASSERT_TRUE(xdotool({"key", keys}));
    DrawFor(300);
    if (std::string(keys) == "Escape") {
      EXPECT_TRUE(WaitUntil([] { return !HeadersForm->Visible(); })) << "Escape closes it";
      Wavoview->Show();
      ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == Wavoview->Widget(); }));
    } else {
      EXPECT_TRUE(WaitUntil([] { return HeadersForm->Visible(); })) << "Ctrl+H shows it";
      DrawFor(300);
    }
    EXPECT_EQ(Wavoview->Edit1->Text(), "7") << keys;
    EXPECT_EQ(Form1->Label1->Caption(), "7") << keys;
  }
}

} // namespace
