// The chart as a control of a form: its own redraws never run the form's OnPaint, it takes
// its hint like any control, and Print goes to the printer of the set-up dialog.
#include "platform/chart/chart_export.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/testing/recording_dialogs.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChartWindow : public TForm {
public:
  ChartWindow() {
    SetBounds(102, 448, 543, 393);
    Chart1 = new TChart(this);
    Chart1->SetAlign(alClient);
    Chart1->SetHint("Use L-Mouse to Zoom; R-Mouse to Move.");
    Chart1->SetShowHint(true);
    Series1 = Chart1->AddSeries(std::make_unique<TLineSeries>());
    OnPaint = [this] {
      ++paints;
      Series1->Clear();
      for (int i = 0; i < 300; ++i)
        Series1->AddXY(i * 0.002, (i % 50) - 25.0, "", clTeeColor);
      Chart1->SetVisible(true);
    };
  }
  TChart* Chart1;
  TLineSeries* Series1;
  int paints = 0;
};

struct ChartOnForm : ::testing::Test {
  std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
  TRecordingDialogs dialogs;
  TDialogProviderScope scope{dialogs};
  std::unique_ptr<ChartWindow> form;

  void SetUp() override {
    Application->Initialize();
    form = std::make_unique<ChartWindow>();
  }
  void TearDown() override {
    form.reset();
    app.reset();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i)
      Application->ProcessMessages();
  }
  QImage Screen() const { return form->Chart1->Widget()->grab().toImage(); }
};

TEST_F(ChartOnForm, ChartStartsHiddenAndFillsTheClientAreaOnceShown) {
  EXPECT_FALSE(form->Chart1->Visible());
  form->Show();
  Pump();
  ASSERT_EQ(form->paints, 1);
  EXPECT_TRUE(form->Chart1->Visible());
  EXPECT_TRUE(form->Chart1->Widget()->isVisible());
  EXPECT_GT(form->Chart1->Widget()->width(), 300);
  EXPECT_GT(form->Chart1->Widget()->height(), 200);
}

TEST_F(ChartOnForm, ChartRedrawsChangeThePictureButNeverRunTheFormsPaint) {
  form->Show();
  Pump();
  ASSERT_EQ(form->paints, 1);
  TChart& chart = *form->Chart1;
  QImage before = Screen();

  const std::function<void()> changes[] = {
      [&] { chart.SetView3D(true); },
      [&] { chart.Gradient.SetVisible(false); },
      [&] {
        chart.ZoomTo({{0.1, 0.3}, {-10, 10}});
      },
      [&] { chart.ScrollBy(0.05, 2); },
      [&] { chart.UndoZoom(); },
      [&] { chart.SetView3D(false); },
      [&] { chart.Gradient.SetVisible(true); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    chart.Widget()->repaint(); // a real paint of the chart's widget, now
    Pump();
    const QImage after = Screen();
    EXPECT_NE(after, before) << "change " << i;
    EXPECT_EQ(form->paints, 1) << "change " << i;
    before = after;
  }
}

TEST_F(ChartOnForm, ChartHintBecomesTheApplicationHint) {
  form->Show();
  Pump();
  int fired = 0;
  Application->OnHint = [&] { ++fired; };
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(form->Chart1->Widget(), &enter);
  EXPECT_EQ(Application->Hint(), "Use L-Mouse to Zoom; R-Mouse to Move.");
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(form->Chart1->Widget()->toolTip().toStdString(),
            "Use L-Mouse to Zoom; R-Mouse to Move.");
}

TEST_F(ChartOnForm, PrintGoesToThePrinterOfTheSetUpDialogOnlyAfterOk) {
  form->Show();
  Pump();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("page.pdf");
  Printer().setOutputFormat(QPrinter::PdfFormat);
  Printer().setOutputFileName(path);

  TPrinterSetupDialog setup(form.get());
  auto printClick = [&] {
    if (setup.Execute())
      form->Chart1->Print();
  };
  dialogs.PrinterSetupAnswers.push_back(false);
  printClick();
  EXPECT_FALSE(QFile::exists(path)) << "cancelled: nothing printed";

  dialogs.PrinterSetupAnswers.push_back(true);
  printClick();
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
  EXPECT_EQ(dialogs.PrinterSetups, 2);
  EXPECT_EQ(form->paints, 1);
}

} // namespace
