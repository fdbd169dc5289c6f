#!/usr/bin/env bash
# run_peer_compare.sh -- times our cut of the 24-megapixel plasma picture
# (1,000 and 2,000 jigsaw pieces) next to the Palapeli slicer harness in the
# same sitting, on the same JPEG file, and prints one Markdown table.
#
#   bench/run_peer_compare.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR holds a Release build with ZE4_BENCH=ON (target ze4_bench).
# WORK_DIR (default ${TMPDIR:-/tmp}/palapeli-slicer) is the peer's: its
# pictures/pic24.jpg is the picture both programs cut. Knobs: RUNS (runs per
# row for both programs, default 5), PEER=0 skips the peer, SKIP_INSTALL as
# for the peer's run.sh. Each of our cases runs in its own process, so its
# peak is its own; the set-up is run on 1 CPU, 2 CPUs and all of them
# (taskset), which the pool follows as its thread count.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${1:?usage: $0 BUILD_DIR [WORK_DIR]}"
WORK_DIR="${2:-${TMPDIR:-/tmp}/palapeli-slicer}"
RUNS="${RUNS:-5}"
PEER_HARNESS="${PEER_HARNESS:-$HERE/../../shared/peers/palapeli-slicer/run.sh}"
BIN="$BUILD_DIR/bench/ze4_bench"
OUT="$WORK_DIR/ours"
mkdir -p "$OUT"

if [ "${PEER:-1}" = 1 ]; then
  WORK_DIR="$WORK_DIR" SLICERS="${SLICERS:-goldberg jigsaw}" RUNS="$RUNS" PNG_RUNS=0 \
    "$PEER_HARNESS" >"$WORK_DIR/peer_table.md" 2>"$WORK_DIR/peer_stderr.log"
fi
PIC="$WORK_DIR/pictures/pic24.jpg"
[ -s "$PIC" ] || { echo "no picture at $PIC (run the peer first)" >&2; exit 1; }

all="0-$(($(nproc) - 1))"
run_case() { # name filter cpus
  ZE4_BENCH_JPEG="$PIC" ZE4_BENCH_RUNS="$RUNS" QT_QPA_PLATFORM=offscreen \
    taskset -c "$3" "$BIN" --benchmark_filter="$2" --benchmark_format=json >"$OUT/$1.json" 2>"$OUT/$1.err"
}
for n in 1000 2000; do
  run_case "road_${n}_1" "BM_GameRoad/$n/" 0
  run_case "road_${n}_2" "BM_GameRoad/$n/" 0-1
  run_case "road_${n}_all" "BM_GameRoad/$n/" "$all"
  run_case "full_${n}_all" "BM_CutFullPicture/$n/" "$all"
done

python3 - "$OUT" "$WORK_DIR/results.txt" <<'EOF'
import json, os, statistics, sys
out, raw = sys.argv[1], sys.argv[2]
def ours(name):
    with open(os.path.join(out, name + ".json")) as f:
        b = json.load(f)["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit(name + ": " + b.get("error_message", "failed"))
    return b
peer = {}
if os.path.exists(raw):
    for line in open(raw):
        kv = dict(p.split("=", 1) for p in line.split() if "=" in p)
        if kv.get("pic") == "pic24.jpg" and "cut_ms" in kv:
            key = (kv.get("slicer"), int(kv.get("requested", 0)))
            peer.setdefault(key, []).append((float(kv["cut_ms"]), float(kv["peak_kb"]) / 1024))
passes = ["pass%d_ms" % i for i in range(1, 6)]
print("| case | pieces | picture ms | passes 1-5 ms | set-up ms 1 / 2 / all threads | speed-up 2 / all | bevel ms | total ms (all threads) | peak MB |")
print("|---|---|---|---|---|---|---|---|---|")
for n in (1000, 2000):
    r1, r2, ra = (ours("road_%d_%s" % (n, t)) for t in ("1", "2", "all"))
    s1, s2, sa = r1["setup_ms"], r2["setup_ms"], ra["setup_ms"]
    print("| road, 2560x1440 board | %d | %.0f | %s | %.1f / %.1f / %.1f (%d) | %.2f / %.2f | %.0f | %.0f | %.0f |" % (
        n, ra["picture_ms"], " / ".join("%.0f" % ra[p] for p in passes), s1, s2, sa, ra["threads"],
        s1 / s2 if s2 else 0, s1 / sa if sa else 0, ra["bevel_ms"], ra["total_ms"], ra["peak_MB"]))
    f = ours("full_%d_all" % n)
    print("| full 24 MP picture | %d | %.0f | %s | - / - / %.1f | - | %.0f | %.0f | %.0f |" % (
        n, f["picture_ms"], " / ".join("%.0f" % f[p] for p in passes), f["setup_ms"], f["bevel_ms"], f["total_ms"], f["peak_MB"]))
print()
print("| peer slicer | pieces | cut median ms | peak MB | our road median ms (all threads / 1 thread) | ratio peer cut / our road (all / 1) | our peak MB |")
print("|---|---|---|---|---|---|---|")
for (slicer, n), runs in sorted(peer.items()):
    if n not in (1000, 2000):
        continue
    cut = statistics.median(r[0] for r in runs)
    pk = max(r[1] for r in runs)
    ra, r1 = ours("road_%d_all" % n), ours("road_%d_1" % n)
    print("| %s | %d | %.0f | %.0f | %.0f / %.0f | %.1f / %.1f | %.0f |" % (
        slicer, n, cut, pk, ra["total_ms"], r1["total_ms"], cut / ra["total_ms"], cut / r1["total_ms"], ra["peak_MB"]))
EOF
