#pragma once
// Small encoding primitives shared by the puzzle files, the score records and
// the web-service client: Base64 (standard and a form safe in file names and
// query strings), SHA-1 digests, the RC4 stream cipher and CRC-32.

#include <QtCore/QtGlobal>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/String.h"

// Base64 in the standard alphabet; with stripPadding the trailing "=" go.
String ToBase64(const ByteArray& bytes, bool stripPadding);

// Base64 whose special characters survive file names and query strings:
// with substitute, "+" becomes "_", "/" becomes "~" and "=" becomes ".".
ByteArray ToBase64Safe(const ByteArray& bytes, bool substitute, bool stripPadding);

// Reads both the safe and the standard form, padded or not.
ByteArray FromBase64Safe(const ByteArray& bytes);

// The 20-byte SHA-1 digest.
ByteArray Sha1Digest(const ByteArray& bytes);

// A short text derived from the SHA-1 digest of the text's UTF-8 bytes. With
// count >= 0 it is the safe Base64 of count digest bytes from index from; with
// count < 0 it is -count characters from index from of the full digest text.
String DigestText(const String& text, int from, int count);

// The working state of the stream cipher, owned by the caller. Its content on
// entry does not matter: every encipherment sets it up again from the key.
struct Rc4State {
  qint32 s[256];
  qint32 i;
  qint32 j;
};

// The published RC4 key schedule. An empty key leaves the identity
// permutation (the schedule is undefined for it; nothing may divide by zero).
void Rc4Setup(Rc4State* state, const ByteArray& key);

// RC4 with no keystream bytes discarded; asText gives the safe Base64 form
// without padding. An empty key enciphers nothing and gives an empty result,
// so plain data never passes for enciphered data.
ByteArray Rc4Encrypt(Rc4State* state, const ByteArray& data, const ByteArray& key, bool asText);

// The inverse of Rc4Encrypt; fromText first decodes the safe Base64 form.
ByteArray Rc4Decrypt(Rc4State* state, const ByteArray& data, const ByteArray& key, bool fromText);

// CRC-32 exactly as zlib computes it, continued from a running value over
// length bytes; callers feed their data in pieces. A null data pointer gives
// 0, the start value; a length of 0 or less leaves the running value.
quint32 crc32(quint32 crc, const void* data, qint64 length);
