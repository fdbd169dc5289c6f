#include "Ze4/win/shell/ProgramEntry.h"

#include <QtCore/QObject>

#include <memory>

#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"

StartupHooks& Startup() {
  static StartupHooks hooks;
  return hooks;
}

void SetTranslatorLoader(Error (*load)(Application& application)) {
  Startup().loadTranslator = load;
}

bool WantsHelp(const String& editionCode) {
  return !editionCode.isEmpty() && editionCode != QLatin1String("TMP***");
}

void ClearRunMarkers(AppRuns& runs) { runs.ClearRunMarkers(); }

bool InitApplication(Application& application) {
  StartupHooks& hooks = Startup();
  application.appRuns.Start(application.UserSettings());
  // Held to the end without a look: a failed load is reported when this
  // returns, and the start-up goes on.
  Error loaded = hooks.loadTranslator ? hooks.loadTranslator(application) : Error();
  // The property store gives property 179 its default language once it exists.
  if (WantsHelp(application.editionCode2) && hooks.createHelp)
    hooks.createHelp(application.editionCode2, application.translatorParms.language,
                     application.featureNames);
  application.OnInit();
  if (hooks.startMachineIdThread) hooks.startMachineIdThread(&application);
  application.RebuildFonts();
  return true;
}

int RunApplication(Application& application) {
  application.SetLoopRunning(true);
  const int code = application.exec();
  application.StopTimer();
  application.SetLoopRunning(false);
  application.SetTerminating();
  ClearRunMarkers(application.appRuns);
  return code;
}

namespace {
void AnnounceTermination() {
  EvnTerminatingApp terminating;
  BroadcastEvn(terminating);
  DeletePendingObjects();
}
}  // namespace

int RunProgram(int argc, char** argv, AppFactory create) {
  std::unique_ptr<System> system(new System);
  std::unique_ptr<CmdLine> cmdLine(new CmdLine(argc, argv));
  AppCreateRecord record;
  std::unique_ptr<Application> application(create(record));
  if (!application) return 0;
  if (record.stop) {
    ClearRunMarkers(application->appRuns);
    // Nothing else of the run happens, but nothing is left behind either.
    application.reset();
    DiscardQueue();
    return 0;
  }
  // Before the run counters or anything else of the profile is touched: a
  // start that the running copy takes over leaves that copy's traces alone.
  const String instanceKey = Startup().instanceKey ? Startup().instanceKey(*application) : String();
  if (!instanceKey.isEmpty() && !application->InstanceMemory().MayStart(instanceKey, String(), String())) {
    application.reset();
    DiscardQueue();
    return 0;
  }
  InitApplication(*application);
  if (Startup().registerScrollDefaults) Startup().registerScrollDefaults();
  std::unique_ptr<QObject> endRequests(Startup().catchEndRequests ? Startup().catchEndRequests(*application) : nullptr);

  application->SetStarting(true);
  const bool started = application->Start();
  application->SetStarting(false);
  if (!started) {
    endRequests.reset();
    application->SetTerminating();
    AnnounceTermination();
    application.reset();
    DiscardQueue();
    return 0;
  }

  PostEvn(new EvnCreated, application.get());
  // The first ad-banner refresh is scheduled here once the application holds one.
  PostEvnToAll(new EvnAppReady, Ticks(0), 0);
  application->StartMark() = TimeMark();
  const int code = RunApplication(*application);
  endRequests.reset();
  application->SetTerminating();
  application->End();
  AnnounceTermination();
  // What the end and the notice posted, and what those deliveries post in
  // turn, reaches its targets while they all still exist.
  for (int i = 0; i < 3; ++i) DispatchPosted(application.get(), true);
  LogLine("PostEpilog");
  LogLine("PostEpilog2");
  application.reset();
  DiscardQueue();
  LogLine("PostEpilog3");
  cmdLine.reset();
  LogLine("PostEpilog4");
  system.reset();
  LogLine("PostEpilog5");
  return code;
}
