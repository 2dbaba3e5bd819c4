#include "platform/forms/ext_controls.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolButton>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

TPanel::TPanel(TControl* parent) : TControl(parent) {
  auto* w = new QFrame(ParentWidget());
  AttachWidget(w);
  ApplyBevel();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  outer_ = cut;
  ApplyBevel();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  inner_ = cut;
  ApplyBevel();
}

void TPanel::ApplyBevel() {
  auto* w = static_cast<QFrame*>(Widget());
  // One Qt frame stands for both bevels; with both set, the frame is two pixels wide.
  TBevelCut main = outer_ != bvNone ? outer_ : inner_;
  if (main == bvNone) {
    w->setFrameStyle(QFrame::NoFrame);
  } else {
    w->setFrameShape(QFrame::Panel);
    w->setFrameShadow(main == bvRaised ? QFrame::Raised : QFrame::Sunken);
    w->setLineWidth(outer_ != bvNone && inner_ != bvNone ? 2 : 1);
  }
  ArrangeChildren();
}

namespace {
class SplitterWidget : public QFrame {
public:
  SplitterWidget(TSplitter* owner, QWidget* parent) : QFrame(parent), owner_(owner) {}

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      last_ = e->globalPosition().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton))
      return;
    QPoint now = e->globalPosition().toPoint();
    bool vertical = owner_->Align() == alTop || owner_->Align() == alBottom;
    int px = vertical ? now.y() - last_.y() : now.x() - last_.x();
    int delta = owner_->Unscale(std::abs(px)) * (px < 0 ? -1 : 1);
    if (delta != 0) {
      owner_->DragBy(delta);
      last_ = now;
    }
  }

private:
  TSplitter* owner_;
  QPoint last_;
};
} // namespace

TSplitter::TSplitter(TControl* parent) : TControl(parent) {
  auto* w = new SplitterWidget(this, ParentWidget());
  w->setFrameStyle(QFrame::NoFrame);
  SetBounds(0, 0, 3, 100);
  AttachWidget(w);
  SetAlign(alLeft);
}

void TSplitter::SetAlign(TAlign align) {
  if (Widget())
    Widget()->setCursor(align == alTop || align == alBottom ? Qt::SizeVerCursor
                                                            : Qt::SizeHorCursor);
  TControl::SetAlign(align);
}

TControl* TSplitter::ResizedControl() const {
  if (!Parent() || Align() == alNone || Align() == alClient)
    return nullptr;
  // The sibling on the same edge that sits just inside the splitter.
  TControl* best = nullptr;
  for (TControl* c : Parent()->ChildControls()) {
    if (c == this || c->Align() != Align() || !c->Visible())
      continue;
    bool before = false;
    switch (Align()) {
    case alTop:
      before = c->Top() <= Top();
      break;
    case alBottom:
      before = c->Top() >= Top();
      break;
    case alLeft:
      before = c->Left() <= Left();
      break;
    case alRight:
      before = c->Left() >= Left();
      break;
    default:
      break;
    }
    if (!before)
      continue;
    if (!best)
      best = c;
    else if ((Align() == alTop && c->Top() > best->Top()) ||
             (Align() == alBottom && c->Top() < best->Top()) ||
             (Align() == alLeft && c->Left() > best->Left()) ||
             (Align() == alRight && c->Left() < best->Left()))
      best = c;
  }
  return best;
}

void TSplitter::DragBy(int delta) {
  TControl* c = ResizedControl();
  if (!c)
    return;
  switch (Align()) {
  case alTop:
    c->SetHeight(std::max(0, c->Height() + delta));
    break;
  case alBottom:
    c->SetHeight(std::max(0, c->Height() - delta));
    break;
  case alLeft:
    c->SetWidth(std::max(0, c->Width() + delta));
    break;
  case alRight:
    c->SetWidth(std::max(0, c->Width() - delta));
    break;
  default:
    break;
  }
}

TImage::TImage(TControl* parent) : TControl(parent) {
  auto* w = new QLabel(ParentWidget());
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AttachWidget(w);
}

bool TImage::LoadFromFile(const std::string& path) {
  QPixmap pixmap;
  if (!pixmap.load(QString::fromStdString(path)))
    return false;
  static_cast<QLabel*>(Widget())->setPixmap(pixmap);
  return true;
}

struct TSpeedButton::GlyphData {
  QImage image;
  QByteArray svg; // instead of the image
};

TSpeedButton::TSpeedButton(TControl* parent) : TControl(parent) {
  auto* w = new QToolButton(ParentWidget());
  w->setAutoRaise(true);
  w->setToolButtonStyle(Qt::ToolButtonIconOnly);
  w->setFocusPolicy(Qt::NoFocus);
  QObject::connect(w, &QToolButton::clicked, w, [this] { TControl::Click(); });
  AttachWidget(w);
}

void TSpeedButton::SetFlat(bool flat) {
  static_cast<QToolButton*>(Widget())->setAutoRaise(flat);
}

void TSpeedButton::SetNumGlyphs(int count) {
  numGlyphs_ = std::clamp(count, 1, 4);
  ApplyGlyph();
}

bool TSpeedButton::LoadGlyph(const std::string& path) {
  QImage image;
  if (!image.load(QString::fromStdString(path)))
    return false;
  glyph_ = std::make_shared<GlyphData>(GlyphData{image, {}});
  ApplyGlyph();
  return true;
}

void TSpeedButton::SetGlyphXpm(const char* const* xpm) {
  glyph_ = std::make_shared<GlyphData>(GlyphData{QImage(xpm), {}});
  ApplyGlyph();
}

void TSpeedButton::SetGlyphSvg(const char* svg) {
  glyph_ = std::make_shared<GlyphData>(GlyphData{{}, QByteArray(svg)});
  ApplyGlyph();
}

void TSpeedButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  auto* w = static_cast<QToolButton*>(Widget());
  w->setText(QString::fromStdString(caption));
  w->setToolButtonStyle(caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::Click() {
  TControl::Click();
}

void TSpeedButton::FormChanged() {
  ApplyGlyph();
  TControl::FormChanged();
}

namespace {
// Each image of the picture drawn afresh at every device pixel ratio a screen is likely to
// have (and the primary screen's own), so that none is a scaled bitmap.
QIcon SvgGlyphIcon(QSvgRenderer& svg, int numGlyphs, QSize logical) {
  const QSizeF picture = svg.viewBoxF().size();
  const double each = picture.width() / numGlyphs;
  std::vector<qreal> ratios = {1, 2, 3};
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    ratios.push_back(screen->devicePixelRatio());
  QIcon icon;
  for (qreal ratio : ratios) {
    for (int i = 0; i < std::min(numGlyphs, 2); ++i) {
      QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter p(&image);
      svg.setViewBox(QRectF(each * i, 0, each, picture.height()));
      svg.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
      p.end();
      QPixmap pixmap = QPixmap::fromImage(image);
      pixmap.setDevicePixelRatio(ratio);
      icon.addPixmap(pixmap, i == 0 ? QIcon::Normal : QIcon::Disabled);
    }
  }
  svg.setViewBox(QRectF(QPointF(0, 0), picture));
  return icon;
}
} // namespace

void TSpeedButton::ApplyGlyph() {
  auto* w = static_cast<QToolButton*>(Widget());
  if (glyph_ && !glyph_->svg.isEmpty()) {
    QSvgRenderer svg(glyph_->svg);
    hasGlyph_ = svg.isValid();
    if (!hasGlyph_) {
      w->setIcon(QIcon());
      return;
    }
    const QSizeF picture = svg.viewBoxF().size();
    const QSize logical(Scale(int(std::lround(picture.width() / numGlyphs_))),
                        Scale(int(std::lround(picture.height()))));
    w->setIcon(SvgGlyphIcon(svg, numGlyphs_, logical));
    w->setIconSize(logical);
    return;
  }
  hasGlyph_ = glyph_ && !glyph_->image.isNull();
  if (!hasGlyph_) {
    w->setIcon(QIcon());
    return;
  }
  QImage image = glyph_->image.convertToFormat(QImage::Format_ARGB32);
  if (!glyph_->image.hasAlphaChannel()) {
    // Bitmaps carry no alpha: the bottom-left pixel's colour is the transparent one.
    QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == key)
          image.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  int each = image.width() / numGlyphs_;
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, each, image.height())), QIcon::Normal);
  if (numGlyphs_ >= 2)
    icon.addPixmap(QPixmap::fromImage(image.copy(each, 0, each, image.height())), QIcon::Disabled);
  w->setIcon(icon);
  w->setIconSize(QSize(Scale(each), Scale(image.height())));
}

namespace {
// The simple panel: sunken, 2 pixels in from the top and the sides, the text 4 pixels in from
// the panel's left edge and centred in its height.
class StatusBarWidget : public QWidget {
public:
  using QWidget::QWidget;

  void SetText(const QString& text) {
    text_ = text;
    update();
  }
  QRect Panel() const { return rect().adjusted(2, 2, -2, 0); }
  QRect TextArea() const { return Panel().adjusted(4, 1, -3, -1); }
  QString Shown() const {
    return fontMetrics().elidedText(text_, Qt::ElideRight, TextArea().width());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    qDrawShadePanel(&p, Panel(), palette(), true, 1);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(TextArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Shown());
  }

private:
  QString text_;
};
} // namespace

namespace {
// Every status bar alive, for the hint filter to find a form's.
std::vector<TStatusBar*>& StatusBars() {
  static std::vector<TStatusBar*> bars;
  return bars;
}
} // namespace

TStatusBar::TStatusBar(TControl* parent) : TControl(parent) {
  auto* w = new StatusBarWidget(ParentWidget());
  SetBounds(0, 0, 100, 19);
  AttachWidget(w);
  SetAlign(alBottom);
  StatusBars().push_back(this);
}

TStatusBar::~TStatusBar() {
  std::erase(StatusBars(), this);
}

void TStatusBar::Show() {
  static_cast<StatusBarWidget*>(Widget())->SetText(
      QString::fromStdString(hint_.empty() ? simpleText_ : hint_));
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simpleText_ = text;
  hint_.clear();
  Show();
}

bool TStatusBar::ShowFormHint(const TControl* form, const std::string& hint) {
  bool shown = false;
  for (TStatusBar* bar : StatusBars()) {
    if (!bar->autoHint_)
      continue;
    const bool own = form != nullptr && bar->Form() == form;
    const std::string& now = own ? hint : std::string();
    shown = shown || own;
    if (bar->hint_ != now) {
      bar->hint_ = now;
      bar->Show();
    }
  }
  return shown;
}

std::string TStatusBar::ShownText() const {
  return static_cast<const StatusBarWidget*>(Widget())->Shown().toStdString();
}
