#pragma once
// The session with the maker's web service as the start and the end of
// play see it, and the making of the game's client. While no service is
// configured (no host, or no transport plugged in) no session opens and
// nothing is sent.

#include "net/CloudParms.h"

class WebClient;

namespace Cloud {

// A session with the web service is open.
bool HasSession();
// Ends the open session; nothing without one.
void EndSession(const CloudParms& parms);

// Makes the program's client for the build's service host with the
// detailed parameters of the application; deletes it again.
void CreateClient();
void DeleteClient();
// The two as the application's start and end call them.
bool HasAppSession();
void EndAppSession();
// The four as the application's web-client role (AppRoles::Web, installed
// by the program entry).
WebClient& AppClient();

}  // namespace Cloud
