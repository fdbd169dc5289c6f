// The text a second start of the program hands over. Whatever it holds, the
// reading ends with one of its three actions; an installer's request opens
// nothing; a file to open is one the existence check was asked about and
// approved, free of blanks and quotes at its ends, and never a switch.

#include "fuzz/FuzzSupport.h"
#include "app/SecondInstanceText.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = ze4fuzz::Text(data, size);
  // The first byte decides whether every path asked about exists, so both
  // roads are taken without touching the disk.
  const bool exists = size > 0 && (data[0] & 1);
  String asked;
  const SecondInstanceRequest request = ReadSecondInstanceText(text, [&](const String& path) {
    asked = path;
    return exists;
  });
  switch (request.action) {
    case SecondInstanceRequest::BringForward:
    case SecondInstanceRequest::Installer:
      ZE4_FUZZ_CHECK(request.path.isEmpty(), "no path without a file to open");
      break;
    case SecondInstanceRequest::Open:
      ZE4_FUZZ_CHECK(exists && request.path == asked, "an opened path was checked");
      ZE4_FUZZ_CHECK(!request.path.isEmpty() && !request.path.startsWith(QLatin1Char('-')), "no switch opened");
      ZE4_FUZZ_CHECK(!request.path.startsWith(QLatin1Char('"')) && !request.path.endsWith(QLatin1Char('"')),
                     "quotes trimmed");
      ZE4_FUZZ_CHECK(!request.path.contains(QLatin1String("@instalgift"), Qt::CaseInsensitive),
                     "installer requests never opened");
      break;
    default:
      ZE4_FUZZ_CHECK(false, "one of the three actions");
  }
  return 0;
}
