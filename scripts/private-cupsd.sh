#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A CUPS scheduler of the print test's own, so that the test leaves the
# system's printing alone. cupsd runs in the foreground from a temporary
# folder with its own cupsd.conf and cups-files.conf, spool, logs, state and
# local socket, as CUPS's own test suite runs it, and holds one queue,
# PllTunerPDF: the Generic PDF Printer driver of cups-filters (the job's PDF
# passes through pdftopdf only) on a file: device, which this scheduler
# allows (FileDevice), so the last job lands in one PDF file. Works as root
# (jobs run as lp, as in the system's scheduler) and as any other user.
#
#   private-cupsd.sh start STATE   starts it and writes STATE, lines of
#                                  key=value: server (the socket, for
#                                  CUPS_SERVER), uri (the queue over that
#                                  socket, for ipptool), queue, out (the
#                                  PDF file), dir, pid; or skip=<reason>
#                                  when no private scheduler can be had
#   private-cupsd.sh stop STATE    stops it and removes its folder
#
# Both record what the system's scheduler holds (lpstat -r, -p, -a, -d, in
# the environment the tests got); stop fails when the printers, their
# states, the default destination or the scheduler's running state changed
# in between. With PLLTUNER_REQUIRE_PRINT_TESTS=1 (CI) start fails instead
# of skipping.
set -uo pipefail

QUEUE=PllTunerPDF
DRIVER=Generic-PDF_Printer-PDF.ppd
# lpadmin, lpinfo, cupsd and cupsaccept live in sbin, which Debian leaves
# out of an ordinary user's PATH.
export PATH=$PATH:/usr/sbin:/sbin

mode=${1:-}
state=${2:-}
if [[ ($mode != start && $mode != stop) || -z $state ]]; then
    echo "usage: $0 start|stop STATE" >&2
    exit 2
fi

value() { sed -n "s/^$1=//p" "$state" 2>/dev/null | head -n 1; }

# The system's printing as its clients see it. Only what a test could
# change counts: which printers there are, whether each is enabled and
# accepts jobs, the default, and whether the scheduler runs; not what they
# print meanwhile.
system_printing() {
    local out
    out=$(LC_ALL=C lpstat -r 2>&1)
    echo "lpstat -r: $out"
    LC_ALL=C lpstat -p 2>&1 | sed -E -n \
        -e 's/^printer ([^ ]+) (is idle|now printing[^.]*)\.  enabled since .*/printer \1 enabled/p' \
        -e 's/^printer ([^ ]+) disabled since .*/printer \1 disabled/p' \
        -e '/^lpstat:/p'
    LC_ALL=C lpstat -a 2>&1 | sed -E -e 's/ since .*//'
    LC_ALL=C lpstat -d 2>&1
}
# The same in full, for the log.
system_printing_raw() {
    for option in -r -p -a -d; do
        echo "\$ lpstat $option"
        LC_ALL=C lpstat "$option" 2>&1
    done
}

stop_scheduler() {
    local dir pid
    dir=$(value dir)
    pid=$(value pid)
    # Only the cupsd started on this folder, should the number have been
    # given to another process since.
    if [[ -n $pid && -n $dir ]] && { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$dir/"; then
        kill "$pid" 2>/dev/null
        for _ in $(seq 100); do
            [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* || ! -e /proc/$pid ]] && break
            sleep 0.1
        done
        if [[ -e /proc/$pid && $(ps -o stat= -p "$pid" 2>/dev/null) != Z* ]]; then
            echo "cupsd $pid did not stop on SIGTERM; killing it" >&2
            kill -KILL "$pid" 2>/dev/null
        fi
        echo "stopped the private cupsd (pid $pid)"
    fi
    if [[ -n $dir && -d $dir && $dir == */plltuner-cupsd.* ]]; then
        rm -rf "$dir"
    fi
}

if [[ $mode == stop ]]; then
    [[ -f $state ]] || { echo "no $state: nothing was started"; exit 0; }
    stop_scheduler
    status=0
    if [[ -f $state.system ]]; then
        after=$(system_printing)
        echo "The system's printing after the print tests:"
        system_printing_raw | sed 's/^/    /'
        if [[ $after != "$(cat "$state.system")" ]]; then
            echo "FAIL: the system's printing changed during the print tests:" >&2
            diff <(cat "$state.system") <(echo "$after") | sed 's/^/    /' >&2
            status=1
        else
            echo "The system's printers, their states and its default are as before."
        fi
    fi
    rm -f "$state" "$state.system"
    exit $status
fi

# start: a scheduler left from an interrupted run goes first.
[[ -f $state ]] && stop_scheduler >/dev/null
rm -f "$state" "$state.system"
system_printing >"$state.system"
echo "The system's printing before the print tests:"
system_printing_raw | sed 's/^/    /'

skip() {
    echo "skip=$*" >"$state"
    if [[ ${PLLTUNER_REQUIRE_PRINT_TESTS:-0} == 1 ]]; then
        echo "FAIL: no private print scheduler, and the print tests are required: $*" >&2
        exit 1
    fi
    echo "The print tests will be skipped: $*"
    exit 0
}

for tool in cupsd:cups-daemon lpadmin:cups-client lpinfo:cups-client lpstat:cups-client \
            ipptool:cups-ipp-utils pdftotext:poppler-utils pdfinfo:poppler-utils; do
    command -v "${tool%%:*}" >/dev/null ||
        skip "${tool%%:*} is not installed (Debian package ${tool#*:})"
done

# A short path: a local socket's name has room for 107 bytes.
tmp=${TMPDIR:-/tmp}
((${#tmp} < 60)) || tmp=/tmp
dir=$(mktemp -d "$tmp/plltuner-cupsd.XXXXXX") || skip "no temporary folder in $tmp"
# As root the jobs run as lp, which must reach the spool inside.
[[ $(id -u) -eq 0 ]] && chmod 0755 "$dir"
mkdir -p "$dir/spool/tmp" "$dir/log" "$dir/cache" "$dir/state" "$dir/out"
sock=$dir/sock
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
CONF
# The local socket only, no network, no sharing; anyone who can reach the
# socket may run every operation, so no password is asked for lpadmin.
cat >"$dir/cupsd.conf" <<CONF
Listen $sock
Browsing Off
WebInterface No
LogLevel info
PreserveJobHistory Yes
<Policy default>
  <Limit All>
    Order Allow,Deny
  </Limit>
</Policy>
CONF
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
pid=$!
{
    echo "dir=$dir"
    echo "pid=$pid"
} >"$state"

export CUPS_SERVER=$sock
for _ in $(seq 100); do
    LC_ALL=C lpstat -r 2>/dev/null | grep -q "is running" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
# Gives up on the private scheduler, with its last complaint.
fail_setup() {
    local complaint
    complaint=$(cat "$dir/log/cupsd.out" 2>/dev/null; grep -s '^E ' "$dir/log/error_log")
    complaint=$(grep . <<<"$complaint" | tail -n 1)
    stop_scheduler >/dev/null
    skip "$*${complaint:+ ($complaint)}"
}
LC_ALL=C lpstat -r 2>/dev/null | grep -q "is running" || fail_setup "cupsd did not come up"

model=$(lpinfo -m 2>/dev/null | awk -v driver="$DRIVER" '$1 ~ "/" driver "$" {print $1; exit}')
[[ -n $model ]] || fail_setup "no driver $DRIVER (Debian package cups-filters)"
# CUPS 2.4 warns that drivers are deprecated; the queue works all the same.
lpadmin -p "$QUEUE" -E -v "file:$dir/out/listing.pdf" -m "$model" 2>&1 |
    grep -v "deprecated" >&2
lpstat -p "$QUEUE" >/dev/null 2>&1 || fail_setup "lpadmin could not add $QUEUE"

{
    echo "server=$sock"
    echo "uri=ipp://${sock//\//%2F}/printers/$QUEUE"
    echo "queue=$QUEUE"
    echo "out=$dir/out/listing.pdf"
} >>"$state"
echo "A private cupsd (pid $pid) on $sock holds $QUEUE, printing to $dir/out/listing.pdf"
