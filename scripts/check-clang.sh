#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Compiles every source file of the program with clang, syntax only, with
# the flags the build gives GCC (from the build's compile_commands.json):
# GCC accepts some templates that clang, rightly, refuses, and the fuzz
# targets and any clang user build on them. Warnings are errors, as the
# build is warning-free. The build must have run, so that the moc output
# the sources include is there.
#
# Usage: scripts/check-clang.sh BUILD_DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: scripts/check-clang.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
cxx=${CLANGXX:-clang++}
command -v "$cxx" >/dev/null || { echo "check-clang: $cxx is not installed" >&2; exit 1; }

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# One line per source file under src/: the file, then its flags, with GCC's
# precompiled header (clang cannot read it), the object file and -c left
# out.
python3 - "$build/compile_commands.json" "$PWD/src/" >"$log/commands" <<'EOF'
import json, shlex, sys
entries, src = json.load(open(sys.argv[1])), sys.argv[2]
for e in sorted(entries, key=lambda e: e["file"]):
    if not e["file"].startswith(src):
        continue
    words = shlex.split(e["command"])[1:]
    flags, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w in ("-o", "-include"):
            skip = True
        elif w in ("-c", e["file"], "-Winvalid-pch"):
            pass
        else:
            flags.append(w)
    print(e["file"] + "\t" + " ".join(shlex.quote(f) for f in flags))
EOF

report() { echo "$log/$(basename "$1").txt"; }
compile() {
    local file=$1 flags=$2
    eval "set -- $flags"
    "$cxx" "$@" -fsyntax-only -Werror "$file" >"$(report "$file")" 2>&1 || echo "$file" >>"$log/failed"
}
count=0
start=$SECONDS
while IFS=$'\t' read -r file flags; do
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    compile "$file" "$flags" &
    count=$((count + 1))
done <"$log/commands"
wait

if ((count == 0)); then
    echo "check-clang: no source file in $build/compile_commands.json" >&2
    exit 1
fi
if [[ -s "$log/failed" ]]; then
    while read -r file; do
        echo "== $file"
        cat "$(report "$file")"
    done < <(sort "$log/failed")
    echo "check-clang: $(wc -l <"$log/failed") of $count files fail to compile with $cxx" >&2
    exit 1
fi
echo "check-clang: all $count source files compile with $cxx ($("$cxx" -dumpversion))" \
     "in $((SECONDS - start)) s"
