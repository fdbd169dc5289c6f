/*
 * The game's own client on top of Cloud: it registers two servers, starts the session and passes
 * score replies to the current puzzle. ApplyParms starts a session for the given user or, if there
 * is none, for the machine, and posts itself a retry for as long as the machine id is missing.
 * Event receives that retry and the finished requests; replies are looked at here and then still
 * go on to the base class.
 */
#include "net/KwCloud.h"

#include <atomic>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "net/NetSettings.h"
#include "puzzle/model/Puzzle.h"

namespace {
std::atomic<KwCloud*> theGameClient{nullptr};
const char KwCloudClassMarker = 0;
// The framework posts it to every object once a handshake was read.
constexpr int CmdSessionStarted = 99;
// Asked of the application for every command the client acts on.
constexpr quint16 AllowFlags = 1u << 7;
}  // namespace

KwCloud::KwCloud(const CloudParms& parms) {
  KwCloud* none = nullptr;
  // Only the first client registers itself: the exchange succeeds while the pointer is null, and a
  // later client leaves it alone.
  theGameClient.compare_exchange_strong(none, this);
  AddServer(String("0"), NetSettings::ServerAddress(Server0), NetSettings::LookupAddress(Server0));
  scoreInterval = DefaultScoreInterval;
  AddServer(String("1"), NetSettings::ServerAddress(Server1), NetSettings::LookupAddress(Server1));
  if (const Application* app = Application::Get()) SetAppCode(AppCode(app->version));
  if (Get() == this && !ScoreClient::Get()) ScoreClient::Set(this);
  if (parms.IsApplyOnCreation()) ApplyParms(parms);
}

KwCloud::~KwCloud() {
  if (!SessionId().isEmpty() && HasSession()) {
    CloudParms parms;
    CloudParms::InitForApp(parms, String("dtorkwc"));
    // The session ends while this client is still registered as the game's client.
    EndSession(parms);
  }
  if (ScoreClient::Get() == this) ScoreClient::Set(nullptr);
  KwCloud* self = this;
  // Clears the pointer only if it names this object, so the end of a second client does not remove
  // the first.
  theGameClient.compare_exchange_strong(self, nullptr);
}

KwCloud* KwCloud::Get() { return theGameClient.load(); }

// Without an application the answer is false, the same as for a user who has opted out.
bool KwCloud::IsEnabled() {
  KwApp* app = KwApp::Get();
  return app && app->User().kwcloudOptout.GetInt() == 0;
}

String KwCloud::AppCode(const VersionNumber& version) {
  String code("DE5_M");
  // A fourth number of 1000 gives "DE5_Mbt", 999 gives "DE5_M".
  if (version.fourth >= 1000) code += "bt";
  return code;
}

const void* KwCloud::ClassTag() const { return &KwCloudClassMarker; }

long KwCloud::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    // A command the application does not allow is left unhandled and does not reach the base class
    // either.
    if (app && !app->IsCommandAllowed(command.cmd, AllowFlags)) {
      event.ClearHandled();
      return 0;
    }
    if (command.cmd.Value() == CmdSessionStarted) {
      if (optInPending) {
        KwCloudParms optIn(Server0);
        optIn.SetOptOut(0);
        optInPending = false;
      }
    } else {
      event.ClearHandled();
    }
  } else if (event.kind == CmdCloud::evnKind) {
    auto& command = static_cast<CmdCloud&>(event);
    event.SetHandled();
    if (command.id == RetryId())
      ApplyParms(command.parms);
    else
      event.ClearHandled();
  } else if (event.kind == EvnCloud::evnKind) {
    TakeScoreReply(static_cast<EvnCloud&>(event).parms);
    // Left unhandled on purpose, so that Cloud::Event below still gets the reply.
    event.ClearHandled();
  }
  // Events claimed above end here, unless they ask to be passed on to the base.
  if (event.IsHandled() && !event.IsPassToBase()) return 1;
  return Cloud::Event(event);
}

void KwCloud::TakeScoreReply(CloudParms& parms) {
  if (parms.Kind() != Server1 || parms.Command() != QLatin1String("sq")) return;
  if (parms.ReplyText().contains(QLatin1String("-err"))) return;
  const int interval = parms.GetReplyValue(String("tmupd")).ToInt(10);
  // A value of zero or less keeps the interval in use.
  if (interval > 0) scoreInterval = interval;
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  ScoreReply reply;
  reply.requestId = parms.Serial();
  reply.text = parms.ReplyText();
  // A failed request reaches the puzzle too, with its error, so the puzzle can match it by serial
  // number and learn of the failure.
  if (parms.Failed()) reply.error = parms.GetError();
  puzzle->score.ApplyReply(reply);
}

void KwCloud::OnReply(EvnCloud& event) {
  // Empty entries are skipped: "a,,b" gives two packs. The callback below runs for every reply
  // that gets here, not just for "s1".
  if (event.parms.Command() == QLatin1String("s1"))
    offeredPacks = event.parms.GetReplyValue(String("ap")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (packsFromCloud) packsFromCloud();
}

void KwCloud::ApplyParms(const CloudParms& parms) {
  String user = parms.UserText();
  if (user.isEmpty()) {
    Application* app = Application::Get();
    const String machine = app ? MachineIdText(app->MachineIdRecord().id) : String();
    if (machine.isEmpty()) {
      // The machine id comes from a thread of its own; until it is there the
      // request comes back, not at once, so the main thread stays free.
      PostEvn(new CmdCloud(RetryId(), parms), this, Ticks(MachineIdRetryMs));
      return;
    }
    // The star marks a machine in place of a named user, and SessionUserIdOf keeps it in the id.
    user = "*" + machine;
  }
  CloudParms copy(parms);
  copy.SetUserText(user);
  Start(copy);
}

// The old session must end first: EndSession clears the user id, the token and the last error, and
// run after the start it would wipe out the new session's state.
void KwCloud::Restart() {
  CloudParms ending;
  CloudParms::InitForApp(ending, String("restart"));
  EndSession(ending);
  CloudParms starting;
  CloudParms::InitForAppDetailed(starting, String("restart"));
  ApplyParms(starting);
}
