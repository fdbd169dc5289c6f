#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Quick when all is there.
# clang builds the fuzz targets; libclang-rt-14-dev holds clang's libFuzzer and
# sanitizer runtimes (libclang_rt.fuzzer, .asan, .ubsan); lld links the many
# test and fuzz executables in less than half the default linker's time.
# The sound tests play into a PulseAudio server of their own with a sink
# that is no device (pulseaudio), and ask it for its streams (pactl).
# A gift puzzle sent by e-mail goes to the mail program through xdg-email
# (xdg-utils).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins qt5-image-formats-plugins
  zlib1g-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth imagemagick fonts-liberation fonts-dejavu-core
  pulseaudio pulseaudio-utils
  xdg-utils
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
