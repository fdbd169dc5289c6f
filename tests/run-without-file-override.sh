#!/bin/sh
# Runs a test without root's power to read and write every file whatever its
# bits say, so that a folder or file a test protects stays protected. An
# ordinary account has no such power: the command runs as it is.
if [ "$(id -u)" = 0 ]; then
  exec setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
fi
exec "$@"
