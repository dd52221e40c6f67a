#!/usr/bin/env bash
# Stops scripts/scan-dialog.sh at random moments and checks, after each stop,
# that nothing of the run is left: no process, no listening port of the
# device's address, no file in the run's temporary folder, no lock of the
# virtual display. Half the stops come from timeout(1) (SIGTERM to the script,
# then to its process group), half as Ctrl-C sends it (SIGINT to the process
# group). Binds the road's fixed ports: run it under
#   flock /tmp/kelvo-fixed-ports.lock bash scripts/stop-loop.sh
# Usage: scripts/stop-loop.sh [--stops N] [--longest SECONDS] [--script FILE]
#   --stops N (default 24): the number of stops;
#   --longest SECONDS (default 9): stops come from 0.2 s up to this after the
#     start, across the whole run (device, display, Wine, dialog, pages);
#   --script FILE: another copy of scan-dialog.sh (an older one, to compare).
# The display ($DISPLAY, default :97) must be down: each run starts its own,
# as a newcomer's does. The trees must be built (the runs use --no-build).
# Exit status: 0 when every stop left nothing, 1 otherwise.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
stops=24 longest=9 script=$top/scripts/scan-dialog.sh
while (($#)); do
  case $1 in
    --stops) stops=$2; shift ;;
    --longest) longest=$2; shift ;;
    --script) script=$2; shift ;;
    *) sed -n '9,13p' "$0" | sed 's/^# //' >&2; exit 2 ;;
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
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "KELVO_STOP_LOOP_RUN=$mark" && echo "$pid"
  done
}

# What run MARK left behind, one line each; nothing when it is clean.
leftovers() {
  local mark=$1 folder=$2 pid port
  for pid in $(marked_pids "$mark"); do
    echo "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-80))"
  done
  for port in 80 443; do port_in_use $kAddress $port && echo "port $kAddress:$port listening"; done
  find "$folder" -mindepth 1 2>/dev/null | sed 's/^/file /'
  [[ -e /tmp/.X$display_number-lock ]] && echo "file /tmp/.X$display_number-lock (the display's lock)"
  [[ -e /tmp/.X11-unix/X$display_number ]] && echo "file /tmp/.X11-unix/X$display_number (the display's socket)"
  return 0
}

# Ends what a dirty run left, by id, so that the next run starts clean.
clear_leftovers() {
  local mark=$1 folder=$2 pid
  for pid in $(marked_pids "$mark"); do kill -9 "$pid" 2>/dev/null; done
  sleep 1
  rm -rf "$folder"
  [[ -e /tmp/.X$display_number-lock ]] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
  return 0
}

dirty=0
for ((stop = 1; stop <= stops; stop++)); do
  folder=$loop_tmp/run-$stop
  mkdir -p "$folder"
  # Tenths of a second from 2 to longest * 10.
  delay_tenths=$((2 + RANDOM % (longest * 10 - 1)))
  delay=$((delay_tenths / 10)).$((delay_tenths % 10))
  output=$loop_tmp/output-$stop
  if ((stop % 2)); then
    how="timeout $delay s"
    KELVO_STOP_LOOP_RUN=$stop TMPDIR=$folder timeout "$delay" bash "$script" --no-build --address $kAddress \
      --out "$folder.out" --screenshot "$folder.png" >"$output" 2>&1
    status=$?
  else
    how="Ctrl-C after $delay s"
    KELVO_STOP_LOOP_RUN=$stop TMPDIR=$folder setsid bash "$script" --no-build --address $kAddress \
      --out "$folder.out" --screenshot "$folder.png" >"$output" 2>&1 &
    pid=$!
    sleep "$delay"
    kill -INT -- "-$pid" 2>/dev/null
    wait "$pid"
    status=$?
  fi
  rm -rf "$folder.out" "$folder.png" "${folder}-preview.png"
  reached=$(grep -E '^(scan-dialog|wia_caller): ' "$output" | tail -1 | cut -c1-70)
  left=$(leftovers "$stop" "$folder")
  if [[ -z $left ]]; then
    echo "stop $stop: $how, status $status, clean (last line: ${reached:-none})"
  else
    dirty=$((dirty + 1))
    echo "stop $stop: $how, status $status, LEFT (last line: ${reached:-none}):"
    sed 's/^/    /' <<<"$left"
    clear_leftovers "$stop" "$folder"
  fi
  rm -rf "$folder" "$output"
done
echo "stop-loop: $((stops - dirty)) of $stops stops left nothing; $dirty left something"
((dirty == 0))
