// A game whose behaviour the first argument picks, for the program-entry
// tests. It prints one flushed line for each step it sees:
//
//   run N          the event loop ends with the code N once EvnAppReady came
//                  (every other mode ends it with 0 then)
//   stop           the game's constructor asks to stop at once
//   fail           the game's start fails
//   chain          the terminating notice posts an event due in 100 s; each
//                  delivery of it posts the next link
//   help CODE      the second edition code is CODE ("-" for empty)
//
// Lines: "created" (EvnCreated reached the application), "ready" (EvnAppReady
// reached the watcher), "end", "terminating app|watcher", "link N",
// "help CODE", "deleted" (the application's destructor) and "exit".

#include <cstdio>
#include <cstring>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "Ze4/sys/LsanSuppressions.h"

namespace {

void Say(const QString& line) {
  std::fputs(qPrintable(line + "\n"), stdout);
  std::fflush(stdout);
}

QString mode;
QString modeArgument;

class Link : public Evn {
 public:
  inline static EvnKind evnKind;
  explicit Link(int n) : Evn(evnKind), n(n) {}
  int n;
};

// A registered object besides the application.
class Watcher : public Object {
 public:
  long Event(Evn& event) override {
    if (dynamic_cast<EvnAppReady*>(&event)) {
      Say("ready");
      QCoreApplication::exit(mode == "run" ? modeArgument.toInt() : 0);
      // Taken, so the dispatcher does not hand it round once more.
      event.SetHandled();
      return 1;
    } else if (dynamic_cast<EvnTerminatingApp*>(&event)) {
      Say("terminating watcher");
      if (mode == "chain") PostEvn(new Link(1), this, Ticks(100000));
    } else if (auto* link = dynamic_cast<Link*>(&event)) {
      Say(QString("link %1").arg(link->n));
      PostEvn(new Link(link->n + 1), this, Ticks(100000));
    }
    return 0;
  }
};

class EntryApp : public Application {
 public:
  explicit EntryApp(AppCreateRecord& record) : Application(&Define) {
    if (mode == "stop") record.stop = true;
  }
  ~EntryApp() override { Say("deleted"); }

  static void Define(AppDefinition& definition) {
    definition.appName = "Ze4Entry";
    if (mode == "help") definition.editionCode2 = modeArgument == "-" ? "" : modeArgument;
  }

  bool Start() override {
    watcher.reset(new Watcher);
    return mode != "fail";
  }
  void End() override { Say("end"); }
  void Step() override {}

  long Event(Evn& event) override {
    if (dynamic_cast<EvnCreated*>(&event)) Say("created");
    if (dynamic_cast<EvnTerminatingApp*>(&event)) Say("terminating app");
    return Application::Event(event);
  }

 private:
  std::unique_ptr<Watcher> watcher;
};

Application* Create(AppCreateRecord& record) { return new EntryApp(record); }

bool CreateHelp(const String& code, const String&, const ArrayP<String>&) {
  Say("help " + code);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: ze4_entry_helper run N|stop|fail|chain|help CODE\n", stderr);
    return 2;
  }
  mode = QString::fromLocal8Bit(argv[1]);
  if (argc > 2) modeArgument = QString::fromLocal8Bit(argv[2]);
  Startup().createHelp = &CreateHelp;
  const int code = RunProgram(argc, argv, &Create);
  Say("exit");
  return code;
}
