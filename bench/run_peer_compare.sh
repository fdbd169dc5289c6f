#!/usr/bin/env bash
# run_peer_compare.sh -- times the game's road from the 24-megapixel plasma
# picture to pieces ready to draw against its floor, the picture's decode at
# the scale the road decodes at, and against the Palapeli slicer's load and
# cut, in one sitting on the same JPEG file; prints Markdown tables.
#
#   bench/run_peer_compare.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR holds a Release build with ZE4_BENCH=ON (target ze4_bench).
# WORK_DIR (default ${TMPDIR:-/tmp}/palapeli-slicer) is the peer's: the peer's
# run.sh builds its harness there and makes pictures/pic24.jpg, the picture
# all three cut or decode.
#
# Every run is a process of its own that loads the picture once, so neither
# program has an earlier load to warm its heap, its threads or its caches
# (the file itself sits in the page cache for all alike), and each peak is
# its own. The runs take turns, run 1 of every row, then run 2 and so on, so
# that a noisy spell of the machine hits every row alike:
#   road N      BM_GameRoad/N, one iteration: the puzzle file read, its
#               picture decoded and scaled to a 2,560 x 1,440 board, the
#               cut, the set-up and the bevels (its total_ms and peak_MB)
#   floor       djpeg -scale 1/2 of the file: the 6,000 x 4,000 picture
#               decoded at 3,000 x 2,000, the smallest scale at or above the
#               2,160 x 1,440 the board shows, which the road decodes at
#               (the process's wall time and peak)
#   peer S N    the peer's palaslice with slicer S for N pieces: its load_ms
#               plus cut_ms and its peak_kb
# Knobs: RUNS (runs per row, default 5), COUNTS (default "2000 10000"),
# SLICERS (default "goldberg jigsaw"; Goldberg delivers at most 2,000
# pieces, so above that only the others run), PEER=0 skips the peer,
# SKIP_INSTALL as for the peer's run.sh.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${1:?usage: $0 BUILD_DIR [WORK_DIR]}"
WORK_DIR="${2:-${TMPDIR:-/tmp}/palapeli-slicer}"
RUNS="${RUNS:-5}"
COUNTS="${COUNTS:-2000 10000}"
SLICERS="${SLICERS:-goldberg jigsaw}"
PEER="${PEER:-1}"
# The peer's harness lies in the shared folder beside the repository, or
# beside the folder of work trees that holds it.
if [ -z "${PEER_HARNESS:-}" ]; then
  for up in ../.. ../../..; do
    PEER_HARNESS="$HERE/$up/shared/peers/palapeli-slicer/run.sh"
    [ -x "$PEER_HARNESS" ] && break
  done
fi
BIN="$BUILD_DIR/bench/ze4_bench"
OUT="$WORK_DIR/ours"
RAW="$OUT/runs.txt"
mkdir -p "$OUT"

if [ "${SKIP_INSTALL:-0}" != 1 ] && ! command -v djpeg >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libjpeg-turbo-progs >&2
fi

# No runs of its own: the peer's harness only builds palaslice and makes the
# pictures, the same bytes every time.
WORK_DIR="$WORK_DIR" RUNS=0 PNG_RUNS=0 SLICERS="$SLICERS" "$PEER_HARNESS" >/dev/null 2>"$WORK_DIR/peer_stderr.log"
PIC="$WORK_DIR/pictures/pic24.jpg"
PALASLICE="$WORK_DIR/build/palaslice"
[ -s "$PIC" ] || { echo "no picture at $PIC" >&2; exit 1; }
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$WORK_DIR/xdg-runtime}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

road() { # run pieces
  ZE4_BENCH_JPEG="$PIC" ZE4_BENCH_RUNS=1 QT_QPA_PLATFORM=offscreen \
    "$BIN" --benchmark_filter="BM_GameRoad/$2/" --benchmark_format=json >"$OUT/road.json" 2>"$OUT/road.err"
  python3 - "$OUT/road.json" "$1" "$2" >>"$RAW" <<'EOF'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
if b.get("error_occurred"):
    sys.exit("road %s: %s" % (sys.argv[3], b.get("error_message", "failed")))
phases = " ".join("%s=%.1f" % (k, b[k]) for k in (
    "picture_ms", "pass1_ms", "pass2_ms", "pass3_ms", "pass4_ms", "pass5_ms", "setup_ms", "bevel_ms"))
print("what=road run=%s pieces=%s ms=%.1f peak_MB=%.1f threads=%d %s" % (
    sys.argv[2], sys.argv[3], b["total_ms"], b["peak_MB"], b["threads"], phases))
EOF
}

floor() { # run
  # The clock is read by the shell itself: a command started to read it
  # would count its own start in the figure.
  local start=$EPOCHREALTIME end
  /usr/bin/time -f '%M' -o "$OUT/floor.time" djpeg -scale 1/2 -outfile /dev/null "$PIC"
  end=$EPOCHREALTIME
  echo "what=floor run=$1 ms=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.1f", (b - a) * 1000}') peak_MB=$(awk '{printf "%.1f", $1 / 1024}' "$OUT/floor.time")" >>"$RAW"
}

peer() { # run slicer pieces
  local line
  line="$("$PALASLICE" --slicer "$2" --image "$PIC" --pieces "$3" 2>>"$WORK_DIR/peer_stderr.log")"
  echo "what=peer run=$1 slicer=$2 asked=$3 $line" >>"$RAW"
}

: >"$RAW"
for run in $(seq 1 "$RUNS"); do
  echo ">> run $run of $RUNS" >&2
  floor "$run"
  for n in $COUNTS; do
    road "$run" "$n"
    if [ "$PEER" = 1 ]; then
      for s in $SLICERS; do
        [ "$s" = goldberg ] && [ "$n" -gt 2000 ] && continue
        peer "$run" "$s" "$n"
      done
    fi
  done
done

python3 - "$RAW" "$COUNTS" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'EOF'
import statistics, sys
raw, counts, cpus, load = sys.argv[1], [int(c) for c in sys.argv[2].split()], sys.argv[3], sys.argv[4]
rows = [dict(p.split("=", 1) for p in line.split() if "=" in p) for line in open(raw)]
def runs(**match):
    return sorted((r for r in rows if all(r.get(k) == str(v) for k, v in match.items())), key=lambda r: int(r["run"]))
def figs(values):
    return "%.0f / %.0f" % (min(values), statistics.median(values))
def paired(a, b):
    # Run by run, so that a spell of load hits both sides of a ratio.
    byrun = {r["run"]: r for r in b}
    return [x for x in ((float(r["ms"]), float(byrun[r["run"]]["ms"])) for r in a if r["run"] in byrun)]
goal = {2000: "1.5 (ambitious 1.25)", 10000: "2.5"}
floor = runs(what="floor")
print("Runs per row: %d, each its own process, interleaved; %s CPUs; load average at the end %s." % (len(floor), cpus, load))
print()
print("| pieces | road min / median ms | floor (djpeg -scale 1/2) min / median ms | road / floor, median of runs (min) | goal | road peak MB | floor peak MB |")
print("|---|---|---|---|---|---|---|")
for n in counts:
    road = runs(what="road", pieces=n)
    pairs = paired(road, floor)
    ratios = [a / b for a, b in pairs]
    print("| %d | %s | %s | %.2f (%.2f) | %s | %.0f | %.0f |" % (
        n, figs([float(r["ms"]) for r in road]), figs([float(r["ms"]) for r in floor]),
        statistics.median(ratios), min(ratios), goal.get(n, "-"),
        statistics.median(float(r["peak_MB"]) for r in road), statistics.median(float(r["peak_MB"]) for r in floor)))
print()
print("| pieces | picture ms | passes 1-5 ms | set-up ms | bevel ms | threads |")
print("|---|---|---|---|---|---|")
for n in counts:
    road = runs(what="road", pieces=n)
    med = lambda k: statistics.median(float(r[k]) for r in road)
    print("| %d | %.0f | %s | %.0f | %.0f | %s |" % (
        n, med("picture_ms"), " / ".join("%.0f" % med("pass%d_ms" % p) for p in range(1, 6)),
        med("setup_ms"), med("bevel_ms"), road[0]["threads"]))
peer = [r for r in rows if r.get("what") == "peer" and "cut_ms" in r]
if peer:
    for r in peer:
        r["ms"] = str(float(r["load_ms"]) + float(r["cut_ms"]))
    print()
    print("| peer slicer | pieces asked / delivered | peer load + cut min / median ms | peer peak MB | our road min / median ms | peer / road, median of runs (min) | our peak MB |")
    print("|---|---|---|---|---|---|---|")
    for s in sorted({r["slicer"] for r in peer}):
        for n in counts:
            theirs = runs(what="peer", slicer=s, asked=n)
            theirs = [r for r in theirs if "cut_ms" in r]
            if not theirs:
                continue
            for r in theirs:
                r["ms"] = str(float(r["load_ms"]) + float(r["cut_ms"]))
            road = runs(what="road", pieces=n)
            ratios = [a / b for a, b in paired(theirs, road)]
            print("| %s | %d / %s | %s | %.0f | %s | %.2f (%.2f) | %.0f |" % (
                s, n, "/".join(sorted({r.get("pieces", "?") for r in theirs})),
                figs([float(r["ms"]) for r in theirs]), max(float(r["peak_kb"]) for r in theirs) / 1024,
                figs([float(r["ms"]) for r in road]), statistics.median(ratios), min(ratios),
                max(float(r["peak_MB"]) for r in road)))
print()
print("road = the game's load of the puzzle file to pieces ready to draw, in its own process;")
print("floor = wall time of the djpeg process; peer = palaslice's load_ms + cut_ms; peaks are each process's high-water mark.")
EOF
