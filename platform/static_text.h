// A static text with a window of its own: from the outside in, an optional
// 1-pixel border, an optional 2-pixel soft bevel, and the inner area filled
// with its colour, the caption on one line at the top, aligned as stored.
// It is no tab stop, but the arrow keys on a neighbour can give it the focus,
// which it does not show.
#pragma once

#include <QWidget>
#include <string>

#include "platform/control.h"

namespace quembrel {

class TStaticText : public QWidget, public TControl {
  Q_OBJECT

 public:
  explicit TStaticText(TForm& form);

  std::string Caption() const { return caption_.toStdString(); }
  Qt::Alignment Alignment() const { return alignment_; }
  bool HasBorder() const { return single_border_; }
  bool HasSoftRaisedBevel() const { return bevel_; }
  // The area inside border and bevel, where the caption is drawn.
  QRect InnerRect() const;

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  bool single_border_ = false;
  bool bevel_ = false;
  std::string bevel_kind_ = "bkNone";
  std::string bevel_outer_ = "bvRaised";
  std::string bevel_inner_ = "bvRaised";
};

}  // namespace quembrel
