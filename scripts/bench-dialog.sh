#!/usr/bin/env bash
# Benchmark of opening the scan dialog under Wine (not a test): the time from
# DeviceDialog to the main dialog's first paint, with a device on loopback
# that answers the echo and the version query; then the opening against a
# silent device and against a name that does not resolve.
"$(dirname "$0")/bench-windows.sh" wia_scan_dialog_bench
# Then the opening against a device that accepts and never answers, and with
# an installed device whose name never resolves: the window on screen, the
# verdict, and the messages it answered meanwhile.
exec "$(dirname "$0")/bench-windows.sh" wia_scan_dialog_unanswered_bench
