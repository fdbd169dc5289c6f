// Base64 in both alphabets, padded or not: decoding any text never fails
// badly, and every encoding decodes to the bytes it came from. The cipher's
// text form goes through the same decoder, so it is checked here too.

#include "fuzz/FuzzSupport.h"
#include "Ze4/sys/Codec.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const ByteArray bytes(in.RestBytes());

  // Whatever the text, what it decodes to survives every encoding.
  const ByteArray decoded = FromBase64Safe(bytes);
  for (int form = 0; form < 4; ++form) {
    const bool substitute = form & 1, strip = form & 2;
    ZE4_FUZZ_CHECK(FromBase64Safe(ToBase64Safe(decoded, substitute, strip)) == decoded,
                   "safe Base64 of decoded bytes");
    ZE4_FUZZ_CHECK(FromBase64Safe(ToBase64Safe(bytes, substitute, strip)) == bytes,
                   "safe Base64 of raw bytes");
  }
  const String standard = ToBase64(bytes, mode & 1);
  ZE4_FUZZ_CHECK(FromBase64Safe(standard.toLatin1()) == bytes, "standard Base64");

  // The first bytes are a key for the cipher, the rest its data.
  const int keyLength = qMin(bytes.size(), int(mode >> 4));
  const ByteArray key(bytes.left(keyLength));
  const ByteArray plain(bytes.mid(keyLength));
  Rc4State state;
  const bool asText = mode & 2;
  const ByteArray secret = Rc4Encrypt(&state, plain, key, asText);
  if (key.isEmpty()) {
    ZE4_FUZZ_CHECK(secret.isEmpty(), "an empty key enciphers nothing");
  } else {
    ZE4_FUZZ_CHECK(Rc4Decrypt(&state, secret, key, asText) == plain, "cipher round trip");
  }
  // Deciphering any text as if it were cipher text.
  Rc4Decrypt(&state, bytes, key, true);

  // Digest texts with any index and count.
  const int from = qint8(mode) * 3, count = qint8(mode ^ 0x5a) * 5;
  const String digest = DigestText(ze4fuzz::Text(in.Data(), in.Size()), from, count);
  ZE4_FUZZ_CHECK(digest.Length() <= 28, "a digest text is never longer than the digest");
  return 0;
}
