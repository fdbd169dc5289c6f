#pragma once
// The score record of one game: its counters, play clock and points, and the
// text of bracketed keys it travels in (the header's "/score:" item and the
// score sent to the rankings).

#include <QtCore/QtGlobal>

#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

// The parameters of a score text or a score update.
struct ScoreParms : public Parameters {
  bool noPost = false;
  bool forWeb = false;
  bool forHeader = false;
  bool newGame = false;
  bool withTitle = false;
  bool changed = false;
  bool completedNow = false;
  bool rankingChanged = false;
  bool synchronous = false;
  qint32 requestId = 0;
};

class ScoreRecord {
 public:
  ScoreRecord();

  // Clears the counters and the rankings and stops the clock.
  void Reset();
  // The text form, for the header or for the web service.
  String ToText(const ScoreParms& parms);
  // Reads the value of a header's "/score:" item; source is the whole header
  // text, which the oldest form needs.
  void FromHeaderItem(const String& value, const String& source);
};
