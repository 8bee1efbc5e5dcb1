// How the design is asked for besides the six inputs: where the ripple comes
// from (fc and Em1 as typed, an ideal rectifier on a mains frequency, or a
// real rectifier with its windings and diodes) and the damping peak target.
// The design session reads them; the reason a text has no meaning goes under
// the fields.
#pragma once

#include <QGroupBox>
#include <QString>
#include <array>
#include <optional>

#include "design/session/session.h"

class QComboBox;
class QLineEdit;

namespace quembrel::designer {

class MessageArea;

struct OptionsChoice {
  design::RectifierChoice rectifier = design::RectifierChoice::kGiven;
  QString mains = QStringLiteral("50");
  QString damping_peak = QStringLiteral("6");
  // The real source's numbers as typed, in design::SourceField's order.
  std::array<QString, design::kSourceFieldCount> source = {QStringLiteral("0"), QStringLiteral("0"),
                                                           QStringLiteral("0"), QStringLiteral("0"),
                                                           QStringLiteral("0")};
  QString esr = QStringLiteral("0");  // the capacitor's series resistance, ohm
};

class OptionsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit OptionsPanel(QWidget* parent = nullptr);

  OptionsChoice Choice() const;
  void SetChoice(const OptionsChoice& choice);
  design::RectifierChoice Rectifier() const;
  bool IdealRectifier() const { return Rectifier() == design::RectifierChoice::kIdeal; }

  // Marks the numbers that have no meaning, saying why ("" for none).
  void ShowReasons(const QString& mains, const QString& damping,
                   const std::array<QString, design::kSourceFieldCount>& source,
                   const QString& esr = {});

  QComboBox* RectifierBox() const { return rectifier_; }
  QLineEdit* MainsEdit() const { return mains_; }
  QLineEdit* DampingEdit() const { return damping_; }
  QLineEdit* SourceEdit(design::SourceField field) const;
  QLineEdit* EsrEdit() const { return esr_; }
  QString MainsReason() const;
  QString DampingReason() const;
  QString SourceReason(design::SourceField field) const;
  QString EsrReason() const { return esr_reason_; }

 signals:
  void Changed();

 private:
  // Only what the choice reads can be typed in.
  void EnableFields();

  QComboBox* rectifier_ = nullptr;
  QLineEdit* mains_ = nullptr;
  QString mains_reason_;
  QLineEdit* damping_ = nullptr;
  QString damping_reason_;
  std::array<QLineEdit*, design::kSourceFieldCount> source_{};
  std::array<QString, design::kSourceFieldCount> source_reasons_;
  QLineEdit* esr_ = nullptr;
  QString esr_reason_;
  MessageArea* messages_ = nullptr;
};

}  // namespace quembrel::designer
