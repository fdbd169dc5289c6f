// One side of the single-instance check, for the tests that need two real
// processes. Each mode tells the test what happened, one flushed line a step:
//
//   serve KEY REPLY    the first copy: "serving <0|1>", then it watches the
//                      block until its standard input closes; each request
//                      is printed as "request <code> <text>" and answered:
//                      take (taken, 1), ignore (not handled, 3) or a number
//   start KEY ARGS...  a later copy: "start <0|1> serving <0|1>"
//   hold KEY           makes the block, says "serving <0|1>" and waits to be
//                      killed, so the block is left behind

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "tests/Ze4/win/instance/RequestReply.h"

namespace {

void Say(const QString& line) {
  std::fputs(qPrintable(line + "\n"), stdout);
  std::fflush(stdout);
}

// Stands in for the running copy's application.
class Receiver : public Object {
 public:
  explicit Receiver(const QString& reply) : reply(reply) {}

  long Event(Evn& event) override {
    QString heard;
    const long taken = instancetest::ReplyToRequest(event, reply, &heard);
    if (!heard.isEmpty()) Say("request " + heard);
    return taken;
  }

 private:
  QString reply;
};

}  // namespace

int main(int argc, char** argv) {
  System system;
  CmdLine commandLine(argc, argv);
  QCoreApplication qt(commandLine.ArgCount(), argv);
  commandLine.ReadArgs();
  if (argc < 3) {
    std::fputs("usage: ze4_instance_helper serve|start|hold KEY ...\n", stderr);
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const String key(QString::fromLocal8Bit(argv[2]));

  SharedMemory memory;
  const bool mayStart = memory.MayStart(key, String(), String());
  if (mode == QLatin1String("start")) {
    Say(QString("start %1 serving %2").arg(int(mayStart)).arg(int(memory.IsServing())));
    return 0;
  }
  Say(QString("serving %1").arg(int(memory.IsServing())));
  if (mode == QLatin1String("hold")) {
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
  }

  Receiver receiver(QString::fromLocal8Bit(argc > 3 ? argv[3] : "take"));
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { memory.Watch(&receiver); });
  poll.start(20);
  // The test ends the copy by closing its standard input.
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[64];
    if (::read(0, buffer, sizeof buffer) <= 0) qt.quit();
  });
  return qt.exec();
}
