// The web service's replies to a score request: any reply reads without
// harm, the ranking pairs are those of its last "osprb" and "o" items, and
// the post interval stays positive. The same text as a handshake reply gives
// the game's client its offered packs, none of them empty.

#include "fuzz/FuzzSupport.h"
#include "net/KwCloud.h"
#include "puzzle/model/Puzzle.h"

namespace {
// The one current puzzle of the run, as in the program. Closing a puzzle
// posts its reset to an event loop the fuzzer never runs, so it is made once
// and lives for the whole run.
Puzzle* puzzle = nullptr;
KwCloud* cloud = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  puzzle = new Puzzle;
  Puzzle::SetCurrent(puzzle);
  cloud = new KwCloud(CloudParms());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  ScoreReply reply;
  reply.text = in.RestText();
  if (mode & 1) reply.error = Error(IdNum(390), String("fuzz"));

  ScoreRecord score;
  const QList<ScoreRecord::Ranking> list = score.ParseReply(reply);
  if (!(mode & 1)) {
    ScoreRecord::Pair same, all;
    for (const ScoreRecord::Ranking& ranking : list) {
      if (ranking.name == QLatin1String("osprb")) same = {ranking.first, ranking.second};
      if (ranking.name == QLatin1String("o")) all = {ranking.first, ranking.second};
    }
    ZE4_FUZZ_CHECK(score.RankSame().first == same.first && score.RankSame().second == same.second,
                   "same-settings ranking is the last osprb item");
    ZE4_FUZZ_CHECK(score.RankAll().first == all.first && score.RankAll().second == all.second,
                   "overall ranking is the last o item");
  } else {
    ZE4_FUZZ_CHECK(reply.errorTaken && score.RankAll().first == 0, "failed reply keeps rankings");
  }

  CloudParms done(KwCloud::Server1);
  done.SetCommand(String("sq"));
  done.SetSerial(puzzle->score.RequestId());
  done.SetReplyText(reply.text);
  EvnCloud scored(done);
  cloud->Event(scored);
  ZE4_FUZZ_CHECK(cloud->PostInterval() > 0, "post interval stays positive");

  done.SetCommand(String("s1"));
  EvnCloud handshake(done);
  cloud->OnReply(handshake);
  for (const QString& pack : cloud->OfferedPacks()) ZE4_FUZZ_CHECK(!pack.isEmpty(), "no offered pack is empty");
  return 0;
}
