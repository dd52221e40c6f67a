#!/usr/bin/env bash
# Runs the scan client's job-flow test (either tree) with the simulated
# devices it scans from, each a native process of its own on loopback, and
# stops them after it. Usage: run-job-flow.sh NATIVE_BUILD_DIR TEST [ARGS...]
# (for the Windows tree TEST is Wine and the test program). Exits 77 (the
# test's skip code) when the native tree has not been built.
set -u
native=$1
shift
device=$native/TestTools/SimulatedDevice/simulated_device_server
if [[ ! -x $device ]]; then
  echo "SKIPPED: no simulated_device_server in $native; build it first: bash scripts/build.sh native"
  exit 77
fi
source "$(dirname "$0")/../../../scripts/native-processes.sh"

# Name, then the device's options; JobFlowTest.cpp knows them by name.
readonly kPages=3 kPageBytes=150000
devices=(
  "INLINE --transfer inline"
  "MTOM --transfer mtom"
  "BUSY --first busy"
  "JAM_RETRY --first jam"
  "JAM_CANCEL --first jam"
  "NOREADY --first noready,noready"
  "ESCAPE --page-prefix ../"
  "CUT --cut-page 2 --transfer mtom"
)
for entry in "${devices[@]}"; do
  read -r name options <<<"$entry"
  # shellcheck disable=SC2086
  native_start "$name" "$device" --pages $kPages --size $kPageBytes $options || exit 1
  export "KELVO_DEVICE_$name=$(awk '$1 == "DEVICE" {print $2}' "$native_work/$name.out")"
done

"$@"
status=$?
if ((status != 0)); then
  for entry in "${devices[@]}"; do
    read -r name _ <<<"$entry"
    [[ -s $native_work/$name.err ]] && { echo "== device $name stderr"; cat "$native_work/$name.err"; }
  done
fi
exit $status
