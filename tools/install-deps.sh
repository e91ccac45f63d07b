#!/usr/bin/env bash
# Installs the Debian packages Panelyx needs to build and test; quick when everything is present.
# scdoc makes the man pages, python3 the package's changelog; man-db, lintian, appstream and
# desktop-file-utils check what the package installs.
# Usage: tools/install-deps.sh [--look|--fuzz]   (--look adds what is needed to screenshot the
# program, --fuzz the compiler for the fuzz targets)
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqcustomplot-dev
      libgl-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-qpa-plugins fonts-dejavu-core
      gettext qt6-translations-l10n fonts-wqy-zenhei dpkg-dev file desktop-file-utils
      python3 scdoc man-db lintian appstream
      gcc-avr avr-libc arduino-core-avr qemu-system-misc
      gcc-arm-none-eabi libnewlib-arm-none-eabi qemu-system-arm
      pkg-config libmosquitto-dev mosquitto mosquitto-clients openssl)
if [ "${1:-}" = "--look" ]; then
    pkgs+=(xvfb xauth imagemagick xdotool)
elif [ "${1:-}" = "--fuzz" ]; then
    pkgs+=(clang)
fi
missing=()
for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
