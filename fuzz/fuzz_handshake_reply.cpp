// The web service's reply to the handshake as the client reads it: any reply
// reads without harm; the session takes the reply's values, a redirection
// notice leaves them alone, and only a wrong token is an error. The client
// has no servers, so the requests a reply asks for fail before anything goes.

#include "fuzz/FuzzSupport.h"
#include "net/Cloud.h"

namespace {
Cloud* client = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  client = new Cloud;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const bool withToken = in.Byte() & 1;
  CloudParms parms(0);
  parms.SetCommand("s1").SetKey("u", "*uid").SetKey("mi", "mid");
  String reply = in.RestText();
  if (withToken) reply += "-tk:" + Cloud::TokenFor("*uid", "mid");
  parms.SetReplyText(reply);

  const String address = client->ClientAddress();
  const VersionNumber version = client->CurrentVersion();
  client->LastError() = Error();
  const bool read = client->ReadHandshake(parms);
  const String id = parms.GetReplyValue("si");
  ZE4_FUZZ_CHECK(read == !(id.isEmpty() && !parms.GetReplyValue("rdr").isEmpty()),
                 "only a redirection notice stops the reading");
  ZE4_FUZZ_CHECK(client->SessionId() == id, "the session id is the reply's");
  if (!read) {
    ZE4_FUZZ_CHECK(client->ClientAddress() == address && client->CurrentVersion() == version,
                   "a redirection notice leaves the session alone");
  } else {
    ZE4_FUZZ_CHECK(client->ClientAddress() == parms.GetReplyValue("ip"), "the address is the reply's");
    const bool genuine = client->SessionToken() == Cloud::TokenFor("*uid", "mid");
    ZE4_FUZZ_CHECK(client->LastError().IsOk() == genuine, "only a wrong token is an error");
    if (parms.GetReplyValue("cv").isEmpty())
      ZE4_FUZZ_CHECK(client->CurrentVersion() == version, "an empty version keeps the last one");
  }
  client->LastError().MarkSeen();
  parms.Failed(true);
  return 0;
}
