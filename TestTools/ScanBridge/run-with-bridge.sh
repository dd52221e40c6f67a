#!/usr/bin/env bash
# Runs a Windows test of the scan bridge under Wine with the native processes
# it needs, and stops them after it: two simulated devices at ports 80 of
# their own loopback addresses and three bridge hosts from the native tree.
# Usage: run-with-bridge.sh NATIVE_BUILD_DIR WINE TEST.exe [ARGS...]
# Exits 77 (the test's skip code) when the native tree has not been built.
set -u
native=$1 wine=$2
shift 2
bridge=$native/TestTools/ScanBridge/Host/scan_bridge
device=$native/TestTools/SimulatedDevice/simulated_device_server
if [[ ! -x $bridge || ! -x $device ]]; then
  echo "SKIPPED: no native tree at $native (scan_bridge, simulated_device_server);" \
       "build it first: bash scripts/build.sh native"
  exit 77
fi

# The addresses this test owns in 127.0.0.0/8 (ctest holds a lock on them).
readonly kDeviceAddress=127.0.0.21 kStallingAddress=127.0.0.22
# A native process that has not printed its first line by then has failed.
readonly kStartWaitTenths=100

work=$(mktemp -d)
pids=() holds=() watcher=
cleanup() {
  local fd pid
  [[ -n $watcher ]] && kill "$watcher" 2>/dev/null && wait "$watcher" 2>/dev/null
  for fd in "${holds[@]}"; do exec {fd}>&-; done   # stdin closes: each exits
  for pid in "${pids[@]}"; do
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# start NAME COMMAND...: runs it with its stdin held open by this script and
# waits for its first line of output; sets NAME_pid.
start() {
  local name=$1 fd
  shift
  mkfifo "$work/$name.in"
  "$@" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  printf -v "${name}_pid" %s $!
  exec {fd}>"$work/$name.in"
  holds+=("$fd")
  for _ in $(seq $kStartWaitTenths); do [[ -s $work/$name.out ]] && return 0; sleep 0.1; done
  echo "run-with-bridge: $name did not start:"; cat "$work/$name.err"
  exit 1
}

start device "$device" --pages 3 --size 65536 --address $kDeviceAddress --cert-dir "$work"
start stalling "$device" --pages 1 --size 65536 --address $kStallingAddress --cert-dir "$work" --stall
start bridge "$bridge"
start victim "$bridge"
start spare "$bridge"

export KELVO_BRIDGE_PORT=$(head -1 "$work/bridge.out")
export KELVO_BRIDGE_VICTIM_PORT=$(head -1 "$work/victim.out")
export KELVO_BRIDGE_SPARE_PORT=$(head -1 "$work/spare.out")
export KELVO_BRIDGE_DEVICE=$(awk '$1 == "DEVICE" {print $2}' "$work/device.out")
export KELVO_BRIDGE_STALLING_DEVICE=$(awk '$1 == "DEVICE" {print $2}' "$work/stalling.out")
export KELVO_BRIDGE_KILL_REQUEST=$work/kill-request
export KELVO_BRIDGE_TESTDATA=$(cd "$(dirname "$0")/testdata" && pwd)

# The test asks for the victim bridge to be killed mid-job by making a file.
(
  while [[ ! -e $work/kill-request ]]; do sleep 0.05; done
  kill -9 "$victim_pid"
) &
watcher=$!

"$wine" "$@"
status=$?
if ((status != 0)); then
  for name in device stalling bridge victim spare; do
    [[ -s $work/$name.err ]] && { echo "== $name stderr"; cat "$work/$name.err"; }
  done
fi
exit $status
