// The Qt form window: a top-level QWidget with a dialog frame, the parent of
// the form's controls (see platform/form.h for what the form does).
#pragma once

#include <QIcon>
#include <QWidget>

#include "platform/form.h"
#include "platform/form_window.h"

namespace quembrel {

class FormWidget : public QWidget, public TFormWindow {
  Q_OBJECT

 public:
  explicit FormWidget(TForm& form);

  TForm& Form() const { return form_; }
  // The icon stored with the form; the frame does not show it.
  const QIcon& Icon() const { return icon_; }

  std::string Caption() const override { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) override;
  int Left() const override { return x(); }
  int Top() const override { return y(); }
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  void Move(int left, int top) override { move(left, top); }
  void SetClientSize(int width, int height) override;
  void FixSize() override { setFixedSize(size()); }
  void SetColor(TColor color) override;
  void SetFont(const TFont& font) override;
  void ReadIcon(const LayoutProperty& property, std::string_view source) override;
  void Adopt(TControl& control) override;
  void Built() override;
  void Show() override { show(); }
  TControl* FocusedControl() const override;
  int ScreenPixelsPerInch() const override;
  int TextHeight(const TFont& font) const override;

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TForm& form_;
  QIcon icon_;
};

}  // namespace quembrel
