#include "platform/EndRequests.h"

#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Ze4/win/shell/Application.h"

namespace {

// The write end of the pipe the handler writes into; -1 while nothing is
// caught.
volatile sig_atomic_t writeEnd = -1;

// A signal handler may do almost nothing safely: it writes one byte, which
// wakes the main thread's loop, and leaves errno as it found it.
void OnEndSignal(int number) {
  const int saved = errno;
  const int end = writeEnd;
  if (end >= 0) {
    const char byte = char(number);
    (void)!::write(end, &byte, 1);
  }
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGHUP};

class EndCatcher : public QObject {
 public:
  explicit EndCatcher(Application& application) : application(application) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      ends[0] = ends[1] = -1;
      return;
    }
    // A full pipe must never block the handler: the bytes already there
    // wake the loop all the same.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { Arrived(); });
    writeEnd = ends[1];
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
      struct sigaction action = {};
      action.sa_handler = &OnEndSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      ::sigaction(kSignals[i], &action, &before[i]);
      // A signal the program was started to ignore (nohup) stays ignored.
      if (before[i].sa_handler == SIG_IGN) ::sigaction(kSignals[i], &before[i], nullptr);
    }
  }
  ~EndCatcher() override {
    if (ends[0] < 0) return;
    Restore();
    delete notifier;
    ::close(ends[0]);
    ::close(ends[1]);
  }

 private:
  void Arrived() {
    char bytes[64];
    int number = 0;
    for (ssize_t got; (got = ::read(ends[0], bytes, sizeof(bytes))) > 0;) number = bytes[got - 1];
    if (application.IsLoopRunning()) {
      application.EndRequested();
      return;
    }
    // Before the loop runs no game has been played (the start may wait in
    // a box of the first start): the program ends as the system ends it.
    Restore();
    if (number > 0) ::raise(number);
  }
  void Restore() {
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) ::sigaction(kSignals[i], &before[i], nullptr);
    writeEnd = -1;
  }

  Application& application;
  int ends[2] = {-1, -1};
  QSocketNotifier* notifier = nullptr;
  struct sigaction before[sizeof(kSignals) / sizeof(kSignals[0])] = {};
};

}  // namespace

QObject* Platform::CatchEndRequests(Application& application) { return new EndCatcher(application); }
