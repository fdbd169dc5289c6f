#pragma once
// The table of the program's texts, read from a language file, and the
// look-up of a text id in it.
//
// A text id is number + (group << 24), the group a signed 8-bit character;
// group 0 holds the ordinary texts, number 0 stands for no text. All texts of
// a language live in one character pool, each ended by a NUL, with one offset
// per entry: a language has thousands of texts and the file fills the table
// with three bulk reads.

#include <QtCore/QChar>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class Translator {
 public:
  Translator();
  virtual ~Translator() = default;
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  // The id of a number in a group.
  // Wraps like the 32-bit field it is, whatever the number.
  static int MakeId(int group, int number) {
    return int(quint32(number) + (quint32(qint8(group)) << 24));
  }

  int Count() const { return ids.Count(); }
  // Appends the text (up to a NUL it may hold) and its NUL to the pool.
  void Add(const String& text, int id);
  // Index of the first entry with exactly this text, -1 when none.
  int FindText(const String& text) const;
  // Index of the first entry with the id, -1 when none.
  int IndexOfId(int id) const;
  // The entry's text in the pool (NUL-ended), null when no entry has the id.
  const QChar* TextOfId(int id) const;
  // Replaces the entry's text in place; every later text moves with it.
  // False when no entry has the id.
  bool ReplaceText(int id, const String& text);

  int IdAt(int index) const { return ids.At(index); }
  String TextAt(int index) const;

  // The 16-bit value of the language file's header; the table keeps it only.
  qint16 FileValue() const { return fileValue; }
  void SetFileValue(qint16 value) { fileValue = value; }

  // Installs a whole table at once, as a language file gives it. The caller
  // has made sure every offset lies inside the pool and the pool ends with a
  // NUL, so a look-up never runs past the end.
  void SetTable(QVector<int> newIds, QVector<int> newOffsets, QVector<QChar> newPool);
  const QVector<QChar>& Pool() const { return pool; }
  const QVector<int>& Ids() const { return ids; }
  const QVector<int>& Offsets() const { return offsets; }

 private:
  ArrayR<int> ids;
  ArrayR<QChar> pool;
  ArrayR<int> offsets;
  qint16 fileValue = 0;
};

// Options of one look-up.
class TrParms : public Parameters {
 public:
  TrParms() = default;
  TrParms(const TrParms& o)
      : Parameters(o),
        addPeriod(o.addPeriod),
        addEllipsis(o.addEllipsis),
        groupS(o.groupS),
        group(o.group),
        suffix(o.suffix) {}
  TrParms& operator=(const TrParms& o) {
    addPeriod = o.addPeriod;
    addEllipsis = o.addEllipsis;
    groupS = o.groupS;
    group = o.group;
    suffix = o.suffix;
    return *this;
  }

  TrParms& SetAddPeriod(bool on = true) { addPeriod = on; return *this; }
  TrParms& SetAddEllipsis(bool on = true) { addEllipsis = on; return *this; }
  TrParms& SetGroupS(bool on = true) { groupS = on; return *this; }
  TrParms& SetGroup(int g) { group = g; return *this; }
  TrParms& SetSuffix(const String& s) { suffix = s; return *this; }

  bool addPeriod = false;
  bool addEllipsis = false;
  // Looks the number up in group 's' whatever the group says.
  bool groupS = false;
  qint32 group = 0;
  String suffix;
};

// What a look-up needs besides the table: the application's name and its
// answer for texts the table lacks. The application supplies both; tests
// pass their own.
struct TrContext {
  String appName;
  // The text of a (group, number) the table lacks; null gives an empty text.
  String (*missingText)(int group, int number, void* data) = nullptr;
  void* data = nullptr;
};

// The raw text of (group, number) in the table, without substitutions; where,
// when given, receives the text's place in the pool or null.
String LookupText(const Translator* translator, int group, int number,
                  const QChar** where = nullptr);
// The text of the id with every substitution, from the given table.
String TranslateWith(const Translator* translator, IdNum id, const TrParms& parms,
                     const TrContext& context);
// The platform's names of the control and the option keys, as shown in
// menus ("Ctrl" and "Alt" here).
String CtrlKeyName();
String AltKeyName();

// For the first entry with exactly this text, its id minus (group << 24),
// which is its number when the entry is of that group; without a match
// -1 - (group << 24).
int IdOfTextIn(const Translator* translator, const String& text, int group);

// --- Through the application's translator ---
// The text of the number in the group with every substitution; empty while
// the application has no translator.
String Tr(IdNum id, int group = 0, const String& suffix = String());
String Tr(IdNum id, const TrParms& parms);
// Group 'x': the texts of the item database.
String TrX(IdNum id);
// True when the application has a translator with at least one entry.
bool HasTexts();
// IdOfTextIn on the application's translator.
int IdOfText(const String& text, int group);
IdNum IdOfTextX(const String& text);
