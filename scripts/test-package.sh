#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the Debian package that `make package` made with lintian (any error
# or warning fails; info, pedantic and experimental tags are shown), installs
# it on this machine, checks what a user gets from it, and removes it again
# (also when a check fails).
# Root rights through sudo when not root. Refuses to run when plltuner is
# installed already: removing it at the end would take the user's copy.
#
# Usage: scripts/test-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: $0 BUILD_DIR}
DEPS_EXTRA="lintian desktop-file-utils appstream man-db" scripts/install-deps.sh

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi

debs=("$build"/plltuner_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "test-package: expected one plltuner_*.deb in $build (make package)" >&2
    exit 1
fi
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)

if dpkg-query -W -f='${Status}' plltuner 2>/dev/null | grep -q "install ok installed"; then
    echo "test-package: plltuner is installed on this machine; remove it first" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# lintian as Debian's archive runs it on an upload. Its note about running
# as root is left out.
out=$(lintian --fail-on error,warning --display-info --pedantic --display-experimental \
    --tag-display-limit 0 "$deb" 2>&1) && status=0 || status=$?
out=$(grep -v '^running with root privileges is not recommended!$' <<<"$out" || true)
if ((status == 0)); then
    pass "lintian: no error or warning${out:+; it says:}"
    [[ -z $out ]] || sed 's/^/    /' <<<"$out"
else
    fail "lintian:"$'\n'"$out"
fi

man_page=/usr/share/man/man1/plltuner.1.gz
# Minimal Debian systems (container images) keep dpkg from unpacking manual
# pages through path-exclude rules in /etc/dpkg/dpkg.cfg.d/. A user there
# gets no manual page from any package; to check ours the test lets dpkg
# unpack it all the same, and says so.
dpkg_options=()
if grep -rqs '^path-exclude' /etc/dpkg/dpkg.cfg.d/; then
    echo "note: this machine's dpkg excludes paths ($(grep -rhs '^path-exclude' \
        /etc/dpkg/dpkg.cfg.d/ | awk '{print $2}' | paste -sd ' ')); the test installs" \
        "$man_page anyway"
    dpkg_options=(-o "DPkg::Options::=--path-include=$man_page")
fi

remove() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q plltuner >/dev/null
    if dpkg-query -W -f='${Status}' plltuner 2>/dev/null | grep -q "install ok installed"; then
        echo "test-package: plltuner could not be removed" >&2
        exit 1
    fi
    echo "removed plltuner again"
}
trap remove EXIT

echo "Installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${dpkg_options[@]}" "$deb" >/dev/null

# The installed program, from a terminal without a display: these options
# need none.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/plltuner "$@"; }

out=$(run --version 2>&1) && [[ $out == "plltuner $version" ]] &&
    pass "plltuner --version: $out" || fail "plltuner --version said '$out', the package is $version"
out=$(run --help 2>&1) && [[ $out == *"--port <device>"* && $out == *"--list-ports"* ]] &&
    pass "plltuner --help" || fail "plltuner --help: $out"
out=$(run --list-ports 2>&1) && pass "plltuner --list-ports: ${out//$'\n'/; }" ||
    fail "plltuner --list-ports: $out"

# The manual page, found as `man plltuner` finds it, and rendered without
# a warning from groff (as lintian checks manual pages).
out=$(man -w plltuner 2>&1) && [[ $out == "$man_page" ]] && pass "man -w plltuner: $out" ||
    fail "man -w plltuner: $out"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null) &&
    [[ -z $warnings ]] && pass "manual page renders without warnings" ||
    fail "manual page: $warnings"

desktop=/usr/share/applications/io.github.plltuner.PllTuner.desktop
# Its hints too: each says what the file could say better.
out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]] && pass "desktop-file-validate" ||
    fail "desktop-file-validate: $out"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f /usr/share/icons/hicolor/scalable/apps/$icon.svg ]] && pass "icon $icon in hicolor" ||
    fail "the desktop file's icon $icon is not in the hicolor theme"

metainfo=/usr/share/metainfo/io.github.plltuner.PllTuner.metainfo.xml
# Anything above pedantic fails (--strict); the pedantic notes are shown.
out=$(appstreamcli validate --no-net --strict --pedantic "$metainfo" 2>&1 | grep -v '^$'
    exit "${PIPESTATUS[0]}") &&
    pass "appstreamcli validate --strict --pedantic: ${out//$'\n'/; }" ||
    fail "appstreamcli validate --strict --pedantic: $out"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ -f /usr/share/applications/$launchable ]] && pass "metainfo launches $launchable" ||
    fail "the metainfo's launchable $launchable is not installed"

# The changelog and the AppStream releases made from it name this version
# first.
doc=/usr/share/doc/plltuner
out=$(zcat "$doc/changelog.gz" 2>/dev/null | head -n 1) && [[ $out == "plltuner ($version) "* ]] &&
    pass "changelog.gz: $out" || fail "changelog.gz does not start with $version: '$out'"
out=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo") &&
    [[ $out == "<release version=\"$version\"" ]] && pass "metainfo's newest release: $version" ||
    fail "the metainfo's newest release is not $version: '$out'"
grep -qs '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" && pass "copyright in the machine-readable format" ||
    fail "$doc/copyright is missing or not machine-readable"

[[ -s /usr/share/plltuner/radiosta.txt ]] && pass "sample station list" ||
    fail "no /usr/share/plltuner/radiosta.txt"

# sigrok finds the decoders where the package put them, with no
# SIGROKDECODE_DIR.
for decoder in saa1057 lm7001; do
    out=$(env -u SIGROKDECODE_DIR sigrok-cli -P "$decoder" --show 2>&1) &&
        [[ $out == *"ID: $decoder"* ]] && pass "sigrok-cli finds decoder $decoder" ||
        fail "sigrok-cli -P $decoder --show: $out"
done

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6serialport6* && $depends == *libqt6widgets6* ]] &&
    pass "Depends: $depends" || fail "Depends lacks the Qt libraries: '$depends'"

if ((failures > 0)); then
    echo "test-package: $failures checks failed" >&2
    exit 1
fi
echo "test-package: all checks passed"
