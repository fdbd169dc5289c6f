// Blob trailers as they come from disk: any bytes read without harm, the
// blobs kept lie back to back between the content and the table, and
// writing a blob keeps the content and every kept blob.

#include "fuzz/FuzzSupport.h"
#include "puzzle/files/BagFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = ze4fuzz::TempPath("input.KwzlPuzzle");
  const QByteArray bytes = ze4fuzz::Bytes(data, size);
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  QList<quint8> types;
  QList<QByteArray> contents;
  qint64 dataEnd = 0;
  {
    BagFile bag(path, false);
    ZE4_FUZZ_CHECK(!bag.OpenFailed(), "the file opens");
    dataEnd = bag.DataEnd();
    ZE4_FUZZ_CHECK(dataEnd >= 0 && dataEnd <= qint64(size), "the content lies inside the file");
    if (!bag.Status().IsOk() || bag.BlobCount() == 0)
      ZE4_FUZZ_CHECK(dataEnd == qint64(size), "without blobs the content runs to the end");
    qint64 end = dataEnd;
    for (int i = bag.BlobCount() - 1; i >= 0; --i) {
      ZE4_FUZZ_CHECK(bag.OffsetAt(i) == end && bag.LengthAt(i) >= 0, "blobs back to back behind the content");
      end += bag.LengthAt(i);
      ByteArray blob;
      ZE4_FUZZ_CHECK(bag.ReadBlob(bag.TypeAt(i), blob).Check(), "a kept blob reads");
      if (bag.FindBlob(bag.TypeAt(i)) != i) continue;
      ZE4_FUZZ_CHECK(blob == bytes.mid(bag.OffsetAt(i), bag.LengthAt(i)), "a blob is its bytes");
      // A type listed twice is read by its first entry, which a rewrite
      // turns around; only types listed once are followed through it.
      int listed = 0;
      for (int j = 0; j < bag.BlobCount(); ++j) listed += bag.TypeAt(j) == bag.TypeAt(i) ? 1 : 0;
      if (listed == 1) {
        types << bag.TypeAt(i);
        contents << blob;
      }
    }
    if (bag.BlobCount() > 0)
      ZE4_FUZZ_CHECK(end + 1 + 9 * bag.BlobCount() + 7 == qint64(size), "the table fills the rest exactly");
  }

  {
    BagFile bag(path, true);
    ZE4_FUZZ_CHECK(bag.PutBlob(BagFile::BlobLabels, QByteArray("new labels")).Check(), "a blob is put");
    ZE4_FUZZ_CHECK(bag.Close().Check(), "the trailer is written");
  }
  QFile file(path);
  ZE4_FUZZ_CHECK(file.open(QIODevice::ReadOnly), "the written file opens");
  ZE4_FUZZ_CHECK(file.read(dataEnd) == bytes.left(int(dataEnd)), "the content is kept byte for byte");
  file.close();
  BagFile bag(path, false);
  ZE4_FUZZ_CHECK(bag.Status().IsOk() && bag.DataEnd() == dataEnd, "the new trailer reads and keeps the content end");
  for (int i = 0; i < types.size(); ++i) {
    ByteArray blob;
    ZE4_FUZZ_CHECK(bag.ReadBlob(types[i], blob).Check(), "a kept blob reads after the write");
    if (types[i] != BagFile::BlobLabels) ZE4_FUZZ_CHECK(blob == contents[i], "a kept blob survives the write");
  }
  ByteArray labels;
  ZE4_FUZZ_CHECK(bag.ReadBlob(BagFile::BlobLabels, labels).Check() && labels == QByteArray("new labels"),
                 "the new blob reads back");
  return 0;
}
