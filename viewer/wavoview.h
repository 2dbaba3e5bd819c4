#pragma once
// The main window: the user's settings (file, trace number, time window, number of FFT
// sub-windows) enter the program only through its handlers, which copy them into the two
// chart windows and ask those to repaint or to appear. Nothing is loaded or computed here.

#include "platform/forms/forms.h"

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
  TMenuItem* N1;
  TMenuItem* ExitItem;
  TMenuItem* ViewMenu;
  TMenuItem* GatherItem;
  TMenuItem* Help1;
  TMenuItem* About1;

  TOpenDialog* OpenDialog;

  void FormCreate();
  void ShowHint();
  void OpenItemClick();
  void btSetClick();
  void btnFFTClick();
  void ExitItemClick();
  void About1Click();
  void GatherItemClick();
};

extern TWavoview* Wavoview;
