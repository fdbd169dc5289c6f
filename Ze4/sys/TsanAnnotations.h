#pragma once
// ZE4_TELL_TSAN is defined in a ThreadSanitizer build, which then includes the
// tool's interface. Qt is not built with ThreadSanitizer and orders its waits
// where the tool cannot see; the framework's own mutexes and threads tell it
// of that ordering only in such a build.

#if defined(__SANITIZE_THREAD__)
#define ZE4_TELL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZE4_TELL_TSAN 1
#endif
#endif

#if defined(ZE4_TELL_TSAN)
#include <sanitizer/tsan_interface.h>
#endif
