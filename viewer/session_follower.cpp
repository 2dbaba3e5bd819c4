#include "viewer/session_follower.h"

#include <utility>

SessionFollower::SessionFollower(TForm& form, std::function<void()> refresh)
    : form_(form), refresh_(std::move(refresh)) {
  form_.OnShow = [this] {
    Follow(true);
    refresh_();
  };
  form_.OnHide = [this] { Follow(false); };
}

SessionFollower::~SessionFollower() {
  Follow(false);
  form_.OnShow = nullptr;
  form_.OnHide = nullptr;
}

void SessionFollower::SetSession(PickSession* session) {
  Follow(false);
  session_ = session;
  if (form_.Visible()) {
    Follow(true);
    refresh_();
  }
}

void SessionFollower::Follow(bool on) {
  if (on && listener_ < 0 && session_ != nullptr)
    listener_ = session_->Listen(refresh_);
  else if (!on && listener_ >= 0) {
    session_->StopListening(listener_);
    listener_ = -1;
  }
}
