#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace quembrel {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The box wraps its text only between words, and caps its width: a long run
// without blanks (a pasted value, say) would be cut. Such runs get invisible
// break opportunities (zero-width spaces), so the whole text shows, wrapped.
QString Wrappable(const QString& text) {
  constexpr int kLongestRun = 40;
  QString result;
  result.reserve(text.size() + text.size() / kLongestRun);
  int run = 0;
  for (const QChar c : text) {
    if (c.isSpace()) {
      run = 0;
    } else if (!c.isLowSurrogate() && ++run > kLongestRun) {
      result += QChar(0x200B);
      run = 1;
    }
    result += c;
  }
  return result;
}

// A text that would wrap into more lines than fit on the screen widens its
// box (up to the screen's width less a margin), so the whole of it shows.
void WidenForLongText(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (label == nullptr || screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QFontMetrics metrics(label->font());
  const double one_line = metrics.horizontalAdvance(box.text());
  // Lines that fill at most half the screen's height.
  const double lines = std::max(1.0, available.height() * 0.5 / metrics.lineSpacing());
  const int wanted = static_cast<int>(std::ceil(one_line / lines));
  const int widest = available.width() - 160;
  constexpr int kUsualWidth = 500;
  if (wanted > kUsualWidth) label->setMinimumWidth(std::min(wanted, widest));
}

}  // namespace

int ShowMessageBox(std::string_view text, std::string_view caption, int flags) {
  QMessageBox box((flags & MB_ICONERROR) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon,
                  FromUtf8(caption), Wrappable(FromUtf8(text)), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  WidenForLongText(box);
  box.setTextInteractionFlags(Qt::NoTextInteraction);
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(QMessageBox::Ok);
  QPointer<QMessageBox> guard(&box);
  // Once shown, to the front; exec() shows it first.
  QTimer::singleShot(0, &box, [guard] {
    if (guard) {
      guard->raise();
      guard->activateWindow();
    }
  });
  box.exec();
  return IDOK;
}

}  // namespace quembrel
