#include "viewer/about_box.h"

#include "viewer/window_tables.h"

namespace {

using W = TAboutBox;

// clang-format off

constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {8, 8, 281, 161}, nullptr, "", 0, nullptr},
};
constexpr ControlRow<W, TImage> kImages[] = {
    {"ProgramIcon", &W::ProgramIcon, &W::Panel1, {8, 8, 65, 57}, nullptr, "", -1, nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"ProductName", &W::ProductName, &W::Panel1, {88, 16, 0, 0}, "Product Name", "", -1,
     nullptr},
    {"Version", &W::Version, &W::Panel1, {88, 40, 0, 0}, "Version", "", -1, nullptr},
    {"Copyright", &W::Copyright, &W::Panel1, {8, 80, 0, 0}, "Copyright", "", -1, nullptr},
    {"Comments", &W::Comments, &W::Panel1, {8, 104, 265, 49}, "Comments", "", -1, nullptr,
     WordWrap},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"OKButton", &W::OKButton, nullptr, {120, 178, 65, 33}, "OK", "", 1, nullptr},
};
// clang-format on

} // namespace

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox() {
  SetName("AboutBox");
  SetPixelsPerInch(96);
  SetFont({"MS Sans Serif", 11});
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientSize(298, 218);

  BuildControls(*this, *this, kPanels);
  Panel1->SetBevelOuter(bvLowered);
  BuildControls(*this, *this, kImages);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kButtons);
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);

  SetActiveControl(OKButton);
}
