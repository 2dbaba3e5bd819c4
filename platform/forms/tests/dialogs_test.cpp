#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using DialogsTest = FormsTest;

TEST_F(DialogsTest, FilterStringSplitsIntoNamesAndPatterns) {
  auto f = ParseFilter("All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Name, "All Files (*.*)");
  EXPECT_EQ(f[0].Pattern, "*.*");
  EXPECT_EQ(f[1].Name, "Segy Files (*.Sgy)");
  EXPECT_EQ(f[1].Pattern, "*.Sgy");
  EXPECT_TRUE(ParseFilter("").empty());
  EXPECT_EQ(ParseFilter("Text|*.txt|Dangling").size(), 1u);

  // What the Qt dialog is given: its matching is case-blind already, but "*.*" would hide
  // files without an extension.
  EXPECT_EQ(QtNameFilter(f[0]), "All Files (*)");
  EXPECT_EQ(QtNameFilter(f[1]), "Segy Files (*.Sgy)");
  EXPECT_EQ(QtNameFilter({"Data", "*.sgy;*.segy"}), "Data (*.sgy *.segy)");
}

TEST_F(DialogsTest, OpenDialogAsksTheProviderAndKeepsItsStateOnCancel) {
  TForm form;
  auto* open = new TOpenDialog(&form);
  open->SetFilter("All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  open->SetFilterIndex(2);

  dialogs.OpenAnswers.push_back(std::nullopt);
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName(), "");
  EXPECT_EQ(open->FilterIndex(), 2);

  dialogs.OpenAnswers.push_back("data/line4.sgy");
  dialogs.OpenAnswerFilterIndex = 1;
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName(), "data/line4.sgy");
  EXPECT_EQ(open->FilterIndex(), 1);

  ASSERT_EQ(dialogs.Opens.size(), 2u);
  EXPECT_EQ(dialogs.Opens[0].Filter, "All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  EXPECT_EQ(dialogs.Opens[0].FilterIndex, 2);
  EXPECT_EQ(dialogs.Opens[1].FileName, "") << "the initial name is the one before Execute";
}

TEST_F(DialogsTest, PrinterSetupConfiguresThePrinterThatPrintsToPdf) {
  TForm form;
  auto* setup = new TPrinterSetupDialog(&form);
  EXPECT_FALSE(setup->Execute()); // the recorder's default: Cancel
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string path = dir.filePath("chart.pdf").toStdString();
  dialogs.PrinterSetupAnswers.push_back(true);
  dialogs.ConfigurePrinter = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(path));
  };
  ASSERT_TRUE(setup->Execute());
  EXPECT_EQ(dialogs.PrinterSetups, 2);
  EXPECT_EQ(&Printer(), &Printer());
  {
    QPainter painter;
    ASSERT_TRUE(painter.begin(&Printer()));
    painter.drawLine(0, 0, 100, 100);
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
}

} // namespace
