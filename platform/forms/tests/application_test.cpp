#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> events;

template <int N> class Numbered : public TForm {
public:
  Numbered() {
    events.push_back("construct " + std::to_string(N));
    OnCreate = [] { events.push_back("create " + std::to_string(N)); };
  }
  ~Numbered() override { events.push_back("destroy " + std::to_string(N)); }
};

Numbered<1>* First = nullptr;
Numbered<2>* Second = nullptr;
Numbered<3>* Third = nullptr;

// FormCreate of the main window may use its own global and the application's main form.
struct TProbe : TForm {
  TProbe();
  bool sawSelf = false;
};
TProbe* Probe = nullptr;
TProbe::TProbe() {
  OnCreate = [this] { sawSelf = Probe == this && Application->MainForm() == this; };
}

using ApplicationTest = FormsTest;

TEST_F(ApplicationTest, CreateFormOrderMainFormAndReverseDestruction) {
  events.clear();
  Application->CreateForm(First);
  Application->CreateForm(Second);
  Application->CreateForm(Third);
  EXPECT_EQ(events, (std::vector<std::string>{"construct 1", "create 1", "construct 2", "create 2",
                                              "construct 3", "create 3"}));
  EXPECT_EQ(Application->MainForm(), First);
  EXPECT_FALSE(First->Visible());
  EXPECT_FALSE(Second->Visible());

  // Run shows the main form and returns when it closes.
  bool mainWasVisible = false;
  QTimer::singleShot(0, [&] {
    mainWasVisible = First->Visible() && First->Widget()->isVisible();
    First->Close();
  });
  events.clear();
  Application->Run();
  EXPECT_TRUE(mainWasVisible);
  EXPECT_EQ(events, (std::vector<std::string>{"destroy 3", "destroy 2", "destroy 1"}));
  EXPECT_EQ(First, nullptr);
  EXPECT_EQ(Second, nullptr);
  EXPECT_EQ(Third, nullptr);
}

TEST_F(ApplicationTest, OnCreateSeesItsGlobalAndTheMainForm) {
  Application->CreateForm(Probe);
  EXPECT_TRUE(Probe->sawSelf);
}

TEST_F(ApplicationTest, CloseHidesAFormThatIsNotMainAndTheTitleBarDoesTheSame) {
  Application->CreateForm(First);
  Application->CreateForm(Second);
  First->Show();
  Second->Show();
  Second->Close();
  EXPECT_FALSE(Second->Visible());
  EXPECT_FALSE(Application->Terminated());

  Second->Show();
  forms_testing::CloseByTitleBar(*Second);
  EXPECT_FALSE(Second->Visible());
  EXPECT_FALSE(Second->Widget()->isVisible());
  EXPECT_FALSE(Application->Terminated());
  ASSERT_NE(Second, nullptr) << "hidden, not destroyed";

  forms_testing::CloseByTitleBar(*First);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(ApplicationTest, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
  Application->CreateForm(First);
  auto* edit = new TEdit(First);
  edit->SetText("abc");
  auto* button = new TButton(First);
  std::vector<std::string> steps;
  button->OnClick = [&] {
    steps.push_back("start");
    StrToFloat(edit->Text());
    steps.push_back("never");
  };
  First->Show();
  button->Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "'abc' is not a valid floating point value");
  EXPECT_EQ(dialogs.Messages[0].Caption, "FormsTest");
  EXPECT_EQ(dialogs.Messages[0].Flags & MB_ICONERROR, MB_ICONERROR);
  EXPECT_EQ(steps, std::vector<std::string>{"start"});

  // Paint handlers, menu items and the hint handler are wrapped the same way.
  First->OnPaint = [] { throw EZeroDivide(); };
  First->Repaint();
  auto* menu = new TMainMenu(First);
  auto* file = new TMenuItem(menu);
  auto* item = new TMenuItem(file);
  item->OnClick = [] { throw std::runtime_error("boom"); };
  item->Click();
  Application->OnHint = [] { throw EOverflow(); };
  Application->SetHint("new hint");
  ASSERT_EQ(dialogs.Messages.size(), 4u);
  EXPECT_EQ(dialogs.Messages[1].Text, "Floating point division by zero");
  EXPECT_EQ(dialogs.Messages[2].Text, "boom");
  EXPECT_EQ(dialogs.Messages[3].Text, "Floating point overflow");

  // The program goes on: the next click runs normally.
  edit->SetText("2.5");
  button->OnClick = [&] { steps.push_back(std::to_string(StrToFloat(edit->Text()))); };
  button->Click();
  EXPECT_EQ(steps.back(), "2.500000");
}

TEST_F(ApplicationTest, AnExceptionInRunsEventLoopDoesNotEndIt) {
  Application->CreateForm(First);
  auto* button = new TButton(First);
  int clicks = 0;
  button->OnClick = [&] {
    if (++clicks == 1)
      throw EConvertError("first");
    First->Close();
  };
  QTimer::singleShot(0, [&] { static_cast<QWidget*>(button->Widget())->setFocus(); });
  QTimer::singleShot(1, [&] { button->Click(); });
  QTimer::singleShot(2, [&] { button->Click(); });
  Application->Run();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "first");
}

TEST_F(ApplicationTest, MessageBoxGoesThroughTheProvider) {
  dialogs.MessageAnswers.push_back(IDCANCEL);
  EXPECT_EQ(Application->MessageBox("text", "caption", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(Application->MessageBox("Binary section header read wrong", "Message Box", 0), IDOK);
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[1].Text, "Binary section header read wrong");
  EXPECT_EQ(dialogs.Messages[1].Caption, "Message Box");
  EXPECT_EQ(dialogs.Messages[1].Flags, 0);
}

TEST_F(ApplicationTest, ShowModalReturnsTheButtonsResultAndHides) {
  TForm box;
  auto* ok = new TButton(&box);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  int clicked = 0;
  ok->OnClick = [&] { ++clicked; };
  QTimer::singleShot(0, [&] { ok->Click(); });
  EXPECT_EQ(box.ShowModal(), mrOk);
  EXPECT_EQ(clicked, 1);
  EXPECT_FALSE(box.Visible());
  // The title bar's close button ends it with mrCancel; the box can be shown again.
  QTimer::singleShot(0, [&] { forms_testing::CloseByTitleBar(box); });
  EXPECT_EQ(box.ShowModal(), mrCancel);
  QTimer::singleShot(0, [&] { box.ClickDefaultButton(); });
  EXPECT_EQ(box.ShowModal(), mrOk);
}

TEST_F(ApplicationTest, AfterShowModalTheWindowBeforeIsActiveAgain) {
  // Its keyboard shortcuts (Alt+X) work again at once.
  TForm main;
  ASSERT_TRUE(forms_testing::Activate(main));
  TForm box;
  QTimer::singleShot(0, [&] { box.SetModalResult(mrOk); });
  box.ShowModal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.Widget(); }, 500));
}

} // namespace

namespace {

TEST_F(ApplicationTest, ASecondSetOfFormsAfterDestroyForms) {
  Application->CreateForm(First);
  First->Close();
  EXPECT_TRUE(Application->Terminated());
  Application->DestroyForms();
  EXPECT_EQ(First, nullptr);
  EXPECT_FALSE(Application->Terminated());
  Application->CreateForm(Second);
  Application->CreateForm(First);
  EXPECT_EQ(Application->MainForm(), Second);
  static const char* const icon[] = {"2 2 1 1", "r c #FF0000", "rr", "rr"};
  Application->SetIcon(icon);
  EXPECT_FALSE(Second->Widget()->windowIcon().isNull());
}

} // namespace

namespace {

// Deleting the controls under the mouse makes Qt move the mouse "onto" what is left; the hint
// handler must not run then, it would reach controls already gone.
TEST_F(ApplicationTest, NoHintWhileAFormIsDestroyed) {
  struct Main : TForm {
    Main() {
      SetBounds(0, 0, 300, 200);
      Button = new TButton(this);
      Button->SetBounds(10, 10, 100, 30);
      Button->SetHint("button");
      Status = new TStatusBar(this);
    }
    TButton* Button;
    TStatusBar* Status;
  };
  auto* main = new Main;
  ASSERT_TRUE(forms_testing::Activate(*main));
  QTest::mouseMove(main->Button->Widget(), QPoint(5, 5));
  forms_testing::Pump();
  int fired = 0;
  Application->OnHint = [main, &fired] {
    ++fired;
    main->Status->SetSimpleText(Application->Hint());
  };
  delete main;
  EXPECT_EQ(fired, 0);
}

} // namespace
