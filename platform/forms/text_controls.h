// Three small controls the header window needs: a read-only text of many lines (TMemo), a row
// of tabs (TTabControl) and a drop-down list (TComboBox).
//
// TMemo's text can be selected and copied, never edited; in the fixed font its columns line
// up. TTabControl only draws its tabs and tells which is chosen: the owner shows the page
// that belongs to it. OnChange runs when the user picks a tab or an item, not when code does.
#pragma once

#include "platform/forms/control.h"

#include <functional>
#include <string>
#include <vector>

class TMemo : public TControl {
public:
  explicit TMemo(TControl* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  void SetFixedFont(bool fixed);
};

class TTabControl : public TControl {
public:
  explicit TTabControl(TControl* parent);
  void SetTabs(const std::vector<std::string>& tabs);
  int TabIndex() const;
  void SetTabIndex(int index);
  std::function<void()> OnChange;

private:
  bool setting_ = false;
};

class TComboBox : public TControl {
public:
  explicit TComboBox(TControl* parent);
  void SetItems(const std::vector<std::string>& items);
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  std::function<void()> OnChange;

private:
  bool setting_ = false;
};
