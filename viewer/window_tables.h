#pragma once
// Window descriptions as data: one row per control, in the columns of the windows' control
// tables (name, position and size, text, hint, tab order, click handler), bound to the
// window's members by pointer-to-member. BuildControls creates every row's control, hands
// it to its parent and wires its click to the window's handler.
//
// Geometry is in the window's design units. A width or height of 0 keeps the control's own
// size (labels size themselves to their text). A tab order of -1 leaves the control out of
// the Tab sequence or at its creation order (labels, speed buttons).

#include <span>
#include <string>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"

// Settings of a row that must be in place before its size is: a word-wrapped label keeps
// the size it is given, any other label fits itself to its text.
enum RowOption : unsigned { NoOptions = 0, WordWrap = 1u << 0 };

struct DesignBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

template <class Window, class Control> struct ControlRow {
  const char* Name;
  Control* Window::*Member;
  TPanel* Window::*Parent; // nullptr: on the form itself
  DesignBounds Bounds;
  const char* Text; // caption, or an edit's text
  const char* Hint; // "short|long"; "" for none
  int TabOrder;
  void (Window::*OnClick)(); // nullptr: no handler
  unsigned Options = NoOptions;
};

namespace window_tables {

template <class Control> void SetOptions(Control&, unsigned) {}
inline void SetOptions(TLabel& c, unsigned options) {
  if ((options & WordWrap) != 0)
    c.SetWordWrap(true);
}

inline void SetText(TLabel& c, const char* text) {
  c.SetCaption(text);
}
inline void SetText(TEdit& c, const char* text) {
  c.SetText(text);
}
inline void SetText(TButton& c, const char* text) {
  c.SetCaption(text);
}
inline void SetText(TButtonControl& c, const char* text) {
  c.SetCaption(text);
}
inline void SetText(TSpeedButton& c, const char* text) {
  c.SetCaption(text);
}
inline void SetText(TPanel&, const char*) {}
inline void SetText(TSplitter&, const char*) {}
inline void SetText(TImage&, const char*) {}
inline void SetText(TChart&, const char*) {}
inline void SetText(TComboBox&, const char*) {}
inline void SetText(TStatusBar& c, const char* text) {
  c.SetSimpleText(text);
}

} // namespace window_tables

// Builds the rows in order; form is the parent of rows whose Parent is nullptr.
template <class Window, class Control>
void BuildControls(Window& window, TControl& form,
                   std::span<const ControlRow<Window, Control>> rows) {
  for (const ControlRow<Window, Control>& row : rows) {
    TControl* parent = row.Parent != nullptr ? window.*(row.Parent) : &form;
    auto* control = new Control(parent);
    window.*(row.Member) = control;
    control->SetName(row.Name);
    window_tables::SetOptions(*control, row.Options);
    if (row.Bounds.Width > 0 && row.Bounds.Height > 0) {
      control->SetBounds(row.Bounds.Left, row.Bounds.Top, row.Bounds.Width, row.Bounds.Height);
    } else {
      control->SetLeft(row.Bounds.Left);
      control->SetTop(row.Bounds.Top);
    }
    if (row.Text != nullptr)
      window_tables::SetText(*control, row.Text);
    if (row.Hint != nullptr && row.Hint[0] != '\0')
      control->SetHint(row.Hint);
    if (row.TabOrder >= 0)
      control->SetTabOrder(row.TabOrder);
    if (row.OnClick != nullptr) {
      control->OnClick = [&window, handler = row.OnClick] { (window.*handler)(); };
    }
  }
}

template <class Window, class Control, std::size_t N>
void BuildControls(Window& window, TControl& form, const ControlRow<Window, Control> (&rows)[N]) {
  BuildControls(window, form, std::span<const ControlRow<Window, Control>>(rows));
}

// A menu bar's entries as a table: caption, hint, shortcut, handler. A caption "-" is a
// separator; rows come in order, each after the menu it belongs to.
template <class Window> struct MenuRow {
  const char* Name;
  TMenuItem* Window::*Member;
  TMenuItem* Window::*Menu; // nullptr: an entry of the menu bar
  const char* Caption;
  const char* Hint;
  const char* ShortCut;
  void (Window::*OnClick)();
};

template <class Window, std::size_t N>
void BuildMenu(Window& window, TMainMenu& bar, const MenuRow<Window> (&rows)[N]) {
  for (const MenuRow<Window>& row : rows) {
    auto* item = row.Menu != nullptr ? new TMenuItem(window.*(row.Menu)) : new TMenuItem(&bar);
    window.*(row.Member) = item;
    item->SetName(row.Name);
    item->SetCaption(row.Caption);
    if (row.Hint[0] != '\0')
      item->SetHint(row.Hint);
    if (row.ShortCut[0] != '\0')
      item->SetShortCut(row.ShortCut);
    if (row.OnClick != nullptr)
      item->OnClick = [&window, handler = row.OnClick] { (window.*handler)(); };
  }
}
