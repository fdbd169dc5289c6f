#!/bin/sh
# The program's smoke check as a new user meets it: a fresh home folder, no
# display and no platform chosen. The program must start, end by itself and
# answer 0. Usage: smoke-run.sh PROGRAM
set -u
home=$(mktemp -d) || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
  -u XDG_DATA_DIRS -u XDG_CACHE_HOME HOME="$home" "$1" --smoke
code=$?
rm -rf "$home"
exit $code
