// How the design is asked for besides the six inputs: where fc and Em1 come
// from (as typed, or from an ideal rectifier on a mains frequency) and the
// damping peak target. Each number is read as the inputs are, and the reason
// a text has no meaning goes under the fields.
#pragma once

#include <QGroupBox>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;

namespace quembrel::designer {

class MessageArea;

struct OptionsChoice {
  bool ideal_rectifier = false;  // fc and Em1 from the mains frequency and m, Eo
  QString mains = QStringLiteral("50");
  QString damping_peak = QStringLiteral("6");
};

// The options as numbers, or the first reason there are none.
struct ResolvedOptions {
  std::optional<double> mains_hz;  // with an ideal rectifier
  double damping_peak_dB = 0;
  QString reason;  // empty when every number is usable
};

class OptionsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit OptionsPanel(QWidget* parent = nullptr);

  OptionsChoice Choice() const;
  void SetChoice(const OptionsChoice& choice);
  bool IdealRectifier() const;

  // Reads the numbers with the current decimal separator and marks those
  // that have no meaning.
  ResolvedOptions Resolve();

  QComboBox* RectifierBox() const { return rectifier_; }
  QLineEdit* MainsEdit() const { return mains_; }
  QLineEdit* DampingEdit() const { return damping_; }
  QString MainsReason() const;
  QString DampingReason() const;

 signals:
  void Changed();

 private:
  QComboBox* rectifier_ = nullptr;
  QLineEdit* mains_ = nullptr;
  QString mains_reason_;
  QLineEdit* damping_ = nullptr;
  QString damping_reason_;
  MessageArea* messages_ = nullptr;
};

}  // namespace quembrel::designer
