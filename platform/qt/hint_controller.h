// Hints: resting the pointer on a control whose ShowHint holds shows its Hint
// in a hint window after 500 ms and hides it 2500 ms later. While a hint shows,
// moving onto another hinted control shows that one at once. Controls without
// a hint, and the form's own background, hide it. A mouse button or a key
// hides it too.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quembrel {

class TControl;

class THintController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHintPause = 500;
  static constexpr int kHintHidePause = 2500;

  THintController();
  ~THintController() override;

  // The hint window; visible while a hint shows.
  const QLabel& HintWindow() const { return *window_; }
  bool IsHintShowing() const { return window_->isVisible(); }
  QString HintText() const { return window_->text(); }

  void CancelHint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Entered(QWidget* widget);
  void Left(QWidget* widget);
  void ShowHint();

  QLabel* window_;
  QTimer show_timer_;
  QTimer hide_timer_;
  QPointer<QWidget> current_;
  TControl* current_control_ = nullptr;
  bool just_hidden_ = false;
  QPoint pointer_;  // where the pointer last entered a widget, global
};

}  // namespace quembrel
