#!/usr/bin/env bash
# Installs what is missing, builds the optimised game (and the benchmarks),
# and starts it. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The folder is shared with scripts/test.sh, which runs the suite optimised in
# it: both configure it alike (tests on), so neither reconfigures the other's
# build; this script only builds what it starts. Clang builds both, as it
# builds this code in half the time gcc takes; both compile the libraries in
# groups (a unity build), as the test executables.
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release -DZE4_TESTS=ON -DZE4_BENCH=ON -DZE4_UNITY_LIBS=ON
cmake --build "$build" -j "$(nproc)" --target Tesselmarquin ze4_bench
exec "$build/program/Tesselmarquin" "$@"
