/*
 * Passes signals from a handler to Qt's event loop through a pipe: WriteSignalNumber writes one
 * byte, the notifier calls Read, and Read emits Received. The pipe ends are global to the file
 * because a handler receives no object.
 */
#include "designer/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace quembrel::designer {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The pipe's ends; the handler may touch nothing else.
int pipe_ends[2] = {-1, -1};

extern "C" void WriteSignalNumber(int signal_number) {
  // write may change errno, which the interrupted code may still be about to read.
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  // Full pipe: a signal is already waiting to be read, which ends the program as well.
  [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // Non-blocking ends keep the handler from waiting on a full pipe and let Read's loop stop at an
  // empty one.
  if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = WriteSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kSignals) ::sigaction(signal_number, &action, nullptr);
  notifier_ = new QSocketNotifier(pipe_ends[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Read);
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ == nullptr) return;
  // The handlers go before the pipe closes, so none writes to a closed descriptor.
  for (const int signal_number : kSignals) ::signal(signal_number, SIG_DFL);
  delete notifier_;
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  pipe_ends[0] = pipe_ends[1] = -1;
}

void TerminationSignals::Read() {
  unsigned char byte = 0;
  while (::read(pipe_ends[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace quembrel::designer
