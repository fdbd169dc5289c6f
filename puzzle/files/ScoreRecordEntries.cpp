// The score's entries as the posting and the score text read them by key.

#include <QtCore/QUrl>

#include "Ze4/sys/DateTime.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/files/ScoreRecord.h"
#include "app/ShapeRecord.h"

// Gives out a score record's entries as text by their two-letter key, and hands a rankings opt-out
// to the score client. It holds a reference, not a copy, so the record must outlive this object,
// and later changes to the record show through.
ScoreRecordEntries::ScoreRecordEntries(const ScoreRecord& record) : record(record) {}

String ScoreRecordEntries::EntryText(const char* key) const {
  for (int k = 0; k < ScoreRecord::KeyCount; ++k) {
    const ScoreValue& entry = record.Entry(ScoreRecord::Key(k));
    if (qstrcmp(entry.Key(), key) == 0)
      return entry.IsText() ? entry.Text() : String::FromInt(qint64(entry.GetNum()));
  }
  // An unknown key gives the same empty string as an empty text entry, while a number entry at 0
  // gives "0".
  return String();
}

String ScoreRecordEntries::EntryPlain(const char* key) const { return EntryText(key); }

String ScoreRecordEntries::TitleShown() const {
  const Puzzle* puzzle = record.GetPuzzle();
  return puzzle ? puzzle->GetTitleShown() : String();
}

void ScoreRecordEntries::SendOptOut(bool on, bool allPuzzles) {
  ScoreClient* client = ScoreClient::Get();
  if (!client) return;
  const auto text = [this](ScoreRecord::Key key) { return record.Entry(key).ToString(); };
  client->RankingOptOut(text(ScoreRecord::Us), text(ScoreRecord::Gm), text(ScoreRecord::Pz), on,
                        !allPuzzles);
}
