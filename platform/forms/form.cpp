#include "platform/forms/form.h"

#include "platform/forms/application.h"
#include "platform/forms/control_hook.h"
#include "platform/forms/exceptions.h"
#include "platform/forms/modal_owner.h"
#include "platform/forms/std_controls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {
// A design font height is the character cell; Qt's pixel size is about this share of it.
constexpr double kCellToPixelSize = 0.86;

// The local files a drag carries; empty when it carries anything else too.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls())
    return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
      return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

// The families to ask Qt for. A design font that is not installed ("System", "MS Sans
// Serif") is left out: asking for it makes Qt search fallbacks for every size, the largest
// cost of a window's first show. Names are looked up once per name.
QStringList FontFamilies(const std::string& name) {
  static std::map<std::string, QStringList> known;
  auto it = known.find(name);
  if (it == known.end()) {
    const QString family = QString::fromStdString(name);
    QStringList families;
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
      families << family;
    families << QStringLiteral("DejaVu Sans");
    it = known.emplace(name, families).first;
  }
  return it->second;
}

bool EditKeyDown(TEdit& edit, const QKeyEvent& e) {
  if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  unsigned short key = 0;
  switch (e.key()) {
  case Qt::Key_PageUp:
    key = VK_PRIOR;
    break;
  case Qt::Key_PageDown:
    key = VK_NEXT;
    break;
  case Qt::Key_Up:
    key = VK_UP;
    break;
  case Qt::Key_Down:
    key = VK_DOWN;
    break;
  default:
    return false;
  }
  CallHandler([&edit, &key] { edit.OnKeyDown(key); });
  return key == 0;
}
} // namespace

bool ControlHook::eventFilter(QObject* watched, QEvent* event) {
  TForm* form = dynamic_cast<TForm*>(control_);
  switch (event->type()) {
  case QEvent::Resize:
    if (watched == control_->ClientWidget())
      control_->ArrangeChildren();
    else if (form && watched == form->Widget())
      form->WindowGeometryChanged();
    break;
  case QEvent::Close:
    if (form && watched == form->Widget()) {
      // The title bar's close button: Close decides between hiding and ending the program.
      event->ignore();
      CallHandler([form] { form->Close(); }, form);
      return true;
    }
    break;
  case QEvent::Move:
    if (form && watched == form->Widget())
      form->WindowGeometryChanged();
    break;
  case QEvent::WindowStateChange:
    if (form && watched == form->Widget()) {
      auto* e = static_cast<QWindowStateChangeEvent*>(event);
      if ((e->oldState() & Qt::WindowMinimized) && !form->Widget()->isMinimized())
        form->Restored();
    }
    break;
  case QEvent::KeyPress:
    if (form && watched == form->Widget()) {
      auto* e = static_cast<QKeyEvent*>(event);
      bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
      Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
      if (enter && mods == Qt::NoModifier && form->defaultButton_) {
        // Reached here, Enter went unused by the focused control (an edit): click the default.
        form->ClickDefaultButton();
        return true;
      }
    }
    break;
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    if (TForm* target = control_->Form(); target && target->OnDropFiles) {
      auto* e = static_cast<QDropEvent*>(event);
      std::vector<std::string> paths = DroppedFiles(e->mimeData());
      // Over X, the data read at the drop itself can come back empty; it is the same drag.
      if (event->type() == QEvent::Drop && paths.empty())
        paths = std::move(dragged_);
      dragged_ = paths;
      if (paths.empty())
        return false;
      e->acceptProposedAction();
      if (event->type() == QEvent::Drop) {
        dragged_.clear();
        CallHandler([target, &paths] { target->OnDropFiles(paths); });
      }
      return true;
    }
    break;
  case QEvent::DragLeave:
    dragged_.clear();
    break;
  default:
    break;
  }
  if (event->type() == QEvent::KeyPress)
    if (auto* edit = dynamic_cast<TEdit*>(control_); edit && edit->OnKeyDown)
      return EditKeyDown(*edit, *static_cast<QKeyEvent*>(event));
  return false;
}

TForm::TForm() : TControl(nullptr) {
  visible_ = false;
  width_ = 320;
  height_ = 240;
  auto* window = new QWidget(nullptr, Qt::Window);
  layout_ = new QVBoxLayout(window);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  window->setAcceptDrops(true);
  client_ = new QWidget(window);
  layout_->addWidget(client_, 1);
  AttachWidget(window);
  client_->installEventFilter(hook_);
  ApplyFont();
  ApplyWindowGeometry();
}

TForm::~TForm() {
  destroying_ = true;
  // Hidden first, so that deleting the controls moves no mouse "onto" anything of this form.
  widget_->hide();
  // The controls hold pointers into the window: delete them while it still exists.
  DestroyComponents();
  if (modalLoop_)
    modalLoop_->exit();
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  widget_->setWindowTitle(QString::fromStdString(caption));
}

double TForm::ScaleFactor() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return dpi / pixelsPerInch_;
}

void TForm::SetPixelsPerInch(int ppi) {
  if (ppi <= 0)
    throw Exception("PixelsPerInch must be positive");
  pixelsPerInch_ = ppi;
  FormChanged();
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  FormChanged();
}

void TForm::FormChanged() {
  ApplyFont();
  ApplyWindowGeometry();
  TControl::FormChanged();
}

void TForm::ApplyFont() {
  QFont f = widget_->font();
  f.setFamilies(FontFamilies(font_.Name));
  f.setStyleHint(QFont::SansSerif);
  double cell = font_.Height * ScaleFactor();
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * kCellToPixelSize))));
  widget_->setFont(f);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  clientWidth_ = clientHeight_ = -1;
  ApplyWindowGeometry();
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  ApplyWindowGeometry();
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  Qt::WindowFlags flags = Qt::Window;
  if (style == bsDialog)
    flags = kModalBoxFlags;
  bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);
  if (shown)
    widget_->show();
  ApplyWindowGeometry();
}

void TForm::ApplyWindowGeometry() {
  if (!widget_)
    return;
  QWidget* w = widget_;
  // Outer size: take off the frame the window system adds (known once it has been shown).
  QSize frame = w->frameGeometry().size() - w->geometry().size();
  // Qt may report no frame for a moment after a window is shown again; under the same
  // window manager the frame is the one it had.
  if (frame.isEmpty())
    frame = lastFrame_;
  else
    lastFrame_ = frame;
  int menu = layout_->menuBar() ? layout_->menuBar()->sizeHint().height() : 0;
  QSize inner;
  if (clientWidth_ >= 0)
    inner = QSize(Scale(clientWidth_), Scale(clientHeight_) + menu);
  else
    // Edges scaled, as for controls, so that windows designed edge to edge never overlap.
    inner = QSize(Scale(left_ + width_) - Scale(left_) - frame.width(),
                  Scale(top_ + height_) - Scale(top_) - frame.height());
  inner = inner.expandedTo(QSize(1, 1));
  if (borderStyle_ == bsDialog)
    w->setFixedSize(inner);
  else
    w->resize(inner);
  QPoint pos(Scale(left_), Scale(top_));
  if (position_ == poScreenCenter) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect avail = screen->availableGeometry();
      pos = avail.center() -
            QPoint((inner.width() + frame.width()) / 2, (inner.height() + frame.height()) / 2);
    }
  }
  w->move(pos);
  placed_ = QRect(pos, inner + frame);
  // Without a frame yet, the outer size above is the client size: once the window manager
  // has framed the window, place it again (WindowGeometryChanged).
  framePending_ = frame.isEmpty();
  if (!placing_) {
    // A placement of the program's own starts a new account of what it asked for.
    askedInner_.clear();
    replacements_ = 0;
  }
  if (std::find(askedInner_.begin(), askedInner_.end(), inner) == askedInner_.end())
    askedInner_.push_back(inner);
  layout_->activate();
  ArrangeChildren();
}

namespace {
constexpr int kMostReplacements = 8; // a manager that insists on its own place wins
constexpr int kGeometryCheckMs = 250;
constexpr int kGeometryChecks = 8; // two seconds of looking after each placement
bool Near(int a, int b) {
  return std::abs(a - b) <= 1;
}
bool Near(const QRect& a, const QRect& b) {
  return Near(a.x(), b.x()) && Near(a.y(), b.y()) && Near(a.width(), b.width()) &&
         Near(a.height(), b.height());
}
} // namespace

// On a busy machine the window system may carry out a request made before the frame was
// known after the one made since, or the manager may put the frame where the client was
// asked to be: the window then settles at a size the placement asked for earlier, or offset
// from its place by just the frame. Neither is the user's doing; any other place is.
bool TForm::PlacementEcho(const QRect& outer, const QRect& client) const {
  if (Near(outer, placed_))
    return false;
  const QSize latest = askedInner_.empty() ? QSize() : askedInner_.back();
  for (const QSize& inner : askedInner_)
    if (inner != latest && Near(client.width(), inner.width()) &&
        Near(client.height(), inner.height()))
      return true;
  const QPoint shift = client.topLeft() - outer.topLeft();
  for (const QPoint& at : {placed_.topLeft() + shift, placed_.topLeft() - shift})
    if (Near(outer, QRect(at, placed_.size())))
      return true;
  return false;
}

void TForm::WindowGeometryChanged() {
  if (!visible_ || placing_ || widget_->isMinimized())
    return;
  QWidget* w = widget_;
  if ((w->frameGeometry().size() - w->geometry().size()).isEmpty())
    return;
  // Followed for as long as the window is where the window system left it, not the user:
  // a window framed late is placed again, not kept misplaced (and then taken as moved).
  if (!framePending_ &&
      (replacements_ >= kMostReplacements || !PlacementEcho(w->frameGeometry(), w->geometry())))
    return;
  if (!framePending_)
    ++replacements_;
  placing_ = true;
  ApplyWindowGeometry();
  placing_ = false;
  framePending_ = false;
  ScheduleGeometryCheck();
}

// A loaded window system may carry the placement out late, or learn the frame only after
// the window has moved, so that Qt reports no change of it at all: look again a few times
// while it has time to. A look at a window in its place, or moved by the user, changes
// nothing.
void TForm::ScheduleGeometryCheck() {
  geometryChecksLeft_ = kGeometryChecks;
  if (geometryCheckPending_)
    return;
  geometryCheckPending_ = true;
  QTimer::singleShot(kGeometryCheckMs, widget_, [this] { RunGeometryCheck(); });
}

void TForm::RunGeometryCheck() {
  geometryCheckPending_ = false;
  if (destroying_ || !visible_)
    return;
  const int left = geometryChecksLeft_ - 1;
  WindowGeometryChanged(); // may schedule anew after placing the window again
  if (!geometryCheckPending_ && left > 0) {
    geometryChecksLeft_ = left;
    geometryCheckPending_ = true;
    QTimer::singleShot(kGeometryCheckMs, widget_, [this] { RunGeometryCheck(); });
  }
}

void TForm::ApplyTabOrder() {
  std::vector<QWidget*> chain;
  std::function<void(const TControl*)> walk = [&](const TControl* c) {
    std::vector<TControl*> kids = c->ChildControls();
    std::stable_sort(kids.begin(), kids.end(), [](const TControl* a, const TControl* b) {
      return a->tabOrder_ < b->tabOrder_;
    });
    for (TControl* k : kids) {
      if (!k->widget_)
        continue;
      if (k->widget_->focusPolicy() & Qt::TabFocus)
        chain.push_back(k->widget_);
      walk(k);
    }
  };
  walk(this);
  for (size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm::Show() {
  if (!visible_) {
    visible_ = true;
    ApplyTabOrder();
    // Shown again, a window the user moved or sized stays where it was left; any other is
    // placed as designed again (a centred one is centred every time).
    bool place = !shownOnce_ || !userPlaced_ || position_ == poScreenCenter;
    if (place)
      ApplyWindowGeometry();
    widget_->show();
    // Now that the frame is known, make the outer size right.
    if (place) {
      ApplyWindowGeometry();
      ScheduleGeometryCheck();
    }
    shownOnce_ = true;
    if (activeControl_ && activeControl_->Widget())
      activeControl_->Widget()->setFocus();
    SchedulePaint();
    if (OnShow)
      OnShow();
  } else if (widget_->isMinimized()) {
    widget_->showNormal();
  }
  // The offscreen test platform has no stacking order and says so on every raise.
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    widget_->raise();
  widget_->activateWindow();
}

void TForm::Hide() {
  // Settled by now: a window away from where it was put, other than by the window system's
  // echo of the placement, was moved or sized by the user.
  bool frameKnown = !(widget_->frameGeometry().size() - widget_->geometry().size()).isEmpty();
  if (visible_ && !framePending_ && frameKnown && !widget_->isMinimized()) {
    const QRect now = widget_->frameGeometry();
    if (!Near(now, placed_) && !PlacementEcho(now, widget_->geometry()))
      userPlaced_ = true;
  }
  const bool wasVisible = visible_;
  visible_ = false;
  widget_->hide();
  if (wasVisible && OnHide)
    OnHide();
}

void TForm::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

int TForm::ShowModal() {
  if (visible_ || modalLoop_)
    throw Exception("Cannot make a visible window modal");
  modalResult_ = mrNone;
  // The window that was active gets the keyboard back afterwards, as an owner window does.
  QPointer<QWidget> previous = QApplication::activeWindow();
  Qt::WindowFlags flags = widget_->windowFlags();
  if (flags != kModalBoxFlags)
    widget_->setWindowFlags(kModalBoxFlags);
  widget_->setWindowModality(Qt::ApplicationModal);
  QPointer<QWidget> owner = ModalOwner();
  widget_->winId(); // the native window, to make it transient before it is mapped
  if (owner && owner != widget_)
    widget_->windowHandle()->setTransientParent(owner->windowHandle());
  Show();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (modalResult_ == mrNone)
    loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  Hide();
  widget_->setWindowModality(Qt::NonModal);
  if (widget_->windowHandle())
    widget_->windowHandle()->setTransientParent(nullptr);
  if (flags != kModalBoxFlags)
    widget_->setWindowFlags(flags);
  if (previous && previous->isVisible())
    previous->activateWindow();
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone)
    modalLoop_->exit();
}

void TForm::Close() {
  if (modalLoop_) {
    SetModalResult(modalResult_ != mrNone ? modalResult_ : mrCancel);
    return;
  }
  if (OnCloseQuery && !OnCloseQuery())
    return;
  Hide();
  if (Application && Application->MainForm() == this)
    Application->Terminate();
}

void TForm::Invalidate() {
  SchedulePaint();
}

void TForm::Repaint() {
  paintPending_ = false;
  if (visible_ && !widget_->isMinimized())
    RunPaint();
}

void TForm::AddShortCut(const std::string& keys, std::function<void()> handler) {
  auto* action = new QAction(widget_);
  action->setShortcut(
      QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText));
  action->setShortcutContext(Qt::WindowShortcut);
  widget_->addAction(action);
  QObject::connect(action, &QAction::triggered, action,
                   [this, handler = std::move(handler)] { CallHandler(handler, this); });
}

void TForm::ClickDefaultButton() {
  if (defaultButton_ && defaultButton_->Visible() && defaultButton_->Enabled())
    defaultButton_->Click();
}

void TForm::SchedulePaint() {
  if (paintPending_)
    return;
  paintPending_ = true;
  QMetaObject::invokeMethod(
      widget_,
      [this] {
        // Repaint may have taken the request meanwhile.
        if (!paintPending_)
          return;
        paintPending_ = false;
        if (visible_ && !widget_->isMinimized())
          RunPaint();
      },
      Qt::QueuedConnection);
}

void TForm::RunPaint() {
  CallHandler(OnPaint, this);
}

void TForm::Restored() {
  if (visible_ && !QApplication::activeModalWidget())
    SchedulePaint();
}
