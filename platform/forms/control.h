// TControl: the base of every visible control, and of TForm itself.
//
// Geometry is in the design units of the control's form: pixels at the form's PixelsPerInch.
// The layer scales them to the screen's logical DPI when it places the Qt widget, so Left(),
// Width() and so on always return what was set, not screen pixels.
//
// A control's parent is its owner: a TForm or a TPanel (nullptr only for a form). Parents
// place their children by Align: alTop/alBottom take the full width at their own height,
// alLeft/alRight the remaining height at their own width, alClient fills what is left, alNone
// uses Left/Top/Width/Height.
//
// Hints are "short|long" (see GetShortHint/GetLongHint). The short part is the tooltip when
// ShowHint is on for the control; ShowHint is inherited from the parent until set on the
// control itself (the form's default is off). The long part becomes Application->Hint when
// the mouse enters the control.
//
// Own widgets: a subclass that draws itself (the chart) creates its QWidget in its own
// constructor, parented on ParentWidget(), and hands it over with AttachWidget(). From then on
// the layer owns the widget and places, scales, shows/hides it and routes its hint and tab
// order like any other control's. Redraws of such a widget never run a form's OnPaint.
#pragma once

#include "platform/forms/component.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class QObject;
class TForm;
class ControlHook;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The text before the first '|', or the whole hint when it has none.
std::string GetShortHint(const std::string& hint);
// The text after the first '|', or the whole hint when it has none.
std::string GetLongHint(const std::string& hint);

class TControl : public TComponent {
public:
  ~TControl() override;

  TControl* Parent() const { return parent_; }
  // The form this control lives on (itself for a form).
  TForm* Form() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return align_; }
  virtual void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // Effective setting: the control's own once SetShowHint was called, else the parent's.
  bool ShowHint() const;
  void SetShowHint(bool show);
  void SetParentShowHint(bool inherit);

  // Order of Tab among the siblings; by default the order of creation.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // Asks the control's widget to redraw itself. For a form this means the OnPaint model
  // (form.h); for a control it never runs OnPaint.
  virtual void Invalidate();

  std::function<void()> OnClick;

  QWidget* Widget() const { return widget_; }
  // The control whose widget is w or holds w; nullptr for widgets outside the layer.
  static TControl* FromWidget(const QWidget* w);

  // The controls this one is the parent of, in order of creation.
  std::vector<TControl*> ChildControls() const;

  // Design units of this control's form to screen logical pixels, and back.
  int Scale(int designUnits) const;
  int Unscale(int pixels) const;

protected:
  explicit TControl(TControl* parent);

  // The widget children of this control are parented on (containers override).
  virtual QWidget* ClientWidget() const { return widget_; }
  // Where a subclass parents its own widget before AttachWidget().
  QWidget* ParentWidget() const;
  // Takes ownership of w and applies geometry, visibility, hint and enabled state to it.
  void AttachWidget(QWidget* w);
  // Runs a click through CallHandler; subclasses call it from their widget's signal.
  void Click();

  // Re-applies alignment to the children (containers call it on resize and on changes).
  void ArrangeChildren();
  // Re-applies this control's geometry through its parent's arrangement.
  void UpdatePlacement();
  void RefreshTooltips();
  // Font, scale or other change of the form: subclasses re-apply what depends on it.
  virtual void FormChanged();
  // The widget has just been given its place (in screen logical pixels).
  virtual void WidgetPlaced() {}

private:
  friend class TForm;
  friend class ControlHook;
  friend class TApplication;
  void PlaceWidget(int x, int y, int w, int h);

  TControl* parent_;
  QWidget* widget_ = nullptr;
  ControlHook* hook_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  int showHint_ = -1; // -1 inherit, 0 off, 1 on
  int tabOrder_ = 0;
  int creationIndex_ = 0;
};
