#include "net/CloudParms.h"

#include "Ze4/win/shell/Application.h"
#include "app/options/UserOptions.h"

namespace {
void InitParms(CloudParms& parms, bool detailed, const String& extra) {
  parms = CloudParms(0);
  parms.SetDetailed(detailed);
  // With the web service switched off, the client must not take the
  // account values, whatever the caller asked for.
  UserOptions* options = UserOptions::Current();
  if (options && options->kwcloudOptout.GetInt() != 0) parms.ClearDetailed();
  Application* app = Application::Get();
  const int runs = app ? app->appRuns.Runs() : 0;
  const int reruns = app ? app->appRuns.Reruns() : 0;
  // The descriptor tells what was asked, not what the opt-out left of it.
  String text(detailed ? "(" : "*");
  text += String::FromInt(runs);
  if (detailed && reruns != 0) text += "x" + String::FromInt(reruns);
  if (!extra.isEmpty()) text += "." + extra;
  parms.SetExtraText(text);
}
}  // namespace

void CloudParms::InitForApp(CloudParms& parms, const String& extra) {
  InitParms(parms, false, extra);
}

void CloudParms::InitForAppDetailed(CloudParms& parms, const String& extra) {
  InitParms(parms, true, extra);
}
