#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs the test classes that use
# threads, headless. Any report on the framework's code fails the run; Qt is
# not built with ThreadSanitizer, so reports inside Qt's own frames are
# suppressed by scripts/tsan.supp.
# Usage: scripts/tsan.sh [-j N]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="${2:?-j needs a number}"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh || exit 1

build="$root/build-tsan"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DZE4_TESTS=ON -DZE4_TSAN=ON -DZE4_SANITIZE=OFF -DZE4_BENCH=OFF \
  -DZE4_FUZZ=OFF || exit 1

# Each executable with the classes in it that start threads.
declare -A classes=(
  [Ze4/sys/test_ze4_sys]="TestThread TestError TestErrorThreads TestArray TestCmdLine"
  [Ze4/obj/test_ze4_obj]="TestObject TestObjectThreads TestThreadBody TestPostQueue TestEvnApp"
  [Ze4/win/test_ze4_win]="TestDispatcher TestApplication TestAppEvent TestAppTimer TestErrorBox"
  [image/test_ze4_image]="TestBlend TestImageRelief TestImgLogHook"
  [gallery/itemdb/test_ze4_itemdb]="TestItemDbThreads"
  [gallery/catalogue/test_ze4_catalogue]="TestCatalogueThreads TestCatalogueBatch"
  [puzzle/test_ze4_puzzle]="TestConcurrentor TestPieceSetup TestCreatePieces"
  [platform/test_ze4_platform]="TestSoundThread TestSoundThreadRaces TestMachineIdLookup"
  [net/test_ze4_net]="TestCloudThreads TestCloudRequest TestCloudClient TestGameThreads"
  [windows/test_ze4_windows]="TestDoingThreads"
  [gallery/model/test_ze4_model]="TestThumbLoader"
)
order=(Ze4/sys/test_ze4_sys Ze4/obj/test_ze4_obj Ze4/win/test_ze4_win image/test_ze4_image gallery/itemdb/test_ze4_itemdb
  gallery/catalogue/test_ze4_catalogue
  puzzle/test_ze4_puzzle platform/test_ze4_platform net/test_ze4_net windows/test_ze4_windows
  gallery/model/test_ze4_model)

targets=()
for exe in "${order[@]}"; do targets+=("$(basename "$exe")"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}" || exit 1

export QT_QPA_PLATFORM=offscreen
# Every QThread makes a GLib main context, whose small blocks come from GLib's
# slice allocator: slabs taken with posix_memalign, handed between threads
# through a depot under a GMutex, and freed by whichever thread empties them.
# That GMutex waits on the futex itself, which the tool does not see, so a
# slab that one worker took and another freed reads as a race in GLib's own
# frames (free against posix_memalign). GLib then hands every block to
# malloc and free instead, which the tool follows; nothing is hidden.
export G_SLICE=always-malloc
# Qt's own locking (its mutexes wait on the futex directly, its posted-event
# lists and plugin loading) is invisible to the tool, so the memory calls Qt
# makes (malloc, memcmp, memmove, delete) would race with each other across
# Qt's threads: the D-Bus thread that the network manager's bearer plugins
# start, a thread's posted-event list. Those calls are not checked; every
# access our own (instrumented) code makes still is.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$root/scripts/tsan.supp"

failed=()
for exe in "${order[@]}"; do
  for class in ${classes[$exe]}; do
    echo "=== $(basename "$exe") -class $class"
    if ! "$build/tests/$exe" -class "$class"; then
      failed+=("$(basename "$exe") $class")
    fi
  done
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "ThreadSanitizer run failed in:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "ThreadSanitizer run: no reports"
