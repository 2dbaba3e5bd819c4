// TComponent: the ownership root of the forms layer.
//
// Conventions of the whole layer (platform/forms):
// - Names follow the form library the viewer was written against: classes start with T, the
//   single application object is reached through the global pointer `Application`.
// - Text is std::string in UTF-8. Qt types appear only as forward declarations, so window code
//   includes these headers and not Qt's.
// - Every component is created with `new` and handed to its owner in the constructor
//   (`Label1 = new TLabel(this)`); the owner deletes what it owns, last created first.
//   Window classes keep plain pointers to their controls and never delete them.
// - Events are public std::function members (`OnClick`, `OnPaint`). The layer calls every one
//   of them through CallHandler (application.h), so an exception in a handler ends that
//   handler, is shown by the application's error report, and the program goes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TComponent {
public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

protected:
  // Deletes the owned components, last created first. Subclasses whose members the children
  // use call this early in their own destructor; the base destructor calls it as well.
  void DestroyComponents();
  const std::vector<TComponent*>& Components() const { return owned_; }

private:
  void Remove(TComponent* child);

  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> owned_;
};
