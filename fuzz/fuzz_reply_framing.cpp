// A reply's body as the request reads it: the status byte, the server's error
// text, the reply text, in chunks of sizes the input picks; then the items
// of the reply text by name.

#include "fuzz/FuzzSupport.h"
#include "net/CloudRequest.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const int step = 1 + in.Byte() % 32;
  const QByteArray body = in.RestBytes();

  CloudParms parms(0);
  parms.SetSync(true).SetRawReply(mode & 1).SetEncipheredReply(mode & 2);
  CloudRequest request(parms);
  for (int from = 0; from < body.size(); from += step)
    request.TakeReplyBytes(body.mid(from, step), from + step >= body.size() && (mode & 4));
  request.TakeFinish(QByteArray());
  request.FinishReplyText();
  CloudParms& done = request.Parms();
  ZE4_FUZZ_CHECK(request.IsFinished(), "the reply did not finish");
  ZE4_FUZZ_CHECK(!done.ReplyText().contains(QChar(0)), "a reply text goes past a zero byte");
  for (const char* name : {"ok", "rd", "si", "tk", "ip", "cv", "wu", "nwu", "tmupd", "err"}) {
    const String value = done.GetReplyValue(name);
    ZE4_FUZZ_CHECK(value == value.trimmed(), "a value keeps its blanks");
  }
  done.Failed(true);
  done.ServerError().MarkSeen();
  return 0;
}
