// TApplication: the program's one application object, reached through `Application`.
//
//   int main() {
//     TApplication app;             // sets Application
//     Application->Initialize();
//     Application->CreateForm(Wavoview);   // the first form created is the main form
//     Application->CreateForm(Form1);
//     Application->Run();           // shows the main form, returns when it closes
//     return 0;
//   }
//
// Forms are owned by the application and destroyed in reverse order of creation when Run
// returns (or with the application object); the global each was created into is reset.
#pragma once

#include "platform/forms/form.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QEventLoop;
class HintFilter;
class ModalGuard;

// Message-box flags and results. Flags 0 gives one OK button and no icon.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication {
public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates the Qt application if the process has none yet and installs the hint filter.
  // Qt's own settings are neither read nor written from then on: nothing is kept.
  void Initialize();

  template <class T> void CreateForm(T*& reference) {
    T* form = new T();
    reference = form;
    Register(form, [&reference] { reference = nullptr; });
  }

  // Shows the main form and runs the event loop until it closes; then destroys the forms.
  void Run();
  // Ends Run (what closing the main form does).
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Runs the events that are due now (deferred paints among them), then returns.
  void ProcessMessages();

  // The icon of the application and of all its windows, from an XPM in the program's source.
  void SetIcon(const char* const* xpm);
  // The version the program states (its --version, its about box).
  void SetVersion(const std::string& version);

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // Modal box with the text, the caption and the buttons of flags; returns IDOK or IDCANCEL
  // (IDYES, IDNO or IDCANCEL for MB_YESNOCANCEL; closing the box is Cancel; IDYES or IDNO
  // for MB_YESNO, where closing the box is No).
  int MessageBox(const std::string& text, const std::string& caption, int flags = MB_OK);

  // The long hint of the control or menu item last under the mouse; OnHint fires on change.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  std::function<void()> OnHint;

  // The default error report: a message box with the error's text, the application's title
  // as caption, an OK button and the error icon.
  void ShowException(const std::string& message);
  // Call inside a catch block: reports the exception in flight.
  void HandleException();

  // Destroys every form now, last created first, and resets their globals. The next form
  // created becomes the main form of a new set (tests build one set per case this way).
  void DestroyForms();

private:
  struct FormEntry {
    TForm* form;
    std::function<void()> reset;
  };
  void Register(TForm* form, std::function<void()> reset);

  std::unique_ptr<QApplication> ownQt_;
  std::unique_ptr<HintFilter> hintFilter_;
  std::unique_ptr<ModalGuard> modalGuard_;
  std::vector<FormEntry> forms_;
  std::string title_;
  std::string hint_;
  bool terminated_ = false;
  QEventLoop* loop_ = nullptr;
};

extern TApplication* Application;

// Runs a handler so that an exception ends only the handler: it is reported through
// Application->HandleException (or on standard error when there is no application).
// form, if given, is the window whose handler or paint this is: boxes it raises, the error
// report among them, belong to that window (HandlerForm).
void CallHandler(const std::function<void()>& handler, TForm* form = nullptr);
// The form of the innermost handler running now, or nullptr.
TForm* HandlerForm();
// Runs call from the event loop, once the events waiting now have been handled.
void PostCall(std::function<void()> call);
