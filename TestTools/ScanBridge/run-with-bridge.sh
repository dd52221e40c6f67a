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
source "$(dirname "$0")/native-processes.sh"

native_start device "$device" --pages 3 --size 65536 --address $kDeviceAddress --cert-dir "$native_work" || exit 1
native_start stalling "$device" --pages 1 --size 65536 --address $kStallingAddress --cert-dir "$native_work" --stall || exit 1
native_start bridge "$bridge" || exit 1
native_start victim "$bridge" || exit 1
native_start spare "$bridge" || exit 1

export KELVO_BRIDGE_PORT=$(head -1 "$native_work/bridge.out")
export KELVO_BRIDGE_VICTIM_PORT=$(head -1 "$native_work/victim.out")
export KELVO_BRIDGE_SPARE_PORT=$(head -1 "$native_work/spare.out")
export KELVO_BRIDGE_DEVICE=$(awk '$1 == "DEVICE" {print $2}' "$native_work/device.out")
export KELVO_BRIDGE_STALLING_DEVICE=$(awk '$1 == "DEVICE" {print $2}' "$native_work/stalling.out")
export KELVO_BRIDGE_KILL_REQUEST=$native_work/kill-request
export KELVO_BRIDGE_TESTDATA=$(cd "$(dirname "$0")/testdata" && pwd)

# The test asks for the victim bridge to be killed mid-job by making a file.
native_follow "while [[ ! -e '$native_work/kill-request' ]]; do sleep 0.05; done; kill -9 $victim_pid"

"$wine" "$@"
status=$?
if ((status != 0)); then
  for name in device stalling bridge victim spare; do
    [[ -s $native_work/$name.err ]] && { echo "== $name stderr"; cat "$native_work/$name.err"; }
  done
fi
exit $status
