#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# What `make run` and `make test` install on a machine that has none of the
# packages: stand-ins for dpkg-query (nothing installed), apt-get (records
# what it is asked for), sudo, cmake and ctest run the real Makefile and
# install script. `make run` gets the build tools and Qt; the tests' tools
# come with `make test` only.
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/build"
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub dpkg-query 'exit 1'
stub apt-get '[ "$1" = install ] && echo "$*" >>"$APT_LOG"; exit 0'
stub sudo 'exec "$@"'
stub cmake 'exit 0'
stub ctest 'exit 0'
stub nproc 'echo 1'
printf '#!/bin/sh\nexit 0\n' >"$work/build/plltuner" # what make run starts
chmod +x "$work/build/plltuner"
export PATH="$work/bin:$PATH"
# Run from `make test`, the outer make's variables (SANITIZE=1) would reach
# these runs through the environment.
unset MAKEFLAGS MAKELEVEL MFLAGS

installed_by() {
    export APT_LOG="$work/$1.log"
    : >"$APT_LOG"
    make -s -C "$source_dir" "$1" BUILD="$work/build" >/dev/null
    tr ' ' '\n' <"$APT_LOG" | grep -v '^-' | grep -v '^install$' | sort -u
}

installed_by run >"$work/run.list"
installed_by test >"$work/test.list"

status=0
expect() { # target, package, "yes" or "no"
    if grep -qx "$2" "$work/$1.list"; then got=yes; else got=no; fi
    if [[ $got != "$3" ]]; then
        echo "make $1: $2 installed: $got, expected $3"
        status=1
    fi
}

for package in build-essential cmake qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev \
    qt6-tools-dev qt6-l10n-tools; do
    expect run "$package" yes
    expect test "$package" yes
done
for package in cups cups-client cups-ipp-utils poppler-utils sigrok-cli libhamlib-utils xvfb xauth \
    libxcb1-dev python3-minimal clang python3-pyatspi at-spi2-core dbus-x11; do
    expect run "$package" no
    expect test "$package" yes
done
exit $status
