#!/usr/bin/env bash
# Builds the native tree (build/native) and runs a scan job through the
# network scan client: without --url against a simulated device on loopback.
# Usage: scripts/scan.sh [--url http://host:port] [--out folder] [--pages N]
#                        [--jam-answer cancel|retry] [--jam]
# Message boxes go to standard error; a scanner jam is cancelled unless
# --jam-answer retry is given (--jam: the simulated device jams once).
# Prints each notification as it arrives: 1004, 1005 <file> ..., 1006.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVO_NATIVE_BUILD:-$top/build/native}

# Build quietly; show the build's output only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target scan_host -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

args=("$@")
if [[ " $* " != *" --out "* ]]; then
  args+=(--out "$build/scan-out")
fi
"$build/TestTools/ScanHost/scan_host" "${args[@]}"
