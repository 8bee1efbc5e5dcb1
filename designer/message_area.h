// A place for messages that keeps its size whatever they say: a fixed number
// of lines, word-wrapped, that never asks its column for more width (a word
// longer than the area is cut at its edge; the tooltip has it whole). Empty,
// it is hidden but keeps its room, and a screen reader hears empty_name in
// place of the title of the group around it.
#pragma once

#include <QLabel>
#include <QStringList>

namespace quembrel::designer {

class MessageArea : public QLabel {
  Q_OBJECT

 public:
  // colour: of the text, or the theme's when invalid.
  MessageArea(int lines, QColor colour, QString empty_name, QWidget* parent = nullptr);

  // One message a line; none empties the area.
  void Show(const QStringList& messages);

 private:
  QString empty_name_;
};

}  // namespace quembrel::designer
