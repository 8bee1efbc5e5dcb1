// The Qt side of every control: a Qt widget and the library's control at
// once, the widget holding the bounds and the focus, showing the stored font,
// colour and cursor.
#pragma once

#include <QWidget>

#include "platform/control.h"
#include "platform/qt/qt_graphics.h"

namespace quembrel {

template <class Widget, class Control>
class QtControl : public Widget, public Control {
 public:
  explicit QtControl(TForm& form) : Widget(nullptr), Control(form) {}

  int Left() const override { return this->x(); }
  int Top() const override { return this->y(); }
  int Width() const override { return this->width(); }
  int Height() const override { return this->height(); }
  void SetBounds(int left, int top, int width, int height) override {
    this->setGeometry(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
  }
  bool CanFocus() const override { return this->isVisible() && this->isEnabled(); }
  void SetFocus(TControl::TFocusReason reason) override {
    switch (reason) {
      case TControl::TFocusReason::kTab:
        this->setFocus(Qt::TabFocusReason);
        break;
      case TControl::TFocusReason::kBacktab:
        this->setFocus(Qt::BacktabFocusReason);
        break;
      case TControl::TFocusReason::kActivation:
        this->setFocus(Qt::ActiveWindowFocusReason);
        break;
    }
  }

 protected:
  void ApplyFont() override { this->setFont(ToQFont(this->EffectiveFont())); }
  void Invalidate() override { this->update(); }
  void ApplyCursor() override { this->setCursor(ToCursorShape(this->Cursor())); }

  // The arrows on a button or the static text; true when the key was one.
  bool HandleArrowKey(int key) {
    switch (key) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        this->ArrowKeyPressed(false);
        return true;
      case Qt::Key_Right:
      case Qt::Key_Down:
        this->ArrowKeyPressed(true);
        return true;
      default:
        return false;
    }
  }
};

}  // namespace quembrel
