#pragma once
// What the game client's tests share: the stand-in service behind both of
// the game's servers (server 0 under "/zero", server 1 under "/one"), the
// stepped clock, and the game's client made after them, so it goes first.

#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/MachineId.h"
#include "net/KwCloud.h"
#include "puzzle/model/Puzzle.h"
#include "tests/net/NetTestKit.h"

namespace gametest {

// The application's machine id, as the machine-id thread reports it.
inline void SetMachineId(const ByteArray& id) {
  auto* record = new MachineId;
  record->id = id;
  EvnGotMachineId got(record);
  if (Application* app = Application::Get()) SendEvn(got, app);
}

class GameWorld {
 public:
  GameWorld() {
    world.Common().setValue("Net/server0", QString(service.server.Address("/zero")));
    world.Common().setValue("Net/server1", QString(service.server.Address("/one")));
    service.SetItems("s1", "-si:sess-17-ap:PZalps_2,PZbirds");
    SetMachineId(ByteArray("machine-17"));
    client = std::make_unique<KwCloud>(CloudParms());
  }
  // The session-started command goes to every object: none of it is left
  // for the next case.
  ~GameWorld() {
    client.reset();
    DispatchPosted(Application::Get());
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // A session for the user text; false when none opened.
  bool OpenSession(const char* user = "anna") {
    CloudParms parms;
    parms.SetUserText(String(user));
    client->ApplyParms(parms);
    return nettest::WaitFor([this] { return client->HasSession(); });
  }

  // The server of the nth request: 0, 1, or -1 for neither.
  int ServerOf(int n) const {
    const QByteArray target = service.server.targets.value(n);
    return target.startsWith("/zero?") ? 0 : target.startsWith("/one?") ? 1 : -1;
  }
  // The nth request went enciphered.
  bool Enciphered(int n) const { return service.server.targets.value(n).contains("?k1"); }
  // The requests from the nth on, plain.
  QStringList QueriesFrom(int n) const { return service.Queries().mid(n); }
  QStringList CommandsFrom(int n) const { return service.Commands().mid(n); }
  int Count() const { return service.server.Count(); }

  nettest::NetWorld world;
  nettest::SteppedClock clock;
  nettest::ServiceStandIn service;
  std::unique_ptr<KwCloud> client;
};

// The current puzzle for one test.
class CurrentPuzzle {
 public:
  CurrentPuzzle() { Puzzle::SetCurrent(&puzzle); }
  ~CurrentPuzzle() { Puzzle::SetCurrent(nullptr); }
  Puzzle puzzle;
};

}  // namespace gametest
