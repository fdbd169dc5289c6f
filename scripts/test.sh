#!/usr/bin/env bash
# Installs what is missing and runs the whole test suite headless, twice:
#   1. built by clang with AddressSanitizer and UndefinedBehaviorSanitizer (build-test),
#   2. optimised, in the folder scripts/run.sh builds the program in (build);
# in both, every fuzz target runs once over its checked-in inputs (the CTest
# entries fuzz_<name>.replay); then each fuzz target fuzzes for 15 seconds.
# Every test class is its own CTest entry, so ctest -j spreads them over the
# cores. Prints one summary line per build; exits 1 when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# A sanitizer report ends the test executable with a failure; the options
# are those cmake/Ze4.cmake gives each test entry.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

summary=()
failed=0

# suite <label> <folder> <cmake options...>: configures, builds everything,
# runs ctest, and adds the summary line.
suite() {
  local label=$1 build=$2
  shift 2
  local start built ended log result
  start=$(date +%s)
  log="$build/test-run.log"
  if ! cmake -S . -B "$build" -G Ninja "$@" >/dev/null || ! cmake --build "$build" -j "$jobs"; then
    summary+=("$label: BUILD FAILED after $(($(date +%s) - start)) s")
    failed=1
    return
  fi
  built=$(date +%s)
  ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  result=${PIPESTATUS[0]}
  ended=$(date +%s)
  local counts
  counts=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log" | tail -1)
  [ -n "$counts" ] || counts="no test result"
  if [ "$result" -ne 0 ]; then
    failed=1
    counts="FAILED: $counts"
  fi
  summary+=("$label: $counts; build $((built - start)) s, tests $((ended - built)) s")
}

# Clang for both builds: with the sanitizers it compiles this code three
# times faster than gcc, optimised twice as fast, which keeps a full run on a
# small machine within its time. Both compile each test executable's and
# each library's sources in groups (a unity build), which takes a third of
# the time of one file at a time; scripts/unity-groups.py keeps apart the
# sources whose file-scope names would meet.
# The sanitizer build also makes the fuzz targets as libFuzzer programs, so
# that fuzzing below needs no build of its own. Its debug information is
# file and line tables only: the sanitizers' reports still name the file and
# line of every frame, and the objects, which the many test and fuzz
# executables link again and again, are a fraction of the size.
suite "sanitizers (clang, Debug, ASan+UBSan)" build-test \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DZE4_SANITIZE=ON -DZE4_FUZZ=ON -DZE4_TESTS=ON -DZE4_BENCH=OFF \
  -DZE4_LINE_TABLES=ON -DZE4_UNITY_TESTS=ON -DZE4_UNITY_LIBS=ON
# The same options as scripts/run.sh, which builds only the program and the
# benchmarks here: neither script reconfigures the other's build (the test
# executables' grouping touches nothing run.sh builds; both group the
# libraries).
suite "optimised (clang, Release)" build \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release -DZE4_TESTS=ON -DZE4_BENCH=ON -DZE4_UNITY_TESTS=ON -DZE4_UNITY_LIBS=ON

# Each fuzz target for 15 seconds from its checked-in inputs: a finding fails
# the run and names its reproducer, to be mended and added to the inputs.
start=$(date +%s)
if ZE4_FUZZ_BUILD=build-test bash scripts/fuzz.sh 15 -j "$jobs"; then
  summary+=("fuzz targets, 15 s each: no findings; $(($(date +%s) - start)) s")
else
  summary+=("fuzz targets, 15 s each: FAILED; $(($(date +%s) - start)) s")
  failed=1
fi

echo
echo "==== Summary"
for line in "${summary[@]}"; do echo "$line"; done
exit $failed
