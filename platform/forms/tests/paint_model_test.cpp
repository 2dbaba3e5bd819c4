#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QPaintEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class PaintCounter : public TForm {
public:
  PaintCounter() {
    OnPaint = [this] { ++paints; };
  }
  int paints = 0;
};

// A control that brings its own widget and redraws itself, as the chart does.
class SelfDrawn : public TControl {
public:
  explicit SelfDrawn(TControl* parent) : TControl(parent) {
    auto* w = new Canvas(ParentWidget(), draws);
    AttachWidget(w);
  }
  int draws = 0;

private:
  class Canvas : public QWidget {
  public:
    Canvas(QWidget* parent, int& draws) : QWidget(parent), draws_(draws) {}
    void paintEvent(QPaintEvent*) override { ++draws_; }

  private:
    int& draws_;
  };
};

using PaintModel = FormsTest;

TEST_F(PaintModel, InvalidateIsDeferredAndCoalesced) {
  PaintCounter form;
  form.Show();
  Pump();
  ASSERT_EQ(form.paints, 1); // the one Show schedules
  form.Invalidate();
  form.Invalidate();
  form.Invalidate();
  EXPECT_EQ(form.paints, 1) << "Invalidate must not paint at once";
  Pump();
  EXPECT_EQ(form.paints, 2);
  Pump();
  EXPECT_EQ(form.paints, 2);
}

TEST_F(PaintModel, RepaintRunsAtOnceOnlyWhenVisible) {
  PaintCounter form;
  form.Repaint();
  Pump();
  EXPECT_EQ(form.paints, 0) << "hidden form";
  form.Show();
  Pump();
  ASSERT_EQ(form.paints, 1);
  form.Repaint();
  EXPECT_EQ(form.paints, 2);
  // A pending request is taken by Repaint, not run twice.
  form.Invalidate();
  form.Repaint();
  Pump();
  EXPECT_EQ(form.paints, 3);
}

TEST_F(PaintModel, ShowOfHiddenFormSchedulesOneAndHiddenRequestsAreDropped) {
  PaintCounter form;
  form.Invalidate();
  Pump();
  EXPECT_EQ(form.paints, 0);
  // Open's order: invalidate, then show; one paint in all.
  form.Invalidate();
  form.Show();
  EXPECT_EQ(form.paints, 0);
  Pump();
  EXPECT_EQ(form.paints, 1);
  form.Show(); // already visible: to the front, no paint
  Pump();
  EXPECT_EQ(form.paints, 1);
  form.Hide();
  form.Show();
  Pump();
  EXPECT_EQ(form.paints, 2);
}

TEST_F(PaintModel, ComingBackFromMinimisedSchedulesOne) {
  PaintCounter form;
  form.Show();
  Pump();
  ASSERT_EQ(form.paints, 1);
  form.Widget()->showMinimized();
  Pump();
  form.Invalidate(); // while minimised nothing is painted
  Pump();
  EXPECT_EQ(form.paints, 1);
  form.Widget()->showNormal();
  Pump();
  EXPECT_EQ(form.paints, 2);
}

TEST_F(PaintModel, ControlRedrawsNeverRunOnPaint) {
  PaintCounter form;
  auto* canvas = new SelfDrawn(&form);
  canvas->SetAlign(alClient);
  auto* label = new TLabel(&form);
  form.Show();
  Pump();
  ASSERT_EQ(form.paints, 1);
  for (int i = 0; i < 3; ++i) {
    canvas->Invalidate();
    canvas->Widget()->repaint();
    label->SetCaption("text " + std::to_string(i));
    form.Widget()->repaint(); // Qt painting the whole window
    Pump();
  }
  EXPECT_GT(canvas->draws, 0);
  EXPECT_EQ(form.paints, 1);
}

TEST_F(PaintModel, MessageBoxInPaintWhileAnotherRequestArrives) {
  // The paint handler shows a box; while it is up (the nested loop), the window is asked to
  // paint again. That paint runs from the start, inside the box, and the first one then ends.
  std::vector<std::string> log;
  TForm form;
  int depth = 0;
  form.OnPaint = [&] {
    ++depth;
    log.push_back("begin " + std::to_string(depth));
    if (log.size() == 1) {
      form.Invalidate();
      Application->MessageBox("Reached end-of-file", "Message Box", MB_OK);
    }
    log.push_back("end " + std::to_string(depth));
    --depth;
  };
  dialogs.WhileModal = [] { Application->ProcessMessages(); };
  form.Show();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"begin 1", "begin 2", "end 2", "end 1"}));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "Reached end-of-file");
  EXPECT_EQ(dialogs.Messages[0].Caption, "Message Box");
  EXPECT_EQ(dialogs.Messages[0].Flags, MB_OK);
  // Nothing is left pending, and the form still works.
  Pump();
  EXPECT_EQ(log.size(), 4u);
  form.Repaint();
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(PaintModel, RepaintFromAHandlerRunsBeforeTheHandlerGoesOn) {
  // Set's order: the trace window's whole paint, message box included, runs inside Repaint.
  PaintCounter target;
  target.OnPaint = [&] { Application->MessageBox("Reached end-of-file", "Message Box", 0); };
  target.Show();
  Pump();
  dialogs.Messages.clear();
  std::vector<std::string> log;
  TForm main;
  auto* button = new TButton(&main);
  button->OnClick = [&] {
    log.push_back("before");
    target.Repaint();
    log.push_back(std::to_string(dialogs.Messages.size()) + " box");
  };
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "1 box"}));
}

} // namespace
