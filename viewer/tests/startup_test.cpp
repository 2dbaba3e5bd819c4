// Start-up, the main window's description and hints, Exit and the about box.
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "viewer/tests/viewer_fixture.h"

namespace {

using StartupTest = ViewerTest;

TEST_F(StartupTest, CreatesTheFourWindowsWithTheMainWindowFirst) {
  ASSERT_NE(Wavoview, nullptr);
  ASSERT_NE(AboutBox, nullptr);
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form2, nullptr);
  EXPECT_EQ(Application->MainForm(), Wavoview);
  EXPECT_FALSE(Form1->Visible());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(AboutBox->Visible());
  // FormCreate installs the hint handler.
  EXPECT_TRUE(static_cast<bool>(Application->OnHint));
}

TEST_F(StartupTest, MainWindowHoldsTheTextsOfItsDescription) {
  EXPECT_EQ(Wavoview->Caption(), "Wavoview");
  EXPECT_EQ(Wavoview->Edit1->Text(), "1");
  EXPECT_EQ(Wavoview->tmin->Text(), "0");
  EXPECT_EQ(Wavoview->tmax->Text(), "0");
  EXPECT_EQ(Wavoview->nwin->Text(), "10");
  EXPECT_EQ(Wavoview->Label5->Caption(), "\"0\" for whole trace.");
  EXPECT_EQ(Wavoview->Label4->Caption(), "Num of Sub-Windows for FFT:");
  EXPECT_EQ(Wavoview->OpenBtn->Hint(), "Open| Open Segy File");
  EXPECT_EQ(Wavoview->ExitBtn->Hint(), "Exit|Exit this module");
  EXPECT_TRUE(Wavoview->btSet->Default());
  EXPECT_TRUE(Wavoview->OpenBtn->HasGlyph());
  EXPECT_TRUE(Wavoview->ExitBtn->HasGlyph());
  // Tooltips only on the speed buttons.
  EXPECT_TRUE(Wavoview->OpenBtn->ShowHint());
  EXPECT_FALSE(Wavoview->btSet->ShowHint());
  EXPECT_FALSE(Wavoview->btnFFT->ShowHint());
  EXPECT_EQ(Wavoview->OpenDialog->Filter(), "All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  EXPECT_EQ(Wavoview->OpenDialog->FilterIndex(), 2);

  const std::vector<std::pair<TControl*, int>> tabs = {
      {Wavoview->SpeedPanel, 0}, {Wavoview->Edit1, 1}, {Wavoview->btSet, 2}, {Wavoview->btnFFT, 3},
      {Wavoview->tmin, 4},       {Wavoview->tmax, 5},  {Wavoview->nwin, 6}};
  for (const auto& [control, order] : tabs)
    EXPECT_EQ(control->TabOrder(), order) << control->Name();

  EXPECT_EQ(Wavoview->OpenItem->Caption(), "&Open...");
  EXPECT_EQ(Wavoview->OpenItem->Hint(), "Open a file");
  EXPECT_EQ(Wavoview->N1->Caption(), "-");
  EXPECT_EQ(Wavoview->ExitItem->Caption(), "E&xit");
  EXPECT_EQ(Wavoview->ExitItem->Action()->shortcut(), QKeySequence("Alt+X"));
  EXPECT_EQ(Wavoview->ExitItem->Action()->shortcutContext(), Qt::ApplicationShortcut);
  EXPECT_EQ(Wavoview->OpenItem->Action()->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(Wavoview->TraceWindowItem->Caption(), "&Trace window");
  EXPECT_EQ(Wavoview->SpectrumWindowItem->Caption(), "&Spectrum window");
  EXPECT_EQ(Wavoview->About1->Caption(), "&About...");
}

// The speed buttons' glyphs are drawn for each pixel ratio, not a small bitmap blown up: at
// 2x the picture has twice the pixels each way and detail a scaled 1x picture lacks.
TEST_F(StartupTest, SpeedButtonGlyphsAreSharpAtEveryScale) {
  for (TSpeedButton* button : {Wavoview->OpenBtn, Wavoview->ExitBtn}) {
    auto* tool = static_cast<QToolButton*>(button->Widget());
    const QSize size = tool->iconSize();
    EXPECT_EQ(size, QSize(Wavoview->Scale(20), Wavoview->Scale(20))) << button->Name();
    const QImage one = tool->icon().pixmap(size, 1.0).toImage();
    const QImage two = tool->icon().pixmap(size, 2.0).toImage();
    ASSERT_EQ(one.size(), size) << button->Name();
    ASSERT_EQ(two.size(), size * 2) << button->Name();
    for (Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation})
      EXPECT_NE(two,
                one.scaled(size * 2, Qt::IgnoreAspectRatio, mode).convertToFormat(two.format()))
          << button->Name();
    // The disabled image is a picture of its own too.
    EXPECT_NE(tool->icon().pixmap(size, 2.0, QIcon::Disabled).toImage(), two) << button->Name();
  }
}

// The status bar shows the long hint of whatever control of any window the mouse enters.
TEST_F(StartupTest, StatusBarFollowsTheHintOfTheControlUnderTheMouse) {
  Form1->Show();
  Settle();
  const std::vector<std::pair<TControl*, std::string>> cases = {
      {Wavoview->OpenBtn, " Open Segy File"},
      {Wavoview->btSet, "Update trace"},
      {Wavoview->Edit1, ""},
      {Form1->Chart1, "Use L-Mouse to Zoom; R-Mouse to Move."},
      {Form1->Button2, "Copy to clipboard "},
  };
  for (const auto& [control, expected] : cases) {
    QWidget* widget = control->Widget();
    ASSERT_NE(widget, nullptr) << control->Name();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
    EXPECT_EQ(Wavoview->StatusBar->SimpleText(), expected) << control->Name();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
  }
  // A menu announces its highlighted item with the item's status tip.
  for (TMenuItem* item : {Wavoview->OpenItem, Wavoview->ExitItem}) {
    for (QObject* menu : item->Action()->associatedObjects()) {
      if (qobject_cast<QMenu*>(menu) != nullptr)
        item->Action()->showStatusText(menu);
    }
    EXPECT_EQ(Wavoview->StatusBar->SimpleText(), item->Hint()) << item->Name();
  }
  EXPECT_EQ(Wavoview->OpenItem->Hint(), "Open a file");
  EXPECT_EQ(Wavoview->ExitItem->Hint(), "Exit application");
}

TEST_F(StartupTest, ExitClosesTheMainWindow) {
  Wavoview->Show();
  Settle();
  Wavoview->ExitItem->Click();
  EXPECT_TRUE(Application->Terminated());
}

// Shows the about box modally and presses Enter in it from inside its loop; a guard ends the
// loop if Enter does not.
TEST_F(StartupTest, AboutBoxShowsItsPlaceholdersAndEnterClosesIt) {
  bool forced = false;
  for (int round = 0; round < 2; ++round) {
    QTimer::singleShot(0, [] {
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr)
        target = AboutBox->OKButton->Widget();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
    });
    QTimer guard; // stops with the test, so it never fires into a later one
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&forced] {
      forced = true;
      AboutBox->SetModalResult(mrCancel);
    });
    guard.start(3000);
    Wavoview->About1->Click();
    EXPECT_FALSE(forced) << "Enter did not close the about box";
    EXPECT_EQ(AboutBox->ModalResult(), mrOk);
    EXPECT_FALSE(AboutBox->Visible());
    EXPECT_EQ(AboutBox->Caption(), "About");
    EXPECT_EQ(AboutBox->ProductName->Caption(), "Product Name");
    EXPECT_EQ(AboutBox->Version->Caption(), "Version");
    EXPECT_EQ(AboutBox->Copyright->Caption(), "Copyright");
    EXPECT_EQ(AboutBox->Comments->Caption(), "Comments");
    EXPECT_EQ(AboutBox->OKButton->Caption(), "OK");
  }
}

} // namespace
