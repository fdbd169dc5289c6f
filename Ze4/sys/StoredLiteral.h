#pragma once
// The program's own literal texts that it keeps only in scrambled form (web
// addresses, keys of enciphered files, a few fixed names). Each holder points
// at its scrambled text; nothing is unscrambled until a use asks for it, and
// every use unscrambles again (UnscrambleLiteral in TextScrambler.h).
//
// The build supplies each literal's default. The settings layer may replace a
// value at run time by name (Find, then SetPlain); the holder then keeps the
// replacement scrambled as well. Plain values are never printed or logged:
// only names appear in messages.

#include <QtCore/QStringList>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/String.h"

class StoredLiteral {
 public:
  // Holders are static objects; each enters the registry as it is built.
  StoredLiteral(const char* name, const char* scrambled);
  StoredLiteral(const StoredLiteral&) = delete;
  StoredLiteral& operator=(const StoredLiteral&) = delete;

  const char* Name() const { return name; }

  // A copy of the scrambled text in force (the replacement when one is set).
  ByteArray Scrambled() const;

  // Replaces the value with the given plain bytes, kept scrambled. Refused
  // (false, nothing changes) when the bytes could not come back whole: a 0
  // byte, or a byte whose scrambled form would be 0.
  bool SetPlain(const ByteArray& plain);
  // Back to the value the build supplied.
  void Restore();

  // The holder of that name, or null.
  static StoredLiteral* Find(const String& name);
  // The names of all holders, in the order they were built.
  static QStringList Names();

 private:
  const char* const name;
  const char* const builtIn;
  const char* text;  // builtIn, or the scrambled replacement
};

namespace StoredLiterals {
// The web-service host of the product definition.
extern StoredLiteral WebHost;
// The web-service client's site address.
extern StoredLiteral WebSite;
// The path of the web-service server "0" under the site address.
extern StoredLiteral WebServerPath0;
// The host lookup address of server "0".
extern StoredLiteral WebLookup0;
// The host lookup address of server "1".
extern StoredLiteral WebLookup1;
// The maker's web site shown on the about page and the action bar.
extern StoredLiteral AboutWebLink;
// The key of enciphered web-service queries (17 bytes).
extern StoredLiteral CloudQueryKey;
// The key of enciphered web-service replies (16 bytes).
extern StoredLiteral CloudReplyKey;
// The key of the stored web-service hosts.
extern StoredLiteral CloudHostKey;
// The key of the help containers.
extern StoredLiteral HelpKey;
// The key of the language files.
extern StoredLiteral LanguageFileKey;
// Puzzle-file key A (24 characters), also of older saved games.
extern StoredLiteral PuzzleKeyA;
// Puzzle-file key B (35 characters).
extern StoredLiteral PuzzleKeyB;
// Puzzle-file key C (25 characters).
extern StoredLiteral PuzzleKeyC;
// The key of current saved games (26 characters).
extern StoredLiteral SavedGameKey;
// The key of pack files (10 ASCII letters).
extern StoredLiteral PackKey;
// The key of add-on packages.
extern StoredLiteral PackageKey;
// The file name of the developer marker in the documents folder.
extern StoredLiteral DeveloperMarkerFile;
// The maker's name; a puzzle whose first credit line holds it is no colour or pattern puzzle.
extern StoredLiteral MakerCreditName;
// The credit name that the puzzle header replaces.
extern StoredLiteral CreditFixName;
// The first half of the replacement credit.
extern StoredLiteral CreditFixFirst;
// The second half of the replacement credit.
extern StoredLiteral CreditFixSecond;
// The first stored notice text of the release line.
extern StoredLiteral ReleaseNoticeFirst;
// The second stored notice text of the release line.
extern StoredLiteral ReleaseNoticeSecond;
}  // namespace StoredLiterals
