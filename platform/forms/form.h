// TForm: a top-level window of the program.
//
// A window class derives from TForm and builds its controls in its constructor, usually from
// a table that reads like the window's description:
//
//   class TForm1 : public TForm {
//   public:
//     TForm1();
//     TPanel* Panel1;  TLabel* Label1;  TButton* Button1;  ...
//     void Button1Click();
//     void FormPaint();
//   };
//   TForm1::TForm1() {
//     SetPixelsPerInch(120);  SetFont({"MS Sans Serif", 13});  SetBounds(102, 448, 543, 393);
//     Panel1 = new TPanel(this);  Panel1->SetAlign(alTop);  Panel1->SetHeight(49);
//     Button1 = new TButton(this);  Button1->SetBounds(312, 0, 75, 25);
//     Button1->SetCaption("UnZoom");  Button1->OnClick = [this] { Button1Click(); };
//     OnPaint = [this] { FormPaint(); };
//   }
//
// Geometry is kept in design units at PixelsPerInch and placed anew whenever the density or
// the font changes, so the order of the settings does not matter.
// Left/Top/Width/Height of a form are its outer position and size (frame included where the
// window system has one); SetClientSize sets the inside instead.
//
// Paint model. OnPaint is the form's refresh handler; the layer runs it outside Qt's own
// painting, so it may show a modal message box:
// - Invalidate() schedules one deferred OnPaint; requests before it runs coalesce into one.
// - Repaint() runs OnPaint at once when the form is visible (and takes a pending request).
// - Show() of a hidden form, and the window coming back from minimised, schedule one; not
//   while a modal box is up, when nothing can have changed (and the box brought it back).
// - A deferred request is dropped if the form is hidden when it comes due; Show brings it.
// - Redraws of the controls (a chart zooming) never run OnPaint.
// A request made while OnPaint runs (for example during its message box's nested loop) runs
// OnPaint again, from the start, once the loop gets to it.
#pragma once

#include "platform/forms/control.h"

#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QEventLoop;
class QVBoxLayout;
class TButton;
class TMainMenu;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 13; // character cell height in design pixels
};

enum TPosition { poDesigned, poScreenCenter };
enum TBorderStyle { bsSizeable, bsDialog };

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TControl {
public:
  TForm();
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  void SetBounds(int left, int top, int width, int height) override;
  void SetClientSize(int width, int height);
  void SetPosition(TPosition position) { position_ = position; }
  void SetBorderStyle(TBorderStyle style);
  // The control that gets the focus when the form is shown.
  void SetActiveControl(TControl* control) { activeControl_ = control; }

  // Makes the form visible and brings it to the front. Show places the window as designed,
  // outer size and position frame included (again once the window manager has framed it);
  // a form the user moved or sized stays where the user left it, and poScreenCenter centres
  // every time.
  void Show();
  void Hide();
  void SetVisible(bool visible) override;
  // Shows the form modally and returns once ModalResult is set (a button with a modal
  // result, Close, or the title bar's close button, which gives mrCancel). The form is
  // hidden again afterwards.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  // The main form ends the program; any other form hides (ending ShowModal with mrCancel).
  // OnCloseQuery, when set, is asked first (not for a modal form) and may keep it open.
  void Close();
  std::function<bool()> OnCloseQuery;

  void Invalidate() override;
  void Repaint();

  // A key combination as text ("Ctrl+W", "Escape") that runs handler whenever the window is
  // active, whichever of its controls has the focus.
  void AddShortCut(const std::string& keys, std::function<void()> handler);

  // Clicks the form's default button (TButton::SetDefault), as Enter in an edit does.
  void ClickDefaultButton();

  // Runs after the form is constructed, assigned to its global and registered (CreateForm).
  std::function<void()> OnCreate;
  std::function<void()> OnPaint;
  // After a hidden form becomes visible, and after a visible one is hidden (Hide, Close, the
  // title bar), so that a window can follow what it shows only while it is seen.
  std::function<void()> OnShow;
  std::function<void()> OnHide;
  // Files dropped anywhere on the window, as local paths in the order of the drop. While
  // it is set the window accepts drags that carry only local files (no folders).
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;

  // Screen logical DPI over PixelsPerInch.
  double ScaleFactor() const;
  // True while the form's destructor runs: its controls are going and get no more events.
  bool Destroying() const { return destroying_; }

protected:
  QWidget* ClientWidget() const override { return client_; }
  void FormChanged() override;

private:
  friend class TApplication;
  friend class TControl;
  friend class TButton;
  friend class TMainMenu;
  friend class ControlHook;

  void SchedulePaint();
  void RunPaint();
  void ApplyWindowGeometry();
  void WindowGeometryChanged();
  bool PlacementEcho(const QRect& outer, const QRect& client) const;
  void ScheduleGeometryCheck();
  void RunGeometryCheck();
  void ApplyFont();
  void ApplyTabOrder();
  void Restored();

  QWidget* client_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  std::string caption_;
  int pixelsPerInch_ = 96;
  TFont font_;
  TPosition position_ = poDesigned;
  TBorderStyle borderStyle_ = bsSizeable;
  TControl* activeControl_ = nullptr;
  TButton* defaultButton_ = nullptr;
  int clientWidth_ = -1, clientHeight_ = -1;
  bool paintPending_ = false;
  bool destroying_ = false;
  bool shownOnce_ = false;
  bool framePending_ = false; // placed before the window manager's frame was known
  bool placing_ = false;
  bool userPlaced_ = false; // moved or sized by the user since it was placed
  QRect placed_;            // the outer geometry it was put at
  QSize lastFrame_{0, 0};   // the frame's share of the outer size, once known
  // What this placement asked of the window system before the frame was known, and how
  // often the window was put back since: see PlacementEcho.
  std::vector<QSize> askedInner_;
  int replacements_ = 0;
  bool geometryCheckPending_ = false;
  int geometryChecksLeft_ = 0;
  int modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
};
