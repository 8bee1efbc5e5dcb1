#include "platform/qt/hint_controller.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QScreen>

#include "platform/qt/widgets.h"

namespace quembrel {
namespace {

// Pixels between the pointer's hot spot and the hint window, clear of the cursor.
constexpr int kCursorClearance = 20;

TControl* ControlOf(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* control = dynamic_cast<TControl*>(w)) return control;
    if (w->isWindow()) break;
  }
  return nullptr;
}

}  // namespace

THintController::THintController()
    : window_(new QLabel(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput)) {
  window_->setObjectName(QStringLiteral("HintWindow"));
  // The pointer passes through: the window must never take the pointer off
  // the control whose hint it shows.
  window_->setAttribute(Qt::WA_TransparentForMouseEvents);
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  window_->setTextFormat(Qt::PlainText);
  window_->setMargin(2);
  window_->setFrameStyle(QFrame::Box | QFrame::Plain);
  window_->setAutoFillBackground(true);
  QPalette pal = window_->palette();
  pal.setColor(QPalette::Window, ToQColor(clInfoBk));
  pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
  window_->setPalette(pal);
  show_timer_.setSingleShot(true);
  show_timer_.setInterval(kHintPause);
  hide_timer_.setSingleShot(true);
  hide_timer_.setInterval(kHintHidePause);
  connect(&show_timer_, &QTimer::timeout, this, &THintController::ShowHint);
  connect(&hide_timer_, &QTimer::timeout, this, [this] { window_->hide(); });
  qApp->installEventFilter(this);
}

THintController::~THintController() {
  qApp->removeEventFilter(this);
  delete window_;
}

void THintController::CancelHint() {
  show_timer_.stop();
  hide_timer_.stop();
  window_->hide();
}

bool THintController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      if (watched->isWidgetType()) {
        pointer_ = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        Entered(static_cast<QWidget*>(watched));
      }
      break;
    case QEvent::Leave:
      if (watched->isWidgetType()) Left(static_cast<QWidget*>(watched));
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
      CancelHint();
      break;
    case QEvent::ToolTip:
      // Qt's own tooltips would show a second window; hints are ours alone.
      if (watched->isWidgetType() && ControlOf(static_cast<QWidget*>(watched)) != nullptr)
        return true;
      break;
    default:
      break;
  }
  return false;
}

void THintController::Entered(QWidget* widget) {
  // Windows appearing or going away make the window system repeat Enter for
  // what is already under the pointer: nothing changes then.
  if (widget == window_ || widget == current_) return;
  TControl* control = ControlOf(widget);
  // The form's own background: the Leave of the control before has already
  // hidden any hint.
  if (control == nullptr || &WidgetOf(*control) != widget) return;
  const bool was_showing = window_->isVisible() || just_hidden_;
  current_ = widget;
  current_control_ = control;
  CancelHint();
  if (!control->EffectiveShowHint() || control->Hint().empty()) return;
  if (was_showing) {
    ShowHint();
  } else {
    show_timer_.start();
  }
}

void THintController::Left(QWidget* widget) {
  if (widget != current_) return;
  // Moving straight onto another control enters it within this same event;
  // remember for that moment that a hint was showing.
  just_hidden_ = window_->isVisible();
  if (just_hidden_) QTimer::singleShot(0, this, [this] { just_hidden_ = false; });
  current_ = nullptr;
  current_control_ = nullptr;
  CancelHint();
}

void THintController::ShowHint() {
  if (current_ == nullptr || current_control_ == nullptr) return;
  window_->setText(QString::fromStdString(current_control_->Hint()));
  window_->adjustSize();
  QPoint position = pointer_ + QPoint(0, kCursorClearance);
  if (const QScreen* screen = current_->screen()) {
    const QRect area = screen->availableGeometry();
    position.setX(std::min(position.x(), area.right() - window_->width()));
    position.setY(std::min(position.y(), area.bottom() - window_->height()));
  }
  window_->move(position);
  window_->show();
  hide_timer_.start();
}

}  // namespace quembrel
