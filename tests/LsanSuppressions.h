#pragma once
// Built-in LeakSanitizer suppressions for what Qt's platform plug-ins keep
// until the process ends, so that running a test executable by hand reports
// the same as running it under CTest. Included once per executable.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libqoffscreen.so\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif
