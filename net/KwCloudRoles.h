#pragma once
// The game's web client as the parts below it reach it: the application's
// report of the newest program version, the desk's web service, the web
// user written into puzzle headers. The program entry installs them.

class DeskWebService;
class String;
class VersionReport;

namespace KwCloudRoles {

// The version the open session's handshake reported.
VersionReport& Versions();
// The web command's restart, the session's end, the download page.
DeskWebService& DeskService();
// The user id of the open session; empty without one.
String WebUserId();

}  // namespace KwCloudRoles
