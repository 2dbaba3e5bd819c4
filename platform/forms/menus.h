// The main menu: a menu bar on a form, with items, separators, '&' mnemonics and shortcuts.
//
//   SDIAppMenu = new TMainMenu(this);
//   FileMenu = new TMenuItem(SDIAppMenu);  FileMenu->SetCaption("&File");
//   ExitItem = new TMenuItem(FileMenu);    ExitItem->SetCaption("E&xit");
//   ExitItem->SetShortCut("Alt+X");        ExitItem->OnClick = [this] { ExitItemClick(); };
//
// An item with the caption "-" is a separator. Highlighting an item, with the mouse or the
// keys, sets Application->Hint to its long hint (empty for an item without one); closing
// the menu clears it.
#pragma once

#include "platform/forms/component.h"

#include <functional>
#include <string>

class QMenuBar;
class QMenu;
class QAction;
class QWidget;
class TForm;
class TMenuItem;

class TMainMenu : public TComponent {
public:
  explicit TMainMenu(TForm* form);
  QMenuBar* MenuBar() const { return bar_; }

private:
  friend class TMenuItem;
  TForm* form_;
  QMenuBar* bar_;
};

class TMenuItem : public TComponent {
public:
  // parent: the TMainMenu (an entry of the menu bar) or a TMenuItem (an item of its menu).
  explicit TMenuItem(TMainMenu* parent);
  explicit TMenuItem(TMenuItem* parent);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // A key combination as text: "Alt+X", "Ctrl+O", "F1". Empty removes it.
  void SetShortCut(const std::string& shortcut);
  // The shortcut works in every window of the program that is not blocked by a modal one,
  // not only in the menu's own window.
  void SetShortCutInEveryWindow(bool every);
  void SetEnabled(bool enabled);
  void SetVisible(bool visible);
  // What choosing the item does.
  void Click();

  std::function<void()> OnClick;

  QAction* Action() const { return action_; }

private:
  TForm* Form() const;
  QMenu* SubMenu();
  void Init();
  std::string caption_;
  std::string hint_;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
  QWidget* container_ = nullptr;
  bool everyWindow_ = false;
};
