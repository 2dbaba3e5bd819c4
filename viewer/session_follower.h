#pragma once
// A window's hold on the pick session: it is told of every change only while it is visible,
// and once more each time it is shown, so a hidden window does no work for an edit it
// cannot show. Takes the form's OnShow and OnHide.
#include <functional>

#include "platform/forms/form.h"
#include "viewer/state/pick_session.h"

class SessionFollower {
public:
  SessionFollower(TForm& form, std::function<void()> refresh);
  ~SessionFollower();
  SessionFollower(const SessionFollower&) = delete;
  SessionFollower& operator=(const SessionFollower&) = delete;

  // Not owned; nullptr follows none. The window is refreshed at once when visible.
  void SetSession(PickSession* session);
  PickSession* Session() const { return session_; }

private:
  void Follow(bool on);

  TForm& form_;
  std::function<void()> refresh_;
  PickSession* session_ = nullptr;
  int listener_ = -1;
};
