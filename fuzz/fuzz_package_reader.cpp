// The package container as it arrives: the body in chunks of sizes the input
// picks. Whatever the bytes, every file written lies inside the destination
// folder, is listed, and no temporary file stays behind.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

#include "fuzz/FuzzSupport.h"
#include "net/CloudParms.h"
#include "net/PackageReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int step = 1 + in.Byte() % 64;
  const bool download = in.Byte() & 1;
  const QByteArray body = in.RestBytes();

  const QString folder = ze4fuzz::TempPath("package");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  int listed = 0;
  {
    CloudParms parms(0);
    parms.SetPackageFolder(folder);
    if (download) parms.SetDownloadFile(folder + "/download.kwp");
    PackageReader reader(&parms);
    for (int from = 0; from < body.size() || from == 0; from += step) {
      const bool last = from + step >= body.size();
      Error e = reader.ReadPackage(body.mid(from, step), last);
      e.MarkSeen();
      if (last) break;
    }
    listed = parms.WrittenFiles().Count();
    for (int i = 0; i < listed; ++i)
      ZE4_FUZZ_CHECK(parms.WrittenFiles().At(i)->startsWith(folder + "/"),
                     "a file outside the folder");
  }
  int files = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    ZE4_FUZZ_CHECK(!path.endsWith(".part"), "a temporary file stayed");
    ++files;
  }
  ZE4_FUZZ_CHECK(download || files <= listed, "an unlisted file");
  return 0;
}
