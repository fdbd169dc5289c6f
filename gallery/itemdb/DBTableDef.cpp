/*
 * Turns the text notation of the table declarations into field and index definitions. The
 * DBTableDef constructor hands each pair to AddField or AddIndex, and the definition made there
 * splits its text at "|" and sets its members token by token. Nothing is returned to the declaring
 * code: an unknown field token only raises an unexamined Error, and an unknown index flag is
 * passed over.
 */
#include "gallery/itemdb/DBTableDef.h"

#include "Ze4/sys/Error.h"

namespace {

// The integer after a "VCHAR(" or "CHAR(" prefix, up to the first ")".
int SizeAfter(const String& token, int prefixLength) {
  // For "VCHAR(256)" the prefix length is 6, which leaves "256)"; the cut at the parenthesis
  // leaves "256".
  String digits = token.Mid(prefixLength);
  const int close = digits.IndexOf(QChar(')'));
  if (close >= 0) digits = digits.Mid(0, close);
  return digits.ToInt(10);
}

}  // namespace

DBFieldDef::DBFieldDef(const String& name, const String& spec) : name(name) {
  ArrayP<String> tokens;
  String::Split(spec, "|", tokens);
  // Tokens may stand in any order. The flags add up, while a later type token replaces the type
  // set by an earlier one.
  for (int i = 0; i < tokens.Count(); ++i) {
    const String token = String::Trimmed(*tokens.At(i));
    // "VCHAR(" before "CHAR(": the first holds the second's letters.
    if (token.Equals("INT")) {
      type = DBTypeInt;
    } else if (token.StartsWithNoCase("VCHAR(")) {
      type = DBTypeVChar;
      size = SizeAfter(token, 6);
    } else if (token.StartsWithNoCase("CHAR(")) {
      type = DBTypeChar;
      size = SizeAfter(token, 5);
    } else if (token.StartsWithNoCase("TEXT")) {
      type = DBTypeText;
    } else if (token.Equals("DATETIME")) {
      type = DBTypeDateTime;
    } else if (token.Equals("BLOB")) {
      type = DBTypeBlob;
    } else if (token.Equals("AUTOINCR")) {
      autoIncrement = true;
    } else if (token.Equals("NOCASE")) {
      noCase = true;
    } else if (token.Equals("NOT_NULL")) {
      notNull = true;
    } else if (token.StartsWithNoCase("FOREIGN_K(")) {
      ArrayP<String> parts;
      String::Split(token.Mid(10), "-)", parts);
      String* targets[] = {&foreignTable, &foreignField, &targetField};
      // The pieces go by position to table, field and target. The limit of 3 keeps a further piece
      // from being written past the end of targets; missing pieces leave their member empty.
      for (int p = 0; p < parts.Count() && p < 3; ++p) *targets[p] = String::Trimmed(*parts.At(p));
    } else if (token == QLatin1String("FOREIGN_V")) {
      foreignValue = true;
    } else {
      // Left unexamined on purpose: a definition is built before anyone
      // could look at a result, and the report names the faulty spec.
      Error unknown;
      unknown.Set(405, "Creating " + name + " Property " + token + " unknown" + "\n");
    }
  }
}

DBIndexDef::DBIndexDef(const String& fields, const String& flags) : fields(fields) {
  ArrayP<String> tokens;
  String::Split(flags, "|", tokens);
  for (int i = 0; i < tokens.Count(); ++i)
    if (String::Trimmed(*tokens.At(i)).Equals("UNIQUE")) unique = true;
}

DBTableDef::DBTableDef(const String& name) : name(name) {}

DBTableDef::DBTableDef(const String& name, Pairs fieldSpecs, Pairs indexSpecs) : name(name) {
  for (const auto& field : fieldSpecs) AddField(field.first, field.second);
  for (const auto& index : indexSpecs) AddIndex(index.first, index.second);
}

DBTableDef& DBTableDef::AddField(const String& fieldName, const String& spec) {
  fields.Add(new DBFieldDef(fieldName, spec));
  return *this;
}

DBTableDef& DBTableDef::AddIndex(const String& indexFields, const String& flags) {
  indexes.Add(new DBIndexDef(indexFields, flags));
  return *this;
}
