// The WAV header reader over any bytes: it ends, never reads past the
// bytes, and a header it accepts names a PCM format whose samples lie
// inside the bytes in whole frames.

#include <QtCore/QBuffer>

#include "fuzz/FuzzSupport.h"
#include "platform/WavHeader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = ze4fuzz::Bytes(data, size);
  WavFormat format;
  Error error = WavHeader::Read(bytes, format);
  if (!error.IsOk()) {
    ZE4_FUZZ_CHECK(error.IsCode(IdNum(WavHeader::ErrNotPlayable)), "a refused header is not playable");
    error.MarkSeen();
    return 0;
  }
  ZE4_FUZZ_CHECK(format.channels >= 1 && format.channels <= 8, "1 to 8 channels");
  ZE4_FUZZ_CHECK(format.sampleRate >= 1 && format.sampleRate <= 384000, "a sample rate up to 384 kHz");
  ZE4_FUZZ_CHECK(format.bitsPerSample % 8 == 0 && format.bitsPerSample >= 8 && format.bitsPerSample <= 32,
                 "8 to 32 bits a sample");
  const qint64 frame = format.channels * format.bitsPerSample / 8;
  ZE4_FUZZ_CHECK(format.dataSize > 0 && format.dataSize % frame == 0, "whole frames of samples");
  ZE4_FUZZ_CHECK(format.dataOffset >= 44 && format.dataOffset + format.dataSize <= bytes.size(),
                 "the samples lie inside the bytes");
  return 0;
}
