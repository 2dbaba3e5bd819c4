#pragma once
// The main window: the user's settings (file, trace number, time window, number of FFT
// sub-windows) enter the program only through its handlers, which copy them into the two
// chart windows and ask those to repaint or to appear. Nothing is loaded or computed here.

#include <string>

#include "platform/forms/forms.h"

class TChartForm;

class TWavoview : public TForm {
public:
  TWavoview();

  TPanel* SpeedPanel;
  TSpeedButton* OpenBtn;
  TSpeedButton* ExitBtn;
  TLabel* Label1;
  TEdit* Edit1;
  TButton* btSet;
  TButton* btnFFT;
  TLabel* Label2;
  TEdit* tmin;
  TLabel* Label3;
  TEdit* tmax;
  TLabel* Label5;
  TLabel* Label4;
  TEdit* nwin;
  TStatusBar* StatusBar;

  TMainMenu* SDIAppMenu;
  TMenuItem* FileMenu;
  TMenuItem* OpenItem;
  TMenuItem* ImportItem;
  TMenuItem* SavePicksItem;
  TMenuItem* OpenPicksItem;
  TMenuItem* N1;
  TMenuItem* ExitItem;
  TMenuItem* ViewMenu;
  TMenuItem* TraceWindowItem;
  TMenuItem* SpectrumWindowItem;
  TMenuItem* GatherItem;
  TMenuItem* TravelTimesItem;
  TMenuItem* HeadersItem;
  TMenuItem* ExportMenu;
  TMenuItem* ExportHeadersItem;
  TMenuItem* ExportSamplesItem;
  TMenuItem* ExportSpectrumItem;
  TMenuItem* Help1;
  TMenuItem* About1;

  TOpenDialog* OpenDialog;

  void FormCreate();
  void ShowHint();
  void OpenItemClick();
  void ImportItemClick();
  void btSetClick();
  void btnFFTClick();
  void ExitItemClick();
  void About1Click();
  void GatherItemClick();
  void SavePicksItemClick();
  void OpenPicksItemClick();
  void TravelTimesItemClick();
  // Closing the program with unsaved picks asks first.
  bool FormCloseQuery();
  void TraceWindowItemClick();
  void SpectrumWindowItemClick();
  void HeadersItemClick();
  void ExportHeadersItemClick();
  void ExportSamplesItemClick();
  void ExportSpectrumItemClick();
  void Edit1KeyDown(unsigned short& key);

  // What Open does once it has a path; the command line and dropped files come in here too.
  void OpenFile(const std::string& path);

private:
  // The steps the handlers share. Each converts its edits as it stores them, so a text
  // StrToFloat refuses ends the handler with the earlier steps done.
  // The chart heading: Form1's caption + " Trc#" + Edit1's text, as one line.
  void SetHeading(TChartForm& form);
  // StartTime from tmin, then EndTime from tmax.
  void CopyTimeWindow(TChartForm& form);
  // Set's second half and Spectrum's first: time window, sub-window count, caption, heading.
  void CopyToSpectrumWindow();
};

extern TWavoview* Wavoview;
