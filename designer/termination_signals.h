// SIGTERM, SIGINT and SIGHUP (a logout or shutdown, kill, Ctrl+C in the
// terminal, the terminal closing) turned into a Qt signal, so that the
// program ends as a window close does and saves what the user typed. The
// handler only writes the signal's number to a pipe; the event loop reads it
// there and emits Received.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quembrel::designer {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one object at a time. The destructor restores
  // the default actions.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // False when the pipe or a handler could not be set up (the signals then
  // end the program as before).
  bool Ok() const { return notifier_ != nullptr; }

 signals:
  void Received(int signal_number);

 private:
  void Read();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quembrel::designer
