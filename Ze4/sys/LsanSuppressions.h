#pragma once
// Built-in LeakSanitizer suppressions for what Qt's platform plug-ins and
// sound effects keep until the process ends, so that a sanitized build of
// the game or of a test reports only our own leaks, however it is started.
// Included once per executable, in the file that holds main.

// GCC marks an AddressSanitizer build with __SANITIZE_ADDRESS__, Clang only
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZE4_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZE4_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZE4_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libqoffscreen.so\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
         // A sound effect hands the record it shares with its sound
         // server's callbacks over to them; one that never comes once the
         // effect has gone leaves the record behind.
         "leak:libQt5Multimedia.so\n"
         // The sound server's client library keeps an allocation of its
         // own when its connection thread has not ended at the exit.
         "leak:libpulse.so\n";
}
#endif
