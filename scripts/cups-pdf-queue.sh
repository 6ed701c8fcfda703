#!/usr/bin/env bash
# Makes a CUPS queue that prints into PDF files, for the printing test.
# Installs CUPS and cups-pdf when they are missing and we are root, starts the
# scheduler when it is not running (there is no service manager in CI), adds
# the queue and lets it accept jobs.
# On success prints "queue=<name>" and "out=<folder of the PDF files>" and
# exits 0; when printing cannot be set up prints the reason on stderr and
# exits 77, so that the test reports itself skipped.
set -uo pipefail

QUEUE=PllTunerPDF
OUT=/var/spool/cups-pdf/$QUEUE
PACKAGES=(cups cups-client cups-ipp-utils printer-driver-cups-pdf poppler-utils)

skip() {
    echo "$*" >&2
    exit 77
}

root=0
[[ $(id -u) -eq 0 ]] && root=1

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    [[ $root -eq 1 ]] || skip "not installed: ${missing[*]} (and not root to install them)"
    command -v apt-get >/dev/null || skip "not installed: ${missing[*]} (no apt-get)"
    export DEBIAN_FRONTEND=noninteractive
    if ! timeout 300 apt-get install -y -q --no-install-recommends "${missing[@]}" >&2; then
        timeout 120 apt-get update -q >&2
        timeout 300 apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
            skip "could not install ${missing[*]}"
    fi
fi

scheduler_up() { lpstat -r 2>/dev/null | grep -q "is running"; }
if ! scheduler_up; then
    [[ $root -eq 1 ]] || skip "the CUPS scheduler is not running (and not root to start it)"
    # cupsd detaches by itself and keeps running for later tests.
    cupsd >&2 || skip "cupsd did not start"
    for _ in $(seq 50); do
        scheduler_up && break
        sleep 0.2
    done
    scheduler_up || skip "the CUPS scheduler did not come up"
fi

if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
    [[ $root -eq 1 ]] || skip "no queue $QUEUE (and not root to add it)"
    mkdir -p "$OUT" && chmod 0755 "$OUT"
    # The device cups-pdf:/<name> reads its settings from cups-pdf-<name>.conf:
    # this queue's files go to a folder of their own, the job number in their
    # names.
    cat >/etc/cups/cups-pdf-plltuner.conf <<CONF
Out $OUT
AnonDirName $OUT
Label 2
TitlePref 1
CONF
    ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_noopt/ {print $1; exit}')
    [[ -n $ppd ]] || skip "cups-pdf's PPD is not known to CUPS"
    lpadmin -p "$QUEUE" -E -v cups-pdf:/plltuner -m "$ppd" 2>/dev/null || skip "lpadmin could not add $QUEUE"
fi
if [[ $root -eq 1 ]]; then
    # The PDF goes through PostScript on its way to cups-pdf. Only cairo's
    # converter keeps the text readable in the end (Ghostscript's turns the
    # glyphs into Type 3 fonts without their characters).
    lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo || skip "could not set up $QUEUE"
    cupsenable "$QUEUE" && cupsaccept "$QUEUE" || skip "could not enable $QUEUE"
    # The system default only when there is none yet; the test itself names
    # the queue through PRINTER, which CUPS clients prefer.
    lpstat -d 2>/dev/null | grep -q "^system default destination:" || lpadmin -d "$QUEUE"
fi

echo "queue=$QUEUE"
echo "out=$OUT"
