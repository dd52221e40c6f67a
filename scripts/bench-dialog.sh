#!/usr/bin/env bash
# Benchmark of opening the scan dialog under Wine (not a test): the time from
# DeviceDialog to the main dialog's first paint, with a device on loopback
# that answers the echo and the version query.
exec "$(dirname "$0")/bench-windows.sh" wia_scan_dialog_bench
