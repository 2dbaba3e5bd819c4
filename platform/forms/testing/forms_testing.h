// Test support for code built on the forms layer: user input without a display, and a
// fixture with a fresh application object and a recording dialog provider per test.
//
// Link `platform_forms_testing` (and, for the main below, `platform_forms_test_main`, which
// puts Qt on the offscreen platform unless the environment chose another and creates the one
// QApplication of the test binary).
#pragma once

#include "platform/forms/application.h"
#include "platform/forms/testing/recording_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TControl;
class TForm;
class TMenuItem;

namespace forms_testing {

// Shows the form and makes it the active window, as a click on it would; keyboard shortcuts
// only reach the active window. False if the platform did not activate it.
bool Activate(TForm& form);
// The mouse moving onto the control, or off it back onto its parent.
void MouseEnter(TControl& control);
void MouseLeave(TControl& control);
// A click of the left mouse button in the middle of the control.
void MouseClick(TControl& control);
// A key as a user types it at the control: "Return", "Enter" (keypad), "Alt+X", "A".
// Shortcuts take effect when the control's form is active (Activate).
void KeyClick(TControl& control, const std::string& key);
// Text typed into the focused control.
void TypeText(TControl& control, const std::string& text);
// Highlights the item in its open menu, as the arrow keys do; CloseMenus() closes them.
void HighlightMenuItem(TMenuItem& item);
void CloseMenus(TMenuItem& item);
// The title bar's close button.
void CloseByTitleBar(TForm& form);
// The tooltip Qt would show for the control (empty where ShowHint is off).
std::string Tooltip(const TControl& control);
// Lets deferred work (paints, queued calls, short timers) run, as the event loop would.
void Pump();

} // namespace forms_testing

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    app_ = std::make_unique<TApplication>();
    Application->Initialize();
    Application->SetTitle("FormsTest");
    scope_ = std::make_unique<TDialogProviderScope>(dialogs);
  }
  void TearDown() override {
    app_.reset();
    scope_.reset();
  }
  static void Pump() { forms_testing::Pump(); }

  TRecordingDialogs dialogs;

private:
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TDialogProviderScope> scope_;
};
