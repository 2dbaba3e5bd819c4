#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace forms_testing;

// The main window's upper part, as its description has it: a 120 ppi form with a tool strip
// of speed buttons (tooltips on), edits, a default button and a menu.
class MainLike : public TForm {
public:
  MainLike() {
    SetPixelsPerInch(120);
    SetFont({"System", 16});
    SetBounds(193, 135, 359, 305);
    SetCaption("Wavoview");
    SpeedPanel = new TPanel(this);
    SpeedPanel->SetAlign(alTop);
    SpeedPanel->SetHeight(38);
    SpeedPanel->SetShowHint(true);
    OpenBtn = new TSpeedButton(SpeedPanel);
    OpenBtn->SetBounds(13, 3, 31, 31);
    OpenBtn->SetHint("Open| Open Segy File");
    Edit1 = new TEdit(this);
    Edit1->SetBounds(96, 48, 57, 28);
    Edit1->SetTabOrder(1);
    btSet = new TButton(this);
    btSet->SetBounds(168, 56, 57, 25);
    btSet->SetCaption("Set");
    btSet->SetHint("Update trace");
    btSet->SetShowHint(false);
    btSet->SetDefault(true);
    btSet->SetTabOrder(2);
    btSet->OnClick = [this] { ++setClicks; };
    tmin = new TEdit(this);
    tmin->SetBounds(96, 80, 57, 28);
    tmin->SetTabOrder(4);
    btnFFT = new TButton(this);
    btnFFT->SetBounds(200, 184, 89, 25);
    btnFFT->SetCaption("Spe&ctrum");
    btnFFT->SetTabOrder(3);
    btnFFT->OnClick = [this] { ++fftClicks; };
    Label1 = new TLabel(this);
    Label1->SetBounds(8, 48, 0, 0);
    Label1->SetCaption("Trace #");
    StatusBar = new TStatusBar(this);
    Menu = new TMainMenu(this);
    FileMenu = new TMenuItem(Menu);
    FileMenu->SetCaption("&File");
    OpenItem = new TMenuItem(FileMenu);
    OpenItem->SetCaption("&Open...");
    OpenItem->SetHint("Open a file");
    N1 = new TMenuItem(FileMenu);
    N1->SetCaption("-");
    ExitItem = new TMenuItem(FileMenu);
    ExitItem->SetCaption("E&xit");
    ExitItem->SetHint("Exit application");
    ExitItem->SetShortCut("Alt+X");
    ExitItem->OnClick = [this] { ++exits; };
  }
  TPanel* SpeedPanel;
  TSpeedButton* OpenBtn;
  TEdit* Edit1;
  TButton* btSet;
  TEdit* tmin;
  TButton* btnFFT;
  TLabel* Label1;
  TStatusBar* StatusBar;
  TMainMenu* Menu;
  TMenuItem *FileMenu, *OpenItem, *N1, *ExitItem;
  int setClicks = 0, fftClicks = 0, exits = 0;
};

using Controls = FormsTest;

TEST_F(Controls, GeometryIsScaledFromTheDesignDensity) {
  MainLike form;
  double f = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 120.0;
  auto px = [f](int v) { return static_cast<int>(std::lround(v * f)); };
  // Edges are scaled, so a control's size may differ from its scaled size by a pixel.
  auto rect = [&](int l, int t, int w, int h) {
    return QRect(QPoint(px(l), px(t)), QPoint(px(l + w) - 1, px(t + h) - 1));
  };
  // Before any frame is known, the window alone takes the designed outer size.
  EXPECT_EQ(form.Widget()->size(), rect(193, 135, 359, 305).size());
  form.Show();
  EXPECT_EQ(form.Edit1->Widget()->geometry(), rect(96, 48, 57, 28));
  // Design units stay what was set.
  EXPECT_EQ(form.Edit1->Left(), 96);
  EXPECT_EQ(form.Width(), 359);
  // The window's edges too, so windows designed edge to edge never share a pixel.
  EXPECT_EQ(form.Widget()->frameGeometry(), rect(193, 135, 359, 305));
  // Aligned controls: the strip across the top, the status bar along the bottom.
  QWidget* client = form.SpeedPanel->Widget()->parentWidget();
  EXPECT_EQ(form.SpeedPanel->Widget()->geometry(), QRect(0, 0, client->width(), px(38)));
  QRect bar = form.StatusBar->Widget()->geometry();
  EXPECT_EQ(bar.bottom(), client->height() - 1);
  EXPECT_EQ(bar.width(), client->width());
  EXPECT_EQ(bar.height(), px(19));
  // Hidden and shown again, the window stays where the user moved it.
  form.Widget()->move(300, 200);
  form.Close();
  form.Show();
  EXPECT_EQ(form.Widget()->frameGeometry().topLeft(), QPoint(300, 200));
  // The density may also come after the controls.
  TForm late;
  auto* edit = new TEdit(&late);
  edit->SetBounds(96, 48, 57, 28);
  late.SetPixelsPerInch(120);
  EXPECT_EQ(edit->Widget()->geometry(), rect(96, 48, 57, 28));
  // Controls that touch in the design touch on the screen, without a shared row.
  auto* box = new TCheckBox(&late);
  box->SetBounds(392, 32, 113, 17);
  auto* below = new TPanel(&late);
  below->SetBounds(0, 49, 535, 309);
  EXPECT_EQ(box->Widget()->geometry().bottom() + 1, below->Widget()->geometry().top());
  // The strip keeps its place as the window is resized.
  form.Widget()->resize(600, 400);
  EXPECT_EQ(form.SpeedPanel->Widget()->width(), client->width());
  EXPECT_EQ(form.StatusBar->Widget()->geometry().bottom(), client->height() - 1);
}

TEST_F(Controls, EnterInAnyEditClicksTheDefaultButton) {
  MainLike form;
  ASSERT_TRUE(Activate(form));
  KeyClick(*form.Edit1, "Return");
  KeyClick(*form.tmin, "Enter");
  EXPECT_EQ(form.setClicks, 2);
  EXPECT_EQ(form.fftClicks, 0);
  // A focused button takes Enter itself.
  KeyClick(*form.btnFFT, "Return");
  EXPECT_EQ(form.fftClicks, 1);
  EXPECT_EQ(form.setClicks, 2);
  // With no default button Enter in an edit does nothing.
  form.btSet->SetDefault(false);
  KeyClick(*form.Edit1, "Return");
  EXPECT_EQ(form.setClicks, 2);
}

TEST_F(Controls, AltXShortcutAndMnemonics) {
  MainLike form;
  ASSERT_TRUE(Activate(form));
  form.Edit1->Widget()->setFocus();
  KeyClick(*form.Edit1, "Alt+X");
  EXPECT_EQ(form.exits, 1);
  // "Spe&ctrum": Alt+C clicks the button (Qt animates the press for a moment first).
  KeyClick(*form.Edit1, "Alt+C");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.fftClicks == 1; }, 1000));
  // "&File": Alt+F opens the menu.
  QList<QAction*> bar = form.Menu->MenuBar()->actions();
  ASSERT_EQ(bar.size(), 1);
  EXPECT_EQ(bar[0]->text().toStdString(), "&File");
  KeyClick(*form.Edit1, "Alt+F");
  QMenu* file = bar[0]->menu();
  EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 1000));
  file->close();
  // The separator is one, between Open and Exit.
  QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[1]->isSeparator());
}

TEST_F(Controls, HintsAcrossFormsAndMenuItems) {
  MainLike main;
  std::vector<std::string> seen;
  Application->OnHint = [&] {
    seen.push_back(Application->Hint());
    main.StatusBar->SetSimpleText(Application->Hint());
  };
  TForm other;
  other.SetShowHint(true);
  auto* chart = new TPanel(&other);
  chart->SetHint("Use L-Mouse to Zoom; R-Mouse to Move.");
  auto* copy = new TButton(&other);
  copy->SetHint("Copy to clipboard ");
  main.Show();
  other.Show();

  MouseEnter(*main.OpenBtn);
  EXPECT_EQ(Application->Hint(), " Open Segy File");
  EXPECT_EQ(main.StatusBar->ShownText(), " Open Segy File");
  MouseEnter(*main.btSet);
  EXPECT_EQ(Application->Hint(), "Update trace");
  MouseEnter(*chart);
  EXPECT_EQ(main.StatusBar->SimpleText(), "Use L-Mouse to Zoom; R-Mouse to Move.");
  MouseEnter(*copy);
  EXPECT_EQ(Application->Hint(), "Copy to clipboard ");
  MouseEnter(*main.Label1); // a control without a hint clears it
  EXPECT_EQ(Application->Hint(), "");
  MouseEnter(*main.OpenBtn);
  MouseLeave(*main.OpenBtn); // back onto the strip, which has no hint
  EXPECT_EQ(Application->Hint(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{" Open Segy File", "Update trace",
                                            "Use L-Mouse to Zoom; R-Mouse to Move.",
                                            "Copy to clipboard ", "", " Open Segy File", ""}));

  // Highlighting a menu item, as the mouse or the arrow keys do.
  HighlightMenuItem(*main.ExitItem);
  EXPECT_EQ(Application->Hint(), "Exit application");
  HighlightMenuItem(*main.OpenItem);
  EXPECT_EQ(main.StatusBar->SimpleText(), "Open a file");
  CloseMenus(*main.OpenItem);
  EXPECT_EQ(Application->Hint(), "");
}

// A window with an auto-hint status bar keeps its hints, menu items' too: they go neither
// to the application hint nor to the main window's bar.
TEST_F(Controls, AWindowWithItsOwnStatusBarShowsItsOwnHints) {
  MainLike main;
  Application->OnHint = [&] { main.StatusBar->SetSimpleText(Application->Hint()); };
  TForm other;
  auto* button = new TButton(&other);
  button->SetHint("Pick|Pick the traces in view, automatically");
  auto* plain = new TPanel(&other);
  auto* bar = new TStatusBar(&other);
  bar->SetAutoHint(true);
  bar->SetSimpleText("x = 12 m");
  auto* menu = new TMainMenu(&other);
  auto* file = new TMenuItem(menu);
  file->SetCaption("&File");
  auto* save = new TMenuItem(file);
  save->SetCaption("&Save");
  save->SetHint("Save the picks");
  main.Show();
  other.Show();

  MouseEnter(*main.btSet);
  MouseEnter(*button);
  EXPECT_EQ(bar->ShownText(), "Pick the traces in view, automatically");
  EXPECT_EQ(Application->Hint(), "Update trace") << "not the application's";
  EXPECT_EQ(main.StatusBar->ShownText(), "Update trace");
  MouseEnter(*plain);
  EXPECT_EQ(bar->ShownText(), "x = 12 m") << "no hint: the window's own text";
  MouseEnter(*button);
  bar->SetSimpleText("x = 14 m");
  EXPECT_EQ(bar->ShownText(), "x = 14 m") << "news replaces the hint";
  HighlightMenuItem(*save);
  EXPECT_EQ(bar->ShownText(), "Save the picks");
  CloseMenus(*save);
  EXPECT_EQ(bar->ShownText(), "x = 14 m");
  MouseEnter(*button);
  MouseEnter(*main.OpenBtn);
  EXPECT_EQ(bar->ShownText(), "x = 14 m") << "the mouse went to another window";
  EXPECT_EQ(main.StatusBar->ShownText(), " Open Segy File");
}

TEST_F(Controls, TooltipsShowTheShortPartWhereShowHintIsOn) {
  MainLike form;
  EXPECT_EQ(Tooltip(*form.OpenBtn), "Open");
  EXPECT_EQ(Tooltip(*form.btSet), "");
  EXPECT_FALSE(form.btnFFT->ShowHint()); // the form's default: off
  form.SpeedPanel->SetShowHint(false);
  EXPECT_EQ(Tooltip(*form.OpenBtn), "");
  form.SetShowHint(true);
  form.btnFFT->SetHint("Power spectrum");
  EXPECT_EQ(Tooltip(*form.btnFFT), "Power spectrum");
  EXPECT_EQ(Tooltip(*form.btSet), "") << "its own setting wins";
  EXPECT_EQ(GetShortHint("Exit|Exit this module"), "Exit");
  EXPECT_EQ(GetLongHint("Exit|Exit this module"), "Exit this module");
  EXPECT_EQ(GetLongHint("as bitmap"), "as bitmap");
  EXPECT_EQ(GetLongHint("a|b|c"), "b|c");
}

TEST_F(Controls, TabOrderFollowsTheTableNotTheCreation) {
  MainLike form;
  form.Show();
  std::vector<QWidget*> chain;
  QWidget* w = form.Edit1->Widget();
  for (int i = 0; i < 4; ++i, w = w->nextInFocusChain())
    chain.push_back(w);
  EXPECT_EQ(chain, (std::vector<QWidget*>{form.Edit1->Widget(), form.btSet->Widget(),
                                          form.btnFFT->Widget(), form.tmin->Widget()}));
}

TEST_F(Controls, CheckBoxesAndOneRadioGroupPerParent) {
  TForm form;
  auto* box = new TCheckBox(&form);
  std::vector<bool> states;
  box->OnClick = [&] { states.push_back(box->Checked()); };
  box->Click();
  box->Click();
  box->SetChecked(true); // from code: no click
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_TRUE(box->Checked());

  auto* meta = new TRadioButton(&form);
  auto* bitmap = new TRadioButton(&form);
  auto* panel = new TPanel(&form);
  auto* other = new TRadioButton(panel);
  meta->SetChecked(true);
  other->SetChecked(true);
  bitmap->Click();
  EXPECT_FALSE(meta->Checked());
  EXPECT_TRUE(bitmap->Checked());
  EXPECT_TRUE(other->Checked()) << "a radio button on a panel is in the panel's group";
  MouseClick(*meta);
  EXPECT_TRUE(meta->Checked());
  EXPECT_FALSE(bitmap->Checked());
}

TEST_F(Controls, StackedIndicatorsStayClearOfEachOther) {
  // The chart windows' strip: 17 high at a pitch of 16, scaled by 96/120 on this screen.
  TForm form;
  form.SetPixelsPerInch(120);
  form.SetFont({"MS Sans Serif", 13});
  form.SetBounds(0, 0, 543, 120);
  auto* box = new TCheckBox(&form);
  box->SetBounds(392, 32, 113, 17);
  box->SetCaption("No Background");
  auto* meta = new TRadioButton(&form);
  meta->SetBounds(392, 0, 137, 17);
  meta->SetCaption("Enhanced MetaFile");
  auto* bitmap = new TRadioButton(&form);
  bitmap->SetBounds(392, 16, 113, 17);
  bitmap->SetCaption("Bitmap");
  form.Show();
  auto indicator = [](TControl* c, QStyle::SubElement e) {
    QStyleOptionButton opt;
    opt.initFrom(c->Widget());
    return c->Widget()
        ->style()
        ->subElementRect(e, &opt, c->Widget())
        .translated(c->Widget()->pos());
  };
  QRect boxMark = indicator(box, QStyle::SE_CheckBoxIndicator);
  QRect metaMark = indicator(meta, QStyle::SE_RadioButtonIndicator);
  QRect bitmapMark = indicator(bitmap, QStyle::SE_RadioButtonIndicator);
  EXPECT_GT(boxMark.top(), bitmap->Widget()->geometry().bottom());
  EXPECT_LT(bitmapMark.bottom(), box->Widget()->geometry().top());
  EXPECT_LT(metaMark.bottom(), bitmap->Widget()->geometry().top());
  EXPECT_GT(bitmapMark.top(), meta->Widget()->geometry().bottom());
  // And the box's frame is really on screen: its top edge differs from the background.
  QImage shot = form.Widget()->grab().toImage();
  QPoint edge = box->Widget()->parentWidget()->mapTo(form.Widget(), boxMark.topLeft()) +
                QPoint(boxMark.width() / 2, 0);
  QPoint background =
      box->Widget()->parentWidget()->mapTo(form.Widget(), boxMark.topLeft()) - QPoint(0, 1);
  EXPECT_NE(shot.pixel(edge), shot.pixel(background));
}

TEST_F(Controls, SpeedButtonGlyphHasTwoImagesAndATransparentColour) {
  // 4 x 2 pixels, two 2 x 2 images; the bottom-left colour (green) is the background.
  static const char* const xpm[] = {"4 2 3 1",     "g c #00FF00", "r c #FF0000",
                                    "b c #0000FF", "rgbg",        "ggbb"};
  TForm form;
  auto* button = new TSpeedButton(&form);
  button->SetBounds(13, 3, 31, 31);
  button->SetNumGlyphs(2);
  button->SetGlyphXpm(xpm);
  ASSERT_TRUE(button->HasGlyph());
  QIcon icon = static_cast<QWidget*>(button->Widget())->property("icon").value<QIcon>();
  QImage normal = icon.pixmap(QSize(2, 2), QIcon::Normal).toImage();
  QImage disabled = icon.pixmap(QSize(2, 2), QIcon::Disabled).toImage();
  ASSERT_EQ(normal.size(), QSize(2, 2));
  EXPECT_EQ(normal.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(normal.pixelColor(0, 1).alpha(), 0);
  EXPECT_EQ(disabled.pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_EQ(disabled.pixelColor(1, 0).alpha(), 0);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  MouseClick(*button);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, SplitterResizesTheControlBeforeIt) {
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  auto* top = new TPanel(&form);
  top->SetAlign(alTop);
  top->SetBounds(0, 0, 100, 50);
  auto* splitter = new TSplitter(&form);
  splitter->SetBounds(0, 50, 100, 3);
  splitter->SetAlign(alTop);
  EXPECT_EQ(splitter->Widget()->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(splitter->ResizedControl(), top);
  splitter->DragBy(20);
  EXPECT_EQ(top->Height(), 70);
  // On a panel's bottom edge with nothing else there, it has nothing to resize.
  auto* lone = new TSplitter(top);
  lone->SetAlign(alBottom);
  EXPECT_EQ(lone->ResizedControl(), nullptr);
  lone->DragBy(5);
  EXPECT_EQ(top->Height(), 70);
}

TEST_F(Controls, InvisibleControlsTakeNoSpaceAndLabelsSizeToText) {
  TForm form;
  form.SetClientSize(300, 200);
  form.Show();
  auto* strip = new TPanel(&form);
  strip->SetAlign(alTop);
  strip->SetHeight(40);
  auto* fill = new TPanel(&form);
  fill->SetAlign(alClient);
  QWidget* client = fill->Widget()->parentWidget();
  EXPECT_EQ(fill->Widget()->geometry().top(), strip->Widget()->height());
  strip->SetVisible(false);
  EXPECT_EQ(fill->Widget()->geometry(), client->rect());
  auto* label = new TLabel(&form);
  label->SetCaption("Num of Sub-Windows for FFT:");
  EXPECT_GE(label->Widget()->width(), label->Widget()->sizeHint().width());
  label->SetBounds(8, 85, 10, 10); // a size given to an auto-sized label does not cut its text
  EXPECT_GE(label->Widget()->width(), label->Widget()->sizeHint().width());
  EXPECT_EQ(label->Left(), 8);
  auto* wrapped = new TLabel(&form);
  wrapped->SetWordWrap(true);
  wrapped->SetBounds(8, 157, 172, 40);
  wrapped->SetCaption("Num of Sub-Windows for FFT:");
  EXPECT_EQ(wrapped->Width(), 172);
}

} // namespace

namespace {

TEST_F(Controls, TimerRunsItsHandlerOnlyWhileEnabledAndAHandlerErrorIsReported) {
  TForm form;
  auto* timer = new TTimer(&form);
  int ticks = 0;
  timer->OnTimer = [&] {
    if (++ticks == 2)
      throw std::runtime_error("tick");
  };
  timer->SetInterval(5);
  QTest::qWait(40);
  EXPECT_EQ(ticks, 0) << "not before it is enabled";
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000))
      << "an error in one tick ends that tick only";
  ASSERT_FALSE(dialogs.Messages.empty());
  EXPECT_EQ(dialogs.Messages.front().Text, "tick") << "shown by the error report";
  timer->SetEnabled(false);
  const int stopped = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, stopped);
}

} // namespace
