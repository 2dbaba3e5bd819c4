// The standard controls: label, one-line edit, push button, check box, radio button.
//
// Captions may carry '&' mnemonics ("&Open"); "&&" is a literal ampersand.
// Setting Checked from code changes the state only; OnClick runs when the user clicks (or
// Click() is called), after the state has changed, so the handler reads the new state.
// Radio buttons with the same parent form one group: exactly one of them is checked.
#pragma once

#include "platform/forms/control.h"

#include <functional>
#include <string>

class TLabel : public TControl {
public:
  explicit TLabel(TControl* parent);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // Word-wrapped labels keep their set size; others size themselves to the text (AutoSize),
  // whatever width and height they are given.
  void SetWordWrap(bool wrap);
  void SetAutoSize(bool autoSize);
  void SetBounds(int left, int top, int width, int height) override;

protected:
  void FormChanged() override;

private:
  void Fit();
  std::string caption_;
  bool wordWrap_ = false;
  bool autoSize_ = true;
};

// Virtual-key codes of the keys an edit hands to OnKeyDown.
constexpr unsigned short VK_PRIOR = 0x21; // Page Up
constexpr unsigned short VK_NEXT = 0x22;  // Page Down
constexpr unsigned short VK_UP = 0x26;
constexpr unsigned short VK_DOWN = 0x28;

class TEdit : public TControl {
public:
  explicit TEdit(TControl* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  // Up, Down, Page Up or Page Down pressed in the edit without Shift, Ctrl or Alt, before
  // the edit acts on it. A handler that uses the key sets it to 0.
  std::function<void(unsigned short& key)> OnKeyDown;
};

class TButton : public TControl {
public:
  explicit TButton(TControl* parent);
  ~TButton() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The form's default button: clicked by Enter in any edit of the form.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // A non-zero result is given to the form before OnClick runs, ending its ShowModal.
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  // What a user's click does: the form's modal result, then OnClick.
  void Click();

private:
  std::string caption_;
  bool default_ = false;
  int modalResult_ = 0;
};

// What a check box and a radio button share: a caption, a checked state, and an indicator
// kept off their top and bottom rows: window tables stack them at a pitch one unit less than
// their height, and Qt would let the upper of two overlapping widgets blank the lower one's
// rows it covers.
class TButtonControl : public TControl {
public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);

protected:
  enum class Indicator { Check, Radio };
  TButtonControl(TControl* parent, Indicator indicator);
  void WidgetPlaced() override;

private:
  Indicator kind_;
  std::string caption_;
  int indicator_ = 0;
};

class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TControl* parent);
  // Toggles the box and runs OnClick, as a user's click does.
  void Click();
};

class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TControl* parent);
  // Selects the button and runs OnClick, as a user's click does.
  void Click();
};
