// Wavoscan on a real desktop (Xvfb with openbox): the program opening its argument, a file
// dragged from another program and dropped, the arrow keys through the X server, a long
// path in the chart heading, and the top strip of the chart windows as the screen shows
// them. With KIT_SCREENSHOT_DIR set to a folder, each test leaves a picture there.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/chart/chart_renderer.h"
#include "platform/forms/testing/desktop.h"
#include "viewer/gather_window.h"
#include "viewer/headers_window.h"
#include "viewer/tests/pick_fixture.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using namespace desktop_testing;

// The screen's scale as the harness set it, for the pictures' names.
std::string ScaleName() {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  return std::string("x") + (scale != nullptr ? scale : "1");
}

// The part of the screen the windows cover, saved when pictures are asked for.
void Picture(const std::string& name, const std::vector<QWidget*>& windows) {
  const char* dir = std::getenv("KIT_SCREENSHOT_DIR");
  if (dir == nullptr)
    return;
  QRect area;
  for (QWidget* w : windows)
    area = area.united(OuterGeometry(w));
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  const std::string path = std::string(dir) + "/" + name + "_" + ScaleName() + ".png";
  EXPECT_TRUE(shot.save(QString::fromStdString(path))) << path;
}

// Runs a program to its end while this process goes on answering the X server.
bool RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
  QProcess tool;
  tool.start(program, args);
  if (!tool.waitForStarted(3000))
    return false;
  const bool ended = WaitUntil([&tool] { return tool.state() == QProcess::NotRunning; }, timeoutMs);
  if (!ended)
    tool.kill();
  tool.waitForFinished(1000);
  return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The middle of a widget in screen pixels, as xdotool takes them.
QPoint ScreenCentre(QWidget* w) {
  const QPoint dip = w->mapToGlobal(w->rect().center());
  const qreal ratio = w->devicePixelRatioF();
  return QPoint(qRound(dip.x() * ratio), qRound(dip.y() * ratio));
}

class WavoscanDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
  }
  // Shows the window and waits for the window manager to frame it.
  static void ShowFramed(TForm& form) {
    form.Show();
    ASSERT_TRUE(WaitForFrame(form)) << Describe(form.Widget());
  }
};

// The program itself, started as a user starts it with a file: the main window comes up and
// the trace window, titled with the file's absolute path, in front of it with the focus.
TEST_F(WavoscanDesktopTest, ProgramOpensItsArgumentInFrontOfTheMainWindow) {
  const std::string path = Write("line.sgy", NumberedTraces(4, 64));
  QProcess program;
  program.setWorkingDirectory(QString::fromStdString(std::filesystem::path(path).parent_path()));
  program.start(KIT_WAVOSCAN, {"line.sgy"});
  ASSERT_TRUE(program.waitForStarted(3000));
  const long pid = program.processId();
  XWindow main = 0, trace = 0;
  const bool up = WaitUntil([&] {
    for (XWindow w : Probe().ClientWindowsOf(pid)) {
      if (Probe().Title(w) == "Wavoview" && Probe().Viewable(w))
        main = w;
      if (Probe().Title(w) == path && Probe().Viewable(w))
        trace = w;
    }
    return main != 0 && trace != 0 && Probe().ActiveWindow() == trace;
  });
  EXPECT_TRUE(up) << "main " << main << ", trace " << trace;
  EXPECT_EQ(Probe().WmState(trace), XWmState::Normal);
  // Placed again once the window manager has framed them, which under load takes a while.
  EXPECT_TRUE(WaitUntil([&] {
    return !Probe().FrameGeometry(main).intersects(Probe().FrameGeometry(trace));
  })) << "the windows sit where they were designed, apart";
  if (const char* dir = std::getenv("KIT_SCREENSHOT_DIR"); dir != nullptr && up) {
    WaitUntil([] { return false; }, 300); // the trace window's first paint
    // The probe measures device pixels, the grab takes device-independent ones.
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    const XRect m = Probe().FrameGeometry(main), t = Probe().FrameGeometry(trace);
    const int x = std::min(m.x, t.x), y = std::min(m.y, t.y);
    const int r = std::max(m.right(), t.right()), b = std::max(m.bottom(), t.bottom());
    screen
        ->grabWindow(0, qRound(x / ratio), qRound(y / ratio), qRound((r - x) / ratio),
                     qRound((b - y) / ratio))
        .save(QString(dir) + "/program_" + QString::fromStdString(ScaleName()) + ".png");
  }
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(5000));
}

// A file dragged out of another program and dropped on the spectrum window's chart opens as
// File > Open opens it.
TEST_F(WavoscanDesktopTest, FileDraggedFromAnotherProgramOpens) {
  const std::string path = Write("dragged.sgy", NumberedTraces(3, 32));
  ShowFramed(*Wavoview);
  ShowFramed(*Form2);
  QProcess source;
  source.start(KIT_DRAG_SOURCE, {QString::fromStdString(path)});
  ASSERT_TRUE(source.waitForStarted(3000));
  ASSERT_TRUE(WaitUntil([&source] { return source.canReadLine(); }));
  EXPECT_EQ(source.readLine().trimmed(), "ready");
  XWindow sourceWindow = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const auto own = Probe().ClientWindowsOf(source.processId());
    sourceWindow = own.empty() ? 0 : own.front();
    return sourceWindow != 0 && Probe().Viewable(sourceWindow);
  }));
  const XRect from = Probe().ClientGeometry(sourceWindow);
  const QPoint to = ScreenCentre(Form2->Chart1->Widget());
  const auto xy = [](int x, int y) { return QStringList{QString::number(x), QString::number(y)}; };
  // Press on the source, move over the target in steps (as a hand does), let go.
  QStringList moves{"mousemove"};
  moves << xy(from.x + from.width / 2, from.y + from.height / 2);
  moves << "mousedown"
        << "1";
  for (int step = 1; step <= 4; ++step) {
    moves << "sleep"
          << "0.1"
          << "mousemove"
          << xy(from.x + (to.x() - from.x) * step / 4, from.y + (to.y() - from.y) * step / 4);
  }
  moves << "sleep"
        << "0.2"
        << "mouseup"
        << "1";
  EXPECT_TRUE(RunTool("xdotool", moves));
  // The source ends when the drop is finished; a loaded machine (or the sanitizer build) has
  // taken more than five seconds for that exchange.
  EXPECT_TRUE(WaitUntil([&source] { return source.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(source.readAll().trimmed(), "dropped");
  EXPECT_TRUE(WaitUntil([&] { return Form1->Chart1->Visible(); }));
  EXPECT_EQ(Form1->Caption(), path);
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 32));
  EXPECT_TRUE(Form1->Visible());
  if (source.state() != QProcess::NotRunning)
    source.kill();
  source.waitForFinished(1000);
}

// Keys typed through the X server into "Trace #", which has the focus as after a click.
TEST_F(WavoscanDesktopTest, ArrowKeysWalkThroughTheGather) {
  const std::string path = Write("line.sgy", NumberedTraces(30, 16));
  ShowFramed(*Wavoview);
  Open(path);
  ASSERT_TRUE(WaitForFrame(*Form1));
  const QPoint edit = ScreenCentre(Wavoview->Edit1->Widget());
  ASSERT_TRUE(RunTool("xdotool", {"mousemove", QString::number(edit.x()), QString::number(edit.y()),
                                  "click", "1"}));
  ASSERT_TRUE(WaitUntil([] { return Wavoview->Edit1->Widget()->hasFocus(); }))
      << Describe(Wavoview->Widget());
  const struct {
    const char* key;
    const char* trace;
  } steps[] = {{"Up", "2"},   {"Up", "3"},   {"Prior", "13"}, {"Down", "12"},
               {"Next", "2"}, {"Next", "0"}, {"Down", "0"}};
  for (const auto& s : steps) {
    ASSERT_TRUE(RunTool("xdotool", {"key", s.key}));
    EXPECT_TRUE(WaitUntil([&s] { return Form1->Label1->Caption() == s.trace; })) << s.key;
    EXPECT_EQ(Wavoview->Edit1->Text(), s.trace);
    ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(std::stoi(s.trace), 16), s.key);
  }
  EXPECT_TRUE(TakeMessages().empty());
  Picture("arrow_keys", {Wavoview->Widget(), Form1->Widget()});
}

// A path longer than the chart is wide: the heading keeps its end, the file name and the
// trace number, and gives up the start. Read from the vector copy, which the same renderer
// draws at the window's size.
TEST_F(WavoscanDesktopTest, LongPathKeepsTheEndOfTheHeadingInView) {
  std::string folder = "survey_2026_line_0042_receivers_channel_block";
  for (int i = 0; i < 4; ++i)
    folder += "/and_a_folder_with_a_long_name_number_" + std::to_string(i);
  std::filesystem::create_directories(
      std::filesystem::path(Write("x.sgy", NumberedTraces(1, 4))).parent_path() / folder);
  const std::string path = Write(folder + "/shot_0001_far_offsets.sgy", NumberedTraces(3, 64));
  ShowFramed(*Wavoview);
  Open(path);
  ASSERT_TRUE(WaitForFrame(*Form1));
  ASSERT_TRUE(WaitUntil([] { return Form1->Chart1->Visible(); }));
  QApplication::clipboard()->clear();
  Form1->Button2->Click(); // Copy, as an enhanced metafile: SVG on the clipboard
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data != nullptr && data->hasFormat("image/svg+xml"));
  const std::string svg = data->data("image/svg+xml").toStdString();
  const std::regex text(">([^<]*Trc#1)\\s*<");
  std::string heading;
  for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
    heading = (*it)[1];
  }
  EXPECT_NE(heading.find("shot_0001_far_offsets.sgy Trc#1"), std::string::npos) << heading;
  EXPECT_EQ(heading.rfind("Trc#1"), heading.size() - 5) << heading;
  EXPECT_LT(heading.size(), path.size()) << "the start gives way: " << heading;
  Picture("long_path", {Form1->Widget()});
}

// Every control of the top strip lies above the splitter and the chart in the framed window.
TEST_F(WavoscanDesktopTest, TopStripShowsWholeAboveTheChart) {
  Open(Write("line.sgy", NumberedTraces(2, 64)));
  Spectrum();
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    ASSERT_TRUE(WaitForFrame(*form));
    ASSERT_TRUE(form->Chart1->Visible());
    const auto rect = [form](TControl* c) {
      QWidget* w = c->Widget();
      return QRect(w->mapTo(form->Widget(), QPoint(0, 0)), w->size());
    };
    const int splitterTop = rect(form->Splitter1).top();
    EXPECT_LT(splitterTop, rect(form->Chart1).top());
    for (TControl* c : std::initializer_list<TControl*>{
             form->Label2, form->Label1, form->View3D, form->btPrint, form->Button1, form->Button2,
             form->CheckBox3, form->rdbMetaFile, form->RadioButton2}) {
      EXPECT_TRUE(c->Widget()->isVisible()) << c->Name();
      EXPECT_LT(rect(c).bottom(), splitterTop) << form->Name() << " " << c->Name();
      EXPECT_TRUE(form->Widget()->rect().contains(rect(c))) << c->Name();
    }
  }
  Picture("trace_window", {Form1->Widget()});
  Picture("spectrum_window", {Form2->Widget()});
  ShowFramed(*Wavoview);
  Picture("main_window", {Wavoview->Widget()});
}

// Every control of a window and its children, depth first.
void Walk(TControl* c, std::vector<TControl*>& out) {
  out.push_back(c);
  for (TControl* child : c->ChildControls())
    Walk(child, out);
}

// The main window's status bar: 24 design units along the whole bottom edge, its text
// inside it, a hint too long for it cut with "…", and the long hint of every control of the
// program's windows and of every menu item shown whole.
TEST_F(WavoscanDesktopTest, StatusBarIsOneReadablePanelAlongTheBottom) {
  ShowFramed(*Wavoview);
  QWidget* win = Wavoview->Widget();
  QWidget* bar = Wavoview->StatusBar->Widget();
  const auto rect = [win](TControl* c) {
    return QRect(c->Widget()->mapTo(win, QPoint(0, 0)), c->Widget()->size());
  };
  const QRect r = rect(Wavoview->StatusBar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(r.height(), Wavoview->Scale(24)) << Str(r);
  EXPECT_EQ(r.left(), 0);
  EXPECT_EQ(r.width(), win->width());
  EXPECT_EQ(r.bottom(), win->rect().bottom()) << Str(r) << " in " << Str(win->rect());
  for (TControl* c :
       std::initializer_list<TControl*>{Wavoview->btnFFT, Wavoview->nwin, Wavoview->Label4})
    EXPECT_LT(rect(c).bottom(), r.top()) << c->Name();

  // The text's ink lies inside the bar, clear of its top and bottom edges.
  Wavoview->StatusBar->SetSimpleText("Update trace");
  const QImage shot = bar->grab().toImage();
  int first = -1, last = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width() / 2; ++x)
      if (qGray(shot.pixel(x, y)) < 80) {
        first = first < 0 ? y : first;
        last = y;
      }
  const int device = shot.height();
  EXPECT_GT(first, device / 8) << "ink rows " << first << "-" << last << " of " << device;
  EXPECT_LT(last, device - device / 8) << "ink rows " << first << "-" << last << " of " << device;

  const std::string longHint(200, 'w');
  Wavoview->StatusBar->SetSimpleText(longHint);
  const std::string shown = Wavoview->StatusBar->ShownText();
  EXPECT_LT(shown.size(), longHint.size());
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;

  std::vector<std::string> hints;
  for (TForm* form : std::initializer_list<TForm*>{Wavoview, Form1, Form2}) {
    std::vector<TControl*> controls;
    Walk(form, controls);
    for (TControl* c : controls)
      hints.push_back(GetLongHint(c->Hint()));
  }
  for (TMenuItem* item : {Wavoview->OpenItem, Wavoview->ExitItem, Wavoview->TraceWindowItem,
                          Wavoview->SpectrumWindowItem, Wavoview->GatherItem})
    hints.push_back(GetLongHint(item->Hint()));
  for (const std::string& hint : hints) {
    Wavoview->StatusBar->SetSimpleText(hint);
    EXPECT_EQ(Wavoview->StatusBar->ShownText(), hint);
  }
  // The windows with a bar of their own show their hints whole there, at their first size.
  const struct {
    TForm* Form;
    TStatusBar* Bar;
    TMenuItem* Show;
  } own[] = {{GatherForm, GatherForm->StatusBar, Wavoview->GatherItem},
             {HeadersForm, HeadersForm->StatusBar, Wavoview->HeadersItem},
             {TravelTimeForm, TravelTimeForm->StatusBar, Wavoview->TravelTimesItem}};
  for (const auto& w : own) {
    w.Show->Click();
    ASSERT_TRUE(WaitForFrame(*w.Form)) << w.Form->Name();
    std::vector<TControl*> controls;
    Walk(w.Form, controls);
    for (TControl* c : controls) {
      const std::string hint = GetLongHint(c->Hint());
      if (hint.empty())
        continue; // the bar's own text
      ASSERT_TRUE(TStatusBar::ShowFormHint(w.Form, hint));
      EXPECT_EQ(w.Bar->ShownText(), hint) << w.Form->Name() << " " << c->Name();
    }
    TStatusBar::ShowFormHint(nullptr, "");
  }
  Wavoview->StatusBar->SetSimpleText(" Open Segy File");
  WaitUntil([] { return false; }, 200); // drawn on the screen
  Picture("status_bar", {win});
}

// Ctrl+W and Escape, typed through the X server, hide a chart or gather window as its close
// button does; View > Trace window and View > Spectrum window bring the chart windows back
// in front, painting nothing that was on screen already.
TEST_F(WavoscanDesktopTest, KeysHideTheWindowsAndTheViewMenuBringsThemBack) {
  const std::string path = Write("line.sgy", NumberedTraces(8, 64));
  ShowFramed(*Wavoview);
  Open(path);
  Spectrum();
  Wavoview->GatherItem->Click();
  Wavoview->TravelTimesItem->Click();
  int paints = 0;
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, GatherForm}) {
    ASSERT_TRUE(WaitForFrame(*form)) << form->Name();
    form->OnPaint = [paint = form->OnPaint, &paints] {
      ++paints;
      paint();
    };
  }
  const struct {
    TForm* form;
    const char* key;
  } hides[] = {{Form1, "ctrl+w"},          {Form2, "Escape"},         {GatherForm, "ctrl+w"},
               {TravelTimeForm, "Escape"}, {Form1, "Escape"},         {Form2, "ctrl+w"},
               {GatherForm, "Escape"},     {TravelTimeForm, "ctrl+w"}};
  for (const auto& h : hides) {
    if (!h.form->Visible())
      h.form == GatherForm       ? Wavoview->GatherItem->Click()
      : h.form == TravelTimeForm ? Wavoview->TravelTimesItem->Click()
                                 : h.form->Show();
    ASSERT_TRUE(WaitForFrame(*h.form));
    h.form->Show(); // in front, with the keyboard
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == h.form->Widget(); }))
        << h.form->Name();
    ASSERT_TRUE(RunTool("xdotool", {"key", h.key}));
    EXPECT_TRUE(WaitUntil([&] { return !h.form->Visible(); })) << h.form->Name() << " " << h.key;
    EXPECT_TRUE(Wavoview->Visible());
  }

  const struct {
    TChartForm* form;
    const char* item; // the key of its View item
  } backs[] = {{Form1, "t"}, {Form2, "s"}};
  for (const auto& b : backs) {
    paints = 0;
    Wavoview->Show();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == Wavoview->Widget(); }));
    ASSERT_TRUE(RunTool("xdotool", {"key", "alt+v"}));
    WaitUntil([] { return false; }, 200); // the menu drops down
    ASSERT_TRUE(RunTool("xdotool", {"key", b.item}));
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == b.form->Widget(); }))
        << b.form->Name();
    EXPECT_TRUE(WaitForFrame(*b.form));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(paints, 1) << b.form->Name() << ": shown again, it alone is painted";
    EXPECT_TRUE(b.form->Chart1->Visible());
    // Asked for again while on screen: raised, nothing painted.
    paints = 0;
    (b.form == Form1 ? Wavoview->TraceWindowItem : Wavoview->SpectrumWindowItem)->Click();
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(paints, 0) << b.form->Name();
  }
  EXPECT_TRUE(TakeMessages().empty());
  Picture("view_menu", {Wavoview->Widget(), Form1->Widget(), Form2->Widget()});
}

// Ctrl+E, typed through the X server into a chart window, exports what its chart shows; the
// windows keep their designed strip at the top of their inside.
TEST_F(WavoscanDesktopTest, CtrlEExportsTheChartOfEitherChartWindow) {
  const std::string path = Write("line.sgy", NumberedTraces(8, 64));
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  ShowFramed(*Wavoview);
  Open(path);
  Spectrum();
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    ASSERT_TRUE(WaitForFrame(*form)) << form->Name();
    form->Show();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form->Widget(); }))
        << form->Name();
    const std::filesystem::path out = dir / (form->Name() + ".csv");
    dialogs.SaveAnswers.push_back(out.string());
    ASSERT_TRUE(RunTool("xdotool", {"key", "ctrl+e"}));
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); })) << form->Name();
    EXPECT_EQ(form->Panel1->Widget()->mapTo(form->Widget(), QPoint(0, 0)), QPoint(0, 0));
  }
  EXPECT_TRUE(TakeMessages().empty());
  WaitUntil([] { return false; }, 300); // drawn on the screen
  Picture("trace_window", {Form1->Widget()});
  Picture("spectrum_window", {Form2->Widget()});
}

// The travel-time window's gestures and buttons through the X server: a line begun a pixel
// outside the plot's frame, a Ctrl+drag band and the Fit and Clear buttons, a click on a pick.
TEST_F(WavoscanDesktopTest, TravelTimeChartDrawsFitsAndClicksThroughTheMouse) {
  const std::string shot = Write("shot.sgy", pick_fixture::Shot());
  ShowFramed(*Wavoview);
  Open(shot);
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  for (int t = 0; t < pick_fixture::kTraces; ++t)
    GatherForm->PickAt(t, pick_fixture::Onset(t), true);
  Wavoview->TravelTimesItem->Click();
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  TravelTimeForm->Show();
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == TravelTimeForm->Widget(); }));
  QWidget* chart = TravelTimeForm->Chart1->Widget();
  const auto layout = [chart] {
    return LayoutChart(*TravelTimeForm->Chart1, TravelTimeForm->Chart1->Ranges(),
                       QRectF(chart->rect()));
  };
  // Widget pixels to the screen's, as xdotool takes them.
  const auto screen = [chart](QPointF at) {
    const QPoint global = chart->mapToGlobal(at.toPoint());
    const qreal ratio = chart->devicePixelRatioF();
    return QStringList{QString::number(qRound(global.x() * ratio)),
                       QString::number(qRound(global.y() * ratio))};
  };
  const auto drag = [&](QPointF from, QPointF to, bool ctrl) {
    QStringList args = QStringList{"mousemove"} + screen(from);
    if (ctrl)
      args << "keydown"
           << "ctrl";
    args << "mousedown"
         << "1"
         << "mousemove" << screen((from + to) / 2) << "mousemove" << screen(to) << "mouseup"
         << "1";
    if (ctrl)
      args << "keyup"
           << "ctrl";
    return RunTool("xdotool", args);
  };

  TravelTimeForm->DragLine({5, 0.06, 50, 0.16}); // an old reading
  const std::string old = TravelTimeForm->StatusBar->SimpleText();
  ChartLayout l = layout();
  ASSERT_TRUE(drag(QPointF(l.Plot.left() - 1, l.Y.ToPixel(0.05)),
                   QPointF(l.X.ToPixel(55), l.Y.ToPixel(pick_fixture::Onset(11))), false));
  EXPECT_TRUE(WaitUntil([&] { return TravelTimeForm->StatusBar->SimpleText() != old; }))
      << "the status keeps " << old;
  EXPECT_FALSE(TravelTimeForm->Chart1->Zoomed());

  l = layout();
  ASSERT_TRUE(drag(QPointF(l.X.ToPixel(22), l.Plot.top() + 2),
                   QPointF(l.X.ToPixel(48), l.Plot.bottom() - 2), true));
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->HasFit(); })) << "Ctrl+drag fits";
  EXPECT_EQ(TravelTimeForm->Fit().Picks, 5u); // 25 ... 45 m
  EXPECT_NEAR(TravelTimeForm->Fit().Velocity, 500, 1);
  EXPECT_FALSE(TravelTimeForm->Chart1->Zoomed());

  const auto click = [&](TControl* control) {
    return RunTool("xdotool", {"mousemove", QString::number(ScreenCentre(control->Widget()).x()),
                               QString::number(ScreenCentre(control->Widget()).y()), "click", "1"});
  };
  ASSERT_TRUE(click(TravelTimeForm->btClearFit));
  EXPECT_TRUE(WaitUntil([] { return !TravelTimeForm->HasFit(); }));
  TravelTimeForm->FitFromEdit->SetText("0");
  TravelTimeForm->FitToEdit->SetText("20");
  ASSERT_TRUE(click(TravelTimeForm->btFit));
  EXPECT_TRUE(WaitUntil([] { return TravelTimeForm->HasFit(); }));
  EXPECT_EQ(TravelTimeForm->Fit().Picks, 5u); // 0 ... 20 m
  WaitUntil([] { return false; }, 300);
  Picture("travel_times", {TravelTimeForm->Widget()});

  l = layout();
  const QPointF pick(l.X.ToPixel(30), l.Y.ToPixel(pick_fixture::Onset(6)));
  ASSERT_TRUE(RunTool("xdotool", QStringList{"mousemove"} + screen(pick + QPointF(2, 1)) +
                                     QStringList{"click", "1"}));
  EXPECT_TRUE(WaitUntil([] { return Form1->Label1->Caption() == "6"; })) << "trace 6 shown";
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 6);
  EXPECT_TRUE(TakeMessages().empty());
}

// A trace that fails to load after one that did, on the screen: the kept points faded under
// the line that says whose they are, inside the plot of both framed chart windows.
TEST_F(WavoscanDesktopTest, KeptChartSaysWhoseItsPointsAreOnTheScreen) {
  const std::string path = Write("line.sgy", NumberedTraces(24, 400));
  ShowFramed(*Wavoview);
  Wavoview->Edit1->SetText("23");
  Open(path);
  Set();
  Spectrum();
  ASSERT_TRUE(WaitForFrame(*Form1));
  ASSERT_TRUE(WaitForFrame(*Form2));
  Wavoview->Edit1->SetText("24");
  Set();
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{"Reached end-of-file", "Reached end-of-file"}));
  const std::string notice = "showing trace 23: trace 24 was not loaded (Reached end-of-file)";
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    EXPECT_EQ(form->Chart1->Notice(), notice) << form->Name();
    EXPECT_EQ(Heading(*form->Chart1), path + " Trc#24");
  }
  WaitUntil([] { return false; }, 300); // drawn on the screen
  Picture("kept_trace", {Form1->Widget()});
  Picture("kept_spectrum", {Form2->Widget()});
}

} // namespace
