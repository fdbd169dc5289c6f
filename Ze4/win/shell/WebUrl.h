#pragma once
// Texts the user sees or sends that the shell shapes: addresses of pages of
// the product's web site, the per-installation defaults seed that those
// addresses carry, named sections of the program's stored agreement texts,
// and the notices of software by other makers.

#include <QtCore/QChar>
#include <QtCore/QSettings>
#include <QtCore/QTime>
#include <QtCore/QUrl>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/VersionNumber.h"

class Application;
class Object;

// The parameters of one web link.
struct WwwParms : public Parameters {
  enum : quint16 {
    NoVersion = 0x1,      // no "v=" part
    NoPage = 0x2,         // no "p=" part (the platform)
    WithOsVersion = 0x4,  // the system's major.minor after "p=m"
    NoFourth = 0x8,       // the version text without its fourth number
    Complete = 0x10,      // the address takes no "?" query
    SendNow = 0x100,      // open at once instead of posting
    Minimise = 0x200,     // minimise the main window after opening
  };

  WwwParms() = default;
  WwwParms(const WwwParms& other) : Parameters() { *this = other; }
  WwwParms& operator=(const WwwParms& other) {
    extra = other.extra;
    anchor = other.anchor;
    versionLetter = other.versionLetter;
    origin = other.origin;
    flags = other.flags;
    seedMask = other.seedMask;
    return *this;
  }

  // Each an already formed "key=value".
  ArrayP<String> extra;
  String anchor;
  // A letter of the link's own for the version item; 0 = none. The address
  // ends the version item with the origin letter, not with this one.
  QChar versionLetter;
  // One letter that tells the site where the link was followed; 0 = none.
  QChar origin;
  quint16 flags = 0;
  // 0 = no seed in the version part.
  qint32 seedMask = 0;

  WwwParms& SetOrigin(QChar letter) { origin = letter; return *this; }
  WwwParms& AddParam(const String& keyValue) { extra.Add(keyValue); return *this; }
  WwwParms& SetAnchor(const String& text) { anchor = text; return *this; }
  WwwParms& SetVersionLetter(QChar letter) { versionLetter = letter; return *this; }
  WwwParms& SetFlags(quint16 bits) { flags = bits; return *this; }
  WwwParms& SetSeedMask(qint32 mask) { seedMask = mask; return *this; }
  WwwParms& SetNoVersion(bool on) { return SetFlag(NoVersion, on); }
  WwwParms& SetNoPlatform(bool on) { return SetFlag(NoPage, on); }

 private:
  WwwParms& SetFlag(quint16 bit, bool on) {
    flags = on ? quint16(flags | bit) : quint16(flags & ~bit);
    return *this;
  }
};

// What an address is built from; the application supplies it.
struct WebUrlFacts {
  String language;  // the current language code
  String host;      // the web site host, a setting of the product
  VersionNumber version;
  qint32 seed = 0;  // the defaults seed
  int osMajor = 0;
  int osMinor = 0;
};

// The sub-id of the EvnGeneric that asks the application to open an address.
enum : int { OpenWebUrlEvent = 176 };
// The text id of the message of an address the program refuses to open.
enum : int { WebUrlRefusedCode = 417 };

// The address of a page: "http://" + host + language folder + "/" + path
// with the page, version and extra parameters as query and the anchor; a
// path that is already an http or https address is taken as it stands.
String BuildWebUrl(const WebUrlFacts& facts, const String& path, const WwwParms& parms);

// The application's facts: its current language, its web host (the stored
// literal while the product sets none), version and defaults seed, and the
// running system's version.
WebUrlFacts WebUrlFactsOf(const Application& application);

// Builds the address and has the application open it (nothing without one).
void MakeWebUrl(Application* application, const String& path, const WwwParms& parms);

// Builds the address and has the receiver (the application) open it: sent
// at once under SendNow, else posted with a delay of 700 ms.
void MakeWebUrl(const WebUrlFacts& facts, Object* receiver, const String& path,
                const WwwParms& parms);

// Opens an address the way the application's handler does: parsed tolerantly
// with its escapes kept (an address escaped as a whole, scheme and all, is
// decoded once first), handed to the desktop. Only http and https addresses
// with a host, and file URLs of local files that exist, are opened; anything
// else is refused with WebUrlRefusedCode.
Error OpenWebUrl(const String& address);
// Replaces the desktop call (tests); null restores it. Returns the previous.
using WebUrlOpenerFn = bool (*)(const QUrl& url);
WebUrlOpenerFn SetWebUrlOpener(WebUrlOpenerFn opener);

// The defaults seed kept under "def" in the common settings as
// "0x<seed in lower-case hex>,<defaults text>". A missing value, or one whose
// text is not the product's, is renewed from the seconds since midnight of
// now ANDed with the mask. Returns the seed.
qint32 UpdateDefaultsSeed(QSettings& common, qint32 mask, const String& defaultsText,
                          const QTime& now = QTime::currentTime());

// The same for the application: its common settings, defaults mask and text;
// the seed lands in its defaults record. Nothing without common settings.
void UpdateDefaultsSeed(Application& application);

// The section named key of a stored scrambled text (its CRC is number), or
// the text before the first section; version receives the "@@@vers:" number
// (0 when there is none).
String ReadTextSection(const String& key, int& version, const String& scrambled, quint32 number);
// The same on a plain text: "@@@vers: n" lines give the version, "@@@lic name"
// lines start sections, other "@@@" lines are skipped.
String TextSection(const String& key, int& version, const String& plain);

// Cuts the notices of other makers' software, enclosed in "ThirdParty{{{" and
// "}}}ThirdParty", out of the text; with a name, only that product's part
// (name + "{{{" ... "}}}" + name). Mode 3 leaves only the notices; any other
// mode puts them in the place of the marked region.
void ThirdPartyNotices(String& text, int mode, const String& name);
