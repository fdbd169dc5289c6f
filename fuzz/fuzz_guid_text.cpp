// The second id block of a puzzle file as it comes from disk: any 32 bytes
// (and blocks of other lengths) read without harm and without writing to
// the block; a text read is at most the preamble's length and holds no zero
// byte; reading twice gives the same text.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "puzzle/files/PuzGuidCoder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 600) return 0;
  // The first byte picks the block's length: 32, as in a puzzle file, or
  // whatever the rest of the input is.
  const bool asFile = (data[0] & 1) == 0;
  std::vector<quint8> block(data + 1, data + size);
  if (asFile) block.resize(PuzGuidCoder::kBlockLength, 0);
  if (block.empty()) return 0;
  const std::vector<quint8> before = block;

  const String text = PuzGuidCoder::ReadText(block.data(), int(block.size()));
  ZE4_FUZZ_CHECK(block == before, "reading leaves the block as it was");
  ZE4_FUZZ_CHECK(!text.contains(QChar(0)), "no zero byte in the text");
  ZE4_FUZZ_CHECK(PuzGuidCoder::ReadText(block.data(), int(block.size())) == text, "the same text twice");

  quint8 message[PuzGuidCoder::kMessageBuffer] = {};
  int length = -1;
  const bool complete = PuzGuidCoder::Scatter(0, block.data(), int(block.size()), message, 0, PuzGuidCoder::Extract,
                                              nullptr, &length);
  ZE4_FUZZ_CHECK(length <= int(block.size()) + 3, "no length beyond the block's");
  ZE4_FUZZ_CHECK(complete || text.isEmpty(), "an early end gives no text");
  ZE4_FUZZ_CHECK(text.toUtf8().size() <= 3 * qMax(length, 0), "the text fits the length read");
  return 0;
}
