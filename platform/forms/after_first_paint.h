#pragma once
// A call a program's start puts off until its main window has been painted once, which is
// what the user waits for: it runs right after the form's first paint, or before the first
// input (keys, mouse buttons, wheel, drops, a close) should one come sooner, so that no
// handler ever runs without it; or when Run() is called. It runs once at the most, and never
// after this object is gone.
#include <functional>
#include <memory>

class TForm;

class TAfterFirstPaint {
public:
  TAfterFirstPaint(TForm& form, std::function<void()> call);
  ~TAfterFirstPaint();
  TAfterFirstPaint(const TAfterFirstPaint&) = delete;
  TAfterFirstPaint& operator=(const TAfterFirstPaint&) = delete;

  // Runs the call now, unless it has run.
  void Run();

private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};
