#!/usr/bin/env bash
# Installs what is missing, builds the optimised game (and the benchmarks),
# and starts it. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZE4_TESTS=OFF -DZE4_BENCH=ON
cmake --build "$build" -j "$(nproc)"
exec "$build/app/Tesselmarquin" "$@"
