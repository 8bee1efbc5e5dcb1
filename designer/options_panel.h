// How the design is asked for besides the six inputs: where fc and Em1 come
// from (as typed, or from an ideal rectifier on a mains frequency) and the
// damping peak target. The design session reads them; the reason a text
// has no meaning goes under the fields.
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

class OptionsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit OptionsPanel(QWidget* parent = nullptr);

  OptionsChoice Choice() const;
  void SetChoice(const OptionsChoice& choice);
  bool IdealRectifier() const;

  // Marks the numbers that have no meaning, saying why ("" for none).
  void ShowReasons(const QString& mains, const QString& damping);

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
