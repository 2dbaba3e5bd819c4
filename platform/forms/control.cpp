#include "platform/forms/control.h"

#include "platform/forms/application.h"
#include "platform/forms/control_hook.h"
#include "platform/forms/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
std::unordered_map<const QWidget*, TControl*>& Registry() {
  static std::unordered_map<const QWidget*, TControl*> registry;
  return registry;
}
} // namespace

std::string GetShortHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

TControl::TControl(TControl* parent) : TComponent(parent), parent_(parent) {
  if (parent_) {
    creationIndex_ = static_cast<int>(parent_->ChildControls().size()) - 1;
    tabOrder_ = creationIndex_;
  }
}

TControl::~TControl() {
  // Children go first: their widgets live inside ours.
  DestroyComponents();
  if (widget_) {
    Registry().erase(widget_);
    widget_->removeEventFilter(hook_);
    QWidget* w = widget_;
    widget_ = nullptr;
    delete w;
  }
}

TForm* TControl::Form() const {
  const TControl* c = this;
  while (c->parent_)
    c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

TControl* TControl::FromWidget(const QWidget* w) {
  auto& registry = Registry();
  for (; w; w = w->parentWidget()) {
    auto it = registry.find(w);
    if (it != registry.end())
      return it->second;
  }
  return nullptr;
}

std::vector<TControl*> TControl::ChildControls() const {
  std::vector<TControl*> result;
  for (TComponent* c : Components())
    if (auto* control = dynamic_cast<TControl*>(c))
      result.push_back(control);
  return result;
}

int TControl::Scale(int designUnits) const {
  const TForm* form = Form();
  double factor = form ? form->ScaleFactor() : 1.0;
  return static_cast<int>(std::lround(designUnits * factor));
}

int TControl::Unscale(int pixels) const {
  const TForm* form = Form();
  double factor = form ? form->ScaleFactor() : 1.0;
  return static_cast<int>(std::ceil(pixels / factor - 1e-9));
}

QWidget* TControl::ParentWidget() const {
  return parent_ ? parent_->ClientWidget() : nullptr;
}

void TControl::AttachWidget(QWidget* w) {
  widget_ = w;
  Registry()[w] = this;
  hook_ = new ControlHook(this, w);
  w->installEventFilter(hook_);
  w->setEnabled(enabled_);
  if (parent_) {
    w->setVisible(visible_);
    RefreshTooltips();
    UpdatePlacement();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  UpdatePlacement();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  UpdatePlacement();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_)
    widget_->setVisible(visible);
  UpdatePlacement();
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_)
    widget_->setEnabled(enabled);
}

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  RefreshTooltips();
}

bool TControl::ShowHint() const {
  if (showHint_ >= 0)
    return showHint_ == 1;
  return parent_ ? parent_->ShowHint() : false;
}

void TControl::SetShowHint(bool show) {
  showHint_ = show ? 1 : 0;
  RefreshTooltips();
}

void TControl::SetParentShowHint(bool inherit) {
  if (inherit)
    showHint_ = -1;
  else if (showHint_ < 0)
    showHint_ = ShowHint() ? 1 : 0;
  RefreshTooltips();
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  if (TForm* form = Form())
    form->ApplyTabOrder();
}

void TControl::Invalidate() {
  if (widget_)
    widget_->update();
}

void TControl::Click() {
  CallHandler(OnClick, Form());
}

void TControl::RefreshTooltips() {
  if (widget_ && parent_) {
    std::string tip = ShowHint() ? GetShortHint(hint_) : std::string();
    widget_->setToolTip(QString::fromStdString(tip));
  }
  for (TControl* child : ChildControls())
    child->RefreshTooltips();
}

void TControl::FormChanged() {
  for (TControl* child : ChildControls())
    child->FormChanged();
  ArrangeChildren();
}

void TControl::UpdatePlacement() {
  if (parent_)
    parent_->ArrangeChildren();
}

void TControl::PlaceWidget(int x, int y, int w, int h) {
  if (!widget_)
    return;
  widget_->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
  WidgetPlaced();
}

void TControl::ArrangeChildren() {
  QWidget* client = ClientWidget();
  if (!client)
    return;
  std::vector<TControl*> children = ChildControls();
  if (children.empty())
    return;
  // Aligned controls take their edge in this order, each group in the order of its position.
  auto key = [](const TControl* c) {
    switch (c->align_) {
    case alTop:
      return c->top_;
    case alBottom:
      return -(c->top_ + c->height_);
    case alLeft:
      return c->left_;
    case alRight:
      return -(c->left_ + c->width_);
    case alNone:
    case alClient:
      return 0;
    }
    return 0;
  };
  QRect r = client->contentsRect();
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> group;
    for (TControl* c : children)
      if (c->align_ == pass && c->visible_ && c->widget_)
        group.push_back(c);
    std::stable_sort(group.begin(), group.end(),
                     [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    for (TControl* c : group) {
      switch (pass) {
      case alTop: {
        int h = std::min(c->Scale(c->height_), std::max(r.height(), 0));
        c->PlaceWidget(r.left(), r.top(), r.width(), h);
        r.setTop(r.top() + h);
        break;
      }
      case alBottom: {
        int h = std::min(c->Scale(c->height_), std::max(r.height(), 0));
        c->PlaceWidget(r.left(), r.bottom() + 1 - h, r.width(), h);
        r.setBottom(r.bottom() - h);
        break;
      }
      case alLeft: {
        int w = std::min(c->Scale(c->width_), std::max(r.width(), 0));
        c->PlaceWidget(r.left(), r.top(), w, r.height());
        r.setLeft(r.left() + w);
        break;
      }
      case alRight: {
        int w = std::min(c->Scale(c->width_), std::max(r.width(), 0));
        c->PlaceWidget(r.right() + 1 - w, r.top(), w, r.height());
        r.setRight(r.right() - w);
        break;
      }
      case alClient:
        c->PlaceWidget(r.left(), r.top(), r.width(), r.height());
        break;
      case alNone:
        break;
      }
    }
  }
  // Edges are scaled, not sizes, so that controls touching in the design still touch and
  // never overlap by a rounded pixel.
  for (TControl* c : children)
    if (c->align_ == alNone && c->widget_) {
      int x = c->Scale(c->left_), y = c->Scale(c->top_);
      c->PlaceWidget(x, y, c->Scale(c->left_ + c->width_) - x, c->Scale(c->top_ + c->height_) - y);
    }
}
