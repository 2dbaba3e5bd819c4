// A look at the forms layer on a real screen: a main window with a tool strip, edits, a
// default button, a menu and a status line fed by the application hint, and a second window
// whose paint handler counts its runs.
#include "platform/forms/forms.h"

#include "folder.xpm.h"

#include <string>

class TDemoMain : public TForm {
public:
  TDemoMain() {
    SetPixelsPerInch(120);
    SetFont({"System", 16});
    SetBounds(193, 135, 359, 305);
    SetCaption("Forms demo");
    SpeedPanel = new TPanel(this);
    SpeedPanel->SetAlign(alTop);
    SpeedPanel->SetHeight(38);
    SpeedPanel->SetShowHint(true);
    OpenBtn = new TSpeedButton(SpeedPanel);
    OpenBtn->SetBounds(13, 3, 31, 31);
    OpenBtn->SetNumGlyphs(2);
    OpenBtn->SetGlyphXpm(folder_xpm);
    OpenBtn->SetHint("Open| Open a window");
    OpenBtn->OnClick = [this] { OpenClick(); };
    Label1 = new TLabel(this);
    Label1->SetBounds(8, 48, 0, 0);
    Label1->SetCaption("Number:");
    Edit1 = new TEdit(this);
    Edit1->SetBounds(96, 48, 57, 28);
    Edit1->SetText("1.5");
    btSet = new TButton(this);
    btSet->SetBounds(168, 56, 57, 25);
    btSet->SetCaption("Set");
    btSet->SetHint("Convert the number");
    btSet->SetDefault(true);
    btSet->OnClick = [this] { SetClick(); };
    Label4 = new TLabel(this);
    Label4->SetWordWrap(true);
    Label4->SetBounds(8, 100, 172, 40);
    Label4->SetCaption("Num of Sub-Windows for FFT:");
    Check = new TCheckBox(this);
    Check->SetBounds(200, 100, 120, 17);
    Check->SetCaption("3D View");
    Radio1 = new TRadioButton(this);
    Radio1->SetBounds(200, 130, 140, 17);
    Radio1->SetCaption("Enhanced MetaFile");
    Radio1->SetChecked(true);
    Radio2 = new TRadioButton(this);
    Radio2->SetBounds(200, 150, 140, 17);
    Radio2->SetCaption("Bitmap");
    StatusBar = new TStatusBar(this);
    StatusBar->SetHeight(24);
    Menu = new TMainMenu(this);
    auto* file = new TMenuItem(Menu);
    file->SetCaption("&File");
    auto* open = new TMenuItem(file);
    open->SetCaption("&Open...");
    open->SetHint("Open a window");
    open->OnClick = [this] { OpenClick(); };
    (new TMenuItem(file))->SetCaption("-");
    auto* exit = new TMenuItem(file);
    exit->SetCaption("E&xit");
    exit->SetHint("Exit application");
    exit->SetShortCut("Alt+X");
    exit->OnClick = [this] { Close(); };
    auto* help = new TMenuItem(Menu);
    help->SetCaption("&Help");
    auto* about = new TMenuItem(help);
    about->SetCaption("&About...");
    about->OnClick = [this] { AboutClick(); };
    OnCreate = [this] {
      Application->OnHint = [this] { StatusBar->SetSimpleText(Application->Hint()); };
    };
  }
  void OpenClick();
  void AboutClick();
  void SetClick() { Label1->SetCaption(std::to_string(StrToFloat(Edit1->Text()))); }

  TPanel* SpeedPanel;
  TSpeedButton* OpenBtn;
  TLabel *Label1, *Label4;
  TEdit* Edit1;
  TButton* btSet;
  TCheckBox* Check;
  TRadioButton *Radio1, *Radio2;
  TStatusBar* StatusBar;
  TMainMenu* Menu;
};

class TDemoChild : public TForm {
public:
  TDemoChild() {
    SetPixelsPerInch(120);
    SetBounds(646, 135, 543, 393);
    SetCaption("Second window");
    SetShowHint(true);
    Panel1 = new TPanel(this);
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(49);
    Label1 = new TLabel(Panel1);
    Label1->SetBounds(32, 17, 0, 0);
    Button1 = new TButton(Panel1);
    Button1->SetBounds(312, 12, 75, 25);
    Button1->SetCaption("UnZoom");
    Button1->SetHint("Restore the original size");
    Splitter1 = new TSplitter(Panel1);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetHeight(3);
    Body = new TPanel(this);
    Body->SetAlign(alClient);
    Body->SetBevelOuter(bvLowered);
    Body->SetHint("Use L-Mouse to Zoom; R-Mouse to Move.");
    OnPaint = [this] { Label1->SetCaption("paints: " + std::to_string(++paints)); };
  }
  TPanel *Panel1, *Body;
  TLabel* Label1;
  TButton* Button1;
  TSplitter* Splitter1;
  int paints = 0;
};

// A fixed, centred dialog with a default OK button, shown modally.
class TDemoAbout : public TForm {
public:
  TDemoAbout() {
    SetCaption("About");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(298, 218);
    SetFont({"MS Sans Serif", 11});
    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 8, 281, 161);
    Panel1->SetBevelOuter(bvLowered);
    ProductName = new TLabel(Panel1);
    ProductName->SetBounds(88, 16, 0, 0);
    ProductName->SetCaption("Product Name");
    Comments = new TLabel(Panel1);
    Comments->SetWordWrap(true);
    Comments->SetBounds(8, 104, 265, 40);
    Comments->SetCaption("Comments");
    OKButton = new TButton(this);
    OKButton->SetBounds(120, 178, 65, 33);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    SetActiveControl(OKButton);
  }
  TPanel* Panel1;
  TLabel *ProductName, *Comments;
  TButton* OKButton;
};

TDemoMain* DemoMain = nullptr;
TDemoAbout* DemoAbout = nullptr;
TDemoChild* DemoChild = nullptr;

void TDemoMain::AboutClick() {
  DemoAbout->ShowModal();
}

void TDemoMain::OpenClick() {
  DemoChild->Invalidate();
  DemoChild->Show();
}

int main() {
  TApplication app;
  Application->Initialize();
  Application->SetTitle("Forms demo");
  Application->CreateForm(DemoMain);
  Application->CreateForm(DemoAbout);
  Application->CreateForm(DemoChild);
  Application->Run();
  return 0;
}
