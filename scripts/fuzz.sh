#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a while.
# Usage: scripts/fuzz.sh [seconds | --replay | --merge] [-j N] [target...]
#   seconds   run time per target (default 60)
#   --replay  run every input of fuzz/corpus/<name>/ once and stop: the same
#             inputs every time, which is what the test suite runs
#   --merge   fold the inputs an earlier run found into fuzz/corpus/<name>/,
#             keeping only those that add coverage
#   -j N      run N targets at the same time (default 1)
#   target    only these targets (names as fuzz/fuzz_<name>.cpp, with or without "fuzz_")
# The build folder is ${ZE4_FUZZ_BUILD:-build-fuzz} under the repository. Each
# target grows a working corpus there, seeded from fuzz/corpus/<name>/, which
# is only read; crashes, leaks and timeouts are written there too. Exits 1 when
# any target found something, naming the reproducer.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
mode=fuzz
jobs=1
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="${2:?-j needs a number}"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --replay) mode=replay; shift ;;
    --merge) mode=merge; shift ;;
    [0-9]*) seconds="$1"; shift ;;
    *) only+=("${1#fuzz_}"); shift ;;
  esac
done

build="${ZE4_FUZZ_BUILD:-build-fuzz}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

bash "$root/scripts/install-deps.sh" || exit 1
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing clang and libFuzzer"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev || exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZE4_SANITIZE=ON -DZE4_FUZZ=ON -DZE4_TESTS=OFF || exit 1
fi

targets=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  name="${name#fuzz_}"
  if [ ${#only[@]} -gt 0 ]; then
    keep=0
    for o in "${only[@]}"; do [ "$o" = "$name" ] && keep=1; done
    [ $keep -eq 1 ] || continue
  fi
  targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets" >&2
  exit 1
fi

ninja -C "$build" $(printf 'fuzz_%s ' "${targets[@]}") || exit 1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

out="$build/fuzz-runs"
mkdir -p "$out"

# Runs one target; its result line goes to $out/<name>.result.
run_one() {
  local name="$1"
  local exe="$build/fuzz/fuzz_$name"
  local work="$out/$name/corpus"
  local artifacts="$out/$name/artifacts/"
  local log="$out/$name/log.txt"
  local seeds="$root/fuzz/corpus/$name"
  mkdir -p "$work" "$artifacts" "$seeds"
  local dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict+=("-dict=$root/fuzz/$name.dict")
  local rc
  case "$mode" in
    replay)
      # Only the checked-in inputs, each once: a result that does not depend
      # on the machine's speed or on luck.
      "$exe" -runs=0 -timeout=60 -rss_limit_mb=2048 -artifact_prefix="$artifacts" \
        "$seeds" >"$log" 2>&1
      rc=$? ;;
    merge)
      "$exe" -merge=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts" \
        "$seeds" "$work" >"$log" 2>&1
      rc=$? ;;
    *)
      "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" "${dict[@]}" "$work" "$seeds" >"$log" 2>&1
      rc=$? ;;
  esac
  local found
  found="$(ls -t "$artifacts" 2>/dev/null | head -n 1)"
  if [ $rc -eq 0 ] && [ -z "$found" ]; then
    local runs
    runs="$(grep -o 'Done [0-9]* runs' "$log" | tail -n 1)"
    case "$mode" in
      replay) echo "ok      fuzz_$name ($(ls "$seeds" | wc -l) inputs replayed)" >"$out/$name.result" ;;
      merge) echo "ok      fuzz_$name (fuzz/corpus/$name holds $(ls "$seeds" | wc -l) inputs)" >"$out/$name.result" ;;
      *) echo "ok      fuzz_$name (${runs:-no run count}, corpus $(ls "$work" | wc -l))" >"$out/$name.result" ;;
    esac
  elif [ -n "$found" ]; then
    echo "FAILED  fuzz_$name: $artifacts$found (log $log)" >"$out/$name.result"
  else
    echo "FAILED  fuzz_$name: exit $rc without reproducer (log $log)" >"$out/$name.result"
  fi
}

rm -f "$out"/*.result
running=0
for name in "${targets[@]}"; do
  # Reproducers of an earlier run would count again.
  rm -rf "$out/$name/artifacts"
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for name in "${targets[@]}"; do
  line="$(cat "$out/$name.result" 2>/dev/null || echo "FAILED  fuzz_$name: no result")"
  echo "$line"
  case "$line" in FAILED*) failed=1 ;; esac
done
exit $failed
