#!/usr/bin/env bash
# Benchmark of opening the scan dialog under Wine (not a test): the time from
# DeviceDialog to the main dialog's first paint, with a device on loopback
# that answers the echo and the version query; then the opening against a
# silent device and against a name that does not resolve, through the device
# client stand-in and then through the real scan client in process (the
# silent device's verdict, and DeviceDialog's return after a close during
# the probes); then one review-mode scan with the dialog's own times.
"$(dirname "$0")/bench-windows.sh" wia_scan_dialog_bench || exit
# The opening against a device that accepts and never answers, and with
# an installed device whose name never resolves: the window on screen, the
# verdict, and the messages it answered meanwhile. Its real-client part
# binds ports 80 and 443 of a loopback address: under the fixed ports' lock
# (-o: the Wine server it may start must not hold the lock on).
flock -o /tmp/kelvo-fixed-ports.lock "$(dirname "$0")/bench-windows.sh" wia_scan_dialog_unanswered_bench || exit

# Then one review-mode scan of 3 drawn pages the whole way (scripts/scan-dialog.sh
# with the caller's robot): the dialog's own times printed apart from the
# robot's waits between the last page shown and Done. It binds fixed
# loopback ports, so it runs under the lock the other users of them take;
# -o: the Wine server and services it may start must not hold the lock on.
bench_review_scan() {
  local top log scratch
  top=$(cd "$(dirname "$0")/.." && pwd)
  log=$(mktemp)
  # A new folder each time: the script writes only into an empty one.
  scratch=$(mktemp -d)
  flock -o /tmp/kelvo-fixed-ports.lock bash "$top/scripts/scan-dialog.sh" --review --pages 3 --size 0 \
      --out "$scratch/out" --screenshot "$scratch/dialog.png" >"$log" 2>&1
  local status=$?
  if grep -q '^TIMING review:' "$log"; then
    sed -n 's/^TIMING review: /review-mode scan of 3 pages: /p' "$log"
  else
    echo "review-mode scan: no figure (scripts/scan-dialog.sh ended with status $status):"
    tail -5 "$log"
  fi
  rm -rf "$log" "$scratch"
}
bench_review_scan
