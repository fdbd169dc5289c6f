#pragma once
// The parameters of a request to the maker's web service: the kind of
// request, whether the client is to apply the account values at once (the
// detailed flag), and the descriptor text sent under the key "xt".

#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class CloudParms : public Parameters {
 public:
  explicit CloudParms(int kind = 0) : kind(kind) {}
  CloudParms(const CloudParms& other) = default;
  CloudParms& operator=(const CloudParms& other) = default;

  int Kind() const { return kind; }
  bool IsDetailed() const { return detailed; }
  void SetDetailed(bool on) { detailed = on; }
  void ClearDetailed() { detailed = false; }
  const String& ExtraText() const { return extraText; }
  void SetExtraText(const String& text) { extraText = text; }

  // The parameters every request of the game starts from, with the extra
  // text in the descriptor; the detailed form also asks for the account
  // values. Both read the game's options and its run counters.
  static void InitForApp(CloudParms& parms, const String& extra);
  static void InitForAppDetailed(CloudParms& parms, const String& extra);

 private:
  int kind = 0;
  bool detailed = false;
  String extraText;
};
