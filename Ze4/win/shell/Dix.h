#pragma once
// The language files (".dix"): one language's texts, enciphered whole with
// the language-file key. Read through the cipher a file holds, in order:
//   2 bytes    byte-order mark, as stored: not 0 = every later number is
//              little-endian, 0 = big-endian
//   2 bytes    a 16-bit file value (kept in the table)
//   text       the program version the file belongs to
//   text       the number of entries n, in decimal
//   text       the number of pool characters m, in decimal
//   4 * n      the entries' pool offsets, 32-bit
//   16         reserved
//   4 * n      the entries' text ids, 32-bit
//   16         reserved
//   2 * m      the character pool, 16-bit units, each text ended by a 0 unit
// A text is 16-bit units ended by a 0 unit.
//
// The reader trusts nothing in the file: every count is checked against the
// bytes that are really there before anything is allocated, and the table is
// installed only once every offset is known to start a NUL-ended text inside
// the pool. The program and the build tool share this one definition.

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/TranslatorParms.h"
#include "Ze4/win/shell/VersionNumber.h"

class Translator;

namespace DixCodes {
enum : int {
  ReadFailed = 361,  // also a damaged table: an offset outside the pool, no final NUL
  EndOfFile = 362,   // the file ends before a field it announces
  NegativeCount = 381,
  NoFile = 402,
  Mismatch = 403,
};
}  // namespace DixCodes

// The plain key of every language file.
ByteArray DixKey();

// The version as a language file states it; reads back with
// VersionNumber::FromText to the same six values.
String DixVersionText(const VersionNumber& version);

// Reads the language file at path into the table, whose former content is
// replaced only when the whole file was good. A file of another program
// version gives 403.
Error ReadDixFile(Translator& table, const String& path, const ByteArray& key,
                  const VersionNumber& programVersion);

// Writes the table as a language file of the given version; the old file at
// path stays whole until the new one is complete.
Error WriteDixFile(const Translator& table, const String& path, const ByteArray& key,
                   const VersionNumber& version, bool littleEndian = true);

// --- Where the files lie ---
// The file name of a language: edition code + language + ".dix" (DE5es.dix).
String DixFileName(const String& editionCode, const String& language);
// "Resources" in the folder one level above the executable's folder; the
// parameters' path, when given, takes the executable's place.
String DixFolder(const TranslatorParms& parms);
FileInfo DixFileInfo(const TranslatorParms& parms, const String& editionCode,
                     const String& language);

// Reads the file of the preferred language, else of the first offered
// language whose file exists; 402 when none does. *tried receives the last
// language whose file was looked for.
Error ReadDix(Translator& table, const TranslatorParms& parms, const String& editionCode,
              const VersionNumber& programVersion, String* tried = nullptr);

class Application;
// Replaces the application's translator by a new one filled from the file of
// its language (ReadDix); the new table is installed before it is read, and
// stays installed, empty or partly filled, when reading fails.
Error LoadTranslator(Application& application);
