#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that building and running the program need
# ("run"), and with "test" (the default) also those the tests need. Does
# nothing when every package is already there.
#   scripts/install-deps.sh [run|test]
set -euo pipefail

group=${1:-test}
packages=(
    build-essential cmake
    qt6-base-dev qt6-serialport-dev
    qt6-qpa-plugins libgl-dev
    qt6-tools-dev qt6-l10n-tools  # the English catalogue, built into the program
    fonts-liberation fonts-dejavu-core  # the window's design fonts or their metric twins
)
case "$group" in
run) ;;
test)
    packages+=(
        xvfb xauth libxcb1-dev  # a real X server for the window tests, and reading what it was told
        cups cups-client cups-ipp-utils poppler-utils  # printing; its test's private scheduler and PDF queue
        sigrok-cli libhamlib-utils  # reference reader of our traces, reference rigctl client
        python3-minimal  # compiles our sigrok decoders in their test
        clang  # a second compiler over the sources, syntax only
        python3-pyatspi at-spi2-core dbus-x11  # the window as a screen reader sees it
    )
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
# Extra groups, asked for by `make` targets through DEPS_EXTRA.
if [[ -n "${DEPS_EXTRA:-}" ]]; then
    read -r -a extra <<<"$DEPS_EXTRA"
    packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
