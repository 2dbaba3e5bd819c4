#include "platform/forms/std_controls.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {
QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}

// Labels show no mnemonic underline; "&&" is a literal ampersand, a single '&' disappears.
QString LabelText(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&')
        out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return ToQ(out);
}
// The indicator size that leaves a margin of one design unit (at least one pixel) above and
// below it, never larger than the style's own; sets it on the widget when it changes.
void FitIndicator(QWidget* w, const char* selector, QStyle::PixelMetric metric, int margin,
                  int& current) {
  if (w->height() <= 0)
    return; // not placed yet
  // The application's style: the widget's own answers with the size set here.
  int full = QApplication::style()->pixelMetric(metric, nullptr, w);
  int size = std::clamp(w->height() - 2 * margin, 1, std::max(full, 1));
  if (size == current)
    return;
  current = size;
  if (size >= full)
    w->setStyleSheet(QString());
  else
    w->setStyleSheet(QStringLiteral("%1::indicator { width: %2px; height: %2px; }")
                         .arg(QLatin1String(selector))
                         .arg(size));
}
} // namespace

TLabel::TLabel(TControl* parent) : TControl(parent) {
  auto* w = new QLabel(ParentWidget());
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  w->setTextFormat(Qt::PlainText);
  AttachWidget(w);
  Fit();
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QLabel*>(Widget())->setText(LabelText(caption));
  Fit();
}

void TLabel::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  static_cast<QLabel*>(Widget())->setWordWrap(wrap);
  Fit();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Fit();
}

void TLabel::FormChanged() {
  Fit();
  TControl::FormChanged();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  if (autoSize_ && !wordWrap_ && Widget()) {
    QSize hint = Widget()->sizeHint();
    width = Unscale(hint.width());
    height = Unscale(hint.height());
  }
  TControl::SetBounds(left, top, width, height);
}

void TLabel::Fit() {
  SetBounds(Left(), Top(), Width(), Height());
}

TEdit::TEdit(TControl* parent) : TControl(parent) {
  auto* w = new QLineEdit(ParentWidget());
  AttachWidget(w);
}

std::string TEdit::Text() const {
  return static_cast<QLineEdit*>(Widget())->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
  static_cast<QLineEdit*>(Widget())->setText(ToQ(text));
}

TButton::TButton(TControl* parent) : TControl(parent) {
  auto* w = new QPushButton(ParentWidget());
  // Enter on a focused button clicks that button; elsewhere it goes to the default button.
  w->setAutoDefault(true);
  QObject::connect(w, &QPushButton::clicked, w, [this] { Click(); });
  AttachWidget(w);
}

TButton::~TButton() {
  if (TForm* form = Form(); form && form->defaultButton_ == this)
    form->defaultButton_ = nullptr;
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QPushButton*>(Widget())->setText(ToQ(caption));
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  static_cast<QPushButton*>(Widget())->setDefault(isDefault);
  TForm* form = Form();
  if (!form)
    return;
  if (isDefault) {
    if (form->defaultButton_ && form->defaultButton_ != this)
      form->defaultButton_->SetDefault(false);
    form->defaultButton_ = this;
  } else if (form->defaultButton_ == this) {
    form->defaultButton_ = nullptr;
  }
}

void TButton::Click() {
  if (modalResult_ != 0)
    if (TForm* form = Form())
      form->SetModalResult(modalResult_);
  TControl::Click();
}

TButtonControl::TButtonControl(TControl* parent, Indicator indicator)
    : TControl(parent), kind_(indicator) {
  // Qt makes radio buttons with the same parent widget exclusive: one group per parent.
  QAbstractButton* w = indicator == Indicator::Check
                           ? static_cast<QAbstractButton*>(new QCheckBox(ParentWidget()))
                           : new QRadioButton(ParentWidget());
  QObject::connect(w, &QAbstractButton::clicked, w, [this] { TControl::Click(); });
  AttachWidget(w);
}

void TButtonControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QAbstractButton*>(Widget())->setText(ToQ(caption));
}

bool TButtonControl::Checked() const {
  return static_cast<QAbstractButton*>(Widget())->isChecked();
}

void TButtonControl::SetChecked(bool checked) {
  static_cast<QAbstractButton*>(Widget())->setChecked(checked);
}

void TButtonControl::WidgetPlaced() {
  if (kind_ == Indicator::Check)
    FitIndicator(Widget(), "QCheckBox", QStyle::PM_IndicatorHeight, std::max(1, Scale(1)),
                 indicator_);
  else
    FitIndicator(Widget(), "QRadioButton", QStyle::PM_ExclusiveIndicatorHeight,
                 std::max(1, Scale(1)), indicator_);
}

TCheckBox::TCheckBox(TControl* parent) : TButtonControl(parent, Indicator::Check) {}

void TCheckBox::Click() {
  SetChecked(!Checked());
  TControl::Click();
}

TRadioButton::TRadioButton(TControl* parent) : TButtonControl(parent, Indicator::Radio) {}

void TRadioButton::Click() {
  SetChecked(true);
  TControl::Click();
}
