// Load texts naming a part of a container file: "::container::offset::length"
// and "::container::x<key>::prefix::offset::length". The input is the text
// after the container's path, up to the first line break, then the
// container's bytes; the container is always the target's own file, so no
// text can make the loader open anything else. Offsets and lengths from the
// text must never read outside the container or ask for memory it cannot
// justify.

#include <QtCore/QFile>

#include "Ze4/sys/File.h"
#include "image/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const QByteArray rest = in.RestBytes();
  const int lineEnd = rest.indexOf('\n');
  const QByteArray tail = lineEnd < 0 ? rest : rest.left(lineEnd);
  const QByteArray container = lineEnd < 0 ? QByteArray() : rest.mid(lineEnd + 1);
  // A path of the container's own may not hold "::".
  const QString path = ze4fuzz::TempPath("container.bin");
  if (!ze4fuzz::WriteInput(path, container)) return 0;
  const String spec(QString("::") + path + QString::fromLatin1(tail));
  const ::Size wanted(16, 16);
  static const int channelChoices[] = {1, 3, 4, 0};
  const int channels = channelChoices[mode & 3];

  Image image(ImgGeometry(0, 0, channels));
  Error e = image.Load(spec, (mode & 4) ? &wanted : nullptr);
  if (e.Check()) ZE4_FUZZ_CHECK(image.Width() >= 1 && image.Height() >= 1, "a loaded part has pixels");

  // The same container read through LoadPart with offset and length from the
  // input's next bytes, on an open and on a closed file.
  const qint64 offset = qint64(qint8(mode)) * 7;
  const qint64 length = qint64(qint8(mode ^ 0xa5)) * 13;
  File file(path);
  Image part(ImgGeometry(0, 0, channels));
  part.LoadPart(file, nullptr, offset, length).MarkSeen();
  if (file.Open(File::ModeRead).Check()) {
    part.LoadPart(file, nullptr, offset, length).MarkSeen();
    file.Close().MarkSeen();
  }
  return 0;
}
