#!/usr/bin/env bash
# Stops scripts/scan-dialog.sh at random moments and checks, after each stop,
# that nothing of the run is left: no process, no listening port of the
# device's address, no run folder of the script's in the temporary folder
# (it holds the device's private key), no lock of the virtual display. Half the stops come from timeout(1) (SIGTERM to the script,
# then to its process group), half as Ctrl-C sends it (SIGINT to the process
# group). Binds the road's fixed ports: run it under
#   flock /tmp/kelvo-fixed-ports.lock bash scripts/stop-loop.sh
# Usage: scripts/stop-loop.sh [--stops N] [--longest SECONDS] [--script FILE]
#   --stops N (default 24): the number of stops;
#   --longest SECONDS (default 7): stops come from 0.2 s up to this after the
#     start, across the whole run (device, display, Wine, dialog, pages);
#   --script FILE: another copy of scan-dialog.sh (an older one, to compare).
# The display ($DISPLAY, default :97) must be down: each run starts its own,
# as a newcomer's does. The trees must be built (the runs use --no-build).
# Exit status: 0 when every stop left nothing, 1 otherwise.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
stops=24 longest=7 script=$top/scripts/scan-dialog.sh
usage() {
  cat >&2 <<'USAGE'
Usage: scripts/stop-loop.sh [--stops N] [--longest SECONDS] [--script FILE]
  --stops N (default 24): the number of stops;
  --longest SECONDS (default 7): stops come from 0.2 s up to this after the
    start, across the whole run (device, display, Wine, dialog, pages);
  --script FILE: another copy of scan-dialog.sh (an older one, to compare).
USAGE
}
while (($#)); do
  case $1 in
    --stops) stops=$2; shift ;;
    --longest) longest=$2; shift ;;
    --script) script=$2; shift ;;
    *) usage; exit 2 ;;
  esac
  shift
done
readonly kAddress=127.0.0.40
export DISPLAY=${DISPLAY:-:97}
display_number=${DISPLAY#:}
export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix}
if xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
  echo "stop-loop: display $DISPLAY is up already; stop it first (each run starts its own)" >&2
  exit 2
fi

loop_tmp=$(mktemp -d)
trap 'rm -rf "$loop_tmp"' EXIT
source "$top/scripts/scan-checks.sh" 2>/dev/null || { echo "stop-loop: no scripts/scan-checks.sh" >&2; exit 1; }

# The processes whose environment holds the run's mark: every process the
# run started inherits it, Wine's server and services included.
marked_pids() {
  local mark=$1 pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "KELVO_STOP_LOOP_RUN=$mark" && echo "$pid"
  done
}

# The run folders of scan-dialog.sh in the temporary folder (device.out and
# caller.raw are its own names there). Wine keeps its server's folder in
# $TMPDIR, so a run cannot be given a TMPDIR of its own: a client looking
# elsewhere would start a second server for the prefix.
run_folders() {
  local folder
  for folder in "${TMPDIR:-/tmp}"/tmp.*; do
    [[ -e $folder/device.out || -e $folder/caller.raw ]] || continue
    # Only this loop's address: another run (a test on its own address) is
    # none of its business, and its folder is not a leftover to remove.
    [[ -s $folder/device.out ]] && ! grep -Eq "^DEVICE http://${kAddress//./\\.}(:[0-9]+)?\$" "$folder/device.out" && continue
    echo "$folder"
  done
  return 0
}

# What run MARK left behind, one line each; nothing when it is clean.
# BEFORE: the run folders there before it started.
leftovers() {
  local mark=$1 before=$2 pid port folder
  for pid in $(marked_pids "$mark"); do
    echo "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-80))"
  done
  for port in 80 443; do port_in_use $kAddress $port && echo "port $kAddress:$port listening"; done
  for folder in $(run_folders); do
    grep -qxF "$folder" <<<"$before" || find "$folder" 2>/dev/null | sed 's/^/file /'
  done
  [[ -e /tmp/.X$display_number-lock ]] && echo "file /tmp/.X$display_number-lock (the display's lock)"
  [[ -e /tmp/.X11-unix/X$display_number ]] && echo "file /tmp/.X11-unix/X$display_number (the display's socket)"
  return 0
}

# Ends what a dirty run left, by id, so that the next run starts clean.
clear_leftovers() {
  local mark=$1 before=$2 pid folder
  for pid in $(marked_pids "$mark"); do kill -9 "$pid" 2>/dev/null; done
  sleep 1
  for folder in $(run_folders); do grep -qxF "$folder" <<<"$before" || rm -rf "$folder"; done
  [[ -e /tmp/.X$display_number-lock ]] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
  return 0
}

dirty=0
for ((stop = 1; stop <= stops; stop++)); do
  folder=$loop_tmp/run-$stop
  before=$(run_folders)
  # Tenths of a second from 2 to longest * 10.
  delay_tenths=$((2 + RANDOM % (longest * 10 - 1)))
  delay=$((delay_tenths / 10)).$((delay_tenths % 10))
  output=$loop_tmp/output-$stop
  if ((stop % 2)); then
    how="timeout $delay s"
    KELVO_STOP_LOOP_RUN=$stop timeout "$delay" bash "$script" --no-build --address $kAddress \
      --out "$folder.out" --screenshot "$folder.png" >"$output" 2>&1
    status=$?
  else
    how="Ctrl-C after $delay s"
    # As from a terminal: a process group of its own that takes SIGINT. A
    # job started with & here would ignore SIGINT (bash does so for
    # background jobs without job control), and the script could not trap it.
    KELVO_STOP_LOOP_RUN=$stop perl -MPOSIX -e '$SIG{INT} = "DEFAULT"; POSIX::setsid(); exec @ARGV or exit 127' \
      bash "$script" --no-build --address $kAddress --out "$folder.out" --screenshot "$folder.png" >"$output" 2>&1 &
    pid=$!
    sleep "$delay"
    kill -INT -- "-$pid" 2>/dev/null
    wait "$pid"
    status=$?
  fi
  rm -rf "$folder.out" "$folder.png" "${folder}-preview.png"
  reached=$(grep -E '^(scan-dialog|wia_caller): ' "$output" | tail -1 | cut -c1-70)
  left=$(leftovers "$stop" "$before")
  if [[ -z $left ]]; then
    echo "stop $stop: $how, status $status, clean (last line: ${reached:-none})"
  else
    dirty=$((dirty + 1))
    echo "stop $stop: $how, status $status, LEFT (last line: ${reached:-none}):"
    sed 's/^/    /' <<<"$left"
    clear_leftovers "$stop" "$before"
  fi
  rm -f "$output"
done
echo "stop-loop: $((stops - dirty)) of $stops stops left nothing; $dirty left something"
((dirty == 0))
