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

#include <QtCore/QVariant>
#include <functional>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class AWindow;
class Object;
class WHelp;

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

  // --- What the help browser loads ---
  // Resource types as the browser asks for them.
  enum : int { ResourcePage = 1, ResourceImage = 2, ResourceStyle = 3 };
  // A page (expanded), a picture or a style sheet by its name:
  //   "popup_<n>_<page>"  popup n of the page, as a page of its own;
  //   "@ico_<name>"       a built-in icon (":/icons/<name>.png");
  //   "@ico_<id>"         the icon the application gives the command id;
  //   anything else       the container entry of exactly that name.
  // A page or style as its bytes, an icon as a QImage; no entry gives
  // empty bytes.
  QVariant LoadResource(int type, const String& name);
  // What an "@ico_" name shows: a built-in picture's resource path, an
  // icon description holding ".svg" (drawn at 32 x 32), or empty when the
  // application gives the id no icon.
  String IconSource(const String& name) const;
  // The text after the name's last "." is exactly "htm", "png" or "css"
  // for the three types.
  static bool IsResourceOfType(const String& name, int type);
  // Records the page as the newest of the history (at most kHistoryMax),
  // dropping the pages ahead of the current one; the current page again,
  // or a page shown by Back or Forward, adds nothing.
  void AddToHistory(const String& name);
  // Back and Forward of the window follow the position in the history.
  void UpdateHistoryCommands();
  // Selects the page's line (".htm" added when missing) in the window's
  // contents, when it has one.
  void SelectInContents(const String& name);
  // The first contents line whose entry is named so; -1 when none.
  int ContentsIndexOf(const String& name) const;

  // --- Help requests ---
  // Opens the topic (empty: the pushed help context's, else "index") in a
  // help window built afresh for the owner (null: the application's main
  // window). A modal owner, or a nested request, gets a modal help window,
  // and this returns once it has closed.
  void Show(const String& topic, AWindow* owner);
  // The window stops being this help's: its placement is saved now, and
  // it no longer reaches back here when it goes later.
  void ReleaseWindow();

  enum : int { kHistoryMax = 50 };

  ArrayP<String> history;
  int historyPos = -1;
  // Above 0 while Back or Forward show a page: nothing is recorded.
  int navigating = 0;
  WHelp* window = nullptr;
  // Above 0 while a nested request runs: its window is modal.
  int nesting = 0;
  // Set from the start of a request until its window has the focus; the
  // window's lists ignore their changes meanwhile.
  int showPending = 0;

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
// The application's help requests: the topic for the window, nested or not.
// Nothing without a help object.
void ShowApplicationHelp(const String& topic, AWindow* owner, bool nested);
// Plugs the help's creation, language reload, deletion and requests into
// the application shell.
void InstallHelp();
