#pragma once
// The help object: one enciphered container per language holds every help
// page, picture and style sheet. Loading reads the container's directory of
// entries in one pass and takes apart the three entries that give the help
// its structure (contents, keyword index, style sheet); page data stays in
// the file until a page is shown.
//
// The container is a run of records up to the end of the file, with no
// header, count or trailer; numbers are 16-bit signed, most significant
// byte first:
//   2 bytes  name length n, then n bytes of UTF-8 name
//   2 bytes  title length m, then m bytes of UTF-8 title
//   2 bytes  data size s, then s bytes of data
// The whole file is enciphered with the file cipher under the help key; the
// cipher works position by position, so an entry's data can be read alone.

#include <functional>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class Object;

struct HelpEntry {
  String name;
  // File position of the entry's first data byte.
  qint32 position = 0;
  // The data size as stored.
  qint32 size = 0;
  String title;
};

// What one expansion of a page is asked for.
struct HelpParms : public Parameters {
  // The container entry being expanded.
  String page;
  // -1: the page itself; n >= 0: the page's n-th popup (from 0) as a page of its own.
  qint32 popup = -1;

  HelpParms& SetPage(const String& name) { page = name; return *this; }
  HelpParms& SetPopup(qint32 index) { popup = index; return *this; }
};

// The codes of the help's questions to the application (QryHelpInfo).
enum : int {
  HelpQueryExcluded = 174,  // stop bit set: leave the topic out of contents and index
  HelpQueryUndefined = 175, // stop bit set: the name is not defined
};

// The plain key of every help container; the program and the build tool
// take it from the same stored literal.
ByteArray HelpKey();

// Every entry a container holds, as the build tool writes it.
struct HelpSource {
  String name;
  String title;
  QByteArray data;
};
// Writes the entries as a container; the old file stays whole until the new
// one is complete. A name, title or data longer than the 16-bit size fields
// hold is refused (381, naming the entry) before anything is written.
Error WriteHelpContainer(const String& path, const QList<HelpSource>& entries,
                         const ByteArray& key);

class Help {
 public:
  // pathTemplate: the container's full path with "***" where the language
  // code goes. The queries go to the application unless answerer is given.
  Help(const String& pathTemplate, const String& language, Object* answerer = nullptr);
  Help(const Help&) = delete;
  Help& operator=(const Help&) = delete;
  ~Help();

  // --- The container ---
  // Reads the container of the language, else the English one. Failures
  // are not returned: they reach the user by the rule for unseen errors, and
  // the help keeps what it read before the failure. Always success.
  Error Load();
  // Empties the lists, takes the code (lower case) and loads.
  Error SetLanguage(const String& code);
  // Empties the entry, contents and index lists; the popup style and the
  // home topic stay.
  void Clear();

  String FilePath(const String& language) const;
  // The container's file name without its suffix and without "***" ("DE5").
  String BaseName() const;
  // A name whose suffix is "toc" and whose stem is "toc" or the base name.
  bool IsContentsEntry(const FileInfo& name) const;
  // The first entry whose name equals the name exactly; -1 when none.
  int FindEntry(const String& name) const;
  const HelpEntry& EntryAt(int index) const { return *entries[index]; }
  int EntryCount() const { return entries.Count(); }
  // The entry of a contents line; null when its topic names no entry.
  const HelpEntry* ContentsEntryAt(int row) const;
  // Names and titles of the entries of every index line whose keyword
  // equals the keyword ignoring case, in file order.
  void TopicsOfKeyword(const String& keyword, ArrayP<String>& names, ArrayP<String>& titles) const;
  // The application wants the topic left out of the contents and the index.
  bool IsTopicExcluded(const String& topic) const;
  // The data of an entry, read from the open container.
  Error ReadEntry(int index, ByteArray& data);

  // --- The mark-up of the pages ---
  // Expands the page bytes (UTF-8, up to the first NUL) in place into the
  // HTML the browser shows. Always success.
  Error ExpandMarkup(ByteArray& page, const HelpParms& parms);
  // The replacement of one "$" token.
  String ExpandDollar(const String& token) const;
  // The replacement of one "@K(" token.
  String ExpandKey(const String& token) const;

  // The support address that "%EMAIL%" stands for.
  static String SupportAddress();

  String pathTemplate;
  String language;
  FileEncr file;
  ArrayP<HelpEntry> entries;
  ArrayR<int> contentsEntries;
  ArrayP<String> contentsLines;
  ArrayP<String> indexKeywords;
  ArrayR<int> indexEntries;
  ArrayP<String> sortedKeywords;
  String popupStyle;
  String homeTopic;
  // The high-resolution factor of the popup style's "__scaleHR(" sizes;
  // the application's when not set.
  std::function<float()> scaleFactor;

 private:
  void ReadRecords();
  void AddContentsLine(const String& line);
  void AddIndexLine(const String& line);
  void TakePopupStyle(const String& css);
  // Sends the query; answers whether the receiver set its stop bit, and
  // its text in *answer.
  bool Ask(int code, const String& text, String* answer = nullptr) const;

  Object* answerer;
};

// Inserts a copy into a list kept in ascending order ignoring case, before
// the first greater element; an element equal ignoring case is kept and its
// index answered, else the new element's.
int AddSorted(ArrayP<String>& list, const String& text);

// The application's help object: built for its name template ("DE5***") in
// the folder of its English language file, and loaded. Answers true.
bool InitHelp(const String& nameTemplate, const String& language);
// Deletes the application's help object, if any. Answers true.
bool DeleteHelp();
// Plugs the help's creation, language reload and deletion into the
// application shell.
void InstallHelp();
