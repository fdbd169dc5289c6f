#!/usr/bin/env bash
# readme_table.sh -- the figures of the README's benchmark table, all in one
# sitting on one machine, printed as a Markdown table with a line naming the
# machine.
#
#   bench/readme_table.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR (default build) is the Release build scripts/run.sh makes, with
# bench/ze4_bench and program/Tesselmarquin in it; nothing is built here.
# WORK_DIR (default ${TMPDIR:-/tmp}/palapeli-slicer) is the peer's, as for
# bench/run_peer_compare.sh: the peer's palaslice and pictures/pic24.jpg,
# the 6,000 x 4,000 plasma JPEG every figure below that reads a JPEG reads.
# The raw runs and the JSON of every benchmark stay in WORK_DIR/readme.
#
# The figures, each a median:
#   road 1,000 and 10,000   BM_GameRoad, the puzzle file to pieces ready to
#                           draw on a 2,560 x 1,440 board, each load its own
#                           process, in turns with the decode floor
#                           (djpeg -scale 1/2) and the peer's load and cut,
#                           so a cold start counts for all alike
#                           (bench/run_peer_compare.sh does these runs)
#   drag frame              BM_SpriteTrackFrame with 10,000 pieces on the boards
#   drop                    BM_DropOnGroup at 10,000 pieces, into the room the
#                           group's picture keeps and into a new picture,
#                           the latter beside its floor BM_DropFloor
#   gallery first paint     BM_GalleryWindowFirstPaint, a shelf of 1,000 puzzles
#   catalogue rebuild       BM_CatalogueRebuild, 1,000 puzzles in five shelves
#   puzzle file             BM_PuzzleWriterStages from the same 24-megapixel
#                           JPEG, whose decode the floor also is
# The benchmarks that need an application of their own, or would start warm
# from another's heap, each run in a process of their own; the steady ones
# (a drag frame, a drop) repeat in theirs.
# Knobs: RUNS (cold runs of the road, the floor and the peer, default 5),
# REPS (repetitions of the others, default 5), SKIP_INSTALL as for
# bench/run_peer_compare.sh.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="$(cd "${1:-$HERE/../build}" && pwd)"
WORK_DIR="${2:-${TMPDIR:-/tmp}/palapeli-slicer}"
RUNS="${RUNS:-5}"
REPS="${REPS:-5}"
BIN="$BUILD_DIR/bench/ze4_bench"
OUT="$WORK_DIR/readme"

[ -x "$BIN" ] || { echo "no $BIN: build it first (scripts/run.sh)" >&2; exit 1; }
[ -x "$BUILD_DIR/program/Tesselmarquin" ] || { echo "no program in $BUILD_DIR: build it first (scripts/run.sh)" >&2; exit 1; }
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null)"
[ "$build_type" = Release ] || { echo "$BUILD_DIR is a '$build_type' build, not Release" >&2; exit 1; }
mkdir -p "$OUT"
rm -f "$OUT"/*.json "$OUT"/*.err

started=$EPOCHSECONDS
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"

# The road, the floor and the peer, cold and in turns. The peer's Goldberg
# slicer delivers at most 2,000 pieces, so at 10,000 only its jigsaw cuts.
echo ">> road, floor and peer, $RUNS runs each" >&2
RUNS="$RUNS" COUNTS="1000 10000" SLICERS="goldberg jigsaw" \
  "$HERE/run_peer_compare.sh" "$BUILD_DIR" "$WORK_DIR" >"$OUT/peer_compare.md"
cp "$WORK_DIR/ours/runs.txt" "$OUT/road_runs.txt"
PIC="$WORK_DIR/pictures/pic24.jpg"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$WORK_DIR/xdg-runtime}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

bench() { # name filter [VAR=value...]: one process, REPS repetitions
  local name="$1" filter="$2"
  shift 2
  echo ">> $name" >&2
  env QT_QPA_PLATFORM=offscreen "$@" "$BIN" --benchmark_filter="$filter" \
    --benchmark_repetitions="$REPS" --benchmark_format=json >"$OUT/$name.json" 2>"$OUT/$name.err" ||
    echo "   $name ended with status $?, see $OUT/$name.err" >&2
}

bench drag '^BM_SpriteTrackFrame/pieces:10000$'
bench drop '^BM_DropOnGroup/10000/[01]/|^BM_DropFloor/10000/'
bench gallery '^BM_GalleryWindowFirstPaint/'
bench rebuild '^BM_CatalogueRebuild/'
bench writer '^BM_PuzzleWriterStages$' ZE4_BENCH_JPEG="$PIC"

took=$((EPOCHSECONDS - started))
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"

cpu="$(lscpu 2>/dev/null | sed -n 's/^Model name:[[:space:]]*//p' | head -1)"
[ -n "$cpu" ] || cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
cores="$(lscpu -p=CORE,SOCKET 2>/dev/null | grep -v '^#' | sort -u | wc -l)"
[ "$cores" -gt 0 ] || cores="?"
mem_gib="$(awk '/^MemTotal:/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)"
machine="$cpu, $cores cores / $(nproc) threads, $mem_gib GiB memory, $(uname -sr)"

python3 - "$OUT" "$RUNS" "$REPS" "$machine" "$(date -u '+%Y-%m-%d %H:%M UTC')" "$took" "$load_start" "$load_end" <<'EOF'
import json, os, statistics, sys

out, runs, reps, machine, when, took, load_start, load_end = sys.argv[1:9]
median = statistics.median

# The cold runs: one line of key=value fields per run.
rows = [dict(p.split("=", 1) for p in line.split() if "=" in p) for line in open(os.path.join(out, "road_runs.txt"))]

def cold(**match):
    return [r for r in rows if all(r.get(k) == str(v) for k, v in match.items())]

def ms_of(r):
    return float(r["load_ms"]) + float(r["cut_ms"]) if r["what"] == "peer" else float(r["ms"])

def by_run(rs):
    return {r["run"]: ms_of(r) for r in rs}

def fmt(v):
    return "{:,.0f}".format(v) if v >= 100 else "%.1f" % v if v >= 1 else "%.2f" % v

floor = by_run(cold(what="floor"))

def road_row(n, goal):
    road = by_run(cold(what="road", pieces=n))
    if not road:
        return ("the road from a 24-megapixel JPEG to %s pieces" % format(n, ","), "failed, see road.err", "-", "ms")
    ref = []
    # Ratios run by run, so that a spell of load hits both sides alike.
    ratios = [road[k] / floor[k] for k in road if k in floor]
    if ratios:
        ref.append("floor (djpeg -scale 1/2) %s" % fmt(median(floor.values())))
        ref.append("road / floor %.2f%s" % (median(ratios), ", goal at most %s" % goal if goal else ""))
    for slicer in ("goldberg", "jigsaw"):
        peer = by_run(r for r in cold(what="peer", slicer=slicer, asked=n) if "cut_ms" in r)
        if peer:
            got = "/".join(sorted({format(int(r["pieces"]), ",") for r in cold(what="peer", slicer=slicer, asked=n)
                                   if r.get("pieces", "").isdigit()}))
            times = [peer[k] / road[k] for k in peer if k in road]
            ref.append("peer %s %s (%s pieces, %.2f x ours)" % (slicer, fmt(median(peer.values())), got, median(times)))
    return ("the road from a 24-megapixel JPEG to %s pieces (cold, %d runs)" % (format(n, ","), len(road)),
            fmt(median(road.values())), "; ".join(ref), "ms")

def load(name):
    try:
        return json.load(open(os.path.join(out, name + ".json")))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return []

def runs_of(name, prefix):
    return [b for b in load(name) if b.get("run_type", "iteration") == "iteration" and b["name"].startswith(prefix)]

def figure(name, prefix, key=None, scale=1.0):
    """The median over the repetitions of the real time or a counter; the
    error text when no repetition gave one."""
    bs = runs_of(name, prefix)
    good = [b for b in bs if not b.get("error_occurred")]
    if not good:
        why = next((b.get("error_message") for b in bs if b.get("error_occurred")), None)
        return None, "failed: %s" % (why or "no result, see %s.err" % name)
    values = [float(b[key] if key else b["real_time"]) * scale for b in good]
    note = "" if len(good) == len(bs) else " (%d of %d repetitions failed: %s)" % (
        len(bs) - len(good), len(bs), next(b.get("error_message") for b in bs if b.get("error_occurred")))
    return median(values), fmt(median(values)) + note

table = [road_row(1000, None), road_row(10000, "2.5")]

_, drag = figure("drag", "BM_SpriteTrackFrame/pieces:10000")
table.append(("a drag frame over 10,000 pieces on three boards", drag, "a 60 Hz frame: 16.7", "ms"))

_, room = figure("drop", "BM_DropOnGroup/10000/1/", "median_ms")
table.append(("a drop at 10,000 pieces: one piece on a group of 9,920, into its picture's room", room, "-", "ms"))
_, grown = figure("drop", "BM_DropOnGroup/10000/0/", "median_ms")
_, dfloor = figure("drop", "BM_DropFloor/10000/", "median_ms")
table.append(("the same drop when the group's picture has no room left", grown,
              "floor (a new group picture, the old one copied in) %s" % dfloor, "ms"))

_, paint = figure("gallery", "BM_GalleryWindowFirstPaint", "median_ms")
table.append(("the gallery's first paint of a shelf of 1,000 puzzles", paint, "limit 200", "ms"))

_, rebuild = figure("rebuild", "BM_CatalogueRebuild")
table.append(("the catalogue rebuilt from 1,000 puzzles in five shelves", rebuild, "limit 3,000", "ms"))

writer, made = figure("writer", "BM_PuzzleWriterStages")
stages = runs_of("writer", "BM_PuzzleWriterStages")
stages = [b for b in stages if not b.get("error_occurred")]
ref = "decode floor (djpeg -scale 1/2) %s" % fmt(median(floor.values())) if floor else "-"
if stages:
    ref += "; of ours: " + ", ".join("%s %s" % (k[:-3], fmt(median(float(b[k]) for b in stages)))
                                     for k in ("decode_ms", "digest_ms", "encode_ms", "cipher_ms", "write_ms"))
table.append(("a puzzle file made from a 24-megapixel JPEG (decoded to 2,000 x 1,333, encoded, written)", made, ref, "ms"))

print("| figure | ours (median) | reference | unit |")
print("|---|---|---|---|")
for row in table:
    print("| %s |" % " | ".join(row))
print()
print("Measured %s on %s; the road, the floor and the peer %s runs each, every one its own process, in turns; "
      "the others the median of %s repetitions; %s s in all, load average %s at the start, %s at the end."
      % (when, machine, runs, reps, took, load_start, load_end))
EOF
echo ">> the runs, the benchmarks' JSON and the road's detail tables (peer_compare.md) are in $OUT" >&2
