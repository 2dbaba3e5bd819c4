#include "platform/forms/component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_)
    owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_)
    owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  // Each child removes itself from owned_ as it goes.
  while (!owned_.empty())
    delete owned_.back();
}

void TComponent::Remove(TComponent* child) {
  auto it = std::find(owned_.begin(), owned_.end(), child);
  if (it != owned_.end())
    owned_.erase(it);
}
