#pragma once
// The about box: a small modal dialog that shows the placeholder texts it was designed
// with. No code fills it; OK or Enter closes it with the result OK.

#include "platform/forms/forms.h"

class TAboutBox : public TForm {
public:
  TAboutBox();

  TPanel* Panel1;
  TImage* ProgramIcon;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Copyright;
  TLabel* Comments;
  TButton* OKButton;
};

extern TAboutBox* AboutBox;
